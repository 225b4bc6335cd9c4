#pragma once

#include <QString>

class QWidget;

// What an assistive tool (a screen reader, a test driver through the desktop's accessibility
// interface) sees of a control and does with it.

// Runs the control's own accessibility action, as such a tool does: "Toggle" where the control
// has one (tick boxes, checkable buttons), else "Press". No mouse or key event is sent.
void pressByAssistiveTool(QWidget* control);

// The name the tool reads for the control: its accessible name, else its label's text.
QString accessibleNameOf(QWidget* control);
