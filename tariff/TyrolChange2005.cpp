/*
 * Carries out the 2005 Tyrol tariff change as separate steps: deleting month rows coded "B", "C"
 * or "Q", generating the performed months of 2005 again, and relinking lines to the price list.
 * The two plain deletions go through deleteConfirmed, which wraps a counting and a deleting
 * statement in a ConfirmedChange; ErzeugeIst2005 builds its own, because its work goes on after
 * the deletion. The count and the delete of a step share one condition constant, so both speak of
 * the same rows.
 */
#include "tariff/TyrolChange2005.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/tools/ConfirmedChange.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsLogging.h"
#include "pricelist/ServiceRelink.h"
#include "services/clsDL_Soll.h"
#include "tariff/JoinColumnInChunks.h"

namespace {

// The codes are compared as the database compares text, so the lower-case
// forms go as well.
const QString kPlannedBC = QStringLiteral("(DLSOLLDETAIL.SOLLVORGABE = \"B\" OR DLSOLLDETAIL.SOLLVORGABE = \"C\")");
// The OR group is in parentheses so that the year and the pricing test apply to all three codes:
// an unpriced "B" of 2005 goes, one of 2004 or one already priced stays.
const QString kPerformedBCQ = QStringLiteral(
    "(ISTVORGABE = \"B\" OR ISTVORGABE = \"C\" OR ISTVORGABE = \"Q\") AND (Jahr > 2004 AND (NOT Tarifberechnet))");
const QString kPerformed2005 = QStringLiteral("Jahr = 2005 AND Tarifberechnet = False AND SignaturID IS NULL");

void logChange(const QString& text) {
    clsLogging().LogEvent(QStringLiteral("Tarif Tirol 2005: ") + text, clsLogging::Information);
}

} // namespace

TyrolChange2005::TyrolChange2005(clsDatabase& database) : db_(database) {}

// Both question and logText need a %1 for the number of rows. alsoInside may be empty; otherwise
// it runs right after the deletion within the same write step, and what it removes is not part of
// the number returned.
long TyrolChange2005::deleteConfirmed(const QString& countSql, const QString& deleteSql, const QString& question,
                                      const Confirm& confirm, const std::function<void()>& alsoInside,
                                      const QString& logText) {
    Connection& connection = db_.GetConnection();
    ConfirmedChange change(
        ConfirmedChange::Steps{.count = [&](clsDatabase&) -> std::optional<long> {
                                   return long(connection.Execute(countSql)->Value(0).toLongLong());
                               },
                               .write = [&](clsDatabase&) -> std::optional<long> {
                                   long deleted = 0;
                                   connection.Execute(deleteSql, &deleted);
                                   if (alsoInside)
                                       alsoInside();
                                   return deleted;
                               }});
    // With 0 rows the callback answers no by itself, so the user is not asked about nothing. That
    // ends in the default branch and returns 0, the same as a refusal.
    switch (change.Run(db_, [&](long rows) { return rows > 0 && confirm(question.arg(rows)); })) {
    case ConfirmedChange::Result::Done:
        logChange(logText.arg(change.count()));
        return change.count();
    case ConfirmedChange::Result::Failed:
        return -1;
    default:
        return 0;
    }
}

long TyrolChange2005::EntferneSoll(bool mitKoepfen, const Confirm& confirm) {
    Connection& connection = db_.GetConnection();
    QStringList heads;
    if (mitKoepfen) {
        try {
            // The heads are chosen before their months go, then removed
            // only where no month is left.
            RecordsetPtr ids = connection.Execute(QStringLiteral("SELECT DLSOLL.ID FROM DLSOLL INNER JOIN DLSOLLDETAIL ON "
                                                                 "DLSOLL.ID = DLSOLLDETAIL.ID_DLSOLL WHERE ") +
                                                  kPlannedBC + QStringLiteral(" GROUP BY DLSOLL.ID;"));
            // Several lists instead of one keep each IN clause below short. A failure up to here
            // returns -1 before anything is deleted.
            heads = Globales::JoinColumnInChunks(*ids, QStringLiteral(","), 100);
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
            return -1;
        }
    }
    long headsDeleted = 0;
    const long deleted = deleteConfirmed(
        QStringLiteral("SELECT Count(*) FROM DLSOLLDETAIL WHERE ") + kPlannedBC + QLatin1Char(';'),
        QStringLiteral("DELETE * FROM DLSOLLDETAIL WHERE ") + kPlannedBC + QLatin1Char(';'),
        QStringLiteral("Es werden %1 SOLL-Leistungen gelöscht. OK?"), confirm,
        [&] {
            // Runs after the months are gone, so the LEFT JOIN finds the chosen heads with no
            // month left: one that had "B" and "M" keeps its "M" and stays. Without mitKoepfen the
            // list is empty and nothing happens here.
            for (const QString& list : heads) {
                long removed = 0;
                connection.Execute(QStringLiteral("DELETE DLSOLL.* FROM DLSOLL LEFT JOIN DLSOLLDETAIL ON DLSOLL.ID = "
                                                  "DLSOLLDETAIL.ID_DLSOLL WHERE DLSOLL.ID IN (") +
                                       list + QStringLiteral(") AND DLSOLLDETAIL.ID_DLSOLL IS NULL;"),
                                   &removed);
                headsDeleted += removed;
            }
        },
        QStringLiteral("%1 SOLL-Monate mit \"B\"/\"C\" gelöscht"));
    // Testing deleted as well keeps heads out of the log when the run was refused or failed.
    if (deleted > 0 && headsDeleted > 0)
        logChange(QStringLiteral("%1 SOLL-Leistungsköpfe ohne Monate entfernt").arg(headsDeleted));
    return deleted;
}

