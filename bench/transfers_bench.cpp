// The Verwaltung transfers on the benchmark firm of 20,000 customers: 5,000
// customer reminders into the calendar, and the firm's 60,000 boilers with
// their 200,000 measurements into the findings. Each beside its anchor: the
// same reads and writes by prepared, bound statements of SQLite's C API. Each
// run starts from a fresh copy of the firm, as a transfer changes it; the
// boiler copy and its anchor run alternately, so the load of a shared
// machine falls on both alike ($RUVOL_BENCH_ROUNDS rounds).
//
//     build/bench/transfers_bench

#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "calendar/CalendarStore.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/db/DatabaseFile.h"
#include "shell/DataTransfers.h"
#include "RuvolVersion.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <memory>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const int kCustomers = BenchFirm::Customers();
// With the 20,000 customers this gives 5,000 lines. addTransferData puts them on KundenNr 4, 8, 12
// and so on up to 20,000, so the last line still falls on a number within the customer count.
const int kReminderLines = kCustomers / 4; // every fourth customer has one
// Goes into the name of the kept firm beside BenchFirm's own revision. Raise it whenever the data
// written by addTransferData changes, so that a firm kept under the old name is not taken for the
// new one.
constexpr int kRevision = 1;

// What the benchmark firm lacks for the transfers: reminder lines, and the
// type numbers of its boilers with their list rows (a boiler without them is
// left out of the copy), the measuring devices and occasions.
void addTransferData(DatabaseFile& file) {
    // The firm has to be filled first, as the UPDATE statements below work on its boilers and
    // measurements.
    BenchFirm::Fill(file, {kCustomers});
    // The type numbers are derived from the boiler's ID and stay within the list rows inserted
    // just before: Art 1 to 3, BAR 1 to 4, HAR 1 to 2. Boiler 7, for example, gets Art 2, BAR 4,
    // HAR 2 and Rqu '15'. Widening one of the ranges needs further list rows, or the inner joins
    // of the anchor drop those boilers. OR IGNORE keeps list rows that already hold the number.
    BenchFirm::Exec(file, QStringLiteral(
        "INSERT OR IGNORE INTO KDKesselbauarten (Kesselartnummer, Kesselbauart) VALUES (1, 'Stahlkessel');"
        "INSERT OR IGNORE INTO KDTankarten (Tankartennummer, Tankbezeichnung) VALUES (1, 'Erdtank');"
        "INSERT OR IGNORE INTO KDSituierung (Situierungsnummer, Situierungsbezeichung) VALUES (1, 'Keller');"
        "INSERT OR IGNORE INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname) VALUES (1, 'Heizöl'), (2, 'Gas');"
        "INSERT OR IGNORE INTO KDAnlagenarten (Anlagenartnummer, Anlagenbezeichnung) VALUES (1, 'Öl'), (2, 'Gas'), (3, 'Fest');"
        "INSERT OR IGNORE INTO KDBrennerarten (Brennernummer, Brennerart) VALUES (1, 'Gebläse'), (2, 'Atm.'), (3, 'Verd.'), (4, 'Ohne');"
        "INSERT OR IGNORE INTO KDZusHeizungen (HeizungenZusatz, HeizngenZusatzBezeichnung) VALUES (1, 'Keine');"
        "INSERT OR IGNORE INTO KDMessgeraete (\"Messgerätenummer\", \"Messgerätebezeichnung\") VALUES (1, 'Testo');"
        "INSERT OR IGNORE INTO KDAnlass (AnlassNummer, AnlassText) VALUES (1, 'Überprüfung');"
        "UPDATE KDKesseldaten SET Art = 1 + ID % 3, BAR = 1 + ID % 4, Kar = 1, HAR = 1 + ID % 2, Tar = 1, Ort = 1, "
        "SON = 1, DichtDatum = '2024-03-31', Dicht = 12, Rqu = '' || (14 + ID % 6), VQ = '13', VL = 150, "
        "Gemeinde = 'Graz', Erstmessung = '2015-05-04';"
        "UPDATE KDMessdaten SET Mes = 1, \"Gerät\" = 1;"));
    BenchFirm::Exec(file, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") + QString::number(kReminderLines) +
        QStringLiteral(") INSERT INTO DI (KundenNr, NR, Text, DIDatum, DIErinnern, DIIntervall, DIIntTag, DIIntMonat, "
                       "DIIntervallZahl) SELECT i * 4, 900, 'Erinnerung ' || i, "
                       "printf('2026-%02d-%02d', 1 + i % 12, 1 + i % 28), -1, -(i % 2), -(i % 4 = 1), "
                       "-(i % 4 = 3), 1 + i % 3 FROM n"));
}

