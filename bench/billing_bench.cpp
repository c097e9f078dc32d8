// The billing run on the benchmark firm (20,000 customers with a year of
// performed services, every month done and tariff-calculated, none billed,
// every customer due; 500 main customers billing two dependents each; the
// ledger history of five years): the run over all single customers through
// clsFakturierung, beside an anchor that makes the same per-customer reads
// and writes through prepared statements of SQLite's C API with a commit per
// customer; the selection alone; the peak memory of the run at 5,000 and
// 20,000 customers; and one customer's invoice (the quick invoice's case).
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/ledger/BenchLedger.h"
#include "bench/services/BenchServices.h"
#include "billing/SingleInvoicePass.h"
#include "billing/clsFakturierung.h"
#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "ledger/clsRueckstaende.h"
#include "testsupport/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kYear = 2026;
constexpr int kMainCustomers = 500;
const QDate kRechnungsdatum(2027, 1, 15);

QString firmName(int customers) {
    const SchemaUpgrade::Version version = SchemaUpgrade::programVersion();
    return QStringLiteral("billing-%1-v%2.%3.%4-r1.db")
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

long readKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}

void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void RunAllSingleCustomers(benchmark::State& state) {
    fixture();
    const int customers = int(state.range(0));
    double invoices = 0;
    double growthMb = 0;
    double medianMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clsDatabase db(freshCompany(customers));
        clsFakturierung run(db);
        setUp(run, QStringLiteral("[Erster]"), QStringLiteral("[Letzter]"));
        QList<qint64> marks;
        QElapsedTimer clock;
        QObject::connect(&run, &clsFakturierung::BearbeiteProzent, [&](qint16) { marks << clock.nsecsElapsed(); });
        resetPeak();
        const long before = readKb("VmRSS:");
        state.ResumeTiming();
        clock.start();
        run.StarteFakturierung(false);
        state.PauseTiming();
        growthMb = double(readKb("VmHWM:") - before) / 1024.0;
        QList<qint64> durations;
        for (int i = 1; i < marks.size(); ++i)
            durations << marks[i] - marks[i - 1];
        std::sort(durations.begin(), durations.end());
        medianMs = durations.isEmpty() ? 0 : double(durations[durations.size() / 2]) / 1e6;
        invoices = double(countOf(db, QStringLiteral("SELECT Count(*) FROM RG")));
        state.ResumeTiming();
    }
    state.counters["invoices"] = invoices;
    state.counters["peak_growth_MB"] = growthMb;
    state.counters["median_customer_ms"] = medianMs;
}
BENCHMARK(RunAllSingleCustomers)->Arg(5000)->Arg(20000)->Unit(benchmark::kSecond)->Iterations(1);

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

// --- The anchor: the same reads and writes through the C API ------------------

