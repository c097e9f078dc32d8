/*
 * Builds the synthetic company databases that the benchmarks run on and keeps them on disk for
 * later runs. Ensure forms a file name from size, schema version and revision; BuildOnce and
 * KeepOnce return the file if it is there, or else create it under a lock, let Fill write it and
 * rename it into place. Fill derives its rows from a running number by fixed arithmetic, so the
 * same size gives the same firm again. The customer count from the environment decides the folder
 * and, through the Args functions, which sizes a benchmark family registers. A failed build step
 * ends the program through fail.
 */
#include "bench/firm/BenchFirm.h"

#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SqliteConnection.h"
#include "core/db/UserPresence.h"
#include "core/util/AppError.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace BenchFirm {

// The count stays between kFewestCustomers and kTimedCustomers: a smaller positive request is
// raised, a larger one lowered. A missing, unreadable, zero or negative value gives
// kTimedCustomers, which is the full firm.
int Customers() {
    // Read once, before the first benchmark is registered.
    static const int customers = [] {
        bool ok = false;
        const int asked = qEnvironmentVariableIntValue("RUVOL_BENCH_CUSTOMERS", &ok);
        return ok && asked > 0 ? std::clamp(asked, kFewestCustomers, kTimedCustomers) : kTimedCustomers;
    }();
    return customers;
}

bool Small() {
    return Customers() < kTimedCustomers;
}

// Shrinks a count in proportion to the firm, rounding down but never below 1. At a hundredth of
// the timed customers, 250 becomes 2 and 50 becomes 1 instead of 0. The product is formed in 64
// bits, as count times customers can exceed an int.
int Scaled(int count) {
    return std::max(1, int(qint64(count) * Customers() / kTimedCustomers));
}

// The folder depends on Customers() as well as on the environment, so files kept for a small run
// and for the full firm cannot be taken for one another.
QString FirmFolder() {
    const QString configured = qEnvironmentVariable("RUVOL_BENCH_FIRMS");
    const QString folder =
        configured.isEmpty() ? QDir::temp().filePath(QStringLiteral("ruvol-bench-firms")) : configured;
    // A smaller firm's files lie apart, whatever their names say of the size.
    return Small() ? QDir(folder).filePath(QStringLiteral("%1-customers").arg(Customers())) : folder;
}

namespace {

// How the once-run takes the smallest size of a family.
enum class Smallest { Scaled, FirmCustomers, AsItIs };

// Registers the argument sets of a family; sizeAt is the position of the size within a set and has
// to exist in each of them. A small firm keeps only the sets with the smallest size, and taken
// decides what replaces that size.
void addSmallest(benchmark::internal::Benchmark* family, const std::vector<std::vector<int64_t>>& sets,
                 int sizeAt, Smallest taken) {
    // At full size the sets are registered unchanged, and neither sizeAt nor taken plays a part.
    if (!Small()) {
        for (const std::vector<int64_t>& set : sets)
            family->Args(set);
        return;
    }
    // From here on sets must not be empty, since front() is used as the starting value.
    int64_t smallest = sets.front().at(sizeAt);
    for (const std::vector<int64_t>& set : sets)
        smallest = std::min(smallest, set.at(sizeAt));
    // Several sets can share the smallest size, and all of them stay: of (1000, 1), (1000, 2) and
    // (5000, 1) with sizeAt 0 the first two are registered. The loop works on copies because the
    // size is overwritten before registering.
    for (std::vector<int64_t> set : sets) {
        if (set.at(sizeAt) != smallest)
            continue;
        if (taken == Smallest::Scaled)
            set[sizeAt] = Scaled(int(smallest));
        else if (taken == Smallest::FirmCustomers)
            set[sizeAt] = Customers();
        family->Args(set);
    }
}

} // namespace

// For a size that counts things within the firm: in a small run the smallest one shrinks in the
// same proportion as the customers.
void SizedArgs(benchmark::internal::Benchmark* family, const std::vector<std::vector<int64_t>>& sets,
               int sizeAt) {
    addSmallest(family, sets, sizeAt, Smallest::Scaled);
}

