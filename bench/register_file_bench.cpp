// The performed services of an outside register export of 5,000 and 20,000
// lines (one per customer, each a service the customer has in his plan,
// dated in a year that has no months yet) on the services firm, which has
// 100,000 lines of earlier files marked as taken over: the file read and
// checked, the lines taken over before counted (the question the office is
// asked), then written in one transaction that counts them again (a
// workstation may have taken lines over meanwhile) with each line's mark.
// Beside it the same work through SQLite's C API with prepared statements:
// the same parse and look-ups, both counts, the same rows and marks. The
// two run in alternating rounds ($RUVOL_BENCH_ROUNDS, default 3), each on a
// fresh copy of the firm; both must leave the same marks (with their
// counts) and the same month entries.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/services/BenchServices.h"
#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetFunctions.h"
#include "core/db/clsDatabase.h"
#include "core/util/TextHelpers.h"
#include "findings/ServicesFromRegisterFile.h"
#include "pricelist/ServiceNumberRules.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kYear = 2027;           // after the firm's performed year
const int kMarkedBefore = BenchFirm::Scaled(100000); // lines of earlier files, five per customer
// The firm's federal state (Wien), as BenchServices fills it.
const ServiceNumberRegion kRegion{.land = 0, .bundesland = 1};

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

// Customer i's first planned service number, as the firm's plan gives it.
QString plannedNumber(int customer) {
    const int line = (customer - 1) * 10 + 1;
    return QStringLiteral("%1%2")
        .arg(10 + (line * 7) % 90, 2, 10, QLatin1Char('0'))
        .arg(line % 40, 2, 10, QLatin1Char('0'));
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
}

// The services firm with the marks of earlier files: each customer's
// planned service taken over on five days of 2025 and 2026. Made once per
// program beside the company folder.
const QString& firmWithMarks() {
    static const QString path = [] {
        BenchServices::InstallAsCompany(fixture().firm);
        {
            const auto file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
            const QByteArray marks =
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                QByteArray::number(kMarkedBefore - 1) +
                ") INSERT INTO EvidenzzeileUebernommen (KundenNr, Datum, LNRNr, Anzahl) "
                "SELECT i / 5 + 1, printf('%d-%02d-%02d', 2025 + i % 2, 1 + i % 12, 1 + i % 28), "
                "printf('%02d%02d', 10 + ((i / 5) * 70 + 7) % 90, ((i / 5) * 10 + 1) % 40), 1 + i % 2 FROM n";
            exec(file->handle(), "BEGIN");
            exec(file->handle(), marks.constData());
            exec(file->handle(), "COMMIT");
        }
        const QString kept = fixture().env.file(QStringLiteral("firm-with-marks.db"));
        QFile::remove(kept);
        if (!QFile::copy(clsDatabase::CurrentCompanyDatabasePath(), kept))
            qFatal("cannot keep the firm with its marks");
        return kept;
    }();
    return path;
}

// The file of `lines` lines, customers 1 to `lines`, written once.
QString registerFile(int lines) {
    const QString file = Globales::AppFile(QStringLiteral("evidenz-%1.txt").arg(lines));
    if (QFile::exists(file))
        return file;
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text.append(QStringLiteral("%1;%2.%3.%4;%5")
                        .arg(i, 6, 10, QLatin1Char('0'))
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                        .arg(kYear)
                        .arg(plannedNumber(i)));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write the register file");
    out.write(Globales::Windows1252Bytes(text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return file;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the register file");
    return file.readAll();
}

// The rows a statement returns, every column as text, in a digest.
void addRows(sqlite3* db, const QByteArray& sql, QCryptographicHash& digest) {
    PreparedStatement rows(db, sql.constData());
    while (rows.row())
        for (int c = 0; c < sqlite3_column_count(rows); ++c) {
            digest.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(rows, c)),
                                          sqlite3_column_bytes(rows, c)));
            digest.addData(QByteArrayView("|"));
        }
}

qint64 number(sqlite3* db, const QByteArray& sql) {
    PreparedStatement read(db, sql.constData());
    return read.row() ? sqlite3_column_int64(read, 0) : -1;
}

