/*
 * Holds the callbacks that other subsystems install and runs them for the customer code, which so
 * needs no dependency on those subsystems. All callbacks live in one shared instance that lasts
 * for the whole program. Single callbacks are replaced by a later installation, while deletion
 * guards and deletion steps add up and run in the order they were added.
 */
#include "customers/CustomerHooks.h"

#include <QList>

namespace CustomerHooks {
namespace {

struct Hooks {
    BalanceHook balance;
    QList<DeletionGuardHook> guards;
    QList<DeletionHook> deletions;
    RegenerateServicesHook regenerate;
    DetailEditorHook editor;
    InspectionReportsHook inspectionReports;
};

// The instance is created on the first call, so a subsystem may install its hook at any point of
// the start-up.
Hooks& hooks() {
    static Hooks instance;
    return instance;
}

} // namespace

void SetBalanceHook(BalanceHook hook) { hooks().balance = std::move(hook); }

Balances BalanceOf(Connection& connection, long customerId) {
    return hooks().balance ? hooks().balance(connection, customerId) : Balances{};
}

void AddDeletionGuardHook(DeletionGuardHook hook) { hooks().guards.append(std::move(hook)); }

QString DeletionObjection(long customerId) {
    // The first objection ends the loop; later guards are not asked.
    for (const DeletionGuardHook& guard : hooks().guards) {
        const QString reason = guard(customerId);
        if (!reason.isEmpty())
            return reason;
    }
    return QString();
}

void AddDeletionHook(DeletionHook hook) { hooks().deletions.append(std::move(hook)); }

void DeleteDependents(Connection& connection, long customerId) {
    // An exception from one hook skips the remaining ones and reaches the caller, whose
    // transaction can then be rolled back.
    for (const DeletionHook& hook : hooks().deletions)
        hook(connection, customerId);
}

void SetRegenerateServicesHook(RegenerateServicesHook hook) { hooks().regenerate = std::move(hook); }

bool RegenerationAvailable() {
    return bool(hooks().regenerate);
}

bool RegenerateServices(Connection& connection, long customerId, int year, int month) {
    return hooks().regenerate ? hooks().regenerate(connection, customerId, year, month) : false;
}

void SetDetailEditorHook(DetailEditorHook hook) { hooks().editor = std::move(hook); }

bool ShowDetailEditor(clsDS& customers, bool isNew) {
    if (!hooks().editor)
        return false;
    // True tells that an editor was run, not that the user saved something.
    hooks().editor(customers, isNew);
    return true;
}

void SetInspectionReportsHook(InspectionReportsHook hook) {
    hooks().inspectionReports = std::move(hook);
}

bool InspectionReportsAvailable() {
    return bool(hooks().inspectionReports);
}

bool PrintInspectionReports(const QList<long>& customerIds, const QString& fuel) {
    if (!hooks().inspectionReports)
        return false;
    hooks().inspectionReports(customerIds, fuel);
    return true;
}

void Reset() { hooks() = Hooks{}; }

} // namespace CustomerHooks
