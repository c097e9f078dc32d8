// The cash-payer batch: adding rows, the posting against open items, the
// rows it keeps, and the batch window.
#include "accounts/AutomaticPosting.h"
#include "accounts/CashPayerPostingRun.h"
#include "accounts/clsBarzahlerStapel.h"
#include "accounts/frmBarzahlerAusbuchen.h"
#include "accounts/tests/AutomaticPostingFixture.h"
#include "core/base/ProcessValues.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/UserPresence.h"
#include "core/ui/DateInput.h"
#include "core/ui/ListPrint.h"
#include "core/util/LocalProcess.h"
#include "services/tests/support/RawSql.h"
#include "testsupport/SecondProcess.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

class CashPayer : public AutomaticPostingFixture {
protected:
    CashPayer() {
        journeyman = addRow("GS", "ID", {{"Geselle_Nummer", 7}, {"Geselle_Name", "Huber"}}).toLongLong();
    }

    qint64 row(long customer, qint64 cents, long geselle = -1, const QString& beleg = "4711") {
        clsBarzahlerStapel stapel;
        return stapel.Add(beleg, customer, geselle < 0 ? journeyman : geselle, QDateTime(kDay, QTime(10, 30)),
                          Cents::fromCents(cents));
    }

    long journeyman = 0;
};

TEST_F(CashPayer, AddCutsTheReceiptNumberAndKeepsTheTimeOfDay) {
    const qint64 id = row(anna, 1234, -1, "12345678901234567890");
    ASSERT_GT(id, 0);
    RecordsetPtr r = db->GetConnection().Execute(
        QStringLiteral("SELECT Belegnr, KundenID, GeselleID, BetragEUR, Datum FROM BarzahlerStapel WHERE ID = %1")
            .arg(id));
    EXPECT_EQ(r->Value(0).toString(), "123456789012345");
    EXPECT_EQ(r->Value(1).toLongLong(), anna);
    EXPECT_EQ(r->Value(2).toLongLong(), journeyman);
    EXPECT_DOUBLE_EQ(r->Value(3).toDouble(), 12.34);
    EXPECT_EQ(r->Value(4).toDateTime(), QDateTime(kDay, QTime(10, 30)));
}

TEST_F(CashPayer, PostsAgainstOpenItemsIncludingThoseWithTheCollectionAgency) {
    struct Case {
        const char* what;
        QList<qint64> items;
        qint64 payment;
        QList<Item> after;
        qint64 creditItem;
        const char* reference;
        const char* error;
    };
    const Case cases[] = {
        {"exact match", {3000, 1000}, 3000, {{true, 3000}, {false, 0}}, 0, "1", ""},
        {"partly paid", {3000, 4000}, 5000, {{true, 3000}, {false, 2000}}, 0, "2", ""},
        {"overpaid", {3000, 4000}, 8000, {{true, 3000}, {true, 4000}}, -1000, "0", "Kein OP/Überzahlung: 1000 Anna   EUR 10,00"},
        {"no open item", {}, 2500, {}, -2500, "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"OP", "KT", "Journal", "BarzahlerStapel"})
            exec(QStringLiteral("DELETE FROM %1").arg(table));
        QList<qint64> ids;
        int number = 0;
        for (qint64 open : c.items) {
            ++number;
            ids.append(invoice(anna, "RR", number, open, kDay.addDays(-30 + number)));
        }
        exec("UPDATE OP SET Inkasso = True"); // handed to the agency: still taken
        row(anna, c.payment);
        CashPayerPostingRun run(*db);
        ASSERT_TRUE(run.Run());
        EXPECT_EQ(run.PostedRows(), 1);
        for (int i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(item(ids[i]).settled, c.after[i].settled) << i;
            EXPECT_EQ(item(ids[i]).paidCents, c.after[i].paidCents) << i;
        }
        EXPECT_EQ(count("OP", QStringLiteral("BelegArt = 'Z' AND Betrag = %1").arg(c.creditItem / 100.0)),
                  c.creditItem != 0 ? 1 : 0);
        EXPECT_EQ(count("KT", QStringLiteral("BelegArt = 'B' AND BK = '--' AND RechNr = '%1' AND Betrag = %2")
                                  .arg(c.reference)
                                  .arg(-c.payment / 100.0)),
                  1);
        EXPECT_EQ(count("Journal", QStringLiteral("JournalHerkunft = 'BZ' AND JournalArt = 'RFK' AND BankNr = 0 AND "
                                                  "Bezugsnummern = '%1'")
                                       .arg(c.reference)),
                  1);
        EXPECT_EQ(run.Fehlertext(), QString::fromUtf8(c.error));
        EXPECT_EQ(count("BarzahlerStapel"), 0);
        expectConsistent();
    }
}

TEST_F(CashPayer, JournalCarriesTheGrossSignAndTheReceipt) {
    row(anna, 12000, -1, "Q-77");
    ASSERT_TRUE(CashPayerPostingRun(*db).Run());
    RecordsetPtr r = db->GetConnection().Execute(
        "SELECT BruttoEUR, NettoEUR, MwStEUR, BuchungsText, Belegdatum FROM Journal");
    ASSERT_FALSE(r->Eof());
    EXPECT_DOUBLE_EQ(r->Value(0).toDouble(), -120);
    EXPECT_DOUBLE_EQ(r->Value(1).toDouble(), -100);
    EXPECT_DOUBLE_EQ(r->Value(2).toDouble(), -20);
    EXPECT_EQ(r->Value(3).toString(), "1000 Anna (Ref.:Q-77)");
    EXPECT_EQ(r->Value(4).toDate(), kDay);
    expectConsistent();
}

TEST_F(CashPayer, KeepsAndListsRowsItCannotPost) {
    const long gone = addCustomer("1999", "Weg");
    const long failing = addCustomer("1998", "Fehler");
    row(anna, 1000);
    row(0, 200);
    row(gone, 300);
    row(bert, 400, 999); // a journeyman who no longer exists
    row(failing, 500);
    exec(QStringLiteral("DELETE FROM DS WHERE ID = %1").arg(gone));
    RunRawSql(QStringLiteral("CREATE TRIGGER FailKT BEFORE INSERT ON KT WHEN NEW.KundenNr = %1 BEGIN "
                             "SELECT RAISE(ABORT, 'Schreibfehler'); END;")
                  .arg(failing));
    CashPayerPostingRun run(*db);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.ReadRows(), 5);
    EXPECT_EQ(run.PostedRows(), 1);
    const QStringList lines = run.Fehlertext().split("\r\n");
    ASSERT_EQ(lines.size(), 4) << run.Fehlertext().toStdString();
    EXPECT_TRUE(lines[0].startsWith("01.12.2026: Unbekannt:  ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("01.12.2026: Unbekannt:  ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("01.12.2026: Geselle unbekannt: 1001 Bert")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("01.12.2026: Fehler beim Buchen: 1998 Fehler")) << lines[3].toStdString();
    EXPECT_EQ(run.Fehlbetrag(), Cents::fromCents(1400));
    // The failed row left nothing behind; every row but the posted one stays.
    EXPECT_EQ(count("OP", QStringLiteral("KundenNr = %1").arg(failing)), 0);
    EXPECT_EQ(count("BarzahlerStapel"), 4);
    EXPECT_EQ(count("BarzahlerStapel", QStringLiteral("KundenID = %1").arg(anna)), 0);
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 8);
    RunRawSql("DROP TRIGGER FailKT;");
    expectConsistent();
}

