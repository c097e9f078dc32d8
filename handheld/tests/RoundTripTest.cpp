#include "core/ui/Interaction.h"
#include "core/util/AppError.h"
#include "handheld/ImportRun.h"
#include "handheld/RescueImport.h"
#include "handheld/StagingWriter.h"
#include "handheld/TakeOverRun.h"
#include "handheld/tests/ImportFixture.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

namespace {

// The whole round trip of the handheld results for one cash payer, through
// the real export, the journeyman's file as his handheld leaves it, the
// import and the take-over.
class RoundTrip : public ImportFixture {
public:
    RoundTrip() {
        payer = customer("100", {{"Name1", "Kunde100"}, {"Barzahler", true}});
        plans = {plan(payer, 3, "K", {{"Datum", QDate(2026, 3, 10)}}),
                 plan(payer, 4, "K", {{"Datum", QDate(2026, 4, 14)}}, {{"lfdNr", 1}})};
    }

    // The office's clock on that day.
    static void on(int month, int day) { Clock::fix(Clock::wallClock(QDate(2026, month, day), QTime(8, 0))); }
    // The performed months of his plans, as the generation writes them
    // before the work is done: the take-over gives them the visit's day.
    void performedMonths() {
        for (int i = 0; i < plans.size(); ++i) {
            const qint64 line =
                addPerformed(payer, "1203", {{"Soll_ID", plans[i]}, {"Gruppe", 1}, {"lfdNr", i}, {"Z1", 1}});
            addPerformedMonth(line, 2026, 3 + i, "k");
        }
    }
    // Exported on 2 March with his performed months in place, visited on
    // the 10th, imported on the 20th.
    void marchVisitOnTheTenth(bool signs, const QString& receipt) {
        performedMonths();
        on(3, 2);
        exportMonth(3);
        visit(3, signs, 10, receipt, 10);
        on(3, 20);
        import();
    }
    // One more chimney sweep of his due in March, on the 25th.
    void secondMarchService() { plan(payer, 3, "K", {{"Datum", QDate(2026, 3, 25)}}, {{"lfdNr", 2}}); }

