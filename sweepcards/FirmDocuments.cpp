// The documents of one firm's own family: the sweep cards of the oil and
// solid-fuel months, of the gas month and of the whole year, and the notice
// letters of the gas month and of a month range. Each shows the customer,
// its first three info lines and a grid of its planned service lines
// against the document's months, with the planned code of each line and
// the planned date of each month; no due rule, year or excluded service
// applies to them.
#include "sweepcards/FirmDocuments.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/base/RegionalLocale.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "reports/clsFormulare.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportProject.h"
#include "sweepcards/PricedCards.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepSql.h"
#include "sweepcards/SweepVariables.h"

namespace Type = ReportEngine::ValueType;
namespace JobResult = ReportEngine::JobResult;

namespace {

// Stands for missing text throughout. Names are defined with it rather than skipped, so that a
// value from the previous card or customer does not remain in place.
const QString kBlank = QStringLiteral(" ");

QString blankIfEmpty(const QString& text) {
    return text.isEmpty() ? kBlank : text;
}

QString datumName(int column) {
    return QStringLiteral("Kehrkartei.Datum") + QString::number(column);
}

// The column comes first, then the row, both counted from 0: column 2 in row 5 gives
// "Kehrkartei.Vorgabe2_5". The names are bound by the form's layout, so design and print both
// build them here.
QString vorgabeName(int column, int row) {
    return QStringLiteral("Kehrkartei.Vorgabe") + QString::number(column) + QLatin1Char('_') +
           QString::number(row);
}

// Counted from 1, unlike the grid's columns and rows.
QString infozeileName(int n) {
    return QStringLiteral("Infozeile.Zeile") + QString::number(n);
}

// The documents ask for a registered form with a project; without one they
// say so and print nothing.
bool formReady(const FirmDocument& document) {
    // Separates two cases: a form that is not registered at all, and one that is registered but
    // has no project name yet. Either way the user has been told when this returns false, so the
    // caller just returns.
    const clsFormulare forms;
    if (!forms.Item(document.formKey)) {
        // The document chooses between an error report that names the form and the plain message
        // also used for a missing project.
        if (document.namesUnregisteredForm)
            clsErrHandler::Report(AppError(1,
                                           QStringLiteral("Formular '") + document.formKey +
                                               QStringLiteral("' nicht in 'Extras'-'Formulare' gefunden!"),
                                           QStringLiteral("Ruvol7100 Formulare")));
        else
            Globales::ShowMessage(NoFormMessage(document.formKey), MsgStyle::Exclamation,
                                  QStringLiteral("Ruvol 7100"));
        return false;
    }
    if (forms.FormularName(document.formKey).isEmpty()) {
        Globales::ShowMessage(NoFormMessage(document.formKey), MsgStyle::Exclamation,
                              QStringLiteral("Ruvol 7100"));
        return false;
    }
    return true;
}

// The cards or letters of one customer after another.
class FirmDocumentPrinter {
public:
    FirmDocumentPrinter(const FirmDocument& document, Connection& connection)
        : document_(document), connection_(connection) {}

