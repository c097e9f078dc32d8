// The billing run on the benchmark firm (20,000 customers with a year of
// performed services, every month done and tariff-calculated, none billed,
// every customer due; 500 main customers billing two dependents each; the
// ledger history of five years): the run over all single customers through
// clsFakturierung, beside an anchor that makes the same per-customer reads
// and writes through prepared statements of SQLite's C API with a commit per
// customer; the selection alone; the peak memory of the run at 5,000 and
// 20,000 customers; and one customer's invoice (the quick invoice's case).
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/BillingAnchor.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/ledger/BenchLedger.h"
#include "bench/services/BenchServices.h"
#include "billing/BillingUndo.h"
#include "billing/SingleInvoicePass.h"
#include "billing/clsFakturierung.h"
#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "ledger/clsRueckstaende.h"
#include "testsupport/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kYear = 2026;
constexpr int kMainCustomers = 500;
const QDate kRechnungsdatum(2027, 1, 15);

QString firmName(int customers) {
    const SchemaUpgrade::Version version = SchemaUpgrade::programVersion();
    return QStringLiteral("billing-%1-v%2.%3.%4-r2.db")
        .arg(customers)
        .arg(version.major)
        .arg(version.minor)
        .arg(version.revision);
}

// Every month done and calculated, none billed; every customer billed in
// detail and due; mains 1..500 with customers 501..1500 depending on them;
// two banks and three payment terms.
void prepareForBilling(DatabaseFile& file) {
    BenchFirm::Exec(file, QStringLiteral("UPDATE DLIstDetail SET Durchgefuehrt = -1, Tarifberechnet = -1, "
                                         "Fakturiert = 0, Z1 = 1, Preis = 12.5 + (ID_DLDetail % 40) * 0.5, "
                                         "Betrag = 12.5 + (ID_DLDetail % 40) * 0.5, "
                                         "Datum = printf('%04d-%02d-%02d', Jahr, Monat, 1 + ID_DLDetail % 28)"));
    BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET AbrechArt = 0, NichtAbrechnen = 0, Grossrechnung = 0, "
                                         "HauptNeben = 0, AbhaengigVon = NULL, IstDatumErforderlich = 0, "
                                         "FaktJahr = 2026, FaktMonat = 0, TarifberJahr = 2026, TarifberMonat = 12, "
                                         "ZahlBedRFK = 1 + ID % 3, Barzahler = CASE WHEN ID % 50 = 0 THEN -1 "
                                         "ELSE 0 END"));
    const QString mains = QString::number(kMainCustomers);
    BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET HauptNeben = -1 WHERE ID <= ") + mains);
    BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET AbhaengigVon = (SELECT m.KNR FROM DS m WHERE m.ID = "
                                         "(DS.ID - ") +
                              mains + QStringLiteral(" - 1) / 2 + 1) WHERE ID > ") + mains +
                              QStringLiteral(" AND ID <= ") + QString::number(3 * kMainCustomers));
    BenchFirm::Exec(file, QStringLiteral("INSERT INTO Banken (BankKuerzel, BankText, BankBLZ, BankKontonummer) "
                                         "VALUES ('RB', 'Raiffeisenbank', '32000', '1234567'), "
                                         "('SP', 'Sparkasse', '20111', '7654321')"));
    BenchFirm::Exec(file, QStringLiteral("INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES "
                                         "(1, 14, 0, 0), (2, 30, 10, 2), (3, 30, 8, 3)"));
    BenchFirm::Exec(file, QStringLiteral("UPDATE FS SET AngezeigteWaehrung = 1, Code_BruttoNetto = 0, "
                                         "Mehrwertsteuer = 20, Euro_Kurs = 13.7603, RechnungNummer = 1000, "
                                         "JournalZeile = 1000, BagatellFaktura = 0"));
    file.exec(QStringLiteral("ANALYZE"));
}

QString billingFirm(int customers) {
    return BenchFirm::BuildOnce(firmName(customers), [customers](DatabaseFile& file) {
        BenchFirm::Fill(file, {.customers = customers});
        BenchServices::Fill(file, {.customers = customers, .flatRateCustomers = customers / 4});
        BenchLedger::Fill(file, {.customers = customers});
        prepareForBilling(file);
    });
}

