/*
 * Describes the journeymen table and turns its rows into combo box items, menu actions and a list
 * of numbers. These fills share the base class's single recordset: they start with MoveFirst and
 * step to the end, so the row that was current before is lost and has to be found again with
 * GotoID. ID, Nummer and Rufname read whatever row is current at that moment. Deleting is refused
 * while customers or service records still refer to the journeyman. PrepareEditor supplies the
 * fixed storage places for the editor's choice field.
 */
#include "reference/clsGS.h"

#include "core/ui/Interaction.h"
#include "core/util/AppError.h"
#include "reference/MasterEditor.h"

#include <QComboBox>
#include <QMenu>

// The control name "cmbSpeicherort" is also the key by which PrepareEditor finds the list to fill,
// so both have to be changed together. The noForm texts are null pointers here, not empty strings.
const MasterTableDefinition& clsGS::TableDefinition() {
    static const MasterTableDefinition definition{
        .className = "clsGS",
        .table = "GS",
        .keyColumn = "ID",
        .selectSql = "SELECT * FROM GS ORDER BY GESELLE_NUMMER ASC",
        .windowName = "frmGesellenstamm",
        .gridName = "cgGS",
        .caption = {"Gesellenstamm", "operaio"},
        .newRowCaption = {"Neue Zeile", "righi nuovi"},
        .newButton = "Neuer Geselle",
        .helpContext = 124,
        .formKey = "Gesellenstamm",
        .dataset = "Gesellenstamm",
        .printSql = "SELECT * FROM GS ORDER BY GESELLE_NUMMER",
        .refuseAll =
            {"Sie können nicht alle Gesellen löschen. Mindestens 1 Geselle muß in der Datenbank vorhanden "
             "sein, "
             "um das "
             "Funktionieren von Ruvol7100 zu gewährleisten!",
             "Non é possibile cancellare tutti gli operai. Almeno un operaio deve essere presente nella "
             "bancadati per "
             "garantire il funzionamento di Ruvol 7100!"},
        .askDelete = {"Wollen Sie diese Mitarbeiterstammdaten wirklich löschen?",
                      "Vuole veramente cancellare questi dati principali dei collaboratori?"},
        .noForm = {nullptr, nullptr},
        .columns = {{.field = "Geselle_Nummer",
                     .header = {"Nummer", "numero seguente"},
                     .alignment = Qt::AlignRight},
                    {.field = "Geselle_Rufname", .header = {"Rufname", "sigla"}},
                    {.field = "Geselle_Name", .header = {"Name", "nome dell' operaio"}},
                    {.field = "EKKSpeicherort", .header = {"EKK Speicherort", "EKK Speicherort"}},
                    {.field = "Geselle_Istlohn",
                     .header = {"Ist-Lohn", "guadagnio netto"},
                     .alignment = Qt::AlignRight}},
        .fields =
            {{.label = "Nummer",
              .kind = FieldKind::Number,
              .tag = "DB;GS;Geselle_Nummer;N",
              .maxLength = 0,
              .name = "Text1"},
             {.label = "Mitarbeiter",
              .kind = FieldKind::Text,
              .tag = "DB;GS;Geselle_Name;A",
              .maxLength = 0,
              .name = "Text2"},
             {.label = "Kurzbez.",
              .kind = FieldKind::Text,
              .tag = "DB;GS;Geselle_Rufname;A",
              .maxLength = 4,
              .name = "Text4"},
             {.label = "Nettolohn/Basis",
              .kind = FieldKind::Number,
              .tag = "DB;GS;Geselle_Istlohn;N",
              .maxLength = 0,
              .name = "Text3"},
             {.label = "EKK Speicherort",
              .kind = FieldKind::Choice,
              .tag = "DB;GS;EKKSpeicherort;A",
              .maxLength = 50,
              .name = "cmbSpeicherort"},
             {.label =
                  "Pfad zum Synchronisierungsordner: (der Ordner, den das Gerät beim Abgleich verwendet)",
              .kind = FieldKind::Folder,
              .tag = "DB;GS;EKKPfad;A",
              .maxLength = 255,
              .name = "txtSycOrdner"}},
        .options = EditorOption::HasModalTwin | EditorOption::EscLast | EditorOption::SelectAllOnFocus};
    return definition;
}

clsGS::clsGS() : MasterTable(TableDefinition()) {}

// The list is remembered before InitContainer runs, because FillComboBox looks at ekkContainer_
// while it adds items. The pointer is a QPointer and turns null by itself when the box is
// destroyed.
void clsGS::SetEKKContainer(QComboBox* list) {
    ekkContainer_ = list;
    InitContainer();
}

// With MitNummern set, number 7, name "Geselle A" and short name "GA" give "7 - Geselle A (GA)".
// Without a short name the brackets are left out.
QString clsGS::ComboItemText() const {
    QString text = CurrentValue(QStringLiteral("Geselle_Name")).toString();
    if (MitNummern)
        text = QString::number(Nummer()) + QStringLiteral(" - ") + text;
    const QString shortName = Rufname();
    if (!shortName.isEmpty())
        text += QStringLiteral(" (") + shortName + QLatin1Char(')');
    return text;
}