    void exportMonth(int month) {
        ExportSettings s = settings();
        s.Monat = QDate(2026, month, 1);
        exportWith(s);
        interaction().clear();
    }
    // The journeyman finishes him on the day of the month (the 12th unless
    // told), signed or not, and takes the cash; undated, his services come
    // back as exported, without the day they were performed.
    void visit(int month, bool signs, double paid, const QString& receipt, int day = 12, bool dated = true) {
        HandheldPlayer::Visit visit;
        visit.at = Clock::wallClock(QDate(2026, month, day), QTime(10, 0));
        if (!signs)
            visit.signature.clear();
        visit.performAll = dated;
        visit.paid = paid;
        visit.receipt = receipt;
        HandheldPlayer(1).finish(payer, visit);
    }
    // A round of the month, unsigned and without signature row: exported,
    // visited, imported and taken over.
    void unsignedRound(int month, double paid, const QString& receipt, int day = 12, bool dated = true) {
        exportMonth(month);
        visit(month, false, paid, receipt, day, dated);
        dropSignatureRow();
        import();
        takeOver(true);
    }
    // The export's empty signature row gone: the handheld returns him
    // without any.
    void dropSignatureRow() {
        sqliteExec(file(1), QStringLiteral("DELETE FROM Signatur WHERE KundenID = %1").arg(payer));
    }
    void import() {
        ImportRun run;
        run.ImportStarten();
    }
    // His customer and service rows as the handheld writes them into a
    // returned XML file, every value an attribute named like its column;
    // only the services of one month, when given.
    QByteArray returnedFile(int onlyMonth = 0) const {
        SqliteConnection journeyman(file(1));
        QByteArray bytes;
        QXmlStreamWriter xml(&bytes);
        xml.writeStartDocument();
        xml.writeStartElement("Daten");
        xml.writeStartElement("Kunde");
        const auto element = [&](const char* name, const QString& sql) {
            for (RecordsetPtr r = journeyman.Execute(sql.arg(payer)); !r->Eof(); r->MoveNext()) {
                xml.writeStartElement(QLatin1String(name));
                for (const QString& column : r->FieldNames())
                    if (!r->Value(column).isNull())
                        xml.writeAttribute(column.toLower(), r->Value(column).toString());
                xml.writeEndElement();
            }
        };
        element("Kundendaten", QStringLiteral("SELECT * FROM Kunden WHERE ID = %1"));
        element("Leistung",
                QStringLiteral("SELECT * FROM Leistungen WHERE KundenID = %1") +
                    (onlyMonth > 0 ? QStringLiteral(" AND Monat = %1").arg(onlyMonth) : QString()));
        xml.writeEndDocument();
        return bytes;
    }
    void rescue(const QByteArray& bytes) {
        QDir().mkpath(env.file("Rueckgabe"));
        QFile out(env.file("Rueckgabe/runde.xml"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        RescueImport().RettungsimportXML({out.fileName()});
    }
    // The office's take-over, keeping the staging rows or not.
    void takeOver(bool deleteRows) {
        TakeOverOptions options;
        options.askChanged = false;
        options.answer = TakeOverAnswer::Both;
        if (stagedCount("EKK_KUNDEN") > 0)
            interaction().answerMessage(deleteRows ? MsgResult::Yes : MsgResult::No);
        TakeOverRun(options, [](const ServiceQuestion&) {
            return int(TakeOverAnswer::SkipCustomer);
        }).UebernahmeStarten();
    }
    // The staging rows as the version before the rounds were kept left
    // them: no round of theirs recorded, no export's mark.
    void forgetRounds() {
        exec("DELETE FROM EKK_RUNDE");
        exec("UPDATE EKK_KUNDEN SET Exportmarke = Null");
        sqliteExec(file(1), "UPDATE Kunden SET Exportmarke = Null");
    }
    // His rounds as the version before the kept rounds held their services
    // left them: neither services nor the export's mark recorded.
    void forgetServicesOfRounds() { exec("UPDATE EKK_RUNDE SET Leistungen = Null, Exportmarke = Null"); }
    // His journeyman file as the upgrade before the export's mark left it.
    void fileBeforeTheMark() { sqliteExec(file(1), "ALTER TABLE Kunden DROP COLUMN Exportmarke"); }
    // An import stopped between its commits, leaving him finished in the
    // file; the take-over, the import again and the take-over again.
    void importStoppedThenAgain() {
        ImportRun::SetStagedHook([](int) { throw AppError(1, "abgebrochen"); });
        EXPECT_THROW(import(), AppError);
        ImportRun::SetStagedHook(nullptr);
        takeOver(true);
        import();
        takeOver(true);
    }
    // Which version first staged him.
    enum class StagedBy { ThisVersion, BeforeKeptRounds, BeforeKeptServices };
    // A file that keeps him through an import and its take-over, both run
    // twice; first staged by an earlier version, when told so.
    void fileKeepsHim(StagedBy stagedBy = StagedBy::ThisVersion) {
        fileRefusesRemoval();
        import();
        if (stagedBy == StagedBy::BeforeKeptRounds)
            forgetRounds();
        if (stagedBy == StagedBy::BeforeKeptServices)
            forgetServicesOfRounds();
        takeOver(true);
        import();
        takeOver(true);
    }
    // Returned unsigned and without signature row in March through a file
    // before the mark, which keeps him; first staged by the version before
    // the kept rounds held their services.
    void keptBeforeServices(const QString& receipt) {
        fileBeforeTheMark();
        exportMonth(3);
        visit(3, false, 48.5, receipt);
        dropSignatureRow();
        fileKeepsHim(StagedBy::BeforeKeptServices);
    }
    // Returned unsigned with receipt R-302 through his journeyman file
    // (services of March and April), then from a returned file listing only
    // March.
    void oneRoundByTwoFiles() {
        exportMonth(3);
        exportMonth(4);
        visit(4, false, 41.2, "R-302");
        dropSignatureRow();
        const QByteArray march = returnedFile(3);
        import();
        takeOver(true);
        rescue(march);
        takeOver(true);
    }
    // Two rounds returned without signature row, receipt or service, paying
    // alike: nothing tells the second from the first read again, so it is
    // staged and its import names it to the office.
    void twoBareRoundsPayingAlike() {
        fileBeforeTheMark();
        for (int month : {3, 4}) {
            exportMonth(month);
            visit(month, false, 10, "");
            dropSignatureRow();
            sqliteExec(file(1), QStringLiteral("DELETE FROM Leistungen WHERE KundenID = %1").arg(payer));
            import();
            const QString told = interaction().messageTexts().value(0);
            EXPECT_EQ(
                told.contains(StagingWriter::GleicheRundeHinweis() +
                              "\n  Kunde 100 Kunde100: ohne Beleg, 10,00 EUR; gleich wie bei der "
                              "eingelesenen Runde (ohne Beleg, 10,00 EUR): kein Beleg, Betrag, keine "
                              "Leistungen; sonst unterscheidet sie nichts von ihr. War es dieselbe Runde "
                              "noch einmal, löschen Sie nach der Übernahme ihren Barzahlerbeleg im "
                              "Barzahlerstapel."),
                month == 4)
                << told.toStdString();
            takeOver(true);
        }
    }
    // Exported for March, visited unsigned on the 12th (B-1, 48,50) in a
    // file that keeps him; visited there again on the 25th (B-2, 30,00):
    // staged, and named by what the two visits share and where they differ.
    void secondVisitOnARowTheFileKept() {
        exportMonth(3);
        visit(3, false, 48.5, "B-1");
        fileKeepsHim();
        interaction().clear();
        visit(3, false, 30, "B-2", 25);
        import();
        const QString told = interaction().messageTexts().value(0);
        EXPECT_TRUE(
            told.endsWith("\nGeselle 1: " + StagingWriter::GleicheRundeHinweis() +
                          "\n  Kunde 100 Kunde100: Beleg B-2, 30,00 EUR; gleich wie bei der eingelesenen "
                          "Runde (Beleg B-1, 48,50 EUR): Export, Monat; anders: Beleg, Betrag, "
                          "Leistungen, Tag des Besuchs (25.03.2026 statt 12.03.2026)"))
            << told.toStdString();
        takeOver(true);
    }
    // A journeyman file that refuses to let its customers go.
    void fileRefusesRemoval() {
        sqliteExec(file(1),
                   "CREATE TRIGGER keep BEFORE DELETE ON Kunden BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    }

    qint64 payer = 0;
    QList<qint64> plans; // his March and April sweeps
};

struct Trip {
    const char* name;
    std::function<void(RoundTrip&)> steps;
    QStringList receipts;    // receipt number | cents | day
    QStringList proofs;      // month of the proof of service | month of its signature
    QStringList performed{}; // the day of each performed month, in month order
};

void PrintTo(const Trip& trip, std::ostream* out) {
    *out << trip.name;
}

class RoundTrips : public RoundTrip, public ::testing::WithParamInterface<Trip> {};

TEST_P(RoundTrips, EveryReturnedResultIsTakenOverOnce) {
    GetParam().steps(*this);
    EXPECT_EQ(
        staged("SELECT Belegnr, Round(BetragEUR * 100), Format(Datum, 'yyyy-mm-dd') FROM BarzahlerStapel "
               "ORDER BY ID"),
        GetParam().receipts);
    EXPECT_EQ(staged("SELECT L.Monat, S.Monat FROM LEISTUNGSNACHWEIS AS L LEFT JOIN SIGNATUR AS S ON "
                     "S.SIGNATURID = L.SignaturID ORDER BY L.Monat"),
              GetParam().proofs);
    EXPECT_EQ(staged("SELECT Format(Datum, 'yyyy-mm-dd') FROM DLIstDetail ORDER BY Monat"),
              GetParam().performed);
    EXPECT_EQ(allStaged(), QStringList()) << "every round taken over and its staging rows deleted";
}

// The day of the take-over, the fixture's: a visit nothing dates is dated so.
const QString kTakeOverDay = QStringLiteral("2026-12-13");
const QString kBareRoundReceipt = "EKK-Beleg|1000|" + kTakeOverDay;

INSTANTIATE_TEST_SUITE_P(UnsignedCashPayerAndRounds, RoundTrips,
                         ::testing::Values(Trip{"ImportStoppedBetweenItsCommits",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, false, 48.5, "B-1");
                                                    t.importStoppedThenAgain();
                                                },
                                                {"B-1|4850|2026-03-12"},
                                                {"3|"}},
                                           Trip{"FileRefusesTheRemoval",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, false, 48.5, "B-1");
                                                    t.fileKeepsHim();
                                                },
                                                {"B-1|4850|2026-03-12"},
                                                {"3|"}},
                                           Trip{"StagedBeforeTheUpgrade",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, false, 48.5, "B-1");
                                                    t.fileKeepsHim(RoundTrip::StagedBy::BeforeKeptRounds);
                                                },
                                                {"B-1|4850|2026-03-12"},
                                                {"3|"}},
                                           // Returned without any signature row, he is known by his
                                           // receipt or, without one, by his services' month and day.
                                           Trip{"ImportKilledAfterItsCommitWithoutSignatureRow",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, false, 41.2, "Q-601");
                                                    t.dropSignatureRow();
                                                    t.importStoppedThenAgain();
                                                },
                                                {"Q-601|4120|2026-03-12"},
                                                {"3|"}},
                                           Trip{"FileRefusesTheRemovalWithoutSignatureRowOrReceipt",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, false, 48.5, "");
                                                    t.dropSignatureRow();
                                                    t.fileKeepsHim();
                                                },
                                                {"EKK-Beleg|4850|2026-03-12"},
                                                {"3|"}},
                                           Trip{"StagedBeforeTheUpgradeWithoutSignatureRow",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, false, 48.5, "B-1");
                                                    t.dropSignatureRow();
                                                    t.fileKeepsHim(RoundTrip::StagedBy::BeforeKeptRounds);
                                                },
                                                {"B-1|4850|2026-03-12"},
                                                {"3|"}},
                                           // Kept before the rounds held their services: known by the month
                                           // and day it was kept with.
                                           Trip{"KeptBeforeServicesWithoutSignatureRow",
                                                [](RoundTrip& t) { t.keptBeforeServices("B-1"); },
                                                {"B-1|4850|2026-03-12"},
                                                {"3|"}},
                                           Trip{"KeptBeforeServicesWithoutSignatureRowOrReceipt",
                                                [](RoundTrip& t) { t.keptBeforeServices(""); },
                                                {"EKK-Beleg|4850|2026-03-12"},
                                                {"3|"}},
                                           Trip{"SecondVisitAfterARoundKeptBeforeServices",
                                                [](RoundTrip& t) {
                                                    t.fileBeforeTheMark();
                                                    t.unsignedRound(3, 30, "7");
                                                    t.forgetServicesOfRounds();
                                                    t.secondMarchService();
                                                    t.unsignedRound(3, 30, "7", 25);
                                                },
                                                {"7|3000|2026-03-12", "7|3000|2026-03-25"},
                                                {"3|", "3|"}},
                                           Trip{"RescueFileWithoutSignatureImportedTwice",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, false, 33.3, "U-1");
                                                    const QByteArray file = t.returnedFile();
                                                    t.rescue(file);
                                                    t.takeOver(true);
                                                    t.rescue(file);
                                                    t.takeOver(true);
                                                },
                                                {"U-1|3330|2026-03-12"},
                                                {"3|"}},
                                           Trip{"TwoRoundsWithoutSignatureRowsPayingAlike",
                                                [](RoundTrip& t) {
                                                    for (int month : {3, 4}) {
                                                        t.exportMonth(month);
                                                        t.visit(month, false, 10, "");
                                                        t.dropSignatureRow();
                                                        t.import();
                                                        t.takeOver(true);
                                                    }
                                                },
                                                {"EKK-Beleg|1000|2026-03-12", "EKK-Beleg|1000|2026-04-12"},
                                                {"3|", "4|"}},
                                           // A receipt names its round, whichever services it brings.
                                           Trip{"SameRoundByJourneymanFileAndByAFileWithFewerServices",
                                                &RoundTrip::oneRoundByTwoFiles,
                                                {"R-302|4120|2026-04-12"},
                                                {"3|", "4|"}},
                                           Trip{"TwoRoundsWithoutReceiptOrServicesPayingAlike",
                                                &RoundTrip::twoBareRoundsPayingAlike,
                                                {kBareRoundReceipt, kBareRoundReceipt},
                                                {}},
                                           Trip{"NextRoundAfterADeclinedDeletion",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, true, 10, "M");
                                                    t.import();
                                                    t.takeOver(false);
                                                    t.exportMonth(4);
                                                    t.visit(4, true, 20, "A");
                                                    t.import();
                                                    t.takeOver(true);
                                                },
                                                {"M|1000|2026-03-12", "A|2000|2026-04-12"},
                                                {"3|3", "4|4"}},
                                           // The office kept the staging rows: the next round, unsigned,
                                           // is still a round of its own.
                                           Trip{"UnsignedRoundAfterKeptStagingRows",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, true, 10, "M");
                                                    t.import();
                                                    t.takeOver(false);
                                                    t.exportMonth(4);
                                                    t.visit(4, false, 20, "A");
                                                    t.dropSignatureRow();
                                                    t.import();
                                                    t.takeOver(true);
                                                },
                                                {"M|1000|2026-03-12", "A|2000|2026-04-12"},
                                                {"3|3", "4|"}},
                                           Trip{"NewRoundBesideRowsStagedBeforeTheUpgrade",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, false, 10, "M");
                                                    t.dropSignatureRow();
                                                    t.import();
                                                    t.forgetRounds();
                                                    t.exportMonth(4);
                                                    t.visit(4, false, 20, "A");
                                                    t.dropSignatureRow();
                                                    t.import();
                                                    t.takeOver(true);
                                                },
                                                {"M|1000|2026-03-12", "A|2000|2026-04-12"},
                                                {"3|", "4|"}},
                                           // A receipt book that starts again, a fee paid alike at every
                                           // visit: the next export's round is a new one.
                                           Trip{"UnsignedRoundsWithOneReceiptAndAmountInTwoMonths",
                                                [](RoundTrip& t) {
                                                    for (int month : {3, 4}) {
                                                        t.exportMonth(month);
                                                        t.visit(month, false, 41.2, "1");
                                                        t.dropSignatureRow();
                                                        t.import();
                                                        t.takeOver(true);
                                                    }
                                                },
                                                {"1|4120|2026-03-12", "1|4120|2026-04-12"},
                                                {"3|", "4|"}},
                                           Trip{"TheSecondOfThemMetAgain",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, false, 41.2, "1");
                                                    t.dropSignatureRow();
                                                    t.import();
                                                    t.takeOver(true);
                                                    t.exportMonth(4);
                                                    t.visit(4, false, 41.2, "1");
                                                    t.dropSignatureRow();
                                                    t.fileKeepsHim();
                                                },
                                                {"1|4120|2026-03-12", "1|4120|2026-04-12"},
                                                {"3|", "4|"}},
                                           Trip{"TwoRoundsStagedBeforeOneTakeOver",
                                                [](RoundTrip& t) {
                                                    t.exportMonth(3);
                                                    t.visit(3, true, 10, "M");
                                                    t.import();
                                                    t.exportMonth(4);
                                                    t.visit(4, true, 20, "A");
                                                    t.import();
                                                    t.takeOver(true);
                                                },
                                                {"M|1000|2026-03-12", "A|2000|2026-04-12"},
                                                {"3|3", "4|4"}},
                                           // Two visits of one month, both unsigned, staged side by side:
                                           // each keeps its own day, and so do the services each performed.
                                           Trip{"TwoUnsignedRoundsOfAMonthStagedBeforeOneTakeOver",
                                                [](RoundTrip& t) {
                                                    t.performedMonths();
                                                    for (const auto& [receipt, day] : {std::pair{"7", 12}, std::pair{"8", 25}}) {
                                                        if (day == 25)
                                                            t.secondMarchService();
                                                        t.exportMonth(3);
                                                        t.visit(3, false, 30, receipt, day);
                                                        t.dropSignatureRow();
                                                        t.import();
                                                    }
                                                    t.takeOver(true);
                                                },
                                                {"7|3000|2026-03-12", "8|3000|2026-03-25"},
                                                {"3|", "3|"},
                                                // the March sweep, performed again on the 25th
                                                {"2026-03-25", ""}},
                                           // Second visits with the receipt and amount of the last one:
                                           // each export marks its own round.
                                           Trip{"SecondExportInTheSameMonth",
                                                [](RoundTrip& t) {
                                                    t.unsignedRound(3, 30, "7");
                                                    t.secondMarchService();
                                                    t.unsignedRound(3, 30, "7", 25);
                                                },
                                                {"7|3000|2026-03-12", "7|3000|2026-03-25"},
                                                {"3|", "3|"}},
                                           // A file that kept his row keeps the export's mark on it: a
                                           // visit made there again comes back with that mark.
                                           Trip{"SecondVisitOnARowTheFileKept",
                                                &RoundTrip::secondVisitOnARowTheFileKept,
                                                {"B-1|4850|2026-03-12", "B-2|3000|2026-03-25"},
                                                // one proof of the one planned sweep he performed twice
                                                {"3|"}},
                                           Trip{"EarlierMonthExportedAfterALaterOne",
                                                [](RoundTrip& t) {
                                                    t.unsignedRound(4, 41.2, "1");
                                                    t.unsignedRound(3, 41.2, "1");
                                                },
                                                {"1|4120|2026-04-12", "1|4120|2026-03-12"},
                                                {"3|", "4|"}},
                                           Trip{"RoundsWithoutDatedServices",
                                                [](RoundTrip& t) {
                                                    t.unsignedRound(3, 15, "3", 12, false);
                                                    t.secondMarchService();
                                                    t.unsignedRound(3, 15, "3", 12, false);
                                                },
                                                {"3|1500|" + kTakeOverDay, "3|1500|" + kTakeOverDay},
                                                {"3|", "3|"}},
                                           // A file written before the mark: its round is told by its
                                           // services and their days.
                                           Trip{"FileBeforeTheMarkRefusesTheRemoval",
                                                [](RoundTrip& t) {
                                                    t.fileBeforeTheMark();
                                                    t.exportMonth(3);
                                                    t.visit(3, false, 48.5, "B-1");
                                                    t.dropSignatureRow();
                                                    t.fileKeepsHim();
                                                },
                                                {"B-1|4850|2026-03-12"},
                                                {"3|"}},
                                           // Exported on 2 March, done on the 10th, taken over on the
                                           // 20th: the work and the cash keep the visit's day.
                                           Trip{"SignedVisit",
                                                [](RoundTrip& t) {
                                                    t.marchVisitOnTheTenth(true, "S");
                                                    t.takeOver(true);
                                                },
                                                {"S|1000|2026-03-10"},
                                                {"3|3"},
                                                {"2026-03-10", ""}},
                                           Trip{"UnsignedVisitWithTheExportsSignatureRow",
                                                [](RoundTrip& t) {
                                                    t.marchVisitOnTheTenth(false, "U");
                                                    t.takeOver(true);
                                                },
                                                {"U|1000|2026-03-10"},
                                                {"3|"},
                                                {"2026-03-10", ""}},
                                           Trip{"UnsignedVisitWithoutSignatureRowBesideASignedOne",
                                                [](RoundTrip& t) {
                                                    t.marchVisitOnTheTenth(true, "M");
                                                    RoundTrip::on(4, 1);
                                                    t.exportMonth(4);
                                                    t.visit(4, false, 20, "A", 14);
                                                    t.dropSignatureRow();
                                                    RoundTrip::on(4, 20);
                                                    t.import();
                                                    t.takeOver(true);
                                                },
                                                {"M|1000|2026-03-10", "A|2000|2026-04-14"},
                                                {"3|3", "4|"},
                                                {"2026-03-10", "2026-04-14"}}),
                         [](const ::testing::TestParamInfo<Trip>& info) {
                             return std::string(info.param.name);
                         });

