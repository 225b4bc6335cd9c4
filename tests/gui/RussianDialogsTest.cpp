// Qt's own dialogs speak Russian, as the program's texts do: the question and message boxes the
// program asks with, and the file dialog the reports are saved through.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString shown(QString text) {
    return text.remove(QLatin1Char('&'));
}

TEST(RussianDialogs, StandardButtonsAndTheSaveDialogReadInRussian) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(shown(box.button(QMessageBox::Yes)->text()), QStringLiteral("Да"));
    EXPECT_EQ(shown(box.button(QMessageBox::No)->text()), QStringLiteral("Нет"));
    EXPECT_EQ(shown(box.button(QMessageBox::Cancel)->text()), QStringLiteral("Отмена"));

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QStringList texts;
    for (QAbstractButton* b : buttons->buttons())
        texts << shown(b->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Сохранить"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Отмена"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Save")));

    // The dialog the reports are saved through, at its smallest, for a look with one's own eyes.
    if (const QString dir = qEnvironmentVariable("HELVANT_GRAB_DIR"); !dir.isEmpty()) {
        dialog.setWindowTitle(QStringLiteral("Сохранить отчёт"));
        dialog.setNameFilter(QStringLiteral("Книга Excel (*.xlsx)"));
        dialog.resize(dialog.minimumSizeHint());
        dialog.show();
        QCoreApplication::processEvents();
        dialog.grab().save(QDir(dir).filePath(QStringLiteral("save-dialog.png")));
    }
}

} // namespace
