/*
 * Takes returned handheld data over into a company database and compares the company tables, the
 * staging tables and the messages with what is expected. A test stages customers with
 * returnedCustomer, queues the answers to the message boxes in the order they will appear, calls
 * run and reads the result back through months, cashBatch and stagedRows. Each customer is written
 * whole or not at all and then marked in Uebernommen; marked rows go only after a Yes to the
 * deletion question. The last two tests belong together: one is the process that the other starts
 * and kills.
 */
#include "handheld/TakeOverRun.h"

#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/util/AppError.h"
#include "handheld/tests/TakeOverFixture.h"
#include "testsupport/SecondProcess.h"

#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Environment variable that hands the database file to the second process. It is empty in an
// ordinary run, and the workstation test then skips itself.
const char* const kKilledTakeOver = "RUVOL_KILLED_TAKEOVER";

class TakeOverRunTest : public TakeOverFixture {
protected:
    // A customer of the number with his chimney sweep planned for March and
    // its performed March entry, staged as returned done as planned.
    qint64 returnedCustomer(const QString& knr, const QVariantMap& staged = {}, int services = 1) {
        // The order matters: the plan's key goes into the performed line and the staged service,
        // and stageCustomer reads the number back from DS. With one service a customer accounts
        // for three staged rows: himself, his service and his signature.
        const qint64 id = customer(knr);
        for (int lfdNr = 0; lfdNr < services; ++lfdNr) {
            const qint64 soll = plan(id, 3, "k", {}, {{"lfdNr", lfdNr}});
            const qint64 line =
                addPerformed(id, "1203", {{"Soll_ID", soll}, {"Gruppe", 1}, {"lfdNr", lfdNr}, {"Z1", 1}});
            addPerformedMonth(line, 2026, 3, "k");
            stageService(id, soll, {{"LfdNr", lfdNr}});
        }
        stageCustomer(id, staged);
        return id;
    }

    // Runs the take-over with the given options. Without a question callback, a question about a
    // service fails the test, and the skip it answers keeps that customer from being written.
    TakeOverOutcome run(TakeOverOptions options = {}, TakeOverQuestion question = {}) {
        if (!question)
            question = [](const ServiceQuestion&) {
                ADD_FAILURE() << "no question expected";
                return TakeOverAnswer::SkipCustomer;
            };
        return TakeOverRun(options, question).UebernahmeStarten();
    }
    // With askChanged off the fixed answer also applies to customers whose services came back
    // changed, so run needs no question callback.
    TakeOverOptions answering(int answer) {
        TakeOverOptions options;
        options.askChanged = false;
        options.answer = answer;
        return options;
    }

    // The customer's performed months: month, code, done, signature.
    QStringList months(qint64 id) {
        return companyRows(QStringLiteral("SELECT lfdNr, Monat, IstVorgabe, IIf(Durchgefuehrt, 1, 0), SignaturID FROM "
                                          "DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE "
                                          "KundenNr = %1 ORDER BY lfdNr, ID_DLDetail")
                               .arg(id));
    }
    QStringList cashBatch() {
        // Amounts are read in cents, so 48.5 euros appear as 4850 and no decimal places have to be
        // matched.
        return companyRows("SELECT Belegnr, KundenID, BetragEUR * 100, GeselleID FROM BarzahlerStapel ORDER BY ID");
    }
    qint64 stagedRows() {
        return count("EKK_KUNDEN") + count("EKK_LEISTUNGEN") + count("EKK_SIGNATUR") + count("EKK_EVIDENZ");
    }
};

