/*
 * Carries out a card print from the form's key to the finished job and supplies the variables that
 * cards have in common. RunCardCourse looks up the form, opens a job and either shows the designer
 * with sample values or selects customers, starts the job and hands each customer to the course's
 * callback. The course supplies what differs between documents, such as title, selection and card
 * contents. Database, firm switches and print helper belong to the object and are shared by all
 * steps.
 */
#include "sweepcards/SweepDocuments.h"

#include "core/base/Clock.h"
#include "core/base/RegionalLocale.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "core/util/clsMousepointer.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportProject.h"
#include "sweepcards/EmptySelection.h"
#include "sweepcards/EngineSweepJob.h"
#include "sweepcards/SweepSql.h"
#include "sweepcards/SweepVariables.h"

#include <cmath>

namespace Type = ReportEngine::ValueType;
namespace JobResult = ReportEngine::JobResult;

namespace {

// A static inside the function exists from its first use, whatever the order in which other static
// objects are set up. It begins empty, which makes openJob choose the engine's job.
SweepDocuments::JobFactory& jobFactory() {
    static SweepDocuments::JobFactory factory;
    return factory;
}

// The core customer variables of every card: name, source column, type,
// what an empty column gives and the designer's sample.
struct CustomerVariable {
    const char* name;
    const char* column;
    // Decides how contentOf converts the database value and is also passed on to the job.
    int type;
    // Used for null only, and given to the job without conversion, so it must already be in the
    // form its type needs, such as "F" or "0".
    const char* empty;
    const char* sample;
};

// Both the print and the designer walk this table, so a new entry appears in both. Each column
// named here must be in the customer selection, also in one that a course brings along.
constexpr CustomerVariable kCustomerVariables[] = {
    {"Kunde.Titel", "Titel", Type::Text, "", "Titel"},
    {"Kunde.Vorname", "Vorname", Type::Text, "", "Vorname"},
    {"Kunde.Name", "Name1", Type::Text, "", "Name1"},
    {"Kunde.Name2", "Name2", Type::Text, "", "Name2"},
    {"Kunde.Name3", "Name3", Type::Text, "", "Name3"},
    {"Kunde.Nummer", "KNR", Type::Text, "", "KNR"},
    {"Kunde.Strasse", "Str", Type::Text, "", "Strasse"},
    {"Kunde.Telefon", "TEL", Type::Text, "", "Telefon"},
    {"Kunde.Telefon2", "TEL2", Type::Text, "", "Telefon2"},
    {"Kunde.Telefon3", "TEL3", Type::Text, "", "Telefon3"},
    {"Kunde.Ort", "Ort", Type::Text, "", "Ort"},
    {"Kunde.PLZ", "PLZ", Type::Text, "", "PLZ"},
    {"Kunde.RechTitel", "Rechtitel", Type::Text, "", "Titel"},
    {"Kunde.RechVorname", "RechVorname", Type::Text, "", "Vorname"},
    {"Kunde.RechName", "Rechname1", Type::Text, "", "Name1"},
    {"Kunde.RechName2", "Rechname2", Type::Text, "", "Name2"},
    {"Kunde.RechName3", "Rechname3", Type::Text, "", "Name3"},
    {"Kunde.RechStrasse", "RechStr", Type::Text, "", "Strasse"},
    {"Kunde.RechOrt", "RechOrt", Type::Text, "", "Ort"},
    {"Kunde.RechPLZ", "RPLZ", Type::Text, "", "PLZ"},
    {"Kunde.EigentuemerTitel", "EigentuemerTitel", Type::Text, "", "Titel"},
    {"Kunde.EigentuemerVorname", "EigentuemerVorname", Type::Text, "", "Vorname"},
    {"Kunde.EigentuemerName", "EigentuemerName1", Type::Text, "", "Name1"},
    {"Kunde.EigentuemerName2", "EigentuemerName2", Type::Text, "", "Name2"},
    {"Kunde.EigentuemerName3", "EigentuemerName3", Type::Text, "", "Name3"},
    {"Kunde.EigentuemerStrasse", "EigentuemerStr", Type::Text, "", "Strasse"},
    {"Kunde.EigentuemerOrt", "EigentuemerORT", Type::Text, "", "Ort"},
    {"Kunde.EigentuemerPLZ", "EigentuemerPLZ", Type::Text, "", "PLZ"},
    {"Kunde.GewerbePrivat", "GewerbePrivat", Type::Number, "0", "0"},
    {"Kunde.AnzahlAkontos", "AnzAkonto", Type::Number, "0", "2"},
    {"Kunde.AbrechnungsArt", "AbrechArt", Type::Number, "0", "1"},
    {"Kunde.Ortsklasse", "Ortsklasse", Type::Number, "0", "1"},
    {"Kunde.FormularArt", "Rechnungsformular", Type::Number, "0", "1"},
    {"Kunde.HauptNeben", "HauptNeben", Type::Boolean, "F", "F"},
    {"Kunde.Grossrechnung", "Grossrechnung", Type::Boolean, "F", "F"},
    {"Kunde.Jahrespauschale", "JahresPauschale", Type::Number, "0", "1999.99"},
    {"Kunde.KehrtourTag", "KehrtourTag", Type::Number, "0", "1"},
    {"Kunde.KehrtourWoche", "KehrtourWoche", Type::Number, "0", "1"},
    {"Kunde.KehrtourBez", "KurzBez", Type::Text, "0", "Kehrtour KurzBez"},
    {"Kunde.Code2a", "Code2a", Type::Text, "", "A"},
    {"Kunde.Code2b", "Code2b", Type::Text, "", "B"},
    {"Kunde.Code2c", "Code2c", Type::Text, "", "C"},
    {"Kunde.Code2d", "Code2d", Type::Text, "", "D"},
    {"Kunde.Code2e", "Code2e", Type::Text, "", "E"},
    {"Kunde.Code2f", "Code2f", Type::Text, "", "F"},
    {"Kunde.Code2g", "Code2g", Type::Text, "", "G"},
    {"Kunde.Code2h", "Code2h", Type::Text, "", "H"},
    {"Kunde.Code2i", "Code2i", Type::Text, "", "I"},
    {"Kunde.Code2j", "Code2j", Type::Text, "", "J"},
    {"Kunde.GeselleNummer", "Geselle_Nummer", Type::Text, "", "001"},
    {"Kunde.GeselleRufName", "Geselle_Rufname", Type::Text, "", "XXXX"},
    {"Kunde.GeselleName", "Geselle_Name", Type::Text, "", "XXXXXXXX XXXXXXXXXXXX"},
};

// Null and an empty text differ here: a null KurzBez gives "0", while an empty one stays empty. A
// number column whose text cannot be read as a number counts as 0.
QString contentOf(const QVariant& value, int type, const char* empty) {
    if (!value.isValid() || value.isNull())
        return QString::fromLatin1(empty);
    switch (type) {
    case Type::Number:
        return SweepVariables::Number(value.toDouble());
    case Type::Boolean:
        return SweepVariables::Boolean(value);
    default:
        return value.toString();
    }
}

QString valueOf(const Recordset& record, const char* column) {
    const QVariant value = record.Value(QString::fromLatin1(column));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

// Returns the factory that was in place, so a caller can put it back afterwards. Installing an
// empty one brings back the engine's job.
SweepDocuments::JobFactory SweepDocuments::InstallJobFactory(JobFactory factory) {
    JobFactory previous = std::move(jobFactory());
    jobFactory() = std::move(factory);
    return previous;
}

SweepDocuments::SweepDocuments() : print_(std::make_unique<clsLLDesign>()), switches_(FirmSwitches::Read()) {}

SweepDocuments::~SweepDocuments() = default;

// Opened on first use and kept for the life of this object, so the queries of a print share one
// connection and references to it stay valid between calls.
clsDatabase& SweepDocuments::Database() {
    if (!database_)
        database_ = std::make_unique<clsDatabase>();
    return *database_;
}

std::unique_ptr<SweepJob> SweepDocuments::openJob() {
    if (jobFactory())
        return jobFactory()(*print_);
    return std::make_unique<EngineSweepJob>(*print_);
}

// Without a firm row the names are still defined, with the designer's values, and the result is
// false. An error is reported and gives false as well; the callers here go on in either case.
bool SweepDocuments::DefiniereFirmenstammVariablen(SweepJob& job) {
    try {
        RecordsetPtr firm = Database().GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM FS;"));
        ReportEngine::ReportNames names;
        const bool found = !firm->Eof();
        if (found)
            print_->DefiniereVariablenAusRecordset(names, *firm, QStringLiteral("Firmenstamm"), false);
        else
            print_->DefiniereVariablenDesign(names, *firm, QStringLiteral("Firmenstamm"), false);
        job.defineAll(names);
        return found;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

void SweepDocuments::DefiniereAufruferVariablen(SweepJob& job, clsLLVariablen* Variablen) {
    ReportEngine::ReportNames names;
    print_->DefiniereVariablen(names, Variablen, false, true);
    job.defineAll(names);
}

// Called once per customer before its cards. Null columns are defined too, which keeps the values
// of the previous customer off the card.
void SweepDocuments::DefiniereKundenVariablen(SweepJob& job, const Recordset& customer) {
    for (const CustomerVariable& variable : kCustomerVariables)
        job.defineVariable(
            QString::fromLatin1(variable.name),
            contentOf(customer.Value(QString::fromLatin1(variable.column)), variable.type, variable.empty),
            variable.type);
}

void SweepDocuments::DefiniereKundenDesign(SweepJob& job) {
    for (const CustomerVariable& variable : kCustomerVariables)
        job.defineVariable(QString::fromLatin1(variable.name), QString::fromUtf8(variable.sample),
                           variable.type);
}

// Year and day only serve to make a valid date. The month must be 1 to 12; anything else makes the
// date invalid and the name empty.
QString SweepDocuments::MonatsName(int month) {
    return RegionalLocale::ofFirmLanguage().toString(QDate(2000, month, 1), QStringLiteral("MMM"));
}

// Takes the part before the first "|", without a prefix that ends in "*": "12|B" and "3*12|B" both
// give "12". Without a "|", or with the first "*" behind it as in "12|A*B", the result is empty.
QString SweepDocuments::LeistungAusSpaltenname(const QString& column) {
    const qsizetype bar = column.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return QString();
    const qsizetype star = column.indexOf(QLatin1Char('*'));
    if (star < 0)
        return column.left(bar);
    if (bar < star)
        return QString();
    return column.mid(star + 1, bar - star - 1);
}

// "12|BA\x" and "12|BA" both give "BA". A backslash ahead of the "|" leaves nothing to take and
// gives an empty text.
QString SweepDocuments::BauartAusSpaltenname(const QString& column) {
    const qsizetype bar = column.indexOf(QLatin1Char('|'));
    const qsizetype backslash = column.indexOf(QLatin1Char('\\'));
    if (backslash >= 0) {
        // Between the first "|" and the first "\"; from the start without a "|".
        const qsizetype from = bar + 1;
        return backslash >= from ? column.mid(from, backslash - from) : QString();
    }
    // Without a "|" bar is -1, so this starts at 0 and returns the whole name.
    return column.mid(bar + 1);
}

// Gives a sample to each name the standard card uses, both for the designer and for the test card.
// A variable added to the printing of customers needs its counterpart here, or the designer does
// not offer it. Clearing comes first, so names defined earlier on this job are lost.
void SweepDocuments::DefiniereKehrkarteiDesign(SweepJob& job, int months, int rows) {
    job.clearVariables();
    DefiniereFirmenstammVariablen(job);
    DefiniereKundenDesign(job);
    job.defineVariable(QStringLiteral("Kunde.NichtAbrechnen"), QStringLiteral("F"), Type::Boolean);
    const int infoLines = switches_.code56 ? 4 : 3;
    for (int n = 1; n <= infoLines; ++n)
        job.defineVariable(SweepVariables::Zusatztext(n), QStringLiteral(" "), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile1"), QStringLiteral(" "), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile2"), QStringLiteral(" "), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Nummer"), QStringLiteral("1"), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Uebertrag"), QString::fromUtf8("Übertrag"), Type::Text);
    const QString today = SweepVariables::Date(Clock::today());
    // The extra row that repeats the next card's first service is part of every card.
    for (int r = 1; r <= rows + 1; ++r) {
        const QString row = QString::number(r);
        if (switches_.code57)
            job.defineVariable(QStringLiteral("Leistung.BauartText") + row, QStringLiteral("BAText") + row,
                               Type::Text);
        job.defineVariable(QStringLiteral("Leistung.Bauart") + row, QStringLiteral("BA") + row, Type::Text);
        job.defineVariable(QStringLiteral("Leistung.Z1") + row, QStringLiteral("Z1") + row, Type::Text);
        job.defineVariable(QStringLiteral("Leistung.LNR") + row, QStringLiteral("LNR") + row, Type::Text);
        job.defineVariable(QStringLiteral("Leistung.Lfd") + row, QStringLiteral("LFD") + row, Type::Text);
        job.defineVariable(QStringLiteral("Leistung.TextFeld1_") + row, QStringLiteral("TF1_") + row,
                           Type::Text);
        job.defineVariable(QStringLiteral("Leistung.TextFeld2_") + row, QStringLiteral("TF2_") + row,
                           Type::Text);
        for (int m = 1; m <= months; ++m) {
            // Month position first, then row: position 3 in row 2 is "3_2". The printing side
            // builds its names in the same way.
            const QString cell = QString::number(m) + QLatin1Char('_') + row;
            job.defineVariable(QStringLiteral("Leistung.Feld") + cell, QStringLiteral("Feld") + cell,
                               Type::Text);
            // Defined under the same switch as in printing, so the designer offers date fields
            // only where cards fill them.
            if (switches_.datesOnCards())
                job.defineVariable(QStringLiteral("Leistung.Datum") + cell, today, Type::DayNumber);
        }
    }
    // The samples start at January; in printing, position 1 is the first chosen month instead.
    for (int m = 1; m <= months; ++m)
        job.defineVariable(SweepVariables::Monat(m), MonatsName(m), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Kesselnummern"), QStringLiteral("*, 15000, 15500, 16000"),
                       Type::Text);
}

// Order matters here: the form is resolved first, customers are read before the job starts, and
// the firm's data and the extra lines are set before the first card. Once the job has started,
// each way out ends it with finish or abort.
void SweepDocuments::RunCardCourse(const SweepArguments& a, const CardCourse& course) {
    std::unique_ptr<SweepJob> job;
    try {
        SweepJob::Project project{.file = {},
                                  .kind = ReportEngine::ProjectKind::Card,
                                  .title = course.title,
                                  .preview = true,
                                  .optionsDialog = optionenDialog_};
        {
            const clsFormulare forms;
            project.file = forms.FormularName(a.strWelcheListe);
            project.preview = forms.FormularVorschau(a.strWelcheListe);
        }
        job = openJob();
        // The designer works on samples alone, so this branch returns before any customer is read.
        if (a.nDesign) {
            course.defineDesign(*job);
            DefiniereAufruferVariablen(*job, a.Variablen);
            job->design(project);
            return;
        }
        // An empty selection is told before the print options are asked for:
        // nobody chooses a file that would stay empty.
        RecordsetPtr customers;
        {
            // The pointer object lives only for this block and is gone before a message or the
            // print options appear.
            clsMousepointer pointer;
            pointer.Hourglass();
            // A course's own selection wins and ignores the customer range given here. Next comes
            // its own order, and with neither the order depends on user code 51.
            customers = Database().GetConnection().OpenRecordset(
                !course.selection.isEmpty() ? course.selection
                : course.order.isEmpty()
                    ? SweepSql::CustomerSelection(a.strKNRVon, a.strKNRBis, parameter1_, switches_.code51)
                    : SweepSql::CustomerSelection(a.strKNRVon, a.strKNRBis, parameter1_, course.order));
        }
        if (customers->Eof()) {
            // Conditions brought by the course replace the usual ones, so that the reason given
            // matches the selection that was actually run.
            EmptySelection::Tell(EmptySelection::Reason(
                Database().GetConnection(), EmptySelection::CardTables(),
                course.emptyConditions.isEmpty() ? EmptySelection::Cards(a, parameter1_)
                                                 : course.emptyConditions));
            return;
        }
        // The designer's samples never reach a printed card: each card defines
        // every name it shows.
        DefiniereAufruferVariablen(*job, a.Variablen);
        if (job->start(project) != JobResult::Ok)
            return; // cancelled in the print options, or reported
        DefiniereFirmenstammVariablen(*job);
        // The added space keeps the value from being empty. Both extra lines are set once for the
        // run, not per customer.
        job->defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile1"), a.Zusatztext1 + QLatin1Char(' '),
                            Type::Text);
        job->defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile2"), a.Zusatztext2 + QLatin1Char(' '),
                            Type::Text);
        // At least 1, because the progress below divides by it.
        const int count = qMax(1, customers->RecordCount());
        int done = 0;
        for (; !customers->Eof(); customers->MoveNext(), ++done) {
            QString text = course.phrase + QLatin1Char('\n') + valueOf(*customers, "KNR") + QLatin1Char(' ') +
                           valueOf(*customers, "Name1");
            const QString street = valueOf(*customers, "Str");
            if (!street.isEmpty())
                text += QLatin1Char('\n') + street;
            // Counts the customers already finished: with four of them the steps are 0, 25, 50 and
            // 75 percent. A false result ends the run before this customer is printed.
            if (!job->progress(text, qRound(100.0 / count * done))) {
                job->abort();
                return;
            }
            // One failed customer ends the whole print; those after it are not tried.
            if (course.printCustomer(*job, *customers) != JobResult::Ok) {
                job->abort();
                return;
            }
        }
        job->finish();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        // The error may have come before openJob, for instance while the form was looked up, and
        // then there is no job to abort.
        if (job)
            job->abort();
    }
}

// Finds months and rows per card by the exact caption, upper and lower case included; the German
// and Italian captions of a form give the same size. The rows leave out the extra one, so a form
// with 11 rows is filled in rows 1 to 12.
CardGeometry CardGeometry::Of(const QString& strWelcheListe) {
    static const QHash<QString, CardGeometry> kForms{
        {QStringLiteral("Kehrkartei Klein (6 Monate/Seite)"), {6, 7}},
        {QStringLiteral("Kehrkartei Gross (12 Monate/Seite)"), {12, 11}},
        {QStringLiteral("Kehrkartei Klein (12 Monate/Seite)"), {12, 7}},
        {QStringLiteral("documenti per pulizia - piccolo (6 mese/pagina)"), {6, 7}},
        {QStringLiteral("documenti per pulizia - grande (12 mese/pagina)"), {12, 11}},
        {QStringLiteral("documenti per pulizia - piccolo (12 mese/pagina)"), {12, 7}},
    };
    // An unlisted caption is treated as the small twelve-month card instead of failing.
    return kForms.value(strWelcheListe, {12, 7});
}