TEST_F(CashPayer, AnEmptyBatchSaysSo) {
    CashPayerPostingRun run(*db);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.Fehlertext(), "Keine Barzahlungen im Stapel vorhanden!");
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 7);
}

class CashPayerWindow : public CashPayer {
protected:
    std::unique_ptr<frmBarzahlerAusbuchen> open() {
        return std::make_unique<frmBarzahlerAusbuchen>(std::make_unique<clsBarzahlerStapel>());
    }
    // F3 and a payment of Anna typed, each box left as the user leaves it.
    std::unique_ptr<frmBarzahlerAusbuchen> typeNewPayment(const QString& receipt, const QString& amount) {
        auto window = open();
        window->NeueZahlung();
        window->txtKNRVon->setText("1000");
        emit window->txtKNRVon->editingFinished();
        window->cmbGeselle->setCurrentIndex(0);
        window->Text2->setText(receipt);
        window->Text5->setText(amount);
        emit window->Text5->editingFinished();
        return window;
    }
};

TEST_F(CashPayerWindow, ShowsRowsOfGoneJourneymenAndEditsRows) {
    row(anna, 1000, -1, "B1");
    row(bert, 2000, 999);
    auto window = open();
    RecordsetModel* model = window->BaseObject().Model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(1, 2)).toString(), "1001");
    EXPECT_EQ(model->data(model->index(1, 7)).toString(), "");

    // F3: a new row for Bert.
    window->NeueZahlung();
    window->txtKNRVon->setText("1001");
    emit window->txtKNRVon->editingFinished();
    EXPECT_EQ(window->txtKundenID->text(), QString::number(bert));
    window->cmbGeselle->setCurrentIndex(0);
    window->Text2->setText("17");
    window->Text5->setText("12,50");
    interaction().clear();
    EXPECT_TRUE(window->Speichern());
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Speichern erfolgreich!"});
    EXPECT_EQ(count("BarzahlerStapel", "Belegnr = '17' AND BetragEUR = 12.5"), 1);
    ASSERT_EQ(model->rowCount(), 3);

    // Changing the current row: its receipt number "B1", stored before, is
    // no number the ledger books, but it may stay while the amount is mended.
    window->cgBarzahler->setCurrentIndex(model->index(0, 2));
    EXPECT_EQ(window->txtKNRVon->text(), "1000");
    window->Text5->setText("11,00");
    EXPECT_TRUE(window->Speichern());
    EXPECT_EQ(count("BarzahlerStapel", QStringLiteral("KundenID = %1 AND BetragEUR = 11").arg(anna)), 1);

    // F6 on the current row.
    window->cgBarzahler->selectRow(
        model->RowOfKey(scalar("SELECT ID FROM BarzahlerStapel WHERE Belegnr = '17'")));
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    window->EintragLoeschen();
    EXPECT_EQ(count("BarzahlerStapel", "Belegnr = '17'"), 0);
    EXPECT_EQ(model->rowCount(), 2);

    // A typed amount not yet saved: closing asks; Abbrechen keeps the window
    // and the amount, Ja stores it.
    window->show();
    window->Text5->setText("99,00");
    interaction().clear();
    interaction().answerMessage(MsgResult::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(window->Text5->text(), "99,00");
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerMessage(MsgResult::OK); // "Speichern erfolgreich!"
    EXPECT_TRUE(window->close());
    EXPECT_EQ(interaction().messageTexts().count("Änderungen speichern?"), 2);
    EXPECT_EQ(count("BarzahlerStapel", "BetragEUR = 99"), 1);
}

