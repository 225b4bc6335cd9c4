#pragma once

#include <QObject>

#include <functional>

class QAction;
class QLineEdit;

namespace helvant {

// Turns a line edit into the quick-search field: it searches on every change of its text and
// whenever it gets the focus (another screen may have changed the shared list meanwhile), and
// carries the picture button at its right: a magnifier while the field is empty, a clearing
// cross while it holds text. The cross empties the field, which clears the search.
// The placeholder "Быстрый поиск" is only ever shown, never searched for.
class QuickSearchField : public QObject {
    Q_OBJECT
public:
    using Search = std::function<void(const QString& text)>;

    // Lives as long as the field.
    QuickSearchField(QLineEdit* field, Search search);

    QAction* button() const { return m_button; }
    QLineEdit* field() const { return m_field; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showButtonState();

    QLineEdit* m_field;
    Search m_search;
    QAction* m_button;
};

} // namespace helvant
