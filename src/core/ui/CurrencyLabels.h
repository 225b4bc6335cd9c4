#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QLabel;

namespace helvant {

// Screens register the labels that name the currency; start-up sets them all to "KZT" when the
// salon works in tenge, otherwise each keeps the word it was designed with.
class CurrencyLabels {
public:
    void add(QLabel* label);
    // A new label with the design word "руб.", added.
    QLabel* moneyLabel();
    void apply(bool kzt);
    int count() const { return static_cast<int>(m_labels.size()); }

private:
    struct Entry {
        QPointer<QLabel> label;
        QString designText;
    };
    QList<Entry> m_labels;
};

} // namespace helvant
