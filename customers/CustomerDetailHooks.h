#pragma once

#include <QString>
#include <functional>

class Connection;
class frmDSDetail;

// What the customer editor needs from subsystems above the customer master.
// Each installs its part from its own install(); Reset removes them (tests).
namespace CustomerDetailHooks {

// The processing marks of the customer's performed services: "up to" a month
// of a year the lines are marked, after it unmarked. Runs on the given
// connection inside the save's transaction; returns the lines changed and
// throws AppError to make the save fail. The default updates DLIstDetail.
enum class ProcessingMark { Tarifberechnet, Fakturiert };
using ProcessingMarkHook =
    std::function<long(Connection& connection, ProcessingMark mark, int month, int year, long customerId)>;
void SetProcessingMarkHook(ProcessingMarkHook hook);
long SetProcessingMark(Connection& connection, ProcessingMark mark, int month, int year, long customerId);
// The default: the customer's performed lines (Durchgefuehrt) of earlier
// years and of that year up to the month get the mark, later ones lose it.
long DefaultProcessingMark(Connection& connection, ProcessingMark mark, int month, int year, long customerId);

// The editor's commands that open child windows, documents and prints
// (installations, inspection register, open items, services, account, info
// lines, letters, Outlook, findings ...), by the key of their toolbar button
// or menu entry. The editor does nothing for a key no subsystem handles.
using ActionHook = std::function<bool(frmDSDetail& editor, const QString& key)>;
void AddActionHook(ActionHook hook);
// True when a hook handled the key.
bool RunAction(frmDSDetail& editor, const QString& key);

// Side panes of other subsystems (tour dates, planned dates, signature
// notes, sketch, the installation menu) refresh for the shown customer.
using RefreshHook = std::function<void(frmDSDetail& editor)>;
void AddRefreshHook(RefreshHook hook);
void RefreshPanes(frmDSDetail& editor);

void Reset();

} // namespace CustomerDetailHooks
