#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class clsDatabase;

// A change the user agrees to by its number of rows (direct SQL, the
// clean-up, the maintenance routines, the mass changes and the billing
// reset): the rows are counted first with no transaction left open; the
// user is asked with no transaction open, so other workstations save and
// draw numbers meanwhile; then the change is written in one short
// transaction, committed only when it changes as many rows as the user
// agreed to. Otherwise everything is rolled back and the user is told.
class ConfirmedChange {
public:
    enum class Result {
        Done,             // committed; count() rows changed
        Declined,         // the user said no (or there was nothing to change); nothing changed
        ChangedMeanwhile, // the rows changed between the question and the write; rolled back, told
        Failed,           // a statement failed (reported) or the write was cancelled; nothing changed
    };

    // A count or a write: the rows, nullopt after a failure it reported (or
    // a cancel). Failures may also be thrown as AppError; they are reported.
    using Step = std::function<std::optional<long>(clsDatabase& db)>;
    struct Steps {
        // Before the question, with no transaction open (it may open one of
        // its own and roll it back); empty: the write run and rolled back.
        Step count{};
        // Inside the change's transaction: writes and returns its rows.
        Step write{};
    };

    // The rows the counted statement changes: the last one unless set.
    explicit ConfirmedChange(QStringList statements, int countedStatement = -1);
    explicit ConfirmedChange(Steps steps);

    // Asks with the count; true goes on.
    using Ask = std::function<bool(long count)>;
    Result Run(clsDatabase& db, const Ask& ask);
    // The rows the change changed (or would have changed).
    long count() const { return count_; }

    // Tells the user that the change now meets `now` rows instead of the
    // `agreed` ones and that nothing was changed.
    static void TellChangedMeanwhile(long now, long agreed);

private:
    // Runs the write in a transaction on db, committed only when `keep`
    // accepts the rows it wrote, else rolled back; nullopt after a failure
    // (reported, rolled back).
    std::optional<long> writeInTransaction(clsDatabase& db, const std::function<bool(long rows)>& keep);

    Steps steps_;
    long count_ = 0;
};
