/*
 * Describes the table of booking identifiers for the shared list and editor code of the base
 * class, and composes the text under which an identifier appears in a combo box. The description
 * pairs grid columns and edit fields with the same four database columns: running number, short
 * code, text and ledger account. Behaviour that differs per row is confined to the combo text;
 * loading, editing and deleting are left to the base class.
 */
#include "reference/clsKennungen.h"

// The column names occur in the SQL, the grid columns and the field tags, and two of them again in
// ComboItemText, so a renamed column has to be followed through all of these. The limits of 3, 2,
// 25 and 7 characters apply to the edit fields; the grid columns carry none. The object is static,
// so the reference returned stays valid.
const MasterTableDefinition& clsKennungen::TableDefinition() {
    static const MasterTableDefinition definition{
        .className = "clsKennungen",
        .table = "Kennungen",
        .keyColumn = "KennungID",
        .selectSql = "SELECT * FROM Kennungen ORDER BY KennungLfdNr",
        .windowName = "frmKennungen",
        .gridName = "cgKennungen",
        .caption = {"Buchungskennungen", "contrassegni contabili"},
        .newRowCaption = {"Neue Zeile", "righi nuovi"},
        .newButton = "Neue Kennung anlegen",
        .helpContext = 244,
        .formKey = "Kennungen",
        .dataset = "Kennung",
        .printSql = "SELECT * FROM Kennungen ORDER BY KennungLfdNr",
        .refuseAll =
            {"Sie können nicht alle Kennungen löschen. Mindestens 1 Kennung  muß in der Datenbank vorhanden "
             "sein, um "
             "das Funktionieren von Ruvol7100 zu gewährleisten!",
             "Non é possibile cancellare tutti i contrassegni. Almeno un contrassegno deve essere presente "
             "nella "
             "bancadati per garantire il funzionamento di Ruvol 7100!"},
        .askDelete = {"Wollen Sie diese Kennungen wirklich löschen?",
                      "Vuole veramente cancellare questo contrassegno?"},
        .noForm =
            {"Es wurde kein Formular für den Druck 'Kennungen' gefunden. Bitte Überprüfen Sie Ihre "
             "Einstellungen "
             "in "
             "'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - 'Formulare "
             "initialisieren' aus!",
             "Non é stato trovato alcun modulo per la stampa di 'contrassegni'.Controllare per favore "
             "disposizioni date "
             "in 'Extra'-'moduli' oppure eventualmente eseguire il punto del menu 'Extra- inizializzare "
             "moduli'!"},
        .columns = {{.field = "KennungLfdNr",
                     .header = {"lfd. Nummer", "num. seguente"},
                     .alignment = Qt::AlignRight},
                    {.field = "KennungKuerzel", .header = {"Kürzel", "siglio"}},
                    {.field = "KennungText", .header = {"Kennungbezeichnung", "testo"}},
                    {.field = "KennungFibuKonto",
                     .header = {"Fibu-Konto", "conto di contabilitá"},
                     .alignment = Qt::AlignRight}},
        .fields = {{.label = "Lfd. Nummer",
                    .kind = FieldKind::Number,
                    .tag = "DB;Kennungen;KennungLfdNr;N",
                    .maxLength = 3,
                    .name = "Text1"},
                   {.label = "Kürzel",
                    .kind = FieldKind::Text,
                    .tag = "DB;Kennungen;KennungKuerzel;A",
                    .maxLength = 2,
                    .name = "Text4"},
                   {.label = "Kennungbezeichnung",
                    .kind = FieldKind::Text,
                    .tag = "DB;Kennungen;KennungText;A",
                    .maxLength = 25,
                    .name = "Text2"},
                   {.label = "FiBu-Konto",
                    .kind = FieldKind::Number,
                    .tag = "DB;Kennungen;KennungFibuKonto;N",
                    .maxLength = 7,
                    .name = "Text6"}},
        .options = EditorOption::EnterMovesOn | EditorOption::SelectAllOnFocus | EditorOption::EscLast |
                   EditorOption::ChecksFormKey};
    return definition;
}

// TableDefinition is evaluated before the base class part exists. That works because it is a
// static method and uses no member of the object.
clsKennungen::clsKennungen() : MasterTable(TableDefinition()) {}

// Reads the current row, so the caller has to stand on a record. The short code goes through
// TwoCharacterCode before the separator is added; the text follows as stored, so a row without
// text ends in " - ".
QString clsKennungen::ComboItemText() const {
    return TwoCharacterCode(CurrentValue(QStringLiteral("KennungKuerzel")).toString()) +
           QStringLiteral(" - ") + CurrentValue(QStringLiteral("KennungText")).toString();
}
