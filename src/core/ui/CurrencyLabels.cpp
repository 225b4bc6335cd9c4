/*
 * Keeps each label with its design text, so apply can switch to "KZT" and back any number of
 * times; QPointer skips deleted labels.
 */
#include "core/ui/CurrencyLabels.h"

#include <QLabel>

namespace helvant {

void CurrencyLabels::add(QLabel* label) {
    m_labels.push_back({label, label->text()});
}

QLabel* CurrencyLabels::moneyLabel() {
    auto* label = new QLabel(QStringLiteral("руб."));
    add(label);
    return label;
}

void CurrencyLabels::apply(bool kzt) {
    for (const auto& e : m_labels)
        if (e.label)
            e.label->setText(kzt ? QStringLiteral("KZT") : e.designText);
}

} // namespace helvant