struct Anchor {
    explicit Anchor(sqlite3* db)
        : db(db),
          customer(db, "SELECT KNR, Name1, Name2, FaktJahr, FaktMonat, TarifberJahr, TarifberMonat, HauptNeben, "
                       "AbhaengigVon, Kundensprache, ZahlBedRFK, Barzahler, Rechnungsformular FROM DS WHERE ID = ?1"),
          dependents(db, "SELECT ID FROM DS WHERE AbhaengigVon = ?1 AND Grossrechnung = 0"),
          term(db, "SELECT FaelligNetto, FaelligSkonto, Skonto FROM ZB WHERE ID = ?1"),
          lines(db, "SELECT DLIst.KundenNr, DLIst.DLIst_AlternativText, DLIst.ID, NULL, DLIst.Gruppe, "
                    "DLIst.LNRNr, DLIst.lfdNr, Sum(d.Z1), Sum(d.Preis * d.Z1) / Sum(d.Z1), Count(d.ID_DLDetail), "
                    "Sum(d.Zuschlag), Sum(d.Rabatt), Sum(d.Betrag), Sum(d.HauptGebuehr), Max(d.Teiler), "
                    "PL.Bezeichnung, PL.Tariftext, BA.BAText, BA.BAText2 FROM ((DLIst INNER JOIN DLIstDetail d "
                    "ON DLIst.ID = d.ID_DLIst) LEFT JOIN PL ON DLIst.PL_ID = PL.ID) LEFT JOIN BA ON "
                    "DLIst.Bauart = BA.ID WHERE DLIst.KundenNr = ?1 AND d.Durchgefuehrt <> 0 AND "
                    "d.Tarifberechnet <> 0 AND d.Fakturiert = 0 GROUP BY DLIst.KundenNr, DLIst.ID, DLIst.Gruppe, "
                    "DLIst.LNRNr, DLIst.lfdNr ORDER BY DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, DLIst.ID"),
          readNumber(db, "SELECT ID, RechnungNummer FROM FS"),
          writeNumber(db, "UPDATE FS SET RechnungNummer = ?2 WHERE ID = ?1"),
          readLine(db, "SELECT ID, JournalZeile FROM FS"),
          writeLine(db, "UPDATE FS SET JournalZeile = ?2 WHERE ID = ?1"),
          insertInvoice(db, "INSERT INTO RG (RGKundenNr, RueckstandBisDatum, RGAusgegeben, RGBankbeleg, "
                            "RGHauptueberpruefungAusweisen, Storniert) VALUES (?1, '2027-01-15', 0, 0, 0, 0)"),
          insertLine(db, "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, "
                         "RGDET_AlternativText, RGDET_Bauarttext, RGDET_Preislistetext, RGDET_PreislisteTariftext, "
                         "RGDET_Betrag, RGDET_EinzelPreis, RGDET_Zuschlag, RGDET_Rabatt, RGDET_Anzahl, RGDET_Menge, "
                         "RGDET_Haupueberpruefung, UmgerechnetEuro) VALUES (?1, ?2, ?3, ?4, ?5, '', ?6, ?7, ?8, ?9, "
                         "?10, ?11, ?12, ?13, ?14, 0, 0)"),
          markBilled(db, "UPDATE DLIstDetail SET Fakturiert = -1 WHERE ID_DLIst = ?1 AND Tarifberechnet <> 0 AND "
                         "Durchgefuehrt <> 0"),
          header(db, "UPDATE RG SET RGRechNr = ?2, RGUnterKundenNr = 0, RGReihenfolge = 0, RGDruckIstTermine = 0, "
                     "RGMonate = '', RGTextierung = 0, RGRechDatum = '2027-01-15', RGAbrechZeitraum = '', "
                     "MonatVon = 1, JahrVon = 2026, MonatBis = 12, JahrBis = 2026, RGMwStATS = ?3, RGNettoATS = ?3, "
                     "RGBruttoATS = ?3, RGRabattATS = 0, RGZuschlagATS = 0, RGRueckGutATS = 0, RGMwStEUR = ?3, "
                     "RGBruttoEUR = ?3, RGNettoEUR = ?3, RGRabattEUR = 0, RGZuschlagEUR = 0, RGRueckGutEUR = 0, "
                     "RGBonusATS = 0, RGBonusEUR = 0, RGTageNetto = 14, RGTageSkonto = 0, RGSkontoProzent = 0, "
                     "RGBank = 1, RGLetztesDruckformat = 1, RGHauptueberpruefungATS = 0, "
                     "RGHauptueberpruefungEUR = 0, RGHauptueberpruefungAusweisen = 0 WHERE ID = ?1"),
          runningNumber(db, "SELECT Max(lfdNr) FROM KT WHERE BelegDatum = '2027-01-15'"),
          journal(db, "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
                      "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoATS, NettoATS, MwStATS, "
                      "RueckstandGuthabenATS, SkontoATS, BruttoEUR, NettoEUR, MwStEUR, RueckstandGuthabenEUR, "
                      "SkontoEUR, BuchungsText, Buchungsdatum, Konto_Forderungen, Konto_Erloese, "
                      "Konto_Mehrwertsteuer, JournalGedruckt) VALUES (77, ?1, 'FA', 'RFK', 1, ?2, ?3, "
                      "'2027-01-15', '', ?4, ?4, ?4, 0, 0, ?4, ?4, ?4, 0, 0, 'RfkRech', '2027-01-15', 0, 0, 0, 0)"),
          sheet(db, "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, RechNr, "
                    "Journalzeile, Storniert) VALUES (?1, '2027-01-15', ?2, ?3, 'RR', ?4, ?4, '', ?5, 0)"),
          item(db, "INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, "
                   "BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, FaelligDatumnetto, FaelligDatumSkto, Skonto, "
                   "Konto_Forderungen, Inkasso) VALUES (?1, '2027-01-15', ?2, ?3, 'RR', ?4, 0, ?4, 0, 0, 0, "
                   "'2027-01-29', '2027-01-15', 0, 0, 0)"),
          marks(db, "UPDATE DS SET FaktJahr = 2026, FaktMonat = 12 WHERE ID = ?1"),
          dependentMarks(db, "UPDATE DS SET FaktJahr = 2026, FaktMonat = 12 WHERE AbhaengigVon = ?1") {}

    int draw(PreparedStatement& read, PreparedStatement& write) {
        read.row();
        const qint64 fs = sqlite3_column_int64(read, 0);
        const int next = sqlite3_column_int(read, 1) + 1;
        sqlite3_reset(read);
        sqlite3_bind_int64(write, 1, fs);
        sqlite3_bind_int(write, 2, next);
        write.run(db);
        return next;
    }

