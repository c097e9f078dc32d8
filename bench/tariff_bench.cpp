// The tariff on the benchmark firm (a Wien firm of 20,000 customers with a
// year of performed services, 800,000 done months not yet priced, 600,000
// of them of the 15,000 customers billed in detail): the permanent run of
// the year over all customers through TariffRun (also for a Tirol and an
// Oberösterreich firm of the same size, whose rules ask the database per
// customer: Tirol counts each sweep line's months, Oberösterreich the
// customer's sweep months), in rounds alternating with an anchor that makes
// the same selection, price-list look-ups, counts and row updates through
// prepared statements of SQLite's C API with a commit per customer, each
// round checking that both sides priced the same months at the same
// amounts; the run through its window, and the anchor's selection alone;
// then a store-mode pricing of one customer's plan.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/RowsDigest.h"
#include "bench/services/BenchServices.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "tariff/TariffRun.h"
#include "tariff/clsTarifberechnung.h"
#include "tariff/frmTarifberechnung.h"
#include "testsupport/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QMap>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <sqlite3.h>

namespace {

constexpr int kYear = 2026;

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

QString freshFirm(const QString& firm = fixture().firm) {
    BenchServices::InstallAsCompany(firm);
    return clsDatabase::CurrentCompanyDatabasePath();
}

// The same firm in another federal state, built once.
QString firmInState(int bundesland) {
    fixture();
    static QMap<int, QString> firms;
    auto it = firms.find(bundesland);
    if (it == firms.end())
        it = firms.insert(bundesland, BenchServices::Ensure({.bundesland = bundesland}));
    return *it;
}

qint64 pricedMonths(clsDatabase& db) {
    return db.GetConnection()
        .Execute(QStringLiteral("SELECT Count(*) FROM DLIstDetail WHERE Tarifberechnet = True"))
        ->Value(0)
        .toLongLong();
}

// What a permanent run of the year left: the months priced with a digest
// of each one's values in cents (price, amount, surcharge, discount,
// inspection fee) and its divisor, so that a cent moved from one month to
// another shows; the done months left unpriced and the customers whose
// tariff month reached December. The program and its anchor must leave the
// same.
QString pricedWork(const QString& path) {
    SqliteConnection connection(path);
    sqlite3* db = connection.file().handle();
    const auto number = [db](const char* sql) {
        PreparedStatement statement(db, sql);
        return statement.row() ? sqlite3_column_int64(statement, 0) : qint64(-1);
    };
    const RowsDigest priced = RowsDigest::Of(
        db, "SELECT ID_DLDetail, CAST(round(Preis * 100) AS INTEGER), "
            "CAST(round(Betrag * 100) AS INTEGER), CAST(round(Zuschlag * 100) AS INTEGER), "
            "CAST(round(Rabatt * 100) AS INTEGER), CAST(round(HauptGebuehr * 100) AS INTEGER), "
            "Teiler FROM DLIstDetail WHERE Tarifberechnet <> 0 ORDER BY ID_DLDetail");
    return QStringLiteral(
               "priced months %1 (amounts %2 cents, digest %3), done months unpriced %4, customers "
               "up to December %5")
        .arg(priced.rows)
        .arg(number(
            "SELECT Sum(CAST(round(Betrag * 100) AS INTEGER)) FROM DLIstDetail WHERE Tarifberechnet <> 0"))
        .arg(priced.digest)
        .arg(number("SELECT Count(*) FROM DLIstDetail WHERE Durchgefuehrt <> 0 AND Tarifberechnet = 0"))
        .arg(number("SELECT Count(*) FROM DS WHERE TarifberJahr = 2026 AND TarifberMonat = 12"));
}

// What the anchor could not price: Tirol sweep lines without a sweep month
// in the year, whose yearly amount has nothing to be divided by. The
// program refuses such a customer; the anchor names them in its check, so
// that a firm holding them fails the benchmark instead of the anchor.
struct AnchorFaults {
    int undividedLines = 0;
    QString said() const {
        return undividedLines == 0
                   ? QString()
                   : QStringLiteral("; anchor: sweep lines without a sweep month %1").arg(undividedLines);
    }
};

AnchorFaults anchorRun(sqlite3* db, bool write);

// The permanent run of the year over all customers through TariffRun, in
// rounds with the anchor on the same firm, each on a fresh copy of it; a
// round whose sides priced different months or amounts, or in which a
// customer failed or the anchor met a line it could not price, fails the
// benchmark.
void permanentRunAllCustomers(benchmark::State& state, const QString& firm, const QString& title) {
    QString path;
    double medianMs = 0;
    double customers = 0;
    double priced = 0;
    int failed = 0;
    AnchorFaults faults;
    const auto fresh = [&path, &firm] { path = freshFirm(firm); };
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare = fresh,
        .run =
            [&] {
                clsDatabase db(path);
                TariffRun run(db);
                QList<qint64> starts;
                QElapsedTimer clock;
                QObject::connect(&run, &TariffRun::Kunde,
                                 [&](int, int, const QString&) { starts << clock.nsecsElapsed(); });
                clock.start();
                const TariffRun::Result result = run.Run({.BisMonat = QDate(kYear, 12, 1)});
                starts << clock.nsecsElapsed();
                QList<qint64> durations;
                for (int i = 1; i < starts.size(); ++i)
                    durations << starts[i] - starts[i - 1];
                std::sort(durations.begin(), durations.end());
                medianMs = durations.isEmpty() ? 0 : durations[durations.size() / 2] / 1e6;
                customers = result.count(TariffOutcome::Priced);
                priced = static_cast<double>(pricedMonths(db));
                failed = result.count(TariffOutcome::Failed);
            },
        .check = [&path, &failed]() -> QString {
            return pricedWork(path) +
                   (failed == 0 ? QString() : QStringLiteral("; program: customers failed %1").arg(failed));
        }};
    const AlternatingRuns::Side anchor{
        .name = QStringLiteral("anchor"),
        .prepare = fresh,
        .run =
            [&path, &faults] {
                SqliteConnection connection(path);
                faults = anchorRun(connection.file().handle(), true);
            },
        .check = [&path, &faults]() -> QString { return pricedWork(path) + faults.said(); }};
    AlternatingRuns::RunAsBenchmark(state, title, {program, anchor});
    state.counters["customers"] = customers;
    state.counters["months"] = priced;
    state.counters["median_ms"] = medianMs;
}
void PermanentRunAllCustomers(benchmark::State& state) {
    permanentRunAllCustomers(state, fixture().firm, QStringLiteral("tariff run, Wien"));
}
BENCHMARK(PermanentRunAllCustomers)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void PermanentRunAllCustomersTirol(benchmark::State& state) {
    permanentRunAllCustomers(state, firmInState(6), QStringLiteral("tariff run, Tirol"));
}
BENCHMARK(PermanentRunAllCustomersTirol)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void PermanentRunAllCustomersOberoesterreich(benchmark::State& state) {
    permanentRunAllCustomers(state, firmInState(4), QStringLiteral("tariff run, Oberoesterreich"));
}
BENCHMARK(PermanentRunAllCustomersOberoesterreich)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// The permanent run's time per customer on a Wien firm of 5,000 customers
// and on the one of 20,000, the two alternating in each round: a step that
// grows with the firm (a list searched once per customer) shows as a
// growth above 1. Each side must leave all its done months of the
// customers billed in detail priced.
void PermanentRunPerCustomerGrowth(benchmark::State& state) {
    const int kSmall = BenchFirm::Scaled(5000);
    const int kLarge = BenchFirm::Customers();
    const QString small = BenchServices::Ensure({.customers = kSmall, .flatRateCustomers = kSmall / 4});
    const QString large = fixture().firm;
    QString path;
    const auto side = [&path](const QString& firm, int customers) {
        return AlternatingRuns::Side{
            .name = QString::number(customers),
            .prepare = [&path, firm] { path = freshFirm(firm); },
            .run =
                [&path] {
                    clsDatabase db(path);
                    TariffRun(db).Run({.BisMonat = QDate(kYear, 12, 1)});
                },
            .check =
                [&path] {
                    SqliteConnection connection(path);
                    PreparedStatement left(
                        connection.file().handle(),
                        "SELECT Count(*) FROM DLIstDetail INNER JOIN DLIst ON DLIst.ID = "
                        "DLIstDetail.ID_DLIst INNER JOIN DS ON DS.ID = DLIst.KundenNr WHERE "
                        "DS.AbrechArt = 0 AND DLIstDetail.Tarifberechnet = 0");
                    return QStringLiteral("months of detailed customers unpriced %1")
                        .arg(left.row() ? sqlite3_column_int64(left, 0) : -1);
                }};
    };
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("tariff run per customer, Wien"),
                                    {side(large, kLarge), side(small, kSmall)});
    // The sides' ratio is the large run's time over the small one's; per
    // customer it is a quarter of that.
    const double perCustomer = double(kSmall) / kLarge;
    const std::string smallName = QString::number(kSmall).toStdString();
    state.counters["growth"] = state.counters["ratio_" + smallName] * perCustomer;
    state.counters["cpu_growth"] = state.counters["cpu_ratio_" + smallName] * perCustomer;
}
BENCHMARK(PermanentRunPerCustomerGrowth)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// The same run started from its window (headless; the backup question is
// answered "Nein").
void PermanentRunThroughWindow(benchmark::State& state) {
    fixture();
    double priced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshFirm();
        clsDatabase(path).GetConnection().Execute(
            QStringLiteral("INSERT INTO GS (Geselle_Nummer, Geselle_Name) VALUES (1, 'Geselle 1')"));
        frmTarifberechnung window;
        window.show();
        window.dtpDatum->setDate(QDate(kYear, 12, 1));
        fixture().env.interaction().answerMessage(MsgResult::No);
        state.ResumeTiming();
        window.button(QStringLiteral("ENTER"))->trigger();
        state.PauseTiming();
        clsDatabase db(path);
        priced = static_cast<double>(pricedMonths(db));
        state.ResumeTiming();
    }
    state.counters["months"] = priced;
}
BENCHMARK(PermanentRunThroughWindow)->Unit(benchmark::kSecond)->Iterations(1);

