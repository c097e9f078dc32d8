#include "core/tools/ConfirmedChange.h"

#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

ConfirmedChange::ConfirmedChange(QStringList statements, int countedStatement)
    : statements_(std::move(statements)),
      counted_(countedStatement < 0 ? int(statements_.size()) - 1 : countedStatement) {}

long ConfirmedChange::runCounting(clsDatabase& db) {
    if (!db.BeginTrans())
        return -1;
    long counted = 0;
    for (int i = 0; i < statements_.size(); ++i) {
        long error = 0;
        long affected = 0;
        db.ADORecordset(statements_[i], &error, &affected);
        if (error != 0) {
            db.RollbackTrans();
            return -1;
        }
        if (i == counted_)
            counted = affected;
    }
    return counted;
}

ConfirmedChange::Result ConfirmedChange::Run(clsDatabase& db, const Ask& ask) {
    count_ = runCounting(db);
    if (count_ < 0)
        return Result::Failed;
    db.RollbackTrans(); // counted only; the lock goes before the question
    if (!ask(count_))
        return Result::Declined;
    const long agreed = count_;
    count_ = runCounting(db);
    if (count_ < 0)
        return Result::Failed;
    if (count_ != agreed) {
        db.RollbackTrans();
        Globales::ShowMessage(
            QString::fromUtf8(
                Globales::Lang(
                    "Inzwischen wurden Daten an einem anderen Arbeitsplatz geändert: Die Anweisung "
                    "betrifft jetzt %1 statt %2 Datensätze. Es wurde nichts geändert; bitte führen "
                    "Sie sie erneut aus.",
                    "Nel frattempo i dati sono stati modificati su un'altra postazione: "
                    "l'istruzione riguarda ora %1 record invece di %2. Non è stato modificato "
                    "nulla; eseguirla di nuovo."))
                .arg(count_)
                .arg(agreed),
            MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        return Result::ChangedMeanwhile;
    }
    return db.CommitTrans() ? Result::Done : Result::Failed;
}
