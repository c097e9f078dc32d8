#pragma once

#include "installations/DeviceImport.h"

#include <QDate>
#include <QVariant>
#include <optional>

// Takes device records into the customer's line of the inspection register
// (Evidenz): the measured values, the testing firm and, in the first slot
// whose kind begins with "Messung", the measurement date (the slot's former
// date moves to its BefDatVorl column).
class DeviceRegisterImport : public DeviceImport {
public:
    DeviceRegisterImport();

    struct Slot {
        QVariant kind; // PrfArt
        QVariant date; // BefDat
    };
    // The measurement slot (1 to 6) whose date is to be moved to the
    // measurement date; nullopt when there is none or it already holds it.
    static std::optional<int> slotToMove(const QList<Slot>& registerSlots, const QDate& measured);

protected:
    void prepare(Connection& connection) override;
    QString importRecord(Connection& connection, const clsZIVMessung& record) override;

private:
    QString firm_;
};
