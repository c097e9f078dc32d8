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
#include "bench/firm/RowsDigest.h"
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

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The SQL texts here spell 2026 out, so a change of this constant alone would leave them behind.
constexpr int kYear = 2026;
// Main customers 1 to 500 with two dependants each (501 to 1,500).
const int kMainCustomers = BenchFirm::Scaled(500);
// The same day stands as '2027-01-15' in the check of the bookings and in the repeat's statements;
// they must change together.
const QDate kRechnungsdatum(2027, 1, 15);

// The name is the key under which the built firm is kept. A new schema version leads to a new file
// by itself; a change in the preparation needs a higher number after the "r", or the old rows stay
// in use.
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
    // Prices run from 12.50 to 32.00 in steps of 0.50: ID 41 leaves 1 and costs 13.00. Z1 is 1, so
    // amount and price agree. The day stays between 1 and 28, which exists in every month.
    BenchFirm::Exec(file, QStringLiteral("UPDATE DLIstDetail SET Durchgefuehrt = -1, Tarifberechnet = -1, "
                                         "Fakturiert = 0, Z1 = 1, Preis = 12.5 + (ID_DLDetail % 40) * 0.5, "
                                         "Betrag = 12.5 + (ID_DLDetail % 40) * 0.5, "
                                         "Datum = printf('%04d-%02d-%02d', Jahr, Monat, 1 + ID_DLDetail % 28)"));
    // First makes everybody an independent single customer. The two updates after it mark the main
    // customers and their dependants, so they must follow, or this reset would wipe them out. The
    // payment terms go round: IDs 3, 4 and 5 get terms 1, 2 and 3.
    BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET AbrechArt = 0, NichtAbrechnen = 0, Grossrechnung = 0, "
                                         "HauptNeben = 0, AbhaengigVon = NULL, IstDatumErforderlich = 0, "
                                         "FaktJahr = 2026, FaktMonat = 0, TarifberJahr = 2026, TarifberMonat = 12, "
                                         "ZahlBedRFK = 1 + ID % 3, Barzahler = CASE WHEN ID % 50 = 0 THEN -1 "
                                         "ELSE 0 END"));
    const QString mains = QString::number(kMainCustomers);
    BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET HauptNeben = -1 WHERE ID <= ") + mains);
    // Integer division pairs the dependants: with 500 mains, IDs 501 and 502 both give main 1, 503
    // gives main 2, and 1500 gives 999 / 2 + 1 = 500. AbhaengigVon holds a customer number and not
    // an ID, hence the inner select.
    BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET AbhaengigVon = (SELECT m.KNR FROM DS m WHERE m.ID = "
                                         "(DS.ID - ") +
                              mains + QStringLiteral(" - 1) / 2 + 1) WHERE ID > ") + mains +
                              QStringLiteral(" AND ID <= ") + QString::number(3 * kMainCustomers));
    BenchFirm::Exec(file, QStringLiteral("INSERT INTO Banken (BankKuerzel, BankText, BankBLZ, BankKontonummer) "
                                         "VALUES ('RB', 'Raiffeisenbank', '32000', '1234567'), "
                                         "('SP', 'Sparkasse', '20111', '7654321')"));
    // The IDs 1 to 3 are the ones ZahlBedRFK was given above.
    BenchFirm::Exec(file, QStringLiteral("INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES "
                                         "(1, 14, 0, 0), (2, 30, 10, 2), (3, 30, 8, 3)"));
    // The counters get a known start, which makes invoice numbers the same in each fresh company
    // and lets different runs be compared by number.
    BenchFirm::Exec(file, QStringLiteral("UPDATE FS SET AngezeigteWaehrung = 1, Code_BruttoNetto = 0, "
                                         "Mehrwertsteuer = 20, Euro_Kurs = 13.7603, RechnungNummer = 1000, "
                                         "JournalZeile = 1000, BagatellFaktura = 0"));
    // Statistics are taken after the mass updates, so that they describe the values the billing
    // queries will meet.
    file.exec(QStringLiteral("ANALYZE"));
}

// The generators build on each other's rows: services and ledger need the customers, and the
// preparation comes last because it overwrites columns in the rows the others inserted.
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

// The test environment comes into being on the first call and lasts until the program ends. Each
// benchmark calls this first, before it installs or opens a company.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// A billing run changes its database, so a measurement that needs unbilled months has to start
// from here. Nothing may still hold the previous company open, since the same path is filled
// again.
QString freshCompany(int customers) {
    const QString firm = billingFirm(customers);
    BenchServices::InstallAsCompany(firm);
    return clsDatabase::CurrentCompanyDatabasePath();
}

// Sets everything a run needs before StarteFakturierung. The limits are customer numbers or the
// words [Erster] and [Letzter]; passing one number for both confines the run to that customer.
// Arrears are taken as of the invoice date.
void setUp(clsFakturierung& run, const QString& von, const QString& bis) {
    run.KundeVon(von);
    run.KundeBis(bis);
    run.BankNr(1);
    run.Journalnummer(77);
    run.Rechnungsdatum(kRechnungsdatum);
    run.RueckstandDatum(kRechnungsdatum);
}

// Reads the first column of the first row, so it serves for a single value such as an invoice
// number as well as for a count.
qint64 countOf(clsDatabase& db, const QString& sql) {
    return db.GetConnection().Execute(sql)->Value(0).toLongLong();
}

