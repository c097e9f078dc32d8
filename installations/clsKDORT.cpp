/*
 * Defines the lookup table KDSituierung for InstallationLookup: how its rows are read, shown,
 * edited, printed and deleted. The class itself consists of this data and a constructor that
 * passes it on. KDKesseldaten.Ort is given as the column that refers to an entry.
 */
#include "installations/clsKDORT.h"

// The column name Situierungsbezeichung is spelled the same way in the grid column, the field tag
// and textColumn. It is a database name, so changing the spelling in just one of these places
// would separate them. The form key and dataset are called Situierungsarten, unlike the table.
const InstallationLookupDefinition& clsKDORT::TableDefinition() {
    static const InstallationLookupDefinition definition{
        .table =
            {.className = "clsKDORT",
             .table = "KDSituierung",
             .keyColumn = "Situierungsnummer",
             .selectSql = "SELECT * FROM KDSituierung ORDER BY Situierungsnummer",
             .windowName = "frmKDORT",
             .gridName = "cgKDORT",
             .caption = {"Tabelle Situierung/Aufstellung"},
             .newRowCaption = {"Neue Zeile", "righi nuovi", LangText::Firm},
             .newButton = "Neu",
             .helpContext = 198,
             .formKey = "Situierungsarten",
             .dataset = "Situierungsarten",
             .printSql = "SELECT * FROM KDSituierung ORDER BY Situierungsnummer",
             .refuseAll = {"Sie können nicht alle Situierungsarten löschen. Mindestens 1 Situierungsart muß "
                           "in der Datenbank "
                           "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!"},
             .askDelete = {"Wollen Sie diese Situierungsart wirklich löschen?"},
             .noForm = {},
             .columns = {{.field = "Situierungsnummer", .header = {"Nummer"}, .alignment = Qt::AlignRight},
                         {.field = "Situierungsbezeichung", .header = {"Situierung"}}},
             .fields = {{.label = "Nummer",
                         .kind = FieldKind::Number,
                         .tag = "DB;KDSituierung;Situierungsnummer;N",
                         .maxLength = 0,
                         .name = "Text1"},
                        {.label = "Bezeichnung",
                         .kind = FieldKind::Text,
                         .tag = "DB;KDSituierung;Situierungsbezeichung;A",
                         .maxLength = 50,
                         .name = "Text2"}},
             .options = EditorOption::SelectAllOnFocus,
             .language = Globales::German},
        .textColumn = "Situierungsbezeichung",
        .singular = "Situierungsart",
        .referringTable = "KDKesseldaten",
        .referringColumn = "Ort"};
    // Callers get a reference to the shared constant object, not a copy.
    return definition;
}

// Passing the definition is all the setup done here.
clsKDORT::clsKDORT() : InstallationLookup(TableDefinition()) {}
