// The bank collection on the benchmark firm with 10,000 unprinted fee
// invoices of bank-collection customers (three lines each, listed in the
// remittance text; every tenth with arrears) and 10,000 printed immediate
// invoices without bank voucher: each direct debit (message, bookings and
// marks in one transaction, file) beside the same bookings through prepared,
// bound C-API statements plus the same bytes written with QFile, with the
// memory the run grows by; the data-carrier protocol of 10,000 debits; the
// repeat print of 1,000 immediate invoices into PDF files beside the same
// documents painted with QPdfWriter.
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/ShippedForms.h"
#include "billing/DatentraegerProtokoll.h"
#include "billing/DirDebWriter.h"
#include "billing/FeeInvoiceDirectDebit.h"
#include "billing/ImmediateInvoiceDirectDebit.h"
#include "billing/InvoiceOutputKinds.h"
#include "billing/frmARWHDruck.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/DateInput.h"
#include "reports/PrintOptionsDialog.h"
#include "testsupport/TestEnvironment.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Times two bank collections and the repeat print through the program's own classes, and beside
// each the same work done by plain SQLite and Qt calls, the anchor. A template firm is built once;
// before each of these runs installDebitFirm copies it over the company database, since a
// collection changes what it books. The program side of a collection goes first and leaves its
// file's bytes in the fixture, and its anchor writes those bytes again after booking. Setup
// happens with the timer paused, and scripted answers stand in for the user. The protocol
// benchmark works on a writer in memory.
const int kDebitCustomers = BenchFirm::Scaled(10000);
const QDate kDebitBenchDay(2026, 12, 14);

// Size and schema version are part of the name, so a firm built for other values is a different
// file. A change to fillDebits alone does not alter the name.
QString debitFirmName() {
    const SchemaUpgrade::Version version = SchemaUpgrade::programVersion();
    return QStringLiteral("directdebit-%1-v%2.%3.%4-r3.db")
        .arg(kDebitCustomers)
        .arg(version.major)
        .arg(version.minor)
        .arg(version.revision);
}

