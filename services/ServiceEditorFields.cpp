/*
 * Holds the field behaviour shared by the services editors as free functions without state of
 * their own; they work on the boxes and price list objects handed in. FillLists supplies the
 * objects behind the combo boxes, and the price list it returns is of the type CheckServiceNumber
 * needs.
 */
#include "services/ServiceEditorFields.h"

#include "core/ui/WindowHelpers.h"
#include "core/util/AppError.h"
#include "pricelist/clsPL.h"
#include "reference/clsBA.h"
#include "reference/clsDLM.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

namespace ServiceEditorFields {

QString KeyName(const QKeyEvent& event) {
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    const int key = event.key();
    if (key == Qt::Key_Escape)
        return QStringLiteral("ESC");
    // Qt numbers the function keys consecutively, so F7 gives 6 + 1 = 7, hence "F7" or "SHIFTF7".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return (shift ? QStringLiteral("SHIFTF%1") : QStringLiteral("F%1")).arg(key - Qt::Key_F1 + 1);
    if (key == Qt::Key_PageUp)
        return shift ? QStringLiteral("SHIFTPGUP") : QStringLiteral("PGUP");
    if (key == Qt::Key_PageDown)
        return shift ? QStringLiteral("SHIFTPGDN") : QStringLiteral("PGDN");
    return {};
}

bool CheckServiceNumber(QComboBox& lnr, QLineEdit& plId, QComboBox& group, clsPL& priceList,
                        QStatusBar& status, Group groupChoice) {
    const QString typed = lnr.currentText().trimmed();
    // Only the first four characters are looked up, so text after the number does no harm. A
    // shorter text is refused before plId is touched, while a number that cannot be placed writes
    // 0 there.
    if (typed.length() < 4) {
        status.showMessage(
            QStringLiteral("Bitte geben Sie hier die 4-stellige Leistungsnummer ein oder wählen "
                           "Sie einen Eintrag aus der Liste!"));
        return false;
    }
    qint64 id = 0;
    try {
        id = priceList.LeistungsnummerToID(typed.left(4));
    } catch (const AppError&) {
        id = 0; // a number the rules cannot map is as unknown as one without entry
    }
    plId.setText(QString::number(id));
    if (id == 0) {
        status.showMessage(QStringLiteral("Diese Leistungsnummer kann nicht zugeordnet werden!"));
        return false;
    }
    // Gruppe() takes no ID, so the price list has to stand on the accepted entry before it is
    // asked.
    priceList.GotoID(id);
    status.clearMessage();
    const int entry = group.findData(priceList.Gruppe());
    // findData gives -1 for a group the box does not offer; the current choice then stays.
    if (entry >= 0 && groupChoice == Group::Propose)
        group.setCurrentIndex(entry);
    return true;
}

bool HandleBoxEvent(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return false;
    if (event->type() == QEvent::FocusIn) {
        // Selecting waits until the focus event is finished, since the mouse click that gives the
        // focus would otherwise set the cursor and drop the selection. The box is the timer's
        // context, so nothing runs if it is deleted meanwhile.
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        return false;
    }
    if (edit->objectName() != QLatin1String("txtMonat") || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (key == Qt::Key_Space)
        edit->clear();
    // Space is passed on as Enter too, so both keys move on the same way.
    int enter = 13;
    Globales::EnterToTab(enter, edit);
    return true;
}

void FillFromPattern(clsDLM& patterns, qint64 pattern, const QList<QLineEdit*>& januaryToDecember) {
    // Position 0 is January; a shorter list fills only its first months, and boxes beyond the
    // twelfth are left alone.
    for (int m = 1; m <= 12 && m <= januaryToDecember.size(); ++m)
        januaryToDecember[m - 1]->setText(patterns.Muster(m, pattern).toString());
}

Lists FillLists(QComboBox& bauart, QComboBox& muster, QComboBox& lnr) {
    // Each box is bound before its list is filled, and the choice is cleared afterwards because
    // filling may set one.
    Lists lists{std::make_unique<clsBA>(), std::make_unique<clsDLM>(), std::make_unique<clsPL>()};
    lists.types->SetContainer(&bauart);
    lists.types->FillContainer();
    lists.patterns->SetContainer(&muster);
    lists.patterns->FillContainer();
    muster.setCurrentIndex(-1);
    lists.priceList->Container(&lnr);
    lists.priceList->FillContainer();
    lnr.setCurrentIndex(-1);
    lnr.setEditText(QString());
    return lists;
}

} // namespace ServiceEditorFields
