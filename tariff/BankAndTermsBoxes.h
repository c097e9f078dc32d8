#pragma once

#include "core/base/LangText.h"

class QComboBox;
class QWidget;

// The bank and payment-terms boxes of the Italy dialogs: filled from their
// master tables with the first entry chosen; a dialog without banks or
// without payment terms says which is missing and closes.
namespace BankAndTermsBoxes {

void Fill(QComboBox* banks, QComboBox* terms);
// True (message shown, window closing) when either box is empty.
bool CloseWhenEmpty(QWidget* window, QComboBox* banks, QComboBox* terms, const LangText& noBank,
                    const LangText& noTerms);

} // namespace BankAndTermsBoxes
