/*
 * Tests the dialog shown when no control board was found. It is built on a BoardDiscovery made
 * from a BoardLink. The fixture finds the port box and log by object name and the buttons by their
 * visible text, and presses them with simulated mouse clicks. Each test fills the port list and
 * then calls prepare and show, in that order, before acting. The tests check the dialog's outcome,
 * its result, its signals and whether it stays visible. Connecting runs against simulator
 * processes, one of which is started with --silent and so never answers.
 */
#include "board/ui/BoardNotFoundDialog.h"
#include "board/BoardDiscovery.h"
#include "board/BoardLink.h"

#include "support/BoardSimProcess.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace helvant;

namespace {

class BoardNotFound : public ::testing::Test {
protected:
    // C++ builds members in declaration order, so link is built before discovery and discovery
    // before dialog, which each take the one before. Reordering the fields would hand out an
    // object that does not exist yet.
    BoardNotFound() : discovery(link), dialog(discovery) {}

    QComboBox* ports() { return dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1")); }
    QPlainTextEdit* memo() { return dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }
    // Looks for an exact text match and returns the first match in findChildren order. Returns
    // nullptr when no button has that text.
    QPushButton* button(const QString& text) {
        for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    void click(const QString& text) {
        QPushButton* b = button(text);
        // This ASSERT only leaves click, not the calling test, so a missing button is reported
        // here with its text.
        ASSERT_NE(b, nullptr) << text.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Shown as after a failed discovery, with ports in its list.
    void open(const QStringList& list) {
        dialog.setPorts(list);
        dialog.prepare();
        dialog.show();
        // Waits until the window is exposed, so that later clicks and key presses reach a widget
        // that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    BoardLink link;
    BoardDiscovery discovery;
    BoardNotFoundDialog dialog;
};

} // namespace

TEST_F(BoardNotFound, ShowsItsControlsWithTheirTexts) {
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TForm5"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Плата управления не найдена"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QStringList labels;
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        labels.append(l->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Выберите COM-порт, к которому подключена плата:")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Результат:")));
    ASSERT_NE(ports(), nullptr);
    EXPECT_TRUE(ports()->isEditable());
    ASSERT_NE(memo(), nullptr);
    EXPECT_TRUE(memo()->isReadOnly());
    for (const char* text : {"Подключиться", "Продолжить работу", "Выход"})
        EXPECT_NE(button(QString::fromUtf8(text)), nullptr) << text;
}

TEST_F(BoardNotFound, ConnectStaysOpenUntilTheBoardAnswers) {
    BoardSimProcess quiet({QStringLiteral("--silent")});
    BoardSimProcess board;
    ASSERT_TRUE(quiet.isReady() && board.isReady());
    QSignalSpy found(&dialog, &BoardNotFoundDialog::boardFound);
    // Old text goes in before opening, so the empty-log check below shows that opening clears it.
    memo()->setPlainText(QStringLiteral("от прошлого поиска"));
    open({quiet.path(), board.path()});
    // The first listed port becomes current, so the first attempt goes to the silent simulator.
    EXPECT_EQ(ports()->currentText(), quiet.path());
    EXPECT_TRUE(memo()->toPlainText().isEmpty());

    click(QStringLiteral("Подключиться"));
    // While the attempt runs the dialog's buttons wait for it.
    EXPECT_TRUE(dialog.connecting());
    EXPECT_FALSE(button(QStringLiteral("Продолжить работу"))->isEnabled());
    // The silent board never answers, so the attempt ends without a connection, and the dialog
    // stays open and Undecided.
    ASSERT_TRUE(waitUntil([&] { return !dialog.connecting(); }));
    EXPECT_TRUE(button(QStringLiteral("Продолжить работу"))->isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.outcome(), BoardNotFoundDialog::Undecided);
    // The attempt's steps reach the log once the window gets its turn.
    ASSERT_TRUE(
        waitUntil([&] { return memo()->toPlainText().contains(QStringLiteral("Порт открыт успешно")); }));
    EXPECT_TRUE(memo()->toPlainText().startsWith(QStringLiteral("открытие порта ") + quiet.path() +
                                                 QStringLiteral("\nпорт открыт\n")));

    // A port the user types in.
    ports()->setEditText(board.path());
    // The typed text picks the port, not a list item. This board answers, so the dialog hides with
    // Connected and emits boardFound once with that path.
    click(QStringLiteral("Подключиться"));
    ASSERT_TRUE(waitUntil([&] { return !dialog.connecting(); }));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.outcome(), BoardNotFoundDialog::Connected);
    EXPECT_EQ(dialog.result(), BoardNotFoundDialog::Connected);
    EXPECT_EQ(dialog.connectedPort(), board.path());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).at(0).toString(), board.path());
}

TEST_F(BoardNotFound, ContinueAndExitEachEndTheDialogWithTheirOutcome) {
    QSignalSpy without(&dialog, &BoardNotFoundDialog::continueWithoutBoard);
    QSignalSpy exit(&dialog, &BoardNotFoundDialog::exitRequested);

    open({QStringLiteral("ttyS0")});
    // Neither Esc nor the window's close leaves it.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());

    click(QStringLiteral("Продолжить работу"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.outcome(), BoardNotFoundDialog::WithoutBoard);
    EXPECT_EQ(without.size(), 1);
    EXPECT_EQ(exit.size(), 0);

    // A second opening starts again from Undecided, even though the previous choice was
    // WithoutBoard.
    open({QStringLiteral("ttyS0")});
    EXPECT_EQ(dialog.outcome(), BoardNotFoundDialog::Undecided);
    click(QStringLiteral("Выход"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.outcome(), BoardNotFoundDialog::Quit);
    EXPECT_EQ(exit.size(), 1);
    // Quitting leaves the shared link closed.
    EXPECT_FALSE(link.isOpen());
}
