/*
 * Builds the query for a list of planned service lines and passes it to the print object.
 * DruckeLieferschein first looks up the registered form; without one it shows a message and
 * returns before any statement is built. Otherwise Statement joins the months, the customer range,
 * the optional tariff limit and the caller's criterion, and the request opens either the designer
 * or the printed list.
 */
#include "sweepcards/DeliveryNote.h"

#include "core/ui/ShowMessage.h"
#include "customers/CustomerRange.h"
#include "reports/PrintRequest.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "sweepcards/SweepArguments.h"
#include "sweepcards/SweepDocuments.h"

namespace DeliveryNote {
namespace {

const QString kForm = QStringLiteral("KKLieferschein");

} // namespace

QString Statement(const SweepArguments& a, const QString& criterion) {
    // Year and months are whole numbers checked by the dialog.
    const QString to = QString::number(a.MonatBis);
    const QString year = QString::number(a.iJahr);
    QString sql = QStringLiteral("SELECT DLSollDetail.Monat, DS.KNR, DS.MATCHCODE, DS.Titel, DS.Vorname, "
                                 "DS.NAME1, DS.NAME2, DS.NAME3, "
                                 "DS.STR, DS.PLZ, DS.ORT, BA.BAText, DLSoll.LNR, DLSoll.lfdNr, DLSoll.Z1, "
                                 "DLSollDetail.SollVorgabe FROM BA "
                                 "RIGHT JOIN (DS INNER JOIN (DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
                                 "DLSollDetail.ID_DLSOLL) ON DS.ID "
                                 "= DLSoll.KundenNr) ON BA.ID = DLSoll.Bauart");
    sql += QStringLiteral(" WHERE (Monat Between %1 and %2) ").arg(a.MonatVon).arg(to);
    sql += CustomerRange::AndCondition(a.strKNRVon, a.strKNRBis, QStringLiteral("DS.KNR"));
    // Keeps customers whose tariff lies before the last month asked for: with iJahr 2024 and
    // MonatBis 6, one at 5/2024 stays and one at 6/2024 drops out. The text starts without a
    // space, so the part before it has to end with one.
    if (a.BoolUnberechnete)
        sql += QStringLiteral("AND (TarifberJahr < %1 OR (TarifberJahr = %1 AND TarifberMonat < %2)) ")
                   .arg(year, to);
    return sql + criterion + QStringLiteral(" ORDER by KNR, Monat, Gruppe, LNR, lfdNr;");
}

void DruckeLieferschein(SweepDocuments& print, const SweepArguments& a) {
    QString project;
    {
        // The block limits the forms object to the lookup; only the project name lives on into
        // printing.
        const clsFormulare forms;
        if (!forms.Item(kForm)) {
            Globales::ShowMessage(QString::fromUtf8("Für das Forumlar '") + kForm +
                                      QStringLiteral("' wurde noch keine Druckliste definiert!"),
                                  64, QStringLiteral("Ruvol 7100"));
            return;
        }
        project = forms.FormularName(kForm);
    }
    PrintRequest request{.project = project,
                         .sql = Statement(a, print.Parameter1()),
                         .dataset = kForm,
                         .variables = a.Variablen,
                         .msDate = true,
                         .year = 2003};
    // Designer and print get the same request, so the layout is designed against the selection
    // that would be printed.
    if (a.nDesign)
        print.Print().StartDesign(request);
    else
        print.Print().DruckListe(request);
}

} // namespace DeliveryNote