// --- The anchor: the same selection, look-ups and updates through the C API -----

// A price-list entry as the anchor keeps it: the three location classes'
// prices (cents) and per-unit surcharges (micro-euros, so that a fraction
// of a cent stays until the product is rounded), the new ones and the
// month they apply from.
struct AnchorEntry {
    QByteArray lnr;
    qint64 preis[3] = {};
    qint64 zuschlag[3] = {};
    qint64 preisNeu[3] = {};
    qint64 zuschlagNeu[3] = {};
    int berechnungAb = 0;
    int berechnungAbNeu = 0;
    int gueltigAb = 0; // year * 100 + month; 0: no new prices
};

constexpr qint64 kMicroPerCent = 10000;

qint64 centsOfColumn(sqlite3_stmt* row, int column) {
    return std::llround(sqlite3_column_double(row, column) * 100);
}

qint64 microOfColumn(sqlite3_stmt* row, int column) {
    return std::llround(sqlite3_column_double(row, column) * 1e6);
}

// micro-euros / divisor rounded half away from zero to cents.
qint64 toCents(qint64 micro, qint64 divisor = 1) {
    const qint64 denominator = divisor * kMicroPerCent;
    const qint64 magnitude = (2 * std::abs(micro) + denominator) / (2 * denominator);
    return micro < 0 ? -magnitude : magnitude;
}