void clsGS::FillComboBox(QComboBox& combo) {
    // Callers pass an empty list or clear it themselves.
    try {
        // IsOpen is tested before Rows() is used, so a closed table yields no journeymen but still
        // reaches the "[Keiner]" entry below. The item data is the ID, not the journeyman number.
        for (MoveFirst(); IsOpen() && !Rows()->Eof(); Rows()->MoveNext()) {
            combo.addItem(ComboItemText(), ID());
            // The item just added sits at count() - 1, and its storage place goes to the same
            // index of the second list. This keeps the two lists parallel if both were empty at
            // the start.
            if (ekkContainer_)
                ekkContainer_->insertItem(combo.count() - 1,
                                          CurrentValue(QStringLiteral("EKKSpeicherort")).toString());
        }
    } catch (const AppError&) {
        return; // the journeymen read so far stay listed
    }
    // The data -1 marks the choice of no journeyman. The second list gets no counterpart for this
    // entry, so it ends one item earlier.
    if (LeerEintragErlauben)
        combo.addItem(QStringLiteral("[Keiner]"), -1);
}

void clsGS::FillMenueNeu(QMenu* menu, int baseId) {
    if (!menu || !IsOpen())
        return;
    try {
        for (MoveFirst(); !Rows()->Eof(); Rows()->MoveNext()) {
            const int number = Nummer();
            // Three digits are a minimum width: number 7 becomes "Gesellendatenbank 007", while
            // 1234 is shown in full.
            QAction* action = menu->addAction(QStringLiteral("Gesellendatenbank ") +
                                              QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')));
            // With the default baseId of 3000, journeyman 7 gets the value 3007; whoever handles
            // the action subtracts the same base to get the number back.
            action->setData(number + baseId);
        }
    } catch (const AppError&) {
        // the commands added so far stay
    }
}

// A row with ID 12 and number 7 gives the pair ("#12", 7). A closed table gives an empty list, and
// a read error gives the pairs collected up to then.
QList<QPair<QString, int>> clsGS::EnumGesellenNummern() {
    QList<QPair<QString, int>> numbers;
    if (!IsOpen())
        return numbers;
    try {
        for (MoveFirst(); !Rows()->Eof(); Rows()->MoveNext())
            numbers.append({QStringLiteral("#") + QString::number(ID()), Nummer()});
    } catch (const AppError&) {
        // the numbers read so far
    }
    return numbers;
}

// Returns the fixed statement from the definition, whatever has been queried in the meantime.
QString clsGS::LetzteSQL() const {
    return QString::fromUtf8(Definition().selectSql);
}

// Does nothing on a closed or empty table, which is why the loops above still test Eof before
// reading a row.
void clsGS::MoveFirst() {
    if (IsOpen() && Rows()->RecordCount() > 0)
        Rows()->MoveFirst();
}

bool clsGS::GotoID(qint64 id) {
    return Find(QStringLiteral("ID = ") + QString::number(id));
}

// Without a usable key the conversion yields 0, so 0 stands for no current journeyman.
qint64 clsGS::ID() const {
    return CurrentKey().toLongLong();
}

qint32 clsGS::Nummer() const {
    return CurrentValue(QStringLiteral("Geselle_Nummer")).toInt();
}

QString clsGS::Rufname() const {
    return CurrentValue(QStringLiteral("Geselle_Rufname")).toString();
}

// Runs one count per referring table and stops at the first one that finds something, so the user
// sees a single message even if both apply. Customers are checked before service records.
bool clsGS::MayDelete(qint64 key) {
    struct Use {
        const char* sql;
        const char* before;
        const char* after;
    };
    // The statements end in "= " because the key and a semicolon are appended: key 5 gives "...
    // WHERE Stammgeselle = 5;". A further referring table needs just another entry here.
    static const Use uses[] = {
        {"SELECT count(*) as Summe FROM DS WHERE Stammgeselle = ",
         "Sie können den Gesellen nicht löschen, er ist als Stammgeselle bei ", " Kunden eingetragen!"},
        {"SELECT count(*) as Summe FROM Leistungsnachweis WHERE GeselleID = ",
         "Sie können den Gesellen nicht löschen, er ist als Geselle bei ",
         " Leistungen im Leistungsnachweis eingetragen!"},
    };
    for (const Use& use : uses) {
        RecordsetPtr count = Query(QString::fromUtf8(use.sql) + QString::number(key) + QLatin1Char(';'));
        // A null recordset or one without a row counts as 0 uses.
        const qint64 sum = count && !count->Eof() ? count->Value(QStringLiteral("Summe")).toLongLong() : 0;
        if (sum > 0) {
            // German only, its buttons too.
            const Globales::TextLanguageScope german(Globales::German);
            // The count goes between the two text halves, as in "bei 3 Kunden eingetragen!". The
            // language scope above lasts until the end of this block and so covers the message.
            ReportMessage(QString::fromUtf8(use.before) + QString::number(sum) + QString::fromUtf8(use.after),
                          MsgStyle::Information);
            return false;
        }
    }
    return true;
}

// The cast gives null when the editor has no such combo box, and then there is nothing to prepare.
void clsGS::PrepareEditor(MasterEditor& editor) {
    auto* places = qobject_cast<QComboBox*>(editor.Control(QStringLiteral("cmbSpeicherort")));
    if (!places)
        return;
    const char* const entries[] = {"CF Card",     "CF Karte",     "SD Card", "SD Karte",
                                   "SD-MMC Card", "SD-MMC Karte", "[Keiner]"};
    // count() is taken before the item is added, so in a list that starts empty "CF Card" gets the
    // data 0 and "[Keiner]" 6.
    for (const char* entry : entries)
        places->addItem(QString::fromUtf8(entry), places->count());
    // Preselects "[Keiner]", which therefore has to remain the last entry of the array.
    places->setCurrentIndex(places->count() - 1);
}
