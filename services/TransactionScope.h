#pragma once

class Connection;

// One level of a transaction on a connection: the outermost level of that
// connection, or a savepoint inside the level its owner already holds. Ends
// rolled back unless committed, so an error thrown out of a write leaves the
// tables as they were before the scope.
class TransactionScope {
public:
    explicit TransactionScope(Connection& connection);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    void commit();

private:
    Connection& connection_;
    bool open_ = true;
};
