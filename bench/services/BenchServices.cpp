#include "bench/services/BenchServices.h"

#include "bench/firm/BenchFirm.h"
#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/util/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace BenchServices {
namespace {

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "benchmark firm: %s\n", qPrintable(what));
    std::exit(2);
}

// The numbers 1 to count as the CTE n(i).
QString numbers(int count) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
           QString::number(count) + QStringLiteral(") ");
}

// Customers 1 to n: numbers, names, location class and kind, as the price
// list and the tariff read them.
void addCustomers(DatabaseFile& file, int count) {
    BenchFirm::Exec(
        file,
        numbers(count) +
            QStringLiteral("INSERT INTO DS (ID, KNR, MATCHCODE, Name1, Vorname, STR, PLZ, ORT, AbrechArt, "
                           "Ortsklasse, GewerbePrivat, FaktJahr, FaktMonat, TarifberJahr, TarifberMonat, "
                           "KehrtourID) "
                           "SELECT i, printf('%06d', i), 'KUNDE' || i, 'Kunde ' || i, 'Anna', "
                           "'Hauptstraße ' || (i % 180 + 1), printf('1%03d', i % 1000), 'Wien', 0, "
                           "1 + i % 3, i % 2, 2025, 12, 2025, 12, 1 + i % 20 FROM n"));
    BenchFirm::AddTours(file);
}

// Entries every fifth number: the hundreds that the federal states' rules
// map typed numbers to are all there. A tenth carry new prices from the
// first of July of the year.
void addPriceList(DatabaseFile& file, const Size& size) {
    BenchFirm::Exec(
        file, numbers(size.priceList) +
                  QStringLiteral(
                      "INSERT INTO PL (LNR, Bezeichnung, Tariftext, Einheit, Gruppe, Tarifposition, "
                      "Preis1, Preis2, Preis3, Zuschlag1, Zuschlag2, Zuschlag3, BerechnungAb, "
                      "Objektgebuehr, Preis1Neu, Preis2Neu, Preis3Neu, Zuschlag1Neu, Zuschlag2Neu, "
                      "Zuschlag3Neu, ObjektgebuehrNeu, BerechnungAbNeu, GueltigAb, Sondernummer, "
                      "SonderKehrung, SonderBauart, Hauptueberpruefung, Rabatt, Teiler, Zeit1, Zeit2, "
                      "Zeit3, ZeitZuschlag1, ZeitZuschlag2, ZeitZuschlag3) "
                      "SELECT printf('%04d', ((i - 1) * 5) % 10000), 'Leistung ' || i, 'prestazione ' || i, "
                      "'Stk.', i % 10, -(i % 2), 10 + (i % 90) * 0.25, 12 + (i % 90) * 0.25, "
                      "14 + (i % 90) * 0.25, (i % 7) * 0.5, (i % 7) * 0.6, (i % 7) * 0.7, i % 3, 0, "
                      "CASE WHEN i % 10 = 0 THEN 11 + (i % 90) * 0.25 ELSE 0 END, "
                      "CASE WHEN i % 10 = 0 THEN 13 + (i % 90) * 0.25 ELSE 0 END, "
                      "CASE WHEN i % 10 = 0 THEN 15 + (i % 90) * 0.25 ELSE 0 END, 0, 0, 0, 0, "
                      "CASE WHEN i % 10 = 0 THEN i % 3 ELSE 0 END, "
                      "CASE WHEN i % 10 = 0 THEN '") +
                  QString::number(size.year) +
                  QStringLiteral("-07-01' END, 0, 0, 0, 0, -1, 0, 10, 12, 14, 1, 1.5, 2 FROM n"));
}

// Planned lines: typed numbers whose units count, priced and linked to the
// entry of their hundred; every twentieth link is missing, as after an
// import, so that a re-link has work to do.
void addPlanned(DatabaseFile& file, const Size& size) {
    BenchFirm::Exec(
        file, numbers(size.plannedLines()) +
                  QStringLiteral(
                      ", t(i, lnr) AS (SELECT i, printf('%02d%02d', 10 + (i * 7) % 90, i % 40) FROM n) "
                      "INSERT INTO DLSoll (ID, PL_ID, KundenNr, Gruppe, LNR, lfdNr, Bauart, Z1, Zuschlag, "
                      "Preis, Timestamp, ZeitBedarf) "
                      "SELECT t.i, CASE WHEN t.i % 20 = 0 THEN 0 ELSE "
                      "(SELECT ID FROM PL WHERE PL.LNR = substr(t.lnr, 1, 2) || '00') END, "
                      "(t.i - 1) / ") +
                  QString::number(size.plannedPerCustomer) +
                  QStringLiteral(" + 1, (t.i * 7) % 10, t.lnr, t.i % 3, 0, 1 + t.i % 40, 0, "
                                 "10 + (t.i % 90) * 0.25, '2025-12-01', 10 FROM t"));
    BenchFirm::Exec(
        file, numbers(size.monthsPerLine) +
                  QStringLiteral("INSERT INTO DLSollDetail (ID_DLSOLL, Monat, SollVorgabe, Intervall, Jahr, "
                                 "ISTErzeugtJahr, isterzeugt, ZeitBedarf) "
                                 "SELECT s.ID, 1 + (s.ID + (n.i - 1) * 3) % 12, 'K', 1, 2020, ") +
                  QString::number(size.year) + QStringLiteral(", -1, 10 FROM DLSoll s, n"));
}