    // Prints what one row of the selection stands for: it reads the customer's info lines and
    // planned lines once, then defines all names and prints for each card. The first result other
    // than Ok ends the customer and goes back to the caller.
    int printCustomer(SweepJob& job, const Recordset& customer) {
        const qint64 id = customer.Value(QStringLiteral("ID")).toLongLong();
        const QList<InfoLine> info = ReadInfoLines(connection_, id, 1, 10);
        // The statement pivots on document_.columns, and ReadLines gets the size of that same
        // list, so cell c of a line belongs to column c of the document.
        RecordsetPtr rows = connection_.Execute(FirmDocuments::Crosstab(id, document_));
        const QList<FirmDocuments::Line> lines =
            FirmDocuments::ReadLines(*rows, int(document_.columns.size()));
        // More lines than a card has rows go on further cards instead of
        // being left off; a letter stays one letter.
        const int cards =
            document_.letter ? 1
                             : qMax(1, int((lines.size() + FirmDocuments::kRows - 1) / FirmDocuments::kRows));
        for (int card = 0; card < cards; ++card) {
            job.defineVariable(QStringLiteral("Kunde.KNR"),
                               SweepVariables::Text(customer.Value(QStringLiteral("KNR"))), Type::Text);
            SweepDocuments::DefiniereKundenVariablen(job, customer);
            job.defineVariable(QStringLiteral("Kunde.NichtAbrechnen"),
                               SweepVariables::Boolean(customer.Value(QStringLiteral("NichtAbrechnen"))),
                               Type::Boolean);
            // Info lines may be fewer than three: with two of them, the third name gets a blank.
            // The additional texts are blanked in the same loop.
            for (int n = 1; n <= 3; ++n) {
                job.defineVariable(infozeileName(n), n <= info.size() ? info.at(n - 1).text : kBlank,
                                   Type::Text);
                job.defineVariable(ZusatztextName(n), kBlank, Type::Text);
            }
            job.defineVariable(QStringLiteral("Kehrkartei.Nummer"), QString::number(card + 1), Type::Text);
            // Marks a card that is continued: of three cards, the first and second carry the word
            // and the last a blank.
            job.defineVariable(QStringLiteral("Kehrkartei.Uebertrag"),
                               card + 1 < cards ? QString::fromUtf8("Übertrag") : kBlank, Type::Text);
            // The second card starts at line kRows, and mid returns fewer lines at the end of the
            // list. Without a grid the list is passed on whole, since defineGrid then fills no row
            // from it.
            const QList<FirmDocuments::Line> shown =
                document_.grid ? lines.mid(card * FirmDocuments::kRows, FirmDocuments::kRows) : lines;
            // A letter names the dates of all the customer's lines, also of
            // those beyond the rows its grid shows.
            defineGrid(job, shown, document_.letter ? lines : shown);
            // Relies on Ok being zero: any other code counts as true and stops the remaining
            // cards.
            if (const int printed = job.printCard())
                return printed;
        }
        return JobResult::Ok;
    }

private:
    // Every name of the grid, one blank where the lines give nothing. A
    // month's date comes from the last of `dated` with an entry in that
    // month, one blank when that entry has no date.
    void defineGrid(SweepJob& job, const QList<FirmDocuments::Line>& lines,
                    const QList<FirmDocuments::Line>& dated) {
        // Sized by the form's columns, not by the document's months. For a notice from March to
        // May, the months at positions 0 to 2 go to indexes 2 to 4, and the other nine dates stay
        // blank. Each column's index therefore has to be below designColumns.
        QStringList dates(document_.designColumns, kBlank);
        for (const FirmDocuments::Line& line : dated)
            for (int c = 0; c < document_.columns.size(); ++c)
                if (line.cells.at(c).entered)
                    dates[document_.columns.at(c).index] =
                        FirmDocuments::FormatDate(line.cells.at(c).date, document_.longDates);
        for (int c = 0; c < document_.designColumns; ++c)
            job.defineVariable(datumName(c), dates.at(c), Type::Text);
        // Runs over all rows of the form, not just the filled ones. A row beyond the lines, or any
        // row of a document without a grid, has no line and gets blanks, which clears what an
        // earlier card put there.
        for (int r = 0; r < FirmDocuments::kRows; ++r) {
            const FirmDocuments::Line* line = document_.grid && r < lines.size() ? &lines.at(r) : nullptr;
            const QString row = QString::number(r);
            job.defineVariable(QStringLiteral("Kehrkartei.Bezeichnung") + row, line ? line->label : kBlank,
                               Type::Text);
            job.defineVariable(QStringLiteral("Kehrkartei.Anzahl") + row, line ? line->count : kBlank,
                               Type::Text);
            // Codes are placed by the column's index just like the dates, so a code stands under
            // the date of its own month. A month without an entry and an entry with an empty code
            // both come out as one blank.
            QStringList codes(document_.designColumns, kBlank);
            if (line)
                for (int c = 0; c < document_.columns.size(); ++c)
                    if (line->cells.at(c).entered)
                        codes[document_.columns.at(c).index] = blankIfEmpty(line->cells.at(c).code);
            for (int c = 0; c < document_.designColumns; ++c)
                job.defineVariable(vorgabeName(c, r), codes.at(c), Type::Text);
        }
    }

    // Both are held by reference, so document and connection have to outlive the printer;
    // PrintFirmDocument keeps it only for the duration of its own call.
    const FirmDocument& document_;
    Connection& connection_;
};

FirmDocument::Column column(int month, int index) {
    return {.month = month, .index = index};
}

} // namespace

