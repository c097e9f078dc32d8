// The outside findings program's import and the manufacturer catalogue
// refresh on the benchmark firm, each beside its anchor in the same run:
// - the import of an outside database of one object per customer (two
//   chimneys, three installations, two measurements and two inspections per
//   installation, a defect text on every second installation's newest
//   inspection) at 5,000 and 20,000 objects, with the growth of the peak
//   memory, beside the same tables read by a plain libmdb fetch loop and the
//   same number of chimney, installation and defect rows written through
//   prepared statements of SQLite's C API (each side's rows written, as the
//   handle counts them, must agree); a second anchor writes them with a
//   commit per object, as the import does, to show that part's cost;
// - the refresh of the catalogue copy from a file of 2,000 manufacturers and
//   40,000 models beside the same libmdb read and C API inserts.
// The files are written by the tests' Jet writer, once per size. Program and
// anchor run alternately, each on a fresh copy of the firm, so the load of a
// shared machine falls on both alike ($RUVOL_BENCH_ROUNDS rounds).
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "core/base/AppPath.h"
#include "core/base/Registry.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "findings/KesaCatalogueRefresh.h"
#include "findings/TVLOOEImport.h"
#include "findings/clsTVLOOEDatabase.h"
#include "findings/tests/support/JetFileWriter.h"
#include "findings/tests/support/OutsideFindingsFile.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <benchmark/benchmark.h>
#include <mdbtools.h>
#include <sqlite3.h>