// Removes months only; the performed heads stay, even when left without months.
long TyrolChange2005::EntferneIst(const Confirm& confirm) {
    return deleteConfirmed(QStringLiteral("SELECT Count(*) FROM DLISTDETAIL WHERE ") + kPerformedBCQ + QLatin1Char(';'),
                           QStringLiteral("DELETE * FROM DLISTDETAIL WHERE ") + kPerformedBCQ + QLatin1Char(';'),
                           QStringLiteral("Es werden %1 IST-Leistungen gelöscht. OK?"), confirm, {},
                           QStringLiteral("%1 IST-Monate mit \"B\"/\"C\"/\"Q\" gelöscht"));
}

// False can also mean that the generation was incomplete, with the old months already deleted.
bool TyrolChange2005::ErzeugeIst2005(clsDL_Soll& plan, const Confirm& confirm) {
    try {
        Connection& connection = db_.GetConnection();
        ConfirmedChange change(ConfirmedChange::Steps{
            .count = [&](clsDatabase&) -> std::optional<long> {
                return long(
                    connection
                        .Execute(QStringLiteral("SELECT Count(*) FROM DLISTDETAIL WHERE ") + kPerformed2005)
                        ->Value(0)
                        .toLongLong());
            },
            .write = [&](clsDatabase&) -> std::optional<long> {
                long deleted = 0;
                connection.Execute(QStringLiteral("DELETE * FROM DLISTDETAIL WHERE ") + kPerformed2005,
                                   &deleted);
                // Belongs to the same write step as the deletion, so the plan's marker for the
                // generated year goes back to 2004 only together with it.
                connection.Execute(QStringLiteral(
                    "UPDATE DLSollDetail SET IstErzeugtJahr=2004 WHERE IstErzeugtJahr <> 2004"));
                return deleted;
            }});
        // Unlike deleteConfirmed, this asks even with 0 rows, since generating the year is still
        // worth doing when there is nothing to delete.
        if (change.Run(db_, [&](long rows) {
                return confirm(
                    QStringLiteral("Es werden %1 IST-Leistungen des Jahres 2005 gelöscht und aus den "
                                   "SOLL-Leistungen neu erzeugt. OK?")
                        .arg(rows));
            }) != ConfirmedChange::Result::Done)
            return false;
        logChange(QStringLiteral("%1 IST-Monate 2005 gelöscht, werden neu erzeugt").arg(change.count()));
        // Starts only after the change has reported Done, so a failure here does not bring the
        // deleted months back. The two log entries keep deletion and generation apart for that
        // reason.
        const bool generated = plan.Erzeuge_Ist_Saetze_Alle_Kunden(2005, false);
        logChange(generated ? QStringLiteral("IST-Leistungen 2005 neu erzeugt")
                            : QStringLiteral("Erzeugung der IST-Leistungen 2005 nicht vollständig"));
        return generated;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// Asks no question and catches nothing: an exception from either call reaches the caller, and the
// log entry is then not written.
void TyrolChange2005::VerweiseAktualisieren() {
    Globales::LeistungsverweiseAktualisieren(QStringLiteral("SOLL"));
    Globales::LeistungsverweiseAktualisieren(QStringLiteral("IST"));
    logChange(QStringLiteral("Verweise auf die Preisliste aktualisiert"));
}
