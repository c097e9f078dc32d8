/*
 * Connects list boxes with the data behind their lines: the item's user role holds a criterion
 * number in criteria lists and a condition text in range lists. RangeConditions therefore belongs
 * to lists filled by AddRangeEntry. Criteria travel by copy into the modal dialog and back, after
 * which the list box is rebuilt.
 */
#include "core/lookup/SelectCriteria.h"

#include "core/base/LangText.h"
#include "core/lookup/frmKriterienauswahl.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

#include <QListWidget>

namespace Globales {

void SelectCriteria(WhereCollection& fragments, TextItemCollection& texts, QListWidget* list) {
    frmKriterienauswahl dialog;
    dialog.SetColWhere(fragments);
    dialog.SetColText(texts);
    Interaction::current().runModal(dialog);
    // Taken back without looking at how the dialog was closed, so the dialog's collections decide
    // what the caller ends up with.
    fragments = dialog.ColWhere();
    texts = dialog.ColText();
    FillListFromTextItems(list, texts);
}

void FillListFromTextItems(QListWidget* list, const TextItemCollection& texts) {
    if (!list)
        return;
    list->clear();
    for (const auto& entry : texts.Entries()) {
        auto* item = new QListWidgetItem(entry.value.strText, list);
        item->setData(Qt::UserRole, qlonglong(entry.value.lngItemData));
    }
}

void AddRangeEntry(QListWidget* list, const QString& text, const QString& condition) {
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, condition);
}

QStringList RangeConditions(const QListWidget* list) {
    QStringList conditions;
    for (int i = 0; i < list->count(); ++i)
        conditions << list->item(i)->data(Qt::UserRole).toString();
    return conditions;
}

bool RemoveSelectedEntry(QListWidget* list) {
    QListWidgetItem* item = list->currentItem();
    // A list can have a current item that is not selected, so both are checked. Deleting the item
    // also takes it out of the list.
    if (!item || !item->isSelected()) {
        ShowSelectAnEntryFirst();
        return false;
    }
    delete item;
    return true;
}

void ShowSelectAnEntryFirst() {
    ShowMessage(
        LangText{"Wählen Sie bitte vorher einen Eintrag in der Liste aus, den Sie wieder entfernen wollen!",
                 "Per favore scegliere prima la voce nella lista che si vuole di nuovo isolare!"}
            .text(),
        MsgStyle::Information, QString());
}

} // namespace Globales
