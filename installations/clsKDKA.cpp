/*
 * Holds the constant description of the lookup table KDKesselbauarten, from which
 * InstallationLookup gets its SQL, window texts, grid columns and form fields. The constructor is
 * the point where the two meet; after that the base class does the work. KDKesseldaten.Kar is
 * named as the column that refers to these rows.
 */
#include "installations/clsKDKA.h"

// The names used in selectSql, keyColumn, columns and the field tags are plain strings, so the
// compiler does not notice when one of them no longer matches the database. The number field
// carries type N and maxLength 0, the text field type A and maxLength 50.
const InstallationLookupDefinition& clsKDKA::TableDefinition() {
    // A local static is initialised at the first call, and the language guarantees that this
    // happens once even if several threads arrive together.
    static const InstallationLookupDefinition definition{
        .table = {.className = "clsKDKA",
                  .table = "KDKesselbauarten",
                  .keyColumn = "Kesselartnummer",
                  .selectSql = "SELECT * FROM KDKesselbauarten ORDER BY Kesselartnummer",
                  .windowName = "frmKDKA",
                  .gridName = "cgKDKA",
                  .caption = {"Tabelle Kesselbauarten"},
                  .newRowCaption = {"Neue Zeile", "righi nuovi", LangText::Firm},
                  .newButton = "Neu",
                  .helpContext = 198,
                  .formKey = "Kesselbauarten",
                  .dataset = "Kesselbauarten",
                  .printSql = "SELECT * FROM KDKesselbauarten ORDER BY Kesselartnummer",
                  .refuseAll = {"Sie können nicht alle Kesselbauarten löschen. Mindestens 1 Kesselbauart muß "
                                "in der Datenbank "
                                "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!"},
                  .askDelete = {"Wollen Sie diese Kesselbauart wirklich löschen?"},
                  .noForm = {},
                  .columns = {{.field = "Kesselartnummer", .header = {"Nummer"}, .alignment = Qt::AlignRight},
                              {.field = "Kesselbauart", .header = {"Kesselbauarten-Bezeichnung"}}},
                  .fields = {{.label = "Nummer",
                              .kind = FieldKind::Number,
                              .tag = "DB;KDKesselbauarten;Kesselartnummer;N",
                              .maxLength = 0,
                              .name = "Text1"},
                             {.label = "Kesselbauart-Bezeichnung",
                              .kind = FieldKind::Text,
                              .tag = "DB;KDKesselbauarten;Kesselbauart;A",
                              .maxLength = 50,
                              .name = "Text2"}},
                  .options = EditorOption::SelectAllOnFocus,
                  .language = Globales::German},
        .textColumn = "Kesselbauart",
        .singular = "Kesselbauart",
        .referringTable = "KDKesseldaten",
        .referringColumn = "Kar"};
    return definition;
}

// Each instance starts from the same shared definition.
clsKDKA::clsKDKA() : InstallationLookup(TableDefinition()) {}
