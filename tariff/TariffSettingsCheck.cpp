/*
 * Turns gaps in the firm settings into readable lines and joins them into the message for a run
 * that does not start. Whether rules exist is a separate question: a state can be set and still
 * lead to no rule set, which Missing does not report.
 */
#include "tariff/TariffSettingsCheck.h"

#include "core/base/LangText.h"
#include "core/settings/clsFS.h"
#include "tariff/RuleSetForRegion.h"
#include "tariff/TariffRuleSet.h"

namespace TariffSettingsCheck {

QStringList Missing(const clsFS& firm) {
    QStringList missing;
    // A letter made up of spaces counts as missing too.
    if (firm.KehrKennung().trimmed().isEmpty())
        missing << LangText{"\"Kennbuchstabe Kehrung\" (Extras - Stammdaten - Firmenstamm, Seite "
                            "\"Firma/Formulare\"): ohne ihn zählt kein Leistungsmonat als Kehrung.",
                            "\"Kennbuchstabe Kehrung\" (Extra - dati principali - dati ditta, pagina "
                            "\"Ditta/Moduli\"): senza di essa nessun mese conta come pulizia ordinaria."}
                       .text();
    if (firm.Bundesland() == 0)
        missing << LangText{"\"Bundesland\" (Extras - Stammdaten - Firmenstamm, Seite \"Land/Bundesland\"): "
                            "es wählt die Tarifregeln.",
                            "\"Regione\" (Extra - dati principali - dati ditta, pagina \"Paese/Regione\"): "
                            "sceglie le regole tariffarie."}
                       .text();
    return missing;
}

// Expects at least one entry; an empty list would leave a bare dash at the end. The run's name is
// filled in before the entries are added, so a "%1" in them stays as it is.
QString RefusalText(const QString& run, const QStringList& missing) {
    return LangText{"%1 wurde NICHT durchgeführt. In den Firmendaten fehlt:",
                    "%1 NON è stato eseguito. Nei dati ditta manca:"}
               .text()
               .arg(run) +
           QStringLiteral("\r\n- ") + missing.join(QStringLiteral("\r\n- "));
}

bool HasRules(const clsFS& firm) {
    return ruleSetForRegion(int(firm.Land()), firm.Bundesland()) != nullptr;
}

} // namespace TariffSettingsCheck
