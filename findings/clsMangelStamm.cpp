/*
 * Edits the defect catalogue as a list and also shows it as a tree of groups and defects.
 * InitContainer and FillContainer look at the container: a tree widget is served here, anything
 * else goes to MasterTable. The list comes from kSelect, which carries the group's data along in
 * subqueries, whereas the tree is read separately through kTreeSelect. PrepareEditor fills the
 * group box of the editor and links it to the change between new and stored rows. Node keys tie
 * the tree back to the database, with DefectIdOfKey as the way from a key to an ID.
 */
#include "findings/clsMangelStamm.h"

#include "core/db/BoundStatement.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "findings/clsMangelGruppe.h"
#include "reference/MasterEditor.h"

#include <QComboBox>
#include <QHash>
#include <QTreeWidget>

namespace {

// One table read, so that the rows can be written back; the group's number
// and name come along for the order, the grid and the tree. A defect
// without an existing group is in no list.
const char* const kSelect =
    "SELECT MangelStamm.*, "
    "(SELECT GruppeNummer FROM MangelGruppe WHERE MangelGruppe.ID = MangelStamm.Gruppe) AS GruppeNummer, "
    "(SELECT GruppeName FROM MangelGruppe WHERE MangelGruppe.ID = MangelStamm.Gruppe) AS GruppeName, "
    "(SELECT GruppeNummer & '-' & GruppeName FROM MangelGruppe WHERE MangelGruppe.ID = MangelStamm.Gruppe) "
    "AS GruppeAnzeige "
    "FROM MangelStamm WHERE MangelStamm.Gruppe IN (SELECT ID FROM MangelGruppe) "
    "ORDER BY GruppeNummer, MangelStamm.Nummer, MangelStamm.ID";

// The rows of the list that the tree shows, in the list's order.
const char* const kTreeSelect =
    "SELECT MangelStamm.ID, MangelStamm.Gruppe, MangelStamm.Nummer, MangelStamm.Beschreibung, "
    "MangelGruppe.GruppeName FROM MangelStamm INNER JOIN MangelGruppe ON MangelGruppe.ID = "
    "MangelStamm.Gruppe "
    "ORDER BY MangelGruppe.GruppeNummer, MangelStamm.Nummer, MangelStamm.ID";

} // namespace

const MasterTableDefinition& clsMangelStamm::TableDefinition() {
    // Some entries depend on code elsewhere in the class. GruppeAnzeige is no column of the table
    // but an alias made in kSelect, and PrepareEditor finds the group box by the name "cmbGruppe",
    // so renaming either in one place breaks the link. The bound 99999999 is the largest number
    // that fits the 8 characters of its field.
    static const MasterTableDefinition definition{
        .className = "clsMangelStamm",
        .table = "MangelStamm",
        .keyColumn = "ID",
        .selectSql = kSelect,
        .windowName = "frmMangelStamm",
        .gridName = "cgMangelStamm",
        .caption = {"Stammdaten Mängel"},
        .newRowCaption = {"Neue Zeile", "righi nouvi", LangText::Firm},
        .newButton = "Neue Zeile",
        .helpContext = 253,
        .formKey = "Mangelstamm",
        .dataset = "Mangelstamm",
        .printSql =
            "SELECT * FROM MangelGruppe INNER JOIN MangelStamm ON MangelGruppe.ID = MangelStamm.Gruppe "
            "ORDER BY gruppenummer, nummer;",
        .refuseAll = {kDefectsKeepOne, kDefectsKeepOneItalian, LangText::Firm},
        .askDelete = {"Wollen Sie die ausgewählten Mängel wirklich löschen?",
                      "Vuole veramente cancellare i difetti scelti?", LangText::Firm},
        .noForm = {"Es wurde kein Formular für den Druck 'Mangelstamm' gefunden. Bitte Überprüfen Sie Ihre "
                   "Einstellungen in 'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt "
                   "'Extras' - 'Formulare initialisieren' aus!",
                   "Non é stato trovato alcun tipo di modulo per la stampa di 'Mangelstamm'. Controllare per "
                   "favore disposizoni in 'Extra'- 'moduli'oppure eventualmente eseguire il punto del menu ' "
                   "Extra'- 'inizializzare moduli'!",
                   LangText::Firm},
        .columns = {{.field = "GruppeAnzeige", .header = {"Gruppe"}},
                    {.field = "Nummer", .header = {"Mangelnummer"}},
                    {.field = "Beschreibung", .header = {"Beschreibung"}},
                    {.field = "Behebung", .header = {"Behebung"}}},
        .fields = {{.label = "Nummer",
                    .kind = FieldKind::Text,
                    .tag = "DB;MangelStamm;Nummer;A",
                    .maxLength = 3,
                    .name = "Text1"},
                   {.label = "Gruppe",
                    .kind = FieldKind::List,
                    .tag = "DB;MangelStamm;Gruppe;N",
                    .name = "cmbGruppe"},
                   {.label = "Statistik-Nummer",
                    .kind = FieldKind::Number,
                    .tag = "DB;MangelStamm;StatNummer;N",
                    .maxLength = 8,
                    .name = "Text2",
                    .min = 0.0,
                    .max = 99999999.0},
                   {.label = "In Statistik aufnehmen?",
                    .kind = FieldKind::Check,
                    .tag = "DB;MangelStamm;Statistik;B",
                    .name = "Check1"},
                   {.label = "Beschreibung/Mangeltext",
                    .kind = FieldKind::Text,
                    .tag = "DB;MangelStamm;Beschreibung;A",
                    .name = "Text3"},
                   {.label = "Behebung/Anweisung",
                    .kind = FieldKind::Text,
                    .tag = "DB;MangelStamm;Behebung;A",
                    .name = "Text4"},
                   {.label = "Behebungsfrist (Tage)",
                    .kind = FieldKind::Number,
                    .tag = "DB;MangelStamm;behebungtage;N",
                    .maxLength = 8,
                    .name = "Text5",
                    .min = 0.0,
                    .max = 99999999.0},
                   {.label = "Kritischer Mangel?",
                    .kind = FieldKind::Check,
                    .tag = "DB;MangelStamm;kritisch;B",
                    .name = "Check2"}},
        .options = EditorOption::LocksNumberField | EditorOption::SelectAllOnFocus |
                   EditorOption::HasModalTwin | EditorOption::ChecksFormKey,
        .language = Globales::German};
    return definition;
}

