/*
 * Builds the lamp settings tab: a grid over the lamp hours table and a box for applying a lamp
 * resource to the selected bed. Every change of the grid selection or the resource text reruns
 * updateButtons, which enables Apply only when the cursor is on a record and
 * LampHours::checkResource accepts the text. Apply either replaces the lamps, after a yes/no
 * question and with today's date from the clock, or only changes the resource. Either way the
 * table is refreshed and the grid reselects the cursor row afterwards. open sets the sort by bed
 * number, reloads the model and writes the current date into the date label.
 */
#include "beds/ui/LampsTab.h"

#include "beds/LampHours.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "core/ui/FormWidgets.h"
#include "core/ui/Guard.h"
#include "core/ui/Prompt.h"
#include "core/ui/TableCursorModel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace helvant {

using namespace FormWidgets;

LampsTab::LampsTab(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_prompt(prompt),
      m_lamps(std::make_unique<Table>(ctx.db, LampHours::kTable)) {
    setObjectName(QStringLiteral("TabLamps"));
    // Seven captioned columns of the lamp table, built from UTF-8 literals.
    std::vector<TableCursorModel::Column> columns;
    for (const char* f : {"№", "Ресурс ламп", "Осталось", "Время работы ламп", "Время работы солярия",
                          "Дата замены ламп", "Предполагаемая дата замены"})
        columns.push_back({QString::fromUtf8(f), {}});
    m_model = new TableCursorModel(*m_lamps, columns, this);
    m_grid = grid(m_model, QStringLiteral("DBGridLamps"), {});
    m_grid->setAccessibleName(QStringLiteral("Лампы"));
    // Column widths follow their contents, since no fixed widths are given to the grid.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    followSelection(m_grid, *m_lamps, [this] { updateButtons(); });

    auto* box = new QGroupBox(QStringLiteral("Заменить лампы"));
    auto* boxLayout = new QGridLayout(box);
    m_resource = digitsField(QStringLiteral("EditResource"));
    m_resource->setAccessibleName(QStringLiteral("Ресурс ламп, часов"));
    m_date = named(new QLabel, QStringLiteral("LabelLampDate"));
    m_replaceLamps =
        named(new QRadioButton(QStringLiteral("Заменить лампы")), QStringLiteral("RadioReplace"));
    m_changeResource =
        named(new QRadioButton(QStringLiteral("Изменить ресурс")), QStringLiteral("RadioResource"));
    // Lamp replacement is the default choice, so Apply asks the replacement question unless the
    // user picks the other radio button.
    m_replaceLamps->setChecked(true);
    m_apply = button(QStringLiteral("Применить"), QStringLiteral("ButtonLampsApply"), box);
    m_apply->setAccessibleName(QStringLiteral("Применить к лампам"));
    boxLayout->addWidget(new QLabel(QStringLiteral("Ресурс ламп")), 0, 0);
    boxLayout->addWidget(m_resource, 0, 1);
    boxLayout->addWidget(new QLabel(QStringLiteral("часов")), 0, 2);
    boxLayout->addWidget(new QLabel(QStringLiteral("Дата замены ламп")), 1, 0);
    boxLayout->addWidget(m_date, 1, 1, 1, 2);
    boxLayout->addWidget(m_replaceLamps, 2, 0, 1, 3);
    boxLayout->addWidget(m_changeResource, 3, 0, 1, 3);
    boxLayout->addWidget(m_apply, 4, 0, 1, 3);
    boxLayout->setRowStretch(5, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(box);
    connect(m_resource, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_apply, &QPushButton::clicked, this, guarded(m_prompt, [this] { applyLamps(); }));
    updateButtons();
}

LampsTab::~LampsTab() = default;

void LampsTab::updateButtons() {
    m_apply->setEnabled(onRecord(*m_lamps) && LampHours::checkResource(m_resource->text()).has_value());
}

void LampsTab::applyLamps() {
    const auto resource = LampHours::checkResource(m_resource->text());
    if (!resource || !onRecord(*m_lamps))
        return;
    // The bed is read as a number from the current record's bed number column.
    const int bed = static_cast<int>(m_lamps->fieldInt(LampHours::kNumber));
    if (m_replaceLamps->isChecked()) {
        // Answering no leaves the table untouched and skips the reload below.
        if (!m_prompt.askYesNo(LampHours::kReplaceQuestion))
            return;
        LampHours::replaceLamps(m_ctx.db, bed, *resource, m_ctx.clock.today());
    } else {
        LampHours::changeResource(m_ctx.db, bed, *resource);
    }
    // The refresh comes before the model reload so the grid reads the stored change, and
    // showCurrent then selects the cursor row again.
    m_lamps->refresh();
    m_model->reload();
    showCurrent(m_grid, *m_lamps);
}

// The sort is set on every opening, before the model reloads, so the rows come by bed number.
void LampsTab::open() {
    m_lamps->setSort(LampHours::kNumber);
    m_model->reload();
    // The label keeps only the first ten characters of the current date-time text and is not
    // updated again until the next opening.
    m_date->setText(ValueText::dateTimeText(m_ctx.clock.now()).left(10));
    updateButtons();
}

} // namespace helvant