// A firm without journeymen books no cash payments: the window closes as it
// opens, without asking about changes nobody made.
TEST_F(CashPayerWindow, WithoutJourneymenTheWindowClosesAtOnceWithoutAQuestion) {
    exec("DELETE FROM GS");
    auto window = open();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join('|').toStdString();
}

// Only an amount a receipt can carry enters the batch and is posted: a
// finite number, at least 0,01, below 100.000,00, in cents, not empty.
// Typed, anything else is refused with the field's bounds and left as typed;
// stored by another program, the run rounds to cents, and lists and keeps a
// row it cannot post instead of posting some other amount.
TEST_F(CashPayerWindow, AmountsOutOfBoundsAreRefusedAtEntryAndInTheRun) {
    struct Case {
        const char* typed;
        const char* stored; // as SQLite writes it
        bool saved;
        std::optional<qint64> postedCents; // empty: the run refuses the row
    };
    const Case cases[] = {
        {"12,50", "12.5", true, 1250},
        {"99.999,99", "99999.99", true, 9999999},
        {"0,01", "0.005", true, 1},
        {"0,00", "0", false, std::nullopt},
        {"-0", "-0.0", false, std::nullopt},
        {"0,001", "0.001", false, std::nullopt},
        {"0,004", "0.004", false, std::nullopt},
        {"100.000,00", "100000", false, std::nullopt},
        {"99.999.999.999,99", "99999999999.99", false, std::nullopt},
        {"1e308", "1e308", false, std::nullopt},
        {"1e999", "9e999", false, std::nullopt}, // infinity
        {"-12,50", "-12.5", false, std::nullopt},
        {"", "NULL", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        exec("DELETE FROM BarzahlerStapel");
        exec("DELETE FROM KT");
        {
            auto window = typeNewPayment("", QString::fromUtf8(c.typed));
            if (!c.saved) {
                EXPECT_EQ(window->Text5->text(), QString::fromUtf8(c.typed));
            }
            interaction().clear();
            EXPECT_EQ(window->Speichern(), c.saved);
            EXPECT_EQ(count("BarzahlerStapel"), c.saved ? 1 : 0);
            const QStringList said = interaction().messageTexts();
            EXPECT_EQ(said.size(), 1) << said.join(" | ").toStdString();
            if (said.size() == 1 && c.saved) {
                EXPECT_EQ(said.first(), "Speichern erfolgreich!");
            } else if (said.size() == 1) {
                EXPECT_TRUE(said.first().startsWith("Im Feld \"Betrag EUR\"")) << said.first().toStdString();
            }
        }

        exec("DELETE FROM BarzahlerStapel");
        RunRawSql(
            QStringLiteral("INSERT INTO BarzahlerStapel (KundenID, Belegnr, GeselleID, BetragEUR, Datum) "
                           "VALUES (%1, 'B9', %2, %3, '2026-12-01 10:00:00');")
                .arg(anna)
                .arg(journeyman)
                .arg(QLatin1String(c.stored)));
        CashPayerPostingRun run(*db);
        EXPECT_TRUE(run.Run());
        EXPECT_EQ(run.PostedRows(), c.postedCents ? 1 : 0);
        EXPECT_EQ(count("BarzahlerStapel"), c.postedCents ? 0 : 1);
        if (c.postedCents) {
            EXPECT_EQ(count("KT", QStringLiteral("BelegArt = 'B' AND Betrag = %1")
                                      .arg(Cents::fromCents(-*c.postedCents).toPlainText())),
                      1);
        } else {
            EXPECT_EQ(count("KT"), 0);
            EXPECT_TRUE(run.Fehlertext().startsWith("01.12.2026: Nicht gebucht, "))
                << run.Fehlertext().toStdString();
            EXPECT_TRUE(run.Fehlertext().endsWith(": 1000 Anna (Beleg B9)"))
                << run.Fehlertext().toStdString();
            EXPECT_TRUE(run.Fehlbetrag().isZero());
        }
    }
}

// The account sheet and the journal number their lines with whole numbers:
// a receipt number of digits is typed and booked as it stands; other text
// is refused at entry, and where it comes stored (the handheld's
// "EKK-Beleg", a row of an older version) it books 0 and stays in the
// journal text.
TEST_F(CashPayerWindow, TheReceiptNumberReachesTheAccountSheetAndTheJournal) {
    struct Case {
        const char* receipt;
        bool saved;
        qint64 booked; // KT.BelegNr and Journal.Belegnummer
    };
    const Case cases[] = {
        {"4711", true, 4711},
        {" 12 ", true, 12},
        {"2147483647", true, 2147483647}, // the largest the columns hold
        {"", true, 0},                    // no number on the receipt
        {"B1", false, 0},
        {"EKK-Beleg", false, 0}, // the handheld's receipt without a number
        {"12.5", false, 0},
        {"2147483648", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receipt);
        for (const char* table : {"BarzahlerStapel", "KT", "Journal", "OP"})
            exec(QStringLiteral("DELETE FROM %1").arg(table));
        {
            auto window = typeNewPayment(QString::fromUtf8(c.receipt), "12,50");
            interaction().clear();
            EXPECT_EQ(window->Speichern(), c.saved);
            EXPECT_EQ(count("BarzahlerStapel"), c.saved ? 1 : 0);
            const QStringList said = interaction().messageTexts();
            EXPECT_EQ(said.size(), 1) << said.join(" | ").toStdString();
            if (said.size() == 1 && !c.saved) {
                EXPECT_TRUE(said.first().startsWith(QStringLiteral("Die Belegnummer \"%1\" ist nicht möglich")
                                                        .arg(QString::fromUtf8(c.receipt))))
                    << said.first().toStdString();
            }
        }

        exec("DELETE FROM BarzahlerStapel");
        row(anna, 1250, -1, QString::fromUtf8(c.receipt));
        CashPayerPostingRun run(*db);
        EXPECT_TRUE(run.Run());
        EXPECT_EQ(run.PostedRows(), 1);
        EXPECT_EQ(count("KT", QStringLiteral("BelegArt = 'B' AND BelegNr = %1").arg(c.booked)), 1);
        EXPECT_EQ(count("Journal", QStringLiteral("JournalHerkunft = 'BZ' AND Belegnummer = %1 AND "
                                                  "BuchungsText = '1000 Anna (Ref.:%2)'")
                                       .arg(c.booked)
                                       .arg(QString::fromUtf8(c.receipt).left(15))),
                  1);
        // A receipt booked as 0 for want of a number is named as typed.
        EXPECT_EQ(run.Fehlertext(),
                  c.saved ? QString()
                          : QStringLiteral("01.12.2026: Belegnummer besteht nicht nur aus Ziffern (0 bis "
                                           "2147483647), mit Belegnummer 0 gebucht: 1000 Anna   EUR 12,50 (Beleg %1)")
                                .arg(QString::fromUtf8(c.receipt)));
        expectConsistent();
    }
}

// A run that did not end (stopped here; killed or without power alike: its
// list was only in memory) booked receipts of no number as 0. The next run
// names them, also where it finds no row left (the rest deleted meanwhile),
// and the window shows them; a further run names them no more.
TEST_F(CashPayerWindow, ARunAfterAStoppedOneNamesTheReceiptsItBookedAsZero) {
    const struct {
        const char* what;
        bool restDeleted;
        bool throughTheWindow;
    } cases[] = {
        {"rows left", false, false},
        {"the batch emptied meanwhile, through the window", true, true},
    };
    const QString bookedAsZero = QString::fromUtf8("01.12.2026: Belegnummer besteht nicht nur aus Ziffern (0 "
                                                   "bis 2147483647), mit Belegnummer 0 gebucht: ");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"BarzahlerStapel", "KT", "Journal", "OP"})
            exec(QStringLiteral("DELETE FROM %1").arg(table));
        // Each receipt pays an item exactly: the list names nothing else.
        invoice(anna, "RR", 1, 1000, kDay.addDays(-9));
        invoice(bert, "RR", 2, 2000, kDay.addDays(-9));
        invoice(anna, "RR", 3, 500, kDay.addDays(-8));
        row(anna, 1000, -1, "Q-601");
        row(bert, 2000, -1, "Q-602");
        row(anna, 500, -1, "17");
        {
            CashPayerPostingRun stopped(*db);
            EXPECT_FALSE(stopped.Run([](int handled, int) { return handled < 2; }));
            EXPECT_EQ(stopped.PostedRows(), 2);
        }
        if (c.restDeleted)
            exec("DELETE FROM BarzahlerStapel");
        const QStringList named = {bookedAsZero + "1000 Anna   EUR 10,00 (Beleg Q-601)",
                                   bookedAsZero + "1001 Bert   EUR 20,00 (Beleg Q-602)"};
        if (c.throughTheWindow) {
            auto window = open();
            interaction().clear();
            interaction().answerMessage(MsgResult::Yes);
            EXPECT_TRUE(window->Ausbuchen());
            const QString said = interaction().messageTexts().last();
            EXPECT_TRUE(said.contains(QString::fromUtf8(
                "Beim früheren, nicht beendeten Ausbuchen mit Belegnummer 0 gebucht (unten genannt): 2")))
                << qPrintable(said);
            EXPECT_TRUE(said.contains(named.join("\r\n"))) << qPrintable(said);
        } else {
            CashPayerPostingRun next(*db);
            ASSERT_TRUE(next.Run());
            EXPECT_EQ(next.PostedRows(), 1);
            EXPECT_EQ(next.NamedFromEarlierRuns(), 2);
            EXPECT_EQ(next.Fehlertext().split("\r\n"), named);
        }
        CashPayerPostingRun further(*db);
        ASSERT_TRUE(further.Run());
        EXPECT_EQ(further.NamedFromEarlierRuns(), 0);
        EXPECT_EQ(further.Fehlertext(), "Keine Barzahlungen im Stapel vorhanden!");
        EXPECT_EQ(count("KT", "BelegArt = 'B' AND BelegNr = 0"), 2);
        expectConsistent();
    }
}

