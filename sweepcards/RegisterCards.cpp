// The sweep documents with the inspection register: the priced cards
// with the register line and fifteen info lines, the plainer cards priced
// from the plan's heads, and the card back that carries the register
// behind the sweep cards.
#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "installations/EvidenzstammReader.h"
#include "reports/clsLLDesign.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"
#include "sweepcards/PricedCards.h"
#include "sweepcards/StandardCardServices.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepJob.h"
#include "sweepcards/SweepSql.h"
#include "sweepcards/SweepVariables.h"

namespace Type = ReportEngine::ValueType;
namespace JobResult = ReportEngine::JobResult;

namespace {

// The customer's first register line as "Evidenz." + column; without one,
// every column empty (dates as dates or as the text "-") and the first six
// inspection kinds of the firm with their intervals. `emptyKind` is what a
// missing kind's name gives.
void defineRegister(clsLLDesign& print, SweepJob& job, Connection& connection, qint64 customerId,
                    EvidenzstammReader& kinds, bool emptyDatesAsDates, const QString& emptyKind) {
    // The order matters because only the first row is read; further register lines of the customer
    // do not reach the card.
    RecordsetPtr line = connection.Execute(
        QStringLiteral("SELECT * FROM Evidenz WHERE KundenID = %1 ORDER BY LfdNr;").arg(customerId));
    ReportEngine::ReportNames names;
    if (!line->Eof()) {
        print.DefiniereVariablenAusRecordset(names, *line, QStringLiteral("Evidenz"), true);
        job.defineAll(names);
        // A customer with a register line shows the inspection kinds stored in that line; the
        // firm's kinds are not consulted.
        return;
    }
    // The recordset has no row here and serves for its column names, so that every "Evidenz." name
    // of the form is defined all the same.
    print.DefiniereVariablenDesign(names, *line, QStringLiteral("Evidenz"), emptyDatesAsDates);
    job.defineAll(names);
    // Comes after defineAll, so that the empty columns cannot replace the firm's kinds.
    for (int j = 1; j <= 6; ++j) {
        // The names count from 1 and the reader from 0: "Evidenz.PrfArt1" takes kind 0,
        // "Evidenz.PrfArt6" kind 5.
        const QString name = kinds.Name(j - 1);
        job.defineVariable(QStringLiteral("Evidenz.PrfArt%1").arg(j), name.isEmpty() ? emptyKind : name,
                           Type::Text);
        job.defineVariable(QStringLiteral("Evidenz.IntMon%1").arg(j), QString::number(kinds.Intervall(j - 1)),
                           Type::Number);
    }
}

// The register's columns for the designer, with the values of its first line.
void defineRegisterSample(clsLLDesign& print, SweepJob& job, Connection& connection) {
    // No customer is chosen and no order given; any row will do as a sample. An empty table still
    // yields the column names.
    RecordsetPtr first = connection.Execute(QStringLiteral("SELECT TOP 1 * FROM Evidenz;"));
    ReportEngine::ReportNames names;
    if (first->Eof())
        print.DefiniereVariablenDesign(names, *first, QStringLiteral("Evidenz"), true);
    else
        print.DefiniereVariablenAusRecordset(names, *first, QStringLiteral("Evidenz"), true);
    job.defineAll(names);
}

void defineText(SweepJob& job, const QString& name, const QVariant& value) {
    job.defineVariable(name, SweepVariables::Text(value), Type::Text);
}

} // namespace

