#pragma once

#include <QStringList>
#include <functional>

class Connection;
class Recordset;

// One level of a transaction on a connection: the outermost level of that
// connection, or a savepoint inside the level its owner already holds. Ends
// rolled back unless committed, so any exception thrown out of a write (an
// AppError, memory that ran out, a fault of our own) leaves the tables as
// they were before the scope. Every write that must be all or nothing runs in
// one.
//
// A scope that cannot begin (another operation of this workstation writes, a
// lock of another workstation) throws AppError, as a failed commit does; the
// caller reports it where it catches it, after the scope has ended.
class TransactionScope {
public:
    explicit TransactionScope(Connection& connection);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    void commit();
    // Ends the level now, before the operation says why it stops: nothing is
    // asked or shown while the write lock is held. A message with a single
    // button reached inside the scope is held until the thread's last scope
    // has ended (HeldMessages), then shown.
    void rollback();

    // Rolls back every transaction of this process that no living scope
    // holds: what an exception left open where a transaction was begun by
    // hand. A scope still alive belongs to an operation that goes on beneath
    // a nested event loop; its work is left to it. Returns the files rolled
    // back. For the last-resort error handler; never throws.
    static QStringList RollBackAbandoned();

    // Runs the action once what this thread writes now through `connection`
    // is stored: at once where no scope of this thread holds a level of that
    // connection (its write stored as it was made), else when the innermost
    // scope of the connection ends committed (a savepoint hands it on to its
    // level, whose commit runs it). A scope that ends rolled back, or whose
    // commit fails, drops it; a scope of another connection, of this file or
    // another, neither holds nor drops it. For what a window remembers of a
    // stored row: after a failed save it keeps what it knew before. The
    // action must not throw.
    static void WhenCommitted(const Connection& connection, std::function<void()> action);
    // The same for what the recordset has written, through the connection
    // it writes through; at once for one that writes through none.
    static void WhenCommitted(const Recordset& written, std::function<void()> action);

private:
    static void whenCommittedBy(const void* owner, std::function<void()> action);
    void close();
    // This scope's actions: handed to the enclosing level of its connection
    // (a savepoint's), else run. `committed` false drops them.
    void settleActions(bool committed);
    // Shows the held messages once this was the thread's last scope.
    void endWrite();

    Connection& connection_;
    bool open_ = false;
    bool writing_ = false;
};
