/*
 * Keeps one program-wide opener and passes each request for a handheld database to it; without
 * one, Open reports an error and returns null.
 */
#include "reports/HandheldDatabase.h"

#include "core/db/Connection.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

namespace {

HandheldDatabase::Opener& installedOpener() {
    static HandheldDatabase::Opener opener;
    return opener;
}

} // namespace

namespace HandheldDatabase {

Opener Install(Opener opener) {
    // Moving leaves the stored function in an unspecified state, so the assignment that follows is
    // needed before Open tests it again.
    Opener before = std::move(installedOpener());
    installedOpener() = std::move(opener);
    return before;
}

std::shared_ptr<Connection> Open(int DatenBankNummer) {
    if (!installedOpener()) {
        clsErrHandler::Report(
            AppError(-77,
                     QStringLiteral("Die Handheld-Datenbank des Gesellen %1 ist nicht verfügbar.")
                         .arg(DatenBankNummer, 2, 10, QLatin1Char('0')),
                     QStringLiteral("clsEKKDatabase")));
        return nullptr;
    }
    return installedOpener()(DatenBankNummer);
}

} // namespace HandheldDatabase
