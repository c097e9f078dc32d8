#pragma once

#include "core/db/Recordset.h"
#include "sweepcards/EmptySelection.h"
#include "sweepcards/FirmSwitches.h"
#include "sweepcards/SweepArguments.h"
#include "sweepcards/SweepJob.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Connection;
class ServiceCrosstab;
struct FirmDocument;
class clsDatabase;
class clsLLDesign;

// The print object of the sweep documents: it holds the extra criterion of
// the customer selection (Parameter1), the firm switches read when it is
// made and its own connection, and runs one sweep document per call. Each
// routine opens its own job, reports its own failures and leaves the window
// that called it open.
class SweepDocuments {
public:
    // Makes the job of a routine: the program prints through the report
    // engine, tests record what a routine defines and prints.
    using JobFactory = std::function<std::unique_ptr<SweepJob>(clsLLDesign& print)>;
    // Returns the factory installed before.
    static JobFactory InstallJobFactory(JobFactory factory);

    SweepDocuments();
    ~SweepDocuments();
    SweepDocuments(const SweepDocuments&) = delete;
    SweepDocuments& operator=(const SweepDocuments&) = delete;

    // The extra selection criterion: empty or beginning with " AND ".
    QString Parameter1() const { return parameter1_; }
    void SetParameter1(const QString& criterion) { parameter1_ = criterion; }
    // Show the print options before printing (default on).
    void SetOptionenDialog(bool show) { optionenDialog_ = show; }
    bool OptionenDialog() const { return optionenDialog_; }
    const FirmSwitches& Switches() const { return switches_; }
    // The appointment window and time per customer of the timed sweep list.
    void SetZeitangabe(const Zeitangabe& settings) { zeitangabe_ = settings; }
    const Zeitangabe& GetZeitangabe() const { return zeitangabe_; }
    clsLLDesign& Print() { return *print_; }
    clsDatabase& Database();

    // --- What the routines share -----------------------------------------------------------
    // The firm settings as "Firmenstamm." + column; placeholders and false
    // when the table has no row.
    bool DefiniereFirmenstammVariablen(SweepJob& job);
    // The standard cards' designer set: every name with a sample value.
    void DefiniereKehrkarteiDesign(SweepJob& job, int months, int rows);
    // The caller's items flagged as variables.
    void DefiniereAufruferVariablen(SweepJob& job, clsLLVariablen* Variablen);
    // The customer variables every card routine defines ("Kunde." + name)
    // from a row of the customer selection.
    static void DefiniereKundenVariablen(SweepJob& job, const Recordset& customer);
    // The boiler numbers of a customer's card: the highest with five digits,
    // the second and third before it, and "*, " in front when there are more.
    static QString Kesselnummern(Connection& connection, qint64 customerId);
    // The same names with the designer's samples.
    static void DefiniereKundenDesign(SweepJob& job);
    // The short month names of the firm's language ("Jän", "gen") for
    // "Kehrkartei.Monat" + position.
    static QString MonatsName(int month);
    // The service number of a list column key: between "*" and "|" when
    // there is a "*", else before the first "|"; empty without a "|" or
    // with the "|" before the "*".
    static QString LeistungAusSpaltenname(const QString& column);
    // The construction type of a column key: between the first "|" and the
    // first "\" when there is a "\", else everything after the first "|".
    static QString BauartAusSpaltenname(const QString& column);

    // A card print from start to end: the job, the designer or the print
    // options, the customers of the selection with progress and cancel, and
    // the failures reported. The routine gives its names and its cards.
    struct CardCourse {
        QString title;  // "Kehrkartei"
        QString phrase; // the progress text before the customer: "Drucke Kehrkartei für Kunde "
        // The designer's set.
        std::function<void(SweepJob&)> defineDesign;
        // Defines and prints the cards of the selection's current customer
        // once it is announced in the progress box: 0, or the engine's code
        // of a failure (reported) that ends the print.
        std::function<int(SweepJob&, const Recordset& customer)> printCustomer;
        // The customers' order (" ORDER BY ...;"); empty: by KNR, or by the
        // classification codes with user code 51.
        QString order{};
        // A statement of the routine's own in place of the standard
        // selection (order included); empty: the standard selection.
        QString selection{};
        // What the user is told of an empty selection: the conditions it is
        // counted by; empty: those of the standard selection.
        QList<EmptySelection::Condition> emptyConditions{};
    };
    void RunCardCourse(const SweepArguments& a, const CardCourse& course);

