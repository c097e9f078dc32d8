#pragma once

#include <QStringList>
#include <functional>

class clsDatabase;

// A change the user agrees to by its number of rows (direct SQL, the
// clean-up, the maintenance routines): the statements first run in a
// transaction that is taken back at once, which counts the rows they
// change; the user is asked with no transaction open, so other
// workstations save and draw numbers meanwhile; then the statements run
// again in one short transaction, committed only when they change as many
// rows as the user agreed to. Otherwise everything is rolled back and the
// user is told.
class ConfirmedChange {
public:
    enum class Result {
        Done,             // committed; count() rows changed
        Declined,         // the user said no (or there was nothing to change); nothing changed
        ChangedMeanwhile, // the rows changed between the question and the write; rolled back, told
        Failed,           // a statement failed (reported); nothing changed
    };

    // The rows the counted statement changes: the last one unless set.
    explicit ConfirmedChange(QStringList statements, int countedStatement = -1);

    // Asks with the count; true goes on.
    using Ask = std::function<bool(long count)>;
    Result Run(clsDatabase& db, const Ask& ask);
    // The rows the counted statement changed (or would have changed).
    long count() const { return count_; }

private:
    // Runs the statements in one transaction on db; the counted statement's
    // rows, -1 on a failure (reported). The transaction is left open.
    long runCounting(clsDatabase& db);

    QStringList statements_;
    int counted_;
    long count_ = 0;
};
