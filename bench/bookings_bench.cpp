// The booking window, the open items and the journal export on the
// benchmark firm (20,000 customers, 300,000 open items, about 500,000
// journal lines), each beside an anchor that runs the same statements
// prepared and bound through SQLite's C API: opening the booking window
// with its working copy, loading a customer, a booking of five marked
// items, the search by amount, the three open totals, a customer's
// open-item window and the export of every journal line.
#include "accounts/WorkingCopyModel.h"
#include "accounts/clsBuchungsOP.h"
#include "accounts/clsOP.h"
#include "accounts/frmKundenbuchhaltung.h"
#include "accounts/frmOPListe.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/ledger/BenchLedger.h"
#include "core/base/AppPath.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/util/Format.h"
#include "core/util/TextHelpers.h"
#include "dunning/JournalExport.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr long kCustomers = 20000;

struct Fixture {
    TestEnvironment env;
    QTemporaryDir folder;
    Fixture() {
        const QString firm = BenchLedger::Ensure({});
        const QString company = Globales::AppFile(QStringLiteral("Rv710001.db"));
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(company + QLatin1String(suffix));
        if (!QFile::copy(firm, company))
            qFatal("cannot copy the benchmark firm");
        QFile(company).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(company);
        // The booking window needs a bank; the batch starts empty.
        sqlite3_exec(file->handle(),
                     "DELETE FROM Buchungsstapel; INSERT INTO Banken (BankLfdNr, BankKuerzel, BankText, BankBLZ) "
                     "SELECT 1, 'RB', 'Raiffeisen', '32000' WHERE NOT EXISTS (SELECT 1 FROM Banken);",
                     nullptr, nullptr, nullptr);
        program = std::make_unique<clsDatabase>(company);
    }
    std::unique_ptr<clsDatabase> program;
    QString company() const { return Globales::AppFile(QStringLiteral("Rv710001.db")); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void paint(QTableView* grid) {
    grid->resize(760, 400);
    benchmark::DoNotOptimize(grid->viewport()->grab());
}

// --- The booking window -------------------------------------------------------------------

void OpenBookingWindow(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        frmKundenbuchhaltung window;
        if (!window.Opened())
            state.SkipWithError("refused");
        paint(window.grdBuchungen);
    }
}
BENCHMARK(OpenBookingWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void AnchorOpenBookingWindow(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    sqlite3* db = file->handle();
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN; DELETE FROM BuchungsOP; INSERT INTO BuchungsOP (ID, KundenNr, BelegDatum, LfdNr, "
                         "BelegNr, BelegArt, Betrag, BetragATS, Zahlungsbetrag, ZahlungATS, AusgleichsKZ) SELECT ID, "
                         "KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, BetragATS, Zahlungsbetrag, "
                         "ZahlungATS, AusgleichsKZ FROM OP WHERE AusgleichsKZ = 0; COMMIT;",
                     nullptr, nullptr, nullptr);
        PreparedStatement batch(db, "SELECT * FROM Buchungsstapel ORDER BY ID DESC");
        while (batch.row()) {
        }
    }
}
BENCHMARK(AnchorOpenBookingWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void LoadCustomerIntoWorkingList(benchmark::State& state) {
    fixture();
    frmKundenbuchhaltung window;
    long customer = 1;
    for (auto _ : state) {
        window.optKunde->setChecked(true);
        window.txtKunde->setText(QString::number(customer));
        window.KundeVerlassen();
        paint(window.grdOP);
        state.PauseTiming();
        window.EintragBeenden();
        customer = customer % kCustomers + 1;
        state.ResumeTiming();
    }
}
BENCHMARK(LoadCustomerIntoWorkingList)->Unit(benchmark::kMillisecond)->Iterations(200);

// Five marked items of one customer paid exactly, from F3 to the refreshed
// lists.
void BookFiveMarkedItems(benchmark::State& state) {
    fixture();
    frmKundenbuchhaltung window;
    long customer = 1;
    for (auto _ : state) {
        state.PauseTiming();
        window.optKunde->setChecked(true);
        window.txtKunde->setText(QString::number(customer));
        window.KundeVerlassen();
        WorkingCopyModel& model = window.BuchungsOP().Model();
        for (int row = 0; row < std::min(5, model.rowCount()); ++row)
            model.SetMarked(row, true);
        window.txtBetrag->setText(Globales::Format(window.BuchungsOP().MarkierterBetrag().toDouble(),
                                                   QStringLiteral("0.00")));
        window.BetragVerlassen();
        customer = customer % kCustomers + 1;
        state.ResumeTiming();
        window.Buchen();
        paint(window.grdBuchungen);
    }
}
BENCHMARK(BookFiveMarkedItems)->Unit(benchmark::kMillisecond)->Iterations(100);

// --- Search by amount and the totals -------------------------------------------------------

void AmountSearch(benchmark::State& state) {
    fixture();
    clsOP items;
    for (auto _ : state)
        benchmark::DoNotOptimize(items.Selection(clsOP::AmountSearchSql(Cents::fromCents(12345), 1)));
}
BENCHMARK(AmountSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

void AnchorAmountSearch(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    PreparedStatement search(file->handle(),
                             "SELECT DS.Name1, DS.Vorname, DS.KNR, DS.Ort, DS.PLZ, DS.Str, OP.* FROM OP INNER JOIN "
                             "DS ON DS.ID = OP.KundenNr WHERE (round(OP.Betrag, 2) = ?1 OR round(OP.Betrag - "
                             "OP.Zahlungsbetrag, 2) = ?1) AND OP.AusgleichsKZ = 0 ORDER BY OP.BelegDatum DESC, "
                             "OP.LfdNr DESC");
    for (auto _ : state) {
        sqlite3_bind_double(search, 1, 123.45);
        while (search.row()) {
        }
        sqlite3_reset(search);
    }
}
BENCHMARK(AnchorAmountSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

void OpenTotals(benchmark::State& state) {
    fixture();
    clsOP items;
    for (auto _ : state) {
        benchmark::DoNotOptimize(items.GesamtSummeAktuell());
        benchmark::DoNotOptimize(items.GesamtSummeMahnbar());
        benchmark::DoNotOptimize(items.GesamtSummeInkasso());
    }
}
BENCHMARK(OpenTotals)->Unit(benchmark::kMillisecond)->Iterations(20);

void AnchorOpenTotals(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    const char* const head = "SELECT Sum(round(OP.Betrag, 2) - round(OP.Zahlungsbetrag, 2)) FROM DS INNER JOIN OP "
                             "ON DS.ID = OP.KundenNr WHERE ";
    const QByteArray openSql = QByteArray(head) + "OP.AusgleichsKZ = 0";
    const QByteArray dunnableSql =
        QByteArray(head) + "OP.Inkasso = 0 AND OP.AusgleichsKZ = 0 AND OP.FaelligDatumnetto < ?1";
    const QByteArray collectionSql = QByteArray(head) + "OP.Inkasso <> 0 AND OP.AusgleichsKZ = 0";
    PreparedStatement open(file->handle(), openSql.constData());
    PreparedStatement dunnable(file->handle(), dunnableSql.constData());
    PreparedStatement collection(file->handle(), collectionSql.constData());
    for (auto _ : state) {
        open.row();
        sqlite3_reset(open);
        sqlite3_bind_text(dunnable, 1, "2026-12-13 10:00:00", -1, SQLITE_STATIC);
        dunnable.row();
        sqlite3_reset(dunnable);
        collection.row();
        sqlite3_reset(collection);
    }
}
BENCHMARK(AnchorOpenTotals)->Unit(benchmark::kMillisecond)->Iterations(20);

void OpenItemWindow(benchmark::State& state) {
    fixture();
    long customer = 1;
    for (auto _ : state) {
        frmOPListe window;
        window.setProperty("KundeText", QStringLiteral("Kunde"));
        window.setProperty("KundenID", qint64(customer));
        paint(window.VSFlexGridOP);
        customer = customer % kCustomers + 1;
    }
}
BENCHMARK(OpenItemWindow)->Unit(benchmark::kMillisecond)->Iterations(200);

// --- The journal export --------------------------------------------------------------------

const QString kAllLines = QStringLiteral(
    "SELECT DS.KNR, DS.Vorname, DS.NAME1, DS.UIDNummer, DS.Steuernummer, DS.Str, DS.PLZ, DS.Ort, DS.RECHVorname, "
    "DS.RechName1, DS.RechName2, DS.RechStr, DS.RechOrt, DS.RPLZ, Journal.*, Banken.BankKuerzel, Banken.BankText "
    "FROM (Journal LEFT JOIN Banken ON Journal.BankNr = Banken.BankID) LEFT JOIN DS ON Journal.KundenNr = DS.ID "
    "WHERE JournalZeile >= 0 ORDER BY Journal.JournalNummer, Journal.JournalArt, Journal.JournalZeile;");

void ExportJournal(benchmark::State& state) {
    Fixture& f = fixture();
    const QString path = f.folder.filePath(QStringLiteral("Journal.txt"));
    for (auto _ : state) {
        clsDatabase db;
        JournalExport::Write(db.GetConnection(), kAllLines, path);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(ExportJournal)->Unit(benchmark::kMillisecond)->Iterations(2);

void AnchorExportJournal(benchmark::State& state) {
    Fixture& f = fixture();
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
    PreparedStatement rows(file->handle(), kAllLines.left(kAllLines.size() - 1).toUtf8().constData());
    const QString path = f.folder.filePath(QStringLiteral("Anchor.txt"));
    for (auto _ : state) {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        QByteArray buffer;
        while (rows.row()) {
            // The same fields formatted the same way as the export.
            QString line;
            for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
                if (sqlite3_column_type(rows, column) == SQLITE_FLOAT)
                    line += Globales::Format(sqlite3_column_double(rows, column), QStringLiteral("###,###,##0.00"));
                else if (text)
                    line += QString::fromUtf8(text);
                line += QLatin1Char('\t');
                if (column == 13)
                    break;
            }
            buffer += Globales::Windows1252Bytes(line + QStringLiteral("\r\n"));
            if (buffer.size() > (1 << 20)) {
                out.write(buffer);
                buffer.clear();
            }
        }
        out.write(buffer);
        sqlite3_reset(rows);
    }
}
BENCHMARK(AnchorExportJournal)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
