/*
 * Describes the payment terms table and words a term for display in German or Italian. FindeZB
 * makes a term current, and the three getters then read its net days, discount days and discount
 * percentage from that row. ComboItemText builds on the same getters, so a list entry and the
 * values read by a caller come from the same columns. Two combinations with zero net days have
 * fixed words of their own, and the rest are put together from a net part and a discount part.
 */
#include "reference/clsZB.h"

#include "core/base/ProcessValues.h"
#include "core/base/RegionalLocale.h"

// The list is sorted by net days, then discount days, then percentage, while the printout is
// sorted by net days alone. The percentage field is the one with a range, 0 to 100.
const MasterTableDefinition& clsZB::TableDefinition() {
    static const MasterTableDefinition definition{
        .className = "clsZB",
        .table = "ZB",
        .keyColumn = "ID",
        .selectSql = "Select * from ZB Order by FaelligNetto,FaelligSkonto,Skonto",
        .windowName = "frmZB",
        .gridName = "cgZB",
        .caption = {"Zahlungsbedingungen", "condizioni di pagamento"},
        .newRowCaption = {"Neue Zeile", "righi nuovi"},
        .newButton = "Neue Zahlungsbedingung",
        .helpContext = 215,
        .formKey = "Zahlungsbedingungen",
        .dataset = "Zahlungsbedingung",
        .printSql = "SELECT * FROM ZB ORDER BY FaelligNetto",
        .refuseAll =
            {"Sie können nicht alle Zahlungsbedingungen löschen. Mindestens 1 Zahlungsbedingung muß in der "
             "Datenbank "
             "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!",
             "Non é possibile cancellare tutte le condizioni di pagamento. Almeno una condizione di "
             "pagamento "
             "deve "
             "essere presente nella bancadati per garantire il funzionamento di Ruvol 7100!"},
        .askDelete = {"Wollen Sie diese Zahlungsbedingungen wirklich löschen?",
                      "Vuole veramente cancellare queste condizioni di pagamento?"},
        .noForm =
            {"Es wurde kein Formular für den Druck 'Zahlungsbedingungen' gefunden. Bitte Überprüfen Sie Ihre "
             "Einstellungen in 'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' "
             "- "
             "'Formulare initialisieren' aus!",
             "Non é stato trovato alcun modulo per la stampa 'condizioni di pagamento'. Controllare per "
             "favore "
             "disposizioni in 'Extra'-'moduli'oppure eseguire eventualmente il punto del menu 'inizializzare "
             "moduli'!"},
        .columns = {{.field = "FaelligNetto",
                     .header = {"Netto Tage", "giorni netti"},
                     .alignment = Qt::AlignRight},
                    {.field = "FaelligSkonto",
                     .header = {"Skonto Tage", "sconto giorni"},
                     .alignment = Qt::AlignRight},
                    {.field = "Skonto", .header = {"Skonto%", "sconto %"}, .alignment = Qt::AlignRight}},
        .fields = {{.label = "Tage netto",
                    .kind = FieldKind::Number,
                    .tag = "DB;ZB;FaelligNetto;N",
                    .maxLength = 0,
                    .name = "Text1"},
                   {.label = "Tage Skonto",
                    .kind = FieldKind::Number,
                    .tag = "DB;ZB;FaelligSkonto;N",
                    .maxLength = 4,
                    .name = "Text4"},
                   {.label = "Skonto %",
                    .kind = FieldKind::Number,
                    .tag = "DB;ZB;Skonto;N",
                    .maxLength = 0,
                    .name = "Text2",
                    .min = 0.0,
                    .max = 100.0}},
        .options = EditorOption::HasModalTwin | EditorOption::EscLast | EditorOption::ChecksFormKey |
                   EditorOption::SelectAllOnFocus};
    return definition;
}

clsZB::clsZB() : MasterTable(TableDefinition()) {}

// Call this before the getters: they take no ID and read the row that is current. The result has
// to be checked, as a failed search supplies no values for the wanted term.
bool clsZB::FindeZB(qint64 id) {
    return Find(QStringLiteral("ID = ") + QString::number(id));
}

qint32 clsZB::FaelligNetto() const {
    return CurrentValue(QStringLiteral("FaelligNetto")).toInt();
}

qint32 clsZB::FaelligSkonto() const {
    return CurrentValue(QStringLiteral("FaelligSkonto")).toInt();
}

// The column is read as float; ComboItemText widens it to double for the locale's number
// formatting.
float clsZB::Skonto() const {
    return CurrentValue(QStringLiteral("Skonto")).toFloat();
}

// Net 30, discount days 14 and 2 percent give "30 Tage Netto, 14 Tage mit 2,00% Skonto" where the
// locale uses a decimal comma.
QString clsZB::ComboItemText() const {
    const bool italian = Globales::AktuelleSprache == 1;
    const qint32 net = FaelligNetto();
    const qint32 discountDays = FaelligSkonto();
    // Net 0 with 99 discount days is a marker for "paid", not a period. It has to be caught before
    // the general wording, which would otherwise announce a discount within 99 days.
    if (net == 0 && discountDays == 99)
        return italian ? QStringLiteral("pagato") : QStringLiteral("Bezahlt");
    // With both values 0 the parts below would leave the text empty, so this case gets its own
    // word.
    if (net == 0 && discountDays == 0)
        return italian ? QStringLiteral("pronto") : QStringLiteral("Sofort");
    // Zero net days add no net part. A term with 0 and 10 days then starts directly with "10 Tage
    // mit ".
    QString text = net == 0 ? QString()
                            : QString::number(net) +
                                  (italian ? QStringLiteral(" giorni netto") : QStringLiteral(" Tage Netto"));
    // The percentage is mentioned only together with discount days; a term with 0 discount days
    // shows its net part alone. The comma is set only if a net part precedes.
    if (discountDays != 0) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QString::number(discountDays) +
                (italian ? QStringLiteral(" giorni ") : QStringLiteral(" Tage mit ")) +
                RegionalLocale::current().toString(double(Skonto()), 'f', 2) +
                (italian ? QStringLiteral("% sconto") : QStringLiteral("% Skonto"));
    }
    return text;
}
