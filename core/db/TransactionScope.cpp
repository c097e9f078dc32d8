#include "core/db/TransactionScope.h"

#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/Recordset.h"
#include "core/ui/HeldMessages.h"

#include <QMutex>
#include <QScopeGuard>
#include <QVector>
#include <algorithm>
#include <vector>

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

// The open scopes of this thread, innermost last, each with the actions
// waiting for its commit.
struct ScopeFrame {
    const TransactionScope* scope;
    const void* owner;
    std::vector<std::function<void()>> actions;
};

std::vector<ScopeFrame>& threadFrames() {
    thread_local std::vector<ScopeFrame> frames;
    return frames;
}

void runAll(const std::vector<std::function<void()>>& actions) {
    for (const std::function<void()>& action : actions) {
        try {
            action();
        } catch (...) {
            // What a window remembers is lost at worst; the stored rows stand.
        }
    }
}

} // namespace

TransactionScope::TransactionScope(Connection& connection) : connection_(connection) {
    // The write level begins before the write: what a wait for another
    // workstation held for the office is shown when the scope ends, or at
    // once when the write cannot begin.
    HeldMessages::WriteBegun();
    writing_ = true;
    try {
        connection_.BeginTrans();
    } catch (...) {
        endWrite();
        throw;
    }
    HeldLevels& held = heldLevels();
    const QMutexLocker lock(&held.mutex);
    held.owners.append(ownerOf(connection_));
    open_ = true;
    threadFrames().push_back({this, ownerOf(connection_), {}});
}

TransactionScope::~TransactionScope() {
    settleActions(false); // after a commit nothing is left here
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
    settleActions(true);
    endWrite();
}

void TransactionScope::rollback() {
    settleActions(false);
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

void TransactionScope::settleActions(bool committed) {
    std::vector<ScopeFrame>& frames = threadFrames();
    const auto own = std::find_if(frames.rbegin(), frames.rend(),
                                  [this](const ScopeFrame& frame) { return frame.scope == this; });
    if (own == frames.rend())
        return;
    std::vector<std::function<void()>> actions = std::move(own->actions);
    const void* owner = own->owner;
    frames.erase(std::next(own).base());
    if (!committed)
        return;
    // A savepoint's work is stored only with its level's commit.
    const auto level = std::find_if(frames.rbegin(), frames.rend(),
                                    [owner](const ScopeFrame& frame) { return frame.owner == owner; });
    if (level != frames.rend()) {
        for (std::function<void()>& action : actions)
            level->actions.push_back(std::move(action));
        return;
    }
    runAll(actions);
}

void TransactionScope::WhenCommitted(const Connection& connection, std::function<void()> action) {
    whenCommittedBy(ownerOf(connection), std::move(action));
}

void TransactionScope::WhenCommitted(const Recordset& written, std::function<void()> action) {
    whenCommittedBy(written.WritingConnection(), std::move(action));
}

void TransactionScope::whenCommittedBy(const void* owner, std::function<void()> action) {
    std::vector<ScopeFrame>& frames = threadFrames();
    // The connection's own innermost level: a scope of another connection
    // commits or rolls back what it wrote, not this.
    const auto level = owner ? std::find_if(frames.rbegin(), frames.rend(),
                                            [owner](const ScopeFrame& frame) { return frame.owner == owner; })
                             : frames.rend();
    if (level == frames.rend()) {
        runAll({std::move(action)});
        return;
    }
    level->actions.push_back(std::move(action));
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