clsMangelStamm::clsMangelStamm() : MasterTable(TableDefinition()) {}

QString clsMangelStamm::ComboItemText() const {
    return CurrentValue(QStringLiteral("Nummer")).toString();
}

// A description of exactly 40 characters is shown whole; one of 41 loses its last character and
// gets the dots, so a shortened text can be told from a complete one.
QString clsMangelStamm::NodeText(const QString& nummer, const QString& beschreibung) {
    return nummer + QStringLiteral(": ") + beschreibung.left(40) +
           (beschreibung.size() > 40 ? QStringLiteral("...") : QString());
}

// Drops the first character and accepts the rest only if all of it is a number: "#17" gives 17,
// while "#GRP17" leaves "GRP17" and gives 0. This is why group keys need letters after the "#":
// without them a group's ID would pass for a defect's. An empty key gives 0 as well.
qint64 clsMangelStamm::DefectIdOfKey(const QString& key) {
    bool number = false;
    const qint64 id = key.mid(1).toLongLong(&number);
    return number ? id : 0;
}

// The cast yields null for a container that is no tree as well as for none at all, and both cases
// are left to the base class.
void clsMangelStamm::InitContainer() {
    if (auto* tree = qobject_cast<QTreeWidget*>(Container())) {
        tree->clear();
        return;
    }
    MasterTable::InitContainer();
}

// A tree is filled over the connection of this object's own database, and just when the list is
// open; otherwise it stays as it is. The return keeps the base class from handling the tree a
// second time.
void clsMangelStamm::FillContainer() {
    if (auto* tree = qobject_cast<QTreeWidget*>(Container())) {
        if (IsOpen())
            FillTree(Database().GetConnection(), *tree);
        return;
    }
    MasterTable::FillContainer();
}

// Static and independent of the list, so a window can call it with nothing but a connection.
// Clearing first makes a repeated call replace the nodes instead of doubling them. Because
// kTreeSelect joins the tables, a group without defects gets no node.
void clsMangelStamm::FillTree(Connection& connection, QTreeWidget& tree) {
    tree.clear();
    tree.setHeaderHidden(true);
    // The tree needs five columns of the list's rows, in the list's order:
    // read in one pass, not row by row from the editable list.
    QHash<qint64, QTreeWidgetItem*> groups;
    try {
        // The numbers passed to rows below are positions in kTreeSelect: 0 ID, 1 Gruppe, 2 Nummer,
        // 3 Beschreibung, 4 GruppeName. Changing the column list there means changing them here.
        BoundStatement rows(connection, QString::fromLatin1(kTreeSelect));
        rows.query();
        while (rows.next()) {
            const qint64 groupId = rows.integer(1);
            // The hash inserts a null pointer for an ID not met before, and the reference lets the
            // new node be stored in that same place. Comparing with the previous row would not do:
            // if groups 3 and 8 share one number, their defects are sorted by defect number and
            // can alternate, yet each must land under its own group.
            QTreeWidgetItem*& group = groups[groupId];
            if (!group) {
                // The parent given to the constructor takes ownership: the tree owns the group
                // nodes, these own their defects, and clear() deletes them all.
                group = new QTreeWidgetItem(&tree, {rows.text(4)});
                group->setData(0, KeyRole, QString(QStringLiteral("#GRP") + QString::number(groupId)));
            }
            auto* defect = new QTreeWidgetItem(group, {NodeText(rows.text(2), rows.text(3))});
            defect->setData(0, KeyRole, QString(QStringLiteral("#") + QString::number(rows.integer(0))));
        }
    } catch (const AppError&) {
        // the nodes read so far stay
    }
}

// Expects the editor's controls to exist already. Without a combo box named "cmbGruppe" nothing is
// set up.
void clsMangelStamm::PrepareEditor(MasterEditor& editor) {
    groups_ = qobject_cast<QComboBox*>(editor.Control(QStringLiteral("cmbGruppe")));
    if (!groups_)
        return;
    // This object is needed just to fill the box and goes at the end of the method. Filling comes
    // before connecting, because adding the first item to an empty combo box selects it, and that
    // would count as a chosen group.
    clsMangelGruppe list;
    list.SetContainer(groups_);
    list.FillContainer();
    // A new row keeps the group chosen last.
    QComboBox* groups = groups_;
    // Index -1 means no selection and is passed over, so emptying the box does not forget the last
    // group. An index set by the program counts like one chosen by the user. With the box as
    // context, the connection ends when the box is destroyed.
    QObject::connect(groups, &QComboBox::currentIndexChanged, groups, [this](int index) {
        if (index >= 0)
            lastGroup_ = index;
    });
    // Until a group has been selected lastGroup_ is -1, and a new row then starts with no group.
    // The box is the context here too, so the captured pointer is not used after the box is gone.
    QObject::connect(&editor, &MasterEditor::newRowChanged, groups, [this, groups](bool newRow) {
        if (newRow)
            groups->setCurrentIndex(lastGroup_);
        else
            Requery(); // the group's number and name of a row just stored
    });
}
