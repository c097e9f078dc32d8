/*
 * Sets up the editor for the defect groups and guards their deletion. The static definition
 * supplies queries, texts, columns and fields to MasterTable through the constructor. Two
 * overrides add what data alone cannot say: how a group reads in a combo box, and whether a group
 * may go while defects still refer to its ID.
 */
#include "findings/clsMangelGruppe.h"

#include "core/ui/Interaction.h"

const MasterTableDefinition& clsMangelGruppe::TableDefinition() {
    // Built once and shared by all instances. The limits of the number field are those of a signed
    // 32-bit integer, so negative group numbers are accepted too. The two texts for refusing to
    // delete every row come from the header, because the defect catalogue uses the same ones.
    static const MasterTableDefinition definition{
        .className = "clsMangelGruppe",
        .table = "MangelGruppe",
        .keyColumn = "ID",
        .selectSql = "SELECT * FROM [MangelGruppe] ORDER BY [GruppeNummer]",
        .windowName = "frmMangelGruppe",
        .gridName = "cgMangelGruppe",
        .caption = {"Mangel-Gruppen"},
        .newRowCaption = {"Neue Zeile", "righi nouvi", LangText::Firm},
        .newButton = "Neue Zeile",
        .helpContext = 253,
        .formKey = "Mangelgruppen",
        .dataset = "MangelGruppe",
        .printSql = "SELECT * FROM MangelGruppe ORDER BY GruppeNummer, ID;",
        .refuseAll = {kDefectsKeepOne, kDefectsKeepOneItalian, LangText::Firm},
        .askDelete = {"Wollen Sie die ausgewählten Mangel-Gruppen wirklich löschen?",
                      "Vuole veramente cancellare i gruppi di difetti scelti?", LangText::Firm},
        .noForm =
            {"Es wurde kein Formular für den Druck 'Mangelgruppen' gefunden. Bitte Überprüfen Sie Ihre "
             "Einstellungen in 'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt "
             "'Extras' - 'Formulare initialisieren' aus!",
             "Non é stato trovato alcun tipo di modulo per la stampa di 'Mangelgruppen'. Controllare per "
             "favore disposizoni in 'Extra'- 'moduli'oppure eventualmente eseguire il punto del menu ' "
             "Extra'- 'inizializzare moduli'!",
             LangText::Firm},
        // The headers are German only: an Italian firm sees none.
        .columns = {{.field = "GruppeNummer",
                     .header = {"Nummer", "", LangText::Firm},
                     .alignment = Qt::AlignRight},
                    {.field = "GruppeName", .header = {"Gruppen-Name", "", LangText::Firm}},
                    {.field = "GruppeText", .header = {"Text", "", LangText::Firm}}},
        .fields = {{.label = "Nummer",
                    .kind = FieldKind::Number,
                    .tag = "DB;MangelGruppe;GruppeNummer;N",
                    .maxLength = 10,
                    .name = "Text1",
                    .min = -2147483648.0,
                    .max = 2147483647.0},
                   {.label = "Gruppenname",
                    .kind = FieldKind::Text,
                    .tag = "DB;MangelGruppe;GruppeName;A",
                    .maxLength = 30,
                    .name = "Text2"},
                   {.label = "Gruppenbeschreibung",
                    .kind = FieldKind::Text,
                    .tag = "DB;MangelGruppe;Gruppetext;A",
                    .name = "Text3"}},
        .options =
            EditorOption::LocksNumberField | EditorOption::SelectAllOnFocus | EditorOption::ChecksFormKey,
        .language = Globales::German};
    return definition;
}

clsMangelGruppe::clsMangelGruppe() : MasterTable(TableDefinition()) {}

// The name is part of the text because group numbers may repeat: two groups numbered 5 still read
// differently, as "5 - A" and "5 - B".
QString clsMangelGruppe::ComboItemText() const {
    return CurrentValue(QStringLiteral("GruppeNummer")).toString() + QStringLiteral(" - ") +
           CurrentValue(QStringLiteral("GruppeName")).toString();
}

// Asks the database at the moment of deletion instead of relying on loaded rows. True lets the
// deletion go on; false comes after the user has been told the reason.
bool clsMangelGruppe::MayDelete(qint64 key) {
    const QString id = QString::number(key);
    // One row brings the name for the message and the sum of both counts: 3 catalogue defects and
    // 2 customer defects give Benutzt = 5. The key is a number turned into digits, so it can stand
    // in the SQL without quotes.
    RecordsetPtr group = Query(
        QStringLiteral("SELECT GruppeName, (SELECT Count(*) FROM MangelStamm WHERE Gruppe = ") + id +
        QStringLiteral(") + (SELECT Count(*) FROM MangelKunde WHERE Gruppe = ") + id +
        QStringLiteral(") AS Benutzt FROM MangelGruppe WHERE ID = ") + id);
    // No row means that the group is already gone, so there is nothing to protect. Eof has to be
    // tested first, as without a row there is no value to read.
    if (group->Eof() || group->Value(QStringLiteral("Benutzt")).toLongLong() == 0)
        return true;
    ReportMessage(QStringLiteral("Die Mangel-Gruppe \"%1\" wird noch von %2 Mängeln des Katalogs oder bei Kunden "
                                 "verwendet und kann nicht gelöscht werden.")
                      .arg(group->Value(QStringLiteral("GruppeName")).toString())
                      .arg(group->Value(QStringLiteral("Benutzt")).toLongLong()),
                  MsgStyle::Exclamation);
    return false;
}
