#include "reference/clsBanken.h"

const MasterTableDefinition& clsBanken::TableDefinition() {
    static const MasterTableDefinition definition{
        "clsBanken",
        "Banken",
        "BankID",
        "SELECT * FROM Banken ORDER BY BankLfdNr",
        "frmBanken",
        "cgBanken",
        {"Banken", "banche"},
        {"Neue Zeile", "righi nouvi"},
        "Neue Bank anlegen",
        210,
        "Banken",
        "Bank",
        "SELECT * FROM Banken ORDER BY BankLfdNr",
        {"Sie können nicht alle Banken löschen. Mindestens 1 Bank  muß in der Datenbank vorhanden sein, um "
         "das "
         "Funktionieren von Ruvol7100 zu gewährleisten!",
         "Non é possibile cancellare tutte le banche. Almeno una banca deve essere presente nella bancadati "
         "per "
         "garantire il funzionamento di Ruvol 7100!"},
        {"Wollen Sie diese Bank wirklich löschen?", "Voule veramente cancellare queste banche?"},
        {"Es wurde kein Formular für den Druck 'Banken' gefunden. Bitte Überprüfen Sie Ihre Einstellungen in "
         "'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - 'Formulare "
         "initialisieren' aus!",
         "Non é stato trovato alcun modulo per la stampa di 'Banche'. Controllare per favore disposizioni in "
         "'Extra'-' moduli'oppure eseguire eventualmente il punto del menu 'Extra'-'inizializzare moduli'!"},
        {{"BankLfdNr", "lfd. Nummer", "numero", Qt::AlignRight},
         {"BankKuerzel", "Kürzel", "sigla"},
         {"BankText", "Bankbezeichnung", "ident.banca"},
         {"BankBLZ", "BLZ", "coord.banca", Qt::AlignRight},
         {"BankKontonummer", "Kontonummer", "num. conto"},
         {"BankFibuKonto", "Fibu-Konto", "conto contabilitá", Qt::AlignRight},
         {"BankIBAN", "IBAN"},
         {"BankBIC", "BIC"}},
        {{"Lfd. Nummer", FieldKind::Number, "DB;Banken;BankLfdNr;N", 3, "Text1"},
         {"Kürzel", FieldKind::Text, "DB;Banken;BankKuerzel;A", 2, "Text4"},
         {"Bankbezeichnung", FieldKind::Text, "DB;Banken;BankText;A", 25, "Text2"},
         {"BLZ", FieldKind::Number, "DB;Banken;BANKBLZ;N", 5, "Text3"},
         {"Kontonummer", FieldKind::Text, "DB;Banken;BankKontonummer;A", 13, "Text5"},
         {"FiBu-Konto", FieldKind::Number, "DB;Banken;BankFibuKonto;N", 7, "Text6"},
         {"IBAN", FieldKind::Text, "DB;Banken;BankIBAN;A", 30, "Text7"},
         {"BIC", FieldKind::Text, "DB;Banken;BankBIC;A", 15, "Text8"}},
        EditorOption::EnterMovesOn | EditorOption::SelectAllOnFocus | EditorOption::ChecksFormKey};
    return definition;
}

clsBanken::clsBanken() : MasterTable(TableDefinition()) {}

QString clsBanken::ComboItemText() const {
    return TwoCharacterCode(CurrentValue(QStringLiteral("BankKuerzel")).toString()) + QStringLiteral(" - ") +
           CurrentValue(QStringLiteral("BankText")).toString() + QStringLiteral(" (") +
           CurrentValue(QStringLiteral("BankBLZ")).toString() + QLatin1Char(')');
}