// Every customer collects by bank: one unprinted fee invoice with its open
// item, and one printed immediate invoice with its open item.
void fillDebits(DatabaseFile& file) {
    // One bank and one payment term are enough, as the documents and customers refer to number 1.
    // All customers get Rechnungsformular 0, which the anchors' queries ask for, and an account
    // number made from their ID: 42 gives 000000042.
    BenchFirm::Exec(
        file, QStringLiteral(
                  "INSERT INTO Banken (BankID, BankKuerzel, BankText, BankBLZ, BankKontonummer) VALUES "
                  "(1, 'SP', 'Sparkasse', '20111', '7654321');"
                  "INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES (1, 14, 8, 2);"
                  "UPDATE DS SET Rechnungsformular = 0, RechnungBeiAbbucher = 0, BLZ = '32000', KTO = "
                  "printf('%09d', ID), ZahlBedArtikel = 1;"
                  "UPDATE FS SET AngezeigteWaehrung = 1, JournalSeite = 1, JournalZeile = 0, "
                  "Code_Detailpositionen = 1, "
                  "Firmenkopf1 = 'Rauchfangkehrer Muster', Firmenkopf2 = 'Hauptplatz 1, 6020 Innsbruck';"));
    // Replaces %1 in both row counters below. A single arg call fills only the lowest marker, so
    // the %04d meant for SQLite's printf stays as it is.
    const QString count = QString::number(kDebitCustomers);
    // The order counts: lines and open items are selected from RG, so RG is filled first, and the
    // open items of the immediate invoices follow AR. Customer 10 gets fee invoice 50010 over 120
    // with arrears of 12.50, the older open item 40010 over the same 12.50, and immediate invoice
    // 80010 over 60.
    BenchFirm::Exec(
        file,
        QStringLiteral(
            "INSERT INTO RG (ID, RGRechNr, RGRechDatum, RGKundenNr, RGUnterKundenNr, RGReihenfolge, "
            "RGAusgegeben, "
            "RGBankbeleg, RGLetztesDruckformat, RGBank, RGTageNetto, RGTageSkonto, RGSkontoProzent, "
            "RGNettoEUR, "
            "RGMwStEUR, RGBruttoEUR, RGNettoATS, RGMwStATS, RGBruttoATS, RGRueckGutEUR, RGRueckGutATS, "
            "RGBonusEUR, "
            "RGBonusATS, RGAbrechZeitraum, RGHauptueberpruefungAusweisen, RGDruckIstTermine, RGTextierung) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT i, 50000 + i, '2026-11-02', i, 0, 0, 0, 0, 0, 1, 14, 8, 2, 100, 20, 120, 1376.03, "
            "275.21, "
            "1651.24, IIF(i % 10 = 0, 12.5, 0), IIF(i % 10 = 0, 172, 0), 0, 0, 'Jänner bis Dezember 2026', "
            "0, 0, 0 "
            "FROM n;"
            "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, "
            "RGDET_Bauarttext, "
            "RGDET_Preislistetext, RGDET_Betrag, RGDET_Menge, RGDET_Haupueberpruefung) "
            "WITH RECURSIVE z(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM z WHERE k < 3) "
            "SELECT RG.ID, z.k, 1, printf('%04d', 100 + z.k), 1, 'Fang gemauert', 'Kehrung Position ' || "
            "z.k, 40, 2, 0 "
            "FROM RG, z;"
            "INSERT INTO OP (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, "
            "Zahlungsbetrag, "
            "ZahlungATS, AusgleichsKZ, Mahnstufe) SELECT RGKundenNr, RGRechDatum, 0, RGRechNr, 'RR', "
            "RGBruttoEUR, "
            "RGBruttoATS, 0, 0, 0, 0 FROM RG;"
            // The arrears every tenth invoice carries: an older invoice still open.
            "INSERT INTO OP (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, "
            "Zahlungsbetrag, ZahlungATS, AusgleichsKZ, Mahnstufe) SELECT RGKundenNr, '2026-05-02', 0, "
            "40000 + RGKundenNr, 'RR', RGRueckGutEUR, RGRueckGutATS, 0, 0, 0, 0 FROM RG WHERE RGRueckGutEUR "
            "<> 0;"
            "INSERT INTO AR (ID, BelegNr, Datum, KundenID, BankID, Mwst1, Mwst1MwstEUR, Mwst1MwstATS, "
            "WarenwertEUR, "
            "WarenwertATS, EndBetragEUR, EndBetragATS, RueckGutEUR, RueckGutATS, Gedruckt, Rechnungsart, "
            "Bankbeleg) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT i, 80000 + i, '2026-11-10', i, 1, 20, 10, 137.6, 50, 688.02, 60, 825.62, "
            "IIF(i % 10 = 0, 12.5, 0), IIF(i % 10 = 0, 172, 0), -1, 0, 0 FROM n;"
            "INSERT INTO OP (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, "
            "Zahlungsbetrag, "
            "ZahlungATS, AusgleichsKZ, Mahnstufe) SELECT KundenID, Datum, 0, BelegNr, 'RA', EndBetragEUR, "
            "EndBetragATS, 0, 0, 0, 0 FROM AR;")
            .arg(count));
    // Gathers the statistics of SQLite's planner once in the template, so every copy of the firm
    // brings them along for both sides.
    file.exec(QStringLiteral("ANALYZE"));
}

struct DebitFixture {
    TestEnvironment env;
    QString firm = BenchFirm::BuildOnce(debitFirmName(), [](DatabaseFile& file) {
        BenchFirm::Fill(file, {.customers = kDebitCustomers});
        fillDebits(file);
    });
    QString bankFolder = env.folder() + QStringLiteral("/bank");
    // The file each program run wrote: what its anchor writes.
    QByteArray feeBytes[2], immediateBytes; // fee invoices without and with their lines
};

DebitFixture& debitFixture() {
    static DebitFixture f;
    return f;
}

