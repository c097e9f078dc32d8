// The sweep lists: one section per customer with its due services in
// blocks of twelve columns, plain, priced with the arrears, or priced with
// an appointment per customer.
#include "sweepcards/SweepLists.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/clsMousepointer.h"
#include "customers/CustomerRange.h"
#include "ledger/clsRueckstaende.h"
#include "reports/LLDefinitions.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportProject.h"
#include "sweepcards/AppointmentPlan.h"
#include "sweepcards/EmptySelection.h"
#include "sweepcards/PricedCards.h"
#include "sweepcards/ServiceCrosstab.h"
#include "sweepcards/SweepArguments.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepSql.h"
#include "sweepcards/SweepVariables.h"

#include <QHash>
#include <map>
#include <memory>

namespace Type = ReportEngine::ValueType;
namespace JobResult = ReportEngine::JobResult;

// --- Statements ----------------------------------------------------------------------------

namespace SweepListSql {

namespace {

// The brackets keep the range one condition wherever it is joined with AND. The customer selection
// and the crosstab both use it, so a listed customer's rows cover the months it was selected by.
QString monthRange(const SweepArguments& a) {
    return QStringLiteral("(DLSollDetail.Monat Between %1 and %2)").arg(a.MonatVon).arg(a.MonatBis);
}

} // namespace

// Everything after the subquery is appended as it stands, so `criterion` has to be empty or start
// with " AND ".
QString Customers(const SweepArguments& a, const QString& criterion, bool notCalculated) {
    // The planned months are asked through a subquery: a customer is listed
    // once, however many months it has in the range.
    QString sql = QStringLiteral("SELECT DS.* FROM DS WHERE DS.ID IN (SELECT DLSoll.KundenNr FROM DLSoll INNER "
                                 "JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL WHERE ") +
                  monthRange(a) + QStringLiteral(")") +
                  CustomerRange::AndCondition(a.strKNRVon, a.strKNRBis, QStringLiteral("DS.KNR")) + criterion;
    // Keeps the customers whose last calculation lies before the end of the range. With iJahr 2024
    // and MonatBis 6, a customer calculated up to 12/2023 or 5/2024 stays, one calculated up to
    // 6/2024 drops out.
    if (notCalculated)
        sql += QStringLiteral(" AND (DS.TarifberJahr < %1 OR (DS.TarifberJahr = %1 AND DS.TarifberMonat < %2)) ")
                   .arg(a.iJahr)
                   .arg(a.MonatBis);
    // The timed list hands out its appointments in this order, so the sort decides who comes first
    // as well as how the pages read.
    return sql + QStringLiteral(" ORDER BY DS.KNR;");
}

namespace {

// A cell is the quantity text, with Z1 right-aligned in three characters behind it when Z1 is
// above 1: SollVorgabe "1" and Z1 4 give "1  4". The priced lists put the DLSoll ID and a
// semicolon in front, as in "812;1  4"; defineMonth splits the cell there to find the price.
QString crosstabCell(Kind kind) {
    const QString quantity = QStringLiteral("[SollVorgabe] & IIf([DLSoll].[Z1]>1,right('   ' & [DLSoll].[Z1],3),'')");
    return kind == Kind::Priced ? QStringLiteral("[DLSoll.ID]& ';' & ") + quantity : quantity;
}

// The key becomes the column name that defineHeading takes apart again. The priced form carries
// the construction type's short text between "|" and "\", the plain form carries the type's ID
// after "|", which bauartText looks up. A change of the separators has to be made in both places.
QString crosstabKey(Kind kind) {
    return kind == Kind::Priced ? QStringLiteral("[LNR] & '/' & [lfdNr] & '|' & [BA].[BAKurztext] & '\\' & [Z1]")
                                : QStringLiteral("[LNR] & '/' & [lfdNr] & '|' & [DLSoll].[Bauart]");
}

// The planned months the crosstab reads, the customer's lines as `lines` gives them.
QString crosstabSource(Kind kind, const QString& lines, const SweepArguments& a, const QString& monthRestriction) {
    const QString J = QString::number(a.iJahr);
    // BA is joined from the left so that a service whose construction type has no row there still
    // gets its column. A line without planned months drops out all the same, because the month
    // range needs a Monat. `strLNR` and `monthRestriction` follow the closing bracket and
    // therefore have to bring their own AND or be empty.
    return QStringLiteral(
               "FROM (DS INNER JOIN (DLSoll LEFT JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL) "
               "ON DS.ID = DLSoll.KundenNr) LEFT JOIN BA ON BA.ID = DLSoll.Bauart WHERE (") +
           (kind == Kind::Priced ? J + QStringLiteral(" >= [Jahr] AND ") : QString()) +
           SweepSql::DueOrWithoutInterval(a.iJahr) + QStringLiteral(" AND ") + lines + QStringLiteral(" AND ") +
           monthRange(a) + QStringLiteral(") ") + a.strLNR + monthRestriction;
}

} // namespace

// The statement for one customer with its ID and number written into the text. It shares cell, key
// and source conditions with CrosstabRows, so a change to those helpers reaches both forms.
QString Crosstab(Kind kind, qint64 customerId, const QString& knr, const SweepArguments& a,
                 const QString& monthRestriction) {
    return SweepSql::PlannedMonthsCrosstab(
        crosstabCell(kind), crosstabKey(kind), SweepSql::DueRemainder(a.iJahr),
        crosstabSource(kind, SweepSql::LinesOfCustomerAndDependants(customerId, knr), a, monthRestriction));
}

// Leaves the customer open, to be bound at each query. One prepared statement can then serve every
// customer with the same month restriction, and the rows are pivoted in memory afterwards.
QString CrosstabRows(Kind kind, const SweepArguments& a, const QString& monthRestriction) {
    return SweepSql::PlannedMonthsCrosstabRows(
        crosstabCell(kind), crosstabKey(kind), SweepSql::DueRemainder(a.iJahr),
        crosstabSource(kind, SweepSql::LinesOfBoundCustomer(), a, monthRestriction));
}

// Turns a customer's last calculated month into a condition that is appended to the crosstab's
// WHERE. For the year 2024, a calculation up to 5/2024 gives "Monat > 5", one in 2023 gives no
// restriction, and so does a missing year.
QString MonthsNotCalculated(int year, const QVariant& tarifberJahr, const QVariant& tarifberMonat) {
    if (tarifberJahr.isNull() || !tarifberJahr.isValid())
        return QString();
    const int calculated = tarifberJahr.toInt();
    if (calculated == year)
        return QStringLiteral(" AND DLSollDetail.Monat > %1 ").arg(tarifberMonat.toInt());
    // Calculated beyond the asked year: months end at 12, so this condition matches none of them.
    if (calculated > year)
        return QStringLiteral(" AND DLSollDetail.Monat > 12 ");
    return QString();
}

} // namespace SweepListSql

