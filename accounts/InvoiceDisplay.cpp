/*
 * Finds the stored document behind an invoice number and shows it as a preview, or opens its form
 * for design. Find() tells a fee invoice (RG) from an immediate invoice (AR), and LayoutFor()
 * turns the last print format of a fee invoice into slip or A4. FeeInvoiceJob() or ImmediateJob()
 * then gathers form key, dataset, SQL and variables into a Job without printing anything. Run()
 * takes that Job, looks up the form's name and passes everything on to clsLLDesign. The option
 * values are read while the job is built, so a later change of the options does not reach it.
 */
#include "accounts/InvoiceDisplay.h"

#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "reports/InvoiceDatasets.h"
#include "reports/PrintRequest.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "services/SqlValue.h"

namespace InvoiceDisplay {
namespace {

using namespace ReportEngine::ValueType;

// Form keys of the immediate invoices, used by ImmediateJob(); the fee invoices take theirs in
// FeeInvoiceJob().
const QString kFeeCredit = QStringLiteral("Sofortfaktura Gutschrift");
const QString kFeeInvoice = QStringLiteral("Sofortfaktura Rechnung");
// Goes into every print request as its year. The year asked for the sweep dates is separate and
// travels as the variable KehrtermineJahr.
constexpr qint16 kPrintYear = 2003;
constexpr int kCreditNote = 1;

// Where a variable's value comes from.
enum class Source {
    CheckOption, // a check box of the options: "T" when 1
    TextOption,  // a text box of the options
    Fixed,       // the text given as the default
    Today,       // today as "dd.MM.yyyy"
    SweepDates,  // "T" with user code 88
    SweepYear,   // the year asked for the sweep dates
};

// One row of the table below: the variable's name on the form, where its value comes from and
// which layouts receive it. The strings are read as UTF-8, since names such as "ZSEmpfängerRechts"
// hold umlauts.
struct VariableRow {
    const char* name;
    int type;
    Source source;
    const char* key; // the option's key; null: the variable's name
    // A number as text for a check option, the text itself for a text option, the value for Fixed.
    // Today and the two sweep sources ignore it.
    const char* fallback;
    // The two layout flags are independent: a row with both set, such as NachlassText, goes to the
    // slip and to A4.
    bool slip;
    bool a4;
    // Run() hands this on inverted to clsLLVariablen::Add().
    bool variableOnly = false;
};

// The variables of both fee-invoice forms.
const VariableRow kFeeVariables[] = {
    {"BankfeldDrucken", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"ZSBankverbindungRechts", Boolean, Source::CheckOption, nullptr, "1", true, false},
    {"ZSBankverbindungMitte", Boolean, Source::CheckOption, nullptr, "1", true, false},
    {"ZSBankverbindungLinks", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"ZSEmpfängerRechts", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"ZSEmpfängerMitte", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"ZSEmpfängerLinks", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"ZSPostvermerk", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"ZSAbsender", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"BetragLinksDrucken", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"BetragEntwerten", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"LesezoneTiefDrucken", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"DruckBranche", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"LesezoneCode40drucken", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"LesezoneGanzBedrucken", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"LesezoneBedrucken", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"DruckAnschriftKuvert", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"DruckAbsender", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"LeistungenDetailliert", Boolean, Source::CheckOption, nullptr, "1", true, false},
    {"InfozeilenDrucken", Boolean, Source::CheckOption, "Infozeilen", "0", false, true},
    {"KopfDrucken", Boolean, Source::CheckOption, "Kopfdruck", "0", false, true},
    {"InfozeilenVon", Number, Source::TextOption, "InfoVon", "0", false, true},
    {"InfozeilenBis", Number, Source::TextOption, "InfoBis", "0", false, true},
    {"NachlassText", Text, Source::TextOption, "TextNachlass", "Nachlaß", true, true},
    {"SkontoText", Text, Source::TextOption, "TextSkonto", "Skonto", true, true},
    {"Probedruck", Boolean, Source::Fixed, nullptr, "F", false, true},
    {"Kopie", Boolean, Source::Fixed, nullptr, "T", true, true, true},
    {"NeuesDatum", Boolean, Source::Fixed, nullptr, "F", true, true, true},
    {"NeuesRechDatum", Text, Source::Today, nullptr, "", true, true, true},
    {"LeistungenDetailliertA4", Boolean, Source::CheckOption, nullptr, "1", false, true},
    {"Endabrechnung", Boolean, Source::Fixed, nullptr, "F", false, true},
    {"GutschriftTruncation", Boolean, Source::CheckOption, nullptr, "0", true, false},
    {"KehrtermineDrucken", Boolean, Source::SweepDates, nullptr, "", true, false},
    {"KehrtermineJahr", Number, Source::SweepYear, nullptr, "", true, false},
    {"UebergangsZS", Boolean, Source::CheckOption, "ZSEUROuntenATSoben", "0", true, true},
};

QString truth(bool value) {
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

// Only a stored 1 counts as ticked; any other number gives "F". The fallback is the table's text
// turned into a number, so "1" means ticked when the option is not set.
QString checkOption(const clsOption& options, const QString& key, const char* fallback) {
    return truth(options.CheckBoxRegistryValue(key, QString::fromLatin1(fallback).toInt()) == 1);
}

// Gives every value as text, whatever the variable's type; sweepDates and year matter only to the
// last two sources.
QString valueOf(const VariableRow& row, const clsOption& options, bool sweepDates, int year) {
    // InfozeilenDrucken reads the option "Infozeilen", while BankfeldDrucken has no key of its own
    // and is read under its own name.
    const QString key = QString::fromUtf8(row.key ? row.key : row.name);
    const QString fallback = QString::fromUtf8(row.fallback);
    switch (row.source) {
    case Source::CheckOption:
        return checkOption(options, key, row.fallback);
    case Source::TextOption:
        return options.TextBoxRegistryValue(key, fallback);
    case Source::Fixed:
        return fallback;
    case Source::Today:
        return Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
    case Source::SweepDates:
        return truth(sweepDates);
    case Source::SweepYear:
        return QString::number(year);
    }
    // Each source returns above; this covers only a value outside the enumeration.
    return QString();
}

void noFormMessage(const QString& key) {
    Globales::ShowMessage(clsFormulare::NoFormText(key), MsgStyle::Information, QString());
}

} // namespace

// Searches RG first and AR only when RG has no match, so a number found in both gives the fee
// invoice. The date narrows the RG search alone. When neither table has the document, a default
// Document comes back.
Document Find(Connection& connection, long customerId, qint64 number, const QDate& date) {
    const QString customer = SqlValue::Whole(customerId);
    const QString invoice = SqlValue::Whole(number);
    // Only the header row of a collective invoice has no member customer.
    RecordsetPtr fee = connection.Execute(
        QStringLiteral("SELECT TOP 1 ID, RGLetztesDruckformat FROM RG WHERE RGRechDatum = ") +
        Globales::SQLDate(date) + QStringLiteral(" AND RGRechNr = ") + invoice +
        QStringLiteral(" AND RGKundenNr = ") + customer +
        QStringLiteral(" AND RGUnterKundenNr = 0 ORDER BY RGRechDatum DESC"));
    if (!fee->Eof())
        return {.kind = Document::Kind::FeeInvoice,
                .id = fee->Value(0).toLongLong(),
                .lastLayout = fee->Value(1).toInt()};
    RecordsetPtr immediate =
        connection.Execute(QStringLiteral("SELECT TOP 1 ID, Rechnungsart FROM AR WHERE BelegNr = ") +
                           invoice + QStringLiteral(" AND KundenID = ") + customer);
    if (!immediate->Eof())
        return {.kind = Document::Kind::Immediate,
                .id = immediate->Value(0).toLongLong(),
                .rechnungsart = immediate->Value(1).toInt()};
    return {};
}

// E-mail is decided before the stored format is looked at: a last format of 3 gives None for the
// screen but A4 for mail.
Layout LayoutFor(int lastLayout, bool eMail) {
    if (eMail)
        return Layout::A4;
    switch (lastLayout) {
    case 1:
        return Layout::PaymentSlip;
    case 0: // bank collection
    case 2:
    case 4:
        return Layout::A4;
    // FeeInvoiceStatement() and FeeInvoiceVariables() treat every layout but A4 as a slip, so None
    // has to be sorted out before a job is built.
    default:
        return Layout::None;
    }
}

// The second option counts only once "3TeiligerZahlschein" is 1: with that at 0 the answer is the
// two-part form, even if "Druckform2teiligerZS" is ticked.
QString PaymentSlipFormKey(const clsOption& options) {
    if (options.CheckBoxRegistryValue(QStringLiteral("3TeiligerZahlschein"), 0) != 1)
        return QStringLiteral("Zahlschein 2-teilig");
    return options.CheckBoxRegistryValue(QStringLiteral("Druckform2teiligerZS"), 0) == 1
               ? QStringLiteral("Zahlschein 3-teilig wie 2-teilig")
               : QStringLiteral("Zahlschein 3-teilig");
}

// Serves single and collective invoices alike. Number and main customer must match on every row;
// beyond that a row is either rgId itself or a member row of the same date. A header row 10 with
// members 11 and 12 gives three rows in the order of RGReihenfolge, a single invoice only its own.
// The main customer is joined with INNER JOIN, so without its DS row nothing is returned.
QString FeeInvoiceStatement(Layout layout, qint64 rgId, const QDate& date, qint64 number, long customerId) {
    const bool a4 = layout == Layout::A4;
    QString sql =
        a4 ? QStringLiteral("SELECT RG.*, DS.Code2a, DS.Code2b, DS.Code2c, DS.Code2d, DS.Code2e, DS.Code2f, "
                            "DS.Code2g, DS.Code2h, DS.Code2i, DS.Code2j, DS.ID, DS.KNR, DS.Name1, "
                            "DS.GewerbePrivat, DS.Rechname1, DS.RechTitel, ")
           : QStringLiteral("SELECT RG.*, DS.ID, DS.KNR, DS.Name1, DS.GewerbePrivat, DS.Rechname1, "
                            "DS.RechTitel, ");
    // The column list is glued together from three pieces. The first two must end in a comma and a
    // blank, the last in a blank without a comma, as FROM follows directly.
    sql += QStringLiteral(
        "DS.AbrechArt, DS.IstDatumErforderlich, DS.Grossrechnung, DS.Rechnungsformular, "
        "DSUnter.AbrechArt, DSUnter.IstDatumErforderlich, DSUnter.Grossrechnung, DSUnter.Rechnungsformular, "
        "DS.Rechvorname, DS.Rechname2, DS.Rechname3, DS.RPLZ, DS.RechStr, DS.Vorname, DS.Titel, "
        "DS.Name2, DS.Name3, DS.PLZ, DS.Str, DS.Ort, DS.Rechort, DSUnter.ID, DSUnter.KNR, DSUnter.Name1, "
        "DSUnter.GewerbePrivat, DSUnter.Rechname1, DSUnter.RechTitel, DSUnter.Rechvorname, "
        "DS.UIDNummerKunde, "
        "DSUnter.Rechname2, DSUnter.Rechname3, DSUnter.RPLZ, DSUnter.RechStr, "
        "DSUnter.Vorname, DSUnter.Titel, DSUnter.Name2, DSUnter.Name3, DSUnter.PLZ, ");
    // A slip asks, on each row alike, what the whole invoice asks.
    sql += a4 ? QStringLiteral(
                    "DSUnter.Str, DSUnter.Ort, DSUnter.Rechort, DS.SteuerNummer, DSUnter.SteuerNummer, "
                    "DS.UIDNummer, DS.Kundensprache, DSUnter.UIDNummer, DSUnter.Kundensprache, Banken.* ")
              : QStringLiteral("DSUnter.Str, DSUnter.Ort, DSUnter.Rechort, Banken.*, ") +
                    InvoiceDatasets::AmountToPaySelect() + QLatin1Char(' ');
    // The member customer is looked up beside each row (the header row has
    // none); number and main customer come first so that the invoice is
    // found by its index.
    sql += QStringLiteral(
               "FROM ((RG INNER JOIN DS ON DS.ID = RG.RGKundenNr) LEFT JOIN DS AS DSUnter ON DSUnter.ID = "
               "RG.RGUnterKundenNr) LEFT JOIN Banken ON RG.RGBank = Banken.BankID WHERE RG.RGRechNr = ") +
           SqlValue::Whole(number) + QStringLiteral(" AND RG.RGKundenNr = ") + SqlValue::Whole(customerId) +
           QStringLiteral(" AND (RG.ID = ") + SqlValue::Whole(rgId) +
           QStringLiteral(" OR (RG.RGUnterKundenNr <> 0 AND RG.RGRechDatum = ") + Globales::SQLDate(date) +
           QStringLiteral(")) ORDER BY RG.RGReihenfolge");
    return sql;
}

// Keeps the order of the table. The values are worked out here and stored as text in the result.
QList<Variable> FeeInvoiceVariables(Layout layout, const clsOption& options, bool sweepDates, int year) {
    QList<Variable> variables;
    for (const VariableRow& row : kFeeVariables) {
        // A4 asks for the a4 flag, any other layout for slip: KopfDrucken is left out on a slip,
        // BankfeldDrucken on A4, and Kopie is in both.
        if (layout == Layout::A4 ? !row.a4 : !row.slip)
            continue;
        variables.append({.name = QString::fromUtf8(row.name),
                          .value = valueOf(row, options, sweepDates, year),
                          .type = row.type,
                          .variableOnly = row.variableOnly});
    }
    return variables;
}

// Takes only the id from the document found; number, customer and date must belong to that same
// invoice. A different number or customer would match no row despite the right id, and a different
// date would lose the member rows of a collective invoice.
Job FeeInvoiceJob(const Document& invoice, Layout layout, long customerId, qint64 number, const QDate& date,
                  const clsOption& options, bool sweepDates, int year) {
    const bool a4 = layout == Layout::A4;
    // Form key, dataset, statement and variables all depend on the same layout and have to change
    // together: the slip's dataset "Zahlschein" goes with the statement that carries the amount to
    // pay.
    return {.formKey = a4 ? QStringLiteral("Rechnung A4") : PaymentSlipFormKey(options),
            .dataset = a4 ? QStringLiteral("Rechnung") : QStringLiteral("Zahlschein"),
            .sql = FeeInvoiceStatement(layout, invoice.id, date, number, customerId),
            .variables = FeeInvoiceVariables(layout, options, sweepDates, year)};
}

// Reads no option itself: the caller supplies the heading switch and the word for the kind of
// document, the other two are fixed at "F".
QList<Variable> ImmediateVariables(bool kopfDrucken, const QString& formularart) {
    // The forms are shared with billing's repeat print, which marks its
    // copies; a document printed or shown from its own data is no copy.
    return {{.name = QStringLiteral("KopfDrucken"), .value = truth(kopfDrucken), .type = Boolean},
            {.name = QStringLiteral("Formularart"), .value = formularart, .type = Text},
            {.name = QStringLiteral("OhneSeite"), .value = QStringLiteral("F"), .type = Boolean},
            {.name = QStringLiteral("KopieDruck"), .value = QStringLiteral("F"), .type = Boolean}};
}

// The AR id alone selects the document, so neither number nor customer is needed. It is also
// passed as parameter1, which the fee invoice's job does not set. The customer must exist, as DS
// is joined with INNER JOIN.
Job ImmediateJob(const Document& document, const clsOption& options) {
    // Decides the form key and the Formularart text together: 1 gives the credit form with
    // "Gutschrift", every other value the invoice form with "Rechnung".
    const bool credit = document.rechnungsart == kCreditNote;
    // Payment terms and bank are looked up beside the document: one without
    // either still shows.
    return {
        .formKey = credit ? kFeeCredit : kFeeInvoice,
        .dataset = QStringLiteral("Sofortfaktura"),
        .sql = QStringLiteral(
                   "SELECT AR.*, DS.*, Banken.*, ZB.* FROM ((AR INNER JOIN DS ON AR.KundenID = DS.ID) "
                   "LEFT JOIN Banken ON AR.BankID = Banken.BankID) LEFT JOIN ZB ON ZB.ID = "
                   "DS.ZahlBedArtikel WHERE AR.ID = ") +
               SqlValue::Whole(document.id),
        .parameter1 = document.id,
        .variables = ImmediateVariables(options.CheckBoxRegistryValue(QStringLiteral("Kopfdruck"), 0) == 1,
                                        credit ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung"))};
}

// The design flag works both ways: true opens the form for design instead of the preview and is
// then set to false, so that the caller's next run with it shows the document. False is returned
// only when there is no form for the key; the user has then been told and the flag is unchanged.
// True says that the output was started, not how it ended.
bool Run(const Job& job, bool& design, bool eMail) {
    clsFormulare forms;
    const std::shared_ptr<clsFormular> form = forms.Item(job.formKey);
    // An entry without a form name counts as missing too, since the name is what the request uses
    // as its project.
    if (!form || form->FormularName.isEmpty()) {
        noFormMessage(job.formKey);
        return false;
    }
    // Each under its own name as key, as the output run adds them: the print
    // reads its switches (the code line's, the sweep dates') by key.
    clsLLVariablen variables;
    // The negation matters: Kopie, marked variableOnly, passes false as the sixth argument,
    // Probedruck passes true.
    for (const Variable& variable : job.variables)
        variables.Add(variable.name, variable.value, variable.type, variable.name, true,
                      !variable.variableOnly, variable.name);
    clsLLDesign print;
    print.SetOptionenDialog(false);
    print.SetPreview(true);
    if (job.parameter1.isValid())
        print.SetParameter1(job.parameter1);
    // The request points at the local list of variables, which lives only until Run() returns;
    // whatever is needed longer has to be copied.
    PrintRequest request{.project = form->FormularName,
                         .sql = job.sql,
                         .dataset = job.dataset,
                         .variables = &variables,
                         .msDate = false,
                         .year = kPrintYear,
                         .mail = eMail,
                         .mailDialog = true};
    // Comes after the request is complete, so design and preview work with the same form,
    // statement and variables.
    if (design) {
        print.StartDesign(request);
        design = false;
        return true;
    }
    print.DruckListe(request);
    return true;
}

} // namespace InvoiceDisplay