TEST_F(CashPayerWindow, PrintsGroupedAndPosts) {
    row(anna, 1000);
    auto window = open();
    QList<ListPrint::Job> jobs;
    const ListPrint::Printer before = ListPrint::Install([&jobs](const ListPrint::Job& job) {
        jobs.append(job);
        return true;
    });
    window->StapelDrucken("GRPTAG");
    window->StapelDrucken("GRPGES");
    ListPrint::Install(before);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0].dataset, "BZStapel");
    EXPECT_EQ(jobs[0].formKey, "Barzahler Stapel");
    EXPECT_TRUE(jobs[0].sql.endsWith("ORDER BY BarzahlerStapel.Datum, DS.KNR;"));
    EXPECT_TRUE(jobs[1].sql.startsWith("SELECT GS.Geselle_Nummer"));
    ASSERT_EQ(jobs[1].variables.size(), 1);
    EXPECT_EQ(jobs[1].variables[0].value.toString(), "GRPGES");

    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(window->Ausbuchen());
    const QString said = interaction().messageTexts().last();
    EXPECT_TRUE(said.startsWith("Barzahlungen gebucht: 1\r\nSumme: 10,00 EUR\r\nIm Stapel verblieben: 0")) << qPrintable(said);
    EXPECT_TRUE(said.contains("Es sind KEINE Fehler beim Einbuchen der Barz"));
    EXPECT_EQ(count("BarzahlerStapel"), 0);
    EXPECT_EQ(count("KT", "BelegArt = 'B'"), 1);
}