// The result of the step is not looked at, so the statement must yield a row, as an aggregate
// does. A NULL, such as the sum over an empty table, reads as 0.
qint64 countIn(sqlite3* db, const char* sql) {
    PreparedStatement statement(db, sql);
    statement.row();
    return sqlite3_column_int64(statement, 0);
}

// What a billing run left: its invoices with a digest of their heads (the
// customer, the number, net, VAT and gross in both currencies, surcharge,
// discount and arrears, in cents), their lines with the sum and a digest of
// their amounts (amount, unit price, surcharge, discount in cents, with
// quantity, each under its invoice's customer and its place on the
// invoice), the bookings of the invoices (journal, account sheet and open
// items: customer, number and amounts) and the months still unbilled. A cent
// moved between two heads, lines or customers shows, whatever order the
// rows were written in; the program and its anchors must leave the same.
QString billedCounts(const QString& path) {
    // A connection of its own sees what the run committed and nothing that was left pending.
    SqliteConnection connection(path);
    sqlite3* db = connection.file().handle();
    // The columns named, amounts in whole cents.
    const auto columns = [](const QStringList& keys, const QStringList& amounts) {
        QStringList all = keys;
        // Rounding comes before the cast because the cast cuts off: 0.29 * 100 is slightly below
        // 29 in floating point and would become 28.
        for (const QString& amount : amounts)
            all << QStringLiteral("CAST(round(%1 * 100) AS INTEGER)").arg(amount);
        return all.join(QStringLiteral(", "));
    };
    const auto digest = [db](const QString& sql) { return RowsDigest::Of(db, sql.toUtf8().constData()); };
    // Sorted by the values and not by row ID, so that two runs which wrote the same invoices in
    // different order give one digest.
    const RowsDigest heads = digest(
        QStringLiteral("SELECT %1 FROM RG ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9")
            .arg(columns(
                {QStringLiteral("RGKundenNr"), QStringLiteral("RGUnterKundenNr"), QStringLiteral("RGRechNr")},
                {QStringLiteral("RGNettoEUR"), QStringLiteral("RGMwStEUR"), QStringLiteral("RGBruttoEUR"),
                 QStringLiteral("RGNettoATS"), QStringLiteral("RGMwStATS"), QStringLiteral("RGBruttoATS"),
                 QStringLiteral("RGZuschlagEUR"), QStringLiteral("RGZuschlagATS"),
                 QStringLiteral("RGRabattEUR"), QStringLiteral("RGRabattATS"),
                 QStringLiteral("RGRueckGutEUR"), QStringLiteral("RGRueckGutATS")})));
    // The left join keeps a line whose invoice does not exist; it appears with an empty customer
    // and changes the digest instead of dropping out unnoticed.
    const RowsDigest lines =
        digest(QStringLiteral(
                   "SELECT %1, d.RGDET_Anzahl, d.RGDET_Menge FROM RGDetail d LEFT JOIN RG ON RG.ID = d.IDRG "
                   "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11")
                   .arg(columns({QStringLiteral("RG.RGKundenNr"), QStringLiteral("RG.RGUnterKundenNr"),
                                 QStringLiteral("d.RGDET_Zeile"), QStringLiteral("d.RGDET_Gruppe"),
                                 QStringLiteral("d.RGDET_LfdNr")},
                                {QStringLiteral("d.RGDET_Betrag"), QStringLiteral("d.RGDET_EinzelPreis"),
                                 QStringLiteral("d.RGDET_Zuschlag"), QStringLiteral("d.RGDET_Rabatt")})));
    const QString invoiceDay = QStringLiteral("'2027-01-15'");
    // A journal row has eleven columns: the letter, two keys and eight amounts. The account sheet
    // and the open items have two amounts, so six zeros fill them up to what UNION ALL requires.
    // The date keeps the older ledger history, which lies in the same tables, out of the result.
    const RowsDigest bookings = digest(
        QStringLiteral("SELECT 'J', %1 FROM Journal WHERE Belegdatum = %4 UNION ALL "
                       "SELECT 'K', %2, 0, 0, 0, 0, 0, 0 FROM KT WHERE BelegDatum = %4 UNION ALL "
                       "SELECT 'O', %3, 0, 0, 0, 0, 0, 0 FROM OP WHERE BelegDatum = %4 "
                       "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11")
            .arg(columns({QStringLiteral("KundenNr"), QStringLiteral("Belegnummer")},
                         {QStringLiteral("BruttoEUR"), QStringLiteral("NettoEUR"), QStringLiteral("MwStEUR"),
                          QStringLiteral("BruttoATS"), QStringLiteral("NettoATS"), QStringLiteral("MwStATS"),
                          QStringLiteral("RueckstandGuthabenEUR"), QStringLiteral("RueckstandGuthabenATS")}),
                 columns({QStringLiteral("KundenNr"), QStringLiteral("BelegNr")},
                         {QStringLiteral("Betrag"), QStringLiteral("BetragATS")}),
                 columns({QStringLiteral("KundenNr"), QStringLiteral("BelegNr")},
                         {QStringLiteral("Betrag"), QStringLiteral("BetragATS")}),
                 invoiceDay));
    // One text holds the whole outcome, so two runs can be compared as strings, while the plain
    // counts and sums show where they part.
    return QStringLiteral("invoices %1 (gross %2 cents, heads %3), lines %4 (amounts %5 cents, digest %6), "
                          "bookings %7 (%8), unbilled months %9")
        .arg(heads.rows)
        .arg(countIn(db, "SELECT Sum(CAST(round(RGBruttoEUR * 100) AS INTEGER)) FROM RG"))
        .arg(heads.digest)
        .arg(lines.rows)
        .arg(countIn(db, "SELECT Sum(CAST(round(RGDET_Betrag * 100) AS INTEGER)) FROM RGDetail"))
        .arg(lines.digest)
        .arg(bookings.rows)
        .arg(bookings.digest)
        .arg(countIn(db, "SELECT Count(*) FROM DLIstDetail WHERE Fakturiert = 0"));
}

