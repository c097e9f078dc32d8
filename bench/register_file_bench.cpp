// The performed services of an outside register export of 20,000 lines (one
// per customer, each a service the customer has in his plan, dated in a
// year that has no months yet) on the services firm: the file read, checked
// and written in one transaction with each line's mark, beside the same
// lines parsed, written and marked through SQLite's C API with prepared
// statements (speed and the growth of the peak memory).
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/services/BenchServices.h"
#include "core/base/AppPath.h"
#include "core/db/JetFunctions.h"
#include "core/db/clsDatabase.h"
#include "core/util/TextHelpers.h"
#include "findings/ServicesFromRegisterFile.h"
#include "pricelist/ServiceNumberRules.h"

#include <QFile>
#include <QHash>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kLines = 20000;
constexpr int kYear = 2027; // after the firm's performed year
// The firm's federal state (Wien), as BenchServices fills it.
const ServiceNumberRegion kRegion{.land = 0, .bundesland = 1};

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

// Customer i's first planned service number, as the firm's plan gives it.
QString plannedNumber(int customer) {
    const int line = (customer - 1) * 10 + 1;
    return QStringLiteral("%1%2").arg(10 + (line * 7) % 90, 2, 10, QLatin1Char('0')).arg(line % 40, 2, 10,
                                                                                         QLatin1Char('0'));
}