// For a size that is itself the number of customers: in a small run it becomes exactly
// Customers(), so that it agrees with the firm the other benchmarks use.
void FirmSizedArgs(benchmark::internal::Benchmark* family, const std::vector<std::vector<int64_t>>& sets,
                   int sizeAt) {
    addSmallest(family, sets, sizeAt, Smallest::FirmCustomers);
}

// For a size that does not depend on the firm: a small run takes the smallest one with its value
// unchanged.
void SmallestArgs(benchmark::internal::Benchmark* family, const std::vector<std::vector<int64_t>>& sets,
                  int sizeAt) {
    addSmallest(family, sets, sizeAt, Smallest::AsItIs);
}

// Fill picks entry (i * 7919) % 24 for customer i, so customer 1 gets entry 23. The length stands
// in that modulus and in the valuesOf call too: all three have to change together, or customers
// whose entry is missing drop out of the join.
const char* const kSurnames[24] = {"Gruber",  "Huber", "Bauer",     "Wagner", "Müller",  "Pichler",
                                   "Steiner", "Moser", "Mayer",     "Hofer",  "Leitner", "Berger",
                                   "Fuchs",   "Eder",  "Fischer",   "Schmid", "Winkler", "Weber",
                                   "Schwarz", "Maier", "Schneider", "Reiter", "Mayr",    "Öttl"};

// Used for the customers' towns, entry (i * 1299709) % 40, and for the manufacturers' addresses,
// entry i % 40. As with the surnames, the 40 is repeated in the statements of Fill.
const char* const kTowns[40] = {"Graz",
                                "Wien",
                                "Linz",
                                "Salzburg",
                                "Leoben",
                                "Bruck an der Mur",
                                "Weiz",
                                "Gleisdorf",
                                "Feldbach",
                                "Hartberg",
                                "Köflach",
                                "Voitsberg",
                                "Knittelfeld",
                                "Judenburg",
                                "Murau",
                                "Liezen",
                                "Mürzzuschlag",
                                "Kapfenberg",
                                "Deutschlandsberg",
                                "Leibnitz",
                                "Fürstenfeld",
                                "Bad Radkersburg",
                                "Wildon",
                                "Frohnleiten",
                                "Trofaiach",
                                "Eisenerz",
                                "Schladming",
                                "Gröbming",
                                "Admont",
                                "Rottenmann",
                                "Zeltweg",
                                "Fohnsdorf",
                                "Spielberg",
                                "Pöls",
                                "Oberwölz",
                                "Neumarkt",
                                "Stainz",
                                "Lannach",
                                "Kalsdorf",
                                "Seiersberg"};

namespace {

// Entry (i * 104729) % 12 goes to customer i; the multiplier shares no factor with 12, so all the
// names get used.
const char* const kFirstNames[12] = {"Anna",     "Johann", "Maria", "Franz", "Elisabeth", "Josef",
                                     "Theresia", "Karl",   "Rosa",  "Alois", "Hermine",   "Michael"};

// Leaves through exit without unwinding the stack, so guards and connections of the callers are
// not released by their destructors. Exec therefore rolls back before it calls this, and the lock
// of KeepOnce ends with the process.
[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "benchmark firm: %s\n", qPrintable(what));
    std::exit(2);
}

// A VALUES list of (k, text) rows for a CTE.
QString valuesOf(const char* const* texts, int count) {
    // The number k is what the statements join on, counted from 0 to suit a remainder. The texts
    // go between single quotes as they are, so they must not contain a single quote themselves.
    QStringList rows;
    for (int k = 0; k < count; ++k)
        rows << QStringLiteral("(%1, '%2')").arg(k).arg(QString::fromUtf8(texts[k]));
    return QStringLiteral("VALUES ") + rows.join(QStringLiteral(", "));
}

