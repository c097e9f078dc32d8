/*
 * Builds the SQL and the report variables for customer lists, labels and single forms, and starts
 * the print or the designer. ListContext collects what the customer class currently shows, with
 * Condition turning its selection and filter into a WHERE clause. PrintList and PrintLabels choose
 * a statement for that context and hand it to listPrintRun; PrintSimpleList first asks for the
 * fields and then goes through PrintForm, which serves forms described by a FormPrint. The print
 * functions catch AppError, report it and return false, so callers see only success or failure.
 */
#include "customers/CustomerListPrints.h"

#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/db/Recordset.h"
#include "core/db/SqlLiterals.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/TextHelpers.h"
#include "customers/CountryCodes.h"
#include "customers/CustomerListDataset.h"
#include "customers/CustomerQueries.h"
#include "customers/SimpleCustomerList.h"
#include "customers/clsDS.h"
#include "customers/frmDSEinfacheListe.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

namespace CustomerListPrints {
namespace {

using ReportEngine::ValueType::Boolean;
using ReportEngine::ValueType::Text;

const QString kCustomerDataset = QStringLiteral("Kunden");

// Boolean variables are passed to the report as the texts "T" and "F".
QString listPrintBool(bool on) {
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// The condition of a whole SELECT text handed to the list: the customers it
// yields, by their ID.
QString listPrintRawCondition(const QString& sql) {
    // Wraps the statement as a subquery, so it must yield a column named ID. "SELECT * FROM DS
    // WHERE X ORDER BY Name1;" becomes "DS.ID IN (SELECT Auswahl.ID FROM (SELECT * FROM DS WHERE
    // X) AS Auswahl)".
    QString body = sql;
    Globales::SetOrderBy(body, QString()); // drops the ";" and the ORDER BY clause
    body = body.trimmed();
    // If the bare words ORDER BY are left at the end, they go too (8 characters); inside the
    // subquery they would be a syntax error.
    if (body.endsWith(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
        body.chop(8);
    return QStringLiteral("DS.ID IN (SELECT Auswahl.ID FROM (") + body.trimmed() +
           QStringLiteral(") AS Auswahl)");
}

void listPrintError(const AppError& error) {
    clsErrHandler::Report(error);
}

// Runs a list or label print, or opens the designer on it.
bool listPrintRun(const Context& context, const QString& project, const QString& sql,
                  clsLLVariablen& variables, bool preview, bool label) {
    clsLLDesign design;
    design.SetPreview(preview);
    design.SetOptionenDialog(true);
    PrintRequest request{.project = project,
                         .sql = sql,
                         .dataset = kCustomerDataset,
                         .variables = &variables,
                         .msDate = false,
                         .year = qint16(context.year)};
    if (context.designer) {
        // The designer prints nothing, so opening it counts as success.
        label ? design.StartDesignEtikett(request) : design.StartDesign(request);
        return true;
    }
    // The print calls return 0 on success, which becomes true here.
    return (label ? design.DruckEtikett(request) : design.DruckListe(request)) == 0;
}

// The postcode without its country prefix and the country of the prefix, as
// columns of the label statements (labels read no dataset handling).
QString labelPostcodeColumns(const QString& column, const QString& plain, const QString& country) {
    // The prefix is the text before the first "-": "A-6020" gives "A". The appended "-" makes sure
    // one is found, so Left never gets a negative length; "6020" gives "6020" and an empty
    // postcode gives an empty text, neither of which is a country prefix.
    const QString code = QStringLiteral("UCase(Left(%1 & '-', InStr(%1 & '-', '-') - 1))").arg(column);
    // Switch takes a limited number of arguments: the table goes in chunks,
    // each one asked when the ones before found nothing.
    QStringList chunks;
    QStringList cases;
    const auto& table = Globales::PrefixCountries();
    for (int i = 0; i < table.size(); ++i) {
        cases << code + QStringLiteral(" = ") + Globales::SQLString(table[i].first) + QStringLiteral(", ") +
                     Globales::SQLString(table[i].second);
        // Each case is a condition with its value, so 40 cases make 80 arguments. The second test
        // closes the last, shorter chunk: 90 entries would give chunks of 40, 40 and 10.
        if (cases.size() == 40 || i + 1 == table.size()) {
            chunks << QStringLiteral("Switch(") + cases.join(QStringLiteral(", ")) + QLatin1Char(')');
            cases.clear();
        }
    }
    QString lookup = QStringLiteral("''");
    // Nested from the last chunk to the first, so the first is asked first: Nz(S1, Nz(S2, Nz(S3,
    // ''))). Switch yields Null when no case fits, and Nz then moves on; an unknown prefix ends as
    // an empty text.
    for (auto it = chunks.crbegin(); it != chunks.crend(); ++it)
        lookup = QStringLiteral("Nz(") + *it + QStringLiteral(", ") + lookup + QLatin1Char(')');
    // Without a "-" InStr is 0 and Mid starts at 1, so the whole postcode is kept. All four texts
    // are filled in by one arg call, which does not search inserted text for further place
    // markers.
    return QStringLiteral(", Mid(%1, InStr(%1, '-') + 1) AS %2, %3 AS %4")
        .arg(column, plain, lookup, country);
}

QString labelColumns() {
    return labelPostcodeColumns(QStringLiteral("DS.PLZ"), QStringLiteral("PLZOhneLand"),
                                QStringLiteral("Land")) +
           labelPostcodeColumns(QStringLiteral("DS.RPLZ"), QStringLiteral("RechnungPLZOhneLand"),
                                QStringLiteral("RechnungLand"));
}

} // namespace

// Yields an empty text or a complete clause with a leading blank, so the statements below can
// append it as it is.
QString Condition(const clsDS& customers) {
    QString condition = customers.LetzteBedingung();
    // An empty condition has two meanings: all customers, or a selection made by a whole SELECT.
    // Only when the last SQL differs from the plain statement in the same order is it the second,
    // and the SELECT itself then becomes the condition.
    const bool raw =
        condition.isEmpty() &&
        customers.LetzteSQL() != CustomerQueries::Statement(QString(), customers.LetzteSortierung());
    if (raw)
        condition = listPrintRawCondition(customers.LetzteSQL());
    condition.remove(QLatin1Char(';'));
    const QString filter = customers.Filter();
    if (condition.isEmpty() && filter.isEmpty())
        return QString();
    if (condition.isEmpty())
        return QStringLiteral(" WHERE (") + filter + QLatin1Char(')');
    // The brackets keep an OR inside one part from reaching into the other: "A OR B" with filter
    // "C" gives " WHERE (A OR B) AND (C)".
    QString result = QStringLiteral(" WHERE (") + condition + QLatin1Char(')');
    if (!filter.isEmpty())
        result += QStringLiteral(" AND (") + filter + QLatin1Char(')');
    return result;
}

Context ListContext(const clsDS& customers, const QStringList& criteria, bool designer, int year) {
    // The values are given by position and have to follow the order of Context's members.
    return {
        Condition(customers), customers.Sortierung(), criteria, customers.FilterText(), {}, designer, year};
}

namespace {

// The columns of a customer list row and the tables they come from.
const char* const kListColumns = "DS.*, Kehrtour.*, GS.Geselle_Nummer, GS.Geselle_Name, ZB.FaelligNetto AS "
                                 "RFKFaelligNetto, ZB.FaelligSkonto "
                                 "AS RFKFaelligSkonto, ZB.Skonto AS RFKSkonto, ZB_1.FaelligNetto AS "
                                 "ARTFaelligNetto, ZB_1.FaelligSkonto AS "
                                 "ARTFaelligSkonto, ZB_1.Skonto AS ARTSkonto";
// The outer joins keep every customer, also one without tour, journeyman or payment terms. ZB is
// joined twice, once for each kind of payment terms, which is why its columns need the RFK and ART
// names above.
const char* const kListTables =
    "Kehrtour RIGHT JOIN (((DS LEFT JOIN GS ON DS.Stammgeselle = GS.ID) LEFT JOIN ZB ON DS.ZahlBedRFK = "
    "ZB.ID) "
    "LEFT JOIN ZB AS ZB_1 ON DS.ZahlBedArtikel = ZB_1.ID) ON Kehrtour.ID = DS.KehrtourID";

} // namespace

// The condition comes with its own WHERE and the sort clause with its own ORDER BY; extraColumns
// has to start with a comma.
QString ListStatement(const QString& condition, const QString& sortClause, const QString& extraColumns) {
    return QStringLiteral("SELECT ") + QLatin1String(kListColumns) + extraColumns + QStringLiteral(" FROM ") +
           QLatin1String(kListTables) + QLatin1Char(' ') + condition + QLatin1Char(' ') + sortClause;
}

// One row per info line: a customer with three lines appears three times, one without any not at
// all.
QString InfoLineStatement(const QString& condition, const QString& sortClause, const QString& extraColumns) {
    return QStringLiteral("SELECT DS.ID, ") + QLatin1String(kListColumns) + QStringLiteral(", DI.*") +
           extraColumns + QStringLiteral(" FROM (") + QLatin1String(kListTables) +
           QStringLiteral(") INNER JOIN DI ON DS.ID = DI.KundenNr ") + condition + QLatin1Char(' ') +
           sortClause;
}

// One row per boiler record, so customers without one get no label. The condition and sort clause
// can use only columns of DS and KDKesseldaten, as the other list tables are not joined here.
QString BoilerLabelStatement(const QString& condition, const QString& sortClause) {
    return QStringLiteral("SELECT DS.*, KDKesseldaten.*, DS.ORT AS KundeOrt") + labelColumns() +
           QStringLiteral(" FROM DS INNER JOIN KDKesseldaten ON DS.ID = "
                          "KDKesseldaten.KundenID ") +
           condition + QLatin1Char(' ') + sortClause;
}

void AddListVariables(clsLLVariablen& variables, std::optional<int> kind, const QStringList& criteria,
                      const QString& filterText, const QStringList& ranges) {
    // No kind becomes -1 and leaves all three switches off. Kind 1 turns on the info lines, 2 the
    // services, 3 both, 4 services and boiler data, 5 all three.
    const int k = kind.value_or(-1);
    const auto addSwitch = [&variables](const char* name, bool on) {
        const QString key = QString::fromLatin1(name);
        variables.Add(key, listPrintBool(on), Boolean, key, true, true, key);
    };
    addSwitch("Infozeilen", k == 1 || k == 3 || k == 5);
    addSwitch("Leistungen", k >= 2 && k <= 5);
    addSwitch("Kesseldaten", k == 4 || k == 5);
    // Selektion01 to Selektion09 take criteria 0 to 8. All nine are added even when the list is
    // shorter, as value() gives an empty text past its end, so a report finds each name defined.
    for (int i = 1; i <= 9; ++i)
        variables.Add(QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0')), criteria.value(i - 1),
                      Text);
    variables.Add(QStringLiteral("FilterText"), filterText, Text);
    // Here number and index agree: KNRBereich00 takes range 0.
    for (int i = 0; i <= 9; ++i)
        variables.Add(QStringLiteral("KNRBereich%1").arg(i, 2, 10, QLatin1Char('0')), ranges.value(i), Text);
}

bool PrintList(const Context& context, const QString& formKey, std::optional<int> kind) {
    try {
        const bool ownChoice =
            formKey.compare(QLatin1String("Kundenliste Eigenwahl"), Qt::CaseInsensitive) == 0;
        clsFormulare forms;
        // The own choice needs no stored form, because the user picks the report file further
        // down.
        if (!ownChoice && !forms.Item(formKey)) {
            Globales::ShowGermanMessage(QStringLiteral("Für das Formular '") + formKey +
                                            QStringLiteral("' wurde noch keine Druckvorlage hinterlegt!"),
                                        MsgStyle::Information, QString());
            return false;
        }
        const QString sql = context.byInfoLines ? InfoLineStatement(context.condition, context.sortClause)
                                                : ListStatement(context.condition, context.sortClause);
        clsLLVariablen variables;
        AddListVariables(variables, kind, context.criteria, context.filterText, context.ranges);
        QString project;
        // A file of the user's own choice has no stored preview setting, so it always opens with
        // the preview.
        bool preview = true;
        if (ownChoice) {
            project =
                Interaction::current().openFileName(QStringLiteral("Kundenlisten-Auswahl"),
                                                    Globales::AppPath(), QStringLiteral("Listen (*.lst)"));
            // A cancelled file dialog ends the print without a message.
            if (project.isEmpty())
                return false;
        } else {
            project = forms.FormularName(formKey);
            preview = forms.FormularVorschau(formKey);
        }
        return listPrintRun(context, project, sql, variables, preview, false);
    } catch (const AppError& error) {
        listPrintError(error);
        return false;
    }
}

bool PrintLabels(const Context& context, const QString& formKey, bool withCustomerNumber) {
    try {
        clsFormulare forms;
        const QString& condition = context.condition;
        const QString& sort = context.sortClause;
        // The boiler labels have their own statement and go before the choice by info lines, which
        // has no effect on them.
        const bool boilers =
            formKey.compare(QLatin1String("Kunden Etiketten Kessel"), Qt::CaseInsensitive) == 0;
        const QString sql = boilers               ? BoilerLabelStatement(condition, sort)
                            : context.byInfoLines ? InfoLineStatement(condition, sort, labelColumns())
                                                  : ListStatement(condition, sort, labelColumns());
        clsLLVariablen variables;
        variables.Add(QStringLiteral("Kundennummer"), listPrintBool(withCustomerNumber), Boolean,
                      QStringLiteral("Kundennummer"), true, true, QStringLiteral("Kundennummer"));
        return listPrintRun(context, forms.FormularName(formKey), sql, variables,
                            forms.FormularVorschau(formKey), true);
    } catch (const AppError& error) {
        listPrintError(error);
        return false;
    }
}

bool PrintSimpleList(const Context& context) {
    const QString key = QStringLiteral("Kundenliste einfach");
    // Checked before the dialog opens, so the user doesn't choose fields for a form that isn't
    // there.
    try {
        if (!clsFormulare().Item(key)) {
            Globales::ShowMessage(
                QString::fromUtf8("In den Formularen (Extras-Formulare) ist kein Formular für '") + key +
                    QStringLiteral("' angelegt. Sie können diesen Druck nicht ausführen!"),
                MsgStyle::Information, QString());
            return false;
        }
    } catch (const AppError& error) {
        listPrintError(error);
        return false;
    }
    frmDSEinfacheListe dialog;
    Interaction::current().runModal(dialog);
    if (!dialog.OK())
        return false;
    clsLLVariablen variables;
    const QStringList names = dialog.Feldnamen().split(QLatin1Char(','));
    // All kMaxFields names are defined, starting at Feldname00; those beyond the chosen fields
    // stay empty, so the report shows no heading left over from elsewhere.
    for (int i = 0; i < SimpleCustomerList::kMaxFields; ++i) {
        const QString name = QStringLiteral("Feldname%1").arg(i, 2, 10, QLatin1Char('0'));
        variables.Add(name, i < names.size() ? Globales::SqueezeBlanks(names[i], 1) : QString(), Text, name,
                      true, true);
    }
    FormPrint print;
    print.formKey = key;
    print.sql = SimpleCustomerList::Statement(dialog.Gewaehlt(), context.condition);
    print.dataset = QStringLiteral("KundenEinfach");
    // Only the address is handed on, so the variables have to live until PrintForm returns.
    print.variables = &variables;
    print.designer = context.designer;
    return PrintForm(print);
}

// True means that the designer was opened or the print returned 0; a missing form, a failed print
// and an AppError all give false.
bool PrintForm(const FormPrint& print) {
    try {
        clsFormulare forms;
        if (!forms.Item(print.formKey)) {
            // Without a message text a missing form is passed over silently, and only the return
            // value tells the caller.
            if (!print.missingMessage.isEmpty())
                Globales::ShowGermanMessage(print.missingMessage, print.missingStyle, QString());
            return false;
        }
        clsLLDesign design;
        design.SetPreview(forms.FormularVorschau(print.formKey));
        design.SetOptionenDialog(print.optionsDialog);
        PrintRequest request{.project = forms.FormularName(print.formKey),
                             .sql = print.sql,
                             .dataset = print.dataset,
                             .variables = print.variables,
                             .msDate = print.msDate,
                             .year = qint16(print.year)};
        if (print.designer) {
            design.StartDesign(request);
            return true;
        }
        return design.DruckListe(request) == 0;
    } catch (const AppError& error) {
        listPrintError(error);
        return false;
    }
}

void RegisterDataset() {
    CustomerListDataset::Register();
}

} // namespace CustomerListPrints
