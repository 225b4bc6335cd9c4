/*
 * Binds a line edit to a search callback and to a trailing picture button drawn in code. Every
 * text change redraws the button and runs the search. Clicking the button clears a non-empty
 * field, which raises textChanged and so searches with empty text. An event filter on the field
 * reruns the search with its current text each time the field gets focus.
 */
#include "core/ui/QuickSearchField.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace helvant {

namespace {

constexpr int kIconSize = 16;

QIcon drawnIcon(bool cross) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2, Qt::SolidLine, Qt::RoundCap));
    if (cross) {
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
    } else {
        // Magnifier: a lens circle whose handle runs to the lower right corner of the 16-pixel
        // square.
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.drawLine(10, 10, 14, 14);
    }
    return QIcon(pixmap);
}

// Each icon is drawn once, on first use, and shared after that.
const QIcon& magnifier() {
    static const QIcon icon = drawnIcon(false);
    return icon;
}

const QIcon& clearingCross() {
    static const QIcon icon = drawnIcon(true);
    return icon;
}

} // namespace

QuickSearchField::QuickSearchField(QLineEdit* field, Search search)
    : QObject(field), m_field(field), m_search(std::move(search)) {
    m_field->setPlaceholderText(QStringLiteral("Быстрый поиск"));
    m_field->setClearButtonEnabled(false); // the picture button does that job
    m_button = new QAction(m_field);
    m_button->setObjectName(QStringLiteral("SearchButton"));
    m_field->addAction(m_button, QLineEdit::TrailingPosition);
    showButtonState();

    connect(m_button, &QAction::triggered, this, [this] {
        if (!m_field->text().isEmpty())
            m_field->clear();
    });
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        showButtonState();
        m_search(text);
    });
    m_field->installEventFilter(this);
}

bool QuickSearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::FocusIn)
        m_search(m_field->text());
    // The focus event is passed on, not consumed, so the field still takes the focus.
    return QObject::eventFilter(watched, event);
}

void QuickSearchField::showButtonState() {
    const bool empty = m_field->text().isEmpty();
    m_button->setIcon(empty ? magnifier() : clearingCross());
    m_button->setToolTip(empty ? QString() : QStringLiteral("Очистить"));
}

} // namespace helvant