// Unsigned, with services the handheld did not date: nothing says the day.
TEST_F(RoundTrip, AVisitNothingDatesIsTakenOverOnTheDayOfTheTakeOverAndNamed) {
    unsignedRound(3, 15, "3", 12, false);
    const QString closing = interaction().messageTexts().last();
    EXPECT_TRUE(
        closing.endsWith("Ohne Unterschrift und ohne Tag der Durchführung zurückgekommen, daher mit dem Tag "
                         "der Übernahme (13.12.2026) gespeichert und gebucht; bitte prüfen Sie den Tag:\n"
                         "100 Kunde100: Barzahlerbeleg 3\n100 Kunde100: Leistung 1203, Monat 03/2026"))
        << closing.toStdString();
    EXPECT_TRUE(
        closing.contains("100 Kunde100: Leistung 1203, Monat 03/2026, Tag der Durchführung nicht bekannt\n"))
        << closing.toStdString();
}

// A file written before the export's mark: a second visit alike in receipt
// and amount to the round read before, but not in its services, may be
// that round again. It is staged, and the office is told where the two
// differ.
TEST_F(RoundTrip, ASecondVisitOfAFileBeforeTheMarkIsStagedAndNamedByWhereItDiffers) {
    fileBeforeTheMark();
    unsignedRound(3, 30, "7");
    secondMarchService();
    exportMonth(3);
    visit(3, false, 30, "7", 25);
    dropSignatureRow();
    import();
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Geselle 1: " + StagingWriter::GleicheRundeHinweis() +
                          "\n  Kunde 100 Kunde100: Beleg 7, 30,00 EUR; gleich "
                          "wie bei der eingelesenen Runde (Beleg 7, 30,00 EUR): "
                          "Beleg, Betrag, Monat; anders: Leistungen, Tag des "
                          "Besuchs (25.03.2026 statt 12.03.2026)"});
    takeOver(true);
    EXPECT_EQ(staged("SELECT Belegnr, Format(Datum, 'yyyy-mm-dd') FROM BarzahlerStapel ORDER BY ID"),
              (QStringList{"7|2026-03-12", "7|2026-03-25"}));
}

