#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QCheckBox;

namespace helvant {

// A list of tick boxes in columns. Each item is a check box of its own, so a tick set by the
// mouse, the keyboard or an assistive tool's toggle action is one and the same change.
class CheckList : public QWidget {
    Q_OBJECT
public:
    explicit CheckList(const QStringList& texts, int columns = 1, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(m_boxes.size()); }
    QCheckBox* box(int index) const { return m_boxes.at(static_cast<std::size_t>(index)); }
    bool isChecked(int index) const;
    // Sets a tick without the changed signal, as a screen filling itself does.
    void setCheckedQuietly(int index, bool checked);

signals:
    // A tick was set or cleared, by whatever means.
    void changed(int index, bool checked);

private:
    std::vector<QCheckBox*> m_boxes;
};

} // namespace helvant
