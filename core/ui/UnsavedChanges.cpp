/*
 * Flattens what an editor's controls show into one text and compares it with the text taken
 * earlier, so that leaving a window asks only when the two differ. Watch::Remember takes the text
 * to compare with; Watch::MayLeave runs Changed and passes the result to the free MayLeave, which
 * calls Ask and, on a yes, the save function. Until Remember has run, the remembered text is empty
 * and the shown fields count as changed.
 */
#include "core/ui/UnsavedChanges.h"

#include "core/base/LangText.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace UnsavedChanges {

Answer Ask() {
    const int answer =
        Globales::ShowMessage(LangText{"Änderungen speichern?", "Salvare le modifiche?"}.text(),
                              MsgStyle::YesNoCancel | MsgStyle::Question, QString());
    if (answer == MsgResult::Yes)
        return Answer::Save;
    if (answer == MsgResult::No)
        return Answer::Discard;
    // Every answer other than yes or no lands here, so an unclear answer keeps the work.
    return Answer::Stay;
}

bool MayLeave(bool changed, const std::function<bool()>& save) {
    if (!changed)
        return true;
    switch (Ask()) {
    case Answer::Save:
        return save();
    case Answer::Discard:
        return true;
    case Answer::Stay:
        return false;
    }
    return false;
}

QString FieldValues(const QList<QWidget*>& controls) {
    QString values;
    for (const QWidget* control : controls) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(control))
            values += edit->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(control))
            values += combo->currentText() + QLatin1Char('|') + combo->currentData().toString();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            values += button->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
            values += spin->text();
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
            values += plain->toPlainText();
        else if (const auto* rich = qobject_cast<const QTextEdit*>(control))
            values += rich->toPlainText();
        // The separator keeps the fields apart: without it "ab" and "c" would read the same as "a"
        // and "bc". A control of another kind adds only its separator.
        values += QChar(0x1f);
    }
    return values;
}

Watch::Watch(Shown shown, std::function<bool()> save) : shown_(std::move(shown)), save_(std::move(save)) {}

Watch::Shown Watch::FieldsOf(const QList<QWidget*>& controls) {
    // The list is captured by reference, so it must outlive the Watch that uses this function.
    return [&controls] { return FieldValues(controls); };
}

void Watch::Remember() {
    remembered_ = shown_();
}

bool Watch::Changed() const {
    return shown_() != remembered_;
}

bool Watch::MayLeave(bool watching) const {
    return UnsavedChanges::MayLeave(watching && Changed(), save_);
}

} // namespace UnsavedChanges
