// The handheld exchange window opening on the benchmark firm with ten
// journeymen and 2,000 staged customers waiting for their review (the
// offer is answered No), its settings saved once: beside a plain window with
// the same controls, filled with the same journeymen read through SQLite's
// C API, without settings or the staged count.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/services/BenchServices.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "handheld/frmElektronischeKK.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

// Number of GS rows freshFirm inserts, with IDs 1 to 10. Both benchmarks fill their combo box from
// these rows, so the two windows hold the same entries.
constexpr int kJourneymen = 10;
// Highest DS.ID that the staging statement copies, not a row count: a firm with fewer customers
// stages fewer.
const int kStaged = BenchFirm::Scaled(2000);

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

// The raw handle belongs to the DatabaseFile, so callers keep their shared_ptr in a local for as
// long as they use the handle.
sqlite3* handleOf(const std::shared_ptr<DatabaseFile>& file) {
    return file->handle();
}

// Puts both benchmarks on the same starting rows, whatever ran before. The company is installed
// first because the next line asks for the path of the current one. A failing statement ends the
// program through qFatal, so nothing is timed on a half-filled firm.
void freshFirm() {
    BenchServices::InstallAsCompany(fixture().firm);
    const auto file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    sqlite3* h = handleOf(file);
    // The inserts below use fixed IDs, so both tables are emptied first; otherwise a second call
    // would bring the same journeymen and customers again.
    for (const char* sql : {"DELETE FROM GS", "DELETE FROM EKK_KUNDEN"})
        if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(h));
    for (int n = 1; n <= kJourneymen; ++n) {
        // One arg() call replaces all four %1 marks: n = 3 gives the values 3, 3, 'Geselle 3' and
        // 'G3'.
        const QByteArray sql = QStringLiteral("INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name, Geselle_Rufname, "
                                              "EKKSpeicherort) VALUES (%1, %1, 'Geselle %1', 'G%1', '\\Ruvol')")
                                   .arg(n)
                                   .toUtf8();
        if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(h));
    }
    // One INSERT ... SELECT stages the customers inside SQLite, each keeping the ID and KNR of its
    // DS row and the first 30 characters of Name1.
    const QByteArray staged =
        QStringLiteral("INSERT INTO EKK_KUNDEN (ID, KNR, Name, Barzahler, Erledigt) SELECT ID, KNR, substr(Name1, 1, 30), 0, "
                       "-1 FROM DS WHERE ID <= %1")
            .arg(kStaged)
            .toUtf8();
    if (sqlite3_exec(h, staged.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(h));
}

