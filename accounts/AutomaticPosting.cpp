/*
 * Holds the steps shared by the runs that post payments automatically: formatting texts, telling
 * the user, keeping other workstations out and clearing the booking batch first. PostingAlone()
 * hands its lock to the caller, who keeps it for as long as the posting lasts.
 * BookingBatchPostedFirst() belongs before a run and RebuildWorkingCopy() after it.
 */
#include "accounts/AutomaticPosting.h"

#include "accounts/clsBuchungen.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/Format.h"

namespace AutomaticPosting {

namespace {
constexpr int kJournalTextWidth = 40;
}

QString Money(Cents amount) {
    return Globales::Format(amount.toDouble(), QStringLiteral("#,##0.00"));
}

QString ShortDate(const QDate& date) {
    return Globales::Format(date, QStringLiteral("Short Date"));
}

// The reference stands last and is lost first. With a head of 10 and a name of 25 characters, 36
// are used before " (Ref.:", so only " (Re" still fits.
QString JournalText(const QString& head, const QString& name, const QString& reference) {
    const QString text = head + QLatin1Char(' ') + name + QStringLiteral(" (Ref.:") + reference + QLatin1Char(')');
    return text.left(kJournalTextWidth);
}

void Tell(const QString& text, int style) {
    Globales::ShowMessage(text, style, QStringLiteral("Ruvol 7100"));
}

std::unique_ptr<DatabaseAccessLock> PostingAlone(const QString& task, const QString& elsewhere,
                                                 const QString& nothingDone) {
    const QString database = clsDatabase::CurrentCompanyDatabasePath();
    auto lock = std::make_unique<DatabaseAccessLock>(database, task);
    if (!lock->refused())
        return lock;
    // A holder is looked up only when the state is Refused; on other causes the name stays empty
    // and %1 is replaced by nothing.
    const QString holder = lock->state() == DatabaseAccessLock::State::Refused
                               ? DatabaseAccessLock::Holder(database, task)
                               : QString();
    Tell(
        lock->refusalText(elsewhere.arg(holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder))) +
            QLatin1Char(' ') + nothingDone,
        MsgStyle::Information);
    return nullptr;
}

bool BookingBatchPostedFirst() {
    clsBuchungen batch;
    // Any status but 0 skips the question, and the run then depends on OPLoeschen() succeeding.
    // With 0 a batch is waiting, and anything but Yes ends the attempt.
    if (batch.Buchungsstatus() != 0)
        return batch.OPLoeschen();
    if (Globales::AskYesNo(QStringLiteral("Es ist ein Buchungsstapel vorhanden. Wollen Sie den Buchungsstapel nun "
                                          "auflösen?")) != MsgResult::Yes) {
        Tell(QStringLiteral("Sie können NICHT mit dem Ausbuchen fortfahren, bitte wechseln Sie in die "
                            "Kundenbuchhaltung und lösen Sie den Stapel dort auf!"),
             MsgStyle::Information);
        return false;
    }
    if (!batch.BuchungenAufloesen()) {
        Tell(QStringLiteral("Beim Auflösen des Buchungsstapels ist ein Fehler aufgetreten. Sie können NICHT mit dem "
                            "Ausbuchen fortfahren, bitte wechseln Sie in die Kundenbuchhaltung und versuchen Sie "
                            "erneut den Stapel aufzulösen!"),
             MsgStyle::Information);
        return false;
    }
    Tell(QStringLiteral("Der Buchungsstapel wurde aufgelöst. Sie können nun mit dem Ausbuchen fortfahren!"),
         MsgStyle::Information);
    return true;
}

void RebuildWorkingCopy(clsDatabase& db) {
    clsBuchungen(db).OPStapelAufbauen();
}

} // namespace AutomaticPosting
