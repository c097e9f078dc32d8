#include "core/db/TransactionScope.h"

#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/ui/HeldMessages.h"

#include <QMutex>
#include <QScopeGuard>
#include <QVector>

namespace {

// The owners (connections, as the database file knows them) of the scopes
// whose level is open. A connection is known to its file by the address of
// the whole object, which dynamic_cast<const void*> gives from any of its
// bases.
struct HeldLevels {
    QMutex mutex;
    QVector<const void*> owners;
};

HeldLevels& heldLevels() {
    static HeldLevels held;
    return held;
}

const void* ownerOf(const Connection& connection) {
    return dynamic_cast<const void*>(&connection);
}

} // namespace

TransactionScope::TransactionScope(Connection& connection) : connection_(connection) {
    connection_.BeginTrans();
    HeldLevels& held = heldLevels();
    const QMutexLocker lock(&held.mutex);
    held.owners.append(ownerOf(connection_));
    open_ = true;
    writing_ = true;
    HeldMessages::WriteBegun();
}

TransactionScope::~TransactionScope() {
    if (open_) {
        close();
        try {
            connection_.RollbackTrans();
        } catch (...) {
            // The level is gone already (its connection or the last-resort
            // handler ended it), or the rollback failed, which ends the
            // transaction in SQLite anyway; a destructor has nobody to tell.
        }
    }
    endWrite();
}

void TransactionScope::commit() {
    connection_.CommitTrans();
    close();
    endWrite();
}

void TransactionScope::rollback() {
    close();
    const auto ended = qScopeGuard([this] { endWrite(); });
    connection_.RollbackTrans();
}

void TransactionScope::endWrite() {
    if (!writing_)
        return;
    writing_ = false;
    HeldMessages::WriteEnded();
}

void TransactionScope::close() {
    if (!open_)
        return;
    open_ = false;
    HeldLevels& held = heldLevels();
    const QMutexLocker lock(&held.mutex);
    held.owners.removeOne(ownerOf(connection_));
}

QStringList TransactionScope::RollBackAbandoned() {
    try {
        HeldLevels& held = heldLevels();
        const QMutexLocker lock(&held.mutex);
        return DatabaseFile::rollBackAbandoned(
            [&held](const void* owner) { return held.owners.contains(owner); });
    } catch (...) {
        return {};
    }
}