// What a run left: the marks (their number, the sum of their counts and a
// digest of every mark with its count) and the month entries of the file's
// year (their number and a digest of their headers, months and values).
QString writtenWork() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(clsDatabase::CurrentCompanyDatabasePath()).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open the firm");
    JetFunctions::registerAll(db);
    QCryptographicHash marks(QCryptographicHash::Sha1);
    addRows(
        db,
        "SELECT KundenNr, Datum, LNRNr, Anzahl FROM EvidenzzeileUebernommen ORDER BY KundenNr, Datum, LNRNr",
        marks);
    QCryptographicHash months(QCryptographicHash::Sha1);
    addRows(
        db,
        "SELECT d.ID_DLIst, h.KundenNr, h.LNRNr, h.PL_ID, d.Jahr, d.Monat, d.IstVorgabe, d.Durchgefuehrt, "
        "d.Z1, d.Preis, d.Zuschlag FROM DLIstDetail d INNER JOIN DLIst h ON h.ID = d.ID_DLIst WHERE d.Jahr "
        "= " +
            QByteArray::number(kYear) + " ORDER BY h.KundenNr, h.LNRNr, d.Monat, d.ID_DLIst",
        months);
    const QString work =
        QStringLiteral("marks %1 (counts %2, %3), months of %4: %5 (%6), headers %7")
            .arg(number(db, "SELECT Count(*) FROM EvidenzzeileUebernommen"))
            .arg(number(db, "SELECT Sum(Anzahl) FROM EvidenzzeileUebernommen"))
            .arg(QString::fromLatin1(marks.result().toHex().left(12)))
            .arg(kYear)
            .arg(number(db, "SELECT Count(*) FROM DLIstDetail WHERE Jahr = " + QByteArray::number(kYear)))
            .arg(QString::fromLatin1(months.result().toHex().left(12)))
            .arg(number(db, "SELECT Count(*) FROM DLIst"));
    sqlite3_close(db);
    return work;
}

// The program as the window runs it: check, count for the question, write
// (counting again inside its transaction). A run that refused the file
// leaves nothing written, which the check shows.
void programRun(const QString& path) {
    clsDatabase database;
    ServicesFromRegisterFile run(database);
    run.Check(readAll(path));
    if (!run.Faults().isEmpty() || !run.MissingCustomers().isEmpty())
        return;
    run.Write(false, true, run.TakenOverBefore());
}

// --- The anchor: the same work through the C API ------------------------------------------

struct Entry {
    qint64 id = 0;
    int gruppe = 0;
    qint64 bauart = 0;
};

struct Line {
    qint64 kunde;
    QByteArray lnr;    // as written
    QByteArray nummer; // in four digits, as the line is marked
    QByteArray day;
    int year;
    int month;
    const Entry* entry;
};

QByteArray markKey(const Line& line) {
    return QByteArray::number(line.kunde) + '|' + line.day + '|' + line.nummer;
}

// The lines taken over before: of the lines of one mark the first ones, as
// many as the mark counts.
int takenBefore(PreparedStatement& mark, const QList<Line>& lines) {
    QHash<QByteArray, qint64> left;
    int taken = 0;
    for (const Line& line : lines) {
        const QByteArray key = markKey(line);
        auto it = left.find(key);
        if (it == left.end()) {
            sqlite3_bind_int64(mark, 1, line.kunde);
            sqlite3_bind_text(mark, 2, line.day.constData(), int(line.day.size()), SQLITE_STATIC);
            sqlite3_bind_text(mark, 3, line.nummer.constData(), int(line.nummer.size()), SQLITE_STATIC);
            it = left.insert(key, mark.row() ? sqlite3_column_int64(mark, 0) : 0);
            sqlite3_reset(mark);
        }
        if (*it > 0) {
            ++taken;
            --*it;
        }
    }
    return taken;
}

