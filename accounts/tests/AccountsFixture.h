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

    void expectConsistent() { EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection())); }

    static inline const QDate kDay{2026, 12, 1};
    long anna = 0;
    long bert = 0;
};