// Serves twice: it fills the designer, and DesignNames collects from it the names that are emptied
// before each customer. A variable that a print defines for one customer but that is missing here
// would keep its value for the next one.
void SweepDocuments::DefiniereKehrkarteiPreisEvidenzDesign(SweepJob& job, int months, int rows) {
    job.clearVariables();
    DefiniereFirmenstammVariablen(job);
    DefiniereKundenDesign(job);
    job.defineVariable(QStringLiteral("Kunde.Telefax"), QStringLiteral("Fax"), Type::Text);
    job.defineVariable(QStringLiteral("Kunde.Matchcode"), QStringLiteral("MATCH"), Type::Text);
    job.defineVariable(QStringLiteral("Kunde.NichtAbrechnen"), QStringLiteral("F"), Type::Boolean);
    // Fifteen places for both priced prints, named "Kehrkartei.Zusatztext01" to
    // "Kehrkartei.Zusatztext15". The monthly print fills at most as many as it finds lines and
    // blanks the rest.
    for (int n = 1; n <= 15; ++n)
        job.defineVariable(ZusatztextName(n), QStringLiteral(" "), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile1"), QStringLiteral(" "), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile2"), QStringLiteral(" "), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Nummer"), QStringLiteral("1"), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Uebertrag"), QString::fromUtf8("Übertrag"), Type::Text);
    // No dates of the year before, since neither of the layouts printed with this set asks for
    // performed dates.
    DefinePricedRowSamples(job, months, rows, false);
    for (int m = 1; m <= months; ++m)
        job.defineVariable(SweepVariables::Monat(m), MonatsName(m), Type::Text);
    defineRegisterSample(*print_, job, Database().GetConnection());
}

// Prepares the names, the pricing run and the grid once, then lets RunCardCourse call
// printCustomer for one customer after another. The form key decides the size of the grid, and the
// services are keyed by month.
void SweepDocuments::DruckKehrUnterlagenMitPreisProMonat(const SweepArguments& a) {
    if (!FormularVorhanden(a.strWelcheListe, NoFormMessage(a.strWelcheListe)))
        return;
    const CardGeometry geometry = PricedCardGeometry(a.strWelcheListe);
    const auto defineDesign = [&](SweepJob& job) {
        DefiniereKehrkarteiPreisEvidenzDesign(job, geometry.months, geometry.rows);
    };
    // Runs defineDesign once in advance, just to collect the names; the course gets the same
    // function for the designer.
    const DesignNames designNames(defineDesign);
    PricedRun run(Database());
    // The grid keeps a reference to the arguments, so they must outlive it. With countExcluded the
    // number of cards also takes in services that are excluded from the rows.
    PricedGrid grid(a,
                    {.rows = geometry.rows,
                     .months = geometry.months,
                     .key = SweepSql::PricedKey::Monthly,
                     .countExcluded = true},
                    Database().GetConnection());
    Connection& connection = Database().GetConnection();
    const auto printCustomer = [&](SweepJob& job, const Recordset& customer) {
        const qint64 id = customer.Value(QStringLiteral("ID")).toLongLong();
        // Must stand before all other definitions for the customer, or it would wipe them out. The
        // register names stay empty on these cards, as nothing below fills them.
        designNames.defineEmpty(job);
        // Pricing has to be finished before grid.read, which takes the stored lines this call
        // writes. On false the store may hold lines of an earlier run, so the grid gets null and
        // the cards show no prices.
        const bool priced = run.price(a, customer, true, false);
        DefiniereKundenVariablen(job, customer);
        defineText(job, QStringLiteral("Kunde.Telefax"), customer.Value(QStringLiteral("FAX")));
        defineText(job, QStringLiteral("Kunde.Matchcode"), customer.Value(QStringLiteral("MATCHCODE")));
        // The lines close up here instead of keeping their numbers: with NR 1 and 3 present, text
        // 01 shows NR 1, text 02 shows NR 3 and text 03 is blank.
        const QList<InfoLine> lines = ReadInfoLines(connection, id, 1, 3);
        for (int n = 1; n <= 15; ++n)
            job.defineVariable(ZusatztextName(n), n <= lines.size() ? lines.at(n - 1).text : QStringLiteral(" "),
                               Type::Text);
        grid.read(customer, priced ? &run.store() : nullptr);
        return grid.printCards(job);
    };
    RunCardCourse(a, {.title = QStringLiteral("Kehrkartei"),
                      .phrase = QString::fromUtf8("Drucke Kehrkartei für Kunde "),
                      .defineDesign = defineDesign,
                      .printCustomer = printCustomer,
                      .order = QStringLiteral(" ORDER BY DS.KNR;")});
    // Stands after the course because the failures and the count of unpriced customers add up over
    // the whole print.
    run.reportWhatWasNotPriced();
}