namespace FirmDocuments {

// Five chosen months are packed into columns 0 to 4, so here the index is not the month less one:
// June sits in column 2. The months have to stay in step with the columns of the form's layout.
FirmDocument OilAndSolidFuelCard() {
    return {.formKey = QString::fromUtf8("Kehrunterlagen Kastelbrun Öl+Fest"),
            .columns = {column(1, 0), column(3, 1), column(6, 2), column(9, 3), column(11, 4)},
            .designColumns = 5,
            .tourDatesRequired = true,
            .byDate = false,
            .grid = true,
            .longDates = false,
            .namesUnregisteredForm = false};
}

// One month in one column, either as card or as notice; notice selects the form, the long dates
// and the single letter together. The month is clamped, so 0 becomes January and 13 becomes
// December, and the query always asks for a real month.
FirmDocument GasDocument(bool notice, int month) {
    return {.formKey = notice ? QString::fromUtf8("Kehrunterlagen Kastelbrun Verständigung Gas")
                              : QStringLiteral("Kehrunterlagen Kastelbrun Gas"),
            .columns = {column(qBound(1, month, 12), 0)},
            .designColumns = 1,
            .tourDatesRequired = false,
            .byDate = true,
            .grid = true,
            .longDates = notice,
            .letter = notice,
            .namesUnregisteredForm = true};
}

FirmDocument MonthlyCard() {
    FirmDocument document{.formKey = QStringLiteral("Kehrunterlagen Kastelbrun Monatlich"),
                          .columns = {},
                          .designColumns = 12,
                          .tourDatesRequired = true,
                          .byDate = false,
                          .grid = true,
                          .longDates = false,
                          .namesUnregisteredForm = true};
    // January goes to index 0 and December to 11, which fills all twelve columns of the form.
    for (int month = 1; month <= 12; ++month)
        document.columns << column(month, month - 1);
    return document;
}

// Expects 1 <= von <= bis <= 12, which the caller checks. A reversed range would leave no columns,
// although PrintFirmDocument reads the first and last of them; a month 13 would get index 12,
// beyond the twelve columns.
FirmDocument MonthlyNotice(int von, int bis) {
    FirmDocument document{.formKey = QString::fromUtf8("Kehrunterlagen Kastelbrun Verständigung Monat"),
                          .columns = {},
                          .designColumns = 12,
                          .tourDatesRequired = false,
                          .byDate = true,
                          .grid = false,
                          .longDates = true,
                          .letter = true,
                          .namesUnregisteredForm = true};
    // The index follows the calendar month and not the start of the range, so March keeps its
    // place in the form whichever month the notice begins with.
    for (int month = von; month <= bis; ++month)
        document.columns << column(month, month - 1);
    return document;
}

// Returns one row for each planned service line of the customer, with one cell for each of the
// document's months. ReadLines reads the result by position, so the six leading fields and the
// order of the months are a contract between the two.
QString Crosstab(qint64 customerId, const FirmDocument& document) {
    QStringList months;
    for (const FirmDocument::Column& c : document.columns)
        months << QString::number(c.month);
    // The tour dates matter only as to whether the tour has any: asked
    // once instead of joined, which would repeat every entry per tour date.
    // The planned date goes through as a day of its own, so that neither a
    // time of day nor the regional date format reaches the cell.
    return QStringLiteral(
               "TRANSFORM First([SollVorgabe] & '\\' & Format([DLSollDetail].[Datum], 'yyyymmdd')) AS "
               "[DerWert] "
               "SELECT DS.ID, DLSoll.Gruppe, DLSoll.LNR, DLSOll.lfdnr, BA.BAKurztext, DLSoll.Z1 "
               "FROM Kehrtour INNER JOIN (DS INNER JOIN ((BA RIGHT JOIN DLSoll ON BA.ID = DLSoll.Bauart) "
               "INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL) ON DS.ID = DLSoll.KundenNr) "
               "ON Kehrtour.ID = DS.KehrtourID Where (DS.ID = ") +
           QString::number(customerId) + QStringLiteral(") ") +
           (document.tourDatesRequired
                ? QStringLiteral("AND EXISTS (SELECT * FROM KehrtourDatum WHERE KehrtourDatum.ID_Kehrtour = "
                                 "Kehrtour.ID) ")
                : QString()) +
           QStringLiteral(
               "GROUP BY DS.ID, DLSoll.Gruppe, DLSoll.LNR, DLSOll.lfdnr,  BA.BAKurztext, DLSoll.Z1 "
               "ORDER BY DLSoll.Gruppe, DLSoll.LNR, DLSOll.lfdnr "
               "PIVOT DLSollDetail.Monat IN (") +
           months.join(QLatin1Char(',')) + QStringLiteral(");");
}

// Reads the recordset to its end, so it can be used once per query. The columns argument must be
// the number of months the statement pivots on, because the cells are fetched by position.
QList<Line> ReadLines(Recordset& rows, int columns) {
    QList<Line> lines;
    for (; !rows.Eof(); rows.MoveNext()) {
        // Fields 4 and 5 are BAKurztext and Z1 in the crosstab's select list; a field added before
        // them would shift these positions and the cells from 6 onwards.
        Line line{.label = blankIfEmpty(SweepVariables::Text(rows.Value(4))),
                  .count = blankIfEmpty(SweepVariables::Text(rows.Value(5))),
                  .cells = {}};
        for (int c = 0; c < columns; ++c) {
            const QVariant cell = rows.Value(6 + c);
            Cell parsed;
            // A null cell means that the line has no entry in that month, and entered stays false.
            // This is not the same as an entry with empty code and date, which still counts and
            // can overwrite a date in defineGrid.
            if (cell.isValid() && !cell.isNull()) {
                const QString text = cell.toString();
                const qsizetype backslash = text.indexOf(QLatin1Char('\\'));
                parsed.entered = true;
                parsed.code = backslash < 0 ? text : text.left(backslash);
                if (backslash >= 0)
                    parsed.date = QDate::fromString(text.mid(backslash + 1), QStringLiteral("yyyyMMdd"));
            }
            line.cells << parsed;
        }
        lines << line;
    }
    return lines;
}

// 15 March 2024 becomes "15.03" in the short form and, in German, "Freitag, 15.03.2024" in the
// long one. Only the long form needs the firm's locale, for the name of the weekday.
QString FormatDate(const QDate& date, bool longForm) {
    if (!date.isValid())
        return kBlank;
    return longForm ? RegionalLocale::ofFirmLanguage().toString(date, QStringLiteral("dddd, dd.MM.yyyy"))
                    : date.toString(QStringLiteral("dd.MM"));
}

// Selects by planned date, so DISTINCT works on date and customer together: a customer with two
// lines on 12 March and one on 20 March comes back in two rows, one for each day. Customers
// without a planned line in the months are dropped by the inner joins. Sorting by date, then
// number, gives the order of the working days.
QString DatedSelection(const QString& strKNRVon, const QString& strKNRBis, const QString& criterion,
                       int monatVon, int monatBis) {
    const QString months =
        monatVon == monatBis
            ? QStringLiteral(" AND (DLSollDetail.Monat = %1) ").arg(monatVon)
            : QStringLiteral(" AND (DLSollDetail.Monat BETWEEN %1 AND %2) ").arg(monatVon).arg(monatBis);
    // The months and the criterion follow as AND conditions, so the BillingUnits part placed
    // before them has to open the WHERE clause.
    return QStringLiteral(
               "SELECT DISTINCT DLSollDetail.Datum, DS.*, GS.Geselle_Nummer, GS.Geselle_Rufname, "
               "GS.Geselle_Name, Kehrtour.KurzBez FROM Kehrtour INNER JOIN ((DS LEFT JOIN GS ON "
               "DS.Stammgeselle = GS.ID) INNER JOIN (DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
               "DLSollDetail.ID_DLSOLL) ON DS.ID = DLSoll.KundenNr) ON Kehrtour.ID = DS.KehrtourID ") +
           SweepSql::BillingUnits(strKNRVon, strKNRBis) + months + criterion +
           QStringLiteral(" ORDER BY DLSollDetail.Datum, DS.KNR ");
}

} // namespace FirmDocuments