    // --- Standard sweep cards --------------------------------------------------------------
    void DruckKehrunterlagen(const SweepArguments& a);
    // One card of 60 "X" in both additional lines, always to the preview.
    void ProbeDruckKehrunterlagen(const SweepArguments& a);

    // --- Sweep lists -----------------------------------------------------------------------
    // One section per customer with a planned month in the chosen months: the
    // customer, the heading of its services, a row per month and its info
    // lines, twelve services to a block.
    void DruckKehrListe(const SweepArguments& a);
    // The same priced per customer by the tariff engine, with the arrears.
    void DruckKehrListePreis(const SweepArguments& a);
    // The priced list with an appointment per customer in the window of
    // GetZeitangabe().
    void DruckKehrListePreisZeit(const SweepArguments& a);
    // The designer's fields of the plain and of the priced list.
    void DefiniereKehrlisteDesign(SweepJob& job, int columns);
    void DefiniereKehrlistePreisDesign(SweepJob& job, int columns);

    // --- Priced sweep cards ----------------------------------------------------------------
    // Priced per customer by the tariff engine before its cards print; the
    // customers in matchcode order for "Kehrkartei Olsburger".
    void DruckKehrunterlagenMitPreisProX(const SweepArguments& a);
    // The same with plainer cards priced from the plan's heads; not offered
    // in the dialog.
    void DruckKehrUnterlagenMitPreisProMonat(const SweepArguments& a);
    // Priced cards with the first three installations and their latest measurements.
    void DruckKehrunterlagenWiesenhalter(const SweepArguments& a);
    // Priced cards of twelve months and eleven rows with the customer's
    // inspection register and fifteen info lines.
    void DruckKehrunterlagenMitPreisUndEvidenz(const SweepArguments& a);
    // The register card back: address, info lines and the inspection register,
    // as many backs per customer as it has cards.
    void DruckKKEvidenz(const SweepArguments& a);
    // The designer's sets of these cards.
    void DefiniereKehrkarteiPreisDesign(SweepJob& job, int months, int rows);
    void DefiniereKehrkarteiPreisEvidenzDesign(SweepJob& job, int months, int rows);
    void DefiniereEvidenzKehrkarteiDesign(SweepJob& job);
    // The number of card backs for a customer's due services and their
    // crosstab: as many as its standard cards of seven rows (eleven with
    // user code 56).
    int EvidenzRueckseiten(int dueServices, const ServiceCrosstab& crosstab) const;
    // --- The firm documents by fuel kind and by month ------------------------------------
    // The sweep card of the oil and solid-fuel months 1, 3, 6, 9 and 11.
    void DruckKehrUnterlagenKastelbrunOelFest(const SweepArguments& a);
    // The card of the gas month, or with boolTerminverstaendigung the
    // notice letter, per customer and planned date in that month.
    void DruckKehrUnterlagenKastelbrunGas(const SweepArguments& a, bool boolTerminverstaendigung,
                                         int strSelMonat);
    // The sweep card of all twelve months.
    void DruckKehrUnterlagenKastelbrunMonatlich(const SweepArguments& a);
    // The notice letter per customer and planned date in the months from
    // MonatVon to MonatBis, with the dates of every month of the range.
    void DruckKehrUnterlagenKastelbrunVerstaendigungMonat(const SweepArguments& a);
    // The designer's set of these documents with n month columns.
    void DefiniereKastelbrunDesign(SweepJob& job, int columns);

    // --- The cards with info lines ----------------------------------------------------------
    // Master data, tour, journeyman and the first four info lines; no services.
    void DruckKehrunterlagenGollmatz(const SweepArguments& a);

    // False, after telling the user, when no project is registered under the key.
    static bool FormularVorhanden(const QString& formKey, const QString& message);

private:
    std::unique_ptr<SweepJob> openJob();
    void PrintFirmDocument(const SweepArguments& a, const FirmDocument& document);

    std::unique_ptr<clsLLDesign> print_;
    std::unique_ptr<clsDatabase> database_;
    FirmSwitches switches_;
    QString parameter1_;
    bool optionenDialog_ = true;
    Zeitangabe zeitangabe_;
};

// The card geometry of a standard form key: the month columns and the
// service rows R of a card (12 and 7 for a key it does not know).
struct CardGeometry {
    int months = 12;
    int rows = 7;
    static CardGeometry Of(const QString& strWelcheListe);
};