namespace {

// The larger of the two firm sizes. It is a constant expression because it is passed as a template
// argument to BenchFirm::FirmSizes below.
constexpr int kFirm = 20000;

// One environment serves the whole process: it is built by the first call and lives until the
// program exits, so later calls return the same object with whatever was set on it.
TestEnvironment& environment() {
    static TestEnvironment env;
    return env;
}

// The generated outside files are kept in the same folder as the benchmark firms. mkpath also
// creates missing parents and succeeds when the folder already exists, so each caller may ask
// without checking first.
QString firmsFolder() {
    const QString folder = BenchFirm::FirmFolder();
    QDir().mkpath(folder);
    return folder;
}

// A fresh copy of the firm of that size as company 1.
QString freshFirm(int customers) {
    // Called for its effect alone: the environment has to exist before the application path and
    // the registry are used below.
    environment();
    const QString firm = BenchFirm::Ensure({customers});
    // The name depends on the size only, so each run with the same size replaces the copy left by
    // the run before it. No handle on the old copy may still be open at this point.
    const QString copy = Globales::AppFile(QStringLiteral("outside%1.db").arg(customers));
    // The empty suffix stands for the database itself, which has to go because QFile::copy refuses
    // to overwrite an existing file. The other two are SQLite's write-ahead log and its shared
    // memory file; a log left from the last run does not belong to the new copy and must not be
    // found beside it.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(copy + QLatin1String(suffix));
    if (!QFile::copy(firm, copy))
        qFatal("cannot copy the benchmark firm");
    // QFile::copy carries the permissions of the source over, so a write-protected firm would give
    // a copy that no run could write to.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // This setting is how the program side learns of the copy: it opens clsDatabase without a
    // path. The anchors use the returned path instead.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), copy);
    return copy;
}

// Writes the file on the first call for a size and afterwards returns the path of the existing
// one. Whoever changes the rows below must also change the file name or delete the old files, or
// the benchmark goes on reading the former content. All values follow from the counters, so two
// writes of one size give the same rows.
QString outsideFile(int objects) {
    const QString path = QDir(firmsFolder()).filePath(QStringLiteral("tvlooe-%1-r1.mdb").arg(objects));
    if (QFile::exists(path))
        return path;
    using F = OutsideFindingsFile;
    F file(false);
    // The three counters run on through the whole file and are never reset per object, so they
    // serve as unique numbers. Object 1 gets chimneys 1 and 2 and installations 1 to 3, object 2
    // gets chimneys 3 and 4 and installations 4 to 6. With 5,000 objects they end at 10,000
    // chimneys, 15,000 installations and 30,000 reports.
    int chimney = 0;
    int installation = 0;
    int report = 0;
    for (int object = 1; object <= objects; ++object) {
        // The object number is written twice, as text padded to six digits (42 becomes 000042) and
        // as the plain integer by which the chimney rows refer to it.
        file.add(F::Objektstamm, {QStringLiteral("%1").arg(object, 6, 10, QLatin1Char('0')), object});
        for (int c = 1; c <= 2; ++c) {
            ++chimney;
            file.add(F::Faenge, {object, chimney, c, QStringLiteral("Baumeister %1").arg(object), QStringLiteral("Rauchfang"),
                                 QStringLiteral("Dach"), QStringLiteral("20x20"), 8.5 + c, QStringLiteral("Keller"),
                                 QStringLiteral("Ziegel")});
            // The first chimney carries two installations and the second one, which makes three
            // per object. anchorImport repeats this condition, and the two must stay alike or the
            // row counts of the sides drift apart.
            for (int a = 1; a <= (c == 1 ? 2 : 1); ++a) {
                ++installation;
                const int kind = installation % 3;
                file.add(F::Feuerstaetten,
                         {chimney, installation, a, QStringLiteral("Weishaupt"), QStringLiteral("WL5"),
                          QStringLiteral("Viessmann"), QStringLiteral("Vitola"), QStringLiteral("Heizöl"),
                          QStringLiteral("Kessel"), 13.0, 1.5, kind, QStringLiteral("Keller"), 2010, 2011,
                          F::day(2023, 1 + installation % 12, 15), 12, 25.0, 24.0, 12});
                // The remainder stored with the installation also picks the acceptance table: 0
                // gives the oil table, 1 gas, 2 solid fuel.
                const F::Table acceptance = kind == 0 ? F::OelAbnahmebefund : kind == 1 ? F::GasAbnahmebefund
                                                                                        : F::FestAbnahmebefund;
                if (installation % 3 == 0)
                    file.add(acceptance, {installation, installation, F::day(2022, 6, 1)});
                // The first pass dates its rows in 2022 and the second in 2023, so the row written
                // last is also the newest of its installation.
                for (int m = 0; m < 2; ++m) {
                    file.add(F::MessProtokoll, {installation, F::day(2022 + m, 3, 15), 180.0, 20.0, 5.5, 10.1, 12.0,
                                                QStringLiteral("1"), 90.0, 0.0, 0.5, 6.5, 8.0});
                    // One report number for each installation and year joins the PruefProtokoll
                    // row with its PruefFeuerstaette row. Installation 2, for example, gets
                    // reports 3 and 4.
                    ++report;
                    file.add(F::PruefProtokoll, {report, F::day(2022 + m, 4, 1)});
                    // Only the 2023 inspection of an even installation has a defect text; the
                    // others get an empty QVariant. Installation 2 has its defect on report 4 and
                    // none on report 3. 5,000 objects give 7,500 defects, the number anchorImport
                    // reaches by counting its own installations the same way.
                    const bool defect = m == 1 && installation % 2 == 0;
                    file.add(F::PruefFeuerstaette,
                             {installation, report, defect ? QVariant(QStringLiteral("Rauchrohr undicht")) : QVariant()});
                }
            }
        }
    }
    // The loop counter is now the total, and the steps 3, 6, 9 and so on are the installations
    // that got an acceptance row above. Each of those numbers therefore has its text: 5,000 texts
    // for 15,000 installations.
    for (int text = 3; text <= installation; text += 3)
        file.add(F::Gutachtentexte, {text, QStringLiteral("Gutachten")});
    if (!file.write(path))
        qFatal("cannot write the outside findings file");
    return path;
}

// The import as the command runs it; the rows it wrote (inserted or
// updated) as the database handle counts them.
long programImport(const QString& outside) {
    // Declared before the import, which works on this object's reader, so that it is destroyed
    // after it.
    clsTVLOOEDatabase file;
    if (!file.Open(outside))
        qFatal("%s", qPrintable(file.Error()));
    clsDatabase company;
    // The cast to a reference throws std::bad_cast if the connection is not an SQLite one, instead
    // of going on with a null handle. The counter must be read from the very connection the import
    // writes through, since SQLite keeps it per connection.
    sqlite3* handle = dynamic_cast<SqliteConnection&>(company.GetConnection()).file().handle();
    // Taken as a difference, so that rows changed while the database was being opened do not count
    // as the import's.
    const long before = long(sqlite3_total_changes64(handle));
    TVLOOEImport import(file.Reader(), company.GetConnection());
    if (!import.Load())
        qFatal("%s", qPrintable(import.Error()));
    QFile log(Globales::AppFile(QStringLiteral("bench-log.txt")));
    // Truncated each time, so every run starts with an empty log and does not grow the one of the
    // round before.
    log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const TVLOOEImport::Counts counts = import.Run(log);
    if (counts.stopped)
        qFatal("the import stopped at %s", qPrintable(counts.stoppedAt));
    // SQLite's total also includes deleted rows and those changed by triggers. anchorImport takes
    // the same difference, so both figures count by the same rule.
    return long(sqlite3_total_changes64(handle)) - before;
}

// Every row of the named tables through a libmdb fetch loop with every
// column bound as text: the library's own way to read a table.
long fetchAll(const QString& path, const QStringList& tables) {
    // The catalogue has to be read before any table can be looked up by name. Both failures end
    // the program, because a partial read would make the anchor look faster than it is.
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE))
        qFatal("libmdb cannot open %s", qPrintable(path));
    long rows = 0;
    for (const QString& name : tables) {
        // libmdb takes the name as a non-const pointer, hence the cast. The UTF-8 bytes are a
        // temporary that lives until the end of this statement, which covers the call.
        MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<gchar*>(name.toUtf8().constData()), MDB_TABLE);
        if (!table)
            qFatal("no table %s", qPrintable(name));
        // Loads the column definitions; the binding below needs them.
        mdb_read_columns(table);
        // One buffer per column, of libmdb's default bind size. Each fetch writes into these
        // addresses, so the buffers must stay alive and must not be resized until the loop over
        // the rows has ended.
        std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(MDB_BIND_SIZE));
        // libmdb numbers columns from 1, the vector from 0. The null pointer means that the
        // lengths of the values are not wanted.
        for (unsigned i = 0; i < table->num_cols; ++i)
            mdb_bind_column(table, int(i) + 1, buffers[i].data(), nullptr);
        // Puts the reading position before the first row, so that the loop sees the whole table.
        mdb_rewind_table(table);
        while (mdb_fetch_row(table))
            ++rows;
        mdb_free_tabledef(table);
    }
    mdb_close(mdb);
    return rows;
}

