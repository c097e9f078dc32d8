/*
 * Makes, explains and prints a single letter for one customer by narrowing the general dunning run
 * to that customer. RunRequest translates the caller's wishes into the rules of the run, and both
 * the creation and the search for a reason use it, so they look at the same items. The usual path
 * is Create, then Print with the ID it returned, or NoLetterReason with the same request when no
 * letter came out. The kind has to stay the same throughout, because it decides the rules as well
 * as the form.
 */
#include "dunning/SingleCustomerDunning.h"

#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "dunning/ReminderLetters.h"
#include "services/SqlValue.h"

#include <QDateTime>

namespace SingleCustomerDunning {

DunningRun::Request RunRequest(const Request& request) {
    // Only the rules set below differ from the run's defaults; the others stay as DunningRules
    // defines them.
    DunningRun::Request run{.BankID = request.BankID, .DatumVon = request.DatumVon, .DatumBis = request.DatumBis};
    DunningRules& rules = run.rules;
    // Ties the run to the one customer; without it the request would not name the customer at all.
    rules.customers = QStringLiteral(" AND DS.ID = ") + SqlValue::Whole(request.KundeID);
    rules.reconcileFirst = false;
    // A reminder fixes these rules itself and ignores raiseLevels and stampLastDunning of the
    // request, even if the caller set them to true.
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
    // A letter is reported only together with its ID, because Print needs the ID to find it. If
    // either is missing, both fields end as 0, so a caller may test whichever it likes.
    if (created.letters > 0 && !run.LetterIds().isEmpty())
        created.letterId = run.LetterIds().first();
    else
        created.letters = 0;
    return created;
}

// The checks run from the customer's own setting to the interval and then to the period, and the
// first that applies gives the text. The request must be the one given to Create, or the reason
// belongs to another selection.
QString NoLetterReason(clsDatabase& db, const Request& request) {
    Connection& connection = db.GetConnection();
    const RecordsetPtr customer =
        connection.Execute(QStringLiteral("SELECT Mahnen, DatumLetzteMahnung FROM DS WHERE ID = ") +
                           SqlValue::Whole(request.KundeID));
    // A customer ID without a row skips this answer and the interval check and ends at the last
    // text.
    if (!customer->Eof() && customer->Value(0).toInt() == 0)
        return LangText{"Dieser Kunde wird nicht gemahnt: In seinen Stammdaten ist „Mahnen“ nicht "
                        "angehakt.",
                        "Questo cliente non viene sollecitato: nei suoi dati anagrafici il sollecito è "
                        "disattivato."}
            .text();
    const QDateTime last = customer->Eof() ? QDateTime() : customer->Value(1).toDateTime();
    DunningFirm firm = DunningFirm::Load(clsFS(db));
    // Without an earlier dunning or with an interval of 0 there is no waiting time that could hold
    // items back.
    if (last.isValid() && firm.Mahnintervall > 0) {
        // The same selection with every date of last dunning let through:
        // does the interval alone hold the items back?
        const int interval = firm.Mahnintervall;
        // Changed only in this local copy of the settings; the real interval was kept before for
        // the message. 36600 days are a little over 100 years.
        firm.Mahnintervall = -36600;
        // One row is enough to show that items are there and only the waiting time blocks them.
        // Last dunned on 10.03.2024 with an interval of 14 days, the message names 24.03.2024 as
        // the first possible day.
        if (!connection.OpenForwardOnly(DunningRun::SelectionSql(RunRequest(request), firm))->Eof())
            return LangText{
                "Der Kunde wurde am %1 zuletzt gemahnt. Eine weitere Mahnung oder "
                "Zahlungserinnerung ist erst nach dem Mahnintervall von %2 Tagen möglich, also ab "
                "dem %3.",
                "Il cliente è stato sollecitato l'ultima volta il %1. Un nuovo sollecito o promemoria "
                "di pagamento è possibile solo dopo l'intervallo di sollecito di %2 giorni, cioè dal "
                "%3."}
                .text()
                .arg(last.date().toString(QStringLiteral("dd.MM.yyyy")))
                .arg(interval)
                .arg(last.addDays(interval).date().toString(QStringLiteral("dd.MM.yyyy")));
    }
    return LangText{
        "Dieser Kunde hat keine Offenen Posten, die in dem von Ihnen eingegebenen Zeitraum fällig "
        "waren/sind.",
        "Non c'erano clienti con partite aperte, che scadeveno nel periodo indicato da lei."}
        .text();
}

// Goes in front of the form key, so reminders and dunning letters each need their own set of
// stored forms.
QString FormPrefix(Kind kind) {
    return kind == Kind::Reminder ? QStringLiteral("Zahlungserinnerung") : QStringLiteral("Mahnung");
}

// Any choice other than the A4 letter prints as the payment slip, SlipForA4Letter included.
LetterOutput::Outcome Print(Kind kind, long customerId, qint64 letterId, const PrintChoice& choice) {
    const int output = choice.output == ReminderLetters::A4Letter ? ReminderLetters::A4Letter
                                                                  : ReminderLetters::PaymentSlip;
    // Selects by customer and letter ID and does not ask whether the letter is printed already, so
    // the same letter can be printed again.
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