struct Fixture {
    TestEnvironment env;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

QString freshCompany(int customers) {
    const QString firm = billingFirm(customers);
    BenchServices::InstallAsCompany(firm);
    return clsDatabase::CurrentCompanyDatabasePath();
}

void setUp(clsFakturierung& run, const QString& von, const QString& bis) {
    run.KundeVon(von);
    run.KundeBis(bis);
    run.BankNr(1);
    run.Journalnummer(77);
    run.Rechnungsdatum(kRechnungsdatum);
    run.RueckstandDatum(kRechnungsdatum);
}

qint64 countOf(clsDatabase& db, const QString& sql) {
    return db.GetConnection().Execute(sql)->Value(0).toLongLong();
}

qint64 countIn(sqlite3* db, const char* sql) {
    PreparedStatement statement(db, sql);
    statement.row();
    return sqlite3_column_int64(statement, 0);
}

// The invoice lines' amounts in cents (amount, unit price, surcharge,
// discount) with their quantity, each under its invoice's customer and its
// place on the invoice, in a digest: a cent moved between two lines or two
// customers shows, whatever order the lines were written in.
QString lineAmountsDigest(sqlite3* db) {
    PreparedStatement lines(
        db,
        "SELECT RG.RGKundenNr, RG.RGUnterKundenNr, d.RGDET_Zeile, d.RGDET_Gruppe, d.RGDET_LfdNr, "
        "CAST(round(d.RGDET_Betrag * 100) AS INTEGER), CAST(round(d.RGDET_EinzelPreis * 100) AS INTEGER), "
        "CAST(round(d.RGDET_Zuschlag * 100) AS INTEGER), CAST(round(d.RGDET_Rabatt * 100) AS INTEGER), "
        "d.RGDET_Anzahl, d.RGDET_Menge FROM RGDetail d LEFT JOIN RG ON RG.ID = d.IDRG "
        "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11");
    QCryptographicHash digest(QCryptographicHash::Sha1);
    while (lines.row()) {
        for (int c = 0; c < sqlite3_column_count(lines); ++c) {
            // Null stays apart from 0.
            digest.addData(sqlite3_column_type(lines, c) == SQLITE_NULL
                               ? QByteArrayView("-")
                               : QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(lines, c)),
                                                sqlite3_column_bytes(lines, c)));
            digest.addData(QByteArrayView("|"));
        }
    }
    return QString::fromLatin1(digest.result().toHex().left(12));
}

// What a billing run left: its invoices, their lines with the sum and a
// digest of their amounts, and the months still unbilled; the program and
// its anchors must leave the same.
QString billedCounts(const QString& path) {
    SqliteConnection connection(path);
    sqlite3* db = connection.file().handle();
    return QStringLiteral("invoices %1, lines %2 (amounts %3 cents, digest %4), unbilled months %5")
        .arg(countIn(db, "SELECT Count(*) FROM RG"))
        .arg(countIn(db, "SELECT Count(*) FROM RGDetail"))
        .arg(countIn(db, "SELECT Sum(CAST(round(RGDET_Betrag * 100) AS INTEGER)) FROM RGDetail"))
        .arg(lineAmountsDigest(db))
        .arg(countIn(db, "SELECT Count(*) FROM DLIstDetail WHERE Fakturiert = 0"));
}

QList<qint64> anchorCustomers(sqlite3* db) {
    PreparedStatement select(db, "SELECT ID FROM DS WHERE Grossrechnung = 0 AND (AbhaengigVon IS NULL OR "
                                 "AbhaengigVon = '') AND NichtAbrechnen = 0 ORDER BY KNR");
    QList<qint64> ids;
    while (select.row())
        ids << sqlite3_column_int64(select, 0);
    return ids;
}

