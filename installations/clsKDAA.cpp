/*
 * Supplies the fixed description of the lookup table KDAnlagenarten: its SQL, grid columns, form
 * fields, German messages and the column of KDKesseldaten that refers to it. The constructor hands
 * this description to InstallationLookup, and the class adds no behaviour of its own. Rows are
 * ordered by Anlagenartnummer, which is also the key column.
 */
#include "installations/clsKDAA.h"

// Static, so the constructor can call it while the base class is not yet constructed. Each field
// tag repeats table and column, as in DB;KDAnlagenarten;Berichtsart;A, so a renamed column has to
// be changed in the grid columns and in the tags alike. The key column also stands in both ORDER
// BY clauses.
const InstallationLookupDefinition& clsKDAA::TableDefinition() {
    static const InstallationLookupDefinition definition{
        .table =
            {.className = "clsKDAA",
             .table = "KDAnlagenarten",
             .keyColumn = "Anlagenartnummer",
             .selectSql = "SELECT * FROM KDAnlagenarten ORDER BY Anlagenartnummer",
             .windowName = "frmKDAA",
             .gridName = "cgKDAA",
             .caption = {"Tabelle Anlagenarten"},
             .newRowCaption = {"Neue Zeile", "righi nuovi", LangText::Firm},
             .newButton = "Neu",
             .helpContext = 198,
             .formKey = "Anlagenarten",
             .dataset = "Anlagenarten",
             .printSql = "SELECT * FROM KDAnlagenarten ORDER BY Anlagenartnummer",
             .refuseAll =
                 {"Sie können nicht alle Anlagenarten löschen. Mindestens 1 Anlagenart muß in der Datenbank "
                  "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!"},
             .askDelete = {"Wollen Sie diese Anlagenart wirklich löschen?"},
             .noForm = {},
             .columns = {{.field = "Anlagenartnummer", .header = {"Nummer"}, .alignment = Qt::AlignRight},
                         {.field = "Anlagenbezeichnung", .header = {"Anlagenbezeichnung"}},
                         {.field = "Berichtsart", .header = {"Berichtsname"}}},
             .fields = {{.label = "Nummer",
                         .kind = FieldKind::Number,
                         .tag = "DB;KDAnlagenarten;Anlagenartnummer;N",
                         .maxLength = 0,
                         .name = "Text1"},
                        {.label = "Anlagenbezeichnung",
                         .kind = FieldKind::Text,
                         .tag = "DB;KDAnlagenarten;Anlagenbezeichnung;A",
                         .maxLength = 50,
                         .name = "Text2"},
                        {.label = "",
                         .kind = FieldKind::Text,
                         .tag = "DB;KDAnlagenarten;Berichtsart;A",
                         .maxLength = 50,
                         .name = "Text3"}},
             .options = EditorOption::SelectAllOnFocus,
             .language = Globales::German},
        .textColumn = "Anlagenbezeichnung",
        .singular = "Anlagenart",
        .referringTable = "KDKesseldaten",
        .referringColumn = "Art"};
    return definition;
}

// The definition is built during this call if nothing has asked for it before.
clsKDAA::clsKDAA() : InstallationLookup(TableDefinition()) {}
