/*
 * Describes the lookup table KDZusHeizungen as data for the InstallationLookup base class. The
 * constructor passes the one shared definition on, and everything specific to this list, from its
 * sort order to its delete question, comes from there. The rows are tied to KDKesseldata's
 * counterpart through referringTable and referringColumn, here KDKesseldaten and SON.
 */
#include "installations/clsKDZH.h"

// The text column HeizngenZusatzBezeichnung is named in the second grid column, in the second
// field's tag and in textColumn. These must stay spelled exactly alike, because they all denote
// the same database column; the queries use SELECT * and do not name it.
const InstallationLookupDefinition& clsKDZH::TableDefinition() {
    // The designated initialisers must follow the order in which the members are declared, so
    // moving an entry to another place does not compile.
    static const InstallationLookupDefinition definition{
        .table = {.className = "clsKDZH",
                  .table = "KDZusHeizungen",
                  .keyColumn = "HeizungenZusatz",
                  .selectSql = "SELECT * FROM KDZusHeizungen ORDER BY HeizungenZusatz",
                  .windowName = "frmKDZH",
                  .gridName = "cgKDZH",
                  .caption = {"Tabelle Zusatzheizungen / Sonstige Heizsysteme"},
                  .newRowCaption = {"Neue Zeile", "righi nuovi", LangText::Firm},
                  .newButton = "Neu",
                  .helpContext = 198,
                  .formKey = "Zusatzheizungen",
                  .dataset = "Zusatzheizungen",
                  .printSql = "SELECT * FROM KDZusHeizungen ORDER BY HeizungenZusatz",
                  .refuseAll = {"Sie können nicht alle Zusatzheizungsarten löschen. Mindestens 1 "
                                "Zusatzheizungsart muß in der Datenbank "
                                "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!"},
                  .askDelete = {"Wollen Sie diese Zusatzheizungsart wirklich löschen?"},
                  .noForm = {},
                  .columns = {{.field = "HeizungenZusatz", .header = {"Nummer"}, .alignment = Qt::AlignRight},
                              {.field = "HeizngenZusatzBezeichnung",
                               .header = {"Zusatzheizungsbezeichnung"}}},
                  .fields = {{.label = "Nummer",
                              .kind = FieldKind::Number,
                              .tag = "DB;KDZusHeizungen;HeizungenZusatz;N",
                              .maxLength = 0,
                              .name = "Text1"},
                             {.label = "Bezeichnung Zusatzheizung",
                              .kind = FieldKind::Text,
                              .tag = "DB;KDZusHeizungen;HeizngenZusatzBezeichnung;A",
                              .maxLength = 50,
                              .name = "Text2"}},
                  .options = EditorOption::SelectAllOnFocus,
                  .language = Globales::German},
        .textColumn = "HeizngenZusatzBezeichnung",
        .singular = "Zusatzheizungsart",
        .referringTable = "KDKesseldaten",
        .referringColumn = "SON"};
    return definition;
}

// The base receives a reference to the static definition, which already exists complete when its
// constructor starts.
clsKDZH::clsKDZH() : InstallationLookup(TableDefinition()) {}