// Picks customers billed on their own: no collective invoice, no dependence on another, not
// excluded. The order by KNR decides who gets which invoice number, so it has to match the
// program's. All IDs are read before the first write, which keeps the select clear of the changes
// made to DS.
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
    // SQLite refuses a BEGIN inside an open transaction, so the anchor's flag must agree with the
    // transaction opened here.
    anchor.commitEach = commitEach;
    const QList<qint64> customers = anchorCustomers(db);
    // Read once for the whole run, ahead of the loop, and not per customer.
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
    // Shared by the lambdas below: the preparation stores the path of the new company, and the run
    // and the check that follow it use that path.
    QString path;
    double medianMs = 0;
    const auto fresh = [&path, customers] { path = freshCompany(customers); };
    const auto counts = [&path] { return billedCounts(path); };
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare = fresh,
        .run =
            [&path, &medianMs] {
                // The connection belongs to the lambda and is closed when it ends, before the
                // check opens the file and before the next side replaces it.
                clsDatabase db(path);
                clsFakturierung run(db);
                setUp(run, QStringLiteral("[Erster]"), QStringLiteral("[Letzter]"));
                QList<qint64> marks;
                QElapsedTimer clock;
                clock.start();
                // Each progress signal leaves a time stamp. The difference of two neighbours is
                // the time of one step, so n signals give n - 1 durations, and the start of the
                // run before the first signal stays out.
                QObject::connect(&run, &clsFakturierung::BearbeiteProzent,
                                 [&](qint16) { marks << clock.nsecsElapsed(); });
                run.StarteFakturierung(false);
                QList<qint64> durations;
                for (int i = 1; i < marks.size(); ++i)
                    durations << marks[i] - marks[i - 1];
                std::sort(durations.begin(), durations.end());
                // The middle of the sorted list: index 2 of five durations, and also of four,
                // where it is the upper of the two middle ones. Fewer than two signals leave the
                // list empty and the median 0. Nanoseconds become milliseconds.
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
    // Runs the sides and sets the counters named after them; program_s below has no value before
    // this call.
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("billing run, %1 customers").arg(customers),
                                    {program, anchor, floor});
    // Comes from the last program run, because each one overwrites the variable.
    state.counters["median_customer_ms"] = medianMs;
    // Flat from 5,000 to 20,000 customers when no step grows with the firm.
    state.counters["program_ms_per_customer"] = state.counters["program_s"] * 1000.0 / customers;
}
// With manual time the library reports what the benchmark hands it, so preparing the company and
// checking the result need not count.
BENCHMARK(RunAllSingleCustomers)
    ->Apply(BenchFirm::FirmSizes<5000, 20000>)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

// What a run over all single customers must leave at any size: each of
// them billed once, no month of theirs left unbilled.
QString everySingleCustomerBilled(const QString& path) {
    // Gives differences instead of totals, so that a run over 5,000 customers and one over 20,000
    // produce the same text and can be checked against each other.
    SqliteConnection connection(path);
    sqlite3* db = connection.file().handle();
    const qint64 singles =
        countIn(db, "SELECT Count(*) FROM DS WHERE Grossrechnung = 0 AND (AbhaengigVon IS NULL "
                    "OR AbhaengigVon = '') AND NichtAbrechnen = 0");
    // Counts different customers and not invoices: a customer billed twice would otherwise make up
    // for one who was left out.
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
    const int kSmall = BenchFirm::Scaled(5000);
    const int kLarge = BenchFirm::Scaled(20000);
    QString path;
    // Makes a side for one size. The count is captured by value because it belongs to the call,
    // the path by reference because the three steps share it. The side's name is the bare number,
    // from which the counter names below are composed.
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
    // The large size stands first as the reference, which makes the ratio of the small side large
    // over small.
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("billing run per customer"),
                                    {side(kLarge), side(kSmall)});
    // The sides' ratio is the large run's time over the small one's; per
    // customer it is a quarter of that.
    const double perCustomer = double(kSmall) / kLarge;
    const QString small = QString::number(kSmall);
    const QString large = QString::number(kLarge);
    // Looking up a counter that does not exist creates it with 0, so a misspelt name shows as a
    // zero and not as an error. The map keeps references valid when entries are added, which the
    // assignments below need as they use two counters at once.
    const auto counter = [&state](const QString& name) -> benchmark::Counter& {
        return state.counters[name.toStdString()];
    };
    counter(QStringLiteral("ms_per_customer_") + small) =
        counter(small + QStringLiteral("_s")) * 1000.0 / kSmall;
    counter(QStringLiteral("ms_per_customer_") + large) =
        counter(large + QStringLiteral("_s")) * 1000.0 / kLarge;
    // If 20,000 customers take 100 s and 5,000 take 20 s, the ratio is 5 and the growth 5 * 0.25 =
    // 1.25, which is the same as 5 ms against 4 ms per customer.
    state.counters["growth"] = counter(QStringLiteral("ratio_") + small) * perCustomer;
    state.counters["cpu_growth"] = counter(QStringLiteral("cpu_ratio_") + small) * perCustomer;
}
BENCHMARK(RunPerCustomerGrowth)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// The selection of a run alone: the date check, the customer set and the
// arrears of the range.
void SelectionOnly(benchmark::State& state) {
    fixture();
    // Installed once outside the loop, as the selection bills nobody and leaves the months open.
    clsDatabase db(freshCompany(BenchFirm::Customers()));
    BillingSettings settings;
    settings.KundeVon = QStringLiteral("[Erster]");
    settings.KundeBis = QStringLiteral("[Letzter]");
    const BillingFirm firm;
    for (auto _ : state) {
        // A new object per iteration, so that arrears gathered in one do not shorten the next.
        clsRueckstaende arrears(db.GetConnection());
        BillingRunContext run{.db = db, .settings = settings, .firm = firm, .arrears = arrears};
        SingleInvoicePass pass(run);
        benchmark::DoNotOptimize(SingleInvoicePass::DateCheckText(db.GetConnection(), settings));
        benchmark::DoNotOptimize(pass.Customers());
        // The customer condition and the date go in before Initialize, so that it works with the
        // range of this run.
        arrears.Kundenselektion(settings.ArrearsCondition());
        arrears.Datum(kRechnungsdatum);
        arrears.Initialize();
    }
}
BENCHMARK(SelectionOnly)->Unit(benchmark::kSecond)->Iterations(1);

