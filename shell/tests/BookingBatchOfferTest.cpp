// The start's offer to post a pending booking batch: its option, question,
// messages and the early end of the start after a failed posting.
#include "accounts/clsBuchungen.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "ledger/tests/support/LedgerCheck.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "shell/StartChecks.h"
#include "shell/StartTrace.h"

#include <QFile>

namespace {

const QString kQuestion =
    QString::fromUtf8("Es ist ein Buchungsstapel vorhanden. Wollen Sie den Buchungsstapel nun auflösen?");
const QString kPosted =
    QString::fromUtf8("Der Buchungsstapel wurde aufgelöst. Sie können nun mit dem Ausbuchen fortfahren!");

class BookingBatchOffer : public LedgerFixture {
protected:
    BookingBatchOffer() {
        exec("UPDATE FS SET JournalSeite = 3, JournalZeile = 40");
        anna = addCustomer("1000", "Anna");
    }

    // Queues one line for Anna. The amount is given in cents, so 2500 turns up as 25 in the
    // journal. Only the code varies, and it decides whether the posting succeeds: "R" goes
    // through, "RR" is refused.
    void addLine(const QString& code) {
        clsBuchungen().AddBuchung({.BookingType = 3,
                                   .KundenNr = anna,
                                   .BuchungsDatum = QDate(2026, 12, 1),
                                   .BelegDatum = QDate(2026, 12, 1),
                                   .BuchungsText = QStringLiteral("Anna"),
                                   .BankNr = 1,
                                   .BK = QStringLiteral("RB"),
                                   .Journalart = code,
                                   .Betrag = eur(2500)});
    }

    // Runs the check; returns whether the start goes on, and its trace.
    std::pair<bool, QStringList> offer() {
        // Each call uses the same file name, so the trace must be read before the next call.
        const QString path = env.file(QStringLiteral("startcheck.log"));
        StartTrace trace;
        // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(trace.open(path));
        const bool goOn = StartChecks::BookingBatch(trace);
        // Closed before reading, so that the lines are in the file.
        trace.close();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return {goOn, QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)};
    }

    long anna = 0;
};

TEST_F(BookingBatchOffer, AsksOnlyWhenTheOptionIsOnAndABatchWaits) {
    // Without a batch the check still writes its trace line, but asks nothing.
    EXPECT_EQ(offer(), std::make_pair(true, QStringList{"Buchungsstapel ?"}));
    EXPECT_TRUE(interaction().requests().isEmpty());

    addLine(QStringLiteral("R"));
    Registry::setValue(QStringLiteral("Options\\CheckBox_Values"), QStringLiteral("ErinnernBuchungsstapel"),
                       "0");
    // A switched-off option ends the check before its trace line, although a batch waits. The
    // empty list also shows that opening the trace discards the line of the first call.
    EXPECT_EQ(offer(), std::make_pair(true, QStringList{}));
    EXPECT_TRUE(interaction().requests().isEmpty());

    Registry::setValue(QStringLiteral("Options\\CheckBox_Values"), QStringLiteral("ErinnernBuchungsstapel"),
                       "1");
    // Declining is no failure: the start goes on and the line stays in the batch.
    interaction().answerMessage(MsgResult::No);
    EXPECT_TRUE(offer().first);
    EXPECT_EQ(interaction().messageTexts(), QStringList{kQuestion});
    EXPECT_EQ(count("Buchungsstapel"), 1);
}

TEST_F(BookingBatchOffer, YesPostsTheBatch) {
    addLine(QStringLiteral("R"));
    // The open item the payment settles. It names customer 1 literally, so Anna must have received
    // that number, and its 25 matches the queued amount.
    exec("INSERT INTO BuchungsOP (KundenNr, BelegDatum, BelegArt, Betrag, BetragATS, Zahlungsbetrag, "
         "ZahlungATS, "
         "AusgleichsKZ, Bebucht) VALUES (1, #12/01/2026#, 'R', 25, 0, 0, 0, False, True)");
    interaction().answerMessage(MsgResult::Yes);
    // Answers are used in order: this one acknowledges the success message.
    interaction().answerMessage(MsgResult::OK);
    EXPECT_TRUE(offer().first);
    EXPECT_EQ(interaction().messageTexts(), (QStringList{kQuestion, kPosted}));
    EXPECT_EQ(interaction().requests().last().style, 64);
    EXPECT_EQ(
        count("Journal", "JournalNummer = 4 AND Journalzeile = 41 AND JournalArt = 'R' AND BruttoEUR = 25"),
        1);
    EXPECT_EQ(count("Buchungsstapel"), 0);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

TEST_F(BookingBatchOffer, AFailedPostingEndsTheStart) {
    addLine(QStringLiteral("RR")); // a code the batch may not post
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerMessage(MsgResult::OK); // the error
    interaction().answerMessage(MsgResult::OK);
    EXPECT_FALSE(offer().first);
    // Stops here on a wrong count, since last() needs a non-empty list.
    ASSERT_EQ(interaction().messageTexts().size(), 3);
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(
        "Beim Auflösen des Buchungsstapels ist ein Fehler aufgetreten. Sie können NICHT"));
    // The failed posting must leave no trace: nothing in the journal, and the line still waiting
    // in the batch.
    EXPECT_EQ(count("Journal"), 0);
    EXPECT_EQ(count("Buchungsstapel"), 1);
}

} // namespace