void installDebitFirm() {
    DebitFixture& f = debitFixture();
    const QString company = clsDatabase::CompanyDatabasePath(1);
    // QFile::copy does not overwrite, so the old database has to go first. Its -wal and -shm files
    // go too: SQLite could otherwise take a log of the old database for one of the new.
    QFile::remove(company);
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(company + QLatin1String(suffix));
    QFile::copy(f.firm, company);
    // A copy takes over the permissions of its source, so it is made writable in case the template
    // is not.
    QFile(company).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Emptied so that a file found after the run was written by that run.
    QDir(f.bankFolder).removeRecursively();
    QDir().mkpath(f.bankFolder);
    clsOption().LetTextBoxRegistryValue(f.bankFolder, QStringLiteral("DTADateiPfad"));
    // Sets the program's clock to the day on which AnchorBooking books too, so the dates of the
    // bookings do not depend on when the benchmark runs.
    Clock::fix(Clock::wallClock(kDebitBenchDay, QTime(9, 30)));
}

// 1: the firm lists the invoice lines in the remittance text (as it was
// built), 0: it does not.
void listInvoiceLines(int detail) {
    // Must come after installDebitFirm, which puts back the template and with it the value 1.
    clsDatabase db;
    db.GetConnection().Execute(QStringLiteral("UPDATE FS SET Code_Detailpositionen = %1").arg(detail));
}

QString debitFile() {
    return debitFixture().bankFolder + QStringLiteral("/DTAus.txt");
}