// The dates of the twenty tours for 2025 and 2026 as the tour editor
// computes and adopts them: 14 a year from the weeks after the first Sunday
// of January, each with its own year and month as service year and month.
QString tourDates() {
    // Yields one INSERT of 560 rows: 20 tours, two years, 14 dates each.
    QStringList rows;
    for (int tour = 1; tour <= 20; ++tour) {
        // The same formulas as in AddTours, and they must stay the same, or the dates would not
        // fit the week and day stored with the tour. Because 4 and 5 share no factor, the 20 tours
        // cover each pair of week and weekday once: tour 1 has week 1, day 1, tour 6 has week 2,
        // day 1.
        const int woche = 1 + (tour - 1) % 4, tag = 1 + (tour - 1) % 5;
        for (int year : {2025, 2026}) {
            const QDate january(year, 1, 1);
            // Qt counts Monday as 1 and Sunday as 7. 1 January 2025 is a Wednesday, 3, so 4 days
            // are added and the 5th results; the outer remainder leaves a 1 January that is a
            // Sunday where it is.
            const QDate firstSunday = january.addDays((7 - january.dayOfWeek()) % 7);
            // 54 / 4 is 13 in whole numbers, so j takes 14 values.
            for (int j = 0; j <= 54 / 4; ++j) {
                // Tour 1 starts on 6 January 2025, the Monday after the first Sunday. Its
                // fourteenth date lies 364 days later, on 5 January 2026, which is why year and
                // month are taken from the date and not from the loop.
                const QDate date = firstSunday.addDays(28 * j + 7 * (woche - 1) + tag);
                rows << QStringLiteral("(%1, %2, %3, '%4', '%5')")
                            .arg(tour)
                            .arg(date.year())
                            .arg(date.month())
                            .arg(date.toString(Qt::ISODate))
                            .arg(QLocale(QLocale::German).dayName(date.dayOfWeek()));
            }
        }
    }
    // The weekday is written as its German name whatever the locale of the machine, so the kept
    // file does not depend on where it was built.
    return QStringLiteral("INSERT INTO KehrtourDatum (ID_Kehrtour, Jahr, Monat, Datum, Wochentag) VALUES ") +
           rows.join(QStringLiteral(", "));
}

} // namespace

// The insert names no id, while tourDates refers to the tours as 1 to 20. The table therefore has
// to be empty and hand out its ids from 1 in the order of insertion, and the tours have to go in
// before their dates.
void AddTours(DatabaseFile& file) {
    // Monday to Friday, in the four weeks of the cycle.
    Exec(file, QStringLiteral("WITH RECURSIVE t(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM t WHERE i < 20) "
                              "INSERT INTO Kehrtour (KurzBez, Bezeichnung, Beginn, Laenge, Woche, Tag) "
                              "SELECT 'T' || i, 'Tour ' || i, 1, 4, 1 + (i - 1) % 4, 1 + (i - 1) % 5 FROM t"));
    Exec(file, tourDates());
}

// Runs one statement in a transaction of its own, so a large INSERT is written by a single commit.
// An AppError does not reach the caller: it is printed with the start of the statement, and the
// program ends.
void Exec(DatabaseFile& file, const QString& sql) {
    file.begin(&file);
    try {
        file.exec(sql);
        file.commit(&file);
    } catch (const AppError& error) {
        // SQLite ends the transaction by itself on some errors, such as a full disk; a rollback
        // without an open transaction would raise a second error and hide the first.
        if (file.inTransaction(&file))
            file.rollback(&file);
        fail(QStringLiteral("%1\n  in: %2").arg(error.err.Description, sql.left(300)));
    }
}

