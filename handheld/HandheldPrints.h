#pragma once

#include "services/ServicePrint.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class DesignerChord;

// The prints of the handheld exchange over the company database: the route
// and time of the journeymen's days, the proof of service, the service
// control list and the six lists of the staged results. The statements are
// built here so the windows only gather what the user chose.
namespace HandheldPrints {

// A print of the handheld windows: the designer opens on the form instead
// when the window's chord is armed, which is then disarmed. False when
// nothing was printed or designed.
bool PrintForm(ServicePrint::Job job, DesignerChord* designer);
// "Für den Druck '<key>' wurde noch kein Formular hinterlegt!"
QString NoFormMessage(const QString& formKey);

// --- Route and time ---------------------------------------------------------------
struct RouteTime {
    QDate von, bis;        // first and last day
    qint64 geselleId = 0;  // 0: every journeyman
    QStringList criteria;  // WHERE fragments of the criteria dialog
};
// One row per signature given from the first day up to (not including)
// the start of the day after the last, by journeyman and time.
QString RouteTimeStatement(const RouteTime& r);
// The period the window proposes: the whole month before today's.
QPair<QDate, QDate> PreviousMonth(const QDate& today);

// --- Proof of service ------------------------------------------------------------
struct ProofOfService {
    QString kundenselektion; // condition on DS without WHERE; empty: every customer
    int jahr = 0;
    int monatVon = 1, monatBis = 12;
    bool durchgefuehrt = true, nichtDurchgefuehrt = false;
};
QString ProofOfServiceStatement(const ProofOfService& p);
// "T" unless neither kind of service is to be printed.
QString PrintsServices(const ProofOfService& p);
// A customer selection as the customer list hands it over: runs of blanks
// made one and every ";" taken out.
QString CleanSelection(const QString& selection);

// --- Service control ---------------------------------------------------------------
struct ServiceControl {
    int jahr = 0;
    int monatVon = 1, monatBis = 12;
    bool erledigt = true; // the customers done in the year, else those still open
    QString knrVon, knrBis;
    QStringList criteria;
};
QString ServiceControlStatement(const ServiceControl& s);

// --- Lists of the staged results ---------------------------------------------------
// What the review window hands its lists: its three print options, its sort
// clause per mode ("GS", "GS_SIG", "DS"; none when empty) and its designer
// chord (may be null).
struct ReviewContext {
    bool mitUnterschrift = true;     // "Mit Unterschrift drucken"
    bool durchgefuehrt = true;       // "Durchgeführte Leistungen drucken"
    bool nichtDurchgefuehrt = true;  // "Nicht durchgeführte Leistungen drucken"
    std::function<QString(const QString& mode)> sortClause;
    DesignerChord* designer = nullptr;
};

// One list of the review window's print menu.
struct ReviewList {
    const char* menuKey;  // "UNTER", "ANMER", "LEIST", "GEAND", "BARZA", "F4KOMPLETT"
    const char* formKey;
    const char* dataset;
    bool signatures;      // prints the signature pictures
    bool switches;        // hands over the three print switches
};
const QList<ReviewList>& ReviewLists();
// The list of a menu key; null for a key that is none.
const ReviewList* FindReviewList(const QString& menuKey);
QString ReviewListStatement(const ReviewList& list, const ReviewContext& c);

// Prints a list (or opens the designer on it when the chord is armed); false
// when nothing was printed: no form registered (said in the user's
// language), cancelled, or an error that was reported.
bool PrintReviewList(const QString& menuKey, const ReviewContext& c);
bool DruckUnterschriftenliste(const ReviewContext& c);
bool DruckAnmerkungsliste(const ReviewContext& c);
bool DruckLeistungsuebersicht(const ReviewContext& c);
bool DruckGeaenderteLeistungen(const ReviewContext& c);
bool DruckBarzahlerliste(const ReviewContext& c);
bool DruckKomplettliste(const ReviewContext& c);

} // namespace HandheldPrints
