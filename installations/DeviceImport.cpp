/*
 * Passes each record through two gates, defectOf and then the subclass's importRecord, and lets
 * the reason text decide: empty counts as assigned, anything else goes to the reject log. So read
 * equals assigned plus rejected when the loop ends.
 */
#include "installations/DeviceImport.h"

#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/expression/clsStringFunktionen.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "installations/DeviceRecordValues.h"
#include "installations/clsZIVMessdaten.h"

DeviceImport::Result DeviceImport::run(const clsZIVMessdaten& records) {
    Result result;
    DeviceRejectLog rejects(rejectLogPath_);
    rejects.removeOld();
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        {
            // The inner block ends the transaction before the log is written and the message waits
            // for the user.
            TransactionScope transaction(connection);
            prepare(connection);
            for (const auto& record : records) {
                ++result.read;
                QString reason = DeviceRecordValues::defectOf(*record);
                if (reason.isEmpty())
                    reason = importRecord(connection, *record);
                if (reason.isEmpty()) {
                    ++result.assigned;
                } else {
                    rejects.add(*record, reason);
                    ++result.rejected;
                }
            }
            transaction.commit();
        }
        rejects.write();
        Globales::ShowMessage(
            clsStringFunktionen().sprintf(summaryPattern_, {result.read, result.assigned, result.rejected}),
            MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        if (result.rejected > 0)
            Interaction::current().openDocument(rejects.path());
        // Set last, so an AppError on the way leaves ok false. The counts then stay where they had
        // got to; callers must check ok first.
        result.ok = true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    return result;
}
