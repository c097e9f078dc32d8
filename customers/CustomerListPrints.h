#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class clsDS;
class clsLLVariablen;

// The list and label prints of the customer list window. Every print takes
// the customers the list shows: the condition of the class's selection
// (rebuilt from its parts, never cut out of SQL text), narrowed by the
// filter row, in the list's order.
namespace CustomerListPrints {

// " WHERE (...)" for the list's selection and filter, or empty.
QString Condition(const clsDS& customers);
// The statement of the list prints for a condition and an "ORDER BY ..." clause.
// extraColumns (", expr AS name ...") are added to the column list.
QString ListStatement(const QString& condition, const QString& sortClause, const QString& extraColumns = {});
// The customers with their info lines, one row per info line (the customer
// list by info lines). The tour's columns come along as in ListStatement, so
// that the customer list projects print from either statement.
QString InfoLineStatement(const QString& condition, const QString& sortClause,
                          const QString& extraColumns = {});
// One label per installation of the listed customers.
QString BoilerLabelStatement(const QString& condition, const QString& sortClause);

// The switches and texts of a list print: Infozeilen, Leistungen,
// Kesseldaten by the list kind (0 to 5, none: all off), Selektion01 to 09
// from the criteria texts, FilterText and KNRBereich00 to 09.
void AddListVariables(clsLLVariablen& variables, std::optional<int> kind, const QStringList& criteria,
                      const QString& filterText, const QStringList& ranges = {});

// What a print needs of its window.
struct Context {
    QString condition;    // " WHERE ..." or empty
    QString sortClause;   // "ORDER BY ..." or empty
    QStringList criteria; // the readable criteria of the last criteria dialog
    QString filterText;
    QStringList ranges; // the readable customer-number ranges
    bool designer = false;
    int year = 0;             // the billing year, the list prints' print year
    bool byInfoLines = false; // the rows come from InfoLineStatement
};
// The customers the list of a customer class shows.
Context ListContext(const clsDS& customers, const QStringList& criteria, bool designer, int year);

// A list print by form key ("Kundenliste einzeilig", ...), or the report
// designer on it in designer mode; "Kundenliste Eigenwahl" asks for the
// project file. False when nothing was printed (unknown key, cancelled,
// error reported).
bool PrintList(const Context& context, const QString& formKey, std::optional<int> kind);
// A label print: "Kunden Etiketten", "Kunden Etiketten Rechnung" or
// "Kunden Etiketten Kessel" (one label per installation).
bool PrintLabels(const Context& context, const QString& formKey, bool withCustomerNumber);

// The simple list: the field dialog, then the chosen fields of the listed
// customers ("Kundenliste einfach"). False when nothing was printed.
bool PrintSimpleList(const Context& context);

// One print (or the designer in designer mode) of a registered form key:
// a key without a project shows missingMessage (when given) and prints
// nothing. False when nothing was printed.
struct FormPrint {
    QString formKey;
    QString sql;
    QString dataset;
    clsLLVariablen* variables = nullptr;
    bool designer = false;
    bool optionsDialog = true;
    int year = 2003;
    QString missingMessage;
    int missingStyle = 64; // the message's icon (information)
    bool msDate = false;   // dates as the engine's dates, not as text
};
bool PrintForm(const FormPrint& print);

// Registers the dataset "Kunden" of the list prints: per customer its info
// lines, planned services and installations as text fields when the print's
// switches ask for them.
void RegisterDataset();

} // namespace CustomerListPrints
