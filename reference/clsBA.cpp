/*
 * Describes the table BA to its base class and answers questions about single rows. A static
 * definition supplies the queries, captions, grid columns and entry fields, while the overrides
 * supply the list text, the row colour and the veto on deletion. The lookups by key move the
 * current record and then read from it, so they change what a later CurrentValue sees. The texts
 * follow the current language, whereas ShowsItalian follows the firm's country, read once at
 * construction.
 */
#include "reference/clsBA.h"

#include "core/ui/Interaction.h"
#include "core/base/ProcessValues.h"
#include "reference/ReferenceHost.h"

#include <QColor>

// The initialisers are positional and must keep the member order of MasterTableDefinition; two
// neighbouring strings swapped would still compile. Each grid column comes back as the third part
// of a field's tag, so a renamed database column has to change in both lists, in the code below
// that reads it and, for BANummer, in both queries. Zeilenfarbe has a field but no grid column.
const MasterTableDefinition& clsBA::TableDefinition() {
    static const MasterTableDefinition definition{
        "clsBA",
        "BA",
        "ID",
        "SELECT * FROM [BA] ORDER BY BANummer",
        "frmBA",
        "cgBA",
        {"Bauarten", "tipo di construzione"},
        {"Neue Zeile", "righi nouvi"},
        "Neue Bauart",
        211,
        "Bauarten",
        "Bauart",
        "SELECT * FROM BA ORDER BY BANummer",
        {"Sie können nicht alle Bauarten  löschen. Mindestens 1 Bauart muß in der Datenbank vorhanden sein, "
         "um "
         "das Funktionieren von Ruvol7100 zu gewährleisten!",
         "Non é possibile cancellare tutti i tipi di construzione. Almeno un tipo di construzione deve "
         "essere "
         "presente nella bancadati per garantire il funzionamento di Ruvol 7100!"},
        {"Wollen Sie diese Bauart wirklich löschen?",
         "Voule veramente cancellare questo tipo di costruzione"},
        {"Es wurde kein Formular für den Druck 'Bauarten' gefunden. Bitte Überprüfen Sie Ihre Einstellungen "
         "in "
         "'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - 'Formulare "
         "initialisieren' aus!",
         "Non é stato trovato alcun tipo di modulo per la stampa di 'tipo di costruzione'. Controllare per "
         "favore "
         "disposizoni in 'Extra'- 'moduli'oppure eventualmente eseguire il punto del menu ' Extra'- "
         "'inizializzare "
         "moduli'!"},
        {{"BANummer", "Lfd. Nr.", "numero"},
         {"BAKurzText", "Kurztext", "sigla (A)"},
         {"BAText", "Bauartentext", "testo (A)"},
         {"BAKurzText2", "Kurztext ital.", "sigla (I)", Qt::AlignLeft, true},
         {"BAText2", "Bauartentext ital.", "testo (I)", Qt::AlignLeft, true}},
        {{"Nummer", FieldKind::Text, "DB;BA;BANummer;A", 3, "Text1"},
         {"Kurztext", FieldKind::Text, "DB;BA;BAKurzText;A", 4, "Text2"},
         {"Bauartentext", FieldKind::Text, "DB;BA;BAText;A", 40, "Text4"},
         {"Kurztext ital.", FieldKind::Text, "DB;BA;BAKurzText2;A", 4, "txtItal0", true},
         {"Bauartentext italienisch", FieldKind::Text, "DB;BA;BAText2;A", 40, "txtItal1", true},
         {"", FieldKind::Colour, "DB;BA;Zeilenfarbe;N", 0, "txtZeilenfarbe"}},
        EditorOption::LocksNumberField | EditorOption::HasModalTwin | EditorOption::ChecksFormKey |
            EditorOption::SelectAllOnFocus};
    return definition;
}

clsBA::clsBA() : MasterTable(TableDefinition()), italy_(ReferenceHost::FirmIsInItaly()) {}

// A key that cannot be reached gives an empty text, just as an empty column does, so callers
// cannot tell the two apart. The record is not moved back afterwards.
QString clsBA::LookUp(qint64 id, const QString& field) {
    if (!MoveToKey(id))
        return QString();
    return CurrentValue(field).toString();
}

QString clsBA::BauartText(qint64 id) {
    return LookUp(id, Globales::AktuelleSprache == 1 ? QStringLiteral("BAText2") : QStringLiteral("BAText"));
}

QString clsBA::BauartNummer(qint64 id) {
    return LookUp(id, QStringLiteral("BANummer"));
}

// Reads the current record without moving it. Number 3 with text "Neubau" and short text "NB"
// gives "3 - Neubau (NB)".
QString clsBA::ComboItemText() const {
    const bool italian = Globales::AktuelleSprache == 1;
    return CurrentValue(QStringLiteral("BANummer")).toString() + QStringLiteral(" - ") +
           CurrentValue(italian ? QStringLiteral("BAText2") : QStringLiteral("BAText")).toString() +
           QStringLiteral(" (") +
           CurrentValue(italian ? QStringLiteral("BAKurzText2") : QStringLiteral("BAKurzText")).toString() +
           QLatin1Char(')');
}

QVariant clsBA::RowColour() const {
    // A null colour also converts to 0, so a row without a colour and a row holding 0 both return
    // an empty variant.
    const qint64 number = CurrentValue(QStringLiteral("Zeilenfarbe")).toLongLong();
    if (number == 0)
        return {};
    return ColourOfNumber(number);
}

// Looks for the key in each table listed in uses and adds one line per table that has a row. It
// does not stop at the first hit, so the user sees all uses in one message: a type found in DLSOLL
// and PL gives two lines below the heading. Another table that refers to BA needs its own entry
// here, or its rows will not hold back the deletion.
bool clsBA::MayDelete(qint64 key) {
    struct Use {
        const char* sql;
        const char* de;
        const char* it;
    };
    static const Use uses[] = {
        {"SELECT ID FROM DLSOLL WHERE BAUART = ", "- SOLL-Leistungen", "- prestazioni dovute"},
        {"SELECT ID FROM DLIST WHERE BAUART = ", "- IST-Leistungen", "- prestazioni rese"},
        {"SELECT ID FROM PL WHERE SONDERBAUART = ", "- Preisliste (Sonderleistung)", "- listino prezzi"},
    };
    QString lines;
    for (const Use& use : uses) {
        RecordsetPtr rows = Query(QString::fromUtf8(use.sql) + QString::number(key) + QLatin1Char(';'));
        if (rows && !rows->Eof())
            lines += Texts{use.de, use.it}.text() + QStringLiteral("\r\n");
    }
    if (lines.isEmpty())
        return true;
    const Texts head{
        "Diese Bauart wird noch verwendet und kann nicht gelöscht werden!\r\nDiese Bauart ist noch in "
        "Verwendung in: \r\n",
        "Questo tipo di costruzione viene ancore usato e non pio essere cancellato!\r\nQuesto tipo di "
        "costruzione é utilizzato in: \r\n"};
    ReportMessage(head.text() + lines, MsgStyle::Exclamation);
    return false;
}
