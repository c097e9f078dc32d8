/*
 * Writes open items and account-sheet lines directly into the tables, without going through
 * posting, so that tests can set up states that posting would not produce. Cents become currency
 * units on the way in: eur(5000) is stored as 50.0 with 0 schilling.
 */
#include "ledger/tests/support/LedgerFixture.h"

#include "core/db/clsDatabase.h"

qint64 LedgerFixture::addItem(long customer, const QString& code, LedgerAmount amount, const QDate& date,
                              const QVariantMap& columns) {
    QVariantMap values = {{"KundenNr", qint64(customer)},  {"BelegDatum", date},
                          {"BelegArt", code},              {"Betrag", amount.EUR.toDouble()},
                          {"BetragATS", amount.ATS.toDouble()}, {"Zahlungsbetrag", 0.0},
                          {"ZahlungATS", 0.0},             {"AusgleichsKZ", false},
                          {"Inkasso", false},              {"Mahnstufe", 0}};
    // Runs after the defaults so that a column given by the test replaces them, for example
    // AusgleichsKZ for a settled item or Betrag for an amount finer than a cent.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        values.insert(it.key(), it.value());
    return addRow(QStringLiteral("OP"), QStringLiteral("ID"), values).toLongLong();
}

// Journalzeile 0 marks the line as having no journal entry, which LedgerCheck::Consistent relies
// on to skip it in its journal comparison.
qint64 LedgerFixture::addSheetLine(long customer, const QString& code, LedgerAmount amount, const QDate& date) {
    return addRow(QStringLiteral("KT"), QStringLiteral("ID"),
                  {{"KundenNr", qint64(customer)},
                   {"BelegDatum", date},
                   {"BelegArt", code},
                   {"Betrag", amount.EUR.toDouble()},
                   {"BetragATS", amount.ATS.toDouble()},
                   {"lfdNr", 0},
                   {"Journalzeile", 0}})
        .toLongLong();
}

// Table and condition are pasted into the statement as they are, so the condition must be complete
// SQL without the WHERE; an empty one counts all rows.
qint64 LedgerFixture::count(const QString& table, const QString& where) {
    return scalar(QStringLiteral("SELECT Count(*) FROM ") + table +
                  (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toLongLong();
}

qint64 LedgerFixture::journalLineCounter() {
    return scalar(QStringLiteral("SELECT JournalZeile FROM FS")).toLongLong();
}