// The list comes from the import's own contract, so a table added there is read by the anchor as
// well without a change here.
QStringList contractTables() {
    QStringList names;
    for (const clsTVLOOEDatabase::Table& table : clsTVLOOEDatabase::Contract())
        names << QString::fromUtf8(table.name);
    return names;
}

// The firm's file through the program's own handle (its column rules call
// functions of ours), in one transaction.
std::shared_ptr<DatabaseFile> openFirm(const QString& path) {
    std::shared_ptr<DatabaseFile> file = DatabaseFile::open(path);
    if (!file)
        qFatal("cannot open the firm");
    sqlite3_exec(file->handle(), "BEGIN", nullptr, nullptr, nullptr);
    return file;
}

// Binds one text to the parameters from through to, both included and counted from 1 as SQLite
// does. SQLITE_STATIC tells SQLite not to copy the text, so it must outlive the execution of the
// statement; the callers pass string literals, which last for the whole program.
void bindTexts(sqlite3_stmt* statement, int from, int to, const char* text) {
    for (int i = from; i <= to; ++i)
        sqlite3_bind_text(statement, i, text, -1, SQLITE_STATIC);
}

// The anchor: every row of the outside tables fetched, then the same number
// of rows written through prepared statements in one transaction, or (to
// show what the import's transaction per object costs on its own) in one
// transaction per object; the rows it wrote.
long anchorImport(const QString& outside, const QString& firm, int objects, bool commitPerObject) {
    // The read is part of the anchor's run. Nothing uses its row count, and DoNotOptimize keeps
    // the compiler from treating the result as dead.
    benchmark::DoNotOptimize(fetchAll(outside, contractTables()));
    const std::shared_ptr<DatabaseFile> file = openFirm(firm);
    sqlite3* db = file->handle();
    const long before = long(sqlite3_total_changes64(db));
    {
        // The block destroys the three statements before the last COMMIT and before the file gives
        // up its handle.
        PreparedStatement chimney(db, "INSERT INTO BefundFang (IDKunde, Fangnummer, Bezeichnung1, Firmenbezeichnung, "
                                      "Bezeichnung2, Fangart, Zusatz, FangSohle, Bauart, LichteWeite, Hoehe) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        PreparedStatement installation(
            db, "INSERT INTO BefundAnlage (IDKunde, AnlageNummer, Fangnummer, Bezeichnung1, Firmenbezeichnung, "
                "Bezeichnung2, Bezeichnung3, Bezeichnung4, BrennstoffBezeichnung, Kategorie, RauchrohrDurch, "
                "RauchrohrLaenge, OEFG, AufstellungsOrt, KesselBaujahr, DatumLetzteUeberpruefung, "
                "DatumNaechsteUeberpruefung, IntervallUeberpruefung, BrennerLeistungKW, KesselLeistungKW, "
                "IntervallMessung, DatumLetzteMessung, DatumNaechsteMessung, VerbrennungsgasTemp, "
                "VerbrennungsLuftTemp, SauerstoffProz, KohlenDioxidProz, KohlenMonoxidProz, Rußzahl, NOxAlsNO2mg, "
                "SchwefelDioxidmg, Staubmg, AbgasverlustProz, ZugbedarfPa) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        PreparedStatement defect(db, "INSERT INTO MangelKunde (KundenID, Betrifft, AufgenommenAm, gruppe, nummer, "
                                     "statnummer, kritisch, statistik, behoben, beschreibung) "
                                     "VALUES (?, 'Anlage 1', '2023-04-01', 0, '000', 0, 0, -1, 0, ?)");
        // Counts over all customers, unlike a, which restarts at 1 for each chimney. Its parity
        // decides on the defect: customer 1 has installations 1 to 3 and one defect, customer 2
        // has 4 to 6 and two. For 5,000 objects the anchor inserts 10,000 chimneys, 15,000
        // installations and 7,500 defects, 32,500 rows together.
        int installations = 0;
        for (int customer = 1; customer <= objects; ++customer) {
            for (int c = 1; c <= 2; ++c) {
                sqlite3_bind_int(chimney, 1, customer);
                sqlite3_bind_int(chimney, 2, c);
                bindTexts(chimney, 3, 9, "Baumeister");
                sqlite3_bind_double(chimney, 10, 20);
                sqlite3_bind_double(chimney, 11, 8.5);
                chimney.run(db);
                for (int a = 1; a <= (c == 1 ? 2 : 1); ++a) {
                    ++installations;
                    sqlite3_bind_int(installation, 1, customer);
                    sqlite3_bind_int(installation, 2, a);
                    sqlite3_bind_int(installation, 3, c);
                    bindTexts(installation, 4, 10, "Weishaupt");
                    // First fills parameters 11 to 34 with a number, then the lines below replace
                    // those that hold text or dates: 14 the place, 16 and 17 the inspection dates,
                    // 22 and 23 the measurement dates, 29 the soot number. A later bind to the
                    // same parameter wins, so this loop has to come first. A column added to the
                    // INSERT shifts these positions.
                    for (int i = 11; i <= 34; ++i)
                        sqlite3_bind_double(installation, i, 12);
                    bindTexts(installation, 14, 14, "Keller");
                    bindTexts(installation, 16, 17, "2023-04-01");
                    bindTexts(installation, 22, 23, "2023-03-15");
                    bindTexts(installation, 29, 29, "1");
                    installation.run(db);
                    if (installations % 2 == 0) {
                        // The defect statement has two parameters only; its other values are
                        // literals in the SQL text.
                        sqlite3_bind_int(defect, 1, customer);
                        sqlite3_bind_text(defect, 2, "Rauchrohr undicht", -1, SQLITE_STATIC);
                        defect.run(db);
                    }
                }
            }
            // Closes the transaction of this customer and opens the next one. BEGIN runs only when
            // COMMIT succeeded, and IMMEDIATE takes the write lock at once instead of at the first
            // insert. After the last customer an empty transaction stays open, so the COMMIT after
            // the block has something to end in both modes; 5,000 objects thus give 5,001 commits.
            if (commitPerObject && (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK ||
                                    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK))
                qFatal("commit: %s", sqlite3_errmsg(db));
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("commit: %s", sqlite3_errmsg(db));
    return long(sqlite3_total_changes64(db)) - before;
}

void OutsideImport(benchmark::State& state) {
    const int objects = int(state.range(0));
    // Fetched before the runs are set up, so writing the file on its first use does not fall into
    // any side's run.
    const QString outside = outsideFile(objects);
    // The path and the row count are shared between the lambdas, which capture the pointers by
    // value: prepare fills in the path that run opens, and run leaves the count that check reads.
    // The order prepare, run, check is therefore required; before prepare the path is empty.
    const auto firm = std::make_shared<QString>();
    const auto written = std::make_shared<long>(0);
    const auto check = [written] { return QStringLiteral("rows written %1").arg(*written); };
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("outside import of %1 objects").arg(objects),
        {{.name = QStringLiteral("program"),
          .prepare = [objects] { freshFirm(objects); },
          .run = [outside, written] { *written = programImport(outside); },
          .check = check},
         {.name = QStringLiteral("capi"),
          .prepare = [objects, firm] { *firm = freshFirm(objects); },
          .run = [outside, firm, objects, written] { *written = anchorImport(outside, *firm, objects, false); },
          .check = check},
         {.name = QStringLiteral("capi_commits"),
          .prepare = [objects, firm] { *firm = freshFirm(objects); },
          .run = [outside, firm, objects, written] { *written = anchorImport(outside, *firm, objects, true); },
          .check = check}});
}
// A single iteration, because the rounds are repeated inside AlternatingRuns. With manual time the
// library reports the time handed to it and not its own measurement, which would include the
// copying of the firm.
BENCHMARK(OutsideImport)
    ->Apply(BenchFirm::FirmSizes<5000, kFirm>)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

// --- The catalogue refresh ----------------------------------------------------------------

QString catalogueFile() {
    // An existing file is used as it is, so a change to the tables or rows below takes effect only
    // under a new name or after the old file is deleted.
    const QString path = QDir(firmsFolder()).filePath(QStringLiteral("rvanlagen-2000-40000-r1.mdb"));
    if (QFile::exists(path))
        return path;
    using Type = JetFileWriter::Type;
    JetFileWriter file;
    const QList<JetFileWriter::Column> manufacturer = {
        {QStringLiteral("IDHersteller"), Type::Long},       {QStringLiteral("IDFabrikat"), Type::Long},
        {QStringLiteral("Filter"), Type::Text},             {QStringLiteral("Listenbezeichnung1"), Type::Text},
        {QStringLiteral("Listenbezeichnung2"), Type::Text}, {QStringLiteral("Listenbezeichnung3"), Type::Text},
        {QStringLiteral("Zusatzinformation"), Type::Memo},  {QStringLiteral("Firmenbezeichnung"), Type::Text},
        {QStringLiteral("Zusatz"), Type::Text},             {QStringLiteral("Strasse"), Type::Text},
        {QStringLiteral("PLZOrt"), Type::Text}};
    // The model tables begin with the same seven columns as the manufacturer table, from
    // IDHersteller to Zusatzinformation. Four more make 11 columns for the boilers, five more make
    // 12 for the chimney products. The placeholders in anchorCatalogue follow these widths.
    QList<JetFileWriter::Column> boilers = manufacturer.mid(0, 7);
    boilers << JetFileWriter::Column{QStringLiteral("KategorieID"), Type::Long}
            << JetFileWriter::Column{QStringLiteral("BrennstoffID"), Type::Long}
            << JetFileWriter::Column{QStringLiteral("NennwaermeleistungVL"), Type::Double}
            << JetFileWriter::Column{QStringLiteral("NennwaermeleistungTL"), Type::Double};
    QList<JetFileWriter::Column> products = manufacturer.mid(0, 7);
    for (const char* name : {"Temperaturklasse", "Druckklasse", "Russbrandklasse", "Kondensatklasse"})
        products << JetFileWriter::Column{QString::fromLatin1(name), Type::Text, 5};
    products << JetFileWriter::Column{QStringLiteral("Pruefzeichen"), Type::Text, 20};
    const int version = file.addTable(QStringLiteral("KesaVersion"), {{QStringLiteral("Version"), Type::Integer}});
    file.addRow(version, {999});
    const int categories = file.addTable(QStringLiteral("KesaKategorie"), {{QStringLiteral("KategorieID"), Type::Long},
                                                                           {QStringLiteral("Kategorie"), Type::Text, 75}});
    const int fuels = file.addTable(QStringLiteral("KesaBrennstoff"), {{QStringLiteral("BrennstoffID"), Type::Long},
                                                                      {QStringLiteral("BrennstoffBezeichnung"), Type::Text}});
    // 40 categories and 40 fuels, numbered from 1; the boiler models below refer to these numbers.
    for (int i = 1; i <= 40; ++i) {
        file.addRow(categories, {i, QStringLiteral("Kategorie %1").arg(i)});
        file.addRow(fuels, {i, QStringLiteral("Brennstoff %1").arg(i)});
    }
    const int boilerMakers = file.addTable(QStringLiteral("KesaFeuHer"), manufacturer);
    const int chimneyMakers = file.addTable(QStringLiteral("KesaSchHer"), manufacturer);
    const int boilerModels = file.addTable(QStringLiteral("KesaFeuDat"), boilers);
    const int chimneyModels = file.addTable(QStringLiteral("KesaSchDat"), products);
    // Each pass writes the same maker to both manufacturer tables and then 20 models to each model
    // table: 2,000 makers and 40,000 models in all. The model number p restarts for every maker,
    // so only m and p together identify a model.
    for (int m = 1; m <= 1000; ++m) {
        const QVariantList maker = {m, 0, QStringLiteral("H"), QStringLiteral("Hersteller %1").arg(m), QStringLiteral("Liste"),
                                    QVariant(), QStringLiteral("Zusatzinformation des Herstellers %1").arg(m),
                                    QStringLiteral("Hersteller %1 GmbH").arg(m), QVariant(), QStringLiteral("Hauptstraße 1"),
                                    QStringLiteral("4020 Linz")};
        file.addRow(boilerMakers, maker);
        file.addRow(chimneyMakers, maker);
        for (int p = 1; p <= 20; ++p) {
            // The remainders plus 1 keep both references within the 40 lookup rows. p runs from 1
            // to 20 and gives categories 2 to 21; maker 39 gives fuel 40, and maker 40 starts
            // again at fuel 1.
            file.addRow(boilerModels, {m, p, QStringLiteral("M"), QStringLiteral("Modell %1").arg(p), QStringLiteral("Typ"),
                                       QStringLiteral("Öl"), QStringLiteral("Modell %1 des Herstellers %2").arg(p).arg(m),
                                       1 + p % 40, 1 + m % 40, 12.5 + p, 10.0 + p});
            file.addRow(chimneyModels, {m, p, QStringLiteral("F"), QStringLiteral("Fang %1").arg(p), QStringLiteral("Ø 16"),
                                        QVariant(), QVariant(), QStringLiteral("T400"), QStringLiteral("N1"),
                                        QStringLiteral("G"), QStringLiteral("W"), QStringLiteral("CE-0432")});
        }
    }
    if (!file.write(path))
        qFatal("cannot write the catalogue file");
    return path;
}

// Used by the anchor's read and by the count after each run, so both cover the same tables.
// KesaVersion is in the file but not in this list; without it the file holds 42,080 rows.
const QStringList kCatalogueTables = {QStringLiteral("KesaKategorie"), QStringLiteral("KesaBrennstoff"),
                                      QStringLiteral("KesaFeuHer"),    QStringLiteral("KesaSchHer"),
                                      QStringLiteral("KesaFeuDat"),    QStringLiteral("KesaSchDat")};

// The rows of the six catalogue tables of the firm's copy, untimed after a run.
QString catalogueCounts(const QString& firm) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(firm);
    QStringList counts;
    for (const QString& table : kCatalogueTables) {
        // A table name cannot be bound as a parameter, so it is joined into the SQL text; the
        // names come from the fixed list above.
        PreparedStatement count(file->handle(), QByteArray("SELECT Count(*) FROM " + table.toLatin1()).constData());
        // Steps to the one row that a Count(*) without grouping always gives, even for an empty
        // table. The column can be read only after this.
        count.row();
        counts << table + QLatin1Char(' ') + QString::number(sqlite3_column_int64(count, 0));
    }
    return counts.join(QStringLiteral(", "));
}

// The anchor: the same libmdb read of the six tables, the copy emptied and
// the same rows inserted through prepared statements in one transaction.
void anchorCatalogue(const QString& catalogue, const QString& firm) {
    benchmark::DoNotOptimize(fetchAll(catalogue, kCatalogueTables));
    const std::shared_ptr<DatabaseFile> file = openFirm(firm);
    sqlite3* db = file->handle();
    // The old rows have to go before the inserts, or they would add to the counts compared after
    // the run. Deletes and inserts share the transaction begun by openFirm, so the copy is never
    // left emptied but unfilled.
    for (const char* table : {"KesaFeuHer", "KesaSchHer", "KesaFeuDat", "KesaSchDat", "KesaBrennstoff", "KesaKategorie"})
        sqlite3_exec(db, QByteArray(QByteArray("DELETE FROM ") + table).constData(), nullptr, nullptr, nullptr);
    {
        // These inserts name no columns, so the number of placeholders must equal the number of
        // columns of the firm's table: 2 for the lookups, 11 for makers and boiler models, 12 for
        // chimney models. A column added to one of the tables breaks its statement here.
        PreparedStatement category(db, "INSERT INTO KesaKategorie VALUES (?, ?)");
        PreparedStatement fuel(db, "INSERT INTO KesaBrennstoff VALUES (?, ?)");
        PreparedStatement boilerMaker(db, "INSERT INTO KesaFeuHer VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        PreparedStatement chimneyMaker(db, "INSERT INTO KesaSchHer VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        PreparedStatement boilerModel(db, "INSERT INTO KesaFeuDat VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        PreparedStatement chimneyModel(db, "INSERT INTO KesaSchDat VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= 40; ++i) {
            // The casts turn both statements into plain SQLite handles, which gives the list one
            // element type. Running them needs the wrapper objects and so stays outside this loop.
            for (sqlite3_stmt* s : {static_cast<sqlite3_stmt*>(category), static_cast<sqlite3_stmt*>(fuel)}) {
                sqlite3_bind_int(s, 1, i);
                sqlite3_bind_text(s, 2, "Kategorie", -1, SQLITE_STATIC);
            }
            category.run(db);
            fuel.run(db);
        }
        for (int m = 1; m <= 1000; ++m) {
            // Pointers to the wrappers, because run is called on them; for the bind calls each
            // converts to its SQLite handle. Both tables have the same 11 columns, two numbers
            // followed by nine texts.
            for (PreparedStatement* maker : {&boilerMaker, &chimneyMaker}) {
                sqlite3_bind_int(*maker, 1, m);
                sqlite3_bind_int(*maker, 2, 0);
                bindTexts(*maker, 3, 11, "Hersteller");
                maker->run(db);
            }
            for (int p = 1; p <= 20; ++p) {
                sqlite3_bind_int(boilerModel, 1, m);
                sqlite3_bind_int(boilerModel, 2, p);
                bindTexts(boilerModel, 3, 7, "Modell");
                // The last four columns of a boiler model are numeric: category, fuel and the two
                // outputs. All take p, so with p up to 20 the references stay within the 40 lookup
                // rows inserted above.
                for (int i = 8; i <= 11; ++i)
                    sqlite3_bind_int(boilerModel, i, p);
                boilerModel.run(db);
                sqlite3_bind_int(chimneyModel, 1, m);
                sqlite3_bind_int(chimneyModel, 2, p);
                bindTexts(chimneyModel, 3, 12, "Fang");
                chimneyModel.run(db);
            }
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("commit: %s", sqlite3_errmsg(db));
}

void CatalogueRefresh(benchmark::State& state) {
    const QString catalogue = catalogueFile();
    // Filled anew by each prepare and read by the anchor's run and by check, which opens the copy
    // under this path after either side has run.
    const auto firm = std::make_shared<QString>();
    const auto fresh = [firm] { *firm = freshFirm(BenchFirm::Scaled(2000)); };
    const auto check = [firm] { return catalogueCounts(*firm); };
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("catalogue refresh"),
        {{.name = QStringLiteral("program"),
          .prepare =
              [fresh] {
                  fresh();
                  // Given in prepare and not once at the start, so the answer is in place before
                  // every run of the program side and setting it is not part of the run.
                  environment().interaction().answerMessage(MsgResult::Yes); // the refresh asks
              },
          .run =
              [catalogue] {
                  // Opened inside the run and destroyed at its end, so opening and closing the
                  // firm count for the program as they do for the anchor.
                  clsDatabase company;
                  KesaCatalogueRefresh::RunFrom(catalogue, 0, company.GetConnection());
              },
          .check = check},
         {.name = QStringLiteral("capi"),
          .prepare = fresh,
          .run = [catalogue, firm] { anchorCatalogue(catalogue, *firm); },
          .check = check}});
}
BENCHMARK(CatalogueRefresh)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
