/*
 * Joins planned and performed services of one customer and year in a single SQL union, checks
 * whether it has rows and has it printed. InitializeForDS has to run before DruckeVergleich, which
 * uses the year and the query text stored there. Printing receives the text, not the opened
 * recordset.
 */
#include "services/clsDLSollIstVergleich.h"

#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/util/AppError.h"
#include "customers/DueRule.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "services/ServicePrint.h"

clsDLSollIstVergleich::clsDLSollIstVergleich() : db_(std::make_unique<clsDatabase>()) {}

clsDLSollIstVergleich::~clsDLSollIstVergleich() = default;

// A plan is due when a whole number of intervals has passed since its Jahr: from 2020 with
// interval 2 it appears in 2024 (4 Mod 2 = 0) but not in 2023 (3 Mod 2 = 1). The second condition
// keeps out plans that start later, since 2018 - 2020 would also leave no remainder.
QString clsDLSollIstVergleich::Abfrage(qint64 kundenId, int jahr) {
    const QString k = QString::number(kundenId);
    const QString j = QString::number(jahr);
    // The union pairs columns by position, so both halves need the same columns in the same order;
    // the fixed PIVOT lists 0 to 12 ensure this for the months. A Z1 other than 1 precedes the
    // code: 3 and "X" give "3 X", and "3 X tf" once calculated and invoiced. ORDER BY also counts
    // positions: 2 is DS.ID, 10 to 12 are Gruppe, service number and lfdNr, and 1 descending puts
    // SOLL before IST.
    return QStringLiteral(
               "(TRANSFORM iif(First(DLSoll.Z1)<>1,First(DLSoll.Z1) & ' ','') & "
               "First(DLSollDetail.SollVorgabe) AS [Wert] SELECT 'SOLL', DS.ID,DS.KNR,DS.Name1,DS.STR,"
               "DS.PLZ,DS.Ort,DS.Name2,DS.Name3, Gruppe, LNR as Leistungsnummer, lfdNr FROM DS INNER "
               "JOIN (DLSoll INNER JOIN DLSollDetail on DLSoll.ID = DLSollDetail.ID_DLSoll) on DS.ID = "
               "DLSoll.Kundennr Where (((") +
           j + QStringLiteral(" - Jahr) Mod ") + DueRule::IntervalSql(QStringLiteral("Intervall")) +
           QStringLiteral(") = 0) And (") + j + QStringLiteral(" >= Jahr) And DS.ID = ") + k +
           QStringLiteral(
               " GROUP BY DS.ID,DS.KNR,DS.Name1,DS.STR,DS.PLZ,DS.Ort,DS.Name2,DS.Name3,Gruppe, LNR, lfdNr "
               "PIVOT DLSollDetail.Monat IN (0,1,2,3,4,5,6,7,8,9,10,11,12)) Union (TRANSFORM "
               "iif(First(DLIstDetail.Z1)<>1,First(DLIstDetail.Z1) & ' ','') & "
               "First(DLIstDetail.IstVorgabe) & iif(first(DLIstDetail.Tarifberechnet),' t','')  & "
               "iif(first(DLIstDetail.Fakturiert),'f','') AS [Wert] SELECT 'IST', DS.ID,DS.KNR,DS.Name1, "
               "DS.STR,DS.PLZ,DS.Ort,DS.Name2,DS.Name3, Gruppe, LNRNr as Leistungsnummer, lfdNr FROM DS "
               "INNER JOIN (DLIst INNER JOIN DLIstDetail on DLIst.ID = DLIstDetail.ID_DLIst) on DS.ID = "
               "DLIst.Kundennr Where Jahr = ") +
           j + QStringLiteral(" And DS.ID = ") + k +
           QStringLiteral(
               " GROUP BY DS.ID,DS.KNR,DS.Name1,DS.STR,DS.PLZ,DS.Ort,DS.Name2,DS.Name3,Gruppe, LNRNr, lfdNr "
               "PIVOT DLIstDetail.Monat IN (0,1,2,3,4,5,6,7,8,9,10,11,12)) ORDER BY 2,10,11,12,1 desc;");
}

bool clsDLSollIstVergleich::InitializeForDS(qint64 kundenId, int jahr) {
    kundenId_ = kundenId;
    jahr_ = jahr;
    // Stays set when the query fails, whereas result_ is cleared then, so Result() does not return
    // an earlier customer's rows.
    query_ = Abfrage(kundenId, jahr);
    try {
        result_ = db_->GetConnection().Execute(query_);
        return result_ && !result_->Eof();
    } catch (const AppError&) {
        // The caller prints nothing; the comparison is only a view.
        result_.reset();
        return false;
    }
}

void clsDLSollIstVergleich::DruckeVergleich() {
    const QString key = QStringLiteral("Soll-Ist-Leistungsvergleich");
    clsLLVariablen variables;
    variables.Add(QStringLiteral("Jahr"), jahr_, ReportEngine::ValueType::Number, QStringLiteral("Jahr"), true, true,
                  QStringLiteral("Jahr"));
    const bool design = bDesign;
    const bool done = ServicePrint::Print(
        {.formKey = key,
         .sql = query_,
         .dataset = QStringLiteral("SollIstVergleich"),
         .variables = &variables,
         .design = design,
         .missingMessage = LangText{"Für den Druck der Formularart '%1' wurde noch kein Formular hinterlegt!",
                                    "Nessun modulo é stato ancora inserito per la stampa del tipo di modulo '%1'!"}
                               .text()
                               .arg(key),
         .missingStyle = MsgStyle::Exclamation});
    // The flag is cleared only after success; if Print returns false, the next call asks for the
    // designer again.
    if (design && done)
        bDesign = false;
}