// A pass covers building, showing and destroying the window, since the window is local to the loop
// body and the clock is not paused.
void WindowOpening(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open; // the main window keeps the file open
    {
        // The inner block destroys this window before the timed loop starts, so no pass runs
        // beside a second open one.
        frmElektronischeKK first; // saves its settings once, as F11 does
        first.txtNichtDrucken->setText(QStringLiteral("1010;2000-2999"));
        first.press(QStringLiteral("F11"));
    }
    for (auto _ : state) {
        // Given in each pass ahead of the constructor, so the answer is ready at whatever point of
        // the opening the question comes.
        fixture().env.interaction().answerMessage(7); // the review of the staged customers: no
        frmElektronischeKK window;
        window.show();
        // show() leaves events waiting in the queue; handling them here makes them part of the
        // pass that caused them.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.cmbGeselle->count());
    }
}
// With a fixed iteration count the library does no trial runs to find one. The anchor uses the
// same 20, so both means rest on equally many passes.
BENCHMARK(WindowOpening)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same controls in the same frames, the journeymen read in a plain loop.
void AnchorPlainWindowOpening(benchmark::State& state) {
    fixture();
    freshFirm();
    // File and statement are opened once, ahead of the loop, so a pass pays for stepping the rows
    // but not for opening or preparing. The statement is declared after the file and is therefore
    // destroyed before it.
    const auto file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    // The loop reads these columns by position, 0 to 4, so a change of their order has to be
    // followed there.
    PreparedStatement journeymen(handleOf(file), "SELECT ID, Geselle_Nummer, Geselle_Name, Geselle_Rufname, "
                                                  "EKKSpeicherort FROM GS ORDER BY Geselle_Nummer");
    for (auto _ : state) {
        // Parent of the widgets created below: they are deleted with it at the end of the pass,
        // inside the measured time, as with the program's window.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* toolbar = new QToolBar(&window);
        for (const char* caption : {"Hilfe", "Übersicht", "Abbrechen", "Drucken", "Erweiterte Selektion",
                                    "Zwischendatenbank löschen", "Anzahl", "Exportieren", "Importieren",
                                    "Export-Protokoll", "Einstellungen speichern"})
            toolbar->addAction(QString::fromUtf8(caption));
        layout->addWidget(toolbar);
        auto* frame = new QGroupBox(QStringLiteral("Gesellen-Datenbank (Handheld)"), &window);
        auto* combo = new QComboBox(frame);
        auto* places = new QComboBox(frame);
        // Hidden before the window is shown, because show() would otherwise bring up this child
        // too. It runs parallel to the visible box: entry i holds the EKKSpeicherort of journeyman
        // i.
        places->hide();
        while (journeymen.row()) {
            // The first journeyman reads "1 - Geselle 1 (G1)" and carries the ID as item data.
            // Both names go into one arg() call, so a percent mark in the first is not taken for a
            // placeholder. fromUtf8 copies the text, which SQLite keeps only until the next step.
            combo->addItem(QStringLiteral("%1 - %2 (%3)")
                               .arg(sqlite3_column_int(journeymen, 1))
                               .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(journeymen, 2))),
                                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(journeymen, 3)))),
                           sqlite3_column_int64(journeymen, 0));
            places->addItem(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(journeymen, 4))));
        }
        // Rewinds the statement so that the next pass reads from the first journeyman again.
        sqlite3_reset(journeymen);
        (new QVBoxLayout(frame))->addWidget(combo);
        layout->addWidget(frame);
        auto* period = new QGroupBox(QStringLiteral("Zeitraum"), &window);
        auto* periodLayout = new QVBoxLayout(period);
        for (const char* caption : {"Monat", "Datumsbereich"})
            periodLayout->addWidget(new QRadioButton(QString::fromUtf8(caption), period));
        for (int i = 0; i < 3; ++i) {
            auto* picker = new QDateEdit(QDate(2026, 3, 1), period);
            picker->setCalendarPopup(true);
            periodLayout->addWidget(picker);
        }
        layout->addWidget(period);
        auto* options = new QGroupBox(QStringLiteral("Optionen"), &window);
        auto* optionLayout = new QVBoxLayout(options);
        for (int i = 0; i < 7; ++i) {
            optionLayout->addWidget(new QLabel(QStringLiteral("Feld"), options));
            optionLayout->addWidget(new QLineEdit(QStringLiteral("[Erster]"), options));
        }
        layout->addWidget(options);
        auto* permissions = new QGroupBox(QStringLiteral("Berechtigungen"), &window);
        auto* permissionLayout = new QVBoxLayout(permissions);
        for (int i = 0; i < 9; ++i)
            permissionLayout->addWidget(new QCheckBox(QStringLiteral("Geselle darf ..."), permissions));
        layout->addWidget(permissions);
        auto* sort = new QComboBox(&window);
        for (const char* caption : {"Kunden-Nr.", "Matchcode", "Name", "Postleitzahl", "Straße", "Code 2"})
            sort->addItem(QString::fromUtf8(caption));
        layout->addWidget(sort);
        layout->addWidget(new QListWidget(&window));
        layout->addWidget(new QProgressBar(&window));
        layout->addWidget(new QLabel(QStringLiteral("Fortschritt 0%"), &window));
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(combo->count());
    }
}
BENCHMARK(AnchorPlainWindowOpening)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

// The BENCHMARK lines register their functions during static initialization, so both are known
// before main starts.
int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
