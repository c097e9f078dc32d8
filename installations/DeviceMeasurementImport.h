#pragma once

#include "installations/DeviceImport.h"

#include <QVariant>

// Takes device records into KDMessdaten: each record becomes a new
// measurement of the installation its identifier names, assessed against
// the installation's targets. A record already taken (same installation,
// date and values) is not taken twice.
class DeviceMeasurementImport : public DeviceImport {
public:
    DeviceMeasurementImport();

    // The installation's targets: highest soot number, lowest CO2 content
    // and highest flue-gas loss; an empty target is not checked.
    struct Targets {
        QVariant RZ;
        QVariant CO2;
        QVariant AV;
    };
    // Fails on oil, a soot number above the target, a CO2 content below it
    // or a loss above the limit.
    static bool meetsRegulations(const Targets& targets, const clsZIVMessung& record);

protected:
    bool importRecord(Connection& connection, const clsZIVMessung& record) override;
};
