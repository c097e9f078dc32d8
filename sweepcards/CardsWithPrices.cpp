// The sweep cards with prices: before a customer's cards print, the tariff
// engine prices its due planned services into its store; every cell shows
// the month code with its gross value and unit price, every month the
// customer's total, with the appointment wishes and the colours of the
// customer and its info lines.
#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportValue.h"
#include "sweepcards/PricedCards.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepJob.h"
#include "sweepcards/SweepVariables.h"

#include <QHash>
#include <initializer_list>
#include <tuple>

namespace Type = ReportEngine::ValueType;
namespace JobResult = ReportEngine::JobResult;

namespace {

// Kept as text because defineVariable takes every content as a string, with its type beside it.
const QString kWhite = QStringLiteral("16777215");

// The card of a form key: rows, months, the customers' order and whether
// lower-case month codes are priced as their capitals.
struct PriceCardForm {
    // These defaults also serve a form key that priceCardForm does not list.
    int rows = 7;
    int months = 12;
    bool byMatchcode = false;
    bool lowerCase = false;
};

PriceCardForm priceCardForm(const QString& key) {
    // The values follow the member order of PriceCardForm: rows, months, byMatchcode, lowerCase.
    // {7, 12, true, false} is thus a card of seven rows and twelve months, printed in MATCHCODE
    // order, without lower-case pricing.
    static const QHash<QString, PriceCardForm> kForms{
        {QStringLiteral("Kehrkartei Klein (6 Monate/Seite)"), {7, 6, false, false}},
        {QStringLiteral("Kehrkartei Gross (12 Monate/Seite)"), {11, 12, false, false}},
        {QStringLiteral("Kehrkartei Klein (12 Monate/Seite)"), {7, 12, false, false}},
        {QStringLiteral("Kehrkartei Wiesenhalter"), {9, 12, false, false}},
        {QStringLiteral("Kehrkartei Olsburger"), {7, 12, true, false}},
        {QStringLiteral("Kehrkartei Salzburg mit Preis (6 Monate/Seite)"), {7, 6, false, true}},
        {QStringLiteral("Kehrkartei Salzburg mit Preis (12 Monate/Seite)"), {7, 12, false, true}},
    };
    // An unknown key raises no error: it gets 7 rows, 12 months, KNR order and no lower-case
    // pricing.
    return kForms.value(key, {});
}

// Only a missing or null value turns white; a stored 0 is a colour of its own and is passed on.
QString colourOf(const QVariant& value) {
    return value.isValid() && !value.isNull() ? SweepVariables::Number(value.toDouble()) : kWhite;
}

// The appointment wishes and the other columns the priced card adds to
// every card's customer names.
void defineCustomerExtras(SweepJob& job, const Recordset& customer) {
    // A null column becomes an empty text, so the variable is defined for every customer and
    // cannot keep the previous one's content.
    const auto text = [&customer](const char* column) {
        const QVariant value = customer.Value(QString::fromLatin1(column));
        return value.isValid() && !value.isNull() ? value.toString() : QString();
    };
    const auto boolean = [&customer](const char* column) {
        return SweepVariables::Boolean(customer.Value(QString::fromLatin1(column)));
    };
    job.defineVariable(QStringLiteral("Kunde.Telefax"), text("FAX"), Type::Text);
    job.defineVariable(QStringLiteral("Kunde.Matchcode"), text("MATCHCODE"), Type::Text);
    job.defineVariable(QStringLiteral("Kunde.Zeilenfarbe"), colourOf(customer.Value(QStringLiteral("ZeilenFarbe"))),
                       Type::Number);
    job.defineVariable(QStringLiteral("Kunde.NichtAbrechnen"), boolean("NichtAbrechnen"), Type::Boolean);
    job.defineVariable(QStringLiteral("Kunde.Barzahler"), boolean("Barzahler"), Type::Boolean);
    // A customer without an appointment time gets day number 0, so both variables are still
    // defined with a value of their type.
    for (const char* column : {"TerminUhrzeitVon", "TerminUhrzeitBis"})
        job.defineVariable(QStringLiteral("Kunde.") + QString::fromLatin1(column),
                           SweepVariables::DayNumber(customer.Value(QString::fromLatin1(column)))
                               .value_or(QStringLiteral("0")),
                           Type::DayNumber);
    // The column name doubles as the variable name behind "Kunde.", so these five words must match
    // the database columns as well as the names in the design.
    for (const char* day : {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag"}) {
        const QString column = QStringLiteral("TerminWochentag") + QString::fromLatin1(day);
        job.defineVariable(QStringLiteral("Kunde.") + column, SweepVariables::Boolean(customer.Value(column)),
                           Type::Boolean);
    }
    job.defineVariable(QStringLiteral("Kunde.TerminAnmerkung"), text("TerminAnmerkung"), Type::Text);
}

// Info lines NR 1 to 3 in turn with their colours; white blanks for the rest.
void defineColouredInfoLines(SweepJob& job, const QList<InfoLine>& lines) {
    // Slots are filled by position in the list, not by a number stored in the line: a list of two
    // lines fills slots 1 and 2, and slot 3 gets a blank on white. Lines beyond the third are
    // ignored. The colour names carry two digits, as in ZusatztextFarbe02.
    for (int n = 1; n <= 3; ++n) {
        const InfoLine* line = n <= lines.size() ? &lines.at(n - 1) : nullptr;
        job.defineVariable(ZusatztextName(n), line ? line->text : QStringLiteral(" "), Type::Text);
        job.defineVariable(QStringLiteral("Kehrkartei.ZusatztextFarbe%1").arg(n, 2, 10, QLatin1Char('0')),
                           line ? colourOf(line->colour) : kWhite, Type::Number);
    }
}

} // namespace

// Gives every variable of the priced card a sample content, so that the form can be laid out
// without a customer. It clears the job first, then adds the company, the customer and the card's
// own variables. The months and rows passed in decide how many month and cell variables exist, so
// they must be those of the form that will be printed.
void SweepDocuments::DefiniereKehrkarteiPreisDesign(SweepJob& job, int months, int rows) {
    job.clearVariables();
    DefiniereFirmenstammVariablen(job);
    DefiniereKundenDesign(job);
    const QString today = SweepVariables::Date(Clock::today());
    // The same names and types as in defineCustomerExtras. A column added in one place belongs in
    // the other too, or the design and the printed card no longer offer the same variables.
    for (const auto& [name, content, type] : std::initializer_list<std::tuple<const char*, QString, int>>{
             {"Kunde.Telefax", QStringLiteral("Fax"), Type::Text},
             {"Kunde.Matchcode", QStringLiteral("MATCH"), Type::Text},
             {"Kunde.Zeilenfarbe", kWhite, Type::Number},
             {"Kunde.NichtAbrechnen", QStringLiteral("F"), Type::Boolean},
             {"Kunde.Barzahler", QStringLiteral("F"), Type::Boolean},
             {"Kunde.TerminUhrzeitVon", today, Type::DayNumber},
             {"Kunde.TerminUhrzeitBis", today, Type::DayNumber},
             {"Kunde.TerminWochentagMontag", QStringLiteral("F"), Type::Boolean},
             {"Kunde.TerminWochentagDienstag", QStringLiteral("F"), Type::Boolean},
             {"Kunde.TerminWochentagMittwoch", QStringLiteral("F"), Type::Boolean},
             {"Kunde.TerminWochentagDonnerstag", QStringLiteral("F"), Type::Boolean},
             {"Kunde.TerminWochentagFreitag", QStringLiteral("F"), Type::Boolean},
             {"Kunde.TerminAnmerkung", QString(), Type::Text},
         })
        job.defineVariable(QString::fromLatin1(name), content, type);
    for (int n = 1; n <= 3; ++n) {
        job.defineVariable(ZusatztextName(n), QStringLiteral(" "), Type::Text);
        job.defineVariable(QStringLiteral("Kehrkartei.ZusatztextFarbe%1").arg(n, 2, 10, QLatin1Char('0')), kWhite,
                           Type::Number);
    }
    job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile1"), QStringLiteral(" "), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile2"), QStringLiteral(" "), Type::Text);
    // These names end in a plain digit (KesselNr1), unlike the info line colours and month totals,
    // which are padded to two.
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        job.defineVariable(QStringLiteral("Kehrkartei.KesselMess.KesselNr") + n, QStringLiteral(" "), Type::Text);
        job.defineVariable(QStringLiteral("Kehrkartei.KesselMess.KType") + n, QStringLiteral(" "), Type::Text);
        job.defineVariable(QStringLiteral("Kehrkartei.KesselMess.Brennstoffname") + n, QStringLiteral(" "),
                           Type::Text);
        job.defineVariable(QStringLiteral("Kehrkartei.KesselMess.LetztesMDDat") + n, QStringLiteral("1E+100"),
                           Type::DayNumber);
        job.defineVariable(QStringLiteral("Kehrkartei.KesselMess.AnlassText") + n, QStringLiteral(" "),
                           Type::Text);
    }
    job.defineVariable(QStringLiteral("Kehrkartei.Nummer"), QStringLiteral("1"), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Uebertrag"), QString::fromUtf8("Übertrag"), Type::Text);
    DefinePricedRowSamples(job, months, rows, Switches().datesOnCards());
    // Runs only to the months of the form: a six-month card gets BetragMonat01 to BetragMonat06
    // and no more.
    for (int m = 1; m <= months; ++m) {
        job.defineVariable(SweepVariables::Monat(m), MonatsName(m), Type::Text);
        job.defineVariable(QStringLiteral("Kehrkartei.BetragMonat%1").arg(m, 2, 10, QLatin1Char('0')),
                           QStringLiteral("0"), Type::Number);
    }
    job.defineVariable(QStringLiteral("Kehrkartei.Kesselnummern"), QStringLiteral("*, 15000, 15500, 16000"),
                       Type::Text);
}

