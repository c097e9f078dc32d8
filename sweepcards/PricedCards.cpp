// The parts the priced sweep cards share: the tariff engine in store mode
// per customer, the grid of priced cells read from its store, and the
// empty values that replace the designer's samples on printed cards.
#include "sweepcards/PricedCards.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "reports/clsFormulare.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepJob.h"
#include "sweepcards/SweepVariables.h"
#include "tariff/clsTarifberechnung.h"

namespace Type = ReportEngine::ValueType;
namespace JobResult = ReportEngine::JobResult;

namespace {

// Takes down the names a designer's set defines, and nothing else.
class NameCollector final : public SweepJob {
public:
    // Holds only a reference, so the list must outlive the collector; DesignNames passes its own
    // member.
    explicit NameCollector(QList<std::pair<QString, int>>& names) : names_(names) {}

    void clearVariables() override {}
    void defineVariable(const QString& name, const QString&, int type) override {
        // The print defines the firm settings and the dialog's free lines itself.
        if (name.startsWith(QStringLiteral("Firmenstamm.")) ||
            name.startsWith(QStringLiteral("Kehrkartei.Zusatzzeile")))
            return;
        names_.append({name, type});
    }
    void defineField(const QString&, const QString&, int) override {}
    // Goes through defineVariable so that the same two groups of names are left out here as well.
    void defineAll(const ReportEngine::ReportNames& names) override {
        for (const QString& name : names.variableNames())
            defineVariable(name, QString(), names.variable(name)->type);
    }
    void design(const Project&) override {}
    // This and the following methods report success without doing anything, so a design function
    // runs through to its end as it would with a real job.
    int start(const Project&) override { return JobResult::Ok; }
    bool progress(const QString&, int) override { return true; }
    int printCard() override { return JobResult::Ok; }
    int printRow() override { return JobResult::Ok; }
    int printRowsEnd() override { return JobResult::Ok; }
    int finish() override { return JobResult::Ok; }
    void abort() override {}

private:
    QList<std::pair<QString, int>>& names_;
};

// The value has to suit the type the name was designed with: numbers get "0", booleans "F", both
// date types "1E+100" for no date, and everything else empty text.
QString emptyOf(int type) {
    switch (type) {
    case Type::Number:
        return QStringLiteral("0");
    case Type::Boolean:
        return QStringLiteral("F");
    case Type::Date:
    case Type::DayNumber:
        return QStringLiteral("1E+100");
    default:
        return QString();
    }
}

QString money(Cents amount) {
    return SweepVariables::Number(amount.toDouble());
}

// Builds the key under which readPerformedDates files a date and defineMonths looks it up, so both
// must pass the parts in the same form. Service 1001, running number 2, month 3 gives "#1001|2|3".
// The bars keep running number 1 in month 12 apart from running number 11 in month 2.
QString dateKey(const QString& lnr, const QString& lfdNr, int month) {
    return QLatin1Char('#') + lnr + QLatin1Char('|') + lfdNr + QLatin1Char('|') + QString::number(month);
}

} // namespace

// --- Info lines ------------------------------------------------------------------------------

QList<InfoLine> ReadInfoLines(Connection& connection, qint64 customerId, int fromNr, int toNr) {
    // The list follows the rows found, not the range asked for: missing numbers leave no gap and a
    // number stored twice appears twice. Callers that need a line at a fixed place must look at
    // nr. Empty text becomes one blank.
    QList<InfoLine> lines;
    RecordsetPtr rows = connection.Execute(QStringLiteral("SELECT * FROM DI WHERE KundenNr= %1 AND NR between "
                                                          "%2 and %3 ORDER BY NR")
                                               .arg(customerId)
                                               .arg(fromNr)
                                               .arg(toNr));
    for (; !rows->Eof(); rows->MoveNext()) {
        const QString text = SweepVariables::Text(rows->Value(QStringLiteral("Text")));
        lines.append({.nr = rows->Value(QStringLiteral("NR")).toInt(),
                      .text = text.isEmpty() ? QStringLiteral(" ") : text,
                      .colour = rows->Value(QStringLiteral("ZeilenFarbe"))});
    }
    return lines;
}

