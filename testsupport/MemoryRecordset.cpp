/*
 * Holds the two members that throw: reading a field by an unknown name, and the refusal shared by
 * the header's changing calls.
 */
#include "testsupport/MemoryRecordset.h"

#include "core/util/AppError.h"

QVariant MemoryRecordset::Value(const QString& name) const {
    const int index = FieldIndex(name);
    if (index < 0)
        throw AppError(3265, QStringLiteral("Das Feld \"%1\" gibt es nicht.").arg(name),
                       QStringLiteral("Test"));
    return Value(index);
}

void MemoryRecordset::readOnly() {
    throw AppError(3251, QStringLiteral("Der Test-Datensatz ist schreibgeschützt."), QStringLiteral("Test"));
}
