// The journeyman databases of the benchmark firm (ten journeymen, 2,000
// customers each): saving one file's tables as XML copies beside the same
// files written from SQLite's C API with QXmlStreamWriter, in alternating
// rounds, both sides' copies checked to read back alike; the network
// upgrade of ten files from the layout before the upgrade; the repair and
// compaction of ten files beside VACUUM INTO and integrity_check through the
// C API.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/handheld/HandheldOffice.h"
#include "bench/handheld/JourneymanFiles.h"
#include "bench/handheld/XmlCopies.h"
#include "core/db/JetFunctions.h"
#include "core/db/clsDatabase.h"
#include "customers/HandheldServices.h"
#include "handheld/JourneymanLayout.h"
#include "handheld/JourneymanRepair.h"
#include "handheld/JourneymanUpgrade.h"
#include "handheld/clsEKKDatabase.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <sqlite3.h>

namespace {

// The XML copies in a folder, for the check: what they hold.
QString copiesIn(const QString& folder) {
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    return XmlCopies::Contents(files);
}

// Saving one journeyman file's thirteen tables as XML copies, beside the
// same files written from the C API with QXmlStreamWriter (XmlCopies), in
// alternating rounds; both sides' copies must read back alike.
void SaveTablesAsXml(benchmark::State& state) {
    auto office = std::make_shared<HandheldOffice>();
    office->placeFiles(false, 1);
    const QString programFolder = office->env.file(QStringLiteral("GES_1"));
    const QString anchorFolder = office->env.file(QStringLiteral("anker"));
    const auto emptied = [](const QString& folder) {
        return [folder] {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        };
    };
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("XML copies of one journeyman file"),
        {{.name = QStringLiteral("program"),
          .prepare = emptied(programFolder),
          .run =
              [] {
                  clsEKKDatabase database;
                  database.SetDatenBankNummer(1);
                  if (!database.DBInitialize())
                      qFatal("open failed");
                  database.SetIsDirty(true);
                  if (!database.Close(true))
                      qFatal("save failed");
              },
          .check = [programFolder] { return copiesIn(programFolder); }},
         {.name = QStringLiteral("capi"),
          .prepare = emptied(anchorFolder),
          .run =
              [office, anchorFolder] {
                  sqlite3* db = nullptr;
                  sqlite3_open_v2(QFile::encodeName(office->fileOf(1)).constData(), &db, SQLITE_OPEN_READONLY,
                                  nullptr);
                  JetFunctions::registerAll(db);
                  QStringList tables;
                  sqlite3_stmt* list = nullptr;
                  sqlite3_prepare_v2(db,
                                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                     "'sqlite%'",
                                     -1, &list, nullptr);
                  while (sqlite3_step(list) == SQLITE_ROW)
                      tables << QString::fromUtf8(
                          reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
                  sqlite3_finalize(list);
                  // Only the handheld's own tables are copied.
                  for (const QString& table : JourneymanLayout::TableNames())
                      if (tables.contains(table, Qt::CaseInsensitive))
                          XmlCopies::Write(db, table,
                                           anchorFolder + QLatin1Char('/') + table + QStringLiteral(".xml"));
                  sqlite3_close_v2(db);
              },
          .check = [anchorFolder] { return copiesIn(anchorFolder); }}});
}
BENCHMARK(SaveTablesAsXml)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The files of the layout before the upgrade, with the XML copies of their
// last export in each journeyman's folder.
void BM_NetworkUpgradeTenFiles(benchmark::State& state) {
    HandheldOffice office;
    office.placeFiles(true);
    for (int number = 1; number <= JourneymanFiles::kJourneymen; ++number) {
        clsEKKDatabase database;
        database.SetDatenBankNummer(number);
        if (!database.DBInitialize() || !database.SaveTablesAsXML({}))
            state.SkipWithError("no XML copies");
    }
    for (auto _ : state) {
        state.PauseTiming();
        office.placeFiles(true);
        office.env.interaction().clear();
        office.env.interaction().answerMessage(6);
        state.ResumeTiming();
        Globales::GesellendatenbankenAktualisieren(true, 0);
        if (office.env.interaction().requests().size() != 2)
            state.SkipWithError(qPrintable(office.env.interaction().requests().value(1).text));
    }
}
BENCHMARK(BM_NetworkUpgradeTenFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepairAndCompactTenFiles(benchmark::State& state) {
    HandheldOffice office;
    for (auto _ : state) {
        state.PauseTiming();
        office.placeFiles(false);
        office.env.interaction().clear();
        state.ResumeTiming();
        Globales::GesellendatenbankenReparieren();
        if (office.env.interaction().requests().value(0).text !=
            QStringLiteral("Das Reparieren/Komprimieren war erfolgreich!"))
            state.SkipWithError(qPrintable(office.env.interaction().requests().value(0).text));
    }
}
BENCHMARK(BM_RepairAndCompactTenFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// The anchor: VACUUM INTO a new file, integrity_check on it and a rename
// over the original, for each of the ten files.
void BM_CompactAnchorVacuumIntoAndCheck(benchmark::State& state) {
    HandheldOffice office;
    for (auto _ : state) {
        state.PauseTiming();
        office.placeFiles(false);
        state.ResumeTiming();
        for (int number = 1; number <= JourneymanFiles::kJourneymen; ++number) {
            const QByteArray path = QFile::encodeName(office.fileOf(number));
            const QByteArray copy = path + ".kopie";
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            JetFunctions::registerAll(db);
            const QByteArray vacuum = QByteArray("VACUUM INTO '") + copy + '\'';
            sqlite3_exec(db, vacuum.constData(), nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
            sqlite3_open_v2(copy.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            JetFunctions::registerAll(db);
            sqlite3_stmt* check = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
            const bool ok = sqlite3_step(check) == SQLITE_ROW &&
                            qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
            sqlite3_finalize(check);
            sqlite3_close_v2(db);
            if (!ok)
                state.SkipWithError("copy not sound");
            std::filesystem::rename(copy.toStdString(), path.toStdString());
        }
    }
}
BENCHMARK(BM_CompactAnchorVacuumIntoAndCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
