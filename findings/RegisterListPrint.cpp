/*
 * Prints the register list for one choice of dates, customers and criteria. The choice takes two
 * paths: turned into a selection it yields the SQL for the rows, and turned into report variables
 * it tells the form what was chosen. Print brings both together and hands them to the shared form
 * printing.
 */
#include "findings/RegisterListPrint.h"

#include "core/ui/Interaction.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerRange.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

namespace RegisterListPrint {
namespace {

const QString kForm = QStringLiteral("Prüf-Evidenz Liste");
constexpr int kPrintedCriteria = 9;

} // namespace

// The customer range travels as a finished SQL condition, not as two numbers. Only the criteria
// themselves go in here; their texts are used for the printed variables.
DeviceUpload::RegisterSelection Selection(const Choice& choice) {
    DeviceUpload::RegisterSelection selection;
    selection.from = choice.from;
    selection.to = choice.to;
    selection.dueInspections = choice.due;
    selection.onlyKind = choice.onlyKind;
    selection.customerRange = CustomerCondition(choice);
    selection.criteria = choice.criteria;
    return selection;
}

QString CustomerCondition(const Choice& choice) {
    return CustomerRange::AndCondition(choice.knrVon, choice.knrBis, QStringLiteral("DS.KNR"));
}

QString Statement(const Choice& choice) {
    return DeviceUpload::RegisterUploadSelection(Selection(choice));
}

void AddVariables(clsLLVariablen& variables, const Choice& choice) {
    using namespace ReportEngine::ValueType;
    const auto add = [&variables](const QString& name, const QVariant& value, int type) {
        variables.Add(name, value, type, name, true, true, name);
    };
    add(QStringLiteral("DatumVon"), choice.from, Date);
    add(QStringLiteral("DatumBis"), choice.to, Date);
    add(QStringLiteral("KNRVon"), choice.knrVon, Text);
    add(QStringLiteral("KNRBis"), choice.knrBis, Text);
    // The two flags are passed as the texts T and F and are opposites: with due set, Durchgefuehrt
    // is F and Faellig is T.
    add(QStringLiteral("Durchgefuehrt"), choice.due ? QStringLiteral("F") : QStringLiteral("T"), Boolean);
    add(QStringLiteral("Faellig"), choice.due ? QStringLiteral("T") : QStringLiteral("F"), Boolean);
    // Gives Selektion01 to Selektion09, with i = 1 taking text 0. A position past the end of the
    // list yields an empty text, so all nine variables exist however few criteria were chosen.
    for (int i = 1; i <= kPrintedCriteria; ++i)
        add(QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0')), choice.criteriaTexts.value(i - 1),
            Text);
}

bool Print(const Choice& choice, bool designer) {
    clsLLVariablen variables;
    AddVariables(variables, choice);
    CustomerListPrints::FormPrint print;
    print.formKey = kForm;
    print.sql = Statement(choice);
    print.dataset = QStringLiteral("Evidenz");
    // Points to the local object above, so it holds only while this function runs.
    print.variables = &variables;
    print.designer = designer;
    print.msDate = true;
    print.missingMessage = QStringLiteral("Sie haben kein Formular für '") + kForm + QStringLiteral("' hinterlegt!");
    print.missingStyle = MsgStyle::Exclamation;
    return CustomerListPrints::PrintForm(print);
}

} // namespace RegisterListPrint
