#include "reference/clsBA.h"

#include "core/base/ProcessValues.h"
#include "core/ui/Interaction.h"
#include "reference/ReferenceHost.h"

#include <QColor>

const MasterTableDefinition& clsBA::TableDefinition() {
    static const MasterTableDefinition definition{
        .className = "clsBA",
        .table = "BA",
        .keyColumn = "ID",
        .selectSql = "SELECT * FROM [BA] ORDER BY BANummer",
        .windowName = "frmBA",
        .gridName = "cgBA",
        .caption = {"Bauarten", "tipo di construzione"},
        .newRowCaption = {"Neue Zeile", "righi nouvi"},
        .newButton = "Neue Bauart",
        .helpContext = 211,
        .formKey = "Bauarten",
        .dataset = "Bauart",
        .printSql = "SELECT * FROM BA ORDER BY BANummer",
        .refuseAll =
            {"Sie können nicht alle Bauarten  löschen. Mindestens 1 Bauart muß in der Datenbank vorhanden "
             "sein, "
             "um "
             "das Funktionieren von Ruvol7100 zu gewährleisten!",
             "Non é possibile cancellare tutti i tipi di construzione. Almeno un tipo di construzione deve "
             "essere "
             "presente nella bancadati per garantire il funzionamento di Ruvol 7100!"},
        .askDelete = {"Wollen Sie diese Bauart wirklich löschen?",
                      "Voule veramente cancellare questo tipo di costruzione"},
        .noForm =
            {"Es wurde kein Formular für den Druck 'Bauarten' gefunden. Bitte Überprüfen Sie Ihre "
             "Einstellungen "
             "in "
             "'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - 'Formulare "
             "initialisieren' aus!",
             "Non é stato trovato alcun tipo di modulo per la stampa di 'tipo di costruzione'. Controllare "
             "per "
             "favore "
             "disposizoni in 'Extra'- 'moduli'oppure eventualmente eseguire il punto del menu ' Extra'- "
             "'inizializzare "
             "moduli'!"},
        .columns = {{.field = "BANummer", .header = {"Lfd. Nr.", "numero"}},
                    {.field = "BAKurzText", .header = {"Kurztext", "sigla (A)"}},
                    {.field = "BAText", .header = {"Bauartentext", "testo (A)"}},
                    {.field = "BAKurzText2",
                     .header = {"Kurztext ital.", "sigla (I)"},
                     .alignment = Qt::AlignLeft,
                     .italianOnly = true},
                    {.field = "BAText2",
                     .header = {"Bauartentext ital.", "testo (I)"},
                     .alignment = Qt::AlignLeft,
                     .italianOnly = true}},
        .fields = {{.label = "Nummer",
                    .kind = FieldKind::Text,
                    .tag = "DB;BA;BANummer;A",
                    .maxLength = 3,
                    .name = "Text1"},
                   {.label = "Kurztext",
                    .kind = FieldKind::Text,
                    .tag = "DB;BA;BAKurzText;A",
                    .maxLength = 4,
                    .name = "Text2"},
                   {.label = "Bauartentext",
                    .kind = FieldKind::Text,
                    .tag = "DB;BA;BAText;A",
                    .maxLength = 40,
                    .name = "Text4"},
                   {.label = "Kurztext ital.",
                    .kind = FieldKind::Text,
                    .tag = "DB;BA;BAKurzText2;A",
                    .maxLength = 4,
                    .name = "txtItal0",
                    .italianOnly = true},
                   {.label = "Bauartentext italienisch",
                    .kind = FieldKind::Text,
                    .tag = "DB;BA;BAText2;A",
                    .maxLength = 40,
                    .name = "txtItal1",
                    .italianOnly = true},
                   {.label = "",
                    .kind = FieldKind::Colour,
                    .tag = "DB;BA;Zeilenfarbe;N",
                    .maxLength = 0,
                    .name = "txtZeilenfarbe"}},
        .options = EditorOption::LocksNumberField | EditorOption::HasModalTwin | EditorOption::ChecksFormKey |
                   EditorOption::SelectAllOnFocus};
    return definition;
}

clsBA::clsBA() : MasterTable(TableDefinition()), italy_(ReferenceHost::FirmIsInItaly()) {}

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

QString clsBA::ComboItemText() const {
    const bool italian = Globales::AktuelleSprache == 1;
    return CurrentValue(QStringLiteral("BANummer")).toString() + QStringLiteral(" - ") +
           CurrentValue(italian ? QStringLiteral("BAText2") : QStringLiteral("BAText")).toString() +
           QStringLiteral(" (") +
           CurrentValue(italian ? QStringLiteral("BAKurzText2") : QStringLiteral("BAKurzText")).toString() +
           QLatin1Char(')');
}

QVariant clsBA::RowColour() const {
    const qint64 number = CurrentValue(QStringLiteral("Zeilenfarbe")).toLongLong();
    if (number == 0)
        return {};
    return ColourOfNumber(number);
}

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