void anchorRun(sqlite3* db, const QByteArray& bytes) {
    QHash<QString, Entry> priceList;
    {
        PreparedStatement entries(db, "SELECT ID, LNR, Gruppe, SonderBauart FROM PL");
        while (entries.row())
            priceList.insert(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(entries, 1))),
                {sqlite3_column_int64(entries, 0), sqlite3_column_int(entries, 2),
                 sqlite3_column_int64(entries, 3)});
    }
    QByteArray marker;
    {
        PreparedStatement firm(db, "SELECT KehrKennung FROM FS");
        if (firm.row())
            marker = reinterpret_cast<const char*>(sqlite3_column_text(firm, 0));
    }
    PreparedStatement customer(db, "SELECT ID FROM DS WHERE KNR = ?");
    QList<Line> lines;
    for (const QString& text :
         Globales::Windows1252Text(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList fields = text.split(QLatin1Char(';'));
        const QDate date = QDate::fromString(fields[1], QStringLiteral("dd.MM.yyyy"));
        const QString nummer = ServiceNumberRules::FourDigits(fields[2]);
        const auto entry =
            priceList.constFind(ServiceNumberRules::PlainNumber(nummer, kRegion, 0).value_or(QString()));
        const QByteArray knr = fields[0].toUtf8();
        sqlite3_bind_text(customer, 1, knr.constData(), int(knr.size()), SQLITE_STATIC);
        const qint64 kunde = customer.row() ? sqlite3_column_int64(customer, 0) : 0;
        sqlite3_reset(customer);
        if (kunde == 0 || entry == priceList.cend())
            continue;
        lines.append({kunde, fields[2].toUtf8(), nummer.toUtf8(), date.toString(Qt::ISODate).toUtf8(),
                      date.year(), date.month(), &*entry});
    }
    PreparedStatement mark(db,
                           "SELECT Anzahl FROM EvidenzzeileUebernommen WHERE KundenNr = ? AND Datum = ? AND "
                           "LNRNr = ?");
    // The count the office is asked about, then again inside the write.
    const int asked = takenBefore(mark, lines);
    exec(db, "BEGIN IMMEDIATE");
    if (takenBefore(mark, lines) != asked) {
        exec(db, "ROLLBACK");
        return;
    }
    PreparedStatement header(db, "SELECT ID FROM DLIst WHERE LNRNr = ? AND KundenNr = ? ORDER BY ID");
    PreparedStatement month(
        db, "SELECT ID_DLDetail FROM DLIstDetail WHERE ID_DLIst = ? AND Jahr = ? AND Monat = ?");
    PreparedStatement addHeader(db,
                                "INSERT INTO DLIst (PL_ID, LNRNr, KundenNr, lfdNr, Gruppe, Bauart, Betrag, "
                                "Zuschlag, Z1, ZuschlagProzent) VALUES (?, ?, ?, 1, ?, ?, 0, 0, 1, 0)");
    PreparedStatement addMonth(
        db, "INSERT INTO DLIstDetail (ID_DLIst, Jahr, Monat, IstVorgabe, Durchgefuehrt, Z1, "
            "Preis, Zuschlag) VALUES (?, ?, ?, ?, -1, 1, 0, 0)");
    PreparedStatement markAgain(
        db, "UPDATE EvidenzzeileUebernommen SET Anzahl = Anzahl + 1 WHERE KundenNr = ? AND "
            "Datum = ? AND LNRNr = ?");
    PreparedStatement addMark(
        db, "INSERT INTO EvidenzzeileUebernommen (KundenNr, Datum, LNRNr, Anzahl) VALUES (?, "
            "?, ?, 1)");
    for (const Line& line : std::as_const(lines)) {
        for (sqlite3_stmt* marking :
             {static_cast<sqlite3_stmt*>(markAgain), static_cast<sqlite3_stmt*>(addMark)}) {
            sqlite3_bind_int64(marking, 1, line.kunde);
            sqlite3_bind_text(marking, 2, line.day.constData(), int(line.day.size()), SQLITE_STATIC);
            sqlite3_bind_text(marking, 3, line.nummer.constData(), int(line.nummer.size()), SQLITE_STATIC);
        }
        markAgain.run(db);
        if (sqlite3_changes(db) == 0)
            addMark.run(db);
        sqlite3_bind_text(header, 1, line.lnr.constData(), int(line.lnr.size()), SQLITE_STATIC);
        sqlite3_bind_int64(header, 2, line.kunde);
        qint64 head = header.row() ? sqlite3_column_int64(header, 0) : 0;
        sqlite3_reset(header);
        bool present = false;
        if (head == 0) {
            sqlite3_bind_int64(addHeader, 1, line.entry->id);
            sqlite3_bind_text(addHeader, 2, line.lnr.constData(), int(line.lnr.size()), SQLITE_STATIC);
            sqlite3_bind_int64(addHeader, 3, line.kunde);
            sqlite3_bind_int(addHeader, 4, line.entry->gruppe);
            sqlite3_bind_int64(addHeader, 5, line.entry->bauart);
            addHeader.run(db);
            head = sqlite3_last_insert_rowid(db);
        } else {
            sqlite3_bind_int64(month, 1, head);
            sqlite3_bind_int(month, 2, line.year);
            sqlite3_bind_int(month, 3, line.month);
            present = month.row();
            sqlite3_reset(month);
        }
        if (!present) {
            sqlite3_bind_int64(addMonth, 1, head);
            sqlite3_bind_int(addMonth, 2, line.year);
            sqlite3_bind_int(addMonth, 3, line.month);
            sqlite3_bind_text(addMonth, 4, marker.constData(), int(marker.size()), SQLITE_STATIC);
            addMonth.run(db);
        }
    }
    exec(db, "COMMIT");
}

void anchorOnFirm(const QString& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(clsDatabase::CurrentCompanyDatabasePath()).constData(), &db) !=
        SQLITE_OK)
        qFatal("cannot open the firm");
    JetFunctions::registerAll(db); // the tables' text columns compare with the program's collation
    anchorRun(db, readAll(file));
    sqlite3_close(db);
}

void RegisterFileBesideAnchor(benchmark::State& state) {
    const int lines = int(state.range(0));
    const QString path = registerFile(lines);
    const auto fresh = [] { BenchServices::InstallAsCompany(firmWithMarks()); };
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("register file of %1 lines").arg(lines),
                                    {{.name = QStringLiteral("program"),
                                      .prepare = fresh,
                                      .run = [path] { programRun(path); },
                                      .check = writtenWork},
                                     {.name = QStringLiteral("capi"),
                                      .prepare = fresh,
                                      .run = [path] { anchorOnFirm(path); },
                                      .check = writtenWork}});
}
BENCHMARK(RegisterFileBesideAnchor)
    ->Apply(BenchFirm::Sizes<5000, 20000>)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
