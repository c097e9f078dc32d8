#pragma once

#include "installations/DeviceImport.h"

// Takes device records into KDMessdaten: each record becomes a new
// measurement of the installation its identifier names, assessed against
// the installation's targets (FlueGas::EntsprichtBestimmungen). A record
// already taken (same installation, date and values) is not taken twice.
class DeviceMeasurementImport : public DeviceImport {
public:
    DeviceMeasurementImport();

protected:
    QString importRecord(Connection& connection, const clsZIVMessung& record) override;
};