// A receipt of digits is posted with its number; any other is posted with
// number 0, so the closing message names it, in the firm's language.
// The take-over speaks German for every firm, as its window does.
TEST_F(TakeOverRunTest, OnlyReceiptsThatAreNotDigitsAloneAreNamedInGermanForEveryFirm) {
    const struct {
        int language;
        const char* heading;
    } cases[] = {
        {0, "Barzahlerbelege, deren Belegnummer nicht nur aus Ziffern besteht: Kundenkonto und Journal buchen "
            "sie mit der Belegnummer 0, nur der Buchungstext behält sie:"},
        {1, "Barzahlerbelege, deren Belegnummer nicht nur aus Ziffern besteht: Kundenkonto und Journal buchen "
            "sie mit der Belegnummer 0, nur der Buchungstext behält sie:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Language 0 gives the numbers 10 and 101, language 1 gives 20 and 201, so the second pass
        // does not meet the customers of the first.
        const QString knr = QString::number(10 * (c.language + 1));
        returnedCustomer(knr, {{"Barzahler", true}, {"BelegNummer", "Q-601"}, {"BezahlterBetrag", 12}});
        const QString digitsKnr = knr + "1";
        returnedCustomer(digitsKnr, {{"Barzahler", true}, {"BelegNummer", "4711"}, {"BezahlterBetrag", 13}});
        interaction().clear();
        interaction().answerMessage(MsgResult::Yes);
        // The global language is set for the run alone and put back before the checks, as later
        // tests share it.
        Globales::AktuelleSprache = c.language;
        run();
        Globales::AktuelleSprache = 0;
        ASSERT_FALSE(interaction().messageTexts().isEmpty());
        const QString closing = interaction().messageTexts().last();
        // The heading must be followed by this one customer and nothing else, since endsWith
        // leaves no room for a further line.
        EXPECT_TRUE(closing.endsWith(QString::fromUtf8(c.heading) + "\n" + knr + " Kunde " + knr + ": Q-601"))
            << closing.toStdString();
        EXPECT_FALSE(closing.contains("4711")) << closing.toStdString();
    }
}

TEST_F(TakeOverRunTest, NothingStagedSaysSoAndWritesNothing) {
    customer("1");
    const TakeOverOutcome outcome = run();
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Es sind keine Daten zur Bearbeitung vorhanden!"});
    EXPECT_EQ(count("SIGNATUR") + count("LEISTUNGSNACHWEIS") + count("BarzahlerStapel"), 0);
}

TEST_F(TakeOverRunTest, TakesOverSignatureCashReceiptRegisterAndServicesThenDeletesAfterTheQuestion) {
    // This cash payer has no receipt number of his own, so his receipt is expected as "EKK-Beleg"
    // and is named in the closing message like R-17.
    const qint64 first = returnedCustomer("1", {{"Barzahler", true}, {"BezahlterBetrag", 48.5}});
    const qint64 second = returnedCustomer("2", {{"Barzahler", true}, {"BelegNummer", "R-17"},
                                                 {"BezahlterBetrag", 24.1}, {"Anmerkung", "Hund!"}});
    const qint64 third = returnedCustomer("3");
    const qint64 register1 = addRow("Evidenz", "ID", {{"KundenID", first}, {"BefDat1", QDate(2025, 3, 1)},
                                                      {"BefDatVorl1", QDate(2024, 3, 1)}})
                                 .toLongLong();
    // The returned date becomes BefDat1 and the former one, 2025-03-01, moves to BefDatVorl1,
    // where it replaces 2024-03-01. This line is also the tenth staged row: three customers, three
    // services, three signatures and one register line.
    stageRegisterLine(first, register1, 1, QDateTime(QDate(2026, 3, 12), QTime(9, 0), Qt::UTC));
    interaction().answerMessage(MsgResult::Yes);

    const TakeOverOutcome outcome = run();

    EXPECT_EQ(outcome.takenOver, 3);
    EXPECT_EQ(
        interaction().messageTexts(),
        (QStringList{"Wollen Sie die bearbeiteten Datensätze löschen? Es werden 10 temporäre Datensätze "
                     "(Kunden, Leistungen, Signaturen, Evidenzen) gelöscht.",
                     "Übernommen: 3 Kunden, 3 Leistungen, 3 Unterschriften, 2 Barzahlerbelege.\n"
                     "Gelöschte temporäre Datensätze: 10.\n\n"
                     "Barzahlerbelege, deren Belegnummer nicht nur aus Ziffern besteht: Kundenkonto und "
                     "Journal buchen sie mit der Belegnummer 0, nur der Buchungstext behält sie:\n"
                     "1 Kunde 1: EKK-Beleg\n"
                     "2 Kunde 2: R-17"}));
    const QString g = QString::number(geselle);
    EXPECT_EQ(cashBatch(), (QStringList{QStringLiteral("EKK-Beleg|%1|4850|%2").arg(first).arg(g),
                                        QStringLiteral("R-17|%1|2410|%2").arg(second).arg(g)}));
    // The signature keeps its staged key, 500 plus the customer's, as ID, and takes the customer's
    // note along as Anmerkung.
    EXPECT_EQ(companyRows("SELECT ID, KundenID, Jahr, Monat, Unterschrift, Anmerkung FROM SIGNATUR ORDER BY ID"),
              (QStringList{QStringLiteral("%1|%2|2026|3|PNG|").arg(500 + first).arg(first),
                           QStringLiteral("%1|%2|2026|3|PNG|Hund!").arg(500 + second).arg(second),
                           QStringLiteral("%1|%2|2026|3|PNG|").arg(500 + third).arg(third)}));
    // Performed months refer to SIGNATURID, which is a different column from ID, so the value is
    // read back and not worked out from the staged key.
    const QString signatureOfThird =
        scalar(QStringLiteral("SELECT SIGNATURID FROM SIGNATUR WHERE KundenID = %1").arg(third)).toString();
    EXPECT_EQ(months(third), QStringList{"0|3|K|1|" + signatureOfThird});
    EXPECT_EQ(companyRows(QStringLiteral("SELECT BefDat1, BefDatVorl1 FROM Evidenz WHERE ID = %1").arg(register1)),
              QStringList{"2026-03-12|2025-03-01"});
    EXPECT_EQ(outcome.deleted, 10);
    EXPECT_EQ(stagedRows(), 0);
}

TEST_F(TakeOverRunTest, ACustomerWithAChangedServiceIsAskedForEveryServiceWithTheLastAnswerPreselected) {
    const qint64 id = returnedCustomer("1", {}, 5);
    // Only the third of the five services is changed, yet the callback must be asked about all
    // five, in the order of LfdNr.
    exec(QStringLiteral("UPDATE EKK_LEISTUNGEN SET MonatVerschoben = 4 WHERE LfdNr = 2"));
    const qint64 unchanged = returnedCustomer("2");
    const QList<int> answers{2, 3, 1, 0, 1};
    QList<int> preselected;
    QList<int> returnedMonths;
    interaction().answerMessage(MsgResult::No);

    run({}, [&](const ServiceQuestion& q) {
        EXPECT_EQ(q.Kunde_ID, id);
        EXPECT_EQ(q.Kunde_PLZOrt, "1010 Wien");
        preselected << q.Ergebnis;
        returnedMonths << q.Leistung_MonatVerschoben;
        // The preselection has just been appended, so its size minus one is the index of the
        // current question.
        return answers[preselected.size() - 1];
    });

    // Each question brings the answer given before it: the answers 2, 3, 1, 0, 1 lead to the
    // preselections 0, 2, 3, 1, 0. The last answer is not carried to another question, as the
    // second customer has no change to ask about.
    EXPECT_EQ(preselected, (QList<int>{0, 2, 3, 1, 0}));
    EXPECT_EQ(returnedMonths, (QList<int>{3, 3, 4, 3, 3}));
    const QString s = scalar(QStringLiteral("SELECT SIGNATURID FROM SIGNATUR WHERE KundenID = %1").arg(id)).toString();
    // 2 leaves the performed month alone, 3 and 1 take it over, 0 only signs it.
    EXPECT_EQ(months(id), (QStringList{"0|3|k|0|", "1|3|K|1|" + s, "2|4|K|1|" + s, "3|3|k|0|" + s, "4|3|K|1|" + s}));
    // A customer without a change takes the answer of the options.
    EXPECT_EQ(months(unchanged).first().section('|', 0, 3), "0|3|K|1");
}

TEST_F(TakeOverRunTest, AnsweringSkipOnTheSecondServiceLeavesTheCustomerUntouched) {
    const qint64 id = returnedCustomer("1", {{"Barzahler", true}, {"BezahlterBetrag", 10}}, 2);
    // Returned as not done, both services differ from the plan, which is what brings up the
    // questions.
    exec("UPDATE EKK_LEISTUNGEN SET Durchgefuehrt = False");
    const qint64 reg = addRow("Evidenz", "ID", {{"KundenID", id}, {"BefDat1", QDate(2025, 3, 1)}}).toLongLong();
    stageRegisterLine(id, reg, 1, QDate(2026, 3, 12));
    // The first service has its answer when the second one is skipped with 4, so nothing decided
    // for the first may reach the tables. The list holds two answers and thus allows for two
    // questions.
    QList<int> answers{2, 4};

    const TakeOverOutcome outcome = run({}, [&](const ServiceQuestion&) { return answers.takeFirst(); });

    EXPECT_EQ(outcome.takenOver, 0);
    EXPECT_EQ(count("SIGNATUR") + count("BarzahlerStapel") + count("LEISTUNGSNACHWEIS"), 0);
    EXPECT_EQ(months(id), (QStringList{"0|3|k|0|", "1|3|k|0|"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BefDat1 FROM Evidenz WHERE ID = %1").arg(reg)).toDate(), QDate(2025, 3, 1));
    // A skipped customer stays unmarked, which leaves him to a later run.
    EXPECT_EQ(count("EKK_KUNDEN", "Uebernommen Is Null"), 1);
    ASSERT_EQ(interaction().messageTexts().size(), 1); // no deletion question
    EXPECT_TRUE(interaction().messageTexts().first().contains("1 Kunde 1: übersprungen"));
}

TEST_F(TakeOverRunTest, TheRangeComparesCustomerNumbersAsText) {
    for (const char* knr : {"10", "99", "100"})
        returnedCustomer(knr);
    interaction().answerMessage(MsgResult::No);
    TakeOverOptions options = answering(TakeOverAnswer::PerformedOnly);
    // The condition compares texts: '99' is above '100' because 9 sorts after 1, while '10' is
    // below it as its shorter beginning. Customer 10 is therefore left out and 99 taken, also in
    // the sorted result.
    options.rangeCondition = "(KNR >= '100')";
    options.sortClause = "ORDER BY KNR";
    run(options);
    EXPECT_EQ(companyRows("SELECT KNR FROM EKK_KUNDEN WHERE Uebernommen Is Not Null ORDER BY KNR"),
              (QStringList{"100", "99"}));
}

TEST_F(TakeOverRunTest, ADeclinedDeletionKeepsTheRowsMarkedAndTheNextRunWritesNothing) {
    const qint64 id = returnedCustomer("1", {{"Barzahler", true}, {"BezahlterBetrag", 12.3}});
    interaction().answerMessage(MsgResult::No);
    // After the No the rows stay in the staging tables, marked as taken over. That mark is all
    // that keeps the second run from posting the receipt and moving the services again.
    run(answering(TakeOverAnswer::Both));
    const QStringList after = months(id);
    const QStringList plans = companyRows("SELECT Monat, SollVorgabe, SignaturID FROM DLSollDetail");
    interaction().answerMessage(MsgResult::No);

    const TakeOverOutcome second = run(answering(TakeOverAnswer::Both));

    EXPECT_EQ(second.takenOver, 0);
    EXPECT_EQ(months(id), after);
    EXPECT_EQ(companyRows("SELECT Monat, SollVorgabe, SignaturID FROM DLSollDetail"), plans);
    // The 12.3 euros are there once, as 1230 cents; a second posting would add another line.
    EXPECT_EQ(cashBatch(), QStringList{QStringLiteral("EKK-Beleg|%1|1230|%2").arg(id).arg(geselle)});
    // One signature and one proof of service, both from the first run.
    EXPECT_EQ(count("SIGNATUR") + count("LEISTUNGSNACHWEIS"), 2);
    EXPECT_EQ(stagedRows(), 3);
}

TEST_F(TakeOverRunTest, RowsChangedWhileTheDeletionWasAskedAreRolledBackBeforeTheUserIsTold) {
    returnedCustomer("1");
    returnedCustomer("2");
    const qint64 before = stagedRows();
    // The callback runs while the deletion question is on the screen, so the change falls between
    // the counting of the rows and their deletion.
    interaction().answerMessageWith([this](const QString&) {
        // Another workstation takes customer 2 over meanwhile.
        exec("UPDATE EKK_KUNDEN SET Uebernommen = Now() WHERE KNR = '2'");
        return int(MsgResult::Yes);
    });
    bool othersCouldWrite = false;
    // The second message is answered by a write over a connection of its own. If the deletion
    // still held its transaction, that write would fail with an AppError and the flag would stay
    // false. The update sets the note to itself, so it probes the lock without changing data.
    interaction().answerMessageWith([&othersCouldWrite](const QString& text) {
        EXPECT_TRUE(text.startsWith("Die temporären Datensätze wurden inzwischen geändert"))
            << text.toStdString();
        clsDatabase other;
        try {
            other.GetConnection().Execute("UPDATE EKK_KUNDEN SET Anmerkung = Anmerkung WHERE ID = 0");
            othersCouldWrite = true;
        } catch (const AppError&) {
        }
        return int(MsgResult::OK);
    });
    TakeOverOptions options = answering(TakeOverAnswer::PerformedOnly);
    // Customer 2 lies outside this run's range, but the mark set on him must still be noticed
    // before anything is deleted.
    options.rangeCondition = "(KNR = '1')";

    const TakeOverOutcome outcome = run(options);

    EXPECT_TRUE(othersCouldWrite) << "the deletion's transaction was still open while the message was shown";
    EXPECT_EQ(outcome.deleted, 0);
    EXPECT_EQ(stagedRows(), before);
}

TEST_F(TakeOverRunTest, AFailingThirdServiceRollsBackTheCustomerAndTheOthersGoOn) {
    const qint64 failing = returnedCustomer("1", {{"Barzahler", true}, {"BezahlterBetrag", 5}}, 2);
    // A third service, added on the handheld and so without a plan, comes after the two planned
    // ones. Its month 9 is what the trigger below reacts to, so the failure strikes when the first
    // two have already been worked on.
    stageService(failing, QVariant(), {{"LfdNr", 7}, {"MonatVerschoben", 9}});
    // The third proof of service cannot be written.
    const auto file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    // A temporary trigger exists only in the connection that created it. The take-over has to
    // write through this same connection, and file must stay open until the run is over. Proofs
    // for other months pass, which is why customer 2 gets through.
    ASSERT_EQ(sqlite3_exec(file->handle(),
                           "CREATE TEMP TRIGGER Kaputt BEFORE INSERT ON LEISTUNGSNACHWEIS WHEN NEW.Monat = 9 "
                           "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const qint64 fine = returnedCustomer("2", {{"Barzahler", true}, {"BezahlterBetrag", 7}});
    interaction().answerMessage(MsgResult::OK); // the error
    interaction().answerMessage(MsgResult::No);

    const TakeOverOutcome outcome = run(answering(TakeOverAnswer::PerformedOnly));

    EXPECT_EQ(outcome.takenOver, 1);
    // Both planned services are back at k and not done, although they came before the failing one.
    EXPECT_EQ(months(failing), (QStringList{"0|3|k|0|", "1|3|k|0|"}));
    EXPECT_EQ(count("LEISTUNGSNACHWEIS", QStringLiteral("KundenID = %1").arg(failing)), 0);
    EXPECT_EQ(count("SIGNATUR", QStringLiteral("KundenID = %1").arg(failing)), 0);
    // Only the 7 euros of customer 2 are posted; the 5 euros of the failed customer went with the
    // rollback.
    EXPECT_EQ(cashBatch(), QStringList{QStringLiteral("EKK-Beleg|%1|700|%2").arg(fine).arg(geselle)});
    EXPECT_EQ(count("EKK_KUNDEN", "Uebernommen Is Null"), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("Platte voll"));
    EXPECT_TRUE(interaction().messageTexts().last().contains("1 Kunde 1: nicht übernommen (Fehler)"));
}

TEST_F(TakeOverRunTest, BadStagedDataIsNamedAndLosesNothing) {
    const qint64 gone = returnedCustomer("1");
    // Deleted only now, because stageCustomer needs the DS row to read the customer's number.
    exec(QStringLiteral("DELETE FROM DS WHERE ID = %1").arg(gone));
    const qint64 unsigned_ = customer("2");
    const qint64 soll = plan(unsigned_, 3, "k");
    stageService(unsigned_, soll);
    // An empty picture counts as no signature: the customer is taken over, but without a SIGNATUR
    // row, and his plan keeps the signature 0.
    stageCustomer(unsigned_, {}, QByteArray(""));
    const qint64 planless = customer("3");
    // The service names a plan that does not exist. It is still recorded as performed, with line
    // number 3 and the signature, and the closing message names it.
    stageService(planless, 4711, {{"LfdNr", 3}});
    stageCustomer(planless);
    interaction().answerMessage(MsgResult::No);

    const TakeOverOutcome outcome = run(answering(TakeOverAnswer::Both));

    // Customers 2 and 3 are taken over; customer 1 stays staged and unmarked because his DS row is
    // gone.
    EXPECT_EQ(outcome.takenOver, 2);
    EXPECT_EQ(count("EKK_KUNDEN", QStringLiteral("ID = %1 AND Uebernommen Is Null").arg(gone)), 1);
    EXPECT_EQ(count("SIGNATUR", QStringLiteral("KundenID = %1").arg(unsigned_)), 0);
    EXPECT_EQ(companyRows(QStringLiteral("SELECT SollVorgabe, SignaturID FROM DLSollDetail WHERE ID_DLSOLL = %1").arg(soll)),
              QStringList{"K|0"});
    EXPECT_EQ(months(planless), QStringList{QStringLiteral("3|3|k|1|%1").arg(
                                    scalar(QStringLiteral("SELECT SIGNATURID FROM SIGNATUR WHERE KundenID = %1")
                                               .arg(planless))
                                        .toString())});
    const QString closing = interaction().messageTexts().last();
    EXPECT_TRUE(closing.contains("1 Kunde 1: Kunde nicht mehr vorhanden")) << closing.toStdString();
    EXPECT_TRUE(closing.contains("3 Kunde 3: Leistung 1203")) << closing.toStdString();
}

TEST_F(TakeOverRunTest, ACustomerReturnedWithoutASignatureRowIsTakenOverUnsigned) {
    const qint64 id = returnedCustomer("1", {{"Barzahler", true}, {"BezahlterBetrag", 30}});
    exec(QStringLiteral("DELETE FROM EKK_SIGNATUR WHERE KundenID = %1").arg(id));
    // The literal is written month first and means 11 March. stageCustomer signs on 12 March, so
    // the expected 11.03.2026 shows that the date comes from the service itself.
    exec("UPDATE EKK_LEISTUNGEN SET IstDatum = #03/11/2026#");
    interaction().answerMessage(MsgResult::Yes);

    const TakeOverOutcome outcome = run(answering(TakeOverAnswer::PerformedOnly));

    EXPECT_EQ(outcome.takenOver, 1);
    EXPECT_EQ(months(id), QStringList{"0|3|K|1|0"});
    EXPECT_EQ(companyRows("SELECT Format(Datum, 'dd.mm.yyyy') FROM DLIstDetail"), QStringList{"11.03.2026"});
    EXPECT_EQ(cashBatch(), QStringList{QStringLiteral("EKK-Beleg|%1|3000|%2").arg(id).arg(geselle)});
    EXPECT_EQ(count("SIGNATUR"), 0);
    // Customer and service are deleted even though no signature row belongs to them.
    EXPECT_EQ(stagedRows(), 0);
}

// Staged rows whose keys name another customer's planned service or
// register row, as a file staged before such keys were refused left them.
TEST_F(TakeOverRunTest, KeysOfAnotherCustomerLeaveBothCustomersUntouchedAndAreNamed) {
    const struct {
        const char* knr;
        const char* othersKnr;
        bool plan; // the service names the other's plan, else the register line his register row
    } cases[] = {{"11", "91", true}, {"10", "90", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.knr);
        // The customer of the first pass is refused and so remains staged; without this he would
        // be taken up again in the second pass and spoil its counts.
        for (const char* table : {"EKK_KUNDEN", "EKK_LEISTUNGEN", "EKK_SIGNATUR", "EKK_EVIDENZ"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        const qint64 other = customer(c.othersKnr);
        const qint64 othersPlan = plan(other, 3, "k");
        const qint64 othersRegister =
            addRow("Evidenz", "ID", {{"KundenID", other}, {"BefDat1", QDate(2025, 3, 1)}}).toLongLong();
        // Reads the other customer's plan and register row together, so that one comparison before
        // and after the run covers whichever key the case misuses.
        const auto othersRows = [&] {
            return companyRows(QStringLiteral("SELECT Monat, SollVorgabe, SignaturID FROM DLSollDetail WHERE "
                                              "ID_DLSoll = %1")
                                   .arg(othersPlan)) +
                   companyRows(QStringLiteral("SELECT BefDat1, BefDatVorl1 FROM Evidenz WHERE ID = %1")
                                   .arg(othersRegister));
        };
        const qint64 id = returnedCustomer(c.knr);
        // The month 7 makes a wrong write visible: with the answer Both, an accepted key would
        // move the other customer's plan from March to July.
        if (c.plan)
            exec(QStringLiteral(
                     "UPDATE EKK_LEISTUNGEN SET LeistungsID = %1, MonatVerschoben = 7 WHERE KundenID = %2")
                     .arg(othersPlan)
                     .arg(id));
        else
            stageRegisterLine(id, othersRegister, 1, QDate(2026, 3, 12));
        const QStringList before = othersRows();

        const TakeOverOutcome outcome = run(answering(TakeOverAnswer::Both));

        // The foreign key holds back the whole customer, not just the service or register line
        // that carries it, so no signature or proof of service is written either.
        EXPECT_EQ(outcome.takenOver, 0);
        EXPECT_EQ(othersRows(), before);
        EXPECT_EQ(count("SIGNATUR") + count("LEISTUNGSNACHWEIS"), 0);
        const QString named =
            c.plan ? QStringLiteral("Leistung 1203 nennt die Soll-Leistung %1 eines anderen Kunden")
                         .arg(othersPlan)
                   : QStringLiteral("Evidenzzeile %1 eines anderen Kunden").arg(othersRegister);
        EXPECT_TRUE(
            interaction().messageTexts().last().contains(QString(c.knr) + " Kunde " + c.knr + ": " + named))
            << interaction().messageTexts().last().toStdString();
        interaction().clear();
    }
}

TEST_F(TakeOverRunTest, ACashPayerReturnedWithoutAnAmountGetsNoReceiptAndIsNamed) {
    // Three ways of having paid nothing: no value, a negative zero, and 0.004 euros, which is less
    // than half a cent. Customer 4 pays 12 euros and shows that real amounts are still posted.
    const struct {
        const char* knr;
        QVariant paid;
    } cases[] = {{"1", QVariant()}, {"2", -0.0}, {"3", 0.004}};
    for (const auto& c : cases)
        returnedCustomer(c.knr, {{"Barzahler", true}, {"BezahlterBetrag", c.paid}});
    const qint64 paying = returnedCustomer("4", {{"Barzahler", true}, {"BezahlterBetrag", 12}});
    interaction().answerMessage(MsgResult::No);

    run(answering(TakeOverAnswer::PerformedOnly));

    EXPECT_EQ(cashBatch(), QStringList{QStringLiteral("EKK-Beleg|%1|1200|%2").arg(paying).arg(geselle)});
    EXPECT_TRUE(interaction().messageTexts().last().endsWith(
        "Barzahler ohne bezahlten Betrag (kein Barzahlerbeleg gebucht):\n1 Kunde 1\n2 Kunde 2\n3 Kunde 3\n\n"
        "Barzahlerbelege, deren Belegnummer nicht nur aus Ziffern besteht: Kundenkonto und Journal buchen "
        "sie mit der Belegnummer 0, nur der Buchungstext behält sie:\n4 Kunde 4: EKK-Beleg"))
        << interaction().messageTexts().last().toStdString();
}

// A performed month already billed, met by a returned service: the month
// the service names takes the returned values and is named; a new performed
// month never replaces a billed one, which is named as left alone.
TEST_F(TakeOverRunTest, BilledPerformedMonthsAreNamedInTheClosingMessage) {
    const qint64 named = returnedCustomer("1");
    // This runs before customer 2 exists, so it reaches only the month of customer 1. The
    // journeyman is set to 0 so that the overwriting can be seen when his key is back after the
    // run.
    exec(QStringLiteral("UPDATE DLIstDetail SET Fakturiert = True, Geselle = 0"));
    const qint64 added = customer("2");
    const qint64 line = addPerformed(added, "1300", {{"Gruppe", 1}, {"lfdNr", 0}, {"Z1", 1}});
    addPerformedMonth(line, 2026, 3, "K", {{"Fakturiert", true}, {"Z1", 1}});
    // Without a plan key the service would become a new performed month, and it meets the billed
    // one for the same line and month. The quantities differ, 3 against 1, so the 1 read back
    // below proves that the billed month was kept.
    stageService(added, QVariant(), {{"LNR", "1300"}, {"MengeDurchgefuehrt", 3}});
    stageCustomer(added);
    interaction().answerMessage(MsgResult::No);

    run(answering(TakeOverAnswer::PerformedOnly));

    EXPECT_EQ(
        companyRows(QStringLiteral("SELECT IIf(Geselle = %1, 'G', '') FROM DLIst INNER JOIN DLIstDetail ON "
                                   "DLIst.ID = DLIstDetail.ID_DLIst WHERE KundenNr = %2")
                        .arg(geselle)
                        .arg(named)),
        QStringList{"G"});
    EXPECT_EQ(
        companyRows(QStringLiteral("SELECT DLIstDetail.Z1 FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
                                   "DLIstDetail.ID_DLIst WHERE KundenNr = %1")
                        .arg(added)),
        QStringList{"1"});
    const QString closing = interaction().messageTexts().last();
    EXPECT_TRUE(
        closing.contains("Bereits fakturierte IST-Leistungen, die trotzdem mit den Angaben des Handhelds "
                         "überschrieben wurden:\n1 Kunde 1: Leistung 1203, Monat 03/2026"))
        << closing.toStdString();
    EXPECT_TRUE(closing.contains("Bereits fakturierte IST-Leistungen, die nicht geändert wurden:\n2 Kunde 2: "
                                 "Leistung 1300, Monat 03/2026"))
        << closing.toStdString();
}

// The workstation of the next test: takes the 200 customers over and stops
// inside the 100th customer's transaction, to be killed there.
TEST_F(TakeOverRunTest, TakesOverUntilKilledAsAnotherWorkstation) {
    // The variable holds the path of the database that the parent test has filled.
    const QString file = qEnvironmentVariable(kKilledTakeOver);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the workstation of AKilledTakeOverLeavesEachCustomerWholeOrUntouched";
    // Directs this process to the parent's database, so that both work on the same file.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), file);
    TakeOverOptions options = answering(TakeOverAnswer::Both);
    int written = 0;
    // Called for each customer while his transaction is still open. At the hundredth the process
    // reports and then waits for input, which keeps it inside that transaction until the kill.
    options.customerWritten = [&written](qint64) {
        if (++written == 100) {
            std::printf("mitten\n");
            // Output to a pipe is buffered; without the flush the parent would wait for a word
            // that never leaves this process.
            std::fflush(stdout);
            std::getchar(); // killed here
        }
    };
    run(options);
}

TEST_F(TakeOverRunTest, AKilledTakeOverLeavesEachCustomerWholeOrUntouched) {
    QList<qint64> ids;
    // The numbers run from 0001 to 0200, padded so that their order as text is also their order as
    // numbers. The amounts run from 1.25 to 200.25, so a receipt that is missing, doubled or
    // posted to the wrong customer shows up.
    for (int i = 1; i <= 200; ++i)
        ids << returnedCustomer(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                                {{"Barzahler", true}, {"BezahlterBetrag", i + 0.25}});
    // Moving the services from March to May gives the answer Both something to change in the plan
    // as well as in the performed months.
    exec("UPDATE EKK_LEISTUNGEN SET MonatVerschoben = 5");
    QProcess workstation;
    SecondProcess::start(workstation, kKilledTakeOver, clsDatabase::CurrentCompanyDatabasePath(),
                         "TakeOverRunTest.TakesOverUntilKilledAsAnotherWorkstation");
    QByteArray said;
    // The output may arrive in pieces, so it is gathered until the word is complete. The wait ends
    // when no output comes for a minute or the process is gone.
    while (!said.contains("mitten") && workstation.waitForReadyRead(60000))
        said += workstation.readAllStandardOutput();
    ASSERT_TRUE(said.contains("mitten")) << said.constData();
    workstation.kill();
    // The process must have ended before the database is read, as only then are its file locks
    // released.
    workstation.waitForFinished();
    // The hundredth customer was written but not committed, so neither his mark nor his receipt
    // may be found.
    EXPECT_EQ(count("EKK_KUNDEN", "Uebernommen Is Not Null"), 99);
    EXPECT_EQ(count("BarzahlerStapel"), 99);

    interaction().answerMessage(MsgResult::Yes);
    const TakeOverOutcome outcome = run(answering(TakeOverAnswer::Both));

    // The 200 customers less the 99 finished ones. No staged rows remain, so the Yes also removes
    // those that the killed process had marked.
    EXPECT_EQ(outcome.takenOver, 101);
    EXPECT_EQ(stagedRows(), 0);
    // Every receipt once with its amount, every planned month once, moved.
    QStringList expected;
    for (int i = 0; i < ids.size(); ++i)
        expected << QStringLiteral("EKK-Beleg|%1|%2|%3").arg(ids[i]).arg((i + 1) * 100 + 25).arg(geselle);
    QStringList cash = cashBatch();
    // Both lists are sorted as text, so the order in which the two runs posted the receipts does
    // not matter.
    std::sort(cash.begin(), cash.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(cash, expected);
    // Still one planned month for each customer: the move to May changed the March row and did not
    // add a second one.
    EXPECT_EQ(count("DLSollDetail"), 200);
    EXPECT_EQ(count("DLSollDetail", "Monat = 5 AND SollVorgabe = 'K'"), 200);
    EXPECT_EQ(count("DLIstDetail", "Monat = 5 AND Durchgefuehrt <> 0"), 200);
    EXPECT_EQ(count("SIGNATUR"), 200);
}

} // namespace
