#pragma once

#include "accounts/clsBuchungen.h"
#include "core/db/clsDatabase.h"
#include "ledger/tests/support/LedgerCheck.h"
#include "ledger/tests/support/LedgerFixture.h"

#include <QDate>

// The company database for the customer accounts' tests: two customers, the
// firm's journal counters at page 7, line 100, euro display, factor 13.7603.
class AccountsFixture : public LedgerFixture {
protected:
    AccountsFixture() {
        exec("UPDATE FS SET JournalSeite = 7, JournalZeile = 100, AngezeigteWaehrung = 1, Euro_Kurs = "
             "13.7603");
        anna = addCustomer("1000", "Anna");
        bert = addCustomer("1001", "Bert");
    }

    // A batch line of a booking type with the amounts as typed.
    static BookingLine line(int type, LedgerAmount amount, const QString& code, long customer,
                            qint64 idbop = 0) {
        return {.BookingType = type,
                .KundenNr = customer,
                .BuchungsDatum = kDay,
                .BelegDatum = kDay,
                .BelegNr = 4711,
                .BuchungsText = QStringLiteral("Zahlung"),
                .BuchungstextKNR = QStringLiteral("1000"),
                .BankNr = 1,
                .BK = QStringLiteral("RB"),
                .StapelOPID = idbop,
                .Journalart = code,
                .Betrag = amount,
                .KontoForderungen = 2000,
                .KontoErloese = 4000,
                .KontoMehrwertsteuer = 3500};
    }

    // The working row copied from the item.
    qint64 workingRowOf(qint64 itemId) {
        return scalar(QStringLiteral("SELECT IDBOP FROM BuchungsOP WHERE ID = %1").arg(itemId)).toLongLong();
    }

    // An invoice as billing or the booking window leave it: its unsettled
    // open item and its account-sheet line; returns the line's ID.
    qint64 addInvoice(long customer, const QString& code, qint64 number, LedgerAmount amount,
                      const QDate& date) {
        addItem(customer, code, amount, date, {{"BelegNr", number}});
        return addRow(QStringLiteral("KT"), QStringLiteral("ID"),
                      {{"KundenNr", qint64(customer)},
                       {"BelegDatum", date},
                       {"lfdNr", 1},
                       {"BelegNr", number},
                       {"BelegArt", code},
                       {"Betrag", amount.EUR.toDouble()},
                       {"BetragATS", amount.ATS.toDouble()},
                       {"RechNr", QString::number(number)},
                       {"Journalzeile", 0},
                       {"Storniert", false}})
            .toLongLong();
    }

    // A fee-invoice row; member 0 is the header row of the invoice.
    qint64 addFeeInvoiceRow(long customer, qint64 number, const QDate& date, long member = 0,
                            const QVariantMap& columns = {}) {
        QVariantMap values = {{"RGRechNr", number},
                              {"RGRechDatum", date},
                              {"RGKundenNr", qint64(customer)},
                              {"RGUnterKundenNr", qint64(member)},
                              {"RGReihenfolge", qint64(member)},
                              {"RGLetztesDruckformat", 2},
                              {"RGAusgegeben", false},
                              {"RGBankbeleg", false},
                              {"Storniert", false},
                              {"MonatVon", 3},
                              {"JahrVon", 2026}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        return addRow(QStringLiteral("RG"), QStringLiteral("ID"), values).toLongLong();
    }

    void expectConsistent() { EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection())); }

    static inline const QDate kDay{2026, 12, 1};
    long anna = 0;
    long bert = 0;
};
