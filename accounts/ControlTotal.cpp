/*
 * Formats the running total for display and carries it between sessions as text in one setting;
 * the counting direction is not stored, so a loaded total keeps whatever direction the object
 * already has.
 */
#include "accounts/ControlTotal.h"

#include "core/settings/clsOption.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"

namespace {

const QString kSetting = QStringLiteral("Buchhaltung_Abstimmsumme");

} // namespace

QString ControlTotal::Text() const {
    return Globales::Format(total_.toDouble(), QStringLiteral("#,##0.00"));
}

void ControlTotal::Load() {
    const std::optional<double> stored =
        Globales::ReadNumberText(clsOption().TextBoxRegistryValue(kSetting, QStringLiteral("0")));
    total_ = stored ? Cents::fromAmount(*stored) : Cents();
}

void ControlTotal::Save() const {
    clsOption().LetTextBoxRegistryValue(total_.toPlainText(), kSetting);
}