// This one form has fixed measures; all other keys are left to CardGeometry::Of. Callers use the
// result for both the design and the grid, so that the two agree on months and rows.
CardGeometry PricedCardGeometry(const QString& key) {
    if (key == QStringLiteral("Kehrkartei Wiesenhalter"))
        return {12, 9};
    return CardGeometry::Of(key);
}

// Pads the number to two digits, so 3 gives "Kehrkartei.Zusatztext03" and 11 gives
// "Kehrkartei.Zusatztext11".
QString ZusatztextName(int number) {
    return QStringLiteral("Kehrkartei.Zusatztext%1").arg(number, 2, 10, QLatin1Char('0'));
}

// --- Designer's names ---------------------------------------------------------------

DesignNames::DesignNames(const std::function<void(SweepJob&)>& defineDesign) {
    // The collector lives only for this constructor. What remains is names_, in the order the
    // design defined the names.
    NameCollector collector(names_);
    defineDesign(collector);
}

// Replays the collected names with the empty value of their type. Names that a card does not
// define afterwards thus print empty instead of showing the designer's sample.
void DesignNames::defineEmpty(SweepJob& job) const {
    for (const auto& [name, type] : names_)
        job.defineVariable(name, emptyOf(type), type);
}

// --- Pricing ---------------------------------------------------------------------------

PricedRun::PricedRun(clsDatabase& database) : engine_(std::make_unique<clsTarifberechnung>()) {
    engine_->Database(database);
    // The engine reports an error by signal while it calculates; the text is kept here until
    // price() reads the outcome. Only the last error of a calculation survives. The lambda holds
    // this object's address, so a PricedRun must stay where it was made.
    QObject::connect(engine_.get(), &clsTarifberechnung::TarifFehler,
                     [this](const AppError& error) { engineError_ = error.err.Description; });
}

// Defined here, where the engine's header is included, because unique_ptr needs the complete type
// to delete it.
PricedRun::~PricedRun() = default;

clsDLSollPauschal& PricedRun::store() {
    return engine_->DLSollPauschal();
}

// Prices one customer and returns true only if the engine reports it as priced. The old error text
// is cleared first, since otherwise a failure could be listed with the message of an earlier
// customer. All settings are passed again for each customer, and the two flags go to the engine as
// -1 or 0.
bool PricedRun::price(const SweepArguments& a, const Recordset& customer, bool headsOnly, bool lowerCase) {
    engineError_.clear();
    engine_->Jahr(a.iJahr);
    engine_->MonatVon(a.MonatVon);
    engine_->MonatBis(a.MonatBis);
    engine_->Permanent(false);
    engine_->VerwendeSoll(true);
    engine_->KundeID(long(customer.Value(QStringLiteral("ID")).toLongLong()));
    engine_->BerechneTarifFuerKunden(headsOnly ? -1 : 0, lowerCase ? -1 : 0);
    switch (engine_->lastOutcome()) {
    case TariffOutcome::Priced:
        return true;
    case TariffOutcome::Failed:
        failures_ << SweepVariables::Text(customer.Value(QStringLiteral("KNR"))) + QStringLiteral(": ") + engineError_;
        break;
    case TariffOutcome::NothingToPrice:
        break;
    }
    // Reached by both outcomes without a price, but only a failure also leaves a line in
    // failures_. Three customers with nothing to price and one failure give a count of 4 and one
    // line.
    ++unpriced_;
    return false;
}

// For errors outside the calculation: the customer is listed but not counted as unpriced, so the
// final message can hold failures without a count.
void PricedRun::stepFailed(const Recordset& customer, const AppError& error) {
    failures_ << SweepVariables::Text(customer.Value(QStringLiteral("KNR"))) + QStringLiteral(": ") + error.err.Description;
}

