#include "dunning/SingleCustomerDunning.h"

#include "core/settings/clsOption.h"
#include "dunning/ReminderLetters.h"
#include "services/SqlValue.h"

namespace SingleCustomerDunning {

DunningRun::Request RunRequest(const Request& request) {
    DunningRun::Request run{.BankID = request.BankID, .DatumVon = request.DatumVon, .DatumBis = request.DatumBis};
    DunningRules& rules = run.rules;
    rules.customers = QStringLiteral(" AND DS.ID = ") + SqlValue::Whole(request.KundeID);
    rules.reconcileFirst = false;
    if (request.kind == Kind::Reminder) {
        rules.collectionItems = true;
        rules.raiseLevels = false;
        rules.stampLastDunning = false;
        rules.feeAndInterest = false;
        rules.booking = false;
        rules.pettyLimit = false;
    } else {
        rules.raiseLevels = request.raiseLevels;
        rules.stampLastDunning = request.stampLastDunning;
    }
    return run;
}

Created Create(clsDatabase& db, JournalPage& page, const Request& request) {
    DunningRun run(db, page);
    Created created;
    created.letters = run.MahnlaufDurchfuehren(RunRequest(request));
    if (created.letters > 0 && !run.LetterIds().isEmpty())
        created.letterId = run.LetterIds().first();
    else
        created.letters = 0;
    return created;
}

QString FormPrefix(Kind kind) {
    return kind == Kind::Reminder ? QStringLiteral("Zahlungserinnerung") : QStringLiteral("Mahnung");
}

LetterOutput::Outcome Print(Kind kind, long customerId, qint64 letterId, const PrintChoice& choice) {
    const int output = choice.output == ReminderLetters::A4Letter ? ReminderLetters::A4Letter
                                                                  : ReminderLetters::PaymentSlip;
    const QString where = QStringLiteral(" WHERE DS.ID = ") + SqlValue::Whole(customerId) +
                          QStringLiteral(" AND (Mahnung.ID = ") + SqlValue::Whole(letterId) +
                          QStringLiteral(") ");
    return LetterOutput::Print({.output = output,
                                .formKey = ReminderLetters::FormKey(output, clsOption(), FormPrefix(kind)),
                                .where = where,
                                .preview = choice.preview,
                                .designer = choice.designer,
                                .marking = true,
                                .markAfterPreview = true});
}

} // namespace SingleCustomerDunning