QByteArray readDebitFile() {
    QFile file(debitFile());
    // A missing file gives an empty array, which the anchors take as a sign that the program side
    // has not run.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Yes to the question before the file, the success message, No to the
// protocol, OK to what follows.
void answerDebitQuestions() {
    ScriptedInteraction& interaction = debitFixture().env.interaction();
    // Drops answers left from an earlier run; the rest are given in the order in which the
    // questions come.
    interaction.clear();
    interaction.answerMessage(MsgResult::Yes);
    interaction.answerMessage(MsgResult::OK);
    interaction.answerMessage(MsgResult::No);
}

void writeAnchorBytes(const QByteArray& bytes) {
    QFile file(debitFile());
    // Opening for writing cuts the file to zero first. A short write ends the program, as the
    // anchor would otherwise be timed with less work.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("the anchor's file cannot be written");
}

// Books one debit as the program does: open item settled, the arrears item,
// the journal line with its counter, the sheet line with the day's running
// number, the document's mark.
struct AnchorBooking {
    // Prepares its eight statements once for all debits of a run. itemCode becomes part of the
    // first query and selects the kind of open item, RR for fee invoices or RA for immediate ones;
    // mark is a whole UPDATE that takes the document's ID as ?1. The connection is only borrowed,
    // so it must outlive this object.
    explicit AnchorBooking(sqlite3* db, const char* itemCode, const char* mark)
        : db(db),
          items(db, QByteArray(QByteArray("SELECT ID, Betrag, BetragATS FROM OP WHERE KundenNr = ?1 AND "
                                          "BelegNr = ?2 AND BelegArt = '") +
                               itemCode + "'")
                        .constData()),
          settle(db, "UPDATE OP SET Zahlungsbetrag = ?1, ZahlungATS = ?2, AusgleichsKZ = -1, ZahlDatum = ?3 "
                     "WHERE ID = ?4"),
          arrears(db,
                  "INSERT INTO OP (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, "
                  "Zahlungsbetrag, ZahlungATS, AusgleichsKZ, ZahlDatum, Mahnstufe) VALUES (?1, ?2, 0, ?3, "
                  "'EB', 0, 0, ?4, ?5, 0, ?2, 0)"),
          counter(db, "UPDATE FS SET JournalZeile = JournalZeile + 1 RETURNING JournalZeile"),
          running(db, "SELECT Max(lfdNr) FROM KT WHERE BelegDatum = ?1"),
          journal(
              db,
              "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
              "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoATS, NettoATS, MwStATS, "
              "RueckstandGuthabenATS, SkontoATS, BruttoEUR, NettoEUR, MwStEUR, RueckstandGuthabenEUR, "
              "SkontoEUR, BuchungsText, Buchungsdatum) VALUES (2, ?1, 'EB', ?2, 1, ?3, ?4, ?5, '', ?6, 0, "
              "0, 0, 0, ?7, 0, 0, 0, 0, 'Datenträger Ref.', ?5)"),
          sheet(db,
                "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, RechNr, BetragATS, "
                "Journalzeile, Storniert) VALUES (?1, ?2, ?3, ?4, 'EB', ?5, ?6, ?7, ?8, 0)"),
          marked(db, mark) {}

    // Meant to run inside the caller's transaction: counter, running number and bookings belong
    // together, and a debit broken off half way could not be taken back otherwise. Fee invoice
    // 50010 over 120 with 12.50 arrears settles its item with 120, adds an EB item with 12.50 paid
    // and writes -132.50 into journal and sheet.
    void book(qint64 documentId, qint64 customer, qint64 number, double eur, double ats, double rueckEur,
              double rueckAts, const char* kind) {
        const QByteArray today = kDebitBenchDay.toString(Qt::ISODate).toLatin1();
        sqlite3_bind_int64(items, 1, customer);
        sqlite3_bind_int64(items, 2, number);
        // There may be more than one open item for the number; each is settled with its own full
        // amount in both currencies.
        while (items.row()) {
            sqlite3_bind_double(settle, 1, sqlite3_column_double(items, 1));
            sqlite3_bind_double(settle, 2, sqlite3_column_double(items, 2));
            sqlite3_bind_text(settle, 3, today.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(settle, 4, sqlite3_column_int64(items, 0));
            settle.run(db);
        }
        sqlite3_reset(items);
        // Only documents with arrears get this item; in the built firm these are the customers
        // whose ID ends in 0.
        if (rueckEur != 0 || rueckAts != 0) {
            sqlite3_bind_int64(arrears, 1, customer);
            sqlite3_bind_text(arrears, 2, today.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(arrears, 3, number);
            sqlite3_bind_double(arrears, 4, rueckEur);
            sqlite3_bind_double(arrears, 5, rueckAts);
            arrears.run(db);
        }
        counter.row();
        const qint64 line = sqlite3_column_int64(counter, 0);
        sqlite3_reset(counter);
        sqlite3_bind_text(running, 1, today.constData(), -1, SQLITE_TRANSIENT);
        running.row();
        // Max over no rows is NULL, which is read as 0 here, so the first sheet line of a day gets
        // 1. The line inserted further down makes the next call find 1 and give 2.
        const qint64 lfdNr = sqlite3_column_int64(running, 0) + 1;
        sqlite3_reset(running);
        sqlite3_bind_int64(journal, 1, line);
        // The callers pass string literals, which outlive the statement, so no copy is needed; the
        // local texts are bound with SQLITE_TRANSIENT.
        sqlite3_bind_text(journal, 2, kind, -1, SQLITE_STATIC);
        sqlite3_bind_int64(journal, 3, customer);
        sqlite3_bind_int64(journal, 4, number);
        sqlite3_bind_text(journal, 5, today.constData(), -1, SQLITE_TRANSIENT);
        // The payment is booked negative, with the arrears included: 1651.24 and 172 give
        // -1823.24.
        sqlite3_bind_double(journal, 6, -(ats + rueckAts));
        sqlite3_bind_double(journal, 7, -(eur + rueckEur));
        journal.run(db);
        sqlite3_bind_int64(sheet, 1, customer);
        sqlite3_bind_text(sheet, 2, today.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(sheet, 3, lfdNr);
        sqlite3_bind_int64(sheet, 4, number);
        sqlite3_bind_double(sheet, 5, -(eur + rueckEur));
        const QByteArray rechNr = QByteArray::number(number);
        sqlite3_bind_text(sheet, 6, rechNr.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(sheet, 7, -(ats + rueckAts));
        sqlite3_bind_int64(sheet, 8, line);
        sheet.run(db);
        sqlite3_bind_int64(marked, 1, documentId);
        marked.run(db);
    }

    sqlite3* db;
    PreparedStatement items, settle, arrears, counter, running, journal, sheet, marked;
};

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
}

// --- Fee invoices -----------------------------------------------------------------

void FeeInvoiceDebits(benchmark::State& state) {
    debitFixture();
    double debits = 0, growthMb = 0;
    for (auto _ : state) {
        // Setup runs with the timer paused. The firm is copied first, because the switch for the
        // lines is written into that copy.
        state.PauseTiming();
        installDebitFirm();
        listInvoiceLines(int(state.range(0)));
        answerDebitQuestions();
        InvoiceOutputSelection selection;
        selection.kind = InvoiceOutputKinds::BankCollection;
        bool designer = false;
        // The window's connection is open before the run starts.
        auto db = std::make_unique<clsDatabase>();
        FeeInvoiceDirectDebit run(*db);
        // The peak is reset and the resident size read right before the run, after the connection
        // is open, so their difference afterwards belongs to the run alone.
        PeakMemory::resetPeak();
        const long before = PeakMemory::readKb("VmRSS:");
        state.ResumeTiming();
        debits = run.Run(selection, designer).debits;
        state.PauseTiming();
        growthMb = double(PeakMemory::readKb("VmHWM:") - before) / 1024.0;
        // range(0) is the switch for the lines, so slot 1 holds the file with lines and slot 0 the
        // one without. The anchor with the same argument reads its slot.
        debitFixture().feeBytes[state.range(0)] = readDebitFile();
        state.ResumeTiming();
    }
    state.counters["debits"] = debits;
    state.counters["file_bytes"] = double(debitFixture().feeBytes[state.range(0)].size());
    state.counters["peak_growth_MB"] = growthMb;
}
BENCHMARK(FeeInvoiceDebits)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

void FeeInvoiceDebitsCApi(benchmark::State& state) {
    debitFixture();
    const QByteArray bytes = debitFixture().feeBytes[state.range(0)];
    // Benchmarks run in the order they are registered, so the bytes are there unless the program
    // side was filtered out.
    if (bytes.isEmpty())
        qFatal("FeeInvoiceDebitsCApi writes the file of FeeInvoiceDebits: run both");
    double debits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        installDebitFirm();
        listInvoiceLines(int(state.range(0)));
        // Opened inside the loop and after the copy, so it belongs to the fresh file, and closed
        // before another copy could replace it.
        SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
        sqlite3* db = connection.file().handle();
        state.ResumeTiming();
        exec(db, "BEGIN IMMEDIATE");
        {
            // The block around this ends the statements before COMMIT. The columns come in the
            // order book takes them, the bonus already added to the gross amount.
            PreparedStatement invoices(
                db,
                "SELECT RG.ID, RG.RGKundenNr, RG.RGRechNr, RG.RGBruttoEUR + RG.RGBonusEUR, RG.RGBruttoATS + "
                "RG.RGBonusATS, RG.RGRueckGutEUR, RG.RGRueckGutATS FROM DS INNER JOIN RG ON DS.ID = "
                "RG.RGKundenNr WHERE RG.RGAusgegeben = 0 AND RG.RGUnterKundenNr = 0 AND DS.Rechnungsformular "
                "= 0 "
                "ORDER BY RG.RGRechNr");
            // The mark sets RGAusgegeben, the column the query above asks to be 0, so the invoice
            // is not selected by a later collection.
            AnchorBooking booking(
                db, "RR",
                "UPDATE RG SET RGAusgegeben = -1, RGBankbeleg = -1, RGBankDatum = datetime('now'), "
                "RGDruckdatum = datetime('now'), RGLetztesDruckformat = 0 WHERE ID = ?1");
            // The journal page goes up once per run, the line counter in book once per debit.
            exec(db, "UPDATE FS SET JournalSeite = JournalSeite + 1");
            debits = 0;
            while (invoices.row()) {
                booking.book(sqlite3_column_int64(invoices, 0), sqlite3_column_int64(invoices, 1),
                             sqlite3_column_int64(invoices, 2), sqlite3_column_double(invoices, 3),
                             sqlite3_column_double(invoices, 4), sqlite3_column_double(invoices, 5),
                             sqlite3_column_double(invoices, 6), "RFK");
                ++debits;
            }
        }
        exec(db, "COMMIT");
        // Written after the commit and inside the timed part, so the anchor pays for the file as
        // well.
        writeAnchorBytes(bytes);
    }
    state.counters["debits"] = debits;
}
BENCHMARK(FeeInvoiceDebitsCApi)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

// --- Immediate invoices -----------------------------------------------------------

void ImmediateInvoiceDebits(benchmark::State& state) {
    debitFixture();
    double debits = 0, growthMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        installDebitFirm();
        answerDebitQuestions();
        // The range covers 2026-11-10, the date of every immediate invoice in the firm, so the
        // dates leave none of them out.
        const ImmediateInvoiceVouchers::Selection selection{.kind = ImmediateInvoiceVouchers::DirectDebit,
                                                            .datumVon = QDate(2026, 1, 1),
                                                            .datumBis = kDebitBenchDay};
        bool designer = false;
        // The window's connection is open before the run starts.
        auto db = std::make_unique<clsDatabase>();
        ImmediateInvoiceDirectDebit run(*db);
        PeakMemory::resetPeak();
        const long before = PeakMemory::readKb("VmRSS:");
        state.ResumeTiming();
        debits = run.Run(selection, designer);
        state.PauseTiming();
        growthMb = double(PeakMemory::readKb("VmHWM:") - before) / 1024.0;
        debitFixture().immediateBytes = readDebitFile();
        state.ResumeTiming();
    }
    state.counters["debits"] = debits;
    state.counters["file_bytes"] = double(debitFixture().immediateBytes.size());
    state.counters["peak_growth_MB"] = growthMb;
}
BENCHMARK(ImmediateInvoiceDebits)->Unit(benchmark::kSecond)->Iterations(1);

void ImmediateInvoiceDebitsCApi(benchmark::State& state) {
    debitFixture();
    const QByteArray bytes = debitFixture().immediateBytes;
    if (bytes.isEmpty())
        qFatal("ImmediateInvoiceDebitsCApi writes the file of ImmediateInvoiceDebits: run both");
    double debits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        installDebitFirm();
        SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
        sqlite3* db = connection.file().handle();
        state.ResumeTiming();
        exec(db, "BEGIN IMMEDIATE");
        {
            // Every condition holds for all immediate invoices the firm was built with: printed,
            // without bank voucher, Rechnungsart 0 and bank 1. The count can therefore be set
            // against the program's.
            PreparedStatement documents(
                db,
                "SELECT AR.ID, AR.KundenID, AR.BelegNr, AR.EndBetragEUR, AR.EndBetragATS, AR.RueckGutEUR, "
                "AR.RueckGutATS FROM AR INNER JOIN DS ON DS.ID = AR.KundenID WHERE AR.Rechnungsart = 0 AND "
                "AR.Gedruckt <> 0 AND AR.Bankbeleg = 0 AND DS.Rechnungsformular = 0 AND AR.BankID = 1 "
                "ORDER BY DS.KNR, AR.Datum, AR.BelegNr");
            // RA selects the open items that were made from AR; the mark turns Bankbeleg to -1, so
            // the document no longer meets the query above.
            AnchorBooking booking(db, "RA", "UPDATE AR SET Bankbeleg = -1 WHERE ID = ?1");
            exec(db, "UPDATE FS SET JournalSeite = JournalSeite + 1");
            debits = 0;
            while (documents.row()) {
                booking.book(sqlite3_column_int64(documents, 0), sqlite3_column_int64(documents, 1),
                             sqlite3_column_int64(documents, 2), sqlite3_column_double(documents, 3),
                             sqlite3_column_double(documents, 4), sqlite3_column_double(documents, 5),
                             sqlite3_column_double(documents, 6), "ART");
                ++debits;
            }
        }
        exec(db, "COMMIT");
        writeAnchorBytes(bytes);
    }
    state.counters["debits"] = debits;
}
BENCHMARK(ImmediateInvoiceDebitsCApi)->Unit(benchmark::kSecond)->Iterations(1);

// --- The data-carrier protocol ----------------------------------------------------

void ProtocolOf10000Debits(benchmark::State& state) {
    debitFixture();
    // Built once outside the loop, so only turning it into RTF is timed. The writer gets the same
    // fixed day and hour as the program's clock.
    DirDebWriter writer(QDateTime(kDebitBenchDay, QTime(9, 30)));
    DirDebAuftrag& group = writer.NeuerAuftrag(
        QStringLiteral("SCV"), 1, QStringLiteral("Rauchfangkehrer Muster"), QStringLiteral("Hauptplatz 1"));
    // Amounts and texts vary: i = 1000 gives reference #999, 120.23 and account 000001000. The
    // names hold braces and a backslash, which have a meaning in RTF and must be escaped there.
    for (int i = 1; i <= kDebitCustomers; ++i)
        group.Lastschriften().Add(QStringLiteral("#%1").arg(i - 1), Cents::fromCents(12000 + i % 977), 1,
                                  QStringLiteral("Jänner bis Dezember 2026"),
                                  QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')),
                                  QStringLiteral("Müller{Anna} \\ Huber, Hauptstraße %1").arg(i),
                                  QString::number(1000 + i), QStringLiteral("32000"));
    qsizetype size = 0;
    for (auto _ : state) {
        const QString rtf = DatentraegerProtokoll::RtfText(writer);
        size = rtf.size();
        benchmark::DoNotOptimize(rtf);
    }
    state.counters["rtf_chars"] = double(size);
}
BENCHMARK(ProtocolOf10000Debits)->Unit(benchmark::kMillisecond);

// --- The repeat print of immediate invoices -------------------------------------

const int kReprinted = BenchFirm::Scaled(1000);

qsizetype pdfFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size();
}

