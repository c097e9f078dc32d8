/*
 * Guards a restore against other users of the databases. begin() locks the files one after the
 * other and, once it has them all, looks for leftover registrations through clearStaleEntries().
 * Any refusal releases what was taken so far, so the caller holds either all locks or none.
 * Messages are shown by this class, which leaves the caller to simply stop on false.
 */
#include "core/tools/RestoreSession.h"

#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/tools/ConnectionCheck.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

#include <QDir>

namespace {

const QString kSessionTitle = QStringLiteral("Ruvol 7100");

QString sessionText(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

} // namespace

RestoreSession::RestoreSession(QStringList databases) : databases_(std::move(databases)) {}

RestoreSession::~RestoreSession() = default;

void RestoreSession::end() {
    // Destroying the lock objects is what releases the locks; calling it again with none held does
    // nothing.
    locks_.clear();
}

bool RestoreSession::begin(const QString& refusalTail) {
    // Starts from an empty set, so a second begin() does not run into locks left from an earlier
    // one. With no databases both loops are skipped and begin() returns true.
    end();
    bool locksWork = true;
    for (const QString& database : std::as_const(databases_)) {
        // Checked before the lock is requested, because the advice differs: here the user can help
        // by closing windows of this very program.
        if (DatabaseAccessLock::usedHere(database)) {
            end();
            Globales::ShowMessage(
                sessionText(
                    "Die Datenbank '%1' ist in diesem Programm noch geöffnet. Bitte schließen Sie alle "
                    "Fenster und versuchen Sie es erneut.",
                    "Il database '%1' è ancora aperto in questo programma. Chiudere tutte le finestre "
                    "e riprovare.")
                    .arg(QDir::toNativeSeparators(database)),
                MsgStyle::Information, kSessionTitle);
            return false;
        }
        auto lock = std::make_unique<DatabaseAccessLock>(database, DatabaseAccessLock::Kind::Restore);
        // Handled apart from a refusal: the lock itself supplies the text, and no roster of other
        // users is drawn up.
        if (lock->state() == DatabaseAccessLock::State::Unsafe) {
            end();
            Globales::ShowMessage(lock->refusalText(QString()), MsgStyle::Exclamation, kSessionTitle);
            return false;
        }
        if (lock->refused()) {
            end();
            // The lock only tells that someone has the file; the connection check supplies the
            // message about who it is. The tail is added for language 0 only, as it is not
            // available in translation.
            const ConnectionCheck check = ConnectionCheck::run(database);
            QString text = check.message();
            if (Globales::AktuelleSprache == 0 && !refusalTail.isEmpty())
                text += QStringLiteral("\r\n\r\n") + refusalTail;
            Globales::ShowMessage(text, MsgStyle::Information, kSessionTitle);
            return false;
        }
        // One lock that is neither refused nor actually held is enough to make this false for the
        // whole run. With states Held, other, Held it ends as false, and the later question then
        // says that open files cannot be ruled out.
        locksWork = locksWork && lock->state() == DatabaseAccessLock::State::Held;
        locks_.push_back(std::move(lock));
    }
    // Comes after the loop, since a registration can only be judged as left over once the locks
    // have been tried on all files.
    if (!clearStaleEntries(locksWork)) {
        end();
        return false;
    }
    return true;
}

bool RestoreSession::clearStaleEntries(bool locksWork) {
    QList<UserPresence::Entry> stale;
    QString lines;
    for (const QString& database : std::as_const(databases_)) {
        const ConnectionCheck check = ConnectionCheck::run(database);
        // Entries are collected across all databases so that the user is asked once. A workstation
        // registered in two of them appears on two lines.
        stale += check.others;
        for (const UserPresence::Entry& entry : check.others)
            lines += ConnectionCheck::rosterLine(entry);
    }
    if (stale.isEmpty())
        return true;
    // Only with every lock held is it certain that the listed workstations no longer have the
    // database open; otherwise the text must not claim it.
    const QString lead =
        locksWork
            ? sessionText("Folgende Arbeitsplätze sind noch als angemeldet eingetragen, haben die Datenbank "
                          "aber nicht mehr geöffnet (dort wurde das Programm wohl nicht ordnungsgemäß "
                          "beendet):",
                          "Le seguenti postazioni risultano ancora collegate, ma non hanno più aperto il "
                          "database (il programma non è stato chiuso correttamente):")
            : sessionText("Folgende Arbeitsplätze sind noch als angemeldet eingetragen; ob sie die Datenbank "
                          "noch geöffnet haben, lässt sich an diesem Speicherort nicht prüfen:",
                          "Le seguenti postazioni risultano ancora collegate; in questa posizione non è "
                          "possibile verificare se hanno ancora aperto il database:");
    const QString question =
        lead + QStringLiteral("\r\n\r\n") + lines + QStringLiteral("\r\n") +
        sessionText("Sollen diese Einträge entfernt werden und soll die Rücksicherung fortgesetzt werden?",
                    "Rimuovere queste voci e proseguire con il ripristino?");
    // No is the default, so a hasty Enter removes nothing. The locks are still in place while the
    // question is open; begin() releases them after a refusal.
    if (Globales::AskYesNoDefaultNo(question) != MsgResult::Yes)
        return false;
    // Reached only after consent, so a declined restore leaves the registrations untouched.
    for (const UserPresence::Entry& entry : std::as_const(stale))
        UserPresence::removeStale(entry);
    return true;
}
