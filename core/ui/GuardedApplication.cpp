#include "core/ui/GuardedApplication.h"

#include "core/base/LangText.h"
#include "core/ui/AltChordFilter.h"
#include "core/ui/EnterKeepsShownText.h"
#include "core/ui/HeldMessages.h"
#include "core/ui/InputWhileWriting.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <cstdio>
#include <new>

namespace {

// Visual Basic's numbers, which the error handler's messages show.
constexpr qint32 kOutOfMemory = 7;
constexpr qint32 kInternalError = 51;

const QString kSource = QStringLiteral("Ruvol7100");

GuardedApplication::Cleanup& installedCleanup() {
    static GuardedApplication::Cleanup cleanup;
    return cleanup;
}

void undoUnfinishedWork() {
    try {
        if (installedCleanup())
            installedCleanup()();
    } catch (...) {
        // The report still follows; what could not be undone stays for the
        // connection's own end.
    }
}

QString withSentence(const QString& description, const QString& sentence) {
    QString text = description.trimmed();
    if (text.isEmpty())
        return sentence;
    if (!QStringLiteral(".!?").contains(text.back()))
        text += QLatin1Char('.');
    return text + QLatin1Char(' ') + sentence;
}

QString notStored() {
    return LangText{"Die unterbrochene Arbeit wurde nicht gespeichert.",
                    "Il lavoro interrotto non è stato salvato."}
        .text();
}

// The fault came beneath a save that went on (a nested event loop): what the
// interrupted work wrote belongs to that save, which decides its fate.
QString leftToRunningSave() {
    return LangText{"Der laufende Speichervorgang wurde fortgesetzt; prüfen Sie, ob die unterbrochene "
                    "Arbeit gespeichert wurde.",
                    "Il salvataggio in corso è proseguito; verificare se il lavoro interrotto è stato "
                    "salvato."}
        .text();
}

clsErrObject unexpected(qint32 number, const QString& what) {
    return {number,
            LangText{"Unerwarteter Fehler: %1. Der Vorgang wurde abgebrochen.",
                     "Errore imprevisto: %1. L'operazione è stata interrotta."}
                .text()
                .arg(what),
            kSource, 0};
}

clsErrObject describedCurrent() {
    try {
        throw;
    } catch (const AppError& e) {
        return e.err;
    } catch (const std::bad_alloc&) {
        return unexpected(kOutOfMemory,
                          LangText{"Nicht genügend Arbeitsspeicher", "Memoria insufficiente"}.text());
    } catch (const std::exception& e) {
        return unexpected(kInternalError, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return unexpected(kInternalError, LangText{"unbekannte Ausnahme", "eccezione sconosciuta"}.text());
    }
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : WindowLanguageApplication(argc, argv) {
    InstallInputFilters(*this);
}

void GuardedApplication::InstallInputFilters(QApplication& application) {
    application.installEventFilter(new AltChordFilter(&application));
    application.installEventFilter(new EnterKeepsShownText(&application));
    application.installEventFilter(new InputWhileWriting(&application));
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return WindowLanguageApplication::notify(receiver, event);
    } catch (...) {
        ReportUnexpected();
        return false;
    }
}

void GuardedApplication::SetCleanup(Cleanup cleanup) {
    installedCleanup() = std::move(cleanup);
}

void GuardedApplication::ReportUnexpected() {
    const bool beneathRunningSave = HeldMessages::Writing();
    // Before the message: while it is shown, the other workstations wait for
    // nothing of this one. Beneath a save that goes on, the message waits for
    // its end (HeldMessages).
    undoUnfinishedWork();
    try {
        clsErrObject error = describedCurrent();
        error.Description =
            withSentence(error.Description, beneathRunningSave ? leftToRunningSave() : notStored());
        clsErrHandler::Report(error);
    } catch (...) {
        // The report itself failed (no memory for its text): the error
        // output is all that is left.
        std::fputs("Ruvol7100: unexpected error, and its report failed\n", stderr);
    }
}