void RepeatPrint1000ToPdf(benchmark::State& state) {
    debitFixture();
    double printed = 0, files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        installDebitFirm();
        ShippedForms::Install();
        QTemporaryDir folder;
        ScriptedInteraction& interaction = debitFixture().env.interaction();
        interaction.clear();
        // Accepts the dialog it is given; if that is the print options, the medium is set to PDF
        // first.
        interaction.answerDialog([](QDialog& dialog) {
            if (auto* options = qobject_cast<PrintOptionsDialog*>(&dialog))
                options->setMedium(QStringLiteral("PDF"));
            return int(QDialog::Accepted);
        });
        // One file name per invoice in the order of the numbers, so there must be as many answers
        // as documents printed: 80001 first, 81000 last for 1,000.
        for (int i = 1; i <= kReprinted; ++i)
            interaction.answerFile(folder.filePath(QStringLiteral("Sofortfaktura_%1.pdf").arg(80000 + i)));
        frmARWHDruck window;
        // 80000 + i is the number fillDebits gave to immediate invoice i, so the range takes in
        // exactly kReprinted documents as long as the firm has that many customers.
        window.txtRechNRVon->setText(QStringLiteral("80001"));
        window.txtRechNRBis->setText(QString::number(80000 + kReprinted));
        window.dtDatumVon->setDate(QDate(2026, 1, 1));
        window.dtDatumBis->setDate(kDebitBenchDay);
        state.ResumeTiming();
        printed = window.DruckeWiederholung();
        state.PauseTiming();
        // Counted while the folder still exists; it is removed with its files when the pass ends.
        // printed is the window's own count, so the two can be compared.
        files = double(pdfFilesIn(folder.path()));
        state.ResumeTiming();
    }
    state.counters["printed"] = printed;
    state.counters["files"] = files;
}
BENCHMARK(RepeatPrint1000ToPdf)->Unit(benchmark::kSecond)->Iterations(1);