    void bill(qint64 id) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(customer, 1, id);
        customer.row();
        const QByteArray knr(reinterpret_cast<const char*>(sqlite3_column_text(customer, 0)));
        const bool main = sqlite3_column_int(customer, 7) != 0;
        const qint64 zb = sqlite3_column_int64(customer, 10);
        sqlite3_reset(customer);
        if (main) {
            sqlite3_bind_text(dependents, 1, knr.constData(), -1, SQLITE_TRANSIENT);
            while (dependents.row()) {
            }
            sqlite3_reset(dependents);
        }
        sqlite3_bind_int64(term, 1, zb);
        term.row();
        sqlite3_reset(term);
        sqlite3_exec(db, "SAVEPOINT invoice", nullptr, nullptr, nullptr);
        const int number = draw(readNumber, writeNumber);
        sqlite3_bind_int64(insertInvoice, 1, id);
        insertInvoice.run(db);
        const qint64 rg = sqlite3_last_insert_rowid(db);
        sqlite3_bind_int64(lines, 1, id);
        double total = 0;
        int zeile = 0;
        while (lines.row()) {
            const double betrag = sqlite3_column_double(lines, 12);
            total += betrag;
            sqlite3_bind_int64(insertLine, 1, rg);
            sqlite3_bind_int(insertLine, 2, ++zeile);
            for (int column : {4, 5, 6})
                sqlite3_bind_value(insertLine, column - 1, sqlite3_column_value(lines, column));
            for (int column = 6; column <= 8; ++column)
                sqlite3_bind_value(insertLine, column, sqlite3_column_value(lines, 15 + (column - 6) % 2));
            sqlite3_bind_double(insertLine, 9, betrag);
            sqlite3_bind_value(insertLine, 10, sqlite3_column_value(lines, 8));
            sqlite3_bind_value(insertLine, 11, sqlite3_column_value(lines, 10));
            sqlite3_bind_value(insertLine, 12, sqlite3_column_value(lines, 11));
            sqlite3_bind_value(insertLine, 13, sqlite3_column_value(lines, 9));
            sqlite3_bind_value(insertLine, 14, sqlite3_column_value(lines, 7));
            insertLine.run(db);
            sqlite3_bind_int64(markBilled, 1, sqlite3_column_int64(lines, 2));
            markBilled.run(db);
        }
        sqlite3_reset(lines);
        sqlite3_bind_int64(header, 1, rg);
        sqlite3_bind_int(header, 2, number);
        sqlite3_bind_double(header, 3, total);
        header.run(db);
        runningNumber.row();
        const int lfd = sqlite3_column_int(runningNumber, 0) + 1;
        sqlite3_reset(runningNumber);
        const int line = draw(readLine, writeLine);
        sqlite3_bind_int(journal, 1, line);
        sqlite3_bind_int64(journal, 2, id);
        sqlite3_bind_int(journal, 3, number);
        sqlite3_bind_double(journal, 4, total);
        journal.run(db);
        sqlite3_bind_int64(sheet, 1, id);
        sqlite3_bind_int(sheet, 2, lfd);
        sqlite3_bind_int(sheet, 3, number);
        sqlite3_bind_double(sheet, 4, total);
        sqlite3_bind_int(sheet, 5, line);
        sheet.run(db);
        sqlite3_bind_int64(item, 1, id);
        sqlite3_bind_int(item, 2, lfd);
        sqlite3_bind_int(item, 3, number);
        sqlite3_bind_double(item, 4, total);
        item.run(db);
        if (main) {
            sqlite3_bind_text(dependentMarks, 1, knr.constData(), -1, SQLITE_TRANSIENT);
            dependentMarks.run(db);
        }
        sqlite3_bind_int64(marks, 1, id);
        marks.run(db);
        sqlite3_exec(db, "RELEASE invoice", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    sqlite3* db;
    PreparedStatement customer, dependents, term, lines, readNumber, writeNumber, readLine, writeLine, insertInvoice,
        insertLine, markBilled, header, runningNumber, journal, sheet, item, marks, dependentMarks;
};

QList<qint64> anchorCustomers(sqlite3* db) {
    PreparedStatement select(db, "SELECT ID FROM DS WHERE Grossrechnung = 0 AND (AbhaengigVon IS NULL OR "
                                 "AbhaengigVon = '') AND NichtAbrechnen = 0 ORDER BY KNR");
    QList<qint64> ids;
    while (select.row())
        ids << sqlite3_column_int64(select, 0);
    return ids;
}

void AnchorAllSingleCustomersCApi(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        SqliteConnection connection(freshCompany(20000));
        sqlite3* db = connection.file().handle();
        state.ResumeTiming();
        Anchor anchor(db);
        for (qint64 id : anchorCustomers(db))
            anchor.bill(id);
    }
}
BENCHMARK(AnchorAllSingleCustomersCApi)->Unit(benchmark::kSecond)->Iterations(1);

void AnchorOneCustomerCApi(benchmark::State& state) {
    fixture();
    SqliteConnection connection(freshCompany(20000));
    sqlite3* db = connection.file().handle();
    Anchor anchor(db);
    qint64 id = 2000;
    for (auto _ : state)
        anchor.bill(id++);
}
BENCHMARK(AnchorOneCustomerCApi)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
