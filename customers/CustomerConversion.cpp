/*
 * Changes how a customer is billed and brings the performed services into line with the new mode.
 * The request is checked before the database is touched, and a refused one ends with false. After
 * that the customer row is updated, and the services are either rebuilt by the installed hook,
 * stripped of unbilled lines or left alone. Both steps share one transaction that is committed
 * only at the very end.
 */
#include "customers/CustomerConversion.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerHooks.h"

#include <QDate>
#include <QLocale>

namespace CustomerConversion {

// December is tested first because a fully billed year moves on to the next one: 2023/12 gives
// 2024/0. With nothing billed, 0/0 in 2024 also gives 2024/0, while 2024/5 stays as it is.
Point RegenerationPoint(int billedYear, int billedMonth, int currentYear) {
    if (billedMonth == 12)
        return {billedYear + 1, 0};
    if (billedYear == 0)
        return {currentYear, 0};
    return {billedYear, billedMonth};
}

bool Convert(clsDatabase& db, const Request& request) {
    if (request.mode < 0 || request.mode > 2)
        return false;
    if (request.mode != 0 && request.instalments <= 0) {
        Globales::ShowMessage(QString::fromUtf8(Globales::Lang(
                                  "Bitte geben Sie die Anzahl der Akontos pro Jahr an!",
                                  "Indicare il numero di acconti per anno!")),
                              MsgStyle::Exclamation, QString());
        return false;
    }
    // Mode 0 rebuilds whatever the mode was before, and mode 2 does so unless the customer comes
    // from mode 1. From 1 to 2 neither branch below runs and only the DS row changes.
    const bool regenerate = request.mode == 0 || (request.mode == 2 && request.previousMode != 1);
    if (regenerate && !CustomerHooks::RegenerationAvailable()) {
        // Converting would leave the performed services unconverted: say so
        // and change nothing.
        Globales::ShowMessage(
            QString::fromUtf8(Globales::Lang(
                "Die Umstellung auf diese Abrechnungsart ist in dieser Version noch nicht verfügbar: "
                "Dabei werden die Ist-Leistungen des Kunden aus seinen Soll-Leistungen neu erzeugt, "
                "und die Leistungsverwaltung fehlt noch.\r\nDie Abrechnungsart wurde nicht geändert.",
                "Il passaggio a questo tipo di conteggio non è ancora disponibile in questa versione: "
                "le prestazioni effettuate del cliente vengono ricreate dalle sue prestazioni previste, "
                "e la gestione delle prestazioni manca ancora.\r\nIl tipo di conteggio non è stato "
                "cambiato.")),
            MsgStyle::Information, QString());
        return false;
    }
    Connection& connection = db.GetConnection();
    const QString id = QString::number(request.customerId);
    try {
        TransactionScope transaction(connection);
        // The C locale writes the amount with a decimal point and no group separators, as in
        // 1234.5. A comma would be read as a separator in the SQL list.
        connection.Execute(QStringLiteral("UPDATE DS SET AbrechArt = ") + QString::number(request.mode) +
                           QStringLiteral(", AnzAkonto = ") + QString::number(request.instalments) +
                           QStringLiteral(", JahresPauschale = ") +
                           QLocale::c().toString(request.flatAmount, 'g', 15) + QStringLiteral(" WHERE ID = ") + id +
                           QLatin1Char(';'));
        bool done = true;
        if (regenerate) {
            const Point point = RegenerationPoint(request.billedYear, request.billedMonth, Clock::today().year());
            done = CustomerHooks::RegenerateServices(connection, request.customerId, point.year, point.month);
        } else if (request.mode == 1) {
            // Removes only the detail lines that are not billed; billed lines and the DLIst rows
            // above them stay.
            connection.Execute(QStringLiteral("DELETE FROM DLIstDetail WHERE Fakturiert = False AND ID_DLIst IN "
                                              "(SELECT ID FROM DLIst WHERE KundenNr = ") +
                               id + QStringLiteral(");"));
        }
        // Leaving before commit keeps the UPDATE above from being committed when the hook reports
        // failure.
        if (!done)
            return false;
        transaction.commit();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

} // namespace CustomerConversion
