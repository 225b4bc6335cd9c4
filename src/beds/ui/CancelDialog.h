#pragma once

#include "beds/SessionCancel.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace helvant {

class AppContext;
class BoardRequester;
class Prompt;

// "Солярий №b": the cancellation of the session last sold on a bed, with the money it gives
// back. One dialog serves every bed, so the reason typed last time is offered again.
class CancelDialog : public QDialog {
    Q_OBJECT
public:
    CancelDialog(AppContext& ctx, BoardRequester& board, Prompt& prompt, QWidget* parent = nullptr);

    // Fills the dialog for bed and shows it modally; true when the session was cancelled.
    bool run(int bed);
    // Fills the dialog from offer without showing it.
    void fill(const CancelOffer& offer);
    // "Отменить сеанс загара": corrects the sale and closes; an error is shown and the dialog stays.
    void cancelSession();

    QLabel* clientLabel() const { return m_client; }
    QLabel* dateLabel() const { return m_date; }
    QLabel* saleLabel() const { return m_sale; }
    QLabel* costLabel() const { return m_cost; }
    QLabel* minutesLabel() const { return m_minutes; }
    QLabel* leftLabel() const { return m_left; }
    QLabel* refundLabel() const { return m_refund; }
    QComboBox* coolingBox() const { return m_cooling; }
    QLineEdit* reasonEdit() const { return m_reason; }
    QPushButton* cancelButton() const { return m_button; }

private:
    void reasonChanged();

    AppContext& m_ctx;
    BoardRequester& m_board;
    Prompt& m_prompt;
    std::optional<CancelOffer> m_offer;
    QLabel* m_client;
    QLabel* m_date;
    QLabel* m_sale;
    QLabel* m_cost;
    QLabel* m_minutes;
    QLabel* m_left;
    QLabel* m_refund;
    QComboBox* m_cooling;
    QLineEdit* m_reason;
    QPushButton* m_button;
};

} // namespace helvant
