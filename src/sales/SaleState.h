#pragma once

#include "core/Decimal.h"
#include "passes/PassBalance.h"
#include "passes/PassOffer.h"
#include "sales/Basket.h"
#include "sales/BedChoice.h"
#include "sales/Pricing.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace helvant {

class AppContext;
class Table;

// The sale being assembled on the Sale screen: the client, the bed and minutes, the basket,
// the totals, the cash and the change. The screen shows what this holds and forwards every
// action here; nothing is stored but the scratch basket until the sale is posted.
class SaleState {
public:
    enum class Payment { Cash, Card };

    inline static const QString noClient = QStringLiteral("Не выбран");
    inline static const QString noPass = QStringLiteral("Отсутствует");
    inline static const QString allBedsBusy = QStringLiteral("Все солярии заняты");
    inline static const QString cashMethod = QStringLiteral("Наличные");
    inline static const QString cardMethod = QStringLiteral("Безнал");
    inline static constexpr int minutesMaxLength = 2;
    inline static constexpr int minutesArrowMax = 59;
    inline static constexpr int cashMaxLength = 8;

    explicit SaleState(AppContext& ctx);

    // Takes the current client of the shared client list: checks the pass, reads the discounts,
    // offers the beds. Gives the messages to show, in order. A sale for a booking starts on the
    // booked bed when that bed can be chosen.
    QStringList open(int bookedBed = 0);
    // As the screen appears: the sale number, a fresh basket with its session line, no staged
    // pass, zero minutes and amounts, the prices of the selected bed.
    void start();

    // The receptionist picks a bed button.
    void chooseBed(int bed);
    void setIgnorePass(bool ignore);
    // The minutes field changed; false when the text is not minutes from 0 to 59 (nothing is
    // recalculated and the sale can't be posted until it is).
    bool setMinutesText(const QString& text);
    void recalculateSession();
    void recalculateTotals();

    void setCashText(const QString& text);
    // A click into the cash field.
    void cashClicked();
    void quickFill();
    void setPayment(Payment payment);

    Basket::AddResult addGoods(const GoodsItem& item);
    QuantityEntry quantityEntry(const GoodsItem& item) const;
    void addMeasured(const GoodsItem& item, const QString& quantityText);
    void changeQuantity(int row, const QString& quantityText);
    // "Удалить выбранное": false when the line may not be removed.
    bool removeSelected(int row);
    // "Удалить всё": every goods line goes.
    void removeAll();

    // The pass type at the catalogue's current record, offered to this client; nothing when the
    // basket already holds a pass, the client still has pass minutes or is the anonymous client.
    std::optional<PassOffer> passOffer(const Table& catalogue) const;
    // After the issue-pass dialog staged a pass: the pass is shown and usable in this sale, its
    // beds are offered, its line is added and everything is recalculated.
    void passAdded();
    // After a posting stopped because another station used the client's pass since the sale
    // was priced: reads the pass as it is stored now (its balance, or none when it was used up
    // or detached) and prices the sale anew. False, changing nothing, when the pass is as shown
    // (or the pass is the one this sale sells).
    bool readPassAgain();

    Basket& basket() { return m_basket; }

    // What the screen shows.
    const QString& clientLabel() const { return m_clientLabel; }
    std::int64_t clientNumber() const { return m_clientNumber; }
    const QString& personalDiscountText() const { return m_personalText; }
    QString cumulativeDiscountText() const { return formatAmount(m_cumulative); }
    const Decimal& discount() const { return m_discount; }
    const QString& passNumberText() const { return m_passNumber; }
    std::int64_t passMinutes() const { return m_passMinutes; }
    bool ignorePassVisible() const { return m_hasPass; }
    bool ignorePass() const { return m_ignorePass; }
    // Labels of the pass minutes are greyed when the client has none.
    bool passLabelsEnabled() const { return m_passMinutes != 0; }
    // The discounted prices are greyed without a discount, the plain ones with one.
    bool discountLabelsEnabled() const { return !m_discount.isZero(); }

    int bedCount() const;
    bool bedEnabled(int bed) const { return m_beds.enabled[static_cast<std::size_t>(bed)]; }
    // The checked bed button; 0 when none could be chosen.
    int checkedBed() const { return m_beds.selected; }
    // The bed the prices and the session line are for, kept between openings.
    int bed() const { return m_bed; }
    const BedMinutePrices& prices() const { return m_prices; }

    bool minutesEnabled() const { return m_beds.selected != 0; }
    std::int64_t minutes() const { return m_minutes; }
    bool minutesValid() const { return m_minutesValid; }
    // Shown beside the minutes field while its text is refused; empty otherwise.
    QString minutesMessage() const;
    const PassBalance::SessionMinutes& sessionMinutes() const { return m_use; }
    const SessionAmount& sessionAmount() const { return m_amount; }

    int saleNumber() const { return m_saleNumber; }
    const Decimal& total() const { return m_total; }
    const QString& cashText() const { return m_cashText; }
    const QString& changeText() const { return m_changeText; }
    QString quickFillText() const { return formatAmount(m_total) + QStringLiteral(" >>"); }
    bool quickFillEnabled() const { return m_quickFillEnabled; }
    bool cashEnabled() const { return m_payment == Payment::Cash; }
    Payment payment() const { return m_payment; }
    // Whether the sale may be posted now (the change is not negative and there is something to sell).
    bool postingAllowed() const { return m_postingAllowed; }

private:
    void offerBeds();
    void computePrices();
    bool nothingToSell() const;
    void allowPostingByChange(const Decimal& change);
    void clearStagedPass();

    AppContext& m_ctx;
    Basket m_basket;

    QString m_clientLabel = noClient;
    std::int64_t m_clientNumber = 0;
    QString m_personalText = QStringLiteral("0");
    Decimal m_cumulative;
    Decimal m_discount;
    bool m_hasPass = false;
    QString m_passNumber = noPass;
    std::int64_t m_passMinutes = 0;
    QList<int> m_passBeds;
    bool m_ignorePass = false;

    BedChoice::Choice m_beds;
    int m_bed = 1;
    int m_bookedBed = 0;
    BedMinutePrices m_prices;

    std::int64_t m_minutes = 0;
    bool m_minutesValid = true;
    PassBalance::SessionMinutes m_use;
    SessionAmount m_amount;

    int m_saleNumber = 1;
    Decimal m_total;
    QString m_cashText = QStringLiteral("0");
    QString m_changeText = QStringLiteral("0");
    bool m_quickFillEnabled = false;
    bool m_postingAllowed = false;
    Payment m_payment = Payment::Cash;
};

// The word after a number of minutes: 1, 21, 31 … "минута"; 2–4, 22–24 … "минуты"; the rest,
// 11–14 included, "минут".
QString minuteWord(std::int64_t minutes);

} // namespace helvant