// Rounds up to whole blocks: 12 columns give 1, 13 give 2, 25 give 3. No columns still give 1, so
// a customer without services gets its customer row, month rows and info lines.
int ListBlocks::Count(int columns) {
    return qMax(1, (columns + kColumns - 1) / kColumns);
}

// --- The print -----------------------------------------------------------------------------

namespace SweepListPrint {
namespace {

// Timed is the priced list plus an appointment. Code that concerns prices therefore asks
// `priced_`, which holds for both, and only the appointment code asks for Timed itself.
enum class ListKind { Plain, Priced, Timed };

const QString kPricedKey = QStringLiteral("Kehrliste mit Preis");
const QString kTimedKey = QStringLiteral("Kehrliste mit Preis und Zeitangabe");
// A block shows its twelve columns and, in field 13, the next block's first.
constexpr int kBlockFields = ListBlocks::kColumns + 1;

// "Liste." + name + the number with two digits. The rows of every customer
// define the same names again: each is made once.
QString numbered(const char* name, int n) {
    // Two digits with a leading zero: "Leistung" and 3 make "Liste.Leistung03", which has to match
    // the field name in the report project.
    const auto make = [name](int number) -> QString {
        return QStringLiteral("Liste.") + QLatin1String(name) + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    };
    // A number below 1 has no place in the cached list, where `n - 1` would be a negative index.
    if (n < 1)
        return make(n);
    // The key is the address of the name, not its text, so callers have to pass string literals. A
    // buffer reused for another name would get the names cached for the first one. Equal literals
    // at different addresses only cost a second entry.
    static QHash<const char*, QStringList> made;
    QStringList& names = made[name];
    while (names.size() < n)
        names.append(make(int(names.size()) + 1));
    return names.at(n - 1);
}

QString money(Cents amount) {
    return SweepVariables::Number(amount.toDouble());
}

// The field is always defined with a number: a customer without an appointment and a moment that
// yields no day number both get the same text, 1E+100.
QString moment(const std::optional<QDateTime>& value) {
    if (!value)
        return QStringLiteral("1E+100");
    return SweepVariables::DayNumber(*value).value_or(QStringLiteral("1E+100"));
}

// A customer's info lines in NR order: NR 1 to 3, and with the eleventh and
// twelfth NR 11 and 12 after them.
QStringList infoLines(Connection& connection, qint64 customerId, bool withEleventhAndTwelfth) {
    // The list is packed: a missing NR leaves no gap. With NR 1, 3 and 11 stored, the three texts
    // are entries 0, 1 and 2, and printSection puts them into Zusatzzeile01 to 03.
    QStringList lines;
    RecordsetPtr rows = connection.Execute(
        QStringLiteral("SELECT Text FROM DI WHERE KundenNr = %1 AND ((NR BETWEEN 1 AND 3)%2) ORDER BY NR")
            .arg(customerId)
            .arg(withEleventhAndTwelfth ? QStringLiteral(" OR (NR BETWEEN 11 AND 12)") : QString()));
    for (; !rows->Eof(); rows->MoveNext())
        lines << SweepVariables::Text(rows->Value(0));
    return lines;
}

// The values one customer's rows show, read before its rows print.
struct Section {
    ServiceCrosstab crosstab;
    QStringList infoLines;
    // The store's lines of this run; empty and unused without prices.
    QList<clsDLSollPauschal::Wertzeile> stored;
    // Null in the plain list, and in the priced lists when the customer could not be priced or its
    // stored lines could not be read; its amounts then show as 0. It points into the PricedRun of
    // printCustomers, which outlives each section.
    clsDLSollPauschal* prices = nullptr;
    // Set in the timed list only. It stays empty when the customer no longer fits into the window,
    // and the customer is printed all the same.
    std::optional<Appointment> appointment;
    Cents arrears;
};

// One list from the form lookup to the finished print, or its designer set. `run` checks the form
// and the selection, printCustomers walks the customers, `read` collects the values of one, and
// printSection turns them into rows. An object serves a single call, since its caches belong to
// one set of arguments.
class ListCourse {
public:
    ListCourse(SweepDocuments& documents, const SweepArguments& a, ListKind kind)
        : documents_(documents), a_(a), kind_(kind), priced_(kind != ListKind::Plain) {}