// Gives the names sample content for the designer, after clearing those of any earlier document.
// The names have to match the ones printCustomer defines; a variable added there also belongs
// here, or it is not offered while the form is designed. The columns argument is the document's
// designColumns, so the twelve-month forms show all their columns.
void SweepDocuments::DefiniereKastelbrunDesign(SweepJob& job, int columns) {
    job.clearVariables();
    DefiniereFirmenstammVariablen(job);
    job.defineVariable(QStringLiteral("Kunde.KNR"), QStringLiteral("KNR"), Type::Text);
    DefiniereKundenDesign(job);
    job.defineVariable(QStringLiteral("Kunde.NichtAbrechnen"), QStringLiteral("F"), Type::Boolean);
    job.defineVariable(QStringLiteral("Jahr"), QString::number(Clock::today().year()), Type::Text);
    for (int n = 1; n <= 3; ++n) {
        job.defineVariable(ZusatztextName(n), kBlank, Type::Text);
        job.defineVariable(infozeileName(n), kBlank, Type::Text);
    }
    job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile1"), kBlank, Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile2"), kBlank, Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Nummer"), QStringLiteral("1"), Type::Text);
    job.defineVariable(QStringLiteral("Kehrkartei.Uebertrag"), QString::fromUtf8("Übertrag"), Type::Text);
    for (int c = 0; c < columns; ++c)
        job.defineVariable(datumName(c), QStringLiteral("01.12."), Type::Text);
    // The sample texts carry the row number, such as BEZ0 and ANZ0 for the first row, so that each
    // row can be recognised in the layout. The cells all show the same X.
    for (int r = 0; r < FirmDocuments::kRows; ++r) {
        const QString row = QString::number(r);
        job.defineVariable(QStringLiteral("Kehrkartei.Bezeichnung") + row, QStringLiteral("BEZ") + row,
                           Type::Text);
        job.defineVariable(QStringLiteral("Kehrkartei.Anzahl") + row, QStringLiteral("ANZ") + row,
                           Type::Text);
        for (int c = 0; c < columns; ++c)
            job.defineVariable(vorgabeName(c, r), QStringLiteral("X"), Type::Text);
    }
}