// Expects a freshly created company database. Rows find their customer by arithmetic and not by
// lookup: with three rows per customer, row i belongs to customer (i - 1) / 3 + 1, so row 7 is the
// first of customer 3. Days are formed as 1 + i % 28, which gives a valid date in any month. A
// change to what is written here needs a new kRevision, since a file already kept under the old
// name would go on being used.
void Fill(DatabaseFile& file, const Size& size) {
    // printf patterns of SQLite carry % signs: the statements are joined, not formatted.
    const auto numbers = [](int count) -> QString {
        // The text ends in a comma, so another table expression has to follow before the INSERT.
        // Statements that need none of their own add g(j) AS (SELECT 1) for this reason and never
        // read from it. A count below 1 would still produce the row 1.
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
               QString::number(count) + QStringLiteral("), ");
    };
    AddTours(file);
    // Numbers 1 to 5, the range that the customers' StammGeselle, 1 + i % 5, is drawn from.
    Exec(file, numbers(5) +
                   QStringLiteral("g(i) AS (SELECT i FROM n) INSERT INTO GS (Geselle_Nummer, Geselle_Name) "
                                  "SELECT i, 'Geselle ' || i FROM g"));
    // Customers: the surname, first name and town of customer i are spread
    // by multiplying with primes, so no column follows the insertion order.
    Exec(file,
         numbers(size.customers) + QStringLiteral("s(k, t) AS (") + valuesOf(kSurnames, 24) +
             QStringLiteral("), f(k, t) AS (") + valuesOf(kFirstNames, 12) +
             QStringLiteral("), o(k, t) AS (") + valuesOf(kTowns, 40) +
             QStringLiteral(") INSERT INTO DS (KNR, MATCHCODE, Titel, Vorname, Name1, STR, PLZ, ORT, TEL, "
                            "EMail, AbrechArt, Rechnungsformular, Ortsklasse, GewerbePrivat, KehrtourID, "
                            "StammGeselle, FaktJahr, FaktMonat) "
                            "SELECT printf('%06d', i), upper(substr(s.t, 1, 4)) || i, '', f.t, s.t, "
                            "'Hauptstraße ' || (i % 180 + 1), printf('8%03d', (i * 13) % 1000), o.t, "
                            "'0316 ' || (100000 + i), 'kunde' || i || '@example.at', i % 3, 1, 1 + i % 2, "
                            "i % 2, 1 + i % 20, 1 + i % 5, 2025, 1 + i % 12 "
                            "FROM n JOIN s ON s.k = (i * 7919) % 24 JOIN f ON f.k = (i * 104729) % 12 "
                            "JOIN o ON o.k = (i * 1299709) % 40"));
    // Three installations per customer, numbered 1 to 3.
    Exec(file,
         numbers(size.installations()) +
             QStringLiteral("b(k, t) AS (VALUES (0, 'Viessmann'), (1, 'Buderus'), (2, 'Vaillant'), "
                            "(3, 'Hoval'), (4, 'Windhager'), (5, 'Fröling')) "
                            "INSERT INTO KDKesseldaten (KundenID, KeNr, Datum, OEFG, BFabr, BType, BJ, BKW, "
                            "KFabNr, KType, KJ, KKW, IntMess, Prf, Fang, PRDat) "
                            "SELECT (i - 1) / 3 + 1, (i - 1) % 3 + 1, "
                            "printf('20%02d-%02d-%02d', 5 + i % 20, 1 + i % 12, 1 + i % 28), 1 + i % 3, "
                            "b.t, 'B' || (i % 50), 1990 + i % 35, 8 + (i % 40) * 0.5, b.t, "
                            "'K' || (i % 70), 1990 + i % 35, 10 + (i % 30) * 0.5, 1 + i % 3, i % 2, "
                            "1 + i % 4, printf('2026-%02d-%02d', 1 + i % 12, 1 + i % 28) "
                            "FROM n JOIN b ON b.k = i % 6"));
    // Ten measurements per customer, spread over its installations.
    Exec(file,
         numbers(size.measurements()) + QStringLiteral("m(i, kd) AS (SELECT i, (i * 7) % ") +
             QString::number(size.installations()) +
             QStringLiteral(" + 1 FROM n) "
                            "INSERT INTO KDMessdaten (KDID, MDDat, Nr, MAT, Mvt, Mkt, MCO2, CO, Zug, OK, "
                            "OEL, Prf, Text1) "
                            "SELECT kd, printf('20%02d-%02d-%02d', 10 + i % 16, 1 + i % 12, 1 + i % 28), "
                            "1 + i % 3, 150 + i % 90, 40 + i % 30, 60 + i % 20, 8 + (i % 50) * 0.1, "
                            "i % 200, 10 + i % 20, -1, i % 2 * -1, 0, 'Messung ' || i FROM m"));
    // One to three register lines per customer with six filled slots: every
    // line falls due in 2026 (its first slot was checked in 2025 with an
    // interval of twelve months) and was measured in 2026.
    Exec(file,
         numbers(size.customers * 3) +
             QStringLiteral("r(c, l, i) AS (SELECT (i - 1) / 3 + 1, (i - 1) % 3 + 1, i FROM n) "
                            "INSERT INTO Evidenz (KundenID, lfdNr, Anlage, Brennst, Kw, Baujahr, Objekt, "
                            "Aufstellungsraum, FabrikatTyp, Ganzjahr, ComboAnlage, ComboBrennstoff, MessgPrfDat, "
                            "PrfArt1, IntMon1, BefDat1, BefDatVorl1, PrfArt2, IntMon2, BefDat2, PrfArt3, IntMon3, "
                            "BefDat3, PrfArt4, IntMon4, BefDat4, PrfArt5, IntMon5, BefDat5, PrfArt6, IntMon6, "
                            "BefDat6, DatumMessung, PrfFirma, Abgastemperatur, CO2, CO, COppm, Wirkverlust, "
                            "WirkGrad, Unterdruck, RZNeu, Oel) "
                            "SELECT c, l, 'Anlage ' || l, 'Heizöl', '' || (10 + i % 30), 1990 + i % 35, 'Haus', "
                            "'Keller', 'Viessmann V' || (i % 9), -(i % 2), i % 9, i % 9, "
                            "printf('2025-%02d-%02d', 1 + i % 12, 1 + i % 28), "
                            "'Kehrung', 12, printf('2025-%02d-%02d', 1 + i % 12, 1 + i % 28), "
                            "printf('2024-%02d-%02d', 1 + i % 12, 1 + i % 28), "
                            "'Abgasmessung', 24, printf('2024-%02d-%02d', 1 + (i * 7) % 12, 1 + i % 28), "
                            "'Überprüfung', 12, printf('2025-%02d-%02d', 1 + (i * 5) % 12, 1 + i % 28), "
                            "'Dichtheit', 60, printf('2022-%02d-%02d', 1 + (i * 3) % 12, 1 + i % 28), "
                            "'Heizraum', 36, printf('2023-%02d-%02d', 1 + (i * 11) % 12, 1 + i % 28), "
                            "'Rauchfang', 6, printf('2025-%02d-%02d', 1 + (i * 13) % 12, 1 + i % 28), "
                            "printf('2026-%02d-%02d', 1 + i % 12, 1 + i % 28), 'Prüfer ' || (i % 5), "
                            "150 + i % 90, 8 + (i % 50) * 0.1, i % 200, (i % 200) / 1.25, 5 + (i % 40) * 0.1, "
                            "95 - (i % 40) * 0.1, -(i % 30), '0-' || (i % 3), 0 "
                            "FROM r WHERE l <= c % 3 + 1"));
    // The manufacturer catalogue, chimney and installation part alike: 2,000
    // manufacturers, the first 1,900 with 21 or 22 models each (40,000 in
    // all), the last hundred without models.
    for (const char* part : {"Sch", "Feu"}) {
        // Formatting with arg is fine for the table names, which hold no SQLite pattern; the
        // statements around them are put together with plus.
        const QString makers = QStringLiteral("Kesa%1Her").arg(QLatin1String(part));
        const QString models = QStringLiteral("Kesa%1Dat").arg(QLatin1String(part));
        // 7919 shares no factor with 2000, so the names run through 0000 to 1999 once each, but
        // not in the order of the ids: manufacturer 1 is called Hersteller 1919.
        Exec(file, numbers(2000) + QStringLiteral("o(k, t) AS (") + valuesOf(kTowns, 40) +
                       QStringLiteral(") INSERT INTO ") + makers +
                       QStringLiteral(" (IDHersteller, IDFabrikat, Filter, Listenbezeichnung1, Listenbezeichnung2, "
                                      "Firmenbezeichnung, Zusatz, Strasse, PLZOrt) "
                                      "SELECT i, 0, 'F', printf('Hersteller %04d', (i * 7919) % 2000), 'Werk ' || i, "
                                      "'Firma ' || i || ' GmbH', '', 'Industriestraße ' || (i % 90 + 1), "
                                      "printf('%04d ', 1000 + (i * 37) % 8000) || o.t FROM n "
                                      "JOIN o ON o.k = i % 40"));
        // Model i belongs to manufacturer (i - 1) % 1900 + 1, so model 1901 is the second one of
        // manufacturer 1. 21 full turns make 39900 models, and the remaining 100 give the first
        // 100 manufacturers their twenty-second. The chimneys below use the same formula to name
        // the manufacturer of a picked model, so the 1900 has to be changed in both places.
        Exec(file, numbers(40000) + QStringLiteral("g(j) AS (SELECT 1) INSERT INTO ") + models +
                       QStringLiteral(" (IDHersteller, IDFabrikat, Filter, Listenbezeichnung1, Listenbezeichnung2, "
                                      "Listenbezeichnung3, Zusatzinformation) "
                                      "SELECT (i - 1) % 1900 + 1, i, 'F', printf('Modell %05d', i), "
                                      "'Ø ' || (12 + i % 10 * 2), 'Systemausführung ' || (i % 7), "
                                      "'Zulassung Z-' || i FROM n"));
    }
    // Two chimneys and three installations per customer, with the model texts
    // typed in; three of every five rows were picked from the catalogue.
    Exec(file, numbers(size.customers * 2) +
                   QStringLiteral("g(j) AS (SELECT 1) INSERT INTO BefundFang (IDKunde, IDHersteller, IDFabrikat, Bezeichnung1, "
                                  "Bezeichnung2, Bezeichnung3, Bezeichnung4, Bezeichnung5, Bezeichnung6, "
                                  "Temperaturklasse, Druckklasse, Pruefzeichen, Fangnummer, LichteWeite, Hoehe, "
                                  "FangSohle, Fangart, Bauart, AusfuehrungM7515, Waermegedaemmt, "
                                  "DatumLetzteDichtheitspruefung, IntervallDichtheitspruefung, "
                                  "DatumNaechsteDichtheitspruefung) "
                                  "SELECT (i - 1) / 2 + 1, CASE WHEN i % 5 < 3 THEN (i - 1) % 1900 + 1 END, "
                                  "CASE WHEN i % 5 < 3 THEN i END, 'Firma ' || ((i - 1) % 1900 + 1) || ' GmbH', "
                                  "printf('Hersteller %04d', i % 2000), 'Systemfang', printf('Modell %05d', i), "
                                  "'Ø ' || (12 + i % 10 * 2), 'Systemausführung ' || (i % 7), 'T400', 'N1', "
                                  "'CE-' || (i % 900), (i - 1) % 2 + 1, 14 + i % 10, 6 + i % 12, 'Keller', "
                                  "'Zug ' || (i % 3), 'Dreischalig', -1, -1, "
                                  "printf('2024-%02d-%02d', 1 + i % 12, 1 + i % 28), 60, "
                                  "printf('2029-%02d-%02d', 1 + i % 12, 1 + i % 28) FROM n"));
    // The CASE expressions have no ELSE, so two of five rows keep NULL as manufacturer and model
    // and count as typed in by hand. The next dates agree with the intervals: a check in a month
    // of 2025 plus 12 months falls in the same month of 2026, a measurement plus 24 months in
    // 2027.
    Exec(file, numbers(size.customers * 3) +
                   QStringLiteral("g(j) AS (SELECT 1) INSERT INTO BefundAnlage (IDKunde, IDHersteller, IDFabrikat, AnlageNummer, "
                                  "Bezeichnung1, Bezeichnung2, Bezeichnung4, Bezeichnung5, Kategorie, "
                                  "BrennstoffBezeichnung, NennwaermeleistungVL, Fangnummer, OEFG, AnlageBaujahr, "
                                  "Waermegedaemmt, TypenschildCE, Nebenlufteinrichtung, AnlageInBetrieb, "
                                  "AnlageAbgasmessung, DatumLetzteUeberpruefung, IntervallUeberpruefung, "
                                  "DatumLetzteMessung, IntervallMessung, LagerungBehaelterDicht, "
                                  "AbnahmeOOE_MaengelKeine, DatumNaechsteUeberpruefung, DatumNaechsteMessung) "
                                  "SELECT (i - 1) / 3 + 1, CASE WHEN i % 5 < 3 THEN (i - 1) % 1900 + 1 END, "
                                  "CASE WHEN i % 5 < 3 THEN (i * 7) % 40000 + 1 END, (i - 1) % 3 + 1, "
                                  "'Firma ' || ((i - 1) % 1900 + 1) || ' GmbH', printf('Hersteller %04d', i % 2000), "
                                  "printf('Modell %05d', (i * 7) % 40000 + 1), 'Ø 18', 'Heizkessel', 'Heizöl EL', "
                                  "10 + i % 30, 1 + i % 2, 1 + i % 3, 1990 + i % 35, -1, -1, 0, -1, -1, "
                                  "printf('2025-%02d-%02d', 1 + i % 12, 1 + i % 28), 12, "
                                  "printf('2025-%02d-%02d', 1 + (i * 5) % 12, 1 + i % 28), 24, '-1', -1, "
                                  "printf('2026-%02d-%02d', 1 + i % 12, 1 + i % 28), "
                                  "printf('2027-%02d-%02d', 1 + (i * 5) % 12, 1 + i % 28) FROM n"));
    // Customer 1 fills every slot of a findings document: 15 chimneys and
    // 15 installations in all (and 20 defects below).
    Exec(file, numbers(13) + QStringLiteral("g(j) AS (SELECT 1) INSERT INTO BefundFang (IDKunde, Bezeichnung1, Fangnummer, "
                                            "Waermegedaemmt, LichteWeite) SELECT 1, 'Zusatzfang ' || i, i + 2, -1, "
                                            "14.5 FROM n"));
    // Customer 1 already has installations 1 to 3 from the statement for all customers, so these
    // are numbered 4 to 15. They are assigned to chimneys 3 to 14, which the statement before has
    // added.
    Exec(file, numbers(12) + QStringLiteral("g(j) AS (SELECT 1) INSERT INTO BefundAnlage (IDKunde, AnlageNummer, Bezeichnung1, "
                                            "NennwaermeleistungVL, Waermegedaemmt, Fangnummer) SELECT 1, i + 3, "
                                            "'Zusatzanlage ' || i, 12.5 + i, 0, i + 2 FROM n"));
    // A defect catalogue of 40 groups with 50 defects each, and five defects
    // per customer recorded over the five years 2021 to 2025, two of three
    // picked from the catalogue and counted in the statistics.
    Exec(file, numbers(40) + QStringLiteral("g(j) AS (SELECT 1) INSERT INTO MangelGruppe (ID, gruppenummer, gruppename, "
                                            "gruppetext) SELECT i, i + 1, printf('Gruppe %02d', i), "
                                            "'Mängel der Gruppe ' || i FROM n"));
    // Row 51 is the first defect of group 2, with the number 001. The time allowed for the repair
    // is 14, 28, 42 or 56 days, and each ninth defect is critical, with -1 standing for true.
    Exec(file, numbers(2000) +
                   QStringLiteral("g(j) AS (SELECT 1) INSERT INTO MangelStamm (gruppe, nummer, statnummer, beschreibung, "
                                  "behebung, kritisch, behebungtage, statistik) SELECT (i - 1) / 50 + 1, "
                                  "printf('%03d', (i - 1) % 50 + 1), i, printf('Mangel %04d: Reinigungsöffnung "
                                  "nicht zugänglich oder undicht', i), 'Mangel beheben lassen und melden', "
                                  "CASE WHEN i % 9 = 0 THEN -1 ELSE 0 END, 14 + i % 4 * 14, -1 FROM n"));
    // Rows with i % 3 below 2 point to a catalogue entry: row 1 to group 8, number 014. The others
    // carry group 0 and number 000 and stay out of the statistics. The five years have 1826 days,
    // 2024 being a leap year, so the offsets 0 to 1825 end on 31 December 2025. The repair is due
    // 28 days after the recording, as behebungtage says.
    Exec(file, numbers(size.customers * 5) +
                   QStringLiteral("g(j) AS (SELECT 1) INSERT INTO MangelKunde (KundenID, gruppe, nummer, statnummer, "
                                  "beschreibung, behebung, kritisch, behebungtage, statistik, behebungbis, behoben, "
                                  "AufgenommenAm, Betrifft) SELECT (i - 1) / 5 + 1, CASE WHEN i % 3 < 2 THEN "
                                  "(i * 7) % 40 + 1 ELSE 0 END, CASE WHEN i % 3 < 2 THEN printf('%03d', (i * 13) "
                                  "% 50 + 1) ELSE '000' END, i % 2000, 'Mangel bei der Überprüfung festgestellt', "
                                  "'Mangel beheben lassen', 0, 28, CASE WHEN i % 3 < 2 THEN -1 ELSE 0 END, "
                                  "date('2021-01-01', '+' || (i % 1826 + 28) || ' days'), 0, "
                                  "date('2021-01-01', '+' || (i % 1826) || ' days'), 'Fang ' || (i % 2 + 1) FROM n"));
    // Customer 1's defects up to 20.
    Exec(file, numbers(15) + QStringLiteral("g(j) AS (SELECT 1) INSERT INTO MangelKunde (KundenID, gruppe, nummer, "
                                            "beschreibung, kritisch, statistik, behoben) SELECT 1, 1, "
                                            "printf('%03d', i + 50), 'Zusatzmangel ' || i, 0, 0, 0 FROM n"));
    // Comes last because the statistics of SQLite's query planner describe the rows present at
    // this moment; taken earlier, they would lead to plans for emptier tables.
    file.exec(QStringLiteral("ANALYZE"));
}

