/*
 * Turns the choices of the reminder-letter window into SQL text, form keys and report variables. A
 * selection first becomes a WHERE clause, which the statement builders then wrap for printing, for
 * listing IDs or for counting. The same small condition builders feed the explanation of an empty
 * selection, so that it tests what the selection tested. The payment slip settings live in one
 * table, from which the slips take each entry and the A4 letter a single one. The only database
 * access is the search for the reason why nothing was found.
 */
#include "dunning/ReminderLetters.h"

#include "core/base/LangText.h"
#include "core/db/SqlLiterals.h"
#include "core/lookup/EmptySelectionReason.h"
#include "core/settings/clsOption.h"
#include "customers/CustomerRange.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

namespace ReminderLetters {
namespace {

// Which letters the level boxes 1, 2 and 3 take; box 1 includes level 0
// (payment reminders, letters made without raising).
struct LevelRule {
    std::array<bool, 3> ticked;
    // Starts with AND or is empty, so it can be appended to a WHERE clause that already has a
    // condition.
    const char* condition;
};

// Covers all eight combinations of the three boxes. With 1 and 3 ticked, levels 0, 1, 3 and 5 pass
// and 2 does not; the OR in that row needs its brackets, or it would break out of the surrounding
// ANDs. The empty row for all three also lets a letter with a Null level through, which every
// comparison would drop.
const LevelRule kLevelRules[] = {
    {{true, true, true}, ""},
    {{true, true, false}, " AND (Mahnung.Mahnstufe <= 2) "},
    {{true, false, true}, " AND (Mahnung.Mahnstufe <= 1 or Mahnung.Mahnstufe >= 3) "},
    {{false, true, true}, " AND (Mahnung.Mahnstufe >= 2) "},
    {{true, false, false}, " AND (Mahnung.Mahnstufe <= 1) "},
    {{false, true, false}, " AND (Mahnung.Mahnstufe = 2) "},
    {{false, false, true}, " AND (Mahnung.Mahnstufe >= 3) "},
    {{false, false, false}, " AND (Mahnung.Mahnstufe >= 4) "},
};

enum class SwitchKind { Check, Text };

// The options dialog's settings that shape a payment slip, in the order the
// slip outputs hand them over: registry key, report variable (the key when
// null), default, kind.
struct SlipSwitch {
    const char* key;
    const char* variable;
    // Held as text for both kinds; a Check entry's default is converted to a number when it is
    // read.
    const char* fallback;
    SwitchKind kind;
};

// The row order is the order in which the variables are added. AddLetterSwitches finds its row by
// the variable name "KopfDrucken", so renaming that variable here would silently take it away from
// the A4 letter.
const SlipSwitch kSlipSwitches[] = {
    {"BankfeldDrucken", nullptr, "0", SwitchKind::Check},
    {"ZSBankverbindungRechts", nullptr, "1", SwitchKind::Check},
    {"ZSBankverbindungMitte", nullptr, "1", SwitchKind::Check},
    {"ZSBankverbindungLinks", nullptr, "0", SwitchKind::Check},
    {"ZSEmpfängerRechts", nullptr, "0", SwitchKind::Check},
    {"ZSEmpfängerMitte", nullptr, "0", SwitchKind::Check},
    {"ZSEmpfängerLinks", nullptr, "0", SwitchKind::Check},
    {"ZSPostvermerk", nullptr, "0", SwitchKind::Check},
    {"ZSAbsender", nullptr, "0", SwitchKind::Check},
    {"BetragLinksDrucken", nullptr, "0", SwitchKind::Check},
    {"BetragEntwerten", nullptr, "0", SwitchKind::Check},
    {"LesezoneTiefDrucken", nullptr, "0", SwitchKind::Check},
    {"DruckBranche", nullptr, "0", SwitchKind::Check},
    {"LesezoneCode40drucken", nullptr, "0", SwitchKind::Check},
    {"LesezoneGanzBedrucken", nullptr, "0", SwitchKind::Check},
    {"LesezoneBedrucken", nullptr, "0", SwitchKind::Check},
    {"DruckAnschriftKuvert", nullptr, "0", SwitchKind::Check},
    {"DruckAbsender", nullptr, "0", SwitchKind::Check},
    {"LeistungenDetailliert", nullptr, "1", SwitchKind::Check},
    {"TextNachlass", "NachlassText", "Nachlaß", SwitchKind::Text},
    {"TextSkonto", "SkontoText", "Skonto", SwitchKind::Text},
    {"Kopfdruck", "KopfDrucken", "0", SwitchKind::Check},
    {"GutschriftTruncation", nullptr, "0", SwitchKind::Check},
    {"ZSEUROuntenATSoben", "UebergangsZS", "0", SwitchKind::Check},
};

void addSlipSwitch(clsLLVariablen& items, const clsOption& options, const SlipSwitch& entry) {
    using namespace ReportEngine::ValueType;
    // Keys and defaults can hold umlauts or ß, as in "ZSEmpfängerRechts" and "Nachlaß", and are
    // therefore read as UTF-8. The separate variable names are plain ASCII, for which Latin-1 is
    // enough.
    const QString key = QString::fromUtf8(entry.key);
    const QString variable = entry.variable ? QString::fromLatin1(entry.variable) : key;
    const QString fallback = QString::fromUtf8(entry.fallback);
    if (entry.kind == SwitchKind::Text) {
        items.Add(variable, options.TextBoxRegistryValue(key, fallback), Text, variable, true, true,
                  variable);
        return;
    }
    // Only the value 1 counts as on; any other number is handed over as "F".
    const bool on = options.CheckBoxRegistryValue(key, fallback.toInt()) == 1;
    items.Add(variable, on ? QStringLiteral("T") : QStringLiteral("F"), Boolean, variable, true, true,
              variable);
}

const QString kLetterColumns =
    QStringLiteral("SELECT DS.*, Mahnung.*, Banken.*, DS.KNR, Mahnung.Mahnstufe, Mahnung.ErstellungsDatum ");
// The left join keeps letters whose BankID matches no bank; an inner join would drop them from
// print. The brackets around the first join are the form Access SQL requires for more than one
// join.
const QString kLetterFrom = QStringLiteral(
    "FROM (DS INNER JOIN Mahnung ON DS.ID = Mahnung.KundenID) LEFT JOIN Banken ON Mahnung.BankID = "
    "Banken.BankID ");
// Leaves Banken out, since a left join never removes a letter and the count does not need the
// bank's columns.
const QString kCountFrom = QStringLiteral("FROM DS INNER JOIN Mahnung ON DS.ID = Mahnung.KundenID ");
// Closes the statement with a semicolon, so nothing may be appended after it.
const QString kLetterOrder = QStringLiteral(" ORDER BY DS.KNR, Mahnung.Mahnstufe, Mahnung.ErstellungsDatum;");

} // namespace

// Looks for the row whose three ticks all equal the given ones.
QString LevelCondition(const std::array<bool, 3>& levels) {
    for (const LevelRule& rule : kLevelRules)
        if (rule.ticked == levels)
            return QString::fromLatin1(rule.condition);
    // Not reached while the table holds every combination; an empty text would mean no restriction
    // by level.
    return {};
}

namespace {

// The parts of a selection, each as SelektionSQL writes it.
QString rangePart(const Selection& selection) {
    // With both ends open the comparison is empty. The substitute keeps a first condition after
    // WHERE, onto which all later parts add their AND, and it drops customers whose number is
    // empty or Null.
    const QString range =
        CustomerRange::Comparison(selection.knrVon, selection.knrBis, QStringLiteral("DS.KNR"));
    return range.isEmpty() ? QStringLiteral("(DS.KNR <>'')") : range;
}

// A lower bound only, and inclusive: letters created on datumVon itself are taken, and there is no
// latest date.
QString datePart(const Selection& selection) {
    return QStringLiteral(" AND (ERSTELLUNGSDATUM >= ") + Globales::SQLDate(QVariant(selection.datumVon)) +
           QStringLiteral(") ");
}

QString criteriaPart(const Selection& selection) {
    QString criteria;
    for (const QString& fragment : selection.criteria)
        criteria += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');
    return criteria;
}

// For window captions quoted in messages, not for SQL literals.
QString quoted(const QString& caption) {
    return QLatin1Char('"') + caption + QLatin1Char('"');
}

} // namespace

// What onlyUnprinted means depends on the output. For the slip of an A4 letter it asks for a
// missing slip (Bankbeleg), otherwise for an unprinted letter (Ausgegeben). A letter marked
// printed but without a slip is thus found for SlipForA4Letter and left out for PaymentSlip.
QString SelektionSQL(const Selection& selection) {
    QString where = QStringLiteral(" WHERE ") + rangePart(selection) + datePart(selection);
    if (selection.output == SlipForA4Letter)
        // The slip belongs to a letter printed already.
        where += selection.onlyUnprinted
                     ? QStringLiteral(" AND ((Mahnung.Ausgegeben=TRUE) AND (Mahnung.Bankbeleg = FALSE)) ")
                     : QStringLiteral(" AND ((Mahnung.Ausgegeben=TRUE)) ");
    else if (selection.onlyUnprinted)
        where += QStringLiteral(" AND (Mahnung.Ausgegeben = FALSE) ");
    return where + LevelCondition(selection.levels) + criteriaPart(selection);
}

// Lists the parts of SelektionSQL one by one, each with the message to show if that part leaves no
// letter. A condition added to or changed in SelektionSQL must be carried over here, or the reason
// given will no longer fit the selection.
QString WhyEmpty(Connection& connection, const Selection& selection) {
    using Condition = EmptySelectionReason::Condition;
    const QString onlyUnprinted = quoted(QStringLiteral("Nur bisher ungedruckte ausgeben"));
    // The order decides which message is shown, from the widest condition to the narrowest. The
    // first entry has no condition and so stands for a database without any letter. rangePart
    // comes without a leading AND, which is why it is added here and not for the other parts.
    QList<Condition> conditions{
        {QString(),
         LangText{"Es gibt noch keine Mahnung: Mahnungen entstehen im Mahnlauf, in der Einzelmahnung und als "
                  "Zahlungserinnerung.",
                  "Non esiste ancora alcun sollecito: i solleciti nascono dal ciclo di sollecito, dal "
                  "sollecito singolo e come promemoria di pagamento."}
             .text()},
        {QStringLiteral(" AND ") + rangePart(selection),
         LangText{"Im Kundennummernbereich von \"%1\" bis \"%2\" liegt keine Mahnung.",
                  "Nessun sollecito nell'intervallo di numeri cliente da \"%1\" a \"%2\"."}
             .text()
             .arg(CustomerRange::IsFirst(selection.knrVon) ? QStringLiteral("[Erster]")
                                                           : selection.knrVon.trimmed(),
                  CustomerRange::IsLast(selection.knrBis) ? QStringLiteral("[Letzter]")
                                                          : selection.knrBis.trimmed())},
        {datePart(selection),
         LangText{"Keine dieser Mahnungen ist am %1 oder später erstellt (\"Mahnungsdatum ab\").",
                  "Nessuno di questi solleciti è stato creato il %1 o dopo (\"Mahnungsdatum ab\")."}
             .text()
             .arg(selection.datumVon.toString(QStringLiteral("dd.MM.yyyy")))}};
    // SelektionSQL joins these two tests in one bracket. Here they are apart, because a letter not
    // yet printed and a slip already made need different advice.
    if (selection.output == SlipForA4Letter) {
        conditions << Condition{
            QStringLiteral(" AND (Mahnung.Ausgegeben=TRUE) "),
            LangText{"Keine dieser Mahnungen ist als gedruckt markiert. Der Zahlschein für eine A4-Mahnung "
                     "gehört zu einer gedruckten Mahnung: drucken Sie zuerst die A4-Mahnungen mit %1, dann "
                     "ihre Zahlscheine.",
                     "Nessuno di questi solleciti è segnato come stampato. Il bollettino di un sollecito A4 "
                     "appartiene a un sollecito stampato: stampare prima i solleciti A4 con %1, poi i loro "
                     "bollettini."}
                .text()
                .arg(quoted(QStringLiteral("Als gedruckt markieren")))};
        if (selection.onlyUnprinted)
            conditions << Condition{QStringLiteral(" AND (Mahnung.Bankbeleg = FALSE) "),
                                    LangText{"Alle diese Mahnungen haben ihren Zahlschein schon (%1).",
                                             "Tutti questi solleciti hanno già il loro bollettino (%1)."}
                                        .text()
                                        .arg(onlyUnprinted)};
    } else if (selection.onlyUnprinted) {
        conditions << Condition{QStringLiteral(" AND (Mahnung.Ausgegeben = FALSE) "),
                                LangText{"Alle diese Mahnungen sind schon gedruckt (%1).",
                                         "Tutti questi solleciti sono già stampati (%1)."}
                                    .text()
                                    .arg(onlyUnprinted)};
    }
    // Either text can be empty, with all boxes ticked or no criteria chosen; such an entry narrows
    // nothing.
    conditions << Condition{LevelCondition(selection.levels),
                            LangText{"Keine dieser Mahnungen hat eine der angehakten Mahnstufen.",
                                     "Nessuno di questi solleciti ha uno dei livelli di sollecito scelti."}
                                .text()}
               << Condition{criteriaPart(selection),
                            LangText{"Die mit F5 gewählten Kriterien schließen alle diese Mahnungen aus.",
                                     "I criteri scelti con F5 escludono tutti questi solleciti."}
                                .text()};
    // An empty reason means that no step could be named, and the general sentence is shown
    // instead.
    const QString reason = EmptySelectionReason::First(connection, kCountFrom, conditions);
    return !reason.isEmpty() ? reason : NoLetterText();
}

QString NoLetterText() {
    return LangText{"Keine Mahnung entspricht der Auswahl.", "Nessun sollecito corrisponde alla selezione."}
        .text();
}

// Expects a complete clause with its own WHERE, as SelektionSQL returns it.
QString LetterSql(const QString& where) {
    return kLetterColumns + kLetterFrom + where + kLetterOrder;
}

// The ID is added with AND, so the clause must hold a condition already and must not end in a
// semicolon. Sorting is left out because at most one letter can match.
QString SingleLetterSql(const QString& where, qint64 letterId) {
    return kLetterColumns + kLetterFrom + where + QStringLiteral(" AND Mahnung.ID=") +
           QString::number(letterId) + QLatin1Char(';');
}

// Uses the same joins and sorting as LetterSql, so that printing letter by letter follows the
// order of the list. Letters equal in customer number, level and creation date have no fixed order
// among themselves.
QString LetterIdSql(const QString& where) {
    return QStringLiteral("SELECT Mahnung.ID as MahnID ") + kLetterFrom + where + kLetterOrder;
}

QString CountSql(const QString& where) {
    return QStringLiteral("SELECT Count(Mahnung.ID) as MahnCount ") + kCountFrom + where;
}

// An output other than the two A4 ones is treated as the payment slip. The returned text must
// match the key of a stored form exactly, including the spaces: "Mahnung" with output 1 gives
// "Mahnung A4".
QString FormKey(int output, const clsOption& options, const QString& prefix) {
    if (output == A4Letter)
        return prefix + QStringLiteral(" A4");
    if (output == SlipForA4Letter)
        return prefix + QStringLiteral(" Zahlschein A4");
    // The two-part slip is the default when the option is not set. "Druckform2TeiligerZS" is asked
    // only after this test, so it has no effect unless the three-part slip is switched on.
    if (options.CheckBoxRegistryValue(QStringLiteral("3TeiligerZahlschein"), 0) != 1)
        return prefix + QStringLiteral(" Zahlschein 2-teilig");
    if (options.CheckBoxRegistryValue(QStringLiteral("Druckform2TeiligerZS"), 0) == 1)
        return prefix + QStringLiteral(" Zahlschein 3-teilig wie 2-teilig");
    return prefix + QStringLiteral(" Zahlschein 3-teilig");
}

void AddSlipSwitches(clsLLVariablen& items, const clsOption& options) {
    for (const SlipSwitch& entry : kSlipSwitches)
        addSlipSwitch(items, options, entry);
}

void AddLetterSwitches(clsLLVariablen& items, const clsOption& options) {
    // Compares the report variable, not the registry key, which is "Kopfdruck". Rows without a
    // variable name of their own are passed over.
    for (const SlipSwitch& entry : kSlipSwitches)
        if (entry.variable && QLatin1String(entry.variable) == QLatin1String("KopfDrucken"))
            addSlipSwitch(items, options, entry);
}

} // namespace ReminderLetters
