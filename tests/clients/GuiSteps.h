#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs `open`, which may show a modal dialog; once the dialog is up, `act` works on it, and the
// dialog is closed if `act` left it open. Gives the dialog's objectName, or an empty text when
// `open` showed no dialog. Nests: `act` may itself call withModal for a dialog the first opens.
template <typename Open> QString withModal(Open&& open, const std::function<void(QDialog&)>& act) {
    QString seen;
    bool done = false;
    QTimer::singleShot(0, [&] {
        done = true;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen = dialog->objectName();
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    // Nothing was shown: let the check run here, while `seen` still exists.
    while (!done)
        QCoreApplication::processEvents();
    return seen;
}

template <typename Open> QString withModal(Open&& open) {
    return withModal(std::forward<Open>(open), [](QDialog&) {});
}

// Types text key by key. QTest::keyClicks knows only ASCII; the names here are Cyrillic.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A double click as a view sees it: a click, then the second press arriving as a double click.
inline void doubleClick(QWidget* viewport, const QPoint& pos) {
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pos);
}
