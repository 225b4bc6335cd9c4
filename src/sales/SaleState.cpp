/*
 * Keeps the Sale screen's state for one sale, from the client, pass and bed chosen to the cash
 * typed and whether posting is allowed. open reads the current client row, checks the pass,
 * settles the discount and offers beds. start then resets the basket and sums for a new sale, so
 * it needs open's discount and bed first. Each later edit reprices through computePrices and
 * recalculateSession, which rewrite the basket's session line before recalculateTotals recomputes
 * the total. Cash edits compute the change, and allowPostingByChange decides whether the sale may
 * be posted.
 */
#include "sales/SaleState.h"

#include "beds/BedPriceTable.h"
#include "clients/ClientRegistry.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/NumberRule.h"
#include "core/Plural.h"
#include "core/SaleTables.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "passes/PassTables.h"
#include "sales/DiscountTables.h"
#include "sales/SaleGoods.h"
#include "sales/SaleNumber.h"

#include <algorithm>

namespace helvant {

// Picks among the three Russian word forms for the count, as pluralForm decides.
QString minuteWord(std::int64_t minutes) {
    return pluralForm(minutes, QStringLiteral("минута"), QStringLiteral("минуты"), QStringLiteral("минут"));
}

SaleState::SaleState(AppContext& ctx) : m_ctx(ctx), m_basket(ctx.db) {}

int SaleState::bedCount() const {
    // A configured count of 0 gives 1 and one above kMaxBeds gives kMaxBeds, so chooseBed always
    // has a usable range.
    return std::clamp(m_ctx.bedCount, 1, AppContext::kMaxBeds);
}

QStringList SaleState::open(int bookedBed) {
    QStringList messages;
    m_bookedBed = bookedBed;
    Table& clients = m_ctx.clients;
    // The client is read before the pass check, which may change the record.
    m_clientNumber = ClientRegistry::currentNumber(clients);
    m_clientLabel = ClientRegistry::currentLabel(clients);
    const QString personal = clients.field(ClientTable::discount);
    const QString spent = clients.field(ClientTable::spent);

    const PassBalance::CurrentPass pass =
        PassBalance::checkPassExpiry(m_ctx.db, clients, m_ctx.clock.today());
    if (pass.state == PassBalance::CurrentPass::State::Expired)
        messages << PassBalance::expiredMessage;

    const DiscountTables::Cumulative tables = DiscountTables::load(m_ctx.db);
    // An anonymous client earns no cumulative discount, whatever the spent field holds.
    const Decimal earned =
        m_clientNumber == ClientTable::anonymousClient ? Decimal() : Decimal::parseOrZero(spent);
    m_cumulative = cumulativeDiscount(earned, tables.sums, tables.discounts);
    const Decimal personalValue = Decimal::parseOrZero(personal);
    // An empty personal discount is shown as "0".
    m_personalText = personal.isEmpty() ? QStringLiteral("0") : personal;
    // The larger discount wins: personal 5 against cumulative 10 gives 10.
    m_discount = personalValue < m_cumulative ? m_cumulative : personalValue;

    m_hasPass = pass.usable();
    m_passNumber = m_hasPass ? pass.number : noPass;
    m_passMinutes = m_hasPass ? pass.remaining : 0;
    m_passBeds = m_hasPass ? BedChoice::parseBedList(pass.beds) : QList<int>();
    m_ignorePass = false;
    offerBeds();
    // Only a client without a usable pass is told that every bed is busy.
    if (!m_hasPass && m_beds.selected == 0)
        messages << allBedsBusy;
    return messages;
}

void SaleState::offerBeds() {
    // A usable pass limits the offered beds to its own, unless the pass is being ignored.
    const bool restricted = m_hasPass && !m_ignorePass;
    m_beds = BedChoice::choose(restricted ? std::optional<QList<int>>(m_passBeds) : std::nullopt,
                               m_ctx.bedBusy, m_ctx.bedCount, m_passBeds, m_bookedBed);
    // With no bed offered, m_bed keeps its earlier value but the minutes drop to 0.
    if (m_beds.selected != 0)
        m_bed = m_beds.selected;
    else
        m_minutes = 0; // no bed: no minutes can be sold, goods still can
}

void SaleState::computePrices() {
    // Prices depend on the bed, the discount and the time of day, so they are recomputed whenever
    // m_bed changes; a bed without a price row throws.
    const auto row = loadBedPriceRow(m_ctx.db, m_bed);
    if (!row)
        throw DataError(QStringLiteral("Нет цен солярия №%1").arg(m_bed));
    m_prices = bedMinutePrices(*row, m_discount, m_ctx.clock.timeOfDay());
}

// Leaves exactly one blank staged row in its own transaction, so a pass staged earlier is not
// issued with this sale; passAdded and posting treat an empty pass number as no pass.
void SaleState::clearStagedPass() {
    Table staged(m_ctx.db, PassTables::stagedPass);
    Transaction tx(m_ctx.db);
    staged.removeAll();
    staged.insert();
    staged.post();
    tx.commit();
}

void SaleState::start() {
    // Only a forecast for the caption; posting draws the real number.
    m_saleNumber = nextSaleNumber(m_ctx.db, m_ctx.clock.today());
    m_basket.reset(m_discount);
    clearStagedPass();
    m_minutes = 0;
    m_minutesValid = true;
    m_use = {};
    m_amount = {};
    m_total = Decimal();
    m_cashText = QStringLiteral("0");
    m_changeText = QStringLiteral("0");
    m_quickFillEnabled = false;
    m_postingAllowed = false;
    m_payment = Payment::Cash;
    // Last, and it may throw when the chosen bed has no prices, after everything else has been
    // reset.
    computePrices();
}

void SaleState::chooseBed(int bed) {
    // An out-of-range or disabled bed is ignored, and the current choice stays.
    if (bed < 1 || bed > bedCount() || !bedEnabled(bed))
        return;
    m_beds.selected = bed;
    m_bed = bed;
    computePrices();
    recalculateSession();
}

void SaleState::setIgnorePass(bool ignore) {
    m_ignorePass = ignore;
    offerBeds();
    computePrices();
    recalculateSession();
}

bool SaleState::setMinutesText(const QString& text) {
    const auto value = NumberRules::sessionMinutes().accept(text);
    // Text that is accepted but longer than minutesMaxLength is refused as well; m_minutes keeps
    // its old value while the field is invalid.
    if (!value || text.trimmed().size() > minutesMaxLength) {
        // The sale waits for minutes it can send to the bed; the field says why.
        m_minutesValid = false;
        m_postingAllowed = false;
        return false;
    }
    m_minutesValid = true;
    // With minutes disabled, a valid entry still stores 0.
    m_minutes = minutesEnabled() ? value->toInteger() : 0;
    recalculateSession();
    return true;
}

QString SaleState::minutesMessage() const {
    return m_minutesValid ? QString() : NumberRules::sessionMinutes().message();
}

void SaleState::recalculateSession() {
    if (!m_minutesValid)
        return;
    // The pass is used only when it has minutes left and is not ignored; passMinutesForSession
    // then splits the minutes into those from the pass and those paid.
    const bool passUsed = m_passMinutes != 0 && !m_ignorePass;
    m_use = PassBalance::passMinutesForSession(m_minutes, m_passMinutes, passUsed);
    m_amount = helvant::sessionAmount(m_use.paid, m_prices.effective, m_prices.discounted);
    Basket::SessionLine line;
    line.bed = m_bed;
    line.paidMinutes = m_use.paid;
    line.price = m_prices.effective;
    // The session line carries a discounted price only when there is a discount.
    if (!m_discount.isZero())
        line.discounted = m_prices.discounted;
    line.sum = m_amount.charged;
    m_basket.setSessionLine(line);
    recalculateTotals();
}

bool SaleState::nothingToSell() const {
    // Nothing to sell means only the session line, no pass minutes used and a zero total, for
    // example 0 minutes and no goods.
    return m_basket.lineCount() == 1 && m_use.fromPass == 0 && m_total.isZero();
}

void SaleState::allowPostingByChange(const Decimal& change) {
    m_postingAllowed = m_minutesValid && change >= Decimal(0) && !nothingToSell();
}

void SaleState::recalculateTotals() {
    m_total = m_basket.total();
    m_cashText = formatAmount(m_total);
    m_changeText = QStringLiteral("0");
    m_quickFillEnabled = false;
    // A fresh total fills the cash field with itself, so the change is 0.
    allowPostingByChange(Decimal());
}

void SaleState::setCashText(const QString& text) {
    m_cashText = text;
    // Quick fill is offered only once the cash differs from the total's text.
    if (text != formatAmount(m_total))
        m_quickFillEnabled = cashEnabled();
    const auto cash = NumberRules::cash().accept(text);
    if (!cash) {
        // Without a readable amount there is no change to give.
        m_postingAllowed = false;
        return;
    }
    const SaleChange change = saleChange(*cash, m_total);
    m_changeText = change.text();
    allowPostingByChange(change.amount);
}

void SaleState::cashClicked() {
    // Clicking a field that still shows the total empties it for typing, and posting then waits
    // for an amount.
    if (m_cashText == formatAmount(m_total))
        m_cashText.clear();
    if (m_cashText.isEmpty()) {
        m_postingAllowed = false;
        m_quickFillEnabled = cashEnabled();
    }
}

void SaleState::quickFill() {
    setCashText(formatAmount(m_total));
    m_quickFillEnabled = false;
}

void SaleState::setPayment(Payment payment) {
    m_payment = payment;
    quickFill();
}

Basket::AddResult SaleState::addGoods(const GoodsItem& item) {
    const Basket::AddResult result = m_basket.addGoods(item, m_discount);
    // Totals are recomputed only when the basket actually changed.
    if (result == Basket::AddResult::Added || result == Basket::AddResult::Incremented)
        recalculateTotals();
    return result;
}

QuantityEntry SaleState::quantityEntry(const GoodsItem& item) const {
    return Basket::entryForItem(item, m_discount);
}

void SaleState::addMeasured(const GoodsItem& item, const QString& quantityText) {
    m_basket.addMeasured(item, quantityText, m_discount);
    recalculateTotals();
}

void SaleState::changeQuantity(int row, const QString& quantityText) {
    m_basket.changeQuantity(row, quantityText);
    recalculateTotals();
}

bool SaleState::removeSelected(int row) {
    if (!m_basket.removeLine(row))
        return false;
    recalculateTotals();
    return true;
}

void SaleState::removeAll() {
    m_basket.removeGoods();
    recalculateTotals();
}

std::optional<PassOffer> SaleState::passOffer(const Table& catalogue) const {
    // Offered only to a named client with no pass minutes and no pass line in the basket; the
    // catalogue's current row is the offer.
    if (catalogue.eof() || m_basket.hasPassLine() || m_passMinutes != 0 ||
        m_clientNumber == ClientTable::anonymousClient || m_clientLabel == noClient)
        return std::nullopt;
    PassOffer offer;
    offer.typeNumber = catalogue.field(PassTables::typeNumber);
    offer.name = catalogue.field(PassTables::typeName);
    offer.minutes = catalogue.field(PassTables::typeMinutes);
    offer.beds = catalogue.field(PassTables::typeBeds);
    offer.months = catalogue.field(PassTables::typeMonths);
    offer.price = catalogue.field(GoodsTable::price);
    offer.clientLabel = m_clientLabel;
    // The discount is applied only when the type's discount flag says yes.
    offer.discountedPrice =
        passSalePrice(ValueText::parseWhole(offer.price),
                      ValueText::isYes(catalogue.field(GoodsTable::takesDiscount)), m_discount)
            .price;
    return offer;
}

bool SaleState::readPassAgain() {
    if (m_basket.hasPassLine() || m_clientLabel == noClient)
        return false;
    // Its own cursor: the shared list may not have heard of the other station's write yet.
    Table client(m_ctx.db, ClientTable::name);
    client.setFilter(Filter::equal(ClientTable::number, QString::number(m_clientNumber)));
    client.first();
    if (client.eof())
        return false;
    const PassBalance::CurrentPass pass = PassBalance::checkPassExpiry(m_ctx.db, client, m_ctx.clock.today());
    const bool hasPass = pass.usable();
    const QString number = hasPass ? pass.number : noPass;
    const std::int64_t minutes = hasPass ? pass.remaining : 0;
    if (hasPass == m_hasPass && number == m_passNumber && minutes == m_passMinutes)
        return false;
    const bool samePass = hasPass == m_hasPass && number == m_passNumber;
    m_passMinutes = minutes;
    // For the same pass only the minutes change, and the bed choice and ignore flag stay as they
    // are.
    if (!samePass) {
        // Another pass, or none: its beds are offered as when the screen opened.
        m_hasPass = hasPass;
        m_passNumber = number;
        m_passBeds = hasPass ? BedChoice::parseBedList(pass.beds) : QList<int>();
        m_ignorePass = false;
        offerBeds();
        computePrices();
    }
    recalculateSession();
    return true;
}

void SaleState::passAdded() {
    Table staged(m_ctx.db, PassTables::stagedPass);
    staged.first();
    if (staged.eof() || staged.field(PassTables::passNumber).isEmpty())
        throw DataError(QStringLiteral("Абонемент не добавлен в продажу"));
    const QString typeNumber = staged.field(PassTables::passType);
    Table catalogue(m_ctx.db, SaleGoods::passCatalogue);
    // Both checks throw before any state changes; the catalogue code is the pass prefix followed
    // by the type number.
    if (!catalogue.locate(GoodsTable::code, SaleTables::passCodePrefix + typeNumber))
        throw DataError(QStringLiteral("Нет типа абонемента №%1").arg(typeNumber));

    // The staged pass becomes the client's pass for this sale, so the beds and prices follow it
    // before its line is added.
    m_hasPass = true;
    m_passNumber = staged.field(PassTables::passNumber);
    m_passMinutes = ValueText::parseWhole(staged.field(PassTables::passLeft));
    m_passBeds = BedChoice::parseBedList(staged.field(PassTables::passBeds));
    m_ignorePass = false;
    offerBeds();
    computePrices();

    const QString flag = catalogue.field(GoodsTable::takesDiscount);
    const QString priceText = catalogue.field(GoodsTable::price);
    m_basket.addPassLine(catalogue.field(GoodsTable::code), catalogue.field(GoodsTable::itemName), priceText,
                         flag,
                         passSalePrice(ValueText::parseWhole(priceText), ValueText::isYes(flag), m_discount));
    recalculateSession();
}

} // namespace helvant