// Prints the priced cards of one form. The form key fixes the layout and the order; RunCardCourse
// then calls printCustomer with a customer, which prices it, defines its variables, fills the grid
// and prints. The run collects what failed on the way and reports it once, after the course. If
// the form is not there, nothing is priced or printed.
void SweepDocuments::DruckKehrunterlagenMitPreisProX(const SweepArguments& a) {
    if (!FormularVorhanden(a.strWelcheListe,
                           NoFormMessage(a.strWelcheListe)))
        return;
    const PriceCardForm form = priceCardForm(a.strWelcheListe);
    // The design and the grid below take months and rows from the same form; if they differed, the
    // grid would fill cells the design does not know.
    const auto defineDesign = [&](SweepJob& job) { DefiniereKehrkarteiPreisDesign(job, form.months, form.rows); };
    const DesignNames designNames(defineDesign);
    PricedRun run(Database());
    PricedGrid grid(a,
                    {.rows = form.rows,
                     .months = form.months,
                     .monthTotals = true,
                     .performedDates = switches_.code59},
                    Database().GetConnection());
    Connection& connection = Database().GetConnection();
    const auto printCustomer = [&](SweepJob& job, const Recordset& customer) {
        const qint64 id = customer.Value(QStringLiteral("ID")).toLongLong();
        // Comes before this customer's own definitions, which then replace the empty contents;
        // afterwards it would wipe them.
        designNames.defineEmpty(job);
        // Pricing must come before grid.read, which takes its prices from the run's store. Only
        // the two Salzburg forms set lowerCase.
        const bool priced = run.price(a, customer, false, form.lowerCase);
        DefiniereKundenVariablen(job, customer);
        defineCustomerExtras(job, customer);
        // Each step that fails is listed at the end; the cards print with
        // what the other steps gave.
        const auto step = [&](const std::function<void()>& work) {
            // Only an AppError is held back, and only for work wrapped in a step. Pricing and the
            // customer's variables above run outside, so an error from them leaves printCustomer.
            try {
                work();
            } catch (const AppError& error) {
                run.stepFailed(customer, error);
            }
        };
        // The same switch sets performedDates in the grid, so the dates are read just when the
        // grid is told to use them.
        if (switches_.code59)
            step([&] { grid.readPerformedDates(id); });
        step([&] {
            // The list is read before defineVariable is called, so when reading fails the variable
            // keeps the content it had from defineEmpty.
            job.defineVariable(QStringLiteral("Kehrkartei.Kesselnummern"),
                               switches_.bundesland == 5 ? Kesselnummern(connection, id) : QString(), Type::Text);
        });
        // Puts white blanks in all three slots first: if ReadInfoLines fails in the next step, no
        // slot has been touched there and the blanks remain.
        defineColouredInfoLines(job, {});
        step([&] { defineColouredInfoLines(job, ReadInfoLines(connection, id, 1, 3)); });
        // An unpriced customer still gets its card. The null store keeps the grid from taking
        // prices out of a store that was not filled for this customer.
        step([&] { grid.read(customer, priced ? &run.store() : nullptr); });
        return grid.printCards(job);
    };
    RunCardCourse(a, {.title = QStringLiteral("Kehrkartei"),
                      .phrase = QString::fromUtf8("Drucke Kehrkartei für Kunde "),
                      .defineDesign = defineDesign,
                      .printCustomer = printCustomer,
                      .order = form.byMatchcode ? QStringLiteral(" ORDER BY MATCHCODE;") : QStringLiteral(" ORDER BY KNR;")});
    // Must follow the course, since the failures it reports are gathered while the customers
    // print.
    run.reportWhatWasNotPriced();
}
