/*
 * Describes the lookup table KDMessgeraete, the measuring instruments, as data for the
 * InstallationLookup base class. Besides number and name it has three more text columns, for type,
 * device number and check number, and each of the five appears both as a grid column and as an
 * entry field. The constructor passes the shared definition on; KDMessdaten refers to an
 * instrument through its column Gerät.
 */
#include "installations/clsMDMG.h"

// Two columns are easily confused: the key is Messgerätenummer, shown under the header "Nummer",
// while the column really called Nummer is a text shown as "Gerät-Nummer". The table name is
// spelled with "ae", the key and the name column with "ä"; the queries and tags depend on both
// spellings.
const InstallationLookupDefinition& clsMDMG::TableDefinition() {
    // The grid columns and the entry fields list the five database columns in the same order,
    // Text1 to Text5. The name may have 50 characters, the three texts after it 30 each.
    static const InstallationLookupDefinition definition{
        .table =
            {.className = "clsMDMG",
             .table = "KDMessgeraete",
             .keyColumn = "Messgerätenummer",
             .selectSql = "SELECT * FROM KDMessgeraete ORDER BY Messgerätenummer",
             .windowName = "frmMDMG",
             .gridName = "cgMDMG",
             .caption = {"Tabelle Messgeräte"},
             .newRowCaption = {"Neue Zeile", "righi nuovi", LangText::Firm},
             .newButton = "Neu",
             .helpContext = 198,
             .formKey = "Messgeräte",
             .dataset = "Messgeräte",
             .printSql = "SELECT * FROM KDMessgeraete ORDER BY Messgerätenummer",
             .refuseAll = {"Sie können nicht alle Messgeräte-Arten löschen. Mindestens 1 Messgerät-Art muß "
                           "in der Datenbank "
                           "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!"},
             .askDelete = {"Wollen Sie diese Messgeräte-Art wirklich löschen?"},
             .noForm = {},
             .columns = {{.field = "Messgerätenummer", .header = {"Nummer"}, .alignment = Qt::AlignRight},
                         {.field = "Messgerätebezeichnung", .header = {"Messgerätebezeichnung"}},
                         {.field = "MessgeräteType", .header = {"Messgeräte-Type"}},
                         {.field = "Nummer", .header = {"Gerät-Nummer"}},
                         {.field = "Überprüfungsnummer", .header = {"Überprüfungsnummer"}}},
             .fields = {{.label = "Nummer",
                         .kind = FieldKind::Number,
                         .tag = "DB;KDMessgeraete;Messgerätenummer;N",
                         .maxLength = 0,
                         .name = "Text1"},
                        {.label = "Messgeräte-Bezeichnung",
                         .kind = FieldKind::Text,
                         .tag = "DB;KDMessgeraete;Messgerätebezeichnung;A",
                         .maxLength = 50,
                         .name = "Text2"},
                        {.label = "Type",
                         .kind = FieldKind::Text,
                         .tag = "DB;KDMessgeraete;MessgeräteType;A",
                         .maxLength = 30,
                         .name = "Text3"},
                        {.label = "Gerät-Nr.",
                         .kind = FieldKind::Text,
                         .tag = "DB;KDMessgeraete;Nummer;A",
                         .maxLength = 30,
                         .name = "Text4"},
                        {.label = "Überprf.Nr",
                         .kind = FieldKind::Text,
                         .tag = "DB;KDMessgeraete;Überprüfungsnummer;A",
                         .maxLength = 30,
                         .name = "Text5"}},
             .options = EditorOption::SelectAllOnFocus,
             .language = Globales::German},
        .textColumn = "Messgerätebezeichnung",
        .singular = "Messgerät-Art",
        .referringTable = "KDMessdaten",
        .referringColumn = "Gerät"};
    return definition;
}

// Only the reference is handed over; no copy of the definition is made at this point.
clsMDMG::clsMDMG() : InstallationLookup(TableDefinition()) {}
