/*
 * Describes the table Behoerde to its base class and adds the list text, a lookup by key and the
 * veto on deletion. The definition is built once, at the first call, and handed to the base class
 * by the constructor. The list text reads the current record where it stands, while the lookup
 * moves that record first and leaves it there. Deletion depends on a query for rows in DS that
 * refer to the key, and an error during that query counts as a refusal.
 */
#include "reference/clsBehoerde.h"

#include "core/ui/Interaction.h"
#include "core/util/AppError.h"

namespace {

// Shortens the field list below, where all fields are of the text kind and differ only in label,
// tag, length and control name. The values are positional and follow the member order of FieldDef;
// members not given keep their defaults.
FieldDef text(const char* label, const char* tag, int length, const char* name) {
    return {label, FieldKind::Text, tag, length, name};
}

} // namespace

// Columns and fields list the same database columns in the same order, the fields naming theirs in
// the third part of the tag. A renamed column must change in both lists and wherever the methods
// below read it; BehoerdeNummer also stands in the ORDER BY of both queries. The caption has no
// Italian text, hence the nullptr.
const MasterTableDefinition& clsBehoerde::TableDefinition() {
    static const MasterTableDefinition definition{
        .className = "clsBehoerde",
        .table = "Behoerde",
        .keyColumn = "ID",
        .selectSql = "SELECT * FROM [Behoerde] ORDER BY BehoerdeNummer",
        .windowName = "frmBehoerde",
        .gridName = "cgBehoerde",
        .caption = {"Behörden", nullptr},
        .newRowCaption = {"Neue Zeile", "righi nouvi"},
        .newButton = "Neue Behörde",
        .helpContext = 1,
        .formKey = "Behörden",
        .dataset = "Behoerde",
        .printSql = "SELECT * FROM Behoerde ORDER BY BehoerdeNummer",
        .refuseAll =
            {"Sie können nicht alle Behörden löschen. Mindestens 1 Behörde muß in der Datenbank vorhanden "
             "sein, "
             "um das "
             "Funktionieren von Ruvol7100 zu gewährleisten!",
             "Non é possibile cancellare tutti i Behörden. Almeno un Behörde deve essere presente nella "
             "bancadati per "
             "garantire il funzionamento di Ruvol 7100!"},
        .askDelete = {"Wollen Sie diese Behörde wirklich löschen?",
                      "Voule veramente cancellare questo Behörde"},
        .noForm =
            {"Es wurde kein Formular für den Druck 'Behörden' gefunden. Bitte Überprüfen Sie Ihre "
             "Einstellungen "
             "in "
             "'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - 'Formulare "
             "initialisieren' aus!",
             "Non é stato trovato alcun tipo di modulo per la stampa di 'Behörden'. Controllare per favore "
             "disposizoni "
             "in 'Extra'- 'moduli'oppure eventualmente eseguire il punto del menu ' Extra'- 'inizializzare "
             "moduli'!"},
        .columns = {{.field = "BehoerdeNummer", .header = {"Nummer"}},
                    {.field = "BehoerdeName", .header = {"Name der Behörde"}},
                    {.field = "Ansprechpartner", .header = {"Ansprechpartner"}},
                    {.field = "Strasse", .header = {"Strasse"}},
                    {.field = "PLZ", .header = {"PLZ"}},
                    {.field = "Ort", .header = {"Ort"}},
                    {.field = "Telefon", .header = {"Telefon"}}},
        .fields = {text("Nummer", "DB;Behoerde;BehoerdeNummer;A", 3, "Text1"),
                   text("Name der Behörde", "DB;Behoerde;BehoerdeName;A", 40, "Text2"),
                   text("Ansprechpartner", "DB;Behoerde;Ansprechpartner;A", 50, "Text3"),
                   text("Strasse", "DB;Behoerde;Strasse;A", 50, "Text4"),
                   text("PLZ", "DB;Behoerde;PLZ;A", 10, "Text5"),
                   text("Ort", "DB;Behoerde;Ort;A", 50, "Text6"),
                   text("Telefonnummer", "DB;Behoerde;Telefon;A", 50, "Text7")},
        .options = EditorOption::LocksNumberField | EditorOption::HasModalTwin | EditorOption::ChecksFormKey};
    return definition;
}

clsBehoerde::clsBehoerde() : MasterTable(TableDefinition()) {}

// Returns the column BehoerdeNummer of the row with this key, or an empty text when the key cannot
// be reached. The current record stays on the row that was found.
QString clsBehoerde::BauartNummer(qint64 id) {
    if (!MoveToKey(id))
        return QString();
    return CurrentValue(QStringLiteral("BehoerdeNummer")).toString();
}

// "1 - [Keine]" rather than "1 - [Keine] ()": the contact person in
// brackets only where there is one.
QString clsBehoerde::ComboItemText() const {
    // Trimmed first, so a contact of blanks alone counts as none. Number 2, name "Bauamt" and
    // contact "Leitung" give "2 - Bauamt (Leitung)".
    const QString contact = CurrentValue(QStringLiteral("Ansprechpartner")).toString().trimmed();
    return CurrentValue(QStringLiteral("BehoerdeNummer")).toString() + QStringLiteral(" - ") +
           CurrentValue(QStringLiteral("BehoerdeName")).toString() +
           (contact.isEmpty() ? QString() : QStringLiteral(" (") + contact + QLatin1Char(')'));
}

// Returns true only after the query has run without an AppError and shown no use. When it throws,
// used keeps its starting value, so the user gets the same message as for an authority that is in
// use, and the row stays.
bool clsBehoerde::MayDelete(qint64 key) {
    bool used = true; // a check that cannot run counts as in use
    try {
        RecordsetPtr customers = Query(QStringLiteral("SELECT ID FROM DS WHERE BehoerdeID = ") +
                                       QString::number(key) + QLatin1Char(';'));
        // Must remain inside the try block: this assignment is the only one that can clear the
        // flag, and an exception thrown before it skips it.
        used = customers && customers->RecordCount() > 0;
    } catch (const AppError&) {
    }
    if (used)
        ReportMessage(Texts{"Diese Behörde wird noch verwendet und kann nicht gelöscht werden!",
                            "Questo Behoerde viene ancore usato e non pio essere cancellato!"}
                          .text(),
                      MsgStyle::Exclamation);
    return !used;
}
