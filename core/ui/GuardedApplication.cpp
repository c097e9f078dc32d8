#include "core/ui/GuardedApplication.h"

#include "core/base/LangText.h"
#include "core/ui/AltChordFilter.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <cstdio>
#include <new>

namespace {

// Visual Basic's numbers, which the error handler's messages show.
constexpr qint32 kOutOfMemory = 7;
constexpr qint32 kInternalError = 51;

const QString kSource = QStringLiteral("Ruvol7100");

clsErrObject unexpected(qint32 number, const QString& what) {
    return {number,
            LangText{"Unerwarteter Fehler: %1. Der Vorgang wurde abgebrochen, das Programm bleibt geöffnet.",
                     "Errore imprevisto: %1. L'operazione è stata interrotta, il programma resta aperto."}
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

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    installEventFilter(new AltChordFilter(this));
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUnexpected();
        return false;
    }
}

void GuardedApplication::ReportUnexpected() {
    try {
        const clsErrObject error = describedCurrent();
        clsErrHandler::Report(error);
    } catch (...) {
        // The report itself failed (no memory for its text): the error
        // output is all that is left.
        std::fputs("Ruvol7100: unexpected error, and its report failed\n", stderr);
    }
}