TEST_F(RoundTrip, TheTakeOverSaysWhatItTookOverAndWhichDatesFoundNoPerformedMonth) {
    exportMonth(3);
    visit(3, true, 10, "M");
    import();
    takeOver(true);
    // A new firm has no performed months yet: the March date is named.
    EXPECT_EQ(interaction().messageTexts().last(),
              "Übernommen: 1 Kunden, 1 Leistungen, 1 Unterschriften, 1 Barzahlerbelege.\n"
              "Gelöschte temporäre Datensätze: 3.\n\n"
              "Für diese Leistungen gibt es noch keine IST-Leistung des Monats; das Soll ist als erledigt "
              "markiert, "
              "das Datum der Durchführung wurde aber nirgends gespeichert:\n"
              "100 Kunde100: Leistung 1203, Monat 03/2026, durchgeführt am 12.03.2026\n\n"
"Barzahlerbelege, deren Belegnummer nicht nur aus Ziffern besteht: Kundenkonto und Journal buchen "
              "sie mit der Belegnummer 0, nur der Buchungstext behält sie:\n"
              "100 Kunde100: M");
}

// Customers of one journeyman file, each finished with one value no
// handheld returns, written past the file's own column rules.
using JourneymanFileValues = ImportFixture;

TEST_F(JourneymanFileValues, ValuesNoHandheldReturnsKeepTheirCustomerInTheFileNamedWithTheColumn) {
    const struct {
        const char* table;
        const char* column;
        const char* value;
        const char* named;
    } cases[] = {
        {"Leistungen", "Monat", "13", "Leistungen, Spalte \"Monat\": 13 ist nicht möglich (0 bis 12)"},
        {"Leistungen", "Jahr", "99999",
         "Leistungen, Spalte \"Jahr\": 99999 ist nicht möglich (0 oder 2016 bis 2036)"},
        {"Kunden", "BezahlterBetrag", "-250.75",
         "Kunden, Spalte \"BezahlterBetrag\": -250,75 ist nicht möglich (0,00 bis unter 100.000,00)"},
        {"Kunden", "BezahlterBetrag", "1e308",
         "Kunden, Spalte \"BezahlterBetrag\": 1e+308 ist nicht möglich"},
        {"Kunden", "BezahlterBetrag", "'abc'", "Kunden, Spalte \"BezahlterBetrag\": \"abc\" ist keine Zahl"},
        {"Signatur", "Monat", "77", "Signatur, Spalte \"Monat\": 77 ist nicht möglich (1 bis 12)"},
        {"Signatur", "Jahr", "-1", "Signatur, Spalte \"Jahr\": -1 ist nicht möglich (2016 bis 2036)"},
        {"Leistungen", "MengeDurchgefuehrt", "-2",
         "Leistungen, Spalte \"MengeDurchgefuehrt\": -2 ist nicht möglich"},
        {"Signatur", "Unterschrift", "zeroblob(1048577)",
         "Signatur, Spalte \"Unterschrift\": 1048577 Bytes sind für eine Unterschrift zu groß"},
        {"Leistungen", "MonatVerschoben", "6.5",
         "Leistungen, Spalte \"MonatVerschoben\": 6,5 ist keine ganze Zahl"},
        {"Leistungen", "MengeDurchgefuehrt", "2.5",
         "Leistungen, Spalte \"MengeDurchgefuehrt\": 2,5 ist keine ganze Zahl"},
        {"Kunden", "Anmerkung", "replace(hex(zeroblob(4001)), '00', 'x')",
         "Kunden, Spalte \"Anmerkung\": 4001 Zeichen sind zu viel (höchstens 4000)"},
    };
    const int n = int(std::size(cases));
    const QList<qint64> ids = exportCustomers(geselle, n + 1, 100);
    HandheldPlayer(1).finishAll();
    for (int i = 0; i < n; ++i)
        sqliteExec(file(1),
                   QStringLiteral("PRAGMA ignore_check_constraints = ON; UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                       .arg(QLatin1String(cases[i].table), QLatin1String(cases[i].column),
                            QLatin1String(cases[i].value),
                            QLatin1String(cases[i].table) == QLatin1String("Kunden") ? "ID" : "KundenID")
                       .arg(ids[i]));

    ImportRun run;
    run.ImportStarten();

    EXPECT_EQ(staged("SELECT ID FROM EKK_KUNDEN"), QStringList{QString::number(ids[n])});
    EXPECT_EQ(stagedCount("EKK_LEISTUNGEN") + stagedCount("EKK_SIGNATUR"), 2);
    EXPECT_EQ(column(1, "SELECT Count(*) FROM Kunden WHERE Erledigt <> 0"), QList<qint64>{n});
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    const QString message = interaction().messageTexts().first();
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(message.contains(
            QStringLiteral("Kunde %1 Kunde%1: %2").arg(100 + i).arg(QString::fromUtf8(cases[i].named))))
            << cases[i].named << "\n"
            << message.toStdString();
    EXPECT_FALSE(message.contains("Datentypen"));
}