// The first of the customers billed one at a time: past the dependants.
const int kOneCustomerFirst = BenchFirm::Scaled(2000);

// One customer's invoice of about ten lines, as the quick invoice bills it.
void OneCustomer(benchmark::State& state) {
    fixture();
    clsDatabase db(freshCompany(BenchFirm::Customers()));
    int id = kOneCustomerFirst;
    for (auto _ : state) {
        // The ID counter is used as a customer number here, padded to six places: 2000 becomes
        // "002000". It moves on with each iteration because a customer who has been billed has no
        // open months left to measure.
        const QString knr = QString::asprintf("%06d", id++);
        clsFakturierung run(db);
        setUp(run, knr, knr);
        run.StarteFakturierung(true);
    }
    // Lines per invoice over all iterations. The lower bound of 1 avoids a division by zero when
    // no invoice was written.
    state.counters["lines"] = double(countOf(db, QStringLiteral("SELECT Count(*) FROM RGDetail"))) /
                              double(std::max<qint64>(1, countOf(db, QStringLiteral("SELECT Count(*) FROM RG"))));
}
BENCHMARK(OneCustomer)->Unit(benchmark::kMillisecond)->Iterations(200);

// --- One customer's invoice through the C API ----------------------------------

void AnchorOneCustomerCApi(benchmark::State& state) {
    fixture();
    SqliteConnection connection(freshCompany(BenchFirm::Customers()));
    sqlite3* db = connection.file().handle();
    BillingAnchor anchor(db);
    // The anchor takes the ID of the customer's row in DS, not the customer number, and goes on to
    // the next one in each iteration.
    qint64 id = kOneCustomerFirst;
    for (auto _ : state)
        anchor.bill(id++);
    state.counters["lines"] = double(countIn(db, "SELECT Count(*) FROM RGDetail")) /
                              double(std::max<qint64>(1, countIn(db, "SELECT Count(*) FROM RG")));
}
BENCHMARK(AnchorOneCustomerCApi)->Unit(benchmark::kMillisecond)->Iterations(200);

// --- Collective invoices, undo, counts, repeat ----------------------------------

// The heads of the collective invoices and their dependants, by customer
// number: 1,000 heads (1,501 to 2,500), each with two dependants (2,501 to
// 4,500).
const int kFirstHead = BenchFirm::Scaled(1500) + 1;
const int kLastHead = BenchFirm::Scaled(2500);
const int kFirstDependant = kLastHead + 1;
// Two dependants per head, with both ends of the head range counted: 2500 + 2 * (2500 - 1501 + 1)
// = 4500.
const int kLastDependant = kLastHead + 2 * (kLastHead - kFirstHead + 1);

// Customer numbers are compared as text. With leading zeros text order equals number order;
// without them '999' would sort after '1501' and the ranges below would select wrongly.
QString knrOf(int customer) {
    return QStringLiteral("%1").arg(customer, 6, 10, QLatin1Char('0'));
}

