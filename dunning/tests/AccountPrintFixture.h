#pragma once

#include "dunning/AccountPrintChoice.h"
#include "ledger/tests/support/LedgerFixture.h"

#include <QDate>

// A small firm for the account prints, the export and the purge: two banks
// and four customers, "100" Anna with one line of each kind she may have,
// "200" Carl, "99" Bert and "300" Dora without lines. Up to 30.11.2026 Anna
// owes 43.00, Carl 78.50 and Bert has a credit of 1.00.
class AccountPrintFixture : public LedgerFixture {
protected:
    AccountPrintFixture() {
        exec("INSERT INTO Banken (BankID, BankLfdNr, BankKuerzel, BankText, BankBLZ) VALUES "
             "(1, 1, 'RB', 'Raiffeisen', 32000)");
        exec("INSERT INTO Banken (BankID, BankLfdNr, BankKuerzel, BankText, BankBLZ) VALUES "
             "(2, 2, 'SP', 'Sparkasse', 20111)");
        anna = addCustomer("100", "Anna", {{"Vorname", "Maria"}, {"Name2", "Gasthof"}, {"STR", "Weg 1"}});
        carl = addCustomer("200", "Carl");
        bert = addCustomer("99", "Bert");
        dora = addCustomer("300", "Dora");
        line(anna, "R", 100, {2026, 1, 10}, "RB", "4711");
        line(anna, "Z", -50, {2026, 2, 1}, "RB", "4711");
        line(anna, "N", -10, {2026, 3, 1}, "SP");
        line(anna, "BZ", -20, {2026, 4, 1}, "RB");
        line(anna, "B", -5, {2026, 5, 1}, "--");
        line(anna, "RA", 30, {2026, 6, 1}, "SP");
        line(anna, "S", -2, {2026, 7, 1}, "SP");
        line(anna, "R", 999, {2026, 12, 5}, "RB");
        line(carl, "RR", 80, {2026, 2, 15}, "SP");
        line(carl, "S", -1.5, {2026, 8, 1}, "SP");
        line(bert, "ZB", -1, {2026, 9, 1}, "RB");
    }

    // An account line as the writers leave it.
    qint64 line(long customer, const char* code, double euro, const QDate& date, const char* bk = "",
                const char* rechNr = "", double schilling = 0) {
        ++number_;
        return addRow(QStringLiteral("KT"), QStringLiteral("ID"),
                      {{"KundenNr", qint64(customer)},
                       {"BelegDatum", date},
                       {"lfdNr", 1},
                       {"BelegNr", 1000 + number_},
                       {"BelegArt", QString::fromLatin1(code)},
                       {"Betrag", euro},
                       {"BetragATS", schilling},
                       {"BK", *bk ? QVariant(QString::fromLatin1(bk)) : QVariant()},
                       {"RechNr", QString::fromLatin1(rechNr)},
                       {"Journalzeile", 0},
                       {"Storniert", false}})
            .toLongLong();
    }

    // February to November 2026, every customer, no bank, the address printed.
    static AccountPrintChoice baseChoice() {
        AccountPrintChoice choice;
        choice.datumVon = QDate(2026, 2, 1);
        choice.datumBis = QDate(2026, 11, 30);
        return choice;
    }

    long anna = 0;
    long carl = 0;
    long bert = 0;
    long dora = 0;

private:
    int number_ = 0;
};
