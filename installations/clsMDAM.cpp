/*
 * Describes the lookup table KDAnlass, the occasions of a measurement, as data for the
 * InstallationLookup base class. The single definition is created when first asked for and is
 * passed to the base by the constructor. Its referring column is Mes in KDMessdaten, so this list
 * belongs to the measurements and not to the boilers.
 */
#include "installations/clsMDAM.h"

// selectSql and printSql hold the same statement, sorted by AnlassNummer; a change of order in one
// has to be repeated in the other if the printed list is to match the query of the window.
const InstallationLookupDefinition& clsMDAM::TableDefinition() {
    // A local static is initialised once, even if several threads make the first call together.
    static const InstallationLookupDefinition definition{
        .table =
            {.className = "clsMDAM",
             .table = "KDAnlass",
             .keyColumn = "AnlassNummer",
             .selectSql = "SELECT * FROM KDAnlass ORDER BY AnlassNummer",
             .windowName = "frmMDAM",
             .gridName = "cgMDAM",
             .caption = {"Tabelle Anlass der Messung"},
             .newRowCaption = {"Neue Zeile", "righi nuovi", LangText::Firm},
             .newButton = "Neu",
             .helpContext = 198,
             .formKey = "AnlassMessung",
             .dataset = "AnlassMessung",
             .printSql = "SELECT * FROM KDAnlass ORDER BY AnlassNummer",
             .refuseAll =
                 {"Sie können nicht alle Anlassarten löschen. Mindestens 1 Anlassart muß in der Datenbank "
                  "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!"},
             .askDelete = {"Wollen Sie diese Anlassart wirklich löschen?"},
             .noForm = {},
             .columns = {{.field = "AnlassNummer", .header = {"Nummer"}, .alignment = Qt::AlignRight},
                         {.field = "AnlassText", .header = {"Anlass"}}},
             .fields = {{.label = "Nummer",
                         .kind = FieldKind::Number,
                         .tag = "DB;KDAnlass;AnlassNummer;N",
                         .maxLength = 0,
                         .name = "Text1"},
                        {.label = "Anlass",
                         .kind = FieldKind::Text,
                         .tag = "DB;KDAnlass;AnlassText;A",
                         .maxLength = 50,
                         .name = "Text2"}},
             .options = EditorOption::SelectAllOnFocus,
             .language = Globales::German},
        .textColumn = "AnlassText",
        .singular = "Anlassart",
        .referringTable = "KDMessdaten",
        .referringColumn = "Mes"};
    return definition;
}

clsMDAM::clsMDAM() : InstallationLookup(TableDefinition()) {}