// The same documents read through the C API, each painted into a file of
// its own: sender, address, head text, goods value, VAT, total, arrears.
void RepeatPrint1000ToPdfQPdfWriter(benchmark::State& state) {
    debitFixture();
    double files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        installDebitFirm();
        QTemporaryDir folder;
        SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
        sqlite3* db = connection.file().handle();
        state.ResumeTiming();
        {
            PreparedStatement documents(
                db,
                "SELECT AR.BelegNr, AR.Datum, AR.Kopftext, DS.KNR, DS.Name1, DS.Vorname, DS.Str, DS.PLZ, "
                "DS.Ort, AR.WarenwertEUR, AR.Mwst1MwstEUR, AR.Mwst2MwstEUR, AR.EndBetragEUR, AR.RueckGutEUR, "
                "Banken.BankText, Banken.BankBLZ, Banken.BankKontonummer FROM ((AR INNER JOIN DS ON "
                "AR.KundenID = DS.ID) INNER JOIN Banken ON AR.BankID = Banken.BankID) INNER JOIN ZB ON ZB.ID "
                "= "
                "DS.ZahlBedArtikel WHERE AR.BelegNr BETWEEN ?1 AND ?2 AND AR.Gedruckt <> 0 ORDER BY "
                "AR.BelegNr");
            sqlite3_bind_int(documents, 1, 80001);
            sqlite3_bind_int(documents, 2, 80000 + kReprinted);
            // Reads the row the statement stands on, so both lambdas are of use only until the
            // next call of row(). A NULL column becomes an empty text.
            const auto text = [&documents](int column) {
                return QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(documents, column)));
            };
            const auto amount = [&documents](int column) {
                return QString::number(sqlite3_column_double(documents, column), 'f', 2);
            };
            while (documents.row()) {
                // A new writer for each document gives a file of its own, named after the invoice
                // number as on the program's side.
                QPdfWriter writer(folder.filePath(QStringLiteral("Sofortfaktura_%1.pdf").arg(text(0))));
                writer.setResolution(600);
                writer.setPageLayout(
                    QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
                // Declared after the writer and so destroyed before it, which ends the drawing
                // while the writer still exists.
                QPainter painter(&writer);
                // Turns millimetres into device units: 600 / 25.4 is about 23.6, so 20 mm are
                // about 472 units.
                const double mm = writer.resolution() / 25.4;
                painter.setFont(AnchorFont(10));
                // Every text gets a box of 60 by 6 mm. With right alignment at x = 135 it ends at
                // 195 mm, 15 mm from the edge of an A4 page.
                const auto at = [&](double x, double y, const QString& t, Qt::Alignment a = Qt::AlignLeft) {
                    painter.drawText(QRectF(x * mm, y * mm, 60 * mm, 6 * mm), a | Qt::AlignTop, t);
                };
                at(20, 15, QStringLiteral("Rauchfangkehrer Muster"));
                at(20, 55, text(5) + QLatin1Char(' ') + text(4));
                at(20, 60, text(6));
                at(20, 65, text(7) + QLatin1Char(' ') + text(8));
                at(135, 55, QStringLiteral("Rechnung Nr. ") + text(0), Qt::AlignRight);
                at(135, 60, text(1), Qt::AlignRight);
                at(20, 80, text(2));
                // Five amounts from column 9 on, 5 mm apart, at 95 to 115 mm from the top.
                for (int column = 9; column <= 13; ++column)
                    at(135, 95 + 5 * (column - 9), amount(column), Qt::AlignRight);
                at(20, 130,
                   text(14) + QStringLiteral(" BLZ ") + text(15) + QStringLiteral(" Konto ") + text(16));
            }
        }
        state.PauseTiming();
        files = double(pdfFilesIn(folder.path()));
        state.ResumeTiming();
    }
    state.counters["files"] = files;
}
BENCHMARK(RepeatPrint1000ToPdfQPdfWriter)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
