#pragma once

#include "installations/DeviceRejectLog.h"

#include <QString>

class Connection;
class clsZIVMessdaten;
class clsZIVMessung;

// The frame both imports of device records share: the whole list in one
// transaction, records that are damaged or name nothing in the reject log
// with the reason, the summary, and the log opened in the desktop's editor
// when it holds anything. A failure rolls everything back and goes to the
// error report; the summary is not shown then.
class DeviceImport {
public:
    struct Result {
        bool ok = false;
        int read = 0;
        int assigned = 0;
        int rejected = 0;
    };

    virtual ~DeviceImport() = default;

    Result run(const clsZIVMessdaten& records);

protected:
    DeviceImport(QString rejectLogPath, QString summaryPattern)
        : rejectLogPath_(std::move(rejectLogPath)), summaryPattern_(std::move(summaryPattern)) {}

    // Imports one record that reads whole (no damage, a measurement date);
    // gives why it was not taken (it goes to the log), empty when it was.
    virtual QString importRecord(Connection& connection, const clsZIVMessung& record) = 0;
    // Called once before the first record.
    virtual void prepare(Connection&) {}

private:
    QString rejectLogPath_;
    QString summaryPattern_;
};