// Texts of a journeyman file past their staging column, as a file the
// handheld did not write may hold them: staged cut to the column, never
// without a word.
TEST_F(JourneymanFileValues, TextsPastTheirColumnAreStagedCutAndTheirCustomerNamed) {
    struct Case {
        QString table, column, value;
        int length, width;
        QString knr{}, name{}; // how the customer is named, when not by his own number and name
    };
    const QString megabyte = QStringLiteral("replace(hex(zeroblob(1048576)), '00', 'x')");
    std::vector<Case> cases = {
        {"Kunden", "Name", megabyte, 1048576, 30, {}, QString(30, 'x') + "…"},
        {"Kunden", "Strasse", "'Hauptstraße 1, Hinterhaus, 3. Stock'", 35, 25},
        {"Evidenz", "EvidenzText", megabyte, 1048576, 20},
    };
    // Every other text the staging takes, one character past its column.
    {
        clsDatabase company;
        const StagingWriter staging(company.GetConnection());
        const std::pair<StagingWriter::Tabelle, const char*> tables[] = {
            {StagingWriter::Kunden, "Kunden"},
            {StagingWriter::Leistungen, "Leistungen"},
            {StagingWriter::Evidenz, "Evidenz"}};
        for (const auto& [table, source] : tables)
            for (const ColumnInfo& column : staging.Spalten(table)) {
                if (column.type.type != JetType::Text ||
                    std::any_of(cases.begin(), cases.end(),
                                [&](const Case& c) { return c.column == column.name; }))
                    continue;
                const int width = column.type.size;
                cases.push_back({source, column.name, QStringLiteral("'%1'").arg(QString(width + 1, 'y')),
                                 width + 1, width});
                if (column.name == "KNR")
                    cases.back().knr = QString(width, 'y') + "…";
            }
    }
    const int n = int(cases.size());
    const QList<qint64> ids = exportCustomers(geselle, n, 100);
    HandheldPlayer(1).finishAll();
    for (qint64 id : ids)
        sqliteExec(
            file(1),
            QStringLiteral("INSERT INTO Evidenz (KundenID, Zeile, Erledigt) VALUES (%1, 1, 0)").arg(id));
    for (int i = 0; i < n; ++i)
        sqliteExec(file(1),
                   QStringLiteral("PRAGMA ignore_check_constraints = ON; UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                       .arg(cases[i].table, cases[i].column, cases[i].value,
                            cases[i].table == "Kunden" ? "ID" : "KundenID")
                       .arg(ids[i]));

    ImportRun run;
    run.ImportStarten();

    EXPECT_EQ(stagedCount("EKK_KUNDEN"), n);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    const QString message = interaction().messageTexts().first();
    EXPECT_LT(message.size(), 20000) << "no text is shown past its column";
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.column.toStdString());
        const QString table = QStringLiteral("EKK_") + c.table.toUpper();
        EXPECT_EQ(staged(QStringLiteral("SELECT Len(%1) FROM %2 WHERE %3 = %4")
                             .arg(c.column, table, c.table == "Kunden" ? "ID" : "KundenID")
                             .arg(ids[i])),
                  QStringList{QString::number(c.width)});
        const QString named =
            QStringLiteral("Kunde %1 %2: %3, Spalte \"%4\": %5 Zeichen, gekürzt auf %6")
                .arg(c.knr.isEmpty() ? QString::number(100 + i) : c.knr,
                     c.name.isEmpty() ? QStringLiteral("Kunde%1").arg(100 + i) : c.name, c.table, c.column)
                .arg(c.length)
                .arg(c.width);
        EXPECT_TRUE(message.contains(named)) << named.toStdString() << "\n"
                                             << message.left(3000).toStdString();
    }
}