// The anchor's run over every single customer: a commit per customer, or
// (the floor) all of them in one transaction.
void anchorRun(const QString& path, bool commitEach) {
    SqliteConnection connection(path);
    sqlite3* db = connection.file().handle();
    BillingAnchor anchor(db);
    anchor.commitEach = commitEach;
    const QList<qint64> customers = anchorCustomers(db);
    anchor.readRunArrears();
    if (!commitEach)
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (qint64 id : customers)
        anchor.bill(id);
    if (!commitEach)
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The run over every single customer through clsFakturierung, in rounds with
// its anchor (a commit per customer, as the program commits) and the floor
// (the anchor's rows in one transaction); each on a fresh copy of the firm.
void RunAllSingleCustomers(benchmark::State& state) {
    fixture();
    const int customers = int(state.range(0));
    QString path;
    double medianMs = 0;
    const auto fresh = [&path, customers] { path = freshCompany(customers); };
    const auto counts = [&path] { return billedCounts(path); };
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare = fresh,
        .run =
            [&path, &medianMs] {
                clsDatabase db(path);
                clsFakturierung run(db);
                setUp(run, QStringLiteral("[Erster]"), QStringLiteral("[Letzter]"));
                QList<qint64> marks;
                QElapsedTimer clock;
                clock.start();
                QObject::connect(&run, &clsFakturierung::BearbeiteProzent,
                                 [&](qint16) { marks << clock.nsecsElapsed(); });
                run.StarteFakturierung(false);
                QList<qint64> durations;
                for (int i = 1; i < marks.size(); ++i)
                    durations << marks[i] - marks[i - 1];
                std::sort(durations.begin(), durations.end());
                medianMs = durations.isEmpty() ? 0 : double(durations[durations.size() / 2]) / 1e6;
            },
        .check = counts};
    const AlternatingRuns::Side anchor{.name = QStringLiteral("anchor"),
                                       .prepare = fresh,
                                       .run = [&path] { anchorRun(path, true); },
                                       .check = counts};
    const AlternatingRuns::Side floor{.name = QStringLiteral("floor"),
                                      .prepare = fresh,
                                      .run = [&path] { anchorRun(path, false); },
                                      .check = counts};
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("billing run, %1 customers").arg(customers),
                                    {program, anchor, floor});
    state.counters["median_customer_ms"] = medianMs;
    // Flat from 5,000 to 20,000 customers when no step grows with the firm.
    state.counters["program_ms_per_customer"] = state.counters["program_s"] * 1000.0 / customers;
}
BENCHMARK(RunAllSingleCustomers)->Arg(5000)->Arg(20000)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// What a run over all single customers must leave at any size: each of
// them billed once, no month of theirs left unbilled.
QString everySingleCustomerBilled(const QString& path) {
    SqliteConnection connection(path);
    sqlite3* db = connection.file().handle();
    const qint64 singles =
        countIn(db, "SELECT Count(*) FROM DS WHERE Grossrechnung = 0 AND (AbhaengigVon IS NULL "
                    "OR AbhaengigVon = '') AND NichtAbrechnen = 0");
    const qint64 billed = countIn(db, "SELECT Count(DISTINCT RGKundenNr) FROM RG WHERE RGUnterKundenNr = 0");
    const qint64 unbilled = countIn(db, "SELECT Count(*) FROM DLIstDetail WHERE Fakturiert = 0");
    return QStringLiteral("customers not billed %1, months not billed %2")
        .arg(singles - billed)
        .arg(unbilled);
}

// The run's time per customer at 5,000 and at 20,000 customers, the two
// sizes alternating in each round: a step that grows with the firm (a list
// searched once per customer) shows as a growth above 1.
void RunPerCustomerGrowth(benchmark::State& state) {
    fixture();
    constexpr int kSmall = 5000;
    constexpr int kLarge = 20000;
    QString path;
    const auto side = [&path](int customers) {
        return AlternatingRuns::Side{.name = QString::number(customers),
                                     .prepare = [&path, customers] { path = freshCompany(customers); },
                                     .run =
                                         [&path] {
                                             clsDatabase db(path);
                                             clsFakturierung run(db);
                                             setUp(run, QStringLiteral("[Erster]"),
                                                   QStringLiteral("[Letzter]"));
                                             run.StarteFakturierung(false);
                                         },
                                     .check = [&path] { return everySingleCustomerBilled(path); }};
    };
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("billing run per customer"),
                                    {side(kLarge), side(kSmall)});
    // The sides' ratio is the large run's time over the small one's; per
    // customer it is a quarter of that.
    const double perCustomer = double(kSmall) / kLarge;
    state.counters["ms_per_customer_5000"] = state.counters["5000_s"] * 1000.0 / kSmall;
    state.counters["ms_per_customer_20000"] = state.counters["20000_s"] * 1000.0 / kLarge;
    state.counters["growth"] = state.counters["ratio_5000"] * perCustomer;
    state.counters["cpu_growth"] = state.counters["cpu_ratio_5000"] * perCustomer;
}
BENCHMARK(RunPerCustomerGrowth)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// The selection of a run alone: the date check, the customer set and the
// arrears of the range.
void SelectionOnly(benchmark::State& state) {
    fixture();
    clsDatabase db(freshCompany(20000));
    BillingSettings settings;
    settings.KundeVon = QStringLiteral("[Erster]");
    settings.KundeBis = QStringLiteral("[Letzter]");
    const BillingFirm firm;
    for (auto _ : state) {
        clsRueckstaende arrears(db.GetConnection());
        BillingRunContext run{.db = db, .settings = settings, .firm = firm, .arrears = arrears};
        SingleInvoicePass pass(run);
        benchmark::DoNotOptimize(SingleInvoicePass::DateCheckText(db.GetConnection(), settings));
        benchmark::DoNotOptimize(pass.Customers());
        arrears.Kundenselektion(settings.ArrearsCondition());
        arrears.Datum(kRechnungsdatum);
        arrears.Initialize();
    }
}
BENCHMARK(SelectionOnly)->Unit(benchmark::kSecond)->Iterations(1);

