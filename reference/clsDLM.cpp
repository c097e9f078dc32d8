/*
 * Defines the service pattern table: a number, a short name and twelve one-character month marks
 * per row. The table description is built once, by appending a grid column and an edit field for
 * every month to the two fixed entries, and is handed to the base class when an object is
 * constructed. Lookups go through the base class's current row: Muster first moves to the pattern
 * and then reads its month column. The grid columns and Muster take their column names from one
 * shared array, so its calendar order ties display and lookup together.
 */
#include "reference/clsDLM.h"

namespace {

// Index 0 is January. monthColumn takes this index directly, while Muster subtracts 1 from its
// month number, so reordering the entries would shift the marks both of them deliver.
const char* const kMonthColumns[12] = {"DLMJan", "DLMFeb", "DLMMar", "DLMApr", "DLMMai", "DLMJun",
                                       "DLMJul", "DLMAug", "DLMSep", "DLMOkt", "DLMNov", "DLMDez"};

GridColumn monthColumn(int month) {
    static const char* const de[12] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                       "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    static const char* const it[12] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                       "lug", "ago", "set", "ott", "nov", "dic"};
    return {kMonthColumns[month], {de[month], it[month]}, Qt::AlignHCenter};
}

// The tags repeat the names from kMonthColumns as literals, so a renamed column has to be changed
// in both places. Length 1 limits a month to a single mark.
FieldDef monthField(int month) {
    static const char* const initials[12] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
    static const char* const tags[12] = {"DB;DLM;DLMJan;A", "DB;DLM;DLMFeb;A", "DB;DLM;DLMMar;A",
                                         "DB;DLM;DLMApr;A", "DB;DLM;DLMMai;A", "DB;DLM;DLMJun;A",
                                         "DB;DLM;DLMJul;A", "DB;DLM;DLMAug;A", "DB;DLM;DLMSep;A",
                                         "DB;DLM;DLMOkt;A", "DB;DLM;DLMNov;A", "DB;DLM;DLMDez;A"};
    static const char* const names[12] = {"txtMonat0", "txtMonat1", "txtMonat2",  "txtMonat3",
                                          "txtMonat4", "txtMonat5", "txtMonat6",  "txtMonat7",
                                          "txtMonat8", "txtMonat9", "txtMonat10", "txtMonat11"};
    return {initials[month], FieldKind::Month, tags[month], 1, names[month]};
}

MasterTableDefinition makeDefinition() {
    MasterTableDefinition definition{
        .className = "clsDLM",
        .table = "DLM",
        .keyColumn = "ID",
        .selectSql = "SELECT * FROM [DLM] ORDER BY DLMNummer",
        .windowName = "frmDLM",
        .gridName = "cgDLM",
        .caption = {"Leistungsmuster", "modelli prestazione"},
        .newRowCaption = {"Neue Zeile", "righi nuovi"},
        .newButton = "Neues Leistungsmuster",
        .helpContext = 247,
        .formKey = "Leistungsmuster",
        .dataset = "DLM",
        .printSql = "SELECT * FROM DLM ORDER BY DLMNummer",
        .refuseAll = {"Sie können nicht alle Leistungsmuster löschen. Mindestens 1 Leistungsmuster muß in "
                      "der Datenbank "
                      "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!",
                      "Non é possibile cancellare tutti i modelli di prestazione. Almeno un modello di "
                      "prestazione deve "
                      "essere "
                      "presente nella bancadati per garantire il funzionamento di Ruvol 7100!"},
        .askDelete = {"Wollen Sie dieses Leistungsmuster wirklich löschen?",
                      "Vuole veramente cancellare questo modello delle prestazioni?"},
        .noForm =
            {"Es wurde kein Formular für den Druck 'Leistungsmuster' gefunden. Bitte Überprüfen Sie Ihre "
             "Einstellungen "
             "in 'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - 'Formulare "
             "initialisieren' aus!",
             "Non é stato trovato alcun modulo per la stampa 'modello prestazione'. Controllare per favore "
             "disposizioni "
             "in 'Extra'- 'moduli' oppure eventualmente eseguire il punto del menu 'Extra'-'inizializzare "
             "moduli'!"},
        .columns = {{.field = "DLMNummer", .header = {"lfd. Nummer", "numero"}, .alignment = Qt::AlignRight},
                    {.field = "DLMMustername", .header = {"Kürzel", "sigla"}}},
        .fields = {{.label = "Nummer",
                    .kind = FieldKind::Number,
                    .tag = "DB;DLM;DLMNummer;N",
                    .maxLength = 3,
                    .name = "Text1"},
                   {.label = "Kurzbezeichnung",
                    .kind = FieldKind::Text,
                    .tag = "DB;DLM;DLMMustername;A",
                    .maxLength = 10,
                    .name = "Text4"}},
        .options = EditorOption::EnterMovesOn | EditorOption::SelectAllOnFocus | EditorOption::HasModalTwin |
                   EditorOption::EscLast | EditorOption::ChecksFormKey};
    // The months follow the two fixed entries, so month index m ends up at position m + 2 in both
    // lists: March (2) is entry 4 of the columns and of the fields.
    for (int month = 0; month < 12; ++month) {
        definition.columns.append(monthColumn(month));
        definition.fields.append(monthField(month));
    }
    return definition;
}

} // namespace

const MasterTableDefinition& clsDLM::TableDefinition() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for all objects of the class.
    static const MasterTableDefinition definition = makeDefinition();
    return definition;
}

clsDLM::clsDLM() : MasterTable(TableDefinition()) {}

// Checks the range before the search, so a wrong month leaves the current row alone; a successful
// call makes the pattern the current row as a side effect. Month 3 reads kMonthColumns[2],
// "DLMMar".
QVariant clsDLM::Muster(int monat, qint64 id) {
    if (monat < 1 || monat > 12 || !Find(QStringLiteral("ID = ") + QString::number(id)))
        return {};
    const QVariant mark = CurrentValue(QString::fromUtf8(kMonthColumns[monat - 1]));
    // An empty month becomes a variant holding a string, which is valid, whereas the early return
    // gives an invalid one. Callers can thus tell "no mark" from "no such month or pattern".
    return mark.isNull() || !mark.isValid() ? QVariant(QString()) : QVariant(mark.toString());
}

// Pattern number 3 with the short name "Sommer" is listed as "3 - Sommer".
QString clsDLM::ComboItemText() const {
    return CurrentValue(QStringLiteral("DLMNummer")).toString() + QStringLiteral(" - ") +
           CurrentValue(QStringLiteral("DLMMustername")).toString();
}
