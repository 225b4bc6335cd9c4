#include "sales/SalePosting.h"

#include "beds/BoardShare.h"
#include "beds/CancelInfo.h"
#include "beds/LampHours.h"
#include "beds/SessionCancel.h"
#include "board/BoardCommand.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Decimal.h"
#include "core/Filter.h"
#include "core/SaleTables.h"
#include "core/SharedTables.h"
#include "core/StationRecords.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "passes/PassDeduction.h"
#include "passes/PassTables.h"
#include "sales/SaleNumber.h"
#include "sales/SaleState.h"
#include "shop/GoodsMovements.h"
#include "shop/ShopTables.h"

#include <vector>

namespace helvant {

namespace {

// The staged pass of the sale, inserted as a pass of the client; gives its number.
QString issueStagedPass(Database& db) {
    Table staged(db, PassTables::stagedPass);
    staged.first();
    if (staged.eof() || staged.field(PassTables::passNumber).isEmpty())
        throw DataError(QStringLiteral("Абонемент продажи не найден"));
    const QString number = staged.field(PassTables::passNumber);

    Table passes(db, PassTables::passes);
    passes.setFilter(Filter::equal(PassTables::passNumber, number));
    passes.insert();
    for (const QString& field :
         {PassTables::passNumber, PassTables::passClient, PassTables::passType, PassTables::passName,
          PassTables::passMinutes, PassTables::passLeft, PassTables::passBeds, PassTables::passLastDay})
        passes.setField(field, staged.field(field));
    passes.setField(PassTables::passIssued, ValueText::dateTimeText(db.clock().now()));
    passes.post();

    const QString type = staged.field(PassTables::passType);
    Table types(db, PassTables::types);
    types.setFilter(Filter::equal(PassTables::typeNumber, type));
    types.first();
    if (!types.eof()) {
        types.editLatest();
        const std::int64_t issued = ValueText::tryParseWhole(types.field(PassTables::typeIssued)).value_or(0);
        types.setField(PassTables::typeIssued, ValueText::wholeText(issued + 1));
        types.post();
    }
    return number;
}

// The pass balance the sale was priced with, where another station may have used the pass since:
// on a server database. A file is written by this program alone, with the Sale screen open.
std::optional<std::int64_t> pricedBalance(const Database& db, const SaleState& sale) {
    if (!db.location().isServer())
        return std::nullopt;
    return sale.passMinutes();
}

// The client's spent total, a newly sold pass and the use of the client's pass.
void postClient(Database& db, const SaleState& sale, bool sellsPass) {
    Table client(db, ClientTable::name);
    client.setFilter(Filter::equal(ClientTable::number, QString::number(sale.clientNumber())));
    client.first();
    if (client.eof())
        throw DataError(QStringLiteral("Клиент №%1 не найден").arg(sale.clientNumber()));
    client.editLatest();
    const Decimal spent = Decimal::parseOrZero(client.field(ClientTable::spent));
    client.setField(ClientTable::spent, formatAmount(spent + sale.total()));
    if (sellsPass)
        client.setField(ClientTable::pass, issueStagedPass(db));
    client.post();
    if (sale.passMinutes() != 0 && !sale.ignorePass())
        PassDeduction::deductPass(db, client, sale.sessionMinutes().fromPass, pricedBalance(db, sale));
}

void postHeader(Database& db, const AppContext& ctx, const SaleState& sale, std::int64_t clientNumber,
                const QString& saleNumber) {
    const QDateTime now = db.clock().now();
    const QString date = ValueText::dateText(now.date());
    const QString time = ValueText::timeText(now.time());
    Table header(db, SaleTables::sales);
    header.setFilter(Filter::equal(SaleTables::date, date));
    header.insert();
    header.setField(SaleTables::number, saleNumber);
    header.setField(SaleTables::clientNumber, QString::number(clientNumber));
    header.setField(SaleTables::date, date);
    header.setField(SaleTables::time, time);
    header.setField(SaleTables::admin, ctx.currentAdmin);
    header.setField(SaleTables::client, sale.clientLabel());
    header.setField(SaleTables::total, formatAmount(sale.total()));
    header.setField(SaleTables::discount, formatAmount(sale.discount()));
    header.setField(SaleTables::payment, sale.payment() == SaleState::Payment::Card ? SaleState::cardMethod
                                                                                    : SaleState::cashMethod);
    header.setField(SaleTables::fromPass, ValueText::wholeText(sale.sessionMinutes().fromPass));
    header.post();
    StationRecords::record(db, {SaleTables::sales, date, time, saleNumber, QString()});
}

// One stored line per basket line, in basket order; goods lines also log their movement and
// take their stock.
void postLines(Database& db, const AppContext& ctx, Basket& basket, const QString& saleNumber) {
    Table source(db, basket.table().name());
    source.setSort(basket.table().sortField());
    Table lines(db, SaleTables::lines);
    bool session = true;
    for (source.first(); !source.eof(); source.next()) {
        const QDateTime now = db.clock().now();
        const QString date = ValueText::dateText(now.date());
        const QString code = source.field(SaleTables::Basket::code);
        const QString name = source.field(SaleTables::Basket::name);
        const QString quantity = source.field(SaleTables::Basket::quantity);
        lines.setFilter(Filter::allOf(
            {Filter::equal(SaleTables::date, date), Filter::equal(SaleTables::number, saleNumber)}));
        lines.insert();
        lines.setField(SaleTables::number, saleNumber);
        lines.setField(SaleTables::date, date);
        lines.setField(SaleTables::time, ValueText::timeText(now.time()));
        lines.setField(SaleTables::code, code);
        lines.setField(SaleTables::itemName, name);
        lines.setField(SaleTables::quantity, quantity);
        lines.setField(SaleTables::price, source.field(SaleTables::Basket::price));
        lines.setField(SaleTables::discounted, source.field(SaleTables::Basket::discountedPrice));
        lines.setField(SaleTables::sum, source.field(SaleTables::Basket::sum));
        lines.post();
        const bool goods = !session && !code.startsWith(SaleTables::passCodePrefix);
        session = false;
        if (!goods)
            continue;
        GoodsMovements::append(db, db.clock(),
                               {GoodsMovements::sale, code, name, quantity, ctx.currentAdmin});
        GoodsMovements::takeSold(db, code, quantity);
    }
}

// The money part of the session: the `Сумма` of the basket's first line.
QString sessionSum(Database& db, Basket& basket) {
    Table source(db, basket.table().name());
    source.setSort(basket.table().sortField());
    source.first();
    return source.eof() ? QStringLiteral("0") : source.field(SaleTables::Basket::sum);
}

// Locks the rows the sale changes before any of them is written, always in the same order: the
// bed, the client, his pass (and the type of a pass sold), the goods by code, the bed's lamps. So
// two stations' transactions never each hold a row the other waits for.
void lockInOrder(Database& db, SaleState& sale, int bed, bool clientShown) {
    const auto lock = [&db](const QString& table, const Filter& filter, const QString& sort = QString()) {
        Table rows(db, table);
        rows.setFilter(filter);
        rows.setSort(sort);
        rows.lockListed();
    };
    const QString bedNumber = QString::number(bed);
    if (bed != 0)
        lock(CancelInfo::table, Filter::equal(CancelInfo::bed, bedNumber));
    if (clientShown) {
        Table client(db, ClientTable::name);
        client.setFilter(Filter::equal(ClientTable::number, QString::number(sale.clientNumber())));
        client.lockListed();
        client.first();
        if (!client.eof() && !client.field(ClientTable::pass).isEmpty())
            lock(PassTables::passes, Filter::equal(PassTables::passNumber, client.field(ClientTable::pass)));
        if (sale.basket().hasPassLine()) {
            Table staged(db, PassTables::stagedPass);
            staged.first();
            if (!staged.eof())
                lock(PassTables::types,
                     Filter::equal(PassTables::typeNumber, staged.field(PassTables::passType)));
        }
    }
    std::vector<Filter> goods;
    Table source(db, sale.basket().table().name());
    source.setSort(sale.basket().table().sortField());
    bool session = true;
    for (source.first(); !source.eof(); source.next()) {
        const QString code = source.field(SaleTables::Basket::code);
        if (!session && !code.startsWith(SaleTables::passCodePrefix))
            goods.push_back(Filter::equal(ShopTables::Goods::code, code));
        session = false;
    }
    if (!goods.empty())
        lock(ShopTables::goods, Filter::anyOf(std::move(goods)), ShopTables::Goods::code);
    if (bed != 0)
        lock(LampHours::kTable, Filter::equal(LampHours::kNumber, bedNumber));
}

// The run state of the bed, changed only once the sale is stored. `leftForOwner`: the set-time
// went into the database for the station that drives the board.
void loadBed(AppContext& ctx, PostedSale& posted, bool clientShown, bool leftForOwner) {
    const auto bed = static_cast<std::size_t>(posted.bed);
    if (posted.bed == 0)
        return;
    if (clientShown)
        ctx.bedMinutes[bed] = static_cast<int>(posted.minutes);
    if (posted.minutes <= 0)
        return;
    if (ctx.boardPresent || leftForOwner) {
        const auto command = BoardCommand::setTime(posted.bed, posted.minutes * 60, kCoolingSeconds);
        posted.commandQueued = leftForOwner || (command && ctx.pendingCommand.set(*command));
        ctx.bedBusy[bed] = true;
        ctx.bedMinutes[bed] = static_cast<int>(posted.minutes);
    }
    ctx.bedCancelAllowed[bed] = true;
}

// On a server database, where stations share the board: the bed is claimed first, so one
// station's sale of it stops the other's before anything of that is stored; a station without
// the board leaves the set-time for the one that drives it. With the board absent everywhere
// the sale is stored as without a board.
struct BoardShareOfSale {
    bool claims = false;
    bool leavesCommand = false;
    bool ownerSilent = false;
};

BoardShareOfSale boardShareOf(AppContext& ctx, const PostedSale& posted) {
    BoardShareOfSale share;
    if (!BoardShare::sharedBy(ctx.db) || posted.bed == 0 || posted.minutes <= 0)
        return share;
    const bool elsewhere = !ctx.boardPresent && ctx.boardElsewhere;
    const bool ownerAnswers = elsewhere && BoardShare::ownerAnswers(ctx.db);
    share.claims = ctx.boardPresent || ownerAnswers;
    share.leavesCommand = ownerAnswers;
    share.ownerSilent = elsewhere && !ownerAnswers;
    return share;
}

} // namespace

PostedSale postSale(AppContext& ctx, SaleState& sale) {
    Database& db = ctx.db;
    PostedSale posted;
    posted.bed = sale.checkedBed();
    posted.minutes = posted.bed != 0 ? sale.minutes() : 0;
    posted.clientLabel = sale.clientLabel();
    const bool clientShown = sale.clientLabel() != SaleState::noClient;

    const BoardShareOfSale share = boardShareOf(ctx, posted);
    // Run once more from the start when the server broke it off to end a deadlock: the sale
    // number of the attempt taken back is drawn again, so no number is skipped.
    db.runTransaction([&] {
        // The bed is claimed before anything else: another station's sale of it stops this one.
        if (share.claims &&
            !BoardShare::claimBed(db, posted.bed, static_cast<int>(posted.minutes), posted.clientLabel))
            throw DataError(BoardShare::soldElsewhereText);
        // Drawn first: the sale's records all carry it, and the day's counter stays locked until
        // the commit, so the numbers of the stations' sales follow their commits.
        posted.saleNumber = drawSaleNumber(db, db.clock().today());
        lockInOrder(db, sale, posted.bed, clientShown);
        const QString saleNumber = QString::number(posted.saleNumber);
        std::int64_t clientNumber = ClientTable::anonymousClient;
        if (clientShown) {
            clientNumber = sale.clientNumber();
            // With every bed busy there is no session, and no busy bed's record is overwritten.
            if (posted.bed != 0)
                SessionCancel::writeCancelInfo(db, posted.bed, sale.clientLabel(), saleNumber,
                                               sessionSum(db, sale.basket()), posted.minutes);
            postClient(db, sale, sale.basket().hasPassLine());
        }
        postHeader(db, ctx, sale, clientNumber, saleNumber);
        postLines(db, ctx, sale.basket(), saleNumber);
        if (posted.bed != 0)
            LampHours::countSale(db, posted.bed, static_cast<int>(posted.minutes));
        if (share.leavesCommand)
            if (const auto command = BoardCommand::setTime(posted.bed, posted.minutes * 60, kCoolingSeconds))
                BoardShare::queueCommand(db, posted.bed, *command);
    });

    posted.ownerSilent = share.ownerSilent;
    loadBed(ctx, posted, clientShown, share.leavesCommand);
    return posted;
}

} // namespace helvant
