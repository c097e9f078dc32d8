/*
 * Carries out a change in two passes around a question: one finds the number of rows, the other
 * writes and commits only if that number still holds. Both constructors end in the same pair of
 * steps, so a plain list of statements and a caller's own routines take the same path through Run.
 * Without a count step the write itself runs in the first pass and is rolled back. Errors thrown
 * as AppError are reported here and become an empty result, so callers see only the outcome.
 */
#include "core/tools/ConfirmedChange.h"

#include "core/base/ProcessValues.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

namespace {

// Runs the statements one after the other; the counted statement's rows.
ConfirmedChange::Step statementsStep(QStringList statements, int counted) {
    return [statements = std::move(statements), counted](clsDatabase& db) -> std::optional<long> {
        long rows = 0;
        for (int i = 0; i < statements.size(); ++i) {
            long error = 0;
            long affected = 0;
            db.ADORecordset(statements[i], &error, &affected);
            // The first failing statement ends the run; the empty result keeps the caller from
            // committing what the earlier ones did.
            if (error != 0)
                return std::nullopt;
            if (i == counted)
                rows = affected;
        }
        return rows;
    };
}

} // namespace

ConfirmedChange::ConfirmedChange(QStringList statements, int countedStatement) {
    // Has to be worked out before the list is moved away in the next line. With three statements
    // and the default of -1 the last one, index 2, is counted.
    const int counted = countedStatement < 0 ? int(statements.size()) - 1 : countedStatement;
    steps_.write = statementsStep(std::move(statements), counted);
}

ConfirmedChange::ConfirmedChange(Steps steps) : steps_(std::move(steps)) {}

// Leaving the scope without a commit rolls back, which covers a failed step, a refusal by keep and
// an exception alike. The rows are returned even when keep refused them, so the caller can tell a
// refusal from a failure.
std::optional<long> ConfirmedChange::writeInTransaction(clsDatabase& db,
                                                        const std::function<bool(long)>& keep) {
    try {
        TransactionScope transaction(db.GetConnection());
        const std::optional<long> rows = steps_.write(db);
        if (rows && keep(*rows))
            transaction.commit();
        return rows;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return std::nullopt;
    }
}

ConfirmedChange::Result ConfirmedChange::Run(clsDatabase& db, const Ask& ask) {
    std::optional<long> counted;
    // Without a count step the write runs twice on a confirmed change, so it must not have effects
    // that a rollback cannot undo.
    if (steps_.count) {
        try {
            counted = steps_.count(db);
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
    } else {
        // Counted only: rolled back, the lock goes before the question.
        counted = writeInTransaction(db, [](long) { return false; });
    }
    if (!counted)
        return Result::Failed;
    count_ = *counted;
    // Also called with a count of 0; it is up to the caller's function to decline then.
    if (!ask(count_))
        return Result::Declined;
    // Kept apart because count_ takes the second pass's number below. If 12 rows were agreed and
    // the write now meets 13, nothing is committed, count_ becomes 13 and the user is told both
    // numbers.
    const long agreed = count_;
    const std::optional<long> written =
        writeInTransaction(db, [agreed](long rows) { return rows == agreed; });
    if (!written)
        return Result::Failed;
    count_ = *written;
    if (count_ != agreed) {
        TellChangedMeanwhile(count_, agreed);
        return Result::ChangedMeanwhile;
    }
    return Result::Done;
}

void ConfirmedChange::TellChangedMeanwhile(long now, long agreed) {
    Globales::ShowMessage(
        QString::fromUtf8(
            Globales::Lang("Inzwischen wurden Daten an einem anderen Arbeitsplatz geändert: Die Anweisung "
                           "betrifft jetzt %1 statt %2 Datensätze. Es wurde nichts geändert; bitte führen "
                           "Sie sie erneut aus.",
                           "Nel frattempo i dati sono stati modificati su un'altra postazione: "
                           "l'istruzione riguarda ora %1 record invece di %2. Non è stato modificato "
                           "nulla; eseguirla di nuovo."))
            .arg(now)
            .arg(agreed),
        MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
}