// Works like the monthly print, but with 12 months and 11 rows whatever the form key, with the
// value of the first stored line in every month, and with the customer's register line on the
// cards.
void SweepDocuments::DruckKehrunterlagenMitPreisUndEvidenz(const SweepArguments& a) {
    if (!FormularVorhanden(a.strWelcheListe, NoFormMessage(a.strWelcheListe)))
        return;
    constexpr int kMonths = 12;
    constexpr int kRows = 11;
    const auto defineDesign = [&](SweepJob& job) { DefiniereKehrkarteiPreisEvidenzDesign(job, kMonths, kRows); };
    const DesignNames designNames(defineDesign);
    PricedRun run(Database());
    PricedGrid grid(a, {.rows = kRows, .months = kMonths, .firstLineValue = true}, Database().GetConnection());
    EvidenzstammReader kinds;
    Connection& connection = Database().GetConnection();
    const auto printCustomer = [&](SweepJob& job, const Recordset& customer) {
        const qint64 id = customer.Value(QStringLiteral("ID")).toLongLong();
        designNames.defineEmpty(job);
        const bool priced = run.price(a, customer, true, false);
        DefiniereKundenVariablen(job, customer);
        defineText(job, QStringLiteral("Kunde.Telefax"), customer.Value(QStringLiteral("FAX")));
        defineText(job, QStringLiteral("Kunde.Matchcode"), customer.Value(QStringLiteral("MATCHCODE")));
        job.defineVariable(QStringLiteral("Kunde.NichtAbrechnen"),
                           SweepVariables::Boolean(customer.Value(QStringLiteral("NichtAbrechnen"))), Type::Boolean);
        // Each line in the place of its number.
        QStringList texts(15, QStringLiteral(" "));
        // The limits 1 and 15 passed to ReadInfoLines keep the index within 0 to 14; they must
        // change together with the size of the list. NR 2 and 7 land in texts 02 and 07 with
        // blanks between, and of two lines with the same NR the later one remains.
        for (const InfoLine& line : ReadInfoLines(connection, id, 1, 15))
            texts[line.nr - 1] = line.text;
        for (int n = 1; n <= 15; ++n)
            job.defineVariable(ZusatztextName(n), texts.at(n - 1), Type::Text);
        grid.read(customer, priced ? &run.store() : nullptr);
        // Every card of the customer shows its first register line.
        defineRegister(*print_, job, connection, id, kinds, true, QString());
        return grid.printCards(job);
    };
    RunCardCourse(a, {.title = QStringLiteral("Kehrkartei"),
                      .phrase = QString::fromUtf8("Drucke Kehrkartei für Kunde "),
                      .defineDesign = defineDesign,
                      .printCustomer = printCustomer,
                      .order = QStringLiteral(" ORDER BY KNR;")});
    run.reportWhatWasNotPriced();
}

// The number of texts must match the last number that DruckKKEvidenz defines, 20 with code 56 and
// otherwise 3, so that the designer knows each of them and each is emptied between customers.
void SweepDocuments::DefiniereEvidenzKehrkarteiDesign(SweepJob& job) {
    job.clearVariables();
    DefiniereFirmenstammVariablen(job);
    DefiniereKundenDesign(job);
    for (int n = 1; n <= (switches_.code56 ? 20 : 3); ++n)
        job.defineVariable(ZusatztextName(n), QStringLiteral(" "), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile1"), QStringLiteral(" "), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile2"), QStringLiteral(" "), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Nummer"), QStringLiteral("1"), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Uebertrag"), QString::fromUtf8("Übertrag"), Type::Text);
    defineRegisterSample(*print_, job, Database().GetConnection());
}

// Counts the backs as cards are counted, from the due services and the crosstab, with 11 rows to a
// card under code 56 and 7 otherwise.
int SweepDocuments::EvidenzRueckseiten(int dueServices, const ServiceCrosstab& crosstab) const {
    return StandardCardServices::Cards(dueServices, crosstab, switches_.code56 ? 11 : 7);
}

