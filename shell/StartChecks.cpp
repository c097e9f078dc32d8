#include "shell/StartChecks.h"

#include "core/base/ProcessValues.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/UniqueCustomerNumbers.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "customers/clsDI.h"
#include "shell/StartTrace.h"

#include <exception>

namespace StartChecks {

void CustomerReminders(StartTrace& trace) {
    try {
        trace.line(QStringLiteral("Kundeninfo ?"));
        if (clsOption().CheckBoxRegistryValue(QStringLiteral("ErinnernTermine"), 1) == 0)
            return;
        trace.line(QStringLiteral("Kundentermine ?"));
        // A file that is no company database was reported by the start's own
        // check, and opening it would write to it.
        if (CompanyDatabaseCreation::inspect(clsDatabase::CurrentCompanyDatabasePath()) !=
            CompanyDatabaseCreation::FileState::CompanyDatabase)
            return;
        clsDI info;
        if (!info.RemindMe())
            return;
        Globales::ShowMessage(QString::fromUtf8(Globales::Lang(
                                  "Sie wollten an folgende Termine/Notizen erinnert werden: ",
                                  "I seguenti appuntamenti/informazioni devono essere ricordate: ")) +
                                  QStringLiteral("\r\n\r\n") + info.RemindString(),
                              64, QStringLiteral("Ruvol 7100"));
    } catch (const std::exception& error) {
        qWarning("Start check of the customer reminders failed: %s", error.what());
    }
}

void DuplicateCustomerNumbers(StartTrace& trace) {
    try {
        if (CompanyDatabaseCreation::inspect(clsDatabase::CurrentCompanyDatabasePath()) !=
            CompanyDatabaseCreation::FileState::CompanyDatabase)
            return;
        clsDatabase db;
        if (!db.IsOpen() || UniqueCustomerNumbers::AddIndexWhenPossible(db.GetConnection()))
            return;
        Globales::ShowMessage(
            UniqueCustomerNumbers::Report(UniqueCustomerNumbers::Duplicates(db.GetConnection())),
            MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
    } catch (const AppError& error) {
        trace.line(error.err.Description);
    } catch (const std::exception& error) {
        qWarning("Start check of the customer numbers failed: %s", error.what());
    }
}

} // namespace StartChecks