constexpr char kCashPostingWorkstation[] = "RUVOL_CASH_BATCH_POSTED_ELSEWHERE";

// Runs only as the other workstation of the test below: posts the batch
// through the window, holding still at its question whether to post it and
// again while its report is shown.
TEST_F(CashPayerWindow, OtherWorkstationPostsTheBatch) {
    const QStringList arguments = qEnvironmentVariable(kCashPostingWorkstation).split('|');
    if (arguments.size() != 2)
        GTEST_SKIP()
            << "runs only as the other workstation of OnlyAPostingKeepsTheOthersOutAndTheyLearnWhichOne";
    postAsOtherWorkstation(arguments.at(0), arguments.at(1));
    auto window = open();
    EXPECT_TRUE(window->Ausbuchen());
    const QString said = interaction().messageTexts().last();
    EXPECT_TRUE(said.contains("Barzahlungen gebucht: 1\r\nSumme: 40,00 EUR\r\nIm Stapel verblieben: 0"))
        << qPrintable(said);
}

// Runs only as the other workstation of the tests that name who posts.
TEST_F(CashPayerWindow, OtherWorkstationHoldsAPostingLock) {
    const QStringList arguments = qEnvironmentVariable(kPostingLockHolder).split('|');
    if (arguments.size() != 3)
        GTEST_SKIP() << "runs only as the other workstation of a test that names who posts";
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                       arguments.at(0));
    const auto posting = AutomaticPosting::PostingAlone(arguments.at(1), QStringLiteral("%1"), QString());
    ASSERT_TRUE(posting);
    SecondProcess::holdAt(arguments.at(2));
}

