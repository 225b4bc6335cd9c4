#pragma once

#include <QObject>
#include <QString>

namespace helvant {

// Tells what other stations changed in a server database: the name of each table another
// station's committed statement wrote. The database's cursors on that table are marked to read
// again before this is said; screens listen to re-read what they show.
class TableChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed(const QString& table);
};

} // namespace helvant
