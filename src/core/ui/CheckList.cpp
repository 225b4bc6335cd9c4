#include "core/ui/CheckList.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QSignalBlocker>

namespace helvant {

CheckList::CheckList(const QStringList& texts, int columns, QWidget* parent) : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // Rows are rounded up. For 5 texts in 2 columns there are 3 rows, and item i goes to row i %
    // 3, column i / 3. Items 0 to 2 fill the first column and items 3 and 4 the second.
    const int rows = (static_cast<int>(texts.size()) + columns - 1) / columns;
    for (int i = 0; i < texts.size(); ++i) {
        auto* box = new QCheckBox(texts[i], this);
        box->setObjectName(QStringLiteral("CheckItem%1").arg(i + 1));
        layout->addWidget(box, i % rows, i / rows);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { emit changed(i, on); });
        m_boxes.push_back(box);
    }
    // The stretch on the row below the last pushes the boxes to the top.
    layout->setRowStretch(rows, 1);
}

bool CheckList::isChecked(int index) const {
    return box(index)->isChecked();
}

void CheckList::setCheckedQuietly(int index, bool checked) {
    // The blocker silences toggled, so changed is not emitted.
    const QSignalBlocker block(box(index));
    box(index)->setChecked(checked);
}

} // namespace helvant
