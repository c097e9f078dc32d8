/*
 * Fills the two boxes and closes a dialog that lacks entries in either; Fill has to come first,
 * since CloseWhenEmpty judges by the entry counts.
 */
#include "tariff/BankAndTermsBoxes.h"

#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "reference/clsBanken.h"
#include "reference/clsZB.h"

#include <QComboBox>
#include <QTimer>
#include <QWidget>

namespace BankAndTermsBoxes {

void Fill(QComboBox* banks, QComboBox* terms) {
    clsBanken bankTable;
    bankTable.SetContainer(banks);
    bankTable.FillContainer();
    clsZB termsTable;
    termsTable.SetContainer(terms);
    termsTable.FillContainer();
    for (QComboBox* box : {banks, terms})
        if (box->count() > 0)
            box->setCurrentIndex(0);
}

bool CloseWhenEmpty(QWidget* window, QComboBox* banks, QComboBox* terms, const LangText& noBank,
                    const LangText& noTerms) {
    if (banks->count() > 0 && terms->count() > 0)
        return false;
    // One message is shown even when both boxes are empty, and then it is the one about banks.
    Globales::ShowMessage(banks->count() == 0 ? noBank.text() : noTerms.text(), MsgStyle::Information,
                          QStringLiteral("Ruvol 7100"));
    // The close waits for the event loop, so the caller can finish first; with the window as
    // context, nothing fires if it is destroyed before.
    QTimer::singleShot(0, window, &QWidget::close);
    return true;
}

} // namespace BankAndTermsBoxes
