/*
 * Writes a pass row straight into the passes table for the report tests. The number, balance, last
 * day and the other listed fields come from a TestPass, whose defaults give a complete pass. The
 * pass type and the bought minutes are fixed, so only the fields the reports list vary from test
 * to test.
 */
#pragma once

#include "core/Database.h"
#include "core/Table.h"
#include "passes/PassTables.h"

#include <QString>

// A sold pass written straight into the passes table, as issuing and deducting leave it.
struct TestPass {
    QString number;
    QString left; // minutes left
    QString lastDay = QStringLiteral("05.03.2026");
    QString client = QStringLiteral("12. Иванова А. П.");
    QString name = QStringLiteral("Абонемент 100 минут");
    QString beds = QStringLiteral("1,2,3");
    QString issued = QStringLiteral("05.12.2025");
};

inline void addPass(helvant::Database& db, const TestPass& p) {
    namespace T = helvant::PassTables;
    helvant::Table passes(db, T::passes);
    // insert opens a new row, the fields are set on it, and post writes it to the table.
    passes.insert();
    passes.setField(T::passNumber, p.number);
    passes.setField(T::passClient, p.client);
    passes.setField(T::passType, QStringLiteral("1"));
    passes.setField(T::passName, p.name);
    passes.setField(T::passMinutes, QStringLiteral("100"));
    passes.setField(T::passLeft, p.left);
    passes.setField(T::passBeds, p.beds);
    passes.setField(T::passIssued, p.issued);
    passes.setField(T::passLastDay, p.lastDay);
    passes.post();
}
