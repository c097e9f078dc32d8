/*
 * Creates measurement records and appends them to the list, either with name, customer number and
 * installation number filled in or blank, for a reader to fill field by field.
 */
#include "installations/clsZIVMessdaten.h"

clsZIVMessdaten::Pointer clsZIVMessdaten::Add(long lng26AnlagenNummer, const QString& str25KundenNummer,
                                              const QString& str24KundenName, const QString& key) {
    auto record = std::make_shared<clsZIVMessung>();
    record->setField(24, str24KundenName);
    record->setField(25, str25KundenNummer);
    // The width of long depends on the platform; the cast stores the number as a 64-bit value on
    // all of them.
    record->setField(26, QVariant::fromValue(static_cast<qint64>(lng26AnlagenNummer)));
    return append(record, key);
}

clsZIVMessdaten::Pointer clsZIVMessdaten::AddNew() {
    return append(std::make_shared<clsZIVMessung>(), QString());
}
