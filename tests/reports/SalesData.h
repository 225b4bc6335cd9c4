/*
 * Test helpers that write sale records straight into the sales and lines tables through Table,
 * with defaults so a test sets only what it checks. addSale posts the TestSale header first, then
 * one lines record per TestLine. Each line record carries the sale's number, date and time, which
 * is how the reports find a sale's lines. All values are kept as text, as the tables hold them.
 */
#pragma once

#include "core/Database.h"
#include "core/SaleTables.h"
#include "core/Table.h"

#include <QString>

#include <vector>

// Sale records written straight into the tables, as posting a sale stores them.
struct TestLine {
    // The order fixes the brace initialisers below: code, name, quantity, price, discounted, sum,
    // note.
    QString code, name, quantity, price, discounted, sum, note;
};

struct TestSale {
    QString number = QStringLiteral("1");
    QString date = QStringLiteral("05.03.2026");
    // The leading space before a one-digit hour is stored as given; the report's date cell shows
    // it as a second space after the date.
    QString time = QStringLiteral(" 9:07:00");
    QString client = QStringLiteral("12. Иванова А. П.");
    QString payment = QStringLiteral("Наличные");
    QString discount = QStringLiteral("0");
    QString admin = QStringLiteral("Петрова");
    QString total = QStringLiteral("300");
    QString fromPass = QStringLiteral("0"); // minutes taken from the client's pass
    std::vector<TestLine> lines;
};

// Quantity holds the minutes. The sum is taken as given, not worked out from the minutes and the
// price of 15.
inline TestLine sessionLine(const QString& minutes, const QString& sum, const QString& note = {}) {
    return {helvant::SaleTables::sessionCode,
            QStringLiteral("Загар в солярии №1"),
            minutes,
            QStringLiteral("15"),
            QStringLiteral("-"),
            sum,
            note};
}

// Tanning minutes paid in money on one bed.
inline TestLine bedLine(int bed, const QString& minutes) {
    return {helvant::SaleTables::sessionCode,
            QStringLiteral("Загар в солярии №%1").arg(bed),
            minutes,
            QStringLiteral("15"),
            QStringLiteral("-"),
            QStringLiteral("150"),
            {}};
}

inline TestLine goodsLine(const QString& code, const QString& name, const QString& sum,
                          const QString& note = {}) {
    return {code, name, QStringLiteral("1"), sum, QStringLiteral("-"), sum, note};
}

// Opens no transaction of its own, so a caller may group many sales in one, as addSales does.
inline void addSale(helvant::Database& db, const TestSale& s) {
    namespace T = helvant::SaleTables;
    helvant::Table sales(db, T::sales);
    sales.insert();
    sales.setField(T::number, s.number);
    sales.setField(T::date, s.date);
    sales.setField(T::time, s.time);
    // The client number is the text before the first dot: 12 for the default client.
    sales.setField(T::clientNumber, s.client.section(QLatin1Char('.'), 0, 0));
    sales.setField(T::client, s.client);
    sales.setField(T::total, s.total);
    sales.setField(T::discount, s.discount);
    sales.setField(T::fromPass, s.fromPass);
    sales.setField(T::payment, s.payment);
    sales.setField(T::admin, s.admin);
    sales.post();
    helvant::Table lines(db, T::lines);
    for (const TestLine& l : s.lines) {
        lines.insert();
        lines.setField(T::number, s.number);
        lines.setField(T::date, s.date);
        lines.setField(T::time, s.time);
        lines.setField(T::code, l.code);
        lines.setField(T::itemName, l.name);
        lines.setField(T::quantity, l.quantity);
        lines.setField(T::price, l.price);
        lines.setField(T::discounted, l.discounted);
        lines.setField(T::sum, l.sum);
        lines.setField(T::note, l.note);
        lines.post();
    }
}
