#include "core/lookup/SelectCriteria.h"

#include "core/lookup/frmKriterienauswahl.h"
#include "core/ui/Interaction.h"

#include <QListWidget>

namespace Globales {

void SelectCriteria(WhereCollection& fragments, TextItemCollection& texts, QListWidget* list) {
    frmKriterienauswahl dialog;
    dialog.SetColWhere(fragments);
    dialog.SetColText(texts);
    Interaction::current().runModal(dialog);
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

} // namespace Globales