void SweepDocuments::DruckKKEvidenz(const SweepArguments& a) {
    // The caption chosen in the dialog is not the name of the report form here, so a copy carries
    // the translated name. Any caption other than the one compared below leads to "Evidenz
    // Kehrkartei". Both the check for the form and the course use the copy, so that they speak of
    // the same form.
    SweepArguments back = a;
    back.strWelcheListe = a.strWelcheListe == QString::fromUtf8("Evidenz Zandl Ansgar KK Rückseite")
                              ? QStringLiteral("Evidenz Kehrkartei A.Zandl")
                              : QStringLiteral("Evidenz Kehrkartei");
    if (!FormularVorhanden(back.strWelcheListe, QString::fromUtf8("Sie haben kein Formular für '") +
                                                    back.strWelcheListe + QStringLiteral("' hinterlegt!")))
        return;
    const auto defineDesign = [&](SweepJob& job) { DefiniereEvidenzKehrkarteiDesign(job); };
    const DesignNames designNames(defineDesign);
    EvidenzstammReader kinds;
    Connection& connection = Database().GetConnection();
    // Takes the caller's arguments, which differ from the copy in the form name only.
    StandardCardServices services(connection, a);
    const auto printCustomer = [&](SweepJob& job, const Recordset& customer) {
        const qint64 id = customer.Value(QStringLiteral("ID")).toLongLong();
        const QString knr = SweepVariables::Text(customer.Value(QStringLiteral("KNR")));
        designNames.defineEmpty(job);
        DefiniereKundenVariablen(job, customer);
        // The back has no room for the dialog's free lines.
        job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile1"), QStringLiteral(" "), Type::Text);
        job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile2"), QStringLiteral(" "), Type::Text);
        // Under code 56 the back takes the info lines from NR 5 on, and otherwise the first three.
        const int first = switches_.code56 ? 5 : 1;
        const int last = switches_.code56 ? 20 : 3;
        const QList<InfoLine> lines = ReadInfoLines(connection, id, first, last);
        for (int n = 1; n <= last; ++n) {
            // Texts below the first number get a negative place and stay blank: with code 56 that
            // is 01 to 04, and 05 takes the first line found. From there the lines close up, so NR
            // 5 and 8 fill texts 05 and 06.
            const int place = n - first;
            job.defineVariable(ZusatztextName(n),
                               place >= 0 && place < lines.size() ? lines.at(place).text : QStringLiteral(" "),
                               Type::Text);
        }
        const int backs = EvidenzRueckseiten(services.DueCount(id, knr), services.Crosstab(id, knr));
        // Every back of the customer shows its first register line.
        defineRegister(*print_, job, connection, id, kinds, false, QStringLiteral(" "));
        // With no backs to print the loop is skipped and the customer counts as done without a
        // failure.
        for (int card = 0; card < backs; ++card) {
            job.defineVariable(QStringLiteral("Kehrkartei.Nummer"), QString::number(card + 1), Type::Text);
            // The carry-over mark stands on each back but the last: of three backs, 1 and 2 show
            // it and 3 gets an empty text.
            job.defineVariable(QStringLiteral("Kehrkartei.Uebertrag"),
                               card + 1 < backs ? QString::fromUtf8("Übertrag") : QString(), Type::Text);
            // A code other than 0 ends this customer at once and goes back to the course, leaving
            // the remaining backs unprinted.
            if (const int printed = job.printCard())
                return printed;
        }
        return int(JobResult::Ok);
    };
    // No order is given, so the course uses its default, whereas the two priced prints ask for
    // KNR.
    RunCardCourse(back, {.title = QStringLiteral("Evidenz-Kehrkartei"),
                         .phrase = QString::fromUtf8("Drucke Evidenz-Kehrkartei für Kunde "),
                         .defineDesign = defineDesign,
                         .printCustomer = printCustomer});
}