// The common path of all documents here: check the form, then describe the run to RunCardCourse,
// which gets the sample names, the selection and the printing of one customer. What differs
// between the documents comes from the FirmDocument alone.
void SweepDocuments::PrintFirmDocument(const SweepArguments& a, const FirmDocument& document) {
    if (!formReady(document))
        return;
    // The arguments are constant, so the form key is set in a copy; the caller's arguments keep
    // their own list name.
    SweepArguments run = a;
    run.strWelcheListe = document.formKey;
    FirmDocumentPrinter printer(document, Database().GetConnection());
    // The lambdas refer to document and printer by reference and are valid only during this call.
    // For dated documents, the first and last column give the month range of both the selection
    // and the conditions that explain an empty result, so the columns have to be in ascending
    // order and not empty. The other documents are selected by customer, sorted by tour,
    // journeyman and number, and pass no such conditions.
    RunCardCourse(
        run,
        {.title = QStringLiteral("Kehrkartei"),
         .phrase = QString::fromUtf8("Drucke Kehrkartei für Kunde "),
         .defineDesign = [&](SweepJob& job) { DefiniereKastelbrunDesign(job, document.designColumns); },
         .printCustomer = [&](SweepJob& job,
                              const Recordset& customer) { return printer.printCustomer(job, customer); },
         .order = {},
         .selection = document.byDate
                          ? FirmDocuments::DatedSelection(a.strKNRVon, a.strKNRBis, parameter1_,
                                                          document.columns.first().month,
                                                          document.columns.last().month)
                          : SweepSql::CustomerSelection(a.strKNRVon, a.strKNRBis, parameter1_,
                                                        QStringLiteral(" ORDER BY Kehrtour.KurzBez, "
                                                                       "GS.Geselle_Rufname, DS.KNR ")),
         .emptyConditions = document.byDate
                                ? EmptySelection::Cards(a, parameter1_, document.columns.first().month,
                                                        document.columns.last().month)
                                : QList<EmptySelection::Condition>{}});
}

void SweepDocuments::DruckKehrUnterlagenKastelbrunOelFest(const SweepArguments& a) {
    PrintFirmDocument(a, FirmDocuments::OilAndSolidFuelCard());
}

// The month is passed on as it comes; GasDocument brings it into the range 1 to 12.
void SweepDocuments::DruckKehrUnterlagenKastelbrunGas(const SweepArguments& a, bool boolTerminverstaendigung,
                                                      int strSelMonat) {
    PrintFirmDocument(a, FirmDocuments::GasDocument(boolTerminverstaendigung, strSelMonat));
}

void SweepDocuments::DruckKehrUnterlagenKastelbrunMonatlich(const SweepArguments& a) {
    PrintFirmDocument(a, FirmDocuments::MonthlyCard());
}

void SweepDocuments::DruckKehrUnterlagenKastelbrunVerstaendigungMonat(const SweepArguments& a) {
    // Has to run before MonthlyNotice, which turns the range into columns without checking it.
    // Equal months are allowed and give a notice for one month.
    if (a.MonatVon < 1 || a.MonatBis > 12 || a.MonatVon > a.MonatBis) {
        Globales::ShowMessage(
            QString::fromUtf8(Globales::Lang("Der erste Monat darf nicht nach dem letzten Monat liegen.",
                                             "Il primo mese non può essere successivo all'ultimo mese.")),
            MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        return;
    }
    PrintFirmDocument(a, FirmDocuments::MonthlyNotice(a.MonatVon, a.MonatBis));
}
