#include "reference/clsBanken.h"

const MasterTableDefinition& clsBanken::TableDefinition() {
    static const MasterTableDefinition definition{
        .className = "clsBanken",
        .table = "Banken",
        .keyColumn = "BankID",
        .selectSql = "SELECT * FROM Banken ORDER BY BankLfdNr",
        .windowName = "frmBanken",
        .gridName = "cgBanken",
        .caption = {"Banken", "banche"},
        .newRowCaption = {"Neue Zeile", "righi nouvi"},
        .newButton = "Neue Bank anlegen",
        .helpContext = 210,
        .formKey = "Banken",
        .dataset = "Bank",
        .printSql = "SELECT * FROM Banken ORDER BY BankLfdNr",
        .refuseAll = {"Sie können nicht alle Banken löschen. Mindestens 1 Bank  muß in der Datenbank "
                      "vorhanden sein, um "
                      "das "
                      "Funktionieren von Ruvol7100 zu gewährleisten!",
                      "Non é possibile cancellare tutte le banche. Almeno una banca deve essere presente "
                      "nella bancadati "
                      "per "
                      "garantire il funzionamento di Ruvol 7100!"},
        .askDelete = {"Wollen Sie diese Bank wirklich löschen?", "Voule veramente cancellare queste banche?"},
        .noForm =
            {"Es wurde kein Formular für den Druck 'Banken' gefunden. Bitte Überprüfen Sie Ihre "
             "Einstellungen in "
             "'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - 'Formulare "
             "initialisieren' aus!",
             "Non é stato trovato alcun modulo per la stampa di 'Banche'. Controllare per favore "
             "disposizioni in "
             "'Extra'-' moduli'oppure eseguire eventualmente il punto del menu 'Extra'-'inizializzare "
             "moduli'!"},
        .columns = {{.field = "BankLfdNr", .header = {"lfd. Nummer", "numero"}, .alignment = Qt::AlignRight},
                    {.field = "BankKuerzel", .header = {"Kürzel", "sigla"}},
                    {.field = "BankText", .header = {"Bankbezeichnung", "ident.banca"}},
                    {.field = "BankBLZ", .header = {"BLZ", "coord.banca"}, .alignment = Qt::AlignRight},
                    {.field = "BankKontonummer", .header = {"Kontonummer", "num. conto"}},
                    {.field = "BankFibuKonto",
                     .header = {"Fibu-Konto", "conto contabilitá"},
                     .alignment = Qt::AlignRight},
                    {.field = "BankIBAN", .header = {"IBAN"}},
                    {.field = "BankBIC", .header = {"BIC"}}},
        .fields = {{.label = "Lfd. Nummer",
                    .kind = FieldKind::Number,
                    .tag = "DB;Banken;BankLfdNr;N",
                    .maxLength = 3,
                    .name = "Text1"},
                   {.label = "Kürzel",
                    .kind = FieldKind::Text,
                    .tag = "DB;Banken;BankKuerzel;A",
                    .maxLength = 2,
                    .name = "Text4"},
                   {.label = "Bankbezeichnung",
                    .kind = FieldKind::Text,
                    .tag = "DB;Banken;BankText;A",
                    .maxLength = 25,
                    .name = "Text2"},
                   {.label = "BLZ",
                    .kind = FieldKind::Number,
                    .tag = "DB;Banken;BANKBLZ;N",
                    .maxLength = 5,
                    .name = "Text3"},
                   {.label = "Kontonummer",
                    .kind = FieldKind::Text,
                    .tag = "DB;Banken;BankKontonummer;A",
                    .maxLength = 13,
                    .name = "Text5"},
                   {.label = "FiBu-Konto",
                    .kind = FieldKind::Number,
                    .tag = "DB;Banken;BankFibuKonto;N",
                    .maxLength = 7,
                    .name = "Text6"},
                   {.label = "IBAN",
                    .kind = FieldKind::Text,
                    .tag = "DB;Banken;BankIBAN;A",
                    .maxLength = 30,
                    .name = "Text7"},
                   {.label = "BIC",
                    .kind = FieldKind::Text,
                    .tag = "DB;Banken;BankBIC;A",
                    .maxLength = 15,
                    .name = "Text8"}},
        .options = EditorOption::EnterMovesOn | EditorOption::SelectAllOnFocus | EditorOption::ChecksFormKey};
    return definition;
}

clsBanken::clsBanken() : MasterTable(TableDefinition()) {}

QString clsBanken::ComboItemText() const {
    return TwoCharacterCode(CurrentValue(QStringLiteral("BankKuerzel")).toString()) + QStringLiteral(" - ") +
           CurrentValue(QStringLiteral("BankText")).toString() + QStringLiteral(" (") +
           CurrentValue(QStringLiteral("BankBLZ")).toString() + QLatin1Char(')');
}
