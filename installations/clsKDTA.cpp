/*
 * Describes the lookup table KDTankarten as data and hands that description to the
 * InstallationLookup base class. One static definition holds the queries, grid columns, entry
 * fields and German messages, together with the column of another table that refers to a tank
 * kind. The class adds no behaviour of its own, so a change to this list is a change to the
 * definition.
 */
#include "installations/clsKDTA.h"

// The key column Tankartennummer appears in keyColumn, both queries, the first grid column and the
// first field's tag; a rename has to reach all five places.
const InstallationLookupDefinition& clsKDTA::TableDefinition() {
    // Built on the first call and kept until the program ends, so the returned reference outlives
    // every object constructed from it.
    static const InstallationLookupDefinition definition{
        .table = {.className = "clsKDTA",
                  .table = "KDTankarten",
                  .keyColumn = "Tankartennummer",
                  .selectSql = "SELECT * FROM KDTankarten ORDER BY Tankartennummer",
                  .windowName = "frmKDTA",
                  .gridName = "cgKDTA",
                  .caption = {"Tabelle Tankarten"},
                  .newRowCaption = {"Neue Zeile", "righi nuovi", LangText::Firm},
                  .newButton = "Neu",
                  .helpContext = 198,
                  .formKey = "Tankarten",
                  .dataset = "Tankarten",
                  .printSql = "SELECT * FROM KDTankarten ORDER BY Tankartennummer",
                  .refuseAll =
                      {"Sie können nicht alle Tankarten löschen. Mindestens 1 Tankart muß in der Datenbank "
                       "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!"},
                  .askDelete = {"Wollen Sie diese Tankart wirklich löschen?"},
                  .noForm = {},
                  .columns = {{.field = "Tankartennummer", .header = {"Nummer"}, .alignment = Qt::AlignRight},
                              {.field = "Tankbezeichnung", .header = {"Tankarten-Bezeichnung"}}},
                  .fields = {{.label = "Nummer",
                              .kind = FieldKind::Number,
                              .tag = "DB;KDTankarten;Tankartennummer;N",
                              .maxLength = 0,
                              .name = "Text1"},
                             {.label = "Tankarten-Bezeichnung",
                              .kind = FieldKind::Text,
                              .tag = "DB;KDTankarten;Tankbezeichnung;A",
                              .maxLength = 50,
                              .name = "Text2"}},
                  .options = EditorOption::SelectAllOnFocus,
                  .language = Globales::German},
        .textColumn = "Tankbezeichnung",
        .singular = "Tankart",
        .referringTable = "KDKesseldaten",
        .referringColumn = "Tar"};
    return definition;
}

// TableDefinition is static, so it can be called here before any part of the object exists.
clsKDTA::clsKDTA() : InstallationLookup(TableDefinition()) {}
