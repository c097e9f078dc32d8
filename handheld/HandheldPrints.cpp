/*
 * Turns the options chosen for a print of the handheld exchange into one SQL statement, and for
 * the review lists prints it as well. The route, proof and control statements are returned as text
 * for the caller to run. A review list goes the whole way: its menu key finds a row of a fixed
 * table, the row's key picks the statement, and the statement goes with form key, dataset and
 * switches through PrintForm to ServicePrint. Statements are assembled from fragments that bring
 * their own leading or trailing AND, so the order of the pieces matters. Nothing is kept between
 * calls except the constant table and column list.
 */
#include "handheld/HandheldPrints.h"

#include "core/base/LangText.h"
#include "core/db/SqlLiterals.h"
#include "core/ui/DesignerChord.h"
#include "core/util/TextHelpers.h"
#include "customers/CustomerRange.h"
#include "customers/DueRule.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "services/ServicePrint.h"

namespace HandheldPrints {
namespace {

// Each fragment gets a leading AND, so the result can only follow a condition that is already
// there; an empty list adds nothing. The fragments A=1 and B=2 become " AND A=1  AND B=2 ". They
// are joined as given, so one that holds an OR has to bring its own parentheses.
QString criteriaCondition(const QStringList& criteria) {
    QString condition;
    for (const QString& fragment : criteria)
        condition += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');
    return condition;
}

// The statements write no ORDER BY of their own, so the callback has to return the whole clause,
// and its text goes last. Without a callback the rows come unsorted. The mode tells the callback
// which kind of statement it sorts.
QString sortOf(const ReviewContext& c, const char* mode) {
    return c.sortClause ? c.sortClause(QString::fromLatin1(mode)) : QString();
}

// The service lines with the signature and customer they belong to; the
// filter follows the two service options.
QString servicesStatement(const ReviewContext& c) {
    // Stays empty when both options are on and also when both are off: either way the lines are
    // not filtered.
    QString filter;
    if (c.durchgefuehrt && !c.nichtDurchgefuehrt)
        filter = QStringLiteral("WHERE Durchgefuehrt=TRUE");
    else if (!c.durchgefuehrt && c.nichtDurchgefuehrt)
        filter = QStringLiteral("WHERE Durchgefuehrt=FALSE");
    // All joins are inner, so a customer without a signature, without service lines or without a
    // matching journeyman drops out. Signature and services meet only through the customer: two
    // signatures and three lines would give six rows.
    return QStringLiteral("SELECT EKK_LEISTUNGEN.*, EKK_SIGNATUR.*, EKK_KUNDEN.*, GS.* FROM GS INNER JOIN "
                          "((EKK_KUNDEN INNER JOIN EKK_LEISTUNGEN ON EKK_KUNDEN.ID = EKK_LEISTUNGEN.KundenID) "
                          "INNER JOIN EKK_SIGNATUR ON EKK_KUNDEN.ID = EKK_SIGNATUR.KundenID) ON GS.ID = "
                          "EKK_KUNDEN.GeselleID ") +
           filter + QLatin1Char(' ') + sortOf(c, "GS");
}

// Stands in both the SELECT and the GROUP BY of the cash payer list. A column selected without an
// aggregate must also be grouped, so a new column added here reaches both places at once.
const QString kCashPayerColumns = QStringLiteral(
    "EKK_Kunden.BelegNummer, EKK_Kunden.Name, EKK_Kunden.Name2, EKK_Kunden.KNR, EKK_Kunden.Strasse, "
    "EKK_Kunden.PLZ, EKK_Kunden.Ort, EKK_Kunden.Barzahler, EKK_Kunden.GuthabenRueckstand, "
    "EKK_Kunden.BezahlterBetrag, GS.ID, GS.Geselle_Nummer, GS.Geselle_RufName, GS.Geselle_Name, "
    "EKK_Kunden.MatchCode, EKK_Kunden.Code2, EKK_SIGNATUR.Timestamp");

// The text form in which the report variables receive a Boolean.
QString flag(bool on) {
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

} // namespace

// The job is a copy, and its design member is overwritten here whatever the caller set. The
// designer may be null, which means a plain print.
bool PrintForm(ServicePrint::Job job, DesignerChord* designer) {
    job.design = designer && designer->Armed();
    const bool printed = ServicePrint::Print(job);
    // Only a successful run in design mode disarms the chord; after a failed one it stays armed
    // for the next try. The pointer needs no second null test, since design can only be true with
    // a designer.
    if (job.design && printed)
        designer->Disarm();
    return printed;
}

QString NoFormMessage(const QString& formKey) {
    return QString::fromUtf8("Für den Druck '") + formKey + QStringLiteral("' wurde noch kein Formular hinterlegt!");
}

// --- Route and time ---------------------------------------------------------------

QString RouteTimeStatement(const RouteTime& r) {
    // An id of 0 or below leaves the filter out and takes every journeyman. The one meant is the
    // journeyman of the service line, not the customer's regular one. The join gives a row per
    // service line, and the GROUP BY over all selected columns folds them: a signature with five
    // lines of one journeyman appears once.
    const QString journeyman =
        r.geselleId > 0 ? QStringLiteral(" AND (GS.ID = %1)").arg(r.geselleId) : QString();
    // The upper bound is exclusive: a signature given at midnight belongs to
    // the next day, not to two periods.
    return QStringLiteral(
               "SELECT Signatur.SignaturID, SIGNATUR.Timestamp, DS.KNR, DS.VORNAME, DS.NAME1, DS.NAME2, "
               "DS.NAME3, DS.STR, DS.PLZ, DS.ORT, SIGNATUR.Jahr, SIGNATUR.Monat, GS.Geselle_Nummer, "
               "GS.Geselle_Rufname, GS.ID "
               "FROM GS INNER JOIN ((DS INNER JOIN SIGNATUR ON DS.ID = SIGNATUR.KundenID) INNER JOIN "
               "Leistungsnachweis ON SIGNATUR.SIGNATURID = Leistungsnachweis.SignaturID) ON GS.ID = "
               "Leistungsnachweis.GeselleID "
               "WHERE Signatur.Timestamp >= ") +
           Globales::SQLDate(r.von) + QStringLiteral(" AND Signatur.Timestamp < ") +
           Globales::SQLDate(r.bis.addDays(1)) + QLatin1Char(' ') + journeyman + QLatin1Char(' ') +
           criteriaCondition(r.criteria) +
           QStringLiteral(" GROUP BY Signatur.SignaturID, SIGNATUR.Timestamp, DS.KNR, DS.VORNAME, DS.NAME1, "
                          "DS.NAME2, DS.NAME3, DS.STR, DS.PLZ, DS.ORT, SIGNATUR.Jahr, SIGNATUR.Monat, "
                          "GS.Geselle_Nummer, GS.Geselle_Rufname, GS.ID "
                          "ORDER BY GS.Geselle_Nummer, SIGNATUR.Timestamp;");
}

// First and last day of the month before today's. 31.03.2024 gives 01.02.2024 to 29.02.2024, and
// 15.01.2024 gives 01.12.2023 to 31.12.2023.
QPair<QDate, QDate> PreviousMonth(const QDate& today) {
    // Going to the first of the month before stepping back keeps the day valid in every month; the
    // last day is then found as the day before the next first, which takes care of month lengths
    // and leap years.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    return {first, first.addMonths(1).addDays(-1)};
}

// --- Proof of service ------------------------------------------------------------

QString ProofOfServiceStatement(const ProofOfService& p) {
    // Ends in AND because the year condition always follows. Both options on or both off leave it
    // empty, so the two cases give the same rows; PrintsServices tells them apart.
    QString services;
    if (p.durchgefuehrt && !p.nichtDurchgefuehrt)
        services = QStringLiteral("((Leistungsnachweis.Durchgefuehrt)=True) AND ");
    else if (!p.durchgefuehrt && p.nichtDurchgefuehrt)
        services = QStringLiteral("((Leistungsnachweis.Durchgefuehrt)=False) AND ");
    const QString selection = p.kundenselektion.trimmed().isEmpty() ? QString() : p.kundenselektion + QStringLiteral(" AND ");
    // The outer joins keep a service line that has no signature, journeyman or BA row, with those
    // columns null; a line without its customer is dropped. Both months are included, so 3 to 5
    // covers three months. The numbers are filled into their own literal before the pieces are
    // joined, so a percent sign in the selection is left alone.
    return QStringLiteral("SELECT DS.*, Leistungsnachweis.*, SIGNATUR.*, GS.*, BA.* "
                          "FROM DS INNER JOIN (BA RIGHT JOIN ((Leistungsnachweis LEFT JOIN SIGNATUR ON "
                          "Leistungsnachweis.SignaturID = SIGNATUR.SIGNATURID) LEFT JOIN GS ON "
                          "Leistungsnachweis.GeselleID = GS.ID) ON BA.ID = Leistungsnachweis.BauartID) "
                          "ON DS.ID = Leistungsnachweis.KundenID WHERE ") +
           selection + QStringLiteral(" (") + services +
           QStringLiteral("((Leistungsnachweis.Jahr)=%1) AND ((Leistungsnachweis.Monat) Between %2 And %3)) ")
               .arg(p.jahr)
               .arg(p.monatVon)
               .arg(p.monatBis) +
           QStringLiteral("ORDER BY DS.KNR, Leistungsnachweis.Monat, Leistungsnachweis.Durchgefuehrt, "
                          "Leistungsnachweis.Gruppe, Leistungsnachweis.LNR, Leistungsnachweis.LfdNr;");
}

// "F" only when both options are off, although the statement then still returns the lines.
QString PrintsServices(const ProofOfService& p) {
    return flag(p.durchgefuehrt || p.nichtDurchgefuehrt);
}

// Removes every semicolon, not just a trailing one: the selection stands in the middle of a
// statement, and a semicolon there would end it early.
QString CleanSelection(const QString& selection) {
    return Globales::SqueezeBlanks(selection, 1).remove(QLatin1Char(';'));
}

// --- Service control ---------------------------------------------------------------

QString ServiceControlStatement(const ServiceControl& s) {
    const QString year = QString::number(s.jahr);
    // For 2024, a line last done in 2023 or never counts as open and one done in 2024 as done; one
    // marked 2025 is in neither list. The open case has to ask for NULL itself, because comparing
    // NULL with a year is never true.
    const QString done =
        s.erledigt ? QStringLiteral("((DLSollDetail.ErledigtJahr)=%1 AND NOT (DLSollDetail.ErledigtJahr is NULL))")
                         .arg(year)
                   : QStringLiteral("((DLSollDetail.ErledigtJahr)<%1 OR (DLSollDetail.ErledigtJahr is NULL))")
                         .arg(year);
    // The one due rule: an interval below 1 (or none) counts as 1.
    const QString interval = DueRule::IntervalSql(QStringLiteral("Nz([dlsolldetail].[Intervall], 0)"));
    // A line is due when the years since its Jahr divide evenly by the interval: with Jahr 2020
    // and interval 3 it is due in 2020, 2023 and 2026, but not in 2024. The first comparison keeps
    // out years before Jahr, and an interval of at least 1 keeps Mod from dividing by zero.
    // Customers without a matching Stammgeselle are left out; a line without a BA row stays.
    return QStringLiteral(
               "SELECT DS.KNR, DS.Vorname, DS.NAME1, DS.NAME2, DS.STR, DS.PLZ, DS.ORT, DS.TEL, DS.Tel2, DS.Tel3, "
               "DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr, BA.BANummer, BA.BAText, BA.BAKurztext, BA.BAText2, "
               "BA.BAKurzText2, GS.Geselle_Nummer, GS.Geselle_Name, DLSollDetail.Monat, DLSollDetail.SollVorgabe, "
               "DLSollDetail.Intervall, DLSoll.Z1, DLSollDetail.ErledigtJahr, DLSollDetail.SignaturID "
               "FROM (DS INNER JOIN GS ON DS.Stammgeselle = GS.ID) INNER JOIN ((BA RIGHT JOIN DLSoll ON BA.ID = "
               "DLSoll.Bauart) INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL) ON DS.ID = "
               "DLSoll.KundenNr WHERE (((%1)>=[DLSollDetail].[Jahr]) AND (((%1-[dlsolldetail].[jahr]) Mod %2)=0)) "
               "AND ")
               .arg(year)
               .arg(interval) +
           done + QStringLiteral(" AND (DLSollDetail.Monat between %1 AND %2) ").arg(s.monatVon).arg(s.monatBis) +
           CustomerRange::AndCondition(s.knrVon, s.knrBis, QStringLiteral("DS.KNR")) + QLatin1Char(' ') +
           criteriaCondition(s.criteria) +
           QStringLiteral(" ORDER BY DS.KNR, DLSOLL.Gruppe, DLSOLL.LNR, DLSOLL.lfdNr, DLSOLLDetail.Monat;");
}

// --- Lists of the staged results ---------------------------------------------------

const QList<ReviewList>& ReviewLists() {
    // Built once and kept for the life of the program, so pointers into it stay valid. Form keys
    // may hold umlauts and are read as UTF-8; menu keys and datasets are read as Latin-1 and
    // should stay ASCII.
    static const QList<ReviewList> lists = {
        {"UNTER", "EKK Unterschriftenliste", "EKK_Unterschriften", true, false},
        {"ANMER", "EKK Anmerkungen Liste", "EKK_Anmerkungen", false, false},
        {"LEIST", "EKK Leistungsübersicht", "EKK_Anmerkungen", true, true},
        {"GEAND", "EKK geänderte Leistungen", "EKK_Anmerkungen", false, false},
        {"BARZA", "EKK Barzahler Liste", "EKK_Barzahler", false, false},
        {"F4KOMPLETT", "EKK Komplettliste", "EKK_Anmerkungen", true, true},
    };
    return lists;
}

// Ignores case and returns null for an unknown key. The result points into the static table and is
// not the caller's to delete.
const ReviewList* FindReviewList(const QString& menuKey) {
    for (const ReviewList& list : ReviewLists())
        if (menuKey.compare(QLatin1String(list.menuKey), Qt::CaseInsensitive) == 0)
            return &list;
    return nullptr;
}

QString ReviewListStatement(const ReviewList& list, const ReviewContext& c) {
    // The key comes from the table, not from the caller's text, so the exact comparisons below
    // also work for a menu key given in small letters.
    const QString key = QString::fromLatin1(list.menuKey);
    // The left join keeps signatures whose customer has no matching journeyman.
    if (key == QLatin1String("UNTER"))
        return QStringLiteral("SELECT EKK_KUNDEN.*, GS.*, EKK_SIGNATUR.* FROM (EKK_KUNDEN INNER JOIN EKK_SIGNATUR "
                              "ON EKK_KUNDEN.ID = EKK_SIGNATUR.KundenID) LEFT JOIN GS ON EKK_KUNDEN.GeselleID = "
                              "GS.ID ") +
               sortOf(c, "GS_SIG");
    // The remark is on the customer row, so no signature is needed to appear here.
    if (key == QLatin1String("ANMER"))
        return QStringLiteral("SELECT EKK_Kunden.*, GS.* FROM EKK_Kunden LEFT JOIN GS ON EKK_Kunden.GeselleID = "
                              "GS.ID WHERE EKK_Kunden.Anmerkung IS NOT NULL AND EKK_Kunden.Anmerkung <> '' ") +
               sortOf(c, "GS");
    // One difference is enough: another Kennung, another or no month, a line not carried out, or
    // another quantity, such as Menge 2 with MengeDurchgefuehrt 1. A missing Monat is asked for
    // separately because a comparison with NULL would not list it. Customer and journeyman come
    // from DS, not from the staged customer row.
    if (key == QLatin1String("GEAND"))
        return QStringLiteral(
                   "SELECT DS.*, EKK_LEISTUNGEN.*, EKK_SIGNATUR.*, GS.* FROM GS INNER JOIN ((DS INNER JOIN "
                   "EKK_LEISTUNGEN ON DS.ID = EKK_LEISTUNGEN.KundenID) INNER JOIN EKK_SIGNATUR ON DS.ID = "
                   "EKK_SIGNATUR.KundenID) ON GS.ID = DS.StammGeselle WHERE (((EKK_LEISTUNGEN.Kennung)<>"
                   "[KennungNeu])) OR (((EKK_LEISTUNGEN.Monat)<>[MonatVerschoben]) OR (EKK_LEISTUNGEN.Monat is "
                   "NULL)) OR (((EKK_LEISTUNGEN.Durchgefuehrt)=False)) OR (((EKK_LEISTUNGEN.Menge)<>"
                   "[MengeDurchgefuehrt])) ") +
               sortOf(c, "DS");
    // Adds up price times quantity carried out, over lines both finished and carried out: 2 at 35
    // and 1 at 20 make 90. A customer without such a line does not appear. The signature's
    // Timestamp is grouped too, so there is a row per customer and signature time.
    if (key == QLatin1String("BARZA"))
        return QStringLiteral("SELECT Sum([Preis]*[MengeDurchgefuehrt]) AS LeistungBetrag, ") + kCashPayerColumns +
               QStringLiteral(" FROM EKK_SIGNATUR INNER JOIN (EKK_Leistungen INNER JOIN (EKK_Kunden LEFT JOIN GS "
                              "ON EKK_Kunden.GeselleID = GS.ID) ON EKK_Leistungen.KundenID = EKK_Kunden.ID) ON "
                              "EKK_SIGNATUR.KundenID = EKK_Kunden.ID Where (((EKK_Leistungen.Erledigt) = True) "
                              "And ((EKK_Leistungen.Durchgefuehrt) = True)) GROUP BY ") +
               kCashPayerColumns + QStringLiteral(" HAVING (((EKK_Kunden.Barzahler)=True)) ") + sortOf(c, "GS");
    // Every key without a branch above ends here, so a new table row prints the service lines
    // unless it gets its own statement.
    return servicesStatement(c);
}

// An unknown menu key returns false without any message, the same result as a print that did not
// succeed.
bool PrintReviewList(const QString& menuKey, const ReviewContext& c) {
    const ReviewList* list = FindReviewList(menuKey);
    if (!list)
        return false;
    const QString formKey = QString::fromUtf8(list->formKey);
    // Declared outside the block below because the job carries its address, which must stay valid
    // until PrintForm returns.
    clsLLVariablen switches;
    if (list->switches) {
        using ReportEngine::ValueType::Boolean;
        const auto add = [&switches](const char* name, bool on) {
            const QString n = QString::fromLatin1(name);
            switches.Add(n, flag(on), Boolean, n, true, true, n);
        };
        // With both service options off, the service statement still returns all lines; only these
        // values tell the form about the choice.
        add("Unterschrift_drucken", c.mitUnterschrift);
        add("Durchgef_Leist_drucken", c.durchgefuehrt);
        add("Nicht_durchgef_Leist_drucken", c.nichtDurchgefuehrt);
    }
    // Given in both languages: the one message of the exchange that follows
    // the firm.
    const LangText missing{
        "Es wurde kein Formular für den Druck '%1' gefunden. Bitte Überprüfen Sie Ihre Einstellungen in "
        "'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - 'Formulare "
        "initialisieren' aus!",
        "Non é stato trovato alcun tipo di modulo per la stampa di '%1'. Controllare per favore "
        "disposizoni in 'Extra'- 'moduli'oppure eventualmente eseguire il punto del menu ' Extra'- "
        "'inizializzare moduli'!",
        LangText::Firm};
    // The initializers have to keep the order of the job's members. The design member is left out
    // because PrintForm sets it.
    return PrintForm({.formKey = formKey,
                      .sql = ReviewListStatement(*list, c),
                      .dataset = QString::fromLatin1(list->dataset),
                      .variables = list->switches ? &switches : nullptr,
                      .msDate = true,
                      .missingMessage = missing.text().arg(formKey),
                      .missingLanguage = missing.language()},
                     c.designer);
}

// This and the following functions fix the menu key. A key changed in the table must be changed
// here and in ReviewListStatement too, or the print returns false silently.
bool DruckUnterschriftenliste(const ReviewContext& c) {
    return PrintReviewList(QStringLiteral("UNTER"), c);
}
bool DruckAnmerkungsliste(const ReviewContext& c) {
    return PrintReviewList(QStringLiteral("ANMER"), c);
}
bool DruckLeistungsuebersicht(const ReviewContext& c) {
    return PrintReviewList(QStringLiteral("LEIST"), c);
}
bool DruckGeaenderteLeistungen(const ReviewContext& c) {
    return PrintReviewList(QStringLiteral("GEAND"), c);
}
bool DruckBarzahlerliste(const ReviewContext& c) {
    return PrintReviewList(QStringLiteral("BARZA"), c);
}
// Prints the same rows as DruckLeistungsuebersicht, through a different form.
bool DruckKomplettliste(const ReviewContext& c) {
    return PrintReviewList(QStringLiteral("F4KOMPLETT"), c);
}

} // namespace HandheldPrints
