// Qt's own dialogs speak Russian, as the program's texts do: the question and message boxes the
// program asks with, and the file dialog the reports are saved through.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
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
}

} // namespace
