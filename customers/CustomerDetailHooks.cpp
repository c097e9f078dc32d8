/*
 * Keeps the callbacks that other subsystems register for the customer editor in one process-wide
 * object and dispatches to them. The processing mark has a single replaceable hook with an SQL
 * default behind it, while actions and refreshes are lists run in the order they were added. A
 * hook takes effect only for calls made after its registration.
 */
#include "customers/CustomerDetailHooks.h"

#include "core/db/Connection.h"
#include "core/ui/ShowMessage.h"

#include <QList>

namespace CustomerDetailHooks {
namespace {

struct DetailHooks {
    ProcessingMarkHook mark;
    QList<ActionHook> actions;
    QList<RefreshHook> refreshes;
};

DetailHooks& detailHooks() {
    static DetailHooks instance;
    return instance;
}

} // namespace

void SetProcessingMarkHook(ProcessingMarkHook hook) {
    // Replaces an earlier hook; an empty one brings back the default.
    detailHooks().mark = std::move(hook);
}

long SetProcessingMark(Connection& connection, ProcessingMark mark, int month, int year, long customerId) {
    if (detailHooks().mark)
        return detailHooks().mark(connection, mark, month, year, customerId);
    return DefaultProcessingMark(connection, mark, month, year, customerId);
}

long DefaultProcessingMark(Connection& connection, ProcessingMark mark, int month, int year,
                           long customerId) {
    const QString column = mark == ProcessingMark::Tarifberechnet ? QStringLiteral("Tarifberechnet")
                                                                  : QStringLiteral("Fakturiert");
    const QString lines =
        QStringLiteral(" WHERE Durchgefuehrt = True AND ID_DLIst IN (SELECT ID FROM DLIst WHERE "
                       "KundenNr = %1) AND ")
            .arg(customerId);
    // For month 3 of 2024 this covers the earlier years and January to March 2024; April 2024
    // falls under the NOT of the second update.
    const QString upTo = QStringLiteral("(Jahr < %1 OR (Jahr = %1 AND Monat <= %2))").arg(year).arg(month);
    long marked = 0;
    long unmarked = 0;
    // Testing for False skips lines already marked, so the count holds real changes only.
    connection.Execute(QStringLiteral("UPDATE DLIstDetail SET ") + column + QStringLiteral(" = True") +
                           lines + upTo + QStringLiteral(" AND ") + column + QStringLiteral(" = False;"),
                       &marked);
    connection.Execute(QStringLiteral("UPDATE DLIstDetail SET ") + column + QStringLiteral(" = False") +
                           lines + QStringLiteral("NOT ") + upTo + QStringLiteral(" AND ") + column +
                           QStringLiteral(" = True;"),
                       &unmarked);
    const long changed = marked + unmarked;
    Globales::WriteLog(
        QStringLiteral("Verarbeitungskennzeichen %1 bei KundeID %2 geändert auf %3/%4. Änderungen: %5")
            .arg(mark == ProcessingMark::Tarifberechnet ? QStringLiteral("Tarif")
                                                        : QStringLiteral("Fakturiert"))
            .arg(customerId)
            .arg(month)
            .arg(year)
            .arg(changed),
        4);
    return changed;
}

void AddActionHook(ActionHook hook) {
    detailHooks().actions.append(std::move(hook));
}

bool RunAction(frmDSDetail& editor, const QString& key) {
    // The first hook that returns true ends the search, so later ones don't see the key.
    for (const ActionHook& hook : detailHooks().actions)
        if (hook(editor, key))
            return true;
    return false;
}

void AddRefreshHook(RefreshHook hook) {
    detailHooks().refreshes.append(std::move(hook));
}

void RefreshPanes(frmDSDetail& editor) {
    for (const RefreshHook& hook : detailHooks().refreshes)
        hook(editor);
}

void Reset() {
    // Drops the three kinds of hooks at once; marks then go through the default again.
    detailHooks() = DetailHooks{};
}

} // namespace CustomerDetailHooks