// The whole price list in memory, by ID and by number, read once per run.
struct AnchorPriceList {
    explicit AnchorPriceList(sqlite3* db) {
        PreparedStatement rows(db,
                               "SELECT ID, LNR, Preis1, Preis2, Preis3, Zuschlag1, Zuschlag2, Zuschlag3, "
                               "Preis1Neu, Preis2Neu, Preis3Neu, Zuschlag1Neu, Zuschlag2Neu, Zuschlag3Neu, "
                               "BerechnungAb, BerechnungAbNeu, GueltigAb, Code FROM PL");
        while (rows.row()) {
            AnchorEntry entry;
            entry.lnr = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
            for (int k = 0; k < 3; ++k) {
                entry.preis[k] = centsOfColumn(rows, 2 + k);
                entry.zuschlag[k] = microOfColumn(rows, 5 + k);
                entry.preisNeu[k] = centsOfColumn(rows, 8 + k);
                entry.zuschlagNeu[k] = microOfColumn(rows, 11 + k);
            }
            entry.berechnungAb = sqlite3_column_int(rows, 14);
            entry.berechnungAbNeu = sqlite3_column_int(rows, 15);
            const char* gueltig = reinterpret_cast<const char*>(sqlite3_column_text(rows, 16));
            if (gueltig)
                entry.gueltigAb = QByteArray(gueltig, 4).toInt() * 100 + QByteArray(gueltig + 5, 2).toInt();
            const qint64 id = sqlite3_column_int64(rows, 0);
            byNumber.insert(entry.lnr, id);
            if (const char* code = reinterpret_cast<const char*>(sqlite3_column_text(rows, 17));
                code && *code)
                byCode.insert(code, id);
            byId.insert(id, entry);
        }
    }
    QHash<qint64, AnchorEntry> byId;
    QHash<QByteArray, qint64> byNumber;
    QHash<QByteArray, qint64> byCode;
};