// One customer's invoice of about ten lines, as the quick invoice bills it.
void OneCustomer(benchmark::State& state) {
    fixture();
    clsDatabase db(freshCompany(20000));
    int id = 2000;
    for (auto _ : state) {
        const QString knr = QString::asprintf("%06d", id++);
        clsFakturierung run(db);
        setUp(run, knr, knr);
        run.StarteFakturierung(true);
    }
    state.counters["lines"] = double(countOf(db, QStringLiteral("SELECT Count(*) FROM RGDetail"))) /
                              double(std::max<qint64>(1, countOf(db, QStringLiteral("SELECT Count(*) FROM RG"))));
}
BENCHMARK(OneCustomer)->Unit(benchmark::kMillisecond)->Iterations(200);

// --- One customer's invoice through the C API ----------------------------------

void AnchorOneCustomerCApi(benchmark::State& state) {
    fixture();
    SqliteConnection connection(freshCompany(20000));
    sqlite3* db = connection.file().handle();
    BillingAnchor anchor(db);
    qint64 id = 2000;
    for (auto _ : state)
        anchor.bill(id++);
    state.counters["lines"] = double(countIn(db, "SELECT Count(*) FROM RGDetail")) /
                              double(std::max<qint64>(1, countIn(db, "SELECT Count(*) FROM RG")));
}
BENCHMARK(AnchorOneCustomerCApi)->Unit(benchmark::kMillisecond)->Iterations(200);

// --- Collective invoices, undo, counts, repeat ----------------------------------

const QString kFirstHeadKnr = QStringLiteral("001501");
const QString kLastHeadKnr = QStringLiteral("002500");

// The billing firm with 1,000 heads of collective invoices (customer numbers
// 001501 to 002500), each with two dependents (002501 to 004500): groups of
// three members. Made from a copy of the billing firm of 20,000 customers,
// which the other benchmarks keep anyway, so the same firm is not filled twice.
QString collectiveFirm() {
    const SchemaUpgrade::Version version = SchemaUpgrade::programVersion();
    const QString name = QStringLiteral("billing-collective-v%1.%2.%3-r4.db")
                             .arg(version.major)
                             .arg(version.minor)
                             .arg(version.revision);
    const QString billing = billingFirm(20000);
    return BenchFirm::KeepOnce(QFileInfo(billing).dir().filePath(name), [&billing](const QString& building) {
        if (!QFile::copy(billing, building))
            qFatal("cannot copy %s", qPrintable(billing));
        QFile(building).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        SqliteConnection connection(building);
        DatabaseFile& file = connection.file();
        // Customer numbers do not follow the IDs: the groups are chosen by
        // number, and whatever depended on them before is let go.
        BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET AbhaengigVon = NULL WHERE AbhaengigVon BETWEEN '001501' "
                                             "AND '004500'"));
        BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET Grossrechnung = -1, HauptNeben = 0, AbhaengigVon = NULL, "
                                             "Reihenfolge = 0 WHERE KNR BETWEEN '001501' AND '002500'"));
        BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET HauptNeben = 0, Reihenfolge = CAST(KNR AS INTEGER) % 2 + 1, "
                                             "AbhaengigVon = printf('%06d', 1501 + (CAST(KNR AS INTEGER) - 2501) / 2) "
                                             "WHERE KNR BETWEEN '002501' AND '004500'"));
        file.exec(QStringLiteral("ANALYZE"));
    });
}

QString freshCollectiveCompany() {
    BenchServices::InstallAsCompany(collectiveFirm());
    return clsDatabase::CurrentCompanyDatabasePath();
}

void CollectiveAllGroups(benchmark::State& state) {
    fixture();
    double groups = 0;
    double rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clsDatabase db(freshCollectiveCompany());
        clsFakturierung run(db);
        setUp(run, kFirstHeadKnr, kLastHeadKnr);
        state.ResumeTiming();
        run.StarteFakturierung(false);
        state.PauseTiming();
        groups = double(countOf(db, QStringLiteral("SELECT Count(*) FROM RG WHERE RGUnterKundenNr = 0")));
        rows = double(countOf(db, QStringLiteral("SELECT Count(*) FROM RG")));
        state.ResumeTiming();
    }
    state.counters["groups"] = groups;
    state.counters["rows"] = rows;
}
BENCHMARK(CollectiveAllGroups)->Unit(benchmark::kSecond)->Iterations(1);

