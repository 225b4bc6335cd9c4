/*
 * Drives and reads widgets through Qt's accessibility layer instead of mouse or key events: one
 * helper fires the control's own toggle or press action, the other reads the name a screen reader
 * would announce.
 */
#include "support/Accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>

void pressByAssistiveTool(QWidget* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(face, nullptr);
    QAccessibleActionInterface* actions = face->actionInterface();
    ASSERT_NE(actions, nullptr) << control->objectName().toStdString();
    const QStringList names = actions->actionNames();
    // Toggle wins when both actions are offered; if neither is listed, the assertion below fails
    // and prints the names the control does offer.
    const QString action = names.contains(QAccessibleActionInterface::toggleAction())
                               ? QAccessibleActionInterface::toggleAction()
                               : QAccessibleActionInterface::pressAction();
    ASSERT_TRUE(names.contains(action)) << names.join(QLatin1Char(' ')).toStdString();
    actions->doAction(action);
}

QString accessibleNameOf(QWidget* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face == nullptr ? QString() : face->text(QAccessible::Name);
}