// A workstation at its question whether to post holds nobody up: another
// posts the batch meanwhile, and the first, answered, posts what the batch
// holds by then. Its report left open stands in nobody's way either. Only
// while one posts is another refused, and told which workstation posts.
// Each payment is booked once.
TEST_F(CashPayerWindow, OnlyAPostingKeepsTheOthersOutAndTheyLearnWhichOne) {
    for (const qint64 cents : {1000, 2000, 3000})
        row(anna, cents);
    QTemporaryDir folder;
    QProcess other;
    SecondProcess::start(other, kCashPostingWorkstation, db->FileName() + '|' + folder.path(),
                         "CashPayerWindow.OtherWorkstationPostsTheBatch");
    ASSERT_TRUE(SecondProcess::waitUntilHeld(folder.path())) << SecondProcess::passed(other).message();

    auto window = open();
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(window->Ausbuchen());
    EXPECT_EQ(count("KT", "BelegArt = 'B'"), 3);

    row(anna, 4000);
    const QString report = folder.filePath(QStringLiteral("bericht"));
    ASSERT_TRUE(QDir().mkpath(report));
    SecondProcess::letGo(folder.path());
    ASSERT_TRUE(SecondProcess::waitUntilHeld(report)) << SecondProcess::passed(other).message();
    auto again = open();
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(again->Ausbuchen());
    EXPECT_TRUE(interaction().messageTexts().last().contains("Der Barzahlerstapel ist leer."))
        << interaction().messageTexts().join('\n').toStdString();
    SecondProcess::letGo(report);
    ASSERT_TRUE(SecondProcess::passed(other));
    EXPECT_EQ(count("KT", "BelegArt = 'B'"), 4);

    row(anna, 5000);
    QTemporaryDir posting;
    QProcess holder;
    holdPostingLockElsewhere(holder, "barzahlerstapel", posting.path());
    auto refused = open();
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_FALSE(refused->Ausbuchen());
    EXPECT_EQ(
        interaction().messageTexts().last(),
        QStringLiteral("Ein anderer Arbeitsplatz (%1 (Admin)) bucht gerade den Barzahlerstapel aus. Bitte "
                       "starten Sie das Ausbuchen erneut, wenn er fertig ist. Es wurde nichts gebucht.")
            .arg(LocalProcess::workstationName()));
    SecondProcess::letGo(posting.path());
    ASSERT_TRUE(SecondProcess::passed(holder));
    EXPECT_EQ(count("BarzahlerStapel"), 1);
    EXPECT_EQ(count("KT", "BelegArt = 'B'"), 4);
    expectConsistent();
}

constexpr char kOtherUsersWorkstation[] = "RUVOL_CASH_BATCH_POSTED_BY_ANOTHER_USER";
constexpr int kRowsOfTwoUsers = 200;

// What a workstation last says when the posting lock kept it apart from the
// other: refused, naming the workstation that posts, or it posted the whole
// batch, or found it empty; never a share of it, the rest taken by the other
// meanwhile.
bool keptApartByTheLock(const QString& said, int rows) {
    return (said.startsWith("Ein anderer Arbeitsplatz (") && said.contains('@' + LocalProcess::hostName() + " (")) ||
           said.contains(QStringLiteral("Barzahlungen gebucht: %1\r\n").arg(rows)) ||
           said.contains("Der Barzahlerstapel ist leer.");
}

// Runs only as the other workstation of the test below, started as another
// system user: posts the batch through the window once let go at its
// question. The lock keeps it apart from the first: never refused for the
// lock files' sake, never left to post beside the other.
TEST_F(CashPayerWindow, AnotherUsersWorkstationPostsTheBatch) {
    const QStringList arguments = qEnvironmentVariable(kOtherUsersWorkstation).split('|');
    if (arguments.size() != 2)
        GTEST_SKIP()
            << "runs only as the other workstation of WorkstationsOfTwoSystemUsersPostEachPaymentOnce";
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                       arguments.at(0));
    const QString folder = arguments.at(1);
    interaction().answerMessageWith([folder](const QString&) {
        SecondProcess::holdAt(folder);
        return int(MsgResult::Yes);
    });
    auto window = open();
    window->Ausbuchen();
    const QString said = interaction().messageTexts().last();
    EXPECT_TRUE(keptApartByTheLock(said, kRowsOfTwoUsers)) << qPrintable(said);
}

// Two workstations of two system users post one batch at once. The firm is
// shared as an office shares it: its folder and file open to every user, or
// to the users of one group (a folder without the setgid bit, so what each
// user makes there takes that user's own group unless the program gives it
// the file's). The lock files beside it serve both, whichever workstation
// makes them: one posts while the other is told who does (or finds what is
// left), and each payment is booked once.
TEST_F(CashPayerWindow, WorkstationsOfTwoSystemUsersPostEachPaymentOnce) {
    constexpr int kFirmsGroup = 4711; // no group of either user's own
    struct Sharing {
        const char* name;
        int group; // -1: every user
        mode_t folder;
        mode_t file;
    };
    const Sharing sharings[] = {{"every user", -1, 0777, 0666}, {"one group", kFirmsGroup, 0770, 0660}};
    const QString firm = db->FileName();
    int posted = 0;
    for (const Sharing& sharing : sharings) {
        SCOPED_TRACE(sharing.name);
        db.reset();
        ASSERT_FALSE(DatabaseAccessLock::usedHere(firm));
        ASSERT_TRUE(QDir(UserPresence::folderOf(firm)).removeRecursively());
        for (const auto& [path, mode] :
             {std::pair{QFileInfo(firm).absolutePath(), sharing.folder}, std::pair{firm, sharing.file}}) {
            const QByteArray name = QFile::encodeName(path);
            ASSERT_EQ(::chown(name.constData(), uid_t(-1), gid_t(sharing.group < 0 ? 0 : sharing.group)), 0);
            ASSERT_EQ(::chmod(name.constData(), mode), 0);
        }
        db = std::make_unique<clsDatabase>();
        for (int i = 0; i < kRowsOfTwoUsers; ++i)
            row(anna, 100 + posted + i);
        QTemporaryDir folder;
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
        QProcess other;
        if (!SecondProcess::startAsAnotherUser(other, kOtherUsersWorkstation, firm + '|' + folder.path(),
                                               "CashPayerWindow.AnotherUsersWorkstationPostsTheBatch",
                                               folder.path(), sharing.group))
            GTEST_SKIP() << "no second system user to be had: only a test run by the superuser starts one";
        ASSERT_TRUE(SecondProcess::waitUntilHeld(folder.path())) << SecondProcess::passed(other).message();

        auto window = open();
        interaction().clear();
        interaction().answerMessage(MsgResult::Yes);
        SecondProcess::letGo(folder.path());
        window->Ausbuchen();
        ASSERT_TRUE(SecondProcess::passed(other));
        const QString said = interaction().messageTexts().last();
        EXPECT_TRUE(keptApartByTheLock(said, kRowsOfTwoUsers)) << qPrintable(said);
        posted += kRowsOfTwoUsers;
        EXPECT_EQ(count("BarzahlerStapel"), 0);
        EXPECT_EQ(count("KT", "BelegArt = 'B'"), posted);
        expectConsistent();
    }
}