// The collective pass's reads and writes through the C API, a commit per
// group: head, members, each member's lines, its row, lines, marks and
// completion, the header's totals and the bookings on the head.
struct CollectiveAnchor {
    explicit CollectiveAnchor(sqlite3* db)
        : anchor(db),
          head(db, "SELECT KNR, Name1, FaktJahr, FaktMonat, TarifberJahr, TarifberMonat, Kundensprache, ZahlBedRFK, "
                   "Barzahler, Rechnungsformular FROM DS WHERE ID = ?1"),
          members(db, "SELECT ID, KNR, Name1, Name2, TarifberJahr, TarifberMonat, Reihenfolge FROM DS WHERE ID = ?1 "
                      "OR AbhaengigVon = ?2 ORDER BY AbhaengigVon, Reihenfolge, KNR"),
          memberRow(db, "INSERT INTO RG (RGKundenNr, RGUnterKundenNr, RGReihenfolge, RueckstandBisDatum) VALUES "
                        "(?1, ?2, ?3, '2027-01-15')") {
        // The groups of the benchmark carry no arrears.
        for (int k : {4, 5})
            sqlite3_bind_double(anchor.header, k, 0);
        for (int k : {5, 6})
            sqlite3_bind_double(anchor.journal, k, 0);
    }

    void bill(qint64 id) {
        sqlite3* db = anchor.db;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(head, 1, id);
        head.row();
        const QByteArray knr(reinterpret_cast<const char*>(sqlite3_column_text(head, 0)));
        const qint64 zb = sqlite3_column_int64(head, 7);
        sqlite3_reset(head);
        sqlite3_bind_int64(anchor.term, 1, zb);
        anchor.term.row();
        sqlite3_reset(anchor.term);
        QList<qint64> ids;
        sqlite3_bind_int64(members, 1, id);
        sqlite3_bind_text(members, 2, knr.constData(), -1, SQLITE_TRANSIENT);
        while (members.row())
            ids << sqlite3_column_int64(members, 0);
        sqlite3_reset(members);
        const int number = anchor.draw(anchor.readNumber, anchor.writeNumber);
        double total = 0;
        qint64 headerId = 0;
        for (qint64 member : ids) {
            sqlite3_bind_int64(memberRow, 1, id);
            sqlite3_bind_int64(memberRow, 2, member == id ? 0 : member);
            sqlite3_bind_int(memberRow, 3, 1);
            memberRow.run(db);
            const qint64 rg = sqlite3_last_insert_rowid(db);
            if (member == id)
                headerId = rg;
            const double memberTotal = anchor.writeLines(member, rg, line);
            sqlite3_bind_int64(anchor.header, 1, rg);
            sqlite3_bind_int(anchor.header, 2, number);
            sqlite3_bind_double(anchor.header, 3, memberTotal);
            anchor.header.run(db);
            sqlite3_bind_int64(anchor.marks, 1, member);
            anchor.marks.run(db);
            total += memberTotal;
        }
        sqlite3_bind_int64(anchor.header, 1, headerId);
        sqlite3_bind_int(anchor.header, 2, number);
        sqlite3_bind_double(anchor.header, 3, total);
        anchor.header.run(db);
        anchor.runningNumber.row();
        const int lfd = sqlite3_column_int(anchor.runningNumber, 0) + 1;
        sqlite3_reset(anchor.runningNumber);
        const int journalLine = anchor.draw(anchor.readLine, anchor.writeLine);
        sqlite3_bind_int(anchor.journal, 1, journalLine);
        sqlite3_bind_int64(anchor.journal, 2, id);
        sqlite3_bind_int(anchor.journal, 3, number);
        sqlite3_bind_double(anchor.journal, 4, total);
        anchor.journal.run(db);
        sqlite3_bind_int64(anchor.sheet, 1, id);
        sqlite3_bind_int(anchor.sheet, 2, lfd);
        sqlite3_bind_int(anchor.sheet, 3, number);
        sqlite3_bind_double(anchor.sheet, 4, total);
        sqlite3_bind_int(anchor.sheet, 5, journalLine);
        anchor.sheet.run(db);
        sqlite3_bind_int64(anchor.item, 1, id);
        sqlite3_bind_int(anchor.item, 2, lfd);
        sqlite3_bind_int(anchor.item, 3, number);
        sqlite3_bind_double(anchor.item, 4, total);
        anchor.item.run(db);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    BillingAnchor anchor;
    PreparedStatement head, members, memberRow;
    int line = 0;
};

void AnchorCollectiveAllGroupsCApi(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        SqliteConnection connection(freshCollectiveCompany());
        sqlite3* db = connection.file().handle();
        state.ResumeTiming();
        QList<qint64> heads;
        {
            PreparedStatement select(db, "SELECT ID FROM DS WHERE Grossrechnung <> 0 ORDER BY KNR");
            while (select.row())
                heads << sqlite3_column_int64(select, 0);
        }
        CollectiveAnchor anchor(db);
        for (qint64 id : heads)
            anchor.bill(id);
    }
}
BENCHMARK(AnchorCollectiveAllGroupsCApi)->Unit(benchmark::kSecond)->Iterations(1);

