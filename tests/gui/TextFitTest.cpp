// Every text of every screen fits the control that shows it, with the fonts of a Linux desktop
// (the program asks for Tahoma, which such a desktop replaces with its own sans font).
#include "app/Program.h"
#include "beds/BedPoll.h"
#include "beds/ui/BedColumn.h"
#include "beds/ui/BedPanel.h"
#include "beds/ui/LampWarningDialog.h"
#include "board/ui/BoardNotFoundDialog.h"
#include "clients/ClientRegistry.h"
#include "core/Schema.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "core/ui/MainWindow.h"
#include "core/ui/TableCursorModel.h"

#include "support/Printers.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace helvant;

namespace {

QString shown(QString text) {
    return text.remove(QLatin1Char('&'));
}

bool inLayout(const QLayout* layout, const QWidget* w) {
    for (int i = 0; layout != nullptr && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || inLayout(item->layout(), w))
            return true;
    }
    return false;
}

// The width a text needs on a desktop. A control whose width a layout sets from the text follows
// the font it is shown in. One placed at a fixed width does not; there the offscreen measure is
// not enough: offscreen, fonts are measured without hinting, and a desktop hints them and the
// same text comes out up to about a tenth wider (a status text measured at 200 px here was found
// cut in 216 px there).
int desktopWidth(const QWidget* w, const QString& text) {
    const int width = w->fontMetrics().horizontalAdvance(text);
    const bool follows = w->parentWidget() != nullptr && inLayout(w->parentWidget()->layout(), w) &&
                         w->minimumWidth() != w->maximumWidth();
    return follows ? width : width * 11 / 10;
}

QString where(const QWidget* screen, const QWidget* w) {
    return screen->objectName() + QLatin1Char('/') + w->objectName() + QStringLiteral(" \"") +
           w->property("text").toString().left(60) + QLatin1Char('"');
}

// The texts of screen's visible labels and buttons that do not fit them, one line each.
QStringList clippedTexts(const QWidget* screen) {
    QStringList clipped;
    for (const QLabel* l : screen->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(screen) || l->text().isEmpty())
            continue;
        const int m = l->margin();
        const QRect room = l->contentsRect().adjusted(m, m, -m, -m);
        if (l->wordWrap()) {
            if (l->heightForWidth(l->width()) > l->height())
                clipped << where(screen, l) + QStringLiteral(": needs %1 px high, has %2")
                                                  .arg(l->heightForWidth(l->width()))
                                                  .arg(l->height());
            continue;
        }
        const int need = desktopWidth(l, shown(l->text())) + l->indent();
        if (need > room.width())
            clipped << where(screen, l) + QStringLiteral(": needs %1 px, has %2").arg(need).arg(room.width());
    }
    for (const QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(screen) || b->text().isEmpty())
            continue;
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox*>(b))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton*>(b))
            contents = QStyle::SE_RadioButtonContents;
        const int room = b->style()->subElementRect(contents, &option, b).width();
        const int need = desktopWidth(b, shown(b->text()));
        if (need > room)
            clipped << where(screen, b) + QStringLiteral(": needs %1 px, has %2").arg(need).arg(room);
    }
    return clipped;
}

// The grid's titles and values that neither fit their columns nor show whole on hover.
QStringList clippedInGrid(const QTableView* grid) {
    QStringList clipped;
    const QHeaderView* header = grid->horizontalHeader();
    const QAbstractItemModel* model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        if (header->sectionSizeHint(c) > header->sectionSize(c) &&
            model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString() != title)
            clipped << QStringLiteral("%1 title \"%2\": needs %3 px, has %4")
                           .arg(grid->objectName(), title)
                           .arg(header->sectionSizeHint(c))
                           .arg(header->sectionSize(c));
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex cell = model->index(r, c);
            const QString text = cell.data().toString();
            const int need = desktopWidth(grid, text) + 8;
            if (need > grid->columnWidth(c) && cell.data(Qt::ToolTipRole).toString() != text)
                clipped << QStringLiteral("%1 \"%2\": needs %3 px, has %4, no tip")
                               .arg(grid->objectName(), text)
                               .arg(need)
                               .arg(grid->columnWidth(c));
        }
    }
    return clipped;
}

class TextFit : public ProgramFixture {
protected:
    void SetUp() override {
        // The program's font, as it sets it at start.
        QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
        ProgramFixture::SetUp();
    }
    void TearDown() override { QApplication::setFont(QFont()); }

