// The ledger purge: lines up to a day go, each customer's balance comes
// back on one line "SD" the day after, in both currencies; the ledger stays
// consistent after every run.
#include "dunning/LedgerPurge.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DatabaseCleanup.h"
#include "core/util/Cents.h"
#include "dunning/tests/AccountPrintFixture.h"
#include "ledger/tests/support/LedgerCheck.h"

namespace {

class LedgerPurgeTest : public AccountPrintFixture {
protected:
    LedgerPurgeTest() {
        // The open items that match the account lines, so the ledger check
        // holds before the purge.
        addItem(anna, "R", eur(104200), {2026, 1, 10});
        addItem(carl, "RR", eur(7850), {2026, 2, 15});
        addItem(bert, "Z", eur(-100), {2026, 9, 1});
    }

    struct Balance {
        Cents eur;
        Cents ats;
        bool operator==(const Balance&) const = default;
    };
    Balance balanceOf(long customer) {
        Balance sum;
        RecordsetPtr rows = db->GetConnection().Execute(
            QStringLiteral("SELECT Betrag, BetragATS FROM KT WHERE KundenNr = %1").arg(customer));
        for (; !rows->Eof(); rows->MoveNext()) {
            sum.eur += Cents::fromValueOrZero(rows->Value(0));
            sum.ats += Cents::fromValueOrZero(rows->Value(1));
        }
        return sum;
    }
    // Purges through the window's routine, answering its question with Yes.
    QStringList purge(const QDate& upTo, const QString& condition) {
        interaction().clear();
        interaction().answerMessage(6);
        LedgerPurge::KontenLoeschen(upTo, condition);
        return interaction().messageTexts();
    }
};

TEST_F(LedgerPurgeTest, EachCaseKeepsTheBalancesAndTheLedger) {
    struct Case {
        const char* knr;
        QList<std::pair<double, double>> lines; // euro, schilling up to the day
        qint64 deleted;
        bool balanceLine;
        Balance carried;
    };
    const Case cases[] = {
        {"P1", {{100, 1376.03}, {-30, -412.81}}, 2, true, {Cents::fromCents(7000), Cents::fromCents(96322)}},
        // Each line in cents: 10.00 - 10.00, though they sum to 0.004.
        {"P2", {{10.002, 0}, {-9.998, 0}}, 2, false, {}},
        {"P3", {{100, 0}, {-100, 0}}, 2, false, {}},
        // A balance left only in schillings is carried forward as well.
        {"P4", {{10, 137.6}, {-10, -123.84}}, 2, true, {Cents(), Cents::fromCents(1376)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knr);
        const long customer = addCustomer(QString::fromLatin1(c.knr), QStringLiteral("Purge"));
        Balance before;
        for (const auto& [euro, schilling] : c.lines) {
            line(customer, "R", euro, {2026, 6, 30}, "", "", schilling);
            before.eur += Cents::fromAmount(euro);
            before.ats += Cents::fromAmount(schilling);
        }
        line(customer, "R", 5, {2026, 7, 1});
        before.eur += Cents::fromEuros(5);
        addItem(customer, "R", {before.eur, before.ats}, {2026, 6, 30});
        ASSERT_TRUE(LedgerCheck::Consistent(db->GetConnection()));

        const QString range = QStringLiteral(" AND (DS.KNR = '%1') ").arg(QString::fromLatin1(c.knr));
        const QStringList messages = purge({2026, 6, 30}, range);
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("werden %1 Kontozeilen gelöscht!").arg(c.deleted)));
        EXPECT_EQ(messages[1],
                  QStringLiteral("Es wurden insgesamt %1 Kontozeilen gelöscht.\r\nBei %2 Kunden wurde "
                                 "ein Saldo-Kontensatz angelegt.")
                      .arg(c.deleted)
                      .arg(c.balanceLine ? 1 : 0));
        EXPECT_EQ(balanceOf(customer), before);
        EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
        const QString where = QStringLiteral("KundenNr = %1").arg(customer);
        EXPECT_EQ(count("KT", where), c.balanceLine ? 2 : 1);
        if (c.balanceLine) {
            RecordsetPtr sd =
                db->GetConnection().Execute("SELECT * FROM KT WHERE BelegArt = 'SD' AND " + where);
            ASSERT_FALSE(sd->Eof());
            EXPECT_EQ(sd->Value("BelegDatum").toDate(), QDate(2026, 7, 1));
            EXPECT_EQ(sd->Value("RechNr").toString(), "Saldo per 30.06.2026");
            EXPECT_EQ(sd->Value("BelegNr").toLongLong(), 99999);
            EXPECT_EQ(sd->Value("lfdNr").toLongLong(), 0);
            EXPECT_EQ((Balance{Cents::fromValueOrZero(sd->Value("Betrag")),
                               Cents::fromValueOrZero(sd->Value("BetragATS"))}),
                      c.carried);
        }
    }
    // Nobody outside the ranges lost a line.
    EXPECT_EQ(count("KT", QStringLiteral("KundenNr IN (%1, %2, %3)").arg(anna).arg(carl).arg(bert)), 11);
}

TEST_F(LedgerPurgeTest, PurgingAgainAndLaterFoldsTheBalanceLine) {
    const QString annaOnly = QStringLiteral(" AND (DS.KNR BETWEEN '100' AND '100') ");
    const Balance before = balanceOf(anna);
    QStringList messages = purge({2026, 3, 31}, annaOnly);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith("Es wurden insgesamt 3 Kontozeilen"));
    // The same day again: her balance line lies after it.
    interaction().clear();
    LedgerPurge::KontenLoeschen({2026, 3, 31}, annaOnly);
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{QString::fromUtf8("Mit der Auswahl 'Datum kleiner oder gleich 31.03.2026' werden keine "
                                      "Kontozeilen gelöscht!")});
    // Later: the earlier balance line goes into the new one.
    messages = purge({2026, 6, 30}, annaOnly);
    EXPECT_TRUE(messages[1].startsWith("Es wurden insgesamt 4 Kontozeilen"));
    EXPECT_EQ(count("KT", QStringLiteral("KundenNr = %1 AND BelegArt = 'SD'").arg(anna)), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT Betrag FROM KT WHERE KundenNr = %1 AND BelegArt = 'SD'").arg(anna))
            .toDouble(),
        45.0);
    EXPECT_EQ(balanceOf(anna), before);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
    // Core's clean-up of account lines afterwards leaves every balance.
    clsDatabase cleanup;
    DatabaseCleanup::RunKind(cleanup, DatabaseCleanup::Konten, {2026, 12, 31},
                             [](auto, long) { return true; });
    EXPECT_EQ(balanceOf(anna), before);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

TEST_F(LedgerPurgeTest, DeclinedOrFailedPurgeChangesNothing) {
    const qint64 lines = count("KT");
    interaction().answerMessage(7);
    LedgerPurge::KontenLoeschen({2026, 11, 30}, QString());
    EXPECT_TRUE(interaction().messageTexts().value(0).contains("werden 10 Kontozeilen"));
    EXPECT_EQ(count("KT"), lines);
    // Another workstation's transaction: the purge is refused and reported.
    clsDatabase other;
    other.GetConnection().BeginTrans();
    interaction().clear();
    interaction().answerMessage(6);
    LedgerPurge::KontenLoeschen({2026, 11, 30}, QString());
    other.GetConnection().RollbackTrans();
    EXPECT_EQ(interaction().requests().size(), 2); // the question, then the error
    EXPECT_EQ(count("KT"), lines);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

} // namespace