// The undo of June 2026 over all customers: the counts, then the updates.
void UndoOneMonth(benchmark::State& state) {
    fixture();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clsDatabase db(freshCompany(20000));
        state.ResumeTiming();
        BillingUndo undo(db, QStringLiteral("[Erster]"), QStringLiteral("[Letzter]"), kYear, 6);
        const BillingUndo::Counts counts = undo.Count();
        undo.Run(counts);
        total = double(counts.total());
    }
    state.counters["customers_services"] = total;
}
BENCHMARK(UndoOneMonth)->Unit(benchmark::kSecond)->Iterations(1);

void AnchorUndoOneMonthCApi(benchmark::State& state) {
    fixture();
    const char* earlier = " FROM DLIstDetail WHERE Fakturiert = 0 AND ((Jahr = 2026 AND Monat < 6) OR Jahr < 2026) "
                          "AND ID_DLIst IN (SELECT DLIst.ID FROM DLIst JOIN DS ON DLIst.KundenNr = DS.ID WHERE "
                          "DS.Abrechart <> 2 AND DS.Nichtabrechnen = 0 AND DS.KNR LIKE '%')";
    const char* later = " FROM DLIstDetail WHERE ((Jahr = 2026 AND Monat >= 6) OR Jahr > 2026) AND ID_DLIst IN "
                        "(SELECT DLIst.ID FROM DLIst JOIN DS ON DLIst.KundenNr = DS.ID WHERE DS.Nichtabrechnen = 0 "
                        "AND DS.KNR LIKE '%')";
    for (auto _ : state) {
        state.PauseTiming();
        SqliteConnection connection(freshCompany(20000));
        sqlite3* db = connection.file().handle();
        state.ResumeTiming();
        for (const char* rows : {earlier, later}) {
            const QByteArray sql = QByteArray("SELECT Count(*)") + rows;
            PreparedStatement count(db, sql.constData());
            count.row();
        }
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const QByteArray statements[] = {
            QByteArray(QByteArray("UPDATE DLIstDetail SET Fakturiert = -1 WHERE ID_DLDetail IN (SELECT ID_DLDetail") +
                       earlier + ")"),
            "UPDATE DS SET FaktJahr = 2026, FaktMonat = 5 WHERE DS.ID IN (SELECT DLIst.KundenNr FROM DLIst JOIN "
            "DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE (DLIstDetail.Jahr = 2026 AND DLIstDetail.Monat >= 6) "
            "OR DLIstDetail.Jahr > 2026) AND DS.Nichtabrechnen = 0 AND DS.KNR LIKE '%'",
            QByteArray(QByteArray("UPDATE DLIstDetail SET Fakturiert = 0 WHERE ID_DLDetail IN (SELECT ID_DLDetail") +
                       later + ")")};
        for (const QByteArray& sql : statements) {
            PreparedStatement update(db, sql.constData());
            update.run(db);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(AnchorUndoOneMonthCApi)->Unit(benchmark::kSecond)->Iterations(1);

// The billing window's count (F7) over the collective firm.
void CountForTheWindow(benchmark::State& state) {
    fixture();
    clsDatabase db(freshCollectiveCompany());
    long customers = 0;
    for (auto _ : state) {
        clsFakturierung run(db);
        run.KundeVon(QStringLiteral("[Erster]"));
        run.KundeBis(QStringLiteral("[Letzter]"));
        customers = run.AnzahlKunden() + run.AnzahlKundenGrossrechnung();
    }
    state.counters["customers"] = double(customers);
}
BENCHMARK(CountForTheWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

void AnchorCountForTheWindowCApi(benchmark::State& state) {
    fixture();
    SqliteConnection connection(freshCollectiveCompany());
    sqlite3* db = connection.file().handle();
    for (auto _ : state)
        for (const char* kind : {"= 0", "<> 0"}) {
            const QByteArray sql = QByteArray("SELECT Count(*) FROM DS WHERE Grossrechnung ") + kind +
                                   " AND (AbhaengigVon = '' OR AbhaengigVon IS NULL) AND NichtAbrechnen = 0";
            PreparedStatement count(db, sql.constData());
            count.row();
            benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
        }
}
BENCHMARK(AnchorCountForTheWindowCApi)->Unit(benchmark::kMillisecond)->Iterations(20);

// 100,000 invoice rows: singles and headers with every tenth a member row,
// a third of them output, a few provisional.
QString freshCompanyWithInvoices() {
    const QString path = freshCompany(20000);
    SqliteConnection connection(path);
    sqlite3_exec(connection.file().handle(),
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) INSERT INTO RG "
                 "(RGKundenNr, RGUnterKundenNr, RGRechNr, RGAusgegeben, RGBankbeleg, RGHauptueberpruefungAusweisen, "
                 "Storniert) SELECT 1 + i % 20000, CASE WHEN i % 10 = 0 THEN 2 ELSE 0 END, CASE WHEN i % 997 = 0 "
                 "THEN 0 ELSE i END, CASE WHEN i % 3 = 0 THEN -1 ELSE 0 END, CASE WHEN i % 4 = 0 THEN -1 ELSE 0 END, "
                 "0, 0 FROM n",
                 nullptr, nullptr, nullptr);
    return path;
}

void UnprintedInvoices(benchmark::State& state) {
    fixture();
    clsDatabase db(freshCompanyWithInvoices());
    long fakturen = 0;
    long zahlscheine = 0;
    for (auto _ : state) {
        clsFakturierung run(db);
        benchmark::DoNotOptimize(run.NichtAusgegebenFakturen(fakturen, zahlscheine));
    }
    state.counters["unprinted"] = double(fakturen);
}
BENCHMARK(UnprintedInvoices)->Unit(benchmark::kMillisecond)->Iterations(20);

void AnchorUnprintedInvoicesCApi(benchmark::State& state) {
    fixture();
    SqliteConnection connection(freshCompanyWithInvoices());
    sqlite3* db = connection.file().handle();
    for (auto _ : state) {
        PreparedStatement count(db, "SELECT Sum(RGAusgegeben), Sum(RGBankbeleg), Count(ID) FROM RG WHERE "
                                    "RGUnterKundenNr = 0 AND RGRechNr <> 0");
        count.row();
        benchmark::DoNotOptimize(sqlite3_column_int64(count, 2));
    }
}
BENCHMARK(AnchorUnprintedInvoicesCApi)->Unit(benchmark::kMillisecond)->Iterations(20);

// One customer's invoice billed again, its months unbilled again before
// each repeat (outside the time).
constexpr qint64 kRepeatCustomer = 2000;
const char* const kUnbillAgain = "UPDATE DLIstDetail SET Fakturiert = 0 WHERE ID_DLIst IN (SELECT ID FROM DLIst "
                                 "WHERE KundenNr = 2000)";

void RepeatOneInvoice(benchmark::State& state) {
    fixture();
    clsDatabase db(freshCompany(20000));
    const QString knr = db.GetConnection().Execute(QStringLiteral("SELECT KNR FROM DS WHERE ID = 2000"))->Value(0).toString();
    {
        clsFakturierung first(db);
        setUp(first, knr, knr);
        first.StarteFakturierung(true);
    }
    const QString number = QString::number(countOf(db, QStringLiteral("SELECT RGRechNr FROM RG WHERE RGKundenNr = "
                                                                      "2000")));
    for (auto _ : state) {
        state.PauseTiming();
        db.GetConnection().Execute(QString::fromLatin1(kUnbillAgain));
        state.ResumeTiming();
        clsFakturierung run(db);
        setUp(run, knr, knr);
        run.WiederholungsRechnung(true);
        run.Rechnungsnummer(number);
        run.WiederholungsRechnungsDatum(kRechnungsdatum);
        run.StarteFakturierung(true);
    }
    state.counters["lines"] = double(countOf(db, QStringLiteral("SELECT Count(*) FROM RGDetail")));
}
BENCHMARK(RepeatOneInvoice)->Unit(benchmark::kMillisecond)->Iterations(50);

// The repeat's reads and writes through the C API: the firm settings, the
// selection and the arrears, the old rows, their lines deleted, the
// customer, its lines written and marked, the row and the three bookings
// rewritten, the marks, in one transaction.
void AnchorRepeatOneInvoiceCApi(benchmark::State& state) {
    fixture();
    SqliteConnection connection(freshCompany(20000));
    sqlite3* db = connection.file().handle();
    BillingAnchor anchor(db);
    anchor.bill(kRepeatCustomer);
    PreparedStatement rows(db, "SELECT ID, RGUnterKundenNr FROM RG WHERE RGRechNr = (SELECT RGRechNr FROM RG WHERE "
                               "RGKundenNr = 2000) AND RGRechDatum = '2027-01-15'");
    PreparedStatement deleteLines(db, "DELETE FROM RGDetail WHERE IDRG = ?1");
    PreparedStatement item(db, "UPDATE OP SET BelegDatum = '2027-01-15', Betrag = ?1, BetragATS = ?1, "
                               "FaelligDatumNetto = '2027-01-29', FaelligDatumSkto = '2027-01-15', Skonto = 0 WHERE "
                               "KundenNr = 2000 AND BelegNr = ?2 AND BelegDatum = '2027-01-15' AND BelegArt = 'RR'");
    PreparedStatement sheet(db, "UPDATE KT SET BelegDatum = '2027-01-15', Betrag = ?1, BetragATS = ?1 WHERE KundenNr "
                                "= 2000 AND BelegDatum = '2027-01-15' AND BelegNr = ?2 AND BelegArt = 'RR'");
    PreparedStatement journal(db, "UPDATE Journal SET BankNr = 1, Belegdatum = '2027-01-15', BruttoATS = ?1, "
                                  "NettoATS = ?1, MwStATS = ?1, RueckstandGuthabenATS = 0, SkontoATS = 0, BruttoEUR "
                                  "= ?1, NettoEUR = ?1, MwStEUR = ?1, RueckstandGuthabenEUR = 0, SkontoEUR = 0 WHERE "
                                  "Belegnummer = ?2 AND KundenNr = 2000 AND Belegdatum = '2027-01-15' AND "
                                  "JournalHerkunft = 'FA'");
    // What the run reads before it bills: the firm settings, the date check,
    // both selections and the customer's arrears.
    PreparedStatement firm(db, "SELECT * FROM FS");
    PreparedStatement dateCheck(db, "SELECT ID FROM DS WHERE IstDatumErforderlich <> 0 AND NichtAbrechnen = 0 AND "
                                    "KNR BETWEEN ?1 AND ?1 LIMIT 1");
    PreparedStatement selection(db, "SELECT ID FROM DS WHERE Grossrechnung = ?2 AND (AbhaengigVon IS NULL OR "
                                    "AbhaengigVon = '') AND NichtAbrechnen = 0 AND KNR BETWEEN ?1 AND ?1 ORDER BY KNR");
    PreparedStatement arrears(db, "SELECT OP.KundenNr, OP.BelegDatum < '2027-01-16', OP.Betrag - OP.Zahlungsbetrag, "
                                  "OP.BetragATS - OP.ZahlungATS FROM DS JOIN OP ON DS.ID = OP.KundenNr WHERE "
                                  "OP.Inkasso = 0 AND OP.AusgleichsKZ = 0 AND DS.Rechnungsformular <> 0 AND "
                                  "OP.KundenNr = ?1 ORDER BY OP.KundenNr");
    QByteArray knr;
    {
        PreparedStatement select(db, "SELECT KNR FROM DS WHERE ID = 2000");
        select.row();
        knr = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    }
    auto readAll = [](PreparedStatement& statement) {
        while (statement.row()) {
        }
        sqlite3_reset(statement);
    };
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(db, kUnbillAgain, nullptr, nullptr, nullptr);
        state.ResumeTiming();
        readAll(firm);
        sqlite3_bind_text(dateCheck, 1, knr.constData(), -1, SQLITE_TRANSIENT);
        readAll(dateCheck);
        for (int grossrechnung : {0, -1}) {
            sqlite3_bind_text(selection, 1, knr.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(selection, 2, grossrechnung);
            readAll(selection);
        }
        sqlite3_bind_int64(arrears, 1, kRepeatCustomer);
        readAll(arrears);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        rows.row();
        const qint64 rg = sqlite3_column_int64(rows, 0);
        sqlite3_reset(rows);
        sqlite3_bind_int64(deleteLines, 1, rg);
        deleteLines.run(db);
        sqlite3_bind_int64(anchor.customer, 1, kRepeatCustomer);
        anchor.customer.row();
        const qint64 zb = sqlite3_column_int64(anchor.customer, 10);
        sqlite3_reset(anchor.customer);
        sqlite3_bind_int64(anchor.term, 1, zb);
        anchor.term.row();
        sqlite3_reset(anchor.term);
        int zeile = 0;
        const double total = anchor.writeLines(kRepeatCustomer, rg, zeile);
        const int number = 1001;
        sqlite3_bind_int64(anchor.header, 1, rg);
        sqlite3_bind_int(anchor.header, 2, number);
        sqlite3_bind_double(anchor.header, 3, total);
        anchor.header.run(db);
        for (PreparedStatement* update : {&item, &sheet, &journal}) {
            sqlite3_bind_double(*update, 1, total);
            sqlite3_bind_int(*update, 2, number);
            update->run(db);
        }
        sqlite3_bind_int64(anchor.marks, 1, kRepeatCustomer);
        anchor.marks.run(db);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(AnchorRepeatOneInvoiceCApi)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
