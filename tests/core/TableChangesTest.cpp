// Two stations on one server database: what one commits, the other's cursors and grids show.
#include "core/ConnectionKeeper.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "core/ui/TableCursorModel.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTableView>

#include <chrono>
#include <functional>
#include <memory>

using namespace helvant;

namespace {

const QString kBed1 = Schema::journalBedField(1);

// A grid of this station, shown, over a cursor standing on one record; and a second cursor on
// the same table without a grid, read once, as a rule's cursor holds it.
struct ShownGrid {
    ShownGrid(Database& db, const QString& table, const QString& sort, const QString& shownField)
        : cursor(db, table), bare(db, table) {
        cursor.setSort(sort);
        bare.setSort(sort);
        model = new TableCursorModel(cursor, {{sort, {}}, {shownField, {}}}, &view);
        view.setModel(model);
        view.show();
        resets = std::make_unique<QSignalSpy>(model, &QAbstractItemModel::modelReset);
        bare.recordCount();
    }
    QString shown(int row, int column) const { return model->index(row, column).data().toString(); }
    // Whether any row of the grid shows value in column.
    bool shows(int column, const QString& value) const {
        for (int row = 0; row < model->rowCount(); ++row)
            if (shown(row, column) == value)
                return true;
        return false;
    }

    Table cursor;
    Table bare;
    QTableView view;
    TableCursorModel* model = nullptr;
    std::unique_ptr<QSignalSpy> resets;
};

class TableChangesTest : public ::testing::Test {
protected:
    TableChangesTest() : here(Engine::Postgres), there(here.location(), here.clock) {
        for (const QString& surname : {QStringLiteral("Борисова"), QStringLiteral("Иванова")}) {
            Table clients(*here.db, ClientTable::name);
            clients.insert();
            clients.setField(ClientTable::surname, surname);
            clients.post();
        }
    }

    // A change another station commits, and what this station's grid then shows in its second
    // column; the grid's cursor stands on the record whose first column holds `stay`.
    struct Case {
        const char* why;
        QString table;
        QString sort;
        QString shownField;
        QString stay;
        std::function<void(Database&)> change;
        QString shownAfter;
    };

    std::vector<Case> cases() const {
        return {
            {"a client added before the current one in the list", ClientTable::name, ClientTable::surname,
             ClientTable::phone, QStringLiteral("Иванова"),
             [](Database& db) {
                 Table t(db, ClientTable::name);
                 t.insert();
                 t.setField(ClientTable::surname, QStringLiteral("Аксёнова"));
                 t.setField(ClientTable::phone, QStringLiteral("555"));
                 t.post();
             },
             QStringLiteral("555")},
            {"a booking written into a journal slot", JournalTable::name, JournalTable::time, kBed1,
             QStringLiteral("12:00"),
             [](Database& db) {
                 Table t(db, JournalTable::name);
                 ASSERT_TRUE(t.locate(JournalTable::time, QStringLiteral("10:00")));
                 t.edit();
                 t.setField(Schema::journalBedField(1), QStringLiteral("Петрова"));
                 t.post();
             },
             QStringLiteral("Петрова")},
        };
    }

    // Checks that the other station's change shows here: in the shown grid, which stays on its
    // record, and in the bare cursor, which reads afresh at its next look.
    void expectShown(ShownGrid& grid, const Case& c) {
        // The grid reads the list again (a reset) once the notice is in.
        ASSERT_TRUE(waitUntil([&] { return grid.resets->count() > 0; }, 30000))
            << c.why << ": the grid never read the other station's change";
        EXPECT_TRUE(grid.shows(1, c.shownAfter)) << c.why;
        EXPECT_EQ(grid.cursor.field(c.sort), c.stay) << c.why;
        const QModelIndex current = grid.view.currentIndex();
        ASSERT_TRUE(current.isValid()) << c.why;
        EXPECT_EQ(grid.shown(current.row(), 0), c.stay) << c.why;
        // Read without first(), which would read afresh anyway.
        bool found = false;
        for (int n = 1; n <= grid.bare.recordCount(); ++n)
            found = found || grid.bare.fieldAt(n, c.shownField) == c.shownAfter;
        EXPECT_TRUE(found) << c.why << ": the cursor without a grid kept what it read before";
    }

    TempDatabase here;
    Database there;
};

TEST_F(TableChangesTest, AChangeCommittedAtAnotherStationShowsInTheGridsHereWhichStayOnTheirRecord) {
    for (const Case& c : cases()) {
        ShownGrid grid(*here.db, c.table, c.sort, c.shownField);
        ASSERT_TRUE(grid.cursor.locate(c.sort, c.stay)) << c.why;
        grid.view.setCurrentIndex(grid.model->index(grid.cursor.recordNumber() - 1, 0));
        ASSERT_FALSE(grid.shows(1, c.shownAfter)) << c.why;
        c.change(there);
        expectShown(grid, c);
    }
}

TEST_F(TableChangesTest, AfterTheServerEndedTheSessionTheStationListensAgain) {
    using std::chrono::milliseconds;
    ConnectionKeeper keeper(*here.db, {milliseconds(10), milliseconds(80)});
    QSignalSpy reconnected(&keeper, &ConnectionKeeper::reconnected);
    PgTestCluster::endSession(*here.db);
    ASSERT_TRUE(waitUntil([&] { return reconnected.count() == 1; }, 30000));
    for (const Case& c : cases()) {
        ShownGrid grid(*here.db, c.table, c.sort, c.shownField);
        ASSERT_TRUE(grid.cursor.locate(c.sort, c.stay)) << c.why;
        grid.view.setCurrentIndex(grid.model->index(grid.cursor.recordNumber() - 1, 0));
        c.change(there);
        expectShown(grid, c);
    }
}

} // namespace
