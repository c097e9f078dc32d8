/*
 * Maintains the positions of the customer code and the characters allowed at each, as a two-level
 * tree and as a lookup from character to meaning. Tree items carry a key that links them to their
 * table row: "#H" plus the ID for a position in DSCODE2, "#V" plus the ID for a value in
 * DSCODE2Werte. The editing methods take the table and the row from that key alone. Filling the
 * tree and looking up a meaning swallow database errors, while adding, deleting and renaming let
 * them reach the caller.
 */
#include "customers/clsCode2.h"

#include "core/db/BoundStatement.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "customers/frmDSCode2Auswahl.h"

#include <QTreeWidget>

namespace {

// Searches the top level only, so it finds positions and not the values below them.
QTreeWidgetItem* code2ItemWithKey(QTreeWidget* tree, const QString& key) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (clsCode2::KeyOf(tree->topLevelItem(i)) == key)
            return tree->topLevelItem(i);
    return nullptr;
}

// The new item belongs to no tree yet; the caller must hand it to a tree or a parent item, which
// then owns it.
QTreeWidgetItem* code2NewItem(const QString& key, const QString& text) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, Qt::UserRole, key);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

// Runs of blanks reduced to one.
QString code2Squeezed(const QString& text) {
    // "a   b" becomes "a b"; a run at the start or end shrinks to one blank but does not vanish.
    QString result;
    for (const QChar c : text)
        if (c != QLatin1Char(' ') || !result.endsWith(QLatin1Char(' ')))
            result += c;
    return result;
}