// Constructed on the first call and kept until the program ends, so all benchmarks share one
// environment.
TestEnvironment& environment() {
    static TestEnvironment env;
    return env;
}

// A fresh copy of the firm as company 1.
QString freshFirm() {
    // Called for its side effect: the environment has to stand before the paths, the registry and
    // the clock are used below.
    environment();
    // Being static, the firm is asked for once per process; later calls only copy it. The sizes
    // and both revisions are part of its name.
    static const QString firm = BenchFirm::BuildOnce(
        BenchFirm::KeptFileName(QStringLiteral("transfers"), {kCustomers, kReminderLines},
                                {BenchFirm::kRevision, kRevision}),
        addTransferData);
    // The previous round's database goes together with its -wal and -shm files. QFile::copy does
    // not overwrite an existing file, and a write-ahead log left behind could be taken by SQLite
    // as belonging to the new copy.
    const QString copy = Globales::AppFile(QStringLiteral("transfers.db"));
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(copy + QLatin1String(suffix));
    if (!QFile::copy(firm, copy))
        qFatal("cannot copy the transfer firm");
    // QFile::copy carries over the permissions of its source, so write access is set explicitly
    // for the transfer.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The program's boiler transfer is given no path; this entry names the copy as the data
    // source. The anchors open the returned path instead.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), copy);
    // A fixed time keeps the runs independent of the day they are started on. The reminder lines
    // spread over all of 2026, so some lie before this date and some after it.
    Clock::fix(Clock::wallClock(QDate(2026, 3, 11), QTime(7, 0)));
    return copy;
}

// SQLITE_TRANSIENT makes SQLite take its own copy at once. That is needed because callers pass
// temporaries such as l.day + " 08:00:00", which are gone before the statement runs. Parameters
// count from 1, and an empty array is bound as empty text, not as NULL.
void bindText(sqlite3_stmt* st, int i, const QByteArray& text) {
    sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Copies the text, as SQLite's pointer is only valid until the statement is stepped or reset or
// the column is converted. A NULL column gives an empty array. Columns count from 0, unlike the
// parameters of bindText.
QByteArray columnText(sqlite3_stmt* st, int i) {
    return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
}

// --- 124: reminders into the calendar -------------------------------------------------------

void RemindersIntoCalendar(benchmark::State& state) {
    int transferred = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The copy is put in place before the store is created, both untimed. The store lives for
        // one round only, so it is gone before the next round replaces the file.
        freshFirm();
        CalendarStore store;
        state.ResumeTiming();
        transferred = DataTransfers::RemindersIntoCalendar(store).transferred;
    }
    // The count of the last round, not a sum over the rounds.
    state.counters["lines"] = transferred;
}
// The count is fixed because the library would otherwise choose it from the timed part alone,
// while every iteration also pays for an untimed copy of the firm.
BENCHMARK(RemindersIntoCalendar)->Unit(benchmark::kMillisecond)->Iterations(2);