constexpr char kCashRunWorkstation[] = "RUVOL_CASH_BATCH_RUN_ELSEWHERE";

namespace {

// As the other workstation named by `variable` ("firm|hand-shake folder"): a
// run over the firm's batch with no lock around it, holding still once it
// has read the rows; `check` looks at the run when it is over. False in any
// other process.
bool runOverTheBatchElsewhere(const char* variable, const std::function<void(const CashPayerPostingRun&)>& check) {
    const QStringList arguments = qEnvironmentVariable(variable).split('|');
    if (arguments.size() != 2)
        return false;
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                       arguments.at(0));
    clsDatabase firm;
    CashPayerPostingRun run(firm);
    EXPECT_TRUE(run.Run([&](int handled, int) {
        if (handled == 0)
            SecondProcess::holdAt(arguments.at(1));
        return true;
    }));
    check(run);
    return true;
}

} // namespace

// Runs only as the other workstation of the test below.
TEST_F(CashPayer, OtherWorkstationRunsOverTheBatch) {
    if (!runOverTheBatchElsewhere(kCashRunWorkstation, [](const CashPayerPostingRun& run) {
            EXPECT_EQ(run.ReadRows(), 3);
            EXPECT_EQ(run.PostedRows(), 0);
            EXPECT_EQ(run.GoneMeanwhile(), 3);
        }))
        GTEST_SKIP() << "runs only as the other workstation of TwoRunsWithoutALockBookEachRowOnce";
}

// Two runs over one batch at once where no lock keeps them apart (a file
// system without locks): each row is booked once, by the run that took it
// out of the batch; the other passes over it.
TEST_F(CashPayer, TwoRunsWithoutALockBookEachRowOnce) {
    for (const qint64 cents : {1000, 2000, 3000})
        row(anna, cents);
    QTemporaryDir folder;
    QProcess other;
    SecondProcess::start(other, kCashRunWorkstation, db->FileName() + '|' + folder.path(),
                         "CashPayer.OtherWorkstationRunsOverTheBatch");
    ASSERT_TRUE(SecondProcess::waitUntilHeld(folder.path())) << SecondProcess::passed(other).message();
    CashPayerPostingRun run(*db);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.PostedRows(), 3);
    SecondProcess::letGo(folder.path());
    ASSERT_TRUE(SecondProcess::passed(other));
    EXPECT_EQ(count("KT", "BelegArt = 'B'"), 3);
    EXPECT_EQ(count("Journal", "JournalHerkunft = 'BZ'"), 3);
    expectConsistent();
}

constexpr char kWholeBatchWorkstation[] = "RUVOL_CASH_BATCH_WHOLE_RUN_ELSEWHERE";

// Runs only as the other workstation of the test below.
TEST_F(CashPayer, OtherWorkstationRunsTheWholeBatch) {
    if (!runOverTheBatchElsewhere(kWholeBatchWorkstation, [](const CashPayerPostingRun& run) {
            EXPECT_EQ(run.PostedRows() + run.GoneMeanwhile(), run.ReadRows());
        }))
        GTEST_SKIP() << "runs only as the other workstation of TwoRunsAtOnceLeaveNoGapInTheJournalLines";
}