    void run(const std::function<std::unique_ptr<SweepJob>()>& openJob);
    void defineDesign(SweepJob& job, int columns);

private:
    QString formKey() const;
    void defineJobNames(SweepJob& job);
    void printCustomers(SweepJob& job, const QString& projectFile, Recordset& customers);
    Section read(const Recordset& customer, clsDLSollPauschal* prices);
    // The crosstab's rows under a customer's month restriction, prepared with
    // the first customer that has it.
    BoundStatement& crosstabRows(const QString& restriction);
    int printSection(SweepJob& job, const Recordset& customer, const LLDefinitions::RecordDefinitions& fields,
                     const Section& section);
    void blank(SweepJob& job);
    void defineHeading(SweepJob& job, const Section& section, int block);
    void defineMonth(SweepJob& job, const Section& section, int block, int month, qint64 customerId);
    QString bauartText(const QString& column);
    Connection& connection() { return documents_.Database().GetConnection(); }

    SweepDocuments& documents_;
    // Held by reference: the arguments have to live as long as the course.
    const SweepArguments& a_;
    const ListKind kind_;
    const bool priced_;
    // The caller's items as fields, collected once in `run` and defined again for each block of
    // each customer.
    ReportEngine::ReportNames callerFields_;
    // Short texts by construction type ID, including the empty text of an ID that was not found,
    // so no ID is queried twice.
    QHash<QString, QString> bauarten_;
    std::map<QString, std::unique_ptr<BoundStatement>> crosstabRows_;
    int headingFields_ = kBlockFields; // the highest "Liste.Leistung" number defined so far
};

// The priced lists print with fixed form keys; the plain list prints with the form the caller
// chose.
QString ListCourse::formKey() const {
    switch (kind_) {
    case ListKind::Priced:
        return kPricedKey;
    case ListKind::Timed:
        return kTimedKey;
    case ListKind::Plain:
        break;
    }
    return a_.strWelcheListe;
}

// The order matters: the form is checked before a job is opened, the customers are read before the
// print options appear, and the names are defined before the print starts. Failures thrown as
// AppError once the job is open are reported here and end the job without output.
void ListCourse::run(const std::function<std::unique_ptr<SweepJob>()>& openJob) {
    const QString key = formKey();
    SweepJob::Project project{.file = {},
                              .kind = ReportEngine::ProjectKind::List,
                              .title = QStringLiteral("Kehrliste"),
                              .preview = true,
                              .optionsDialog = documents_.OptionenDialog()};
    {
        const clsFormulare forms;
        project.file = forms.FormularName(key);
        project.preview = forms.FormularVorschau(key);
    }
    // An unregistered key or one without a project would hand the engine no file.
    if (project.file.isEmpty()) {
        Globales::ShowMessage(NoFormMessage(key), MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        return;
    }
    std::unique_ptr<SweepJob> job = openJob();
    try {
        documents_.Print().DefiniereVariablen(callerFields_, a_.Variablen, true, true);
        if (a_.nDesign) {
            // Has to come before defineJobNames, because defineDesign begins by forgetting every
            // name; the firm's and the caller's names would be lost the other way round.
            defineDesign(*job, ListBlocks::kColumns);
            defineJobNames(*job);
            job->design(project);
            return;
        }
        // An empty list is told before the print options are asked for: a
        // page with only its title would look like a list of nobody.
        RecordsetPtr customers;
        {
            clsMousepointer pointer;
            pointer.Hourglass();
            customers = connection().OpenRecordset(
                SweepListSql::Customers(a_, documents_.Parameter1(), a_.BoolUnberechnete));
        }
        if (customers->Eof()) {
            // The reason is worked out from the same arguments, criterion and switch as the
            // selection above. A new condition in Customers needs its counterpart here, or the
            // message names the wrong cause.
            EmptySelection::Tell(EmptySelection::Reason(
                connection(), QStringLiteral("FROM DS "),
                EmptySelection::Lists(a_, documents_.Parameter1(), a_.BoolUnberechnete)));
            return;
        }
        defineJobNames(*job);
        if (job->start(project) != JobResult::Ok)
            return; // cancelled in the print options, or reported
        printCustomers(*job, project.file, *customers);
    } catch (const AppError& error) {
        // A list cut off without a word would look complete.
        clsErrHandler::Report(error);
        job->abort();
    }
}

// Shared by designer and print, so a project finds the same firm and caller names in both. The
// result of the firm settings is not checked, since placeholders are defined when the table has no
// row.
void ListCourse::defineJobNames(SweepJob& job) {
    documents_.DefiniereFirmenstammVariablen(job);
    job.defineAll(callerFields_);
    documents_.DefiniereAufruferVariablen(job, a_.Variablen);
}

void ListCourse::defineDesign(SweepJob& job, int columns) {
    job.clearVariables();
    {
        // Any customer will do, as the row supplies the "Kunden" column names along with sample
        // values. With an empty table the designer opens without these fields.
        RecordsetPtr sample = connection().Execute(QStringLiteral("SELECT * FROM DS LIMIT 1;"));
        if (!sample->Eof()) {
            ReportEngine::ReportNames names;
            documents_.Print().DefiniereFelderAusRecordset(names, *sample, QStringLiteral("Kunden"), true);
            job.defineAll(names);
        }
    }
    const auto text = [&job](const QString& name, const QString& value) { job.defineField(name, value, Type::Text); };
    const auto number = [&job](const QString& name, const char* value) {
        job.defineField(name, QString::fromLatin1(value), Type::Number);
    };
    text(QStringLiteral("Liste.Satzart"), QStringLiteral("Kunde"));
    text(QStringLiteral("Liste.Monat"), QStringLiteral("Jan"));
    text(QStringLiteral("Liste.Datum"), QStringLiteral("Jan"));
    for (int n = 1; n <= columns; ++n) {
        const QString suffix = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        text(numbered("Leistung", n), QStringLiteral("LST_") + suffix);
        text(numbered("Lfd", n), QStringLiteral("0"));
        text(numbered("Bauart", n), QStringLiteral("BA_") + suffix);
        text(numbered("Kennung", n), QStringLiteral("K_") + suffix);
        text(numbered("Platzhalter", n), QStringLiteral("PH_") + suffix);
        if (priced_)
            number(numbered("Preis", n), "6.66");
    }
    number(QStringLiteral("Liste.Akonto"), "6");
    number(QStringLiteral("Liste.Pauschale"), "1000");
    // Each sample is 45 characters long and shows its own number at both ends, so a cut-off line
    // is noticed in the layout. The fourth and fifth, for the priced lists, carry 11 and 12, the
    // NR their texts are read from.
    for (int line = 1; line <= 3; ++line)
        text(numbered("Zusatzzeile", line),
             QString::number(line) + QString(43, QLatin1Char('X')) + QString::number(line));
    if (priced_) {
        number(QStringLiteral("Liste.EinzelPreis"), "15.55");
        number(QStringLiteral("Liste.Betrag"), "31.1");
        number(QStringLiteral("Liste.Rueckstand"), "99.99");
        text(numbered("Zusatzzeile", 4), QStringLiteral("11") + QString(41, QLatin1Char('X')) + QStringLiteral("11"));
        text(numbered("Zusatzzeile", 5), QStringLiteral("12") + QString(41, QLatin1Char('X')) + QStringLiteral("12"));
    }
    if (kind_ == ListKind::Timed) {
        const QString now = moment(Clock::now());
        job.defineField(QStringLiteral("Liste.GeplantesDatum"), now, Type::DayNumber);
        job.defineField(QStringLiteral("Liste.GeplantesDatumBis"), now, Type::DayNumber);
    }
}

// Prints one section per customer and then the footers. For the priced lists each customer is
// priced just before its section is read, and whatever could not be priced or planned is told
// after the print has ended.
void ListCourse::printCustomers(SweepJob& job, const QString& projectFile, Recordset& customers) {
    std::optional<PricedRun> pricing;
    clsRueckstaende arrears(connection());
    if (priced_) {
        pricing.emplace(documents_.Database());
        pricing->setUnpricedMessage(LangText{"Für %1 Kunden konnte der Tarif nicht berechnet werden; ihre "
                                             "Zeilen der Kehrliste zeigen keine Preise.",
                                             "Per %1 clienti non è stato possibile calcolare la tariffa; le loro "
                                             "righe della lista non mostrano prezzi."}
                                        .text());
        // The arrears of every customer the list selects, computed once.
        const QString range = CustomerRange::Comparison(a_.strKNRVon, a_.strKNRBis, QStringLiteral("DS.KNR"));
        // An empty customer range becomes "1=1", because empty brackets would not be valid SQL.
        // The criterion and the condition below repeat what Customers selects by, so that the
        // arrears cover the listed customers.
        QString condition = QStringLiteral("AND (") + (range.isEmpty() ? QStringLiteral("1=1") : range) +
                            QStringLiteral(") ") + documents_.Parameter1();
        if (a_.BoolUnberechnete)
            condition += QStringLiteral(" AND ((DS.TarifberMonat < %1 AND DS.TarifberJahr = %2) OR (DS.TarifberJahr "
                                        "< %2))")
                             .arg(a_.MonatBis)
                             .arg(a_.iJahr);
        // Day and selection are set before Initialize; the customers are looked up in the result
        // only after it, in the loop below.
        arrears.Datum(Clock::today());
        arrears.Kundenselektion(condition);
        arrears.Initialize();
    }
    // Only the customer columns the layout reads are handed over: a list of
    // many customers would otherwise copy every column into every row.
    std::optional<QSet<QString>> used;
    {
        // A project that cannot be loaded does not stop the print: `used` stays without a value,
        // and a null pointer is handed on below instead of a set of names.
        ReportEngine::ReportProject project;
        if (ReportEngine::ReportProjectFile::load(projectFile, project) ==
            ReportEngine::ReportProjectFile::Status::Ok)
            used = ReportEngine::ReportExpression::namesUsedBy(project);
    }
    const LLDefinitions::RecordDefinitions customerFields(
        customers, QStringLiteral("Kunden"), true, LLDefinitions::Target::Fields, used ? &*used : nullptr);
    // One planner serves the whole list, so each appointment is given out with the earlier ones
    // already taken. It is asked in the timed list only.
    AppointmentPlanner planner(documents_.GetZeitangabe());
    // The time needed comes from the column of the first month alone: MonatVon 3 reads
    // "ZeitBedarf03", whatever MonatBis is.
    const QString need = QStringLiteral("ZeitBedarf%1").arg(a_.MonatVon, 2, 10, QLatin1Char('0'));
    int unplanned = 0;
    // At least 1, as the count is a divisor in the progress. With 200 customers and 50 done the
    // box shows 25 percent.
    const int count = qMax(1, customers.RecordCount());
    for (int done = 0; !customers.Eof(); customers.MoveNext(), ++done) {
        const Recordset& customer = customers;
        // Pricing comes before `read`, which fetches the lines from the run's store. When it
        // returns false, `read` gets no store and the customer's rows show 0 as their amounts.
        const bool pricedNow = pricing && pricing->price(a_, customer, false, false);
        const QString street = SweepVariables::Text(customer.Value(QStringLiteral("Str")));
        QString text = QStringLiteral("Drucke Kehrliste für Kunde \n") +
                       SweepVariables::Text(customer.Value(QStringLiteral("KNR"))) + QLatin1Char(' ') +
                       SweepVariables::Text(customer.Value(QStringLiteral("Name1")));
        if (!street.isEmpty())
            text += QLatin1Char('\n') + street;
        if (!job.progress(text, qRound(100.0 / count * done))) {
            job.abort();
            return;
        }
        Section section;
        try {
            section = read(customer, pricedNow ? &pricing->store() : nullptr);
        } catch (const AppError& error) {
            // The plain list does not skip customers: the error goes on to `run`, which reports it
            // and aborts the whole print.
            if (!pricing)
                throw;
            // The priced lists go on with the next customer and name this one at the end.
            pricing->stepFailed(customer, error);
            continue;
        }
        if (priced_) {
            // A customer without an entry has no arrears and shows 0.
            const clsRueckstand* entry = arrears.ItemByKundenID(long(customer.Value(QStringLiteral("ID")).toLongLong()));
            section.arrears = entry ? entry->SummeEUR() : Cents();
        }
        if (kind_ == ListKind::Timed) {
            // Asked only after the customer was read successfully, so one that was skipped above
            // takes no time from the window.
            section.appointment = planner.next(AppointmentMinutes(documents_.GetZeitangabe(), customer.Value(need)));
            if (!section.appointment)
                ++unplanned;
        }
        // The engine's code was reported where it arose, so the print is only ended here. The
        // closing messages about prices and appointments are left out too.
        if (printSection(job, customer, customerFields, section) != JobResult::Ok) {
            job.abort();
            return;
        }
    }
    if (job.printRowsEnd() != JobResult::Ok) {
        job.abort();
        return;
    }
    // The messages follow the finish so that they do not interrupt the print.
    job.finish();
    if (pricing)
        pricing->reportWhatWasNotPriced();
    if (unplanned > 0)
        Globales::ShowMessage(
            LangText{"%1 Kunden passen nicht mehr in den Zeitraum; sie stehen ohne Zeitangabe auf der Liste.",
                     "%1 clienti non rientrano più nel periodo; figurano nella lista senza orario."}
                .text()
                .arg(unplanned),
            MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
}

BoundStatement& ListCourse::crosstabRows(const QString& restriction) {
    // The first access to a restriction puts an empty pointer into the map, which is filled below.
    // Without restrictions one statement serves the whole list; with them there is one for each
    // different last calculated month.
    std::unique_ptr<BoundStatement>& rows = crosstabRows_[restriction];
    if (!rows)
        rows = std::make_unique<BoundStatement>(
            connection(), SweepListSql::CrosstabRows(priced_ ? SweepListSql::Kind::Priced : SweepListSql::Kind::Plain,
                                                     a_, restriction));
    return *rows;
}

Section ListCourse::read(const Recordset& customer, clsDLSollPauschal* prices) {
    Section section;
    const qint64 id = customer.Value(QStringLiteral("ID")).toLongLong();
    const QString knr = SweepVariables::Text(customer.Value(QStringLiteral("KNR")));
    // Only the plain list of customers not yet calculated leaves out months. The priced lists use
    // the empty restriction, even when BoolUnberechnete narrowed their customers.
    const QString restriction =
        kind_ == ListKind::Plain && a_.BoolUnberechnete
            ? SweepListSql::MonthsNotCalculated(a_.iJahr, customer.Value(QStringLiteral("TarifberJahr")),
                                                customer.Value(QStringLiteral("TarifberMonat")))
            : QString();
    BoundStatement& rows = crosstabRows(restriction);
    // The values are bound in this order, ID before number. The pivot has to take the rows before
    // the next customer runs the same statement again.
    rows.query(id, knr);
    section.crosstab = ServiceCrosstab::Pivot(rows);
    section.infoLines = infoLines(connection(), id, priced_);
    if (prices) {
        // A customer whose stored lines cannot be read shows no prices rather than old ones.
        if (const std::optional<QList<clsDLSollPauschal::Wertzeile>> stored = prices->WertzeilenDesKunden(id)) {
            section.stored = *stored;
            section.prices = prices;
        }
    }
    return section;
}

// Every field a block's rows can show, empty: a block never shows what the
// one before it defined.
void ListCourse::blank(SweepJob& job) {
    // Headings can reach beyond the thirteen fields of a block: a customer with 30 services
    // defines up to Leistung30. The highest number so far is cleared, or the next customer would
    // show those leftovers.
    for (int n = 1; n <= headingFields_; ++n)
        for (const char* name : {"Leistung", "Lfd", "Bauart"})
            job.defineField(numbered(name, n), QString(), Type::Text);
    for (int n = 1; n <= kBlockFields; ++n) {
        job.defineField(numbered("Kennung", n), QString(), Type::Text);
        if (priced_)
            job.defineField(numbered("Preis", n), QStringLiteral("0"), Type::Number);
    }
    job.defineField(QStringLiteral("Liste.Monat"), QString(), Type::Text);
    if (priced_) {
        job.defineField(QStringLiteral("Liste.Betrag"), QStringLiteral("0"), Type::Number);
        job.defineField(QStringLiteral("Liste.EinzelPreis"), QStringLiteral("0"), Type::Number);
    }
    for (int line = 1; line <= (priced_ ? 5 : 3); ++line)
        job.defineField(numbered("Zusatzzeile", line), QString(), Type::Text);
}

// Each block repeats the whole sequence: customer row, heading, one row per month, info lines.
// "Liste.Satzart" tells the layout which kind of row it gets, so it is set before each printRow.
// The first nonzero code ends the section and is returned.
int ListCourse::printSection(SweepJob& job, const Recordset& customer, const LLDefinitions::RecordDefinitions& fields,
                             const Section& section) {
    const qint64 id = customer.Value(QStringLiteral("ID")).toLongLong();
    ReportEngine::ReportNames customerFields;
    fields.define(customerFields, customer);
    const auto satzart = [&job](const char* kind) {
        job.defineField(QStringLiteral("Liste.Satzart"), QString::fromLatin1(kind), Type::Text);
    };
    for (int block = 0; block < ListBlocks::Count(section.crosstab.columnCount()); ++block) {
        blank(job);
        job.defineAll(customerFields);
        if (kind_ == ListKind::Timed) {
            const std::optional<Appointment>& appointment = section.appointment;
            job.defineField(QStringLiteral("Liste.GeplantesDatum"),
                            moment(appointment ? std::optional(appointment->start) : std::nullopt), Type::DayNumber);
            job.defineField(QStringLiteral("Liste.GeplantesDatumBis"),
                            moment(appointment ? std::optional(appointment->end) : std::nullopt), Type::DayNumber);
        }
        if (priced_)
            job.defineField(QStringLiteral("Liste.Rueckstand"), money(section.arrears), Type::Number);
        satzart("Kunde");
        // Defined after the customer's fields, so a caller's field of the same name replaces the
        // customer's value.
        job.defineAll(callerFields_);
        if (const int printed = job.printRow())
            return printed;
        // Without planned services there is no heading, but the month rows below are still
        // printed, with empty cells.
        if (section.crosstab.hasRows()) {
            satzart("Ueberschrift");
            defineHeading(job, section, block);
            if (const int printed = job.printRow())
                return printed;
        }
        // Every month of the range gets a row, including those with nothing due.
        for (int month = a_.MonatVon; month <= a_.MonatBis; ++month) {
            satzart("Leistungen");
            defineMonth(job, section, block, month, id);
            if (const int printed = job.printRow())
                return printed;
        }
        satzart("Zusatztext");
        // `value` returns an empty text past the end of the list, so a customer with fewer info
        // lines leaves the remaining fields empty.
        for (int line = 1; line <= (priced_ ? 5 : 3); ++line)
            job.defineField(numbered("Zusatzzeile", line), section.infoLines.value(line - 1), Type::Text);
        if (const int printed = job.printRow())
            return printed;
    }
    return JobResult::Ok;
}

// The block's services from its first to the customer's last.
void ListCourse::defineHeading(SweepJob& job, const Section& section, int block) {
    const QStringList& keys = section.crosstab.keys();
    const int first = block * ListBlocks::kColumns;
    // Runs to the last key, not to the end of the block. With 30 services, block 0 defines fields
    // 1 to 30 and block 1, starting at column 12, fields 1 to 18.
    for (int column = first; column < keys.size(); ++column) {
        const int n = column - first + 1;
        headingFields_ = qMax(headingFields_, n);
        // The service reads LNR, "/" and lfdNr. The split counts on four characters before the
        // slash: "1234/2" gives "1234" and "2".
        const QString service = SweepDocuments::LeistungAusSpaltenname(keys.at(column));
        job.defineField(numbered("Leistung", n), service.left(4), Type::Text);
        job.defineField(numbered("Lfd", n), service.mid(5), Type::Text);
        job.defineField(numbered("Bauart", n),
                        priced_ ? SweepDocuments::BauartAusSpaltenname(keys.at(column)) : bauartText(keys.at(column)),
                        Type::Text);
    }
}

// The plain list's key holds the construction type's ID.
QString ListCourse::bauartText(const QString& column) {
    const QString id = SweepDocuments::BauartAusSpaltenname(column);
    const auto known = bauarten_.constFind(id);
    if (known != bauarten_.cend())
        return *known;
    // Only a text that converts to a number goes into the statement; anything else, an empty ID
    // included, gives an empty short text without a query.
    bool isNumber = false;
    const qint64 number = id.toLongLong(&isNumber);
    QString text;
    if (isNumber) {
        RecordsetPtr row =
            connection().Execute(QStringLiteral("Select BAKurztext from BA where ID=%1").arg(number));
        if (!row->Eof())
            text = SweepVariables::Text(row->Value(0));
    }
    bauarten_.insert(id, text);
    return text;
}

void ListCourse::defineMonth(SweepJob& job, const Section& section, int block, int month, qint64 customerId) {
    job.defineField(QStringLiteral("Liste.Monat"), SweepDocuments::MonatsName(month), Type::Text);
    // Null when the crosstab has nothing for this month; each cell below is then empty.
    const QStringList* cells = section.crosstab.month(month);
    if (priced_) {
        // The month's amount counts the customer's own lines only, although the crosstab takes in
        // its dependants as well. The prices per cell further down go by the DLSoll ID, whoever
        // the line belongs to.
        QList<clsDLSollPauschal::Wertzeile> own;
        for (const clsDLSollPauschal::Wertzeile& line : section.stored)
            if (line.KundenNr == customerId && line.Monat == month)
                own << line;
        job.defineField(QStringLiteral("Liste.Betrag"), money(section.prices ? section.prices->WertAus(own) : Cents()),
                        Type::Number);
        job.defineField(QStringLiteral("Liste.EinzelPreis"), QStringLiteral("0"), Type::Number);
    }
    for (int n = 1; n <= kBlockFields; ++n) {
        // Field 13 of a block and field 1 of the next show the same column: block 0 with n = 13
        // and block 1 with n = 1 both give index 12.
        const int column = block * ListBlocks::kColumns + n - 1;
        const QString cell = cells && column < cells->size() ? cells->at(column) : QString();
        if (!priced_) {
            job.defineField(numbered("Kennung", n), cell, Type::Text);
            continue;
        }
        // "812;1  4" is split into the ID 812, which finds the stored lines of this month, and the
        // text "1  4". A cell without a semicolon is shown as it is, at a price of 0.
        const qsizetype semicolon = cell.indexOf(QLatin1Char(';'));
        Cents price;
        if (semicolon >= 0 && section.prices) {
            const qint64 dlSollId = cell.left(semicolon).toLongLong();
            QList<clsDLSollPauschal::Wertzeile> lines;
            for (const clsDLSollPauschal::Wertzeile& line : section.stored)
                if (line.DLSoll_ID == dlSollId && line.Monat == month)
                    lines << line;
            price = section.prices->WertAus(lines);
        }
        job.defineField(numbered("Kennung", n), semicolon >= 0 ? cell.mid(semicolon + 1) : cell, Type::Text);
        job.defineField(numbered("Preis", n), money(price), Type::Number);
    }
}

} // namespace
} // namespace SweepListPrint

using SweepListPrint::ListCourse;
using SweepListPrint::ListKind;

// --- The routines --------------------------------------------------------------------------

void SweepDocuments::DruckKehrListe(const SweepArguments& a) {
    // The course lives for this call only. The lambda lets it open a job although openJob is
    // private to SweepDocuments.
    ListCourse(*this, a, ListKind::Plain).run([this] { return openJob(); });
}

void SweepDocuments::DruckKehrListePreis(const SweepArguments& a) {
    ListCourse(*this, a, ListKind::Priced).run([this] { return openJob(); });
}

void SweepDocuments::DruckKehrListePreisZeit(const SweepArguments& a) {
    ListCourse(*this, a, ListKind::Timed).run([this] { return openJob(); });
}

// The default arguments are a temporary that lasts until the statement ends, long enough for the
// reference the course keeps; defineDesign itself does not read them.
void SweepDocuments::DefiniereKehrlisteDesign(SweepJob& job, int columns) {
    ListCourse(*this, SweepArguments{}, ListKind::Plain).defineDesign(job, columns);
}

// Gives the fields of the priced list without the two appointment fields, which are defined only
// for the timed kind.
void SweepDocuments::DefiniereKehrlistePreisDesign(SweepJob& job, int columns) {
    ListCourse(*this, SweepArguments{}, ListKind::Priced).defineDesign(job, columns);
}
