/*
 * Describes the editor for the standard inspection kinds as data rather than as code. One static
 * definition holds the queries, texts, grid columns and entry fields, and the constructor hands it
 * to MasterTable, the base that does the editing. Beyond that the class supplies the text of a
 * combo box item, while lookups of name and interval by position go to a separate reader.
 */
#include "findings/clsEvidenzStamm.h"

const MasterTableDefinition& clsEvidenzStamm::TableDefinition() {
    // Built at the first call and kept for the rest of the run, so the returned reference outlives
    // any table object. Grid columns and entry fields are separate lists: a new column needs an
    // entry in both to be seen and edited. Three digits alone would let 999 months through, so the
    // interval also has the bound 255, the largest number a byte holds.
    static const MasterTableDefinition definition{
        .className = "clsEvidenzStamm",
        .table = "Evidenzstamm",
        .keyColumn = "ID",
        .selectSql = "SELECT * FROM EvidenzStamm ORDER BY Nummer",
        .windowName = "frmEvidenzStamm",
        .gridName = "cgEvidenzStamm",
        .caption = {"Evidenz Prüfungen - Stammdaten", "tipo di controlli", LangText::Firm},
        .newRowCaption = {"Neue Zeile", "righi nuovi", LangText::Firm},
        .newButton = "Neue Zeile",
        .helpContext = 245,
        .formKey = "Evidenzstamm",
        .dataset = "Bank",
        .printSql = "SELECT * FROM EvidenzStamm ORDER BY Nummer",
        .refuseAll = {}, // every row may go (DeletesEveryRow)
        .askDelete = {"Wollen Sie diese Evidenzstamm wirklich löschen?"},
        .noForm = {"Es wurde kein Formular für den Druck 'Evidenzstamm' gefunden. Bitte Überprüfen Sie Ihre "
                   "Einstellungen in 'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt "
                   "'Extras' - 'Formulare initialisieren' aus!"},
        .columns = {{.field = "Nummer", .header = {"lfd. Nummer"}, .alignment = Qt::AlignRight},
                    {.field = "Kurzbez", .header = {"Kurzbezeichnung"}},
                    {.field = "Intervall", .header = {"Intervall"}, .alignment = Qt::AlignRight}},
        .fields = {{.label = "Lfd. Nummer",
                    .kind = FieldKind::Number,
                    .tag = "DB;Evidenzstamm;Nummer;N",
                    .name = "Text1"},
                   {.label = "Kurzbezeichnung",
                    .kind = FieldKind::Text,
                    .tag = "DB;Evidenzstamm;Kurzbez;A",
                    .maxLength = 30,
                    .name = "Text2"},
                   // A register slot keeps its interval in a byte: a kind
                   // with a longer one could not be copied into a new entry.
                   {.label = "Intervall (Monate)",
                    .kind = FieldKind::Number,
                    .tag = "DB;Evidenzstamm;Intervall;N",
                    .maxLength = 3,
                    .name = "Text3",
                    .min = 0,
                    .max = 255}},
        .options = EditorOption::EnterMovesOn | EditorOption::SelectAllOnFocus | EditorOption::ChecksFormKey |
                   EditorOption::DeletesEveryRow,
        .language = Globales::German};
    return definition;
}

// TableDefinition is static, so it can be called here before the object itself is built.
clsEvidenzStamm::clsEvidenzStamm() : MasterTable(TableDefinition()) {}

QString clsEvidenzStamm::ComboItemText() const {
    return CurrentValue(QStringLiteral("Kurzbez")).toString();
}
