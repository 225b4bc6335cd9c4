// Every input of every screen has a name an assistive tool reads out, and no two inputs of one
// screen share it: a keyboard-only or screen-reader user finds each control by its name.
#include "app/Program.h"
#include "core/ui/MainWindow.h"

#include "support/Accessibility.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextEdit>

using namespace helvant;

namespace {

// The controls a user types into, chooses from or presses.
bool isInput(const QWidget* w) {
    if (qobject_cast<const QHeaderView*>(w))
        return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

// Qt's own parts of a control (a spin box's line, a combo box's list, a scroll bar's buttons)
// are reached through the control that holds them.
bool isPartOfAControl(const QWidget* w, const QWidget* screen) {
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != screen; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QLineEdit*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// Shown with its screen, on whichever tab page it sits.
bool shownOnScreen(const QWidget* w, const QWidget* screen) {
    for (const QWidget* p = w; p != nullptr && p != screen; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<const QStackedWidget*>(p->parentWidget()))
            return false;
    return true;
}

// One line per input without a name, and per name two inputs share.
QStringList namingFaults(QWidget* screen) {
    QStringList faults;
    QMap<QString, QStringList> byName;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!isInput(w) || isPartOfAControl(w, screen) || !shownOnScreen(w, screen))
            continue;
        const QString name = accessibleNameOf(w).trimmed();
        const QString where = screen->objectName() + QLatin1Char('/') +
                              QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                              w->objectName();
        if (name.isEmpty())
            faults << where + QStringLiteral(": no name");
        else
            byName[name] << where;
    }
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        if (it.value().size() > 1)
            faults << QStringLiteral("\"%1\" names %2").arg(it.key(), it.value().join(QStringLiteral(", ")));
    return faults;
}

class AccessibleNames : public ProgramFixture {};

} // namespace

TEST_F(AccessibleNames, EveryInputOfEveryScreenHasItsOwnName) {
    window().initialise();
    QStringList screens;
    QStringList faults;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!QRegularExpression(QStringLiteral("^(TForm\\d+|OverviewScreen)$"))
                 .match(w->objectName())
                 .hasMatch())
            continue;
        screens << w->objectName();
        faults << namingFaults(w);
    }
    EXPECT_GE(screens.size(), 20) << screens.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    // Each named by what it is, not by a heading it happens to stand under.
    const struct {
        const char* screen;
        const char* control;
        const char* name;
    } named[] = {
        {"TForm1", "Edit1", "Быстрый поиск клиента"},   {"TForm11", "Edit1", "Пароль"},
        {"TForm15", "CashEdit", "Наличными"},           {"TForm3", "DateTimePicker1", "Начало периода"},
        {"TForm3", "DateTimePicker2", "Конец периода"}, {"TForm6", "AmountEdit", "Кол-во для возврата"},
        {"TForm6", "ReasonEdit", "Причина возврата"},
    };
    for (const auto& n : named) {
        QWidget* screen = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(n.screen))
                screen = w;
        ASSERT_NE(screen, nullptr) << n.screen;
        auto* control = screen->findChild<QWidget*>(QString::fromLatin1(n.control));
        ASSERT_NE(control, nullptr) << n.control;
        EXPECT_EQ(accessibleNameOf(control), QString::fromUtf8(n.name)) << n.screen << "/" << n.control;
    }
}