// The billing firm with the heads of collective invoices, each with two
// dependants: groups of three members. Made from a copy of the billing firm,
// which the other benchmarks keep anyway, so the same firm is not filled
// twice.
QString collectiveFirm() {
    const SchemaUpgrade::Version version = SchemaUpgrade::programVersion();
    const QString name = QStringLiteral("billing-collective-v%1.%2.%3-r4.db")
                             .arg(version.major)
                             .arg(version.minor)
                             .arg(version.revision);
    // Fetched before the step below, because the copy is made from this file and the new one is
    // kept in the same directory.
    const QString billing = billingFirm(BenchFirm::Customers());
    // The work goes to the path handed to the lambda, and the name is used for the lookup alone.
    return BenchFirm::KeepOnce(QFileInfo(billing).dir().filePath(name), [&billing](const QString& building) {
        if (!QFile::copy(billing, building))
            qFatal("cannot copy %s", qPrintable(billing));
        // The copy may have come from a file without write permission, and the updates below need
        // it.
        QFile(building).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        SqliteConnection connection(building);
        DatabaseFile& file = connection.file();
        const QString heads = QStringLiteral("'%1' AND '%2'").arg(knrOf(kFirstHead), knrOf(kLastHead));
        const QString dependants =
            QStringLiteral("'%1' AND '%2'").arg(knrOf(kFirstDependant), knrOf(kLastDependant));
        // Customer numbers do not follow the IDs: the groups are chosen by
        // number, and whatever depended on them before is let go.
        BenchFirm::Exec(file,
                        QStringLiteral("UPDATE DS SET AbhaengigVon = NULL WHERE AbhaengigVon BETWEEN '%1' "
                                       "AND '%2'")
                            .arg(knrOf(kFirstHead), knrOf(kLastDependant)));
        // Makes the heads independent customers with a collective invoice. The order 0 puts them
        // before their dependants, who get 1 and 2.
        BenchFirm::Exec(
            file, QStringLiteral("UPDATE DS SET Grossrechnung = -1, HauptNeben = 0, AbhaengigVon = NULL, "
                                 "Reihenfolge = 0 WHERE KNR BETWEEN ") +
                      heads);
        // Customer 2501 and 2502 both give 1501 + 0, 2503 gives 1502 and 4500 gives 1501 + 999 =
        // 2500. The place in the group comes from the parity: 2501 gets 2 and 2502 gets 1, so
        // within a group the order differs from that of the customer numbers.
        BenchFirm::Exec(
            file, QStringLiteral("UPDATE DS SET HauptNeben = 0, Reihenfolge = CAST(KNR AS INTEGER) % 2 + 1, "
                                 "AbhaengigVon = printf('%06d', ") +
                      QString::number(kFirstHead) + QStringLiteral(" + (CAST(KNR AS INTEGER) - ") +
                      QString::number(kFirstDependant) + QStringLiteral(") / 2) WHERE KNR BETWEEN ") +
                      dependants);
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
        // Installing the company and opening it take place with the clock stopped; the time covers
        // the run itself.
        state.PauseTiming();
        clsDatabase db(freshCollectiveCompany());
        clsFakturierung run(db);
        // The range names the heads alone. Their dependants lie outside it and come in through
        // AbhaengigVon.
        setUp(run, knrOf(kFirstHead), knrOf(kLastHead));
        state.ResumeTiming();
        run.StarteFakturierung(false);
        state.PauseTiming();
        // A row with RGUnterKundenNr 0 is the header of a group; the second count takes in the
        // members' rows as well.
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
    // The head is found by its ID, the dependants by the head's customer number, which is what
    // AbhaengigVon contains; hence the two parameters. SQLite sorts NULL first, so the head, who
    // depends on nobody, leads the list.
    explicit CollectiveAnchor(sqlite3* db)
        : anchor(db), head(db, "SELECT KNR, Name1, FaktJahr, FaktMonat, TarifberJahr, TarifberMonat, "
                               "Kundensprache, ZahlBedRFK, "
                               "Barzahler, Rechnungsformular FROM DS WHERE ID = ?1"),
          members(
              db,
              "SELECT ID, KNR, Name1, Name2, TarifberJahr, TarifberMonat, Reihenfolge FROM DS WHERE ID = ?1 "
              "OR AbhaengigVon = ?2 ORDER BY AbhaengigVon, Reihenfolge, KNR"),
          memberRow(db,
                    "INSERT INTO RG (RGKundenNr, RGUnterKundenNr, RGReihenfolge, RueckstandBisDatum) VALUES "
                    "(?1, ?2, ?3, '2027-01-15')") {}

    // The groups of the benchmark carry no arrears.
    void bill(qint64 id) {
        sqlite3* db = anchor.db;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(head, 1, id);
        head.row();
        // Copied at once, because the pointer SQLite returns is no longer valid after the reset
        // below.
        const QByteArray knr(reinterpret_cast<const char*>(sqlite3_column_text(head, 0)));
        const qint64 zb = sqlite3_column_int64(head, 7);
        sqlite3_reset(head);
        // Read for its cost alone, to match a read made by the collective pass; the values are not
        // used here.
        sqlite3_bind_int64(anchor.term, 1, zb);
        anchor.term.row();
        sqlite3_reset(anchor.term);
        // The IDs are gathered and the select is finished before the first row is written.
        QList<qint64> ids;
        sqlite3_bind_int64(members, 1, id);
        sqlite3_bind_text(members, 2, knr.constData(), -1, SQLITE_TRANSIENT);
        while (members.row())
            ids << sqlite3_column_int64(members, 0);
        sqlite3_reset(members);
        // Drawn once, ahead of the loop, so that all rows of the group carry the same number.
        const int number = anchor.draw(anchor.readNumber, anchor.writeNumber);
        BillingAnchor::Head total;
        qint64 headerId = 0;
        for (qint64 member : ids) {
            sqlite3_bind_int64(memberRow, 1, id);
            // The head's own row is marked with 0 and becomes the header; a member's row carries
            // the member's ID.
            sqlite3_bind_int64(memberRow, 2, member == id ? 0 : member);
            sqlite3_bind_int(memberRow, 3, 1);
            memberRow.run(db);
            // Must be read right after the insert, since the invoice lines inserted next change
            // the last row ID.
            const qint64 rg = sqlite3_last_insert_rowid(db);
            if (member == id)
                headerId = rg;
            const BillingAnchor::Head memberHead = anchor.writeLines(member, rg, line);
            anchor.writeHead(rg, number, memberHead, 0, 0);
            sqlite3_bind_int64(anchor.marks, 1, member);
            anchor.marks.run(db);
            total += memberHead;
        }
        // The header was first written with the head's own amounts and is now overwritten with
        // those of the group. If the three members come to 10, 20 and 30, the header goes from 10
        // to 60 while the members' rows keep their shares.
        anchor.writeHead(headerId, number, total, 0, 0);
        // Booked once with the group's total and on the head, so the dependants get no open items
        // of their own.
        anchor.book(id, number, total, 0, 0);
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
            // The inner block ends the select before the anchor starts its first transaction. No
            // range is needed, because the preparation cleared the flag for everybody and the
            // groups alone set it again.
            PreparedStatement select(db, "SELECT ID FROM DS WHERE Grossrechnung <> 0 ORDER BY KNR");
            while (select.row())
                heads << sqlite3_column_int64(select, 0);
        }
        // Created with the clock running, so preparing its statements counts once for the whole
        // run.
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
        // A new company in each iteration, because the undo changes the billing marks it is
        // measured on.
        clsDatabase db(freshCompany(BenchFirm::Customers()));
        state.ResumeTiming();
        BillingUndo undo(db, QStringLiteral("[Erster]"), QStringLiteral("[Letzter]"), kYear, 6);
        // The counts come first because Run takes them as its argument.
        const BillingUndo::Counts counts = undo.Count();
        undo.Run(counts);
        total = double(counts.total());
    }
    state.counters["customers_services"] = total;
}
BENCHMARK(UndoOneMonth)->Unit(benchmark::kSecond)->Iterations(1);

void AnchorUndoOneMonthCApi(benchmark::State& state) {
    fixture();
    // The two conditions part the months at June 2026: this one takes the still unbilled months
    // before it, the next all months from June on. Both begin at FROM, so the same text serves the
    // count and the update. LIKE '%' accepts any customer number and stands for the full range.
    const char* earlier = " FROM DLIstDetail WHERE Fakturiert = 0 AND ((Jahr = 2026 AND Monat < 6) OR Jahr < 2026) "
                          "AND ID_DLIst IN (SELECT DLIst.ID FROM DLIst JOIN DS ON DLIst.KundenNr = DS.ID WHERE "
                          "DS.Abrechart <> 2 AND DS.Nichtabrechnen = 0 AND DS.KNR LIKE '%')";
    const char* later = " FROM DLIstDetail WHERE ((Jahr = 2026 AND Monat >= 6) OR Jahr > 2026) AND ID_DLIst IN "
                        "(SELECT DLIst.ID FROM DLIst JOIN DS ON DLIst.KundenNr = DS.ID WHERE DS.Nichtabrechnen = 0 "
                        "AND DS.KNR LIKE '%')";
    for (auto _ : state) {
        state.PauseTiming();
        SqliteConnection connection(freshCompany(BenchFirm::Customers()));
        sqlite3* db = connection.file().handle();
        state.ResumeTiming();
        // The counts are run for their cost; their results go nowhere.
        for (const char* rows : {earlier, later}) {
            const QByteArray sql = QByteArray("SELECT Count(*)") + rows;
            PreparedStatement count(db, sql.constData());
            count.row();
        }
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // After the three updates an open May 2026 is marked as billed, June and later are open,
        // and the customers concerned stand at month 5 of 2026. The two updates of DLIstDetail
        // touch no common month, so neither undoes the other.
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
    // Counting changes nothing, so one company serves all iterations.
    clsDatabase db(freshCollectiveCompany());
    long customers = 0;
    for (auto _ : state) {
        clsFakturierung run(db);
        run.KundeVon(QStringLiteral("[Erster]"));
        run.KundeBis(QStringLiteral("[Letzter]"));
        // Adds the single customers and the heads of collective invoices, which the window counts
        // separately; the anchor does the same with two conditions.
        customers = run.AnzahlKunden() + run.AnzahlKundenGrossrechnung();
    }
    state.counters["customers"] = double(customers);
}
BENCHMARK(CountForTheWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

void AnchorCountForTheWindowCApi(benchmark::State& state) {
    fixture();
    SqliteConnection connection(freshCollectiveCompany());
    sqlite3* db = connection.file().handle();
    // The comparison is spliced in as text, so two statements are prepared and run per iteration.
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

// 100,000 invoice rows (for 20,000 customers): singles and headers with every tenth a member row,
// a third of them output, a few provisional.
QString freshCompanyWithInvoices() {
    const QString path = freshCompany(BenchFirm::Customers());
    // Closed when the function returns, so the caller finds the rows committed and the file free.
    SqliteConnection connection(path);
    sqlite3_exec(
        connection.file().handle(),
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT INTO RG "
            "(RGKundenNr, RGUnterKundenNr, RGRechNr, RGAusgegeben, RGBankbeleg, "
            "RGHauptueberpruefungAusweisen, Storniert) SELECT 1 + i % %2, CASE WHEN i % 10 = 0 THEN 2 ELSE 0 "
            "END, CASE WHEN i % 997 = 0 THEN 0 ELSE i END, CASE WHEN i % 3 = 0 THEN -1 ELSE 0 END, CASE WHEN "
            "i % 4 = 0 THEN -1 ELSE 0 END, 0, 0 FROM n")
            .arg(BenchFirm::Scaled(100000))
            .arg(BenchFirm::Customers())
            .toUtf8()
            .constData(),
        nullptr, nullptr, nullptr);
    return path;
}

void UnprintedInvoices(benchmark::State& state) {
    fixture();
    clsDatabase db(freshCompanyWithInvoices());
    // Filled by the call below through its parameters; the values of the last iteration remain for
    // the counter.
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
        // The flags are -1 for yes, so their sums are negative counts, and the number of rows plus
        // the first sum gives the invoices not yet output. Of 100,000 rows added, 10,000 are
        // members' rows and another 90 have number 0, which leaves 89,910.
        PreparedStatement count(db, "SELECT Sum(RGAusgegeben), Sum(RGBankbeleg), Count(ID) FROM RG WHERE "
                                    "RGUnterKundenNr = 0 AND RGRechNr <> 0");
        count.row();
        benchmark::DoNotOptimize(sqlite3_column_int64(count, 2));
    }
}
BENCHMARK(AnchorUnprintedInvoicesCApi)->Unit(benchmark::kMillisecond)->Iterations(20);

// One customer's invoice billed again, its months unbilled again before
// each repeat (outside the time).
const qint64 kRepeatCustomer = BenchFirm::Scaled(2000);

// A statement of the repeated customer: %1 stands for its ID.
QByteArray ofRepeated(const char* sql) {
    // Fills in the ID by text replacement and leaves SQLite's own ?1, ?2 and so on alone, so both
    // kinds can stand in one statement.
    return QString::fromLatin1(sql).arg(kRepeatCustomer).toUtf8();
}

// Built at program start from kRepeatCustomer, so it has to stay below that constant: variables of
// one file are initialised from top to bottom.
const QByteArray kUnbillAgain =
    ofRepeated("UPDATE DLIstDetail SET Fakturiert = 0 WHERE ID_DLIst IN (SELECT ID FROM "
               "DLIst WHERE KundenNr = %1)");

void RepeatOneInvoice(benchmark::State& state) {
    fixture();
    clsDatabase db(freshCompany(BenchFirm::Customers()));
    // The number is looked up by the ID, as the two need not agree; the later statements go by ID,
    // the run by number.
    const QString knr = db.GetConnection()
                            .Execute(QString::fromLatin1(ofRepeated("SELECT KNR FROM DS WHERE ID = %1")))
                            ->Value(0)
                            .toString();
    {
        // Creates the invoice that is then repeated. It stays outside the loop, so its cost is not
        // measured, and the block ends it before the first repeat.
        clsFakturierung first(db);
        setUp(first, knr, knr);
        first.StarteFakturierung(true);
    }
    // The run is told below which invoice to repeat by this number.
    const QString number = QString::number(
        countOf(db, QString::fromLatin1(ofRepeated("SELECT RGRechNr FROM RG WHERE RGKundenNr = %1"))));
    for (auto _ : state) {
        state.PauseTiming();
        // Without this the months would still count as billed from the time before, and a repeat
        // would find nothing to put on the invoice.
        db.GetConnection().Execute(QString::fromLatin1(kUnbillAgain));
        state.ResumeTiming();
        clsFakturierung run(db);
        setUp(run, knr, knr);
        // Number and date together name the invoice to be written again; all of this must be set
        // before the run starts.
        run.WiederholungsRechnung(true);
        run.Rechnungsnummer(number);
        run.WiederholungsRechnungsDatum(kRechnungsdatum);
        run.StarteFakturierung(true);
    }
    // Counts all lines in the company after fifty repeats. It stays at the size of one invoice as
    // long as each repeat replaces the old lines, and would grow if they were added.
    state.counters["lines"] = double(countOf(db, QStringLiteral("SELECT Count(*) FROM RGDetail")));
}
BENCHMARK(RepeatOneInvoice)->Unit(benchmark::kMillisecond)->Iterations(50);

// The repeat's reads and writes through the C API: the firm settings, the
// selection and the arrears, the old rows, their lines deleted, the
// customer, its lines written and marked, the row and the three bookings
// rewritten, the marks, in one transaction.
void AnchorRepeatOneInvoiceCApi(benchmark::State& state) {
    fixture();
    SqliteConnection connection(freshCompany(BenchFirm::Customers()));
    sqlite3* db = connection.file().handle();
    BillingAnchor anchor(db);
    // The first billing, outside the time, leaves the invoice row and the bookings that the
    // statements below update.
    anchor.bill(kRepeatCustomer);
    PreparedStatement rows(
        db, ofRepeated("SELECT ID, RGUnterKundenNr FROM RG WHERE RGRechNr = (SELECT RGRechNr FROM RG WHERE "
                       "RGKundenNr = %1) AND RGRechDatum = '2027-01-15'")
                .constData());
    PreparedStatement deleteLines(db, "DELETE FROM RGDetail WHERE IDRG = ?1");
    // The three booking updates share their first parameters: ?1 is the gross in euros, ?2 the
    // invoice number, ?3 the gross in schillings. That lets one loop bind them all.
    PreparedStatement item(
        db, ofRepeated("UPDATE OP SET BelegDatum = '2027-01-15', Betrag = ?1, BetragATS = ?3, "
                       "FaelligDatumNetto = '2027-01-29', FaelligDatumSkto = '2027-01-15', Skonto = 0 WHERE "
                       "KundenNr = %1 AND BelegNr = ?2 AND BelegDatum = '2027-01-15' AND BelegArt = 'RR'")
                .constData());
    PreparedStatement sheet(
        db, ofRepeated("UPDATE KT SET BelegDatum = '2027-01-15', Betrag = ?1, BetragATS = ?3 WHERE KundenNr "
                       "= %1 AND BelegDatum = '2027-01-15' AND BelegNr = ?2 AND BelegArt = 'RR'")
                .constData());
    // Has four parameters more than the other two: ?4 and ?5 for net and VAT in euros, ?6 and ?7
    // for the same in schillings.
    PreparedStatement journal(
        db, ofRepeated("UPDATE Journal SET BankNr = 1, Belegdatum = '2027-01-15', BruttoATS = ?3, "
                       "NettoATS = ?6, MwStATS = ?7, RueckstandGuthabenATS = 0, SkontoATS = 0, BruttoEUR "
                       "= ?1, NettoEUR = ?4, MwStEUR = ?5, RueckstandGuthabenEUR = 0, SkontoEUR = 0 WHERE "
                       "Belegnummer = ?2 AND KundenNr = %1 AND Belegdatum = '2027-01-15' AND "
                       "JournalHerkunft = 'FA'")
                .constData());
    // What the run reads before it bills: the firm settings, the date check,
    // both selections and the customer's arrears.
    PreparedStatement firm(db, "SELECT * FROM FS");
    // The range begins and ends with the same parameter, so a single binding confines it to one
    // customer.
    PreparedStatement dateCheck(db, "SELECT ID FROM DS WHERE IstDatumErforderlich <> 0 AND NichtAbrechnen = 0 AND "
                                    "KNR BETWEEN ?1 AND ?1 LIMIT 1");
    PreparedStatement selection(db, "SELECT ID FROM DS WHERE Grossrechnung = ?2 AND (AbhaengigVon IS NULL OR "
                                    "AbhaengigVon = '') AND NichtAbrechnen = 0 AND KNR BETWEEN ?1 AND ?1 ORDER BY KNR");
    // The second column is a comparison and yields 1 for items dated up to and including the
    // invoice day, otherwise 0.
    PreparedStatement arrears(db, "SELECT OP.KundenNr, OP.BelegDatum < '2027-01-16', OP.Betrag - OP.Zahlungsbetrag, "
                                  "OP.BetragATS - OP.ZahlungATS FROM DS JOIN OP ON DS.ID = OP.KundenNr WHERE "
                                  "OP.Inkasso = 0 AND OP.AusgleichsKZ = 0 AND DS.Rechnungsformular <> 0 AND "
                                  "OP.KundenNr = ?1 ORDER BY OP.KundenNr");
    QByteArray knr;
    {
        PreparedStatement select(db, ofRepeated("SELECT KNR FROM DS WHERE ID = %1").constData());
        select.row();
        knr = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    }
    // Steps through all rows without looking at them, so the cost of the read remains. The reset
    // at the end is needed because the next iteration binds these statements again.
    auto readAll = [](PreparedStatement& statement) {
        while (statement.row()) {
        }
        sqlite3_reset(statement);
    };
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(db, kUnbillAgain.constData(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
        readAll(firm);
        sqlite3_bind_text(dateCheck, 1, knr.constData(), -1, SQLITE_TRANSIENT);
        readAll(dateCheck);
        // The selection runs twice, for single customers and for collective invoices, though this
        // customer belongs to the first kind; a run makes both.
        for (int grossrechnung : {0, -1}) {
            sqlite3_bind_text(selection, 1, knr.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(selection, 2, grossrechnung);
            readAll(selection);
        }
        sqlite3_bind_int64(arrears, 1, kRepeatCustomer);
        readAll(arrears);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // The invoice keeps its row, so its ID is fetched here and used for the lines deleted and
        // written below.
        rows.row();
        const qint64 rg = sqlite3_column_int64(rows, 0);
        sqlite3_reset(rows);
        // The old lines have to go before the new ones are written under the same invoice ID, or
        // the invoice would hold both sets.
        sqlite3_bind_int64(deleteLines, 1, rg);
        deleteLines.run(db);
        sqlite3_bind_int64(anchor.customer, 1, kRepeatCustomer);
        anchor.customer.row();
        const qint64 zb = sqlite3_column_int64(anchor.customer, 10);
        sqlite3_reset(anchor.customer);
        sqlite3_bind_int64(anchor.term, 1, zb);
        anchor.term.row();
        sqlite3_reset(anchor.term);
        // Starts at 0 in each iteration, so that the numbering of the lines begins anew with each
        // repeat.
        int zeile = 0;
        const BillingAnchor::Head head = anchor.writeLines(kRepeatCustomer, rg, zeile);
        // The preparation set the firm's counter to 1000 and this customer was the first to be
        // billed. No new number is drawn, because a repeat keeps the old one.
        const int number = 1001;
        anchor.writeHead(rg, number, head, 0, 0);
        // The bookings carry the head's gross in both currencies, the
        // journal its net and VAT too, as the first billing's do.
        for (PreparedStatement* update : {&item, &sheet, &journal}) {
            sqlite3_bind_double(*update, 1, head.euros.brutto.toDouble());
            sqlite3_bind_int(*update, 2, number);
            sqlite3_bind_double(*update, 3, head.schillings.brutto.toDouble());
        }
        // Continues after the three shared parameters. The order of the loops must match the
        // journal's statement: euros net 4, euros VAT 5, schillings net 6, schillings VAT 7.
        int k = 4;
        for (const BillingAnchor::Amounts* amounts : {&head.euros, &head.schillings})
            for (const Cents amount : {amounts->netto, amounts->mwst})
                sqlite3_bind_double(journal, k++, amount.toDouble());
        // Runs after all parameters are bound; the journal would otherwise be written with values
        // missing.
        for (PreparedStatement* update : {&item, &sheet, &journal})
            update->run(db);
        // Marks the months as billed again, which the next iteration reverses with the clock
        // stopped.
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