// Returns path, calling make only if no file is there yet. make gets a temporary name beside it
// and must have finished and closed the file when it returns, since the file is renamed right
// after.
QString KeepOnce(const QString& path, const std::function<void(const QString& building)>& make) {
    // This look needs no lock: the final name is given by the rename at the end, so a file found
    // under it is a complete one.
    if (QFileInfo::exists(path))
        return path;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        fail(QStringLiteral("cannot create the folder of ") + path);
    // The system's lock: it goes with the process that holds it, so a
    // builder that dies leaves no lock behind.
    const int lock =
        ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0644);
    // Waits until another builder of the same file is done. The lock lies on a separate file,
    // because path does not exist yet and the file being built is deleted and renamed.
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
        fail(QStringLiteral("cannot lock ") + path);
    // Closing the descriptor gives up the lock on each way of returning. The empty lock file stays
    // behind and is used again.
    const auto release = qScopeGuard([lock] { ::close(lock); });
    if (QFileInfo::exists(path))
        return path; // built by another program meanwhile
    // A builder that was interrupted can have left its file under this name. The journal files
    // have to go with it, since SQLite would otherwise try to apply an old -wal to the new
    // database.
    const QString building = path + QStringLiteral(".bau");
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(building + QLatin1String(suffix));
    make(building);
    if (!QFile::rename(building, path))
        fail(QStringLiteral("cannot rename ") + building);
    QDir(UserPresence::folderOf(building)).removeRecursively(); // the lock folder of the name built under
    return path;
}

