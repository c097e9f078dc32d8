/*
 * Describes the lookup table KDBrennerarten as constant data and passes it to InstallationLookup
 * on construction. The same definition covers the list, the edit form, the printout and the
 * messages around deleting, and it names KDKesseldaten.BAR as the column that refers to a row
 * here.
 */
#include "installations/clsKDBA.h"

// Brennerart occurs in two roles: textColumn is the database column and must match it, while
// singular is the German word for one entry. They are equal here but change independently.
const InstallationLookupDefinition& clsKDBA::TableDefinition() {
    // Built once, at the first call; later calls return the same object, so the reference stays
    // valid until the program ends.
    static const InstallationLookupDefinition definition{
        .table =
            {.className = "clsKDBA",
             .table = "KDBrennerarten",
             .keyColumn = "Brennernummer",
             .selectSql = "SELECT * FROM KDBrennerarten ORDER BY Brennernummer",
             .windowName = "frmKDBA",
             .gridName = "cgKDBA",
             .caption = {"Tabelle Brennerarten"},
             .newRowCaption = {"Neue Zeile", "righi nuovi", LangText::Firm},
             .newButton = "Neu",
             .helpContext = 201,
             .formKey = "Brennerarten",
             .dataset = "Brennerarten",
             .printSql = "SELECT * FROM KDBrennerarten ORDER BY Brennernummer",
             .refuseAll =
                 {"Sie können nicht alle Brennerarten löschen. Mindestens 1 Brennerart muß in der Datenbank "
                  "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!"},
             .askDelete = {"Wollen Sie diese Brennerart wirklich löschen?"},
             .noForm = {},
             .columns = {{.field = "Brennernummer", .header = {"Nummer"}, .alignment = Qt::AlignRight},
                         {.field = "Brennerart", .header = {"Brennerart-Bezeichnung"}}},
             .fields = {{.label = "Nummer",
                         .kind = FieldKind::Number,
                         .tag = "DB;KDBrennerarten;Brennernummer;N",
                         .maxLength = 0,
                         .name = "Text1"},
                        {.label = "Brennerart-Bezeichnung",
                         .kind = FieldKind::Text,
                         .tag = "DB;KDBrennerarten;Brennerart;A",
                         .maxLength = 50,
                         .name = "Text2"}},
             .options = EditorOption::SelectAllOnFocus,
             .language = Globales::German},
        .textColumn = "Brennerart",
        .singular = "Brennerart",
        .referringTable = "KDKesseldaten",
        .referringColumn = "BAR"};
    return definition;
}

clsKDBA::clsKDBA() : InstallationLookup(TableDefinition()) {}