bool inBlock(const QByteArray& lnr, const char* from, const char* to) {
    return lnr >= from && lnr <= to;
}

// The number under which the price list keeps a typed number's price, by
// the state's rule (a firm without user codes): Wien, Tirol, Oberösterreich.
QByteArray plainNumber(int bundesland, const QByteArray& lnr, int privat) {
    const QByteArray hundred = lnr.left(2) + "00";
    // Tirol's inspection numbers by size band: 4001 to 4004, or 4011 to 4014.
    const auto band = [&lnr](int tens) {
        const int n = lnr.mid(1).toInt();
        const int last = n <= 35 ? 1 : n <= 120 ? 2 : n <= 400 ? 3 : 4;
        return QByteArray::number(4000 + 10 * tens + last);
    };
    switch (bundesland) {
    case 1:
        return inBlock(lnr, "1000", "9985") ? hundred : lnr;
    case 4:
        return inBlock(lnr, "1000", "7999") || inBlock(lnr, "9000", "9985") ? hundred : lnr;
    case 6:
        if (inBlock(lnr, "4000", "4999"))
            return privat == 0 ? band(0) : privat == 1 ? band(1) : lnr;
        if (inBlock(lnr, "5000", "5999"))
            return band(1);
        return inBlock(lnr, "1000", "3999") || inBlock(lnr, "6000", "8999") ? hundred : lnr;
    }
    return lnr;
}

// The units a number charges beyond its entry's allowance, by the state's
// rule: the last two digits, or in Tirol the whole number within the
// inspection blocks 4000 and 5000; none below 1.
int anchorUnits(int bundesland, const QByteArray& lnr, int allowance) {
    int units = lnr.right(2).toInt() - allowance;
    if (bundesland == 6) {
        if (inBlock(lnr, "4000", "4999"))
            units = lnr.toInt() - (allowance + 4000);
        else if (inBlock(lnr, "5000", "5999"))
            units = lnr.toInt() - (allowance + 5000);
        else if (!inBlock(lnr, "1000", "3999") && !inBlock(lnr, "6000", "8999"))
            units = 0;
    }
    return std::max(0, units);
}