// KeepOnce for a company database: creates the schema and passes the open file to fill. If the
// file is already kept, fill is not called, so it must not have effects that the caller relies on.
QString BuildOnce(const QString& fileName, const std::function<void(DatabaseFile&)>& fill) {
    return KeepOnce(QDir(FirmFolder()).filePath(fileName), [&fill](const QString& building) {
        if (CompanyDatabaseCreation::create(building, 1) != CompanyDatabaseCreation::Outcome::Created)
            fail(QStringLiteral("cannot create the company database ") + building);
        // Lives only within this function, so the connection is closed before KeepOnce renames the
        // file.
        SqliteConnection connection(building);
        fill(connection.file());
    });
}

// Puts into the name what the content depends on, so that a change leads to another file and with
// it to a new build. Sizes 500 and 20 add -500-20 to the kind, then comes the schema version, and
// revisions 4 and 2 end the name with -r4-2.db. Files under earlier names are left where they are.
QString KeptFileName(const QString& kind, std::initializer_list<int> sizes,
                     std::initializer_list<int> revisions) {
    const SchemaUpgrade::Version version = SchemaUpgrade::programVersion();
    QString name = kind;
    for (const int size : sizes)
        name += QLatin1Char('-') + QString::number(size);
    name += QStringLiteral("-v%1.%2.%3-r").arg(version.major).arg(version.minor).arg(version.revision);
    QStringList numbers;
    for (const int revision : revisions)
        numbers << QString::number(revision);
    return name + numbers.join(QLatin1Char('-')) + QStringLiteral(".db");
}

// Gives the path of the filled firm and builds it on first use, which can take long. Of the size
// only the customers enter the name.
QString Ensure(const Size& size) {
    return BuildOnce(KeptFileName(QStringLiteral("firm"), {size.customers}, {kRevision}),
                     [&size](DatabaseFile& file) { Fill(file, size); });
}

} // namespace BenchFirm