// Two runs over one batch at the same moment where no lock keeps them apart:
// each row is booked once, and the journal lines the two book between them
// follow on from the firm's counter without a number left out.
TEST_F(CashPayer, TwoRunsAtOnceLeaveNoGapInTheJournalLines) {
    constexpr int kRows = 150;
    exec("UPDATE FS SET JournalZeile = 40");
    for (int i = 0; i < kRows; ++i)
        row(anna, 100 + i);
    QTemporaryDir folder;
    QProcess other;
    SecondProcess::start(other, kWholeBatchWorkstation, db->FileName() + '|' + folder.path(),
                         "CashPayer.OtherWorkstationRunsTheWholeBatch");
    ASSERT_TRUE(SecondProcess::waitUntilHeld(folder.path())) << SecondProcess::passed(other).message();
    CashPayerPostingRun run(*db);
    ASSERT_TRUE(run.Run([&](int handled, int) {
        if (handled == 0)
            SecondProcess::letGo(folder.path());
        return true;
    }));
    ASSERT_TRUE(SecondProcess::passed(other));
    EXPECT_EQ(count("BarzahlerStapel"), 0);
    EXPECT_EQ(count("KT", "BelegArt = 'B'"), kRows);
    // The lines of the whole journal, and those of each journal page as the
    // journal prints them.
    QList<qint64> lines;
    QMap<qint64, QList<qint64>> pages;
    for (RecordsetPtr r = db->GetConnection().Execute(
             "SELECT JournalNummer, Journalzeile FROM Journal ORDER BY Journalzeile");
         !r->Eof(); r->MoveNext()) {
        lines.append(r->Value(1).toLongLong());
        pages[r->Value(0).toLongLong()].append(r->Value(1).toLongLong());
    }
    ASSERT_EQ(lines.size(), kRows);
    const auto withoutGap = [](const QList<qint64>& numbers) {
        for (qsizetype i = 1; i < numbers.size(); ++i)
            if (numbers[i] != numbers[i - 1] + 1)
                return false;
        return true;
    };
    EXPECT_EQ(lines.first(), 41);
    EXPECT_TRUE(withoutGap(lines));
    for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
        QStringList numbers;
        for (const qint64 line : page.value())
            numbers.append(QString::number(line));
        EXPECT_TRUE(withoutGap(page.value()))
            << "page " << page.key() << ": " << numbers.join(' ').toStdString();
    }
    expectConsistent();
}

// A batch without rows opens ready for a new payment: customer, receipt and
// amount typed on arrival are stored by F11. A save that cannot happen says
// why.
TEST_F(CashPayerWindow, TheRowTypedOnArrivalIsStoredOrTheRefusalSaysWhy) {
    const struct {
        const char* name;
        bool rowInBatch;
        bool noRowChosen;
        qint64 stored; // rows of receipt 17 afterwards
        QString said;
    } cases[] = {
        {"empty batch", false, false, 1, "Speichern erfolgreich!"},
        {"no row chosen", true, true, 0,
         QString::fromUtf8(
             "Speichern nicht erfolgreich!\nEs ist keine Zahlung gewählt. Mit F3 beginnen Sie eine "
             "neue Zahlung.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM BarzahlerStapel");
        if (c.rowInBatch)
            row(bert, 2000);
        auto window = open();
        if (c.noRowChosen)
            window->cgBarzahler->setCurrentIndex(QModelIndex());
        window->txtKNRVon->setText("1000");
        emit window->txtKNRVon->editingFinished();
        window->Text2->setText("17");
        window->Text5->setText("12,50");
        emit window->Text5->editingFinished();
        interaction().clear();
        const QList<QAction*> actions = window->findChildren<QAction*>();
        const auto save = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
            return action->shortcut() == QKeySequence(Qt::Key_F11);
        });
        ASSERT_NE(save, actions.end());
        (*save)->trigger();
        EXPECT_EQ(interaction().messageTexts(), QStringList{c.said});
        EXPECT_EQ(count("BarzahlerStapel",
                        QStringLiteral("Belegnr = '17' AND BetragEUR = 12.5 AND KundenID = %1").arg(anna)),
                  c.stored);
    }
}

// An Italian firm reads the posting's question and result in Italian, its
// error lines among them.
TEST_F(CashPayerWindow, AnItalianFirmReadsThePostingInItalian) {
    const struct {
        const char* name;
        long journeyman; // -1: the firm's
        QStringList parts;
    } cases[] = {
        {"posted",
         -1,
         {"Pagamenti registrati: 1",
          "NON si sono verificati errori nella registrazione dei pagamenti in contanti.",
          "Consiglio: stampi il registro contabilità"}},
        {"unknown journeyman",
         999,
         {"Si sono verificati errori nella registrazione dei pagamenti in contanti (",
          ": operaio sconosciuto: 1000", "EUR 10,00 (ricevuta 4711)", "Totale importo mancante EUR: 10,00"}},
    };
    const int before = Globales::AktuelleSprache;
    exec("UPDATE FS SET Code_Sprache = 1"); // the firm reads Italian
    Globales::AktuelleSprache = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM BarzahlerStapel");
        row(anna, 1000, c.journeyman);
        auto window = open();
        interaction().clear();
        interaction().answerMessage(MsgResult::Yes);
        EXPECT_TRUE(window->Ausbuchen());
        const QStringList said = interaction().messageTexts();
        ASSERT_EQ(said.size(), 2);
        EXPECT_EQ(said.first(), "Vuole registrare tutti i pagamenti in contanti del lotto?");
        for (const QString& part : c.parts)
            EXPECT_TRUE(said.last().contains(part)) << qPrintable(said.last());
        for (const char* german : {"Es sind", "Fehler", "Beleg", "Geselle", "Summe", "Tipp"})
            EXPECT_FALSE(said.last().contains(QLatin1String(german)))
                << german << ": " << qPrintable(said.last());
    }
    Globales::AktuelleSprache = before;
}

} // namespace
