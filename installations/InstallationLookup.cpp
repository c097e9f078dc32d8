/*
 * Fills combo boxes from a lookup table and refuses to delete or renumber a row that is still
 * referred to. The table, its columns and the referring column come from one definition, so the
 * queries and messages here are built from it. Both the delete check and the save check rest on
 * the same count of referring rows, and the user sees a message only when that count is above
 * zero.
 */
#include "installations/InstallationLookup.h"

#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// "Feuerstätte(n)" or "Messung(en)", by the table that refers to the numbers.
QString lookupUsersWord(const char* referringTable) {
    // Wrapping both sides compares the characters; a plain == on the two pointers would compare
    // addresses.
    return QLatin1String(referringTable) == QLatin1String("KDMessdaten") ? QStringLiteral("Messung(en)")
                                                                         : QStringLiteral("Feuerstätte(n)");
}

} // namespace

// The definition is held by reference, not copied, so it must outlive this object.
InstallationLookup::InstallationLookup(const InstallationLookupDefinition& definition)
    : MasterTable(definition.table), lookup_(definition) {}

QString InstallationLookup::ItemText(const QVariant& text, const QVariant& number) {
    return text.toString() + QStringLiteral(" [") + number.toString() + QStringLiteral("] ");
}

QString InstallationLookup::ComboItemText() const {
    return ItemText(CurrentValue(TextColumn()), CurrentKey());
}

void InstallationLookup::FillComboBox(QComboBox& combo) {
    try {
        if (Rows()->RecordCount() > 0)
            Rows()->MoveFirst();
        for (; !Rows()->Eof(); Rows()->MoveNext())
            combo.addItem(ComboItemText(), CurrentKey());
    } catch (const AppError&) {
        // the items read so far stay
    }
    // The extra entry is added even when the table is empty or reading stopped early.
    if (emptyEntry_)
        combo.addItem(QStringLiteral("[Keiner]"), -1);
}

int InstallationLookup::UseCount(qint64 number) {
    RecordsetPtr rows = Query(QStringLiteral("SELECT Count(*) FROM [%1] WHERE [%2] = %3")
                                  .arg(QString::fromUtf8(lookup_.referringTable),
                                       QString::fromUtf8(lookup_.referringColumn), QString::number(number)));
    return rows && !rows->Eof() ? rows->Value(0).toInt() : 0;
}

bool InstallationLookup::MayDelete(qint64 key) {
    const int uses = UseCount(key);
    if (uses == 0)
        return true;
    ReportMessage(QStringLiteral("Diese %1 wird noch von %2 %3 verwendet und kann nicht gelöscht werden!")
                      .arg(QString::fromUtf8(lookup_.singular))
                      .arg(uses)
                      .arg(lookupUsersWord(lookup_.referringTable)),
                  MsgStyle::Exclamation);
    return false;
}

// A changed number would leave the referring rows pointing nowhere.
bool InstallationLookup::MaySave(qint64 key) {
    clsTag tag;
    for (QWidget* control : FormControls()) {
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() != QLatin1String("DB") || tag.DBField() != NumberColumn())
            continue;
        const auto* box = qobject_cast<QLineEdit*>(control);
        const std::optional<double> typed = box ? Globales::ReadNumberText(box->text()) : std::nullopt;
        // Text that is not a number counts as a changed number and goes on to the count. An
        // unchanged number is allowed without a query.
        if (typed && qint64(*typed) == key)
            return true;
        const int uses = UseCount(key);
        if (uses == 0)
            return true;
        ReportMessage(
            QStringLiteral("Die Nummer dieser %1 kann nicht geändert werden: sie wird noch von %2 %3 "
                           "verwendet!")
                .arg(QString::fromUtf8(lookup_.singular))
                .arg(uses)
                .arg(lookupUsersWord(lookup_.referringTable)),
            MsgStyle::Exclamation);
        return false;
    }
    // A form without a control bound to the number column cannot change it.
    return true;
}
