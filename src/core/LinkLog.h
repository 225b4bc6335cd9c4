#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <mutex>

namespace helvant {

// The log of a serial link: lines written from the link's own thread or from the thread the
// log lives in are kept (the latest maxLines of them) and handed to that thread's listeners
// in the order they were written. While that thread is busy they collect and go out together
// at its next turn.
class LinkLog : public QObject {
    Q_OBJECT
public:
    static constexpr int maxLines = 1000;

    explicit LinkLog(QObject* parent = nullptr) : QObject(parent) {}

    // From any thread.
    void append(const QString& line);
    // The latest lines, oldest first.
    QStringList lines() const;

signals:
    void lineAdded(const QString& line);

private:
    void deliver();

    mutable std::mutex m_mutex;
    QStringList m_lines;
    QStringList m_undelivered;
    bool m_deliveryPosted = false;
};

} // namespace helvant