void AnchorRemindersIntoCalendar(benchmark::State& state) {
    int transferred = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto file = DatabaseFile::open(freshFirm());
        sqlite3* db = file->handle();
        state.ResumeTiming();
        // Reset in each round, so that the counter shows one transfer, as in the program's
        // benchmark.
        transferred = 0;
        // The inner join leaves out lines without a customer. The column positions are used by
        // number when the lines are collected below.
        PreparedStatement lines(db, "SELECT DI.KundenNr, DI.NR, DS.KNR, DS.Name1, DI.Text, DI.DIDatum, DI.DIIntervall, "
                                    "DI.DIIntTag, DI.DIIntMonat, DI.DIIntervallZahl FROM DI JOIN DS ON DS.ID = DI.KundenNr "
                                    "WHERE DI.DIErinnern <> 0 ORDER BY DS.KNR, DI.NR");
        // Takes the reminder off the line, so that the SELECT above would no longer find it in a
        // second transfer.
        PreparedStatement clear(db, "UPDATE DI SET DIIntervall = 0, DIErinnern = 0 WHERE KundenNr = ?1 AND NR = ?2 "
                                    "AND DIErinnern <> 0");
        PreparedStatement event(db, "INSERT INTO CalendarEvents (Subject, Body, StartDateTime, EndDateTime, IsAllDayEvent, "
                                    "IsReminder, ReminderMinutesBeforeStart, RemainderSoundFile, RecurrenceState, "
                                    "ISRecurrenceExceptionDeleted, LabelID, BusyStatus, ImportanceLevel, ScheduleID, "
                                    "ReminderNextDue) VALUES (?1, ?2, ?3, ?4, 0, -1, 15, ?5, ?6, 0, 0, 2, 1, 0, ?7)");
        // The duration of 60 matches the event's 08:00 to 09:00, and the start time its 08:00;
        // change them together.
        PreparedStatement pattern(db, "INSERT INTO CalendarRecurrencePatterns (MasterEventID, EventStartTime, "
                                      "EventDuration, PatternStartDate, PatternEndMethod, OptionsData1, OptionsData2, "
                                      "OptionsData3, OptionsData4) VALUES (?1, '1899-12-30 08:00:00', 60, ?2, 2, ?3, ?4, 0, ?5)");
        PreparedStatement link(db, "UPDATE CalendarEvents SET RecurrencePatternID = ?1 WHERE EventID = ?2");
        const QByteArray sound = Globales::AppFile(QStringLiteral("sounds/reminder.wav")).toUtf8();
        struct Line {
            int customer, nr, every;
            QByteArray subject, body, day;
            bool repeats, days, months;
        };
        // All lines are read before the first write, because clear changes DIErinnern, the very
        // column the SELECT filters on.
        std::vector<Line> all;
        while (lines.row())
            all.push_back({sqlite3_column_int(lines, 0), sqlite3_column_int(lines, 1), sqlite3_column_int(lines, 9),
                           "Termin " + columnText(lines, 2) + ' ' + columnText(lines, 3), columnText(lines, 4),
                           columnText(lines, 5).left(10), sqlite3_column_int(lines, 6) != 0,
                           sqlite3_column_int(lines, 7) != 0, sqlite3_column_int(lines, 8) != 0});
        for (const Line& l : all) {
            // One transaction per line: the cleared reminder, its event and the recurrence pattern
            // are committed together. The cost of a commit per line is thus part of the
            // measurement.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_int(clear, 1, l.customer);
            sqlite3_bind_int(clear, 2, l.nr);
            clear.run(db);
            bindText(event, 1, l.subject);
            bindText(event, 2, l.body);
            bindText(event, 3, l.day + " 08:00:00");
            bindText(event, 4, l.day + " 09:00:00");
            bindText(event, 5, sound);
            sqlite3_bind_int(event, 6, l.repeats ? 1 : 0);
            // 07:45 is the 08:00 start less the 15 minutes given as ReminderMinutesBeforeStart.
            bindText(event, 7, l.day + " 07:45:00");
            event.run(db);
            if (l.repeats) {
                // Event and pattern refer to each other, so the event is inserted first, then the
                // pattern with the event's ID, and last the event is updated with the pattern's
                // ID. The event's ID must be kept here, as the pattern's insert changes
                // sqlite3_last_insert_rowid.
                const qint64 master = sqlite3_last_insert_rowid(db);
                sqlite3_bind_int64(pattern, 1, master);
                bindText(pattern, 2, l.day);
                sqlite3_bind_int(pattern, 3, l.days ? 1 : l.months ? 3 : 5);
                sqlite3_bind_int(pattern, 4, l.days || l.months ? l.every : 0);
                sqlite3_bind_int(pattern, 5, l.day.right(2).toInt());
                pattern.run(db);
                sqlite3_bind_int64(link, 1, sqlite3_last_insert_rowid(db));
                sqlite3_bind_int64(link, 2, master);
                link.run(db);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            ++transferred;
        }
    }
    state.counters["lines"] = transferred;
}
BENCHMARK(AnchorRemindersIntoCalendar)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- 1390: boilers into the findings ----------------------------------------------------------