QString code2Text(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

clsCode2::clsCode2(QObject* parent) : QObject(parent), db_(std::make_unique<clsDatabase>()) {}

clsCode2::~clsCode2() = default;

QString clsCode2::KeyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// The signal is sent each time the chooser closes, even when the code is still the same.
void clsCode2::showDetailKunde() {
    frmDSCode2Auswahl chooser;
    chooser.BaseObject(this);
    Interaction::current().runModal(chooser);
    QString code = code2_;
    Q_EMIT Code2Changed(code);
}

// A widget that is not a QTreeWidget leaves tree_ null, and FillContainer() then does nothing.
void clsCode2::Container(QWidget* control) {
    tree_ = qobject_cast<QTreeWidget*>(control);
}

void clsCode2::FillContainer() {
    if (!tree_)
        return;
    tree_->clear();
    try {
        RecordsetPtr rows = db_->GetConnection().Execute(QStringLiteral(
            "SELECT DSCODE2.ID AS PosID, DSCODE2.Code2Text, DSCODE2Werte.ID AS WertID, "
            "DSCODE2Werte.Kuerzel, DSCODE2Werte.Beschreibung FROM DSCODE2 LEFT JOIN DSCODE2Werte ON "
            "DSCODE2.ID = DSCODE2Werte.DSCODE2_ID ORDER BY DSCODE2.Stelle, DSCODE2Werte.Kuerzel;"));
        for (; !rows->Eof(); rows->MoveNext()) {
            const QString positionKey =
                QStringLiteral("#H") + rows->Value(QStringLiteral("PosID")).toString();
            // The join repeats the position for each of its values. Position 3 with values 7 and 8
            // comes as two rows: the first creates "#H3" and adds "#V7", the second finds "#H3"
            // again and adds "#V8".
            QTreeWidgetItem* position = code2ItemWithKey(tree_, positionKey);
            if (!position) {
                position = code2NewItem(positionKey, code2Text(rows->Value(QStringLiteral("Code2Text"))));
                tree_->addTopLevelItem(position);
            }
            const QVariant valueId = rows->Value(QStringLiteral("WertID"));
            // A position without values still comes once from the LEFT JOIN, with an empty WertID;
            // it stays in the tree without children.
            if (!valueId.isValid() || valueId.isNull())
                continue;
            position->addChild(code2NewItem(QStringLiteral("#V") + valueId.toString(),
                                            code2Text(rows->Value(QStringLiteral("Kuerzel"))) +
                                                QStringLiteral(": ") +
                                                code2Text(rows->Value(QStringLiteral("Beschreibung")))));
        }
    } catch (const AppError&) {
        // the tree shows what could be read
    }
}

QTreeWidgetItem* clsCode2::NeuerEintrag(QTreeWidgetItem* item) {
    const QString key = KeyOf(item);
    // A usable key has two characters of prefix and at least one of ID, so this also turns away a
    // null item, whose key is empty.
    if (key.size() < 3)
        return nullptr;
    // With a value selected, the new entry becomes its sibling under the same position.
    QTreeWidgetItem* position = key.at(1) == QLatin1Char('H') ? item : item->parent();
    const QString positionId = KeyOf(position).mid(2);
    // The query for ID 0 is there to supply the columns for AddNew(), not to find a row.
    RecordsetPtr rs =
        db_->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM DSCODE2Werte WHERE ID = 0;"));
    rs->AddNew();
    rs->SetValue(QStringLiteral("DSCODE2_ID"), positionId.toLongLong());
    rs->SetValue(QStringLiteral("Kuerzel"), QStringLiteral("N"));
    rs->SetValue(QStringLiteral("Beschreibung"), QStringLiteral("Neuer Eintrag"));
    rs->Update();
    // the key of the row just inserted, not the highest ID of the position
    const QString newId = rs->Value(QStringLiteral("ID")).toString();
    QTreeWidgetItem* added = code2NewItem(QStringLiteral("#V") + newId, QStringLiteral("N: Neuer Eintrag"));
    if (position)
        position->addChild(added);
    if (tree_)
        tree_->scrollToItem(added);
    return added;
}

void clsCode2::EintragLoeschen(QTreeWidgetItem* item) {
    const QString key = KeyOf(item);
    if (key.size() < 3)
        return;
    if (key.at(1) != QLatin1Char('V')) {
        Globales::ShowMessage(QStringLiteral("Dieser Eintrag kann nicht gelöscht werden!"),
                              MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        return;
    }
    // The row goes first: if the statement throws, the item is still in the tree. Deleting the
    // item also detaches it from its position, and the caller's pointer is invalid afterwards.
    db_->GetConnection().Execute(QStringLiteral("DELETE * FROM DSCODE2Werte where ID = ") + key.mid(2) +
                                 QLatin1Char(';'));
    delete item;
}

bool clsCode2::UpdateLabel(const QString& key, const QString& text) {
    if (key.size() < 3)
        return false;
    // Converting to a number and back lets only digits or a sign into the statement; an unreadable
    // ID becomes 0.
    const QString id = QString::number(key.mid(2).toLongLong());
    long changed = 0;
    if (key.at(1) == QLatin1Char('H')) {
        const QString name = code2Squeezed(text).left(30);
        db_->GetConnection().Execute(QStringLiteral("UPDATE DSCODE2 SET Code2Text = ") +
                                         Globales::SQLString(name) + QStringLiteral(" WHERE ID = ") + id +
                                         QLatin1Char(';'),
                                     &changed);
    } else {
        // "X: meaning": the character, the colon dropped, the meaning
        const QString character = text.left(1);
        // "A:  Gas   Heizung " is stored as character A and meaning "Gas Heizung". The second
        // character is dropped whatever it is, and the meaning is cut to 30 characters after the
        // blanks are reduced.
        const QString description = code2Squeezed(text.mid(2)).trimmed().left(30);
        db_->GetConnection().Execute(
            QStringLiteral("UPDATE DSCODE2Werte SET Kuerzel = ") + Globales::SQLString(character) +
                QStringLiteral(", Beschreibung = ") + Globales::SQLString(description) +
                QStringLiteral(" WHERE ID = ") + id + QLatin1Char(';'),
            &changed);
    }
    // False means that no row had this ID, for instance because it was deleted meanwhile.
    return changed == 1;
}

// Answers in three steps: position name and meaning if the character is defined there, the
// position name alone if only the position exists, and otherwise a message naming the character. A
// database error gives an empty text.
QString clsCode2::GetWertVonKuerzel(const QString& character, int position) {
    try {
        // The window asks for all ten boxes of every customer it shows: the
        // two statements are prepared once and kept.
        if (!valueOfCharacter_) {
            Connection& connection = db_->GetConnection();
            valueOfCharacter_ = std::make_unique<BoundStatement>(
                connection, QStringLiteral("SELECT DSCODE2.Code2Text, DSCODE2Werte.Beschreibung FROM DSCODE2 "
                                           "LEFT JOIN DSCODE2Werte ON DSCODE2.ID = DSCODE2Werte.DSCODE2_ID "
                                           "WHERE DSCODE2.Stelle = ? AND DSCODE2Werte.Kuerzel = ?;"));
            nameOfPosition_ = std::make_unique<BoundStatement>(
                connection, QStringLiteral("SELECT Code2Text FROM DSCODE2 WHERE DSCODE2.Stelle = ?;"));
        }
        // The arguments follow the order of the question marks: first the position, then the
        // character.
        valueOfCharacter_->query(position, character);
        if (valueOfCharacter_->next()) {
            const QString text = code2Text(valueOfCharacter_->value(0)) + QStringLiteral(": ") +
                                 code2Text(valueOfCharacter_->value(1));
            // One row is enough, so the result is closed before returning, after its values were
            // copied into the text; the statement itself is kept for the next call.
            valueOfCharacter_->finish();
            return text;
        }
        nameOfPosition_->query(position);
        if (nameOfPosition_->next()) {
            const QString text = code2Text(nameOfPosition_->value(0));
            nameOfPosition_->finish();
            return text;
        }
        return QStringLiteral("Kürzel '") + character + QStringLiteral("' an dieser Stelle nicht definiert!");
    } catch (const AppError&) {
        return QString();
    }
}