// The unit amount (cents) of a month priced by its entry's price and per-unit
// surcharge (micro-euros) for its units, by the state's blocks of numbers
// (a firm without user codes); divisor: the times a Tirol sweep line is
// swept in the year, which divide its yearly amount. Numbers outside every
// block cost nothing.
qint64 anchorUnitAmount(int bundesland, const QByteArray& lnr, qint64 preis, qint64 zuschlag, int units,
                        int divisor) {
    const qint64 surcharge = toCents(zuschlag * units);
    const qint64 withUnits = preis + surcharge;
    switch (bundesland) {
    case 1:
        if (inBlock(lnr, "0000", "0999"))
            return preis;
        return inBlock(lnr, "1000", "9985") ? withUnits : 0;
    case 6:
        if (inBlock(lnr, "0000", "0999") || inBlock(lnr, "9000", "9985"))
            return preis;
        if (inBlock(lnr, "1000", "3999"))
            return toCents(preis * kMicroPerCent + zuschlag * units, divisor);
        return inBlock(lnr, "4000", "8999") ? withUnits : 0;
    case 4:
        if (inBlock(lnr, "0000", "0999") || inBlock(lnr, "8000", "8999"))
            return preis;
        // A sweep charges its surcharge raised by a tenth for every unit.
        if (inBlock(lnr, "1000", "4999"))
            return toCents(zuschlag * (10 + units), 10);
        if (inBlock(lnr, "5000", "6999") || inBlock(lnr, "9000", "9985"))
            return surcharge;
        if (inBlock(lnr, "7000", "7099"))
            return std::max(surcharge, preis);
        return inBlock(lnr, "7100", "7999") ? withUnits : 0;
    }
    return 0;
}

struct AnchorMonth {
    qint64 id;
    const AnchorEntry* entry;
    QByteArray lnr;
    int lfdNr;
    int monat;
    qint64 preis; // set by hand, cents
    int menge;
};

