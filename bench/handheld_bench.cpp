// The journeyman databases of the benchmark firm (ten journeymen, 2,000
// customers each): saving one file's tables as XML beside the same rows read
// through SQLite's C API and written with QXmlStreamWriter; the network
// upgrade of ten files from the layout before the upgrade; the repair and
// compaction of ten files beside VACUUM INTO and integrity_check through the
// C API.
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/handheld/HandheldOffice.h"
#include "bench/handheld/JourneymanFiles.h"
#include "core/db/JetFunctions.h"
#include "core/db/clsDatabase.h"
#include "customers/HandheldServices.h"
#include "handheld/JourneymanRepair.h"
#include "handheld/JourneymanUpgrade.h"
#include "handheld/clsEKKDatabase.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <sqlite3.h>

namespace {

void BM_SaveTablesAsXmlOneFile(benchmark::State& state) {
    HandheldOffice office;
    office.placeFiles(false, 1);
    double growth = 0;
    for (auto _ : state) {
        PeakMemory::Growth peak;
        clsEKKDatabase database;
        database.SetDatenBankNummer(1);
        if (!database.DBInitialize())
            state.SkipWithError("open failed");
        database.SetIsDirty(true);
        if (!database.Close(true))
            state.SkipWithError("save failed");
        growth = peak.megabytes();
    }
    state.counters["peak_growth_mb"] = growth;
}
BENCHMARK(BM_SaveTablesAsXmlOneFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The anchor: every table read with the C API and its rows written as the
// same attributes (numbers and dates as stored, bytes as hex).
void BM_SaveTablesAnchorCApiAndXmlWriter(benchmark::State& state) {
    HandheldOffice office;
    office.placeFiles(false, 1);
    const QString folder = office.env.file(QStringLiteral("anker"));
    QDir().mkpath(folder);
    double growth = 0;
    for (auto _ : state) {
        PeakMemory::Growth peak;
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(office.fileOf(1)).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        JetFunctions::registerAll(db);
        QStringList tables;
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'",
                           -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        sqlite3_finalize(list);
        for (const QString& table : tables) {
            QFile out(folder + QLatin1Char('/') + table + QStringLiteral(".xml"));
            out.open(QIODevice::WriteOnly);
            QXmlStreamWriter xml(&out);
            xml.setAutoFormatting(true);
            xml.writeStartDocument();
            xml.writeStartElement(QStringLiteral("xml"));
            xml.writeStartElement(QStringLiteral("rs:data"));
            sqlite3_stmt* rows = nullptr;
            const QByteArray select = QByteArray("SELECT * FROM \"") + table.toUtf8() + '"';
            sqlite3_prepare_v2(db, select.constData(), -1, &rows, nullptr);
            const int columns = sqlite3_column_count(rows);
            QStringList names;
            for (int c = 0; c < columns; ++c)
                names << QString::fromUtf8(sqlite3_column_name(rows, c));
            while (sqlite3_step(rows) == SQLITE_ROW) {
                xml.writeEmptyElement(QStringLiteral("z:row"));
                for (int c = 0; c < columns; ++c) {
                    switch (sqlite3_column_type(rows, c)) {
                    case SQLITE_NULL:
                        break;
                    case SQLITE_BLOB:
                        xml.writeAttribute(
                            names[c], QString::fromLatin1(QByteArray::fromRawData(
                                                              static_cast<const char*>(sqlite3_column_blob(rows, c)),
                                                              sqlite3_column_bytes(rows, c))
                                                              .toHex()));
                        break;
                    default:
                        xml.writeAttribute(names[c], QString::fromUtf8(reinterpret_cast<const char*>(
                                                         sqlite3_column_text(rows, c))));
                    }
                }
            }
            sqlite3_finalize(rows);
            xml.writeEndDocument();
        }
        sqlite3_close_v2(db);
        growth = peak.megabytes();
    }
    state.counters["peak_growth_mb"] = growth;
}
BENCHMARK(BM_SaveTablesAnchorCApiAndXmlWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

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