QString registerFile() {
    static const QString path = [] {
        fixture();
        const QString file = Globales::AppFile(QStringLiteral("evidenz.txt"));
        QStringList lines;
        for (int i = 1; i <= kLines; ++i)
            lines.append(QStringLiteral("%1;%2.%3.%4;%5")
                             .arg(i, 6, 10, QLatin1Char('0'))
                             .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                             .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                             .arg(kYear)
                             .arg(plannedNumber(i)));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write the register file");
        out.write(Globales::Windows1252Bytes(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return file;
    }();
    return path;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the register file");
    return file.readAll();
}

void RegisterFileToServices(benchmark::State& state) {
    const QString path = registerFile();
    long total = 0;
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchServices::InstallAsCompany(fixture().firm);
        state.ResumeTiming();
        PeakMemory::Growth peak;
        clsDatabase database;
        ServicesFromRegisterFile run(database);
        run.Check(readAll(path));
        if (!run.Faults().isEmpty() || !run.MissingCustomers().isEmpty()) {
            state.SkipWithError(qPrintable(run.Faults().value(0).text));
            return;
        }
        const std::optional<long> written = run.Write(false, true, run.TakenOverBefore());
        if (!written) {
            state.SkipWithError("the file was read meanwhile");
            return;
        }
        total = *written;
        growth = peak.megabytes();
    }
    state.counters["rows"] = double(total);
    state.counters["peakMB"] = growth;
}
BENCHMARK(RegisterFileToServices)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Entry {
    qint64 id = 0;
    int gruppe = 0;
    qint64 bauart = 0;
};

void anchorRun(sqlite3* db, const QByteArray& bytes, long& total) {
    QHash<QString, Entry> priceList;
    {
        PreparedStatement entries(db, "SELECT ID, LNR, Gruppe, SonderBauart FROM PL");
        while (entries.row())
            priceList.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(entries, 1))),
                             {sqlite3_column_int64(entries, 0), sqlite3_column_int(entries, 2),
                              sqlite3_column_int64(entries, 3)});
    }
    PreparedStatement customer(db, "SELECT ID FROM DS WHERE KNR = ?");
    PreparedStatement header(db, "SELECT ID FROM DLIst WHERE LNRNr = ? AND KundenNr = ? ORDER BY ID");
    PreparedStatement month(db, "SELECT ID_DLDetail FROM DLIstDetail WHERE ID_DLIst = ? AND Jahr = ? AND Monat = ?");
    PreparedStatement addHeader(db, "INSERT INTO DLIst (PL_ID, LNRNr, KundenNr, lfdNr, Gruppe, Bauart, Betrag, "
                                    "Zuschlag, Z1, ZuschlagProzent) VALUES (?, ?, ?, 1, ?, ?, 0, 0, 1, 0)");
    PreparedStatement addMonth(db, "INSERT INTO DLIstDetail (ID_DLIst, Jahr, Monat, IstVorgabe, Durchgefuehrt, Z1, "
                                   "Preis, Zuschlag) VALUES (?, ?, ?, 'K', -1, 1, 0, 0)");
    // Each line taken over is marked by customer, day and service.
    PreparedStatement markAgain(db, "UPDATE EvidenzzeileUebernommen SET Anzahl = Anzahl + 1 WHERE KundenNr = ? AND "
                                    "Datum = ? AND LNRNr = ?");
    PreparedStatement mark(db, "INSERT INTO EvidenzzeileUebernommen (KundenNr, Datum, LNRNr, Anzahl) VALUES (?, ?, ?, "
                               "1)");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    total = 0;
    for (const QString& line : Globales::Windows1252Text(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(';'));
        const QDate date = QDate::fromString(fields[1], QStringLiteral("dd.MM.yyyy"));
        const QByteArray knr = fields[0].toUtf8();
        const QByteArray lnr = fields[2].toUtf8();
        const Entry entry = priceList.value(
            ServiceNumberRules::PlainNumber(ServiceNumberRules::FourDigits(fields[2]), kRegion, 0).value_or(QString()));
        sqlite3_bind_text(customer, 1, knr.constData(), int(knr.size()), SQLITE_STATIC);
        const qint64 kunde = customer.row() ? sqlite3_column_int64(customer, 0) : 0;
        sqlite3_reset(customer);
        if (kunde == 0 || entry.id == 0)
            continue;
        const QByteArray day = date.toString(Qt::ISODate).toUtf8();
        const QByteArray nummer = ServiceNumberRules::FourDigits(fields[2]).toUtf8();
        for (sqlite3_stmt* marking : {static_cast<sqlite3_stmt*>(markAgain), static_cast<sqlite3_stmt*>(mark)}) {
            sqlite3_bind_int64(marking, 1, kunde);
            sqlite3_bind_text(marking, 2, day.constData(), int(day.size()), SQLITE_STATIC);
            sqlite3_bind_text(marking, 3, nummer.constData(), int(nummer.size()), SQLITE_STATIC);
        }
        markAgain.run(db);
        if (sqlite3_changes(db) == 0)
            mark.run(db);
        sqlite3_bind_text(header, 1, lnr.constData(), int(lnr.size()), SQLITE_STATIC);
        sqlite3_bind_int64(header, 2, kunde);
        qint64 head = header.row() ? sqlite3_column_int64(header, 0) : 0;
        sqlite3_reset(header);
        bool present = false;
        if (head == 0) {
            sqlite3_bind_int64(addHeader, 1, entry.id);
            sqlite3_bind_text(addHeader, 2, lnr.constData(), int(lnr.size()), SQLITE_STATIC);
            sqlite3_bind_int64(addHeader, 3, kunde);
            sqlite3_bind_int(addHeader, 4, entry.gruppe);
            sqlite3_bind_int64(addHeader, 5, entry.bauart);
            addHeader.run(db);
            head = sqlite3_last_insert_rowid(db);
        } else {
            sqlite3_bind_int64(month, 1, head);
            sqlite3_bind_int(month, 2, date.year());
            sqlite3_bind_int(month, 3, date.month());
            present = month.row();
            sqlite3_reset(month);
        }
        if (!present) {
            sqlite3_bind_int64(addMonth, 1, head);
            sqlite3_bind_int(addMonth, 2, date.year());
            sqlite3_bind_int(addMonth, 3, date.month());
            addMonth.run(db);
            ++total;
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void AnchorRegisterFileThroughCApi(benchmark::State& state) {
    const QString path = registerFile();
    const QString company = Globales::AppFile(QStringLiteral("Rv710001.db"));
    long total = 0;
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchServices::InstallAsCompany(fixture().firm);
        state.ResumeTiming();
        PeakMemory::Growth peak;
        sqlite3* db = nullptr;
        if (sqlite3_open(QFile::encodeName(company).constData(), &db) != SQLITE_OK)
            qFatal("cannot open the firm");
        JetFunctions::registerAll(db); // the tables' text columns compare with the program's collation
        anchorRun(db, readAll(path), total);
        sqlite3_close(db);
        growth = peak.megabytes();
    }
    state.counters["rows"] = double(total);
    state.counters["peakMB"] = growth;
}
BENCHMARK(AnchorRegisterFileThroughCApi)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
