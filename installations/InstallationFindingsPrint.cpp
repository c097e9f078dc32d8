/*
 * Builds the SQL statement for the findings cards from the print window's choice and sends it to
 * the printer or the card designer. Statement joins the customer range and the optional due period
 * into one WHERE clause behind InstallationLists::InstallationQuery. Print takes the finished
 * statement, so the two steps are separate and share no state beyond the constants for the form
 * key and the date expression.
 */
#include "installations/InstallationFindingsPrint.h"

#include "core/db/SqlLiterals.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "installations/InstallationLists.h"
#include "reports/PrintRequest.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"

namespace InstallationFindingsPrint {
namespace {

const QString kFindingsForm = QString::fromUtf8("KDMD Prüfbefund");

// The last inspection, or the installation's date when it never had one.
const QString kFindingsLastDate =
    QStringLiteral("iif(KDKesseldaten.PRDat IS NULL,KDKesseldaten.Datum,KDKesseldaten.PRDat)");

} // namespace

// The open markers are recognised in either letter case. From "100" to "[Letzter]" gives DS.KNR >=
// '100'. Because the bounds compare as text, a range of 100 to 200 also takes in number 1000.
QString CustomerCondition(const QString& from, const QString& to) {
    const bool openFrom = from.toUpper() == QLatin1String("[ERSTER]");
    const bool openTo = to.toUpper() == QLatin1String("[LETZTER]");
    if (openFrom && openTo)
        return {};
    if (openFrom)
        return QStringLiteral(" (DS.KNR <= ") + Globales::SQLString(to) + QLatin1Char(')');
    if (openTo)
        return QStringLiteral(" (DS.KNR >= ") + Globales::SQLString(from) + QLatin1Char(')');
    return QStringLiteral(" (DS.KNR between ") + Globales::SQLString(from) + QStringLiteral(" AND ") +
           Globales::SQLString(to) + QLatin1Char(')');
}

// DateSerial carries surplus months into the next year: a last inspection in November 2003 with
// Prf 3 falls due in February 2004. With Prf 0 the due date is the last date itself.
QString DueCondition(const QDate& from, const QDate& to) {
    return QStringLiteral("(DateSerial(Year(%1), Month(%1) + KDKesseldaten.Prf, day(%1)) between ")
               .arg(kFindingsLastDate) +
           Globales::SQLDate(from) + QStringLiteral(" AND ") + Globales::SQLDate(to) + QLatin1Char(')');
}

QString Statement(const Choice& choice) {
    const QString customers = CustomerCondition(choice.knrVon, choice.knrBis);
    const QString due = choice.nurFaellige ? DueCondition(choice.von, choice.bis) : QString();
    QString where;
    // Both parts need an AND between them. In the next branch exactly one part is filled, so
    // appending both yields just that one.
    if (!customers.isEmpty() && !due.isEmpty())
        where = QStringLiteral("WHERE ") + customers + QStringLiteral(" AND ") + due;
    else if (!customers.isEmpty() || !due.isEmpty())
        where = QStringLiteral("WHERE ") + customers + due;
    return InstallationLists::InstallationQuery() + where +
           QStringLiteral(" ORDER BY DS.KNR, KDKesseldaten.KeNr;");
}

// A print counts as done only when DruckCard returns 0, whereas the designer counts as done once
// StartDesignCard has returned. An AppError is reported here and becomes false; exceptions of
// other types pass on to the caller.
bool Print(const QString& sql, bool designer) {
    try {
        clsFormulare forms;
        // Checked first because the preview setting and the project name below are both looked up
        // under this form key.
        if (!forms.Item(kFindingsForm)) {
            Globales::ShowMessage(QString::fromUtf8("Für den Druck des Formulars '") + kFindingsForm +
                                      QString::fromUtf8("' ist noch kein Formular hinterlegt!"),
                                  MsgStyle::Information, QString());
            return false;
        }
        clsLLVariablen variables;
        clsLLDesign design;
        design.SetPreview(forms.FormularVorschau(kFindingsForm));
        design.SetOptionenDialog(true);
        // The request only points at the variables, so they must stay alive until the print or
        // designer call returns.
        const PrintRequest request{.project = forms.FormularName(kFindingsForm),
                                   .sql = sql,
                                   .dataset = QStringLiteral("Kessel"),
                                   .variables = &variables,
                                   .msDate = false};
        if (designer) {
            design.StartDesignCard(request);
            return true;
        }
        return design.DruckCard(request) == 0;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

} // namespace InstallationFindingsPrint