// The performed services of the year as generated from the plan: one line
// per planned line, its months done and not yet priced.
void addPerformed(DatabaseFile& file, const Size& size) {
    BenchFirm::Exec(
        file, QStringLiteral(
                  "INSERT INTO DLIst (ID, PL_ID, Soll_ID, KundenNr, LNRNr, lfdNr, Gruppe, Bauart, Z1, MEN, "
                  "Preis, Betrag, ZuschlagProzent, Zuschlag, Rabatt) "
                  "SELECT ID, PL_ID, ID, KundenNr, LNR, lfdNr, Gruppe, Bauart, Z1, Z1, Preis, 0, 0, 0, 0 "
                  "FROM DLSoll"));
    BenchFirm::Exec(
        file, QStringLiteral("INSERT INTO DLIstDetail (ID_DLIst, Jahr, Monat, IstVorgabe, Durchgefuehrt, "
                             "Tarifberechnet, Fakturiert, Z1, Preis, Betrag, Rabatt, Zuschlag, Geselle) "
                             "SELECT d.ID_DLSOLL, ") +
                  QString::number(size.year) +
                  QStringLiteral(", d.Monat, 'K', -1, 0, 0, 1, 0, 0, 0, 0, 1 FROM DLSollDetail d"));
}

// Every fourth customer pays flat rates, alternately instalments only and
// instalments with a settlement; every tenth of them depends on the
// customer before it.
void addFlatRates(DatabaseFile& file, const Size& size) {
    const int every = qMax(1, size.customers / qMax(1, size.flatRateCustomers));
    const QString step = QString::number(every);
    BenchFirm::Exec(file,
                    QStringLiteral("UPDATE DS SET AbrechArt = 1 + (ID / ") + step +
                        QStringLiteral(") % 2, AnzAkonto = 4, JahresPauschale = 100 + (ID % 500) * 1.25, "
                                       "AkontoSummebisher = 0 WHERE ID % ") +
                        step + QStringLiteral(" = 0"));
    BenchFirm::Exec(
        file,
        QStringLiteral("UPDATE DS SET AbhaengigVon = printf('%06d', ID - 1), Reihenfolge = 1 WHERE ID % ") +
            QString::number(every * 10) + QStringLiteral(" = 0"));
}

} // namespace

void Fill(DatabaseFile& file, const Size& size) {
    BenchFirm::Exec(file, QStringLiteral("UPDATE FS SET Code_Land = 0, Code_Bundesland = ") +
                              QString::number(size.bundesland) + QStringLiteral(", KehrKennung = 'K'"));
    addPriceList(file, size);
    addPlanned(file, size);
    if (size.performed)
        addPerformed(file, size);
    addFlatRates(file, size);
    file.exec(QStringLiteral("ANALYZE"));
}

namespace {

QString keptName(const Size& size) {
    return BenchFirm::KeptFileName(QStringLiteral("services"),
                                   {size.customers, size.priceList, size.plannedLines(),
                                    size.performed ? size.year : 0, size.flatRateCustomers, size.bundesland},
                                   {kRevision});
}

} // namespace

QString Ensure(const Size& size) {
    const Size inVienna = [&size] {
        Size s = size;
        s.bundesland = 1;
        return s;
    }();
    if (size.bundesland == inVienna.bundesland)
        return BenchFirm::BuildOnce(keptName(size), [&size](DatabaseFile& file) {
            addCustomers(file, size.customers);
            Fill(file, size);
        });
    // The federal state is the firm's setting alone, no row depends on it:
    // the same firm in another state is a copy of the kept one with its
    // state changed, not filled a second time.
    const QString same = Ensure(inVienna);
    return BenchFirm::KeepOnce(
        QFileInfo(same).dir().filePath(keptName(size)), [&same, &size](const QString& building) {
            if (!QFile::copy(same, building))
                fail(QStringLiteral("cannot copy ") + same);
            QFile(building).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            SqliteConnection connection(building);
            BenchFirm::Exec(connection.file(), QStringLiteral("UPDATE FS SET Code_Bundesland = ") +
                                                   QString::number(size.bundesland));
        });
}

void InstallAsCompany(const QString& firm) {
    const QString company = Globales::AppFile(QStringLiteral("Rv710001.db"));
    QFile::remove(company);
    if (!QFile::copy(firm, company))
        fail(QStringLiteral("cannot copy ") + firm);
}

DefaultFirm::DefaultFirm() : firm(Ensure({})) {}

DefaultFirm& SharedDefaultFirm() {
    static DefaultFirm shared;
    return shared;
}

} // namespace BenchServices
