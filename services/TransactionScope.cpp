#include "services/TransactionScope.h"

#include "core/db/Connection.h"
#include "core/util/AppError.h"

TransactionScope::TransactionScope(Connection& connection) : connection_(connection) {
    connection_.BeginTrans();
}

TransactionScope::~TransactionScope() {
    if (!open_)
        return;
    try {
        connection_.RollbackTrans();
    } catch (const AppError&) {
        // The level is gone already (its connection ended it); nothing is left to undo.
    }
}

void TransactionScope::commit() {
    open_ = false;
    connection_.CommitTrans();
}
