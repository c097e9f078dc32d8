#include "installations/clsZIVKunden.h"

clsZIVKunden::Pointer clsZIVKunden::Add(long lng26AnlagenNummer, const QString& str25KundenNummer,
                                        const QString& str24KundenName, const QString& key) {
    auto record = std::make_shared<clsZIVKunde>();
    // The name stays in Unicode here; the writer puts it into the OEM page.
    record->setField(24, str24KundenName);
    record->setField(25, str25KundenNummer);
    record->setField(26, QVariant::fromValue(static_cast<qint64>(lng26AnlagenNummer)));
    return append(record, key);
}