// The chimney and installation rows of the firm after a copy, untimed.
QString findingsCounts(const QString& firm) {
    const auto file = DatabaseFile::open(firm);
    PreparedStatement count(file->handle(), "SELECT (SELECT Count(*) FROM BefundFang), (SELECT Count(*) FROM BefundAnlage)");
    // A SELECT without FROM yields exactly one row, so the result needs no check.
    count.row();
    return QStringLiteral("chimneys %1, installations %2")
        .arg(sqlite3_column_int64(count, 0))
        .arg(sqlite3_column_int64(count, 1));
}

// The anchor: the same boilers read with their list rows, each chimney and
// installation looked up and added where missing, the latest measurement
// read, one transaction per customer; the boilers copied.
int anchorBoilers(const QString& firm) {
    int boilers = 0;
    {
        // Declared before the statements, so that at the end of the block these are destroyed
        // before the file is.
        const auto file = DatabaseFile::open(firm);
        sqlite3* db = file->handle();
        // The list tables are inner joins: a boiler with a missing list row is dropped.
        // KDZusHeizungen serves only as such a condition, as no column of it is read. The order by
        // KNR keeps a customer's boilers together, which the transaction change below relies on.
        // Columns are addressed by position throughout, so a new one belongs at the end.
        PreparedStatement all(
            db, "SELECT DS.ID, K.KeNr, K.Fang, K.RH, K.DichtDatum, K.Dicht, K.Rqu, K.OEFG, K.Gemeinde, K.KFabNr, "
                "K.KType, K.BFabr, K.BType, K.Erstmessung, K.VL, K.VQ, K.BJ, K.KJ, K.PRDat, K.Prf, K.IntMess, K.BKBi, "
                "K.BKVo, K.KKW, K.BKW, K.KAT, K.CO2, K.TJ, K.TMG, K.ID, b.Brennerart, kb.Kesselbauart, "
                "bs.Brennstoffname, s.Situierungsbezeichung, t.Tankbezeichnung, a.Anlagenbezeichnung "
                "FROM KDKesseldaten K JOIN DS ON K.KundenID = DS.ID JOIN KDBrennerarten b ON b.Brennernummer = K.BAR "
                "JOIN KDBrennstoffarten bs ON bs.Brennstoffnummer = K.HAR JOIN KDKesselbauarten kb ON kb.Kesselartnummer = K.Kar "
                "JOIN KDTankarten t ON t.Tankartennummer = K.Tar JOIN KDSituierung s ON s.Situierungsnummer = K.Ort "
                "JOIN KDZusHeizungen z ON z.HeizungenZusatz = K.SON JOIN KDAnlagenarten a ON a.Anlagenartnummer = K.Art "
                "ORDER BY DS.KNR, K.KeNr, K.Fang");
        PreparedStatement findChimney(db, "SELECT ID FROM BefundFang WHERE IDKunde = ?1 AND Fangnummer = ?2");
        // The next test date is worked out in SQL: 2024-03-31 with an interval of 12 becomes
        // 2025-03-31. A NULL date or interval gives NULL.
        PreparedStatement addChimney(db, "INSERT INTO BefundFang (IDKunde, IDHersteller, IDFabrikat, Fangnummer, Hoehe, "
                                         "DatumLetzteDichtheitspruefung, IntervallDichtheitspruefung, "
                                         "DatumNaechsteDichtheitspruefung, LichteWeite, Zusatzinformation1) "
                                         "VALUES (?1, 0, 0, ?2, ?3, ?4, ?5, date(?4, '+' || ?5 || ' months'), ?6, ?7)");
        PreparedStatement findInstallation(db, "SELECT ID FROM BefundAnlage WHERE IDKunde = ?1 AND AnlageNummer = ?2");
        PreparedStatement addInstallation(
            db, "INSERT INTO BefundAnlage (IDKunde, OEFG, IDHersteller, IDFabrikat, KategorieID, BrennstoffID, "
                "AnlageNummer, Fangnummer, AufstellungsOrt, BrennstoffBezeichnung, Kategorie, Bezeichnung1, Bezeichnung2, "
                "Bezeichnung3, Bezeichnung4, Bezeichnung5, Bezeichnung6, Zusatzinformation1, RauchrohrLaenge, "
                "RauchrohrDurch, BrennerBaujahr, KesselBaujahr, DatumLetzteUeberpruefung, IntervallUeberpruefung, "
                "DatumNaechsteUeberpruefung, IntervallMessung, NennwaermeleistungTL, NennwaermeleistungVL, "
                "KesselLeistungKW, BrennerLeistungKW, AnlageAbgasTemperatur, AnlageCO2, LagerungAufstellungsOrt, "
                "LagerungBehaelterBezeichnung, LagerungBehaelterBaujahr, LagerungBehaelterLagermenge, DatumLetzteMessung, "
                "DatumNaechsteMessung, \"Rußzahl\", VerbrennungsgasTemp, VerbrennungsLuftTemp, KohlenDioxidProz, "
                "KohlenMonoxidProz, NOxAlsNO2mg, SchwefelDioxidmg, OrgGebKohlenstoffmg, Staubmg, AbgasverlustProz) "
                "VALUES (?1, ?2, 0, 0, 0, 0, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
                "?19, ?20, date(?19, '+' || ?20 || ' months'), ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, "
                "?32, date(?32, '+' || ?21 || ' months'), ?33, ?34, ?35, ?36, ?37, ?38, ?39, ?40, ?41, ?42)");
        // The newest measurement comes first, and with equal dates the one with the higher ID.
        // Only the first row is read.
        PreparedStatement latest(db, "SELECT m.MDDat, m.RZ, m.Mvt, m.Mkt, m.MCO2, m.CO, m.NOx, m.SO2, m.Org, m.Staub, "
                                     "m.Mav FROM KDMessdaten m JOIN KDMessgeraete g ON g.\"Messgerätenummer\" = m.\"Gerät\" "
                                     "JOIN KDAnlass a ON a.AnlassNummer = m.Mes WHERE m.KDID = ?1 "
                                     "ORDER BY m.MDDat DESC, m.ID DESC");
        int customer = -1;
        bool open = false;
        while (all.row()) {
            // A change of customer commits the previous transaction and opens the next. The outer
            // SELECT stays open across these commits; the loop writes only to BefundFang and
            // BefundAnlage, which it does not read.
            if (sqlite3_column_int(all, 0) != customer) {
                if (open)
                    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                open = true;
                customer = sqlite3_column_int(all, 0);
            }
            sqlite3_bind_int(findChimney, 1, customer);
            sqlite3_bind_int(findChimney, 2, sqlite3_column_int(all, 2));
            const bool chimneyFound = findChimney.row();
            // Reset before the next boiler, since SQLite refuses to bind parameters on a statement
            // that has been stepped and not reset.
            sqlite3_reset(findChimney);
            if (!chimneyFound) {
                sqlite3_bind_int(addChimney, 1, customer);
                // Here parameter and column numbers happen to coincide: 2 to 5 are Fang, RH,
                // DichtDatum and Dicht. Binding the values directly keeps their type and NULL.
                for (int i = 2; i <= 5; ++i)
                    sqlite3_bind_value(addChimney, i, sqlite3_column_value(all, i));
                // Rqu is stored as text, so '15' becomes 15.0; text that is not a number becomes
                // 0.
                sqlite3_bind_double(addChimney, 6, QByteArray(columnText(all, 6)).toDouble());
                bindText(addChimney, 7, "Dichteprüfung: " + columnText(all, 4));
                addChimney.run(db);
            }
            sqlite3_bind_int(findInstallation, 1, customer);
            sqlite3_bind_int(findInstallation, 2, sqlite3_column_int(all, 1));
            const bool installationFound = findInstallation.row();
            sqlite3_reset(findInstallation);
            // Looked up by the boiler's own ID, for every boiler, even if its installation already
            // exists.
            sqlite3_bind_int(latest, 1, sqlite3_column_int(all, 29));
            const bool measured = latest.row();
            if (!installationFound) {
                // Position i holds the result column for parameter i + 1, so the fifth entry, 8,
                // puts Gemeinde into AufstellungsOrt. The order must follow the INSERT's
                // parameters.
                const int columns[] = {0, 7, 1, 2, 8, 32, 35, 9, 10, 31, 11, 12, 30, 13};
                for (int i = 0; i < 14; ++i)
                    sqlite3_bind_value(addInstallation, i + 1, sqlite3_column_value(all, columns[i]));
                // Length and diameter are divided by 100: VL 150 becomes 1.5 and VQ '13' becomes
                // 0.13.
                sqlite3_bind_double(addInstallation, 15, sqlite3_column_double(all, 14) / 100);
                sqlite3_bind_double(addInstallation, 16, QByteArray(columnText(all, 15)).toDouble() / 100);
                // Continues the mapping for parameters 17 to 31. Parameters 19 to 21 also feed the
                // computed next dates.
                const int more[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 33, 34, 27, 28};
                for (int i = 0; i < 15; ++i)
                    sqlite3_bind_value(addInstallation, 17 + i, sqlite3_column_value(all, more[i]));
                for (int i = 0; i < 11; ++i) {
                    if (measured)
                        sqlite3_bind_value(addInstallation, 32 + i, sqlite3_column_value(latest, i));
                    else
                        sqlite3_bind_null(addInstallation, 32 + i);
                }
                addInstallation.run(db);
            }
            // Only now, as a reset before the insert's binding would take away the row whose
            // values are copied.
            sqlite3_reset(latest);
            // Counts the boilers gone through, including those whose chimney and installation were
            // already there.
            ++boilers;
        }
        // The loop commits only on a change of customer, so the last customer's transaction is
        // still open here; with no boilers at all, none was begun.
        if (open)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    return boilers;
}

void BoilersIntoFindings(benchmark::State& state) {
    // The lambdas hold copies of these pointers and so share the values: prepare sets the path,
    // run the number of boilers, and check reads both.
    const auto firm = std::make_shared<QString>();
    const auto boilers = std::make_shared<int>(0);
    const auto prepare = [firm] { *firm = freshFirm(); };
    // QString, not the expression of a sum that would outlive its parts.
    const auto check = [firm, boilers]() -> QString {
        // Both variants build the same text from their own result, so equal transfers give equal
        // texts. The rows are counted over a new connection, which sees only what run has
        // committed.
        return QStringLiteral("boilers %1, ").arg(*boilers) + findingsCounts(*firm);
    };
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("boilers into the findings"),
        {{.name = QStringLiteral("program"),
          .prepare = prepare,
          .run = [boilers] { *boilers = DataTransfers::BoilersIntoFindings().boilers; },
          .check = check},
         {.name = QStringLiteral("capi"),
          .prepare = prepare,
          .run = [firm, boilers] { *boilers = anchorBoilers(*firm); },
          .check = check}});
}
// With manual time the library reports the time handed to it instead of its own clock, which would
// span both variants with their copying and counting. One iteration is enough, as the rounds run
// inside it.
BENCHMARK(BoilersIntoFindings)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
