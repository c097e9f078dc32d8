#pragma once

#include <QList>
#include <QString>
#include <functional>

class clsDS;
class Connection;

// What the customer master needs from subsystems above it. Each of them
// installs its part once from its own install(); until then the defaults
// say "nothing found", so a customer can be deleted when no subsystem
// objects.
namespace CustomerHooks {

// The customer's account balance in euro and in schilling (accounts), read
// on the caller's connection: the customer window reads it for every
// customer it shows.
struct Balances {
    double euro = 0.0;
    double schilling = 0.0;
};
using BalanceHook = std::function<Balances(Connection& connection, long customerId)>;
void SetBalanceHook(BalanceHook hook);
Balances BalanceOf(Connection& connection, long customerId);

// A subsystem's objection to deleting a customer: the reason in the user's
// language, or an empty text when it has none. Several may be installed.
using DeletionGuardHook = std::function<QString(long customerId)>;
void AddDeletionGuardHook(DeletionGuardHook hook);
QString DeletionObjection(long customerId);

// A subsystem's own rows of a customer that go with the customer; runs inside
// the delete's transaction on its connection and throws to refuse.
using DeletionHook = std::function<void(Connection& connection, long customerId)>;
void AddDeletionHook(DeletionHook hook);
void DeleteDependents(Connection& connection, long customerId);

// Regenerates a customer's performed services from its plan after the
// given year and month (planned services); the result is the conversion's.
// Runs inside the conversion's transaction, on its connection. Until the
// planned services install it, nothing can be regenerated: RegenerateServices
// answers false.
using RegenerateServicesHook =
    std::function<bool(Connection& connection, long customerId, int year, int month)>;
void SetRegenerateServicesHook(RegenerateServicesHook hook);
bool RegenerationAvailable();
bool RegenerateServices(Connection& connection, long customerId, int year, int month);

// The customer editor (a later part of this subsystem): opens modal on the
// class's current customer, or on a new one.
using DetailEditorHook = std::function<void(clsDS& customers, bool isNew)>;
void SetDetailEditorHook(DetailEditorHook hook);
bool ShowDetailEditor(clsDS& customers, bool isNew);

// The inspection reports of the customer list (findings): one document per
// installation of the given customers, in their order; fuel "FEST" or
// "FLUESSIG" limits them to solid or liquid fuel. Until the findings
// install it, PrintInspectionReports answers false and does nothing.
using InspectionReportsHook = std::function<void(const QList<long>& customerIds, const QString& fuel)>;
void SetInspectionReportsHook(InspectionReportsHook hook);
bool InspectionReportsAvailable();
bool PrintInspectionReports(const QList<long>& customerIds, const QString& fuel);

// Removes every installed hook (tests).
void Reset();

} // namespace CustomerHooks