// Rows of a journeyman file naming keys of another customer: his planned
// service and his register row, which the take-over would change.
TEST_F(JourneymanFileValues, KeysOfAnotherCustomerKeepTheCustomerInTheFileNamed) {
    const QList<qint64> ids = exportCustomers(geselle, 3, 100);
    const qint64 othersPlan = plannedOf(ids[2]);
    const qint64 othersRegister = addRow("Evidenz", "ID", {{"KundenID", ids[2]}}).toLongLong();
    HandheldPlayer(1).finishAll();
    sqliteExec(file(1), QStringLiteral("UPDATE Leistungen SET LeistungsID = %1 WHERE KundenID = %2")
                            .arg(othersPlan)
                            .arg(ids[0]));
    sqliteExec(file(1),
               QStringLiteral("INSERT INTO Evidenz (KundenID, EvidenzID, Zeile, Erledigt, ErledigtDatum) "
                              "VALUES (%1, %2, 1, -1, '2026-03-12')")
                   .arg(ids[1])
                   .arg(othersRegister));

    ImportRun run;
    run.ImportStarten();

    EXPECT_EQ(staged("SELECT ID FROM EKK_KUNDEN"), QStringList{QString::number(ids[2])});
    EXPECT_EQ(column(1, "SELECT ID FROM Kunden WHERE Erledigt <> 0 ORDER BY ID"),
              (QList<qint64>{ids[0], ids[1]}));
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    const QString message = interaction().messageTexts().first();
    for (const QString& part :
         {QStringLiteral(
              "Kunde 100 Kunde100: Leistungen, Spalte \"LeistungsID\": %1 ist die Soll-Leistung eines "
              "anderen Kunden")
              .arg(othersPlan),
          QStringLiteral("Kunde 101 Kunde101: Evidenz, Spalte \"EvidenzID\": %1 ist eine Evidenzzeile eines "
                         "anderen Kunden")
              .arg(othersRegister)})
        EXPECT_TRUE(message.contains(part)) << part.toStdString() << "\n" << message.toStdString();
}

} // namespace