    // Shows screen, lets whileShown change it, and checks its texts.
    void expectFits(QWidget& screen, const std::function<void()>& whileShown = {}) {
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen)) << screen.objectName().toStdString();
        if (whileShown) {
            whileShown();
            QCoreApplication::processEvents(); // the layout follows the changed texts
        }
        const QStringList clipped = clippedTexts(&screen);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
        screen.hide();
    }
};

} // namespace

TEST_F(TextFit, EveryScreenShowsItsTextsWhole) {
    window().initialise();
    // Every screen the program created, as it first shows.
    QStringList screens;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!QRegularExpression(QStringLiteral("^TForm\\d+$")).match(w->objectName()).hasMatch())
            continue;
        screens << w->objectName();
        expectFits(*w);
    }
    EXPECT_GE(screens.size(), 9) << screens.join(QLatin1Char(' ')).toStdString();

    LampWarningDialog& lamps = program->lampWarning();
    lamps.setWarning(
        QStringLiteral("У ламп в солярии №1, №2, №3, №4, №5, №6, №7, №8, №9, №10, №11, №12, №13, "
                       "№14, №15, №16 заканчивается время работы, их необходимо заменить!"));
    lamps.setDealer(QStringLiteral("+7 (727) 000-00-00"),
                    QStringLiteral("г. Алматы, ул. Абая, д. 150/230, офис 12, вход со двора"));
    expectFits(lamps);
    expectFits(lamps, [&] {
        for (int i = 0; i < 9; ++i)
            lamps.tick(); // the longest caption, "Продолжить работу (1)"
    });

    // A port name comes from outside: a very long one still leaves the dialog on the screen.
    BoardNotFoundDialog& board = program->boardNotFoundDialog();
    board.setPorts({QString(100000, QLatin1Char('x')), QStringLiteral("ttyUSB0")});
    board.prepare();
    expectFits(board, [&] { EXPECT_LE(board.width(), board.screen()->availableGeometry().width()); });
}

TEST_F(TextFit, TheClientListTheJournalAndTheBedPanelsShowTheirTextsAtTheSmallestWindow) {
    window().initialise();
    ClientCard card;
    card.surname = QStringLiteral("Константинопольская-Щедрина");
    card.firstName = QStringLiteral("Александра");
    card.patronymic = QStringLiteral("Вениаминовна");
    card.phone = QStringLiteral("+7 (727) 000-00-00");
    ClientRegistry::addClient(ctx().clients, card, clock);
    ctx().clients.edit();
    ctx().clients.setField(ClientTable::pass, QStringLiteral("1234567890"));
    ctx().clients.setField(ClientTable::card, QStringLiteral("CARD-000000123456"));
    ctx().clients.post();
    ctx().journal.first();
    ctx().journal.edit();
    ctx().journal.setField(Schema::journalBedField(1),
                           QStringLiteral("2. Константинопольская-Щедрина А. В."));
    ctx().journal.post();
    ctx().bedCount = 16;
    window().bedCountLayout();
    window().resize(window().minimumSize());
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    window().clientModel()->reload();
    window().journalModel()->reload();
    window().layoutRefresh();
    QCoreApplication::processEvents();

    QStringList clipped = clippedInGrid(window().clientGrid());
    clipped << clippedInGrid(window().journalGrid());
    // Every state's texts on a bed panel, for the longest session.
    BedPanel* panel = program->bedColumn().panel(16);
    for (const BedState state : {BedState::Idle, BedState::Cooling, BedState::Waiting, BedState::Tanning}) {
        panel->showDisplay(bedDisplay({state, 3540, 180}, 59, true));
        clipped << clippedTexts(panel);
        EXPECT_EQ(panel->countdownLabel()->text(), bedDisplay({state, 3540, 180}, 59, true).countdown);
    }
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
    // For a look with one's own eyes: HELVANT_GRAB_DIR=folder.
    if (const QString dir = qEnvironmentVariable("HELVANT_GRAB_DIR"); !dir.isEmpty()) {
        window().grab().save(QDir(dir).filePath(QStringLiteral("main-window-clients.png")));
        window().pages()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        window().grab().save(QDir(dir).filePath(QStringLiteral("main-window-journal.png")));
    }
    window().hide();
}