// The tariff run through the C API: per customer (location class and kind
// read with the selection) its done, unpriced months in the run's order,
// each line's entry found in the price list held in memory (by its link, or
// by the state's number rule where the line has none or Tirol finds the
// number's inspection entry) and a line without an entry left unpriced, as
// the program leaves it; Tirol counts each sweep line's sweep months of the
// year (one grouped statement per customer) for its divisor and price
// column, Oberösterreich the customer's distinct sweep months for the entry
// of its frequency code, the base of its monthly object fee (charged under
// the number 9998, which this firm's price list lacks, so no fee row
// follows); each month's unit amount by the state's blocks from its entry
// (price and per-unit surcharge of the column in force for its month),
// rounded to cents, times its quantity, written back with the month marked
// priced, and the customer's tariff month moved, a commit per customer.
AnchorFaults anchorRun(sqlite3* db, bool write) {
    int bundesland = 1;
    QByteArray sweepCode;
    {
        PreparedStatement firm(db, "SELECT Code_Bundesland, KehrKennung FROM FS");
        if (firm.row()) {
            bundesland = sqlite3_column_int(firm, 0);
            sweepCode = reinterpret_cast<const char*>(sqlite3_column_text(firm, 1));
        }
    }
    AnchorFaults faults;
    const AnchorPriceList priceList(db);
    if (bundesland == 4 && priceList.byNumber.contains("9998"))
        qFatal("the anchor charges no monthly object fee, but the firm's price list holds 9998");
    PreparedStatement customers(db, "SELECT ID, Ortsklasse, GewerbePrivat FROM DS WHERE AbrechArt = 0 AND "
                                    "NichtAbrechnen = 0 ORDER BY KNR");
    PreparedStatement months(
        db, "SELECT DLIstDetail.ID_DLDetail, DLIst.PL_ID, DLIst.LNRNr, DLIst.lfdNr, DLIstDetail.Monat, "
            "DLIstDetail.Z1, DLIstDetail.Preis, DLIst.ZuschlagProzent FROM DLIst INNER JOIN DLIstDetail "
            "ON DLIst.ID = DLIstDetail.ID_DLIst WHERE ((DLIstDetail.Jahr < ?2 AND DLIstDetail.Monat <> 0) "
            "OR (DLIstDetail.Jahr = ?2 AND DLIstDetail.Monat BETWEEN 1 AND 12)) AND "
            "DLIstDetail.Durchgefuehrt <> 0 AND DLIstDetail.Tarifberechnet = 0 AND "
            "DLIstDetail.Fakturiert = 0 AND DLIst.KundenNr = ?1 ORDER BY DLIst.Gruppe, DLIst.LNRNr, "
            "DLIst.lfdNr, DLIstDetail.IstVorgabe DESC");
    PreparedStatement lineCounts(
        db, "SELECT DLIst.LNRNr, DLIst.lfdNr, Count(*) FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
            "DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = ?1 AND DLIstDetail.Jahr = ?2 AND "
            "DLIstDetail.IstVorgabe = ?3 GROUP BY DLIst.LNRNr, DLIst.lfdNr");
    PreparedStatement sweepMonths(
        db, "SELECT Count(DISTINCT DLIstDetail.Monat) FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
            "DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = ?1 AND DLIstDetail.Jahr = ?2 AND "
            "DLIstDetail.Monat <> 0 AND DLIst.LNRNr BETWEEN '1000' AND '4999' AND "
            "DLIstDetail.Durchgefuehrt <> 0");
    // Only Tirol writes the inspection fee (none: this firm's entries charge
    // no main inspection) and the divisor; the other states leave both.
    PreparedStatement update(
        db, bundesland == 6
                ? "UPDATE DLIstDetail SET Tarifberechnet = -1, Preis = ?2, Betrag = ?3, Zuschlag = 0, "
                  "Rabatt = 0, HauptGebuehr = ?4, Teiler = ?5 WHERE ID_DLDetail = ?1 AND Fakturiert = 0"
                : "UPDATE DLIstDetail SET Tarifberechnet = -1, Preis = ?2, Betrag = ?3, Zuschlag = 0, "
                  "Rabatt = 0 WHERE ID_DLDetail = ?1 AND Fakturiert = 0");
    PreparedStatement moveMonth(db, "UPDATE DS SET TarifberJahr = ?2, TarifberMonat = 12 WHERE ID = ?1");
    struct Customer {
        qint64 id;
        int ortsklasse;
        int privat;
    };
    QList<Customer> ids;
    while (customers.row())
        ids.append({sqlite3_column_int64(customers, 0), qBound(1, sqlite3_column_int(customers, 1), 3),
                    sqlite3_column_int(customers, 2)});
    QHash<QByteArray, int> counts;
    for (const Customer& customer : ids) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(months, 1, customer.id);
        sqlite3_bind_int(months, 2, kYear);
        QList<AnchorMonth> rows;
        while (months.row()) {
            const qint64 plId = sqlite3_column_int64(months, 1);
            const QByteArray lnr(reinterpret_cast<const char*>(sqlite3_column_text(months, 2)));
            const bool byNumber = plId == 0 || (bundesland == 6 && inBlock(lnr, "4000", "5999"));
            const auto found = byNumber ? priceList.byId.constFind(priceList.byNumber.value(
                                              plainNumber(bundesland, lnr, customer.privat)))
                                        : priceList.byId.constFind(plId);
            if (found == priceList.byId.cend())
                continue;
            rows.append({sqlite3_column_int64(months, 0), &*found, lnr, sqlite3_column_int(months, 3),
                         sqlite3_column_int(months, 4), centsOfColumn(months, 6),
                         std::max(1, sqlite3_column_int(months, 5))});
        }
        sqlite3_reset(months);
        counts.clear();
        if (bundesland == 6) {
            sqlite3_bind_int64(lineCounts, 1, customer.id);
            sqlite3_bind_int(lineCounts, 2, kYear);
            sqlite3_bind_text(lineCounts, 3, sweepCode.constData(), int(sweepCode.size()), SQLITE_STATIC);
            while (lineCounts.row())
                counts.insert(reinterpret_cast<const char*>(sqlite3_column_text(lineCounts, 0)) +
                                  QByteArray("/") + QByteArray::number(sqlite3_column_int(lineCounts, 1)),
                              sqlite3_column_int(lineCounts, 2));
            sqlite3_reset(lineCounts);
        } else if (bundesland == 4) {
            sqlite3_bind_int64(sweepMonths, 1, customer.id);
            sqlite3_bind_int(sweepMonths, 2, kYear);
            const int frequency = sweepMonths.row() ? sqlite3_column_int(sweepMonths, 0) : 0;
            sqlite3_reset(sweepMonths);
            const QByteArray code = frequency == 1 ? "I" : frequency == 2 || frequency == 3 ? "H" : "G";
            benchmark::DoNotOptimize(priceList.byCode.value(code));
        }
        if (write) {
            for (const AnchorMonth& m : rows) {
                const AnchorEntry& e = *m.entry;
                const bool neu = e.gueltigAb != 0 && e.gueltigAb <= kYear * 100 + m.monat;
                int column = customer.ortsklasse - 1;
                int divisor = 0;
                if (bundesland == 6 && inBlock(m.lnr, "1000", "3999")) {
                    divisor = counts.value(m.lnr + "/" + QByteArray::number(m.lfdNr));
                    if (divisor == 0) {
                        ++faults.undividedLines;
                        continue;
                    }
                    column = divisor == 1 ? 0 : divisor == 2 ? 1 : 2;
                }
                const int units = anchorUnits(bundesland, m.lnr, neu ? e.berechnungAbNeu : e.berechnungAb);
                qint64 unit = anchorUnitAmount(bundesland, m.lnr, (neu ? e.preisNeu : e.preis)[column],
                                               (neu ? e.zuschlagNeu : e.zuschlag)[column], units, divisor);
                if (m.preis != 0)
                    unit = m.preis;
                sqlite3_bind_int64(update, 1, m.id);
                sqlite3_bind_double(update, 2, unit / 100.0);
                sqlite3_bind_double(update, 3, unit * m.menge / 100.0);
                if (bundesland == 6) {
                    sqlite3_bind_double(update, 4, 0);
                    sqlite3_bind_int(update, 5, divisor);
                }
                update.run(db);
            }
            sqlite3_bind_int64(moveMonth, 1, customer.id);
            sqlite3_bind_int(moveMonth, 2, kYear);
            moveMonth.run(db);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    return faults;
}

// The selection part of the anchor alone.
void AnchorSelectionOnlyCApi(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        SqliteConnection connection(freshFirm());
        state.ResumeTiming();
        anchorRun(connection.file().handle(), false);
    }
}
BENCHMARK(AnchorSelectionOnlyCApi)->Unit(benchmark::kSecond)->Iterations(1);

// --- One customer in store mode ---------------------------------------------------

// What the sweep documents run per printed customer: its plan of the year
// priced into the store of priced lines.
void StoreModeOneCustomer(benchmark::State& state) {
    fixture();
    clsDatabase db(freshFirm());
    clsTarifberechnung engine;
    engine.Database(db);
    engine.Jahr(kYear);
    engine.Permanent(false);
    engine.VerwendeSoll(true);
    qint64 customer = 1;
    for (auto _ : state) {
        engine.KundeID(customer);
        if (!engine.BerechneTarifFuerKunden(0, 0))
            state.SkipWithError("the store run failed");
        customer = customer % 20000 + 1;
    }
}
BENCHMARK(StoreModeOneCustomer)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