void PricedRun::reportWhatWasNotPriced() const {
    if (unpriced_ == 0 && failures_.isEmpty())
        return;
    QString text;
    // A message set for the run replaces the standard one. It needs a %1 as well, which takes the
    // number of customers.
    if (unpriced_ > 0 && !unpricedMessage_.isEmpty())
        text = unpricedMessage_.arg(unpriced_);
    else if (unpriced_ > 0)
        text = QString::fromUtf8(Globales::Lang("Für %1 Kunden konnte der Tarif nicht berechnet werden; ihre "
                                                "Kehrkarteien zeigen keine Preise.",
                                                "Per %1 clienti non è stato possibile calcolare la tariffa; "
                                                "le loro schede non mostrano prezzi."))
                   .arg(unpriced_);
    if (!failures_.isEmpty()) {
        // The first few are enough to find the cause; the log has the rest.
        constexpr int kShown = 10;
        // The empty line separates the count from the failures and is left out when there are only
        // failures.
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QString::fromUtf8(Globales::Lang("Fehler bei Kunde:", "Errore per il cliente:"));
        for (int n = 0; n < failures_.size() && n < kShown; ++n)
            text += QLatin1Char('\n') + failures_.at(n);
        // Up to ten failures are shown and nothing is logged. With twelve, the message shows ten
        // and an ellipsis, and all twelve go to the log, including those already shown.
        if (failures_.size() > kShown) {
            text += QStringLiteral("\n…");
            for (const QString& failure : failures_)
                Globales::WriteLog(failure, 1);
        }
    }
    Globales::ShowMessage(text, MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
}

// --- The priced grid ---------------------------------------------------------------------

PricedGrid::PricedGrid(const SweepArguments& a, const PricedLayout& layout, Connection& connection)
    : a_(a), layout_(layout), connection_(connection) {}

// Loads everything the card methods need for one customer, so it must run before cards(),
// defineCard() or printCards(). If prices are wanted, the store must already hold this customer's
// lines; a null pointer means cards without prices.
void PricedGrid::read(const Recordset& customer, clsDLSollPauschal* prices) {
    customerId_ = customer.Value(QStringLiteral("ID")).toLongLong();
    const QString knr = SweepVariables::Text(customer.Value(QStringLiteral("KNR")));
    // Everything from the previous customer is dropped before the first query, so that the early
    // returns below cannot leave old prices behind for this one.
    crosstab_ = {};
    due_ = 0;
    prices_ = nullptr;
    stored_.clear();
    // Prepared with the first customer, bound for each.
    if (!crosstabRows_)
        crosstabRows_ = std::make_shared<BoundStatement>(
            connection_, SweepSql::PricedCrosstabRows(a_.iJahr, a_.strLNR, layout_.key, layout_.quantityPad));
    // Only the customer's ID and number change between customers; year, excluded services and
    // layout are part of the statement's text and therefore stay fixed for the life of the grid.
    crosstabRows_->query(customerId_, knr);
    crosstab_ = ServiceCrosstab::Pivot(*crosstabRows_);
    // The excluded services are left out of the count unless the dialog or the layout asks for all
    // of them. In that case due_ can be larger than the number of crosstab columns; cards() passes
    // on both figures.
    if (!dueServices_)
        dueServices_ = std::make_shared<BoundStatement>(
            connection_, SweepSql::DueServices(a_.iJahr, a_.optCountAlleLeistungen || layout_.countExcluded
                                                              ? QString()
                                                              : a_.strLNR));
    for (dueServices_->query(customerId_, knr); dueServices_->next();)
        ++due_;
    if (!prices)
        return;
    const std::optional<QList<clsDLSollPauschal::Wertzeile>> stored = prices->WertzeilenDesKunden(customerId_);
    if (!stored)
        return; // reported by the store: these cards show no prices
    // Set together and last: a non-null prices_ means that stored_ holds the lines of the current
    // customer. cellPrice and monthTotal rely on this.
    stored_ = *stored;
    prices_ = prices;
}

// Fills the dates that defineMonths shows in the cells, so it has to run for each customer before
// the cards are printed. read() does not clear them; this method does. The columns are service
// number, running number, month and date.
void PricedGrid::readPerformedDates(qint64 customerId) {
    dates_.clear();
    for (RecordsetPtr rows = connection_.Execute(SweepSql::PerformedDatesOfYearBefore(customerId, a_.iJahr));
         !rows->Eof(); rows->MoveNext()) {
        const std::optional<QString> day = SweepVariables::DayNumber(rows->Value(3));
        // Skipped before the key is filed, so that a row without a usable date does not block a
        // later row of the same service and month.
        if (!day)
            continue;
        const QString key = dateKey(SweepVariables::Text(rows->Value(0)), SweepVariables::Text(rows->Value(1)), rows->Value(2).toInt());
        // The first dated row of a service and month wins, which makes the row order of the query
        // decide which date is printed.
        if (!dates_.contains(key))
            dates_.insert(key, *day);
    }
}

int PricedGrid::cards() const {
    return CardSpread::Cards(due_, crosstab_.columnCount(), layout_.rows);
}

// The card index counts from 0 but the printed number from 1. The carry-over text appears on every
// card but the last: of three cards, the first and second have it.
void PricedGrid::defineCard(SweepJob& job, int card) const {
    const int count = cards();
    job.defineVariable(QStringLiteral("Kehrkartei.Nummer"), QString::number(card + 1), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Uebertrag"),
                       card + 1 < count ? QString::fromUtf8("Übertrag") : QString(), Type::Text);
    defineRows(job, card);
    defineMonths(job, card);
}

int PricedGrid::printCards(SweepJob& job) const {
    for (int card = 0; card < cards(); ++card) {
        defineCard(job, card);
        // A nonzero result ends this customer's cards at once and goes back to the caller. A
        // customer with no cards prints nothing and counts as Ok.
        if (const int printed = job.printCard())
            return printed;
    }
    return JobResult::Ok;
}

void PricedGrid::defineRows(SweepJob& job, int card) const {
    // Defines one row more than the layout has, as DefinePricedRowSamples does. CardSpread::Column
    // gives the crosstab column for the row, and a negative result means no service there; such
    // rows are still defined, as empty, because the previous card's text would otherwise remain.
    for (int r = 1; r <= layout_.rows + 1; ++r) {
        const int column = CardSpread::Column(card, r, layout_.rows, crosstab_.columnCount());
        const QString key = column >= 0 ? crosstab_.keys().at(column) : QString();
        const QString row = QString::number(r);
        if (layout_.key == SweepSql::PricedKey::Monthly) {
            // Takes the first four characters as the service number, skips one separator and uses
            // the rest as the running number. This depends on service numbers being exactly four
            // characters long.
            const QString service = SweepDocuments::LeistungAusSpaltenname(key);
            job.defineVariable(QStringLiteral("Leistung.LNR") + row, service.left(4), Type::Text);
            job.defineVariable(QStringLiteral("Leistung.Lfd") + row, service.mid(5), Type::Text);
            job.defineVariable(QStringLiteral("Leistung.Bauart") + row,
                               column >= 0 ? SweepDocuments::BauartAusSpaltenname(key) : QString(), Type::Text);
            continue;
        }
        // The other keys are split at the bars: 1 service number, 2 running number, 3 construction
        // type, 4 to 6 the extra labels; part 0 is not printed. A row without a service has an
        // empty key, and asking for a part beyond the end gives empty text.
        const QStringList parts = key.split(QLatin1Char('|'));
        const auto part = [&parts](int n) { return n < parts.size() ? parts.at(n) : QString(); };
        job.defineVariable(QStringLiteral("Leistung.LNR") + row, part(1), Type::Text);
        job.defineVariable(QStringLiteral("Leistung.Lfd") + row, part(2), Type::Text);
        job.defineVariable(QStringLiteral("Leistung.Bauart") + row, part(3), Type::Text);
        if (!layout_.sixLabels)
            continue;
        job.defineVariable(QStringLiteral("Leistung.Z1") + row, part(4), Type::Text);
        job.defineVariable(QStringLiteral("Leistung.TextFeld1_") + row, part(5), Type::Text);
        job.defineVariable(QStringLiteral("Leistung.TextFeld2_") + row, part(6), Type::Text);
    }
}

// The months of the chosen range in positions 1 onwards; positions of the
// form beyond the range stay empty, and a range longer than the form
// defines all of its positions.
void PricedGrid::defineMonths(SweepJob& job, int card) const {
    // April to September gives 6, so on a form of twelve months the positions 1 to 6 show months 4
    // to 9 and 7 to 12 stay empty. A range that ends before it begins counts as 0 and leaves all
    // positions empty.
    const int span = qMax(0, a_.MonatBis - a_.MonatVon + 1);
    for (int m = 1; m <= qMax(span, layout_.months); ++m) {
        const int month = a_.MonatVon + m - 1;
        const bool chosen = m <= span;
        job.defineVariable(SweepVariables::Monat(m), chosen ? SweepDocuments::MonatsName(month) : QString(),
                           Type::Text);
        if (layout_.monthTotals)
            job.defineVariable(QStringLiteral("Kehrkartei.BetragMonat%1").arg(m, 2, 10, QLatin1Char('0')),
                               money(chosen ? monthTotal(month) : Cents()), Type::Number);
        // Stays null for positions outside the range, and is tested again for each row, so that
        // those cells are defined empty with zero amounts.
        const QStringList* cells = chosen ? crosstab_.month(month) : nullptr;
        for (int r = 1; r <= layout_.rows + 1; ++r) {
            const int column = CardSpread::Column(card, r, layout_.rows, crosstab_.columnCount());
            const QString cellName = QString::number(m) + QLatin1Char('_') + QString::number(r);
            const QString cell = cells && column >= 0 ? cells->at(column) : QString();
            // A cell holds the ID of the planned service, a semicolon and the text to print:
            // "4711;X" is priced by ID 4711 and prints "X". Only the first semicolon divides, so
            // the text may contain more. A cell without one prints empty with the value 0.
            const qsizetype semicolon = cell.indexOf(QLatin1Char(';'));
            const Price price =
                semicolon >= 0 ? cellPrice(cell.left(semicolon).toLongLong(), month) : Price{};
            job.defineVariable(QStringLiteral("Leistung.Feld") + cellName,
                               semicolon >= 0 ? cell.mid(semicolon + 1) : QString(), Type::Text);
            job.defineVariable(QStringLiteral("Leistung.Wert") + cellName, money(price.value), Type::Number);
            if (layout_.unitPrice)
                job.defineVariable(QStringLiteral("Leistung.EinzelPreis") + cellName, money(price.unit),
                                   Type::Number);
            if (!layout_.performedDates)
                continue;
            QString day = QStringLiteral("0");
            if (semicolon >= 0) {
                const QStringList parts = crosstab_.keys().at(column).split(QLatin1Char('|'));
                // Uses the same key parts as the row labels and the calendar month, not the
                // position: with a range from April, position 1 looks up month 4. Without a
                // recorded date the cell keeps "0".
                day = dates_.value(dateKey(parts.value(1), parts.value(2), month), day);
            }
            job.defineVariable(QStringLiteral("Leistung.Datum") + cellName, day, Type::DayNumber);
        }
    }
}

// Picks the stored lines of one planned service and lets the store work out the amount. Normally
// these are all its lines of the month; with firstLineValue it is the first line found, whatever
// its month. Without a store both amounts are zero.
PricedGrid::Price PricedGrid::cellPrice(qint64 dlSollId, int month) const {
    if (!prices_)
        return {};
    QList<clsDLSollPauschal::Wertzeile> lines;
    for (const clsDLSollPauschal::Wertzeile& line : stored_) {
        if (line.DLSoll_ID != dlSollId || (!layout_.firstLineValue && line.Monat != month))
            continue;
        lines.append(line);
        if (layout_.firstLineValue)
            break;
    }
    // The value must be taken first: EinzelPreis is given no lines of its own, so it is asked only
    // after WertAus has worked on the lines of this cell.
    const Cents value = prices_->WertAus(lines);
    return {value, prices_->EinzelPreis()};
}

// Every line stored for the card's customer in the month, also those of
// services left off the card; its dependants' lines are theirs.
Cents PricedGrid::monthTotal(int month) const {
    if (!prices_)
        return {};
    // Selects by customer and month, not by planned service as cellPrice does, so the total can be
    // higher than the sum of the values shown on the cards.
    QList<clsDLSollPauschal::Wertzeile> lines;
    for (const clsDLSollPauschal::Wertzeile& line : stored_)
        if (line.KundenNr == customerId_ && line.Monat == month)
            lines.append(line);
    return prices_->WertAus(lines);
}

// --- Shared by the routines ---------------------------------------------------------------

void DefinePricedRowSamples(SweepJob& job, int months, int rows, bool lastYearsDates) {
    const int lastYear = Clock::today().year() - 1;
    // Covers the same extra row as the printed grid, so that the designer knows the names of that
    // row too.
    for (int r = 1; r <= rows + 1; ++r) {
        const QString row = QString::number(r);
        job.defineVariable(QStringLiteral("Leistung.Bauart") + row, QStringLiteral("BA") + row, Type::Text);
        job.defineVariable(QStringLiteral("Leistung.Z1") + row, QStringLiteral("Z1") + row, Type::Text);
        job.defineVariable(QStringLiteral("Leistung.LNR") + row, QStringLiteral("LNR") + row, Type::Text);
        job.defineVariable(QStringLiteral("Leistung.Lfd") + row, QStringLiteral("LFD") + row, Type::Text);
        job.defineVariable(QStringLiteral("Leistung.TextFeld1_") + row, QStringLiteral("TF1_") + row, Type::Text);
        job.defineVariable(QStringLiteral("Leistung.TextFeld2_") + row, QStringLiteral("TF2_") + row, Type::Text);
        // Unit prices are always among the samples, while the printed grid defines them only if
        // its layout asks for them.
        for (int m = 1; m <= months; ++m) {
            const QString cell = QString::number(m) + QLatin1Char('_') + row;
            job.defineVariable(QStringLiteral("Leistung.Feld") + cell, QStringLiteral("Feld") + cell, Type::Text);
            job.defineVariable(QStringLiteral("Leistung.Wert") + cell, QStringLiteral("0"), Type::Number);
            job.defineVariable(QStringLiteral("Leistung.EinzelPreis") + cell, QStringLiteral("0"), Type::Number);
            // The day follows the row but stops at 28, so that the date exists in every month: row
            // 3 in May gives the 3rd, row 30 in February the 28th.
            if (lastYearsDates)
                job.defineVariable(QStringLiteral("Leistung.Datum") + cell,
                                   SweepVariables::Date(QDate(lastYear, m, qMin(r, 28))), Type::DayNumber);
        }
    }
}

QString NoFormMessage(const QString& key) {
    return QString::fromUtf8("Sie haben noch kein Formular für '") + key + QStringLiteral("' hinterlegt!");
}

// Meant as the first step of a print routine: on false the user has already been told, and the
// caller just returns before anything is priced or printed.
bool SweepDocuments::FormularVorhanden(const QString& formKey, const QString& message) {
    if (clsFormulare().Item(formKey))
        return true;
    Globales::ShowMessage(message, MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
    return false;
}
