#include "reference/clsKennungen.h"

const MasterTableDefinition& clsKennungen::TableDefinition() {
    static const MasterTableDefinition definition{
        "clsKennungen",
        "Kennungen",
        "KennungID",
        "SELECT * FROM Kennungen ORDER BY KennungLfdNr",
        "frmKennungen",
        "cgKennungen",
        {"Buchungskennungen", "contrassegni contabili"},
        {"Neue Zeile", "righi nuovi"},
        "Neue Kennung anlegen",
        244,
        "Kennungen",
        "Kennung",
        "SELECT * FROM Kennungen ORDER BY KennungLfdNr",
        {"Sie können nicht alle Kennungen löschen. Mindestens 1 Kennung  muß in der Datenbank vorhanden "
         "sein, um "
         "das Funktionieren von Ruvol7100 zu gewährleisten!",
         "Non é possibile cancellare tutti i contrassegni. Almeno un contrassegno deve essere presente nella "
         "bancadati per garantire il funzionamento di Ruvol 7100!"},
        {"Wollen Sie diese Kennungen wirklich löschen?", "Vuole veramente cancellare questo contrassegno?"},
        {"Es wurde kein Formular für den Druck 'Kennungen' gefunden. Bitte Überprüfen Sie Ihre Einstellungen "
         "in "
         "'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - 'Formulare "
         "initialisieren' aus!",
         "Non é stato trovato alcun modulo per la stampa di 'contrassegni'.Controllare per favore "
         "disposizioni date "
         "in 'Extra'-'moduli' oppure eventualmente eseguire il punto del menu 'Extra- inizializzare "
         "moduli'!"},
        {{"KennungLfdNr", "lfd. Nummer", "num. seguente", Qt::AlignRight},
         {"KennungKuerzel", "Kürzel", "siglio"},
         {"KennungText", "Kennungbezeichnung", "testo"},
         {"KennungFibuKonto", "Fibu-Konto", "conto di contabilitá", Qt::AlignRight}},
        {{"Lfd. Nummer", FieldKind::Number, "DB;Kennungen;KennungLfdNr;N", 3, "Text1"},
         {"Kürzel", FieldKind::Text, "DB;Kennungen;KennungKuerzel;A", 2, "Text4"},
         {"Kennungbezeichnung", FieldKind::Text, "DB;Kennungen;KennungText;A", 25, "Text2"},
         {"FiBu-Konto", FieldKind::Number, "DB;Kennungen;KennungFibuKonto;N", 7, "Text6"}},
        EditorOption::EnterMovesOn | EditorOption::SelectAllOnFocus | EditorOption::EscLast |
            EditorOption::ChecksFormKey};
    return definition;
}

clsKennungen::clsKennungen() : MasterTable(TableDefinition()) {}

QString clsKennungen::ComboItemText() const {
    return TwoCharacterCode(CurrentValue(QStringLiteral("KennungKuerzel")).toString()) +
           QStringLiteral(" - ") + CurrentValue(QStringLiteral("KennungText")).toString();
}
