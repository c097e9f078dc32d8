/*
 * Decides whether a customer may be deleted and removes it with its dependent rows. Two tables of
 * SQL templates drive the work: one looks for rows that forbid the delete, the other clears what
 * belongs to the customer. Delete opens the transaction, repeats the check inside it, runs the
 * templates and the hook, and removes the DS row last. Any exception on the way leaves before the
 * commit.
 */
#include "customers/CustomerDeletion.h"

#include "core/base/ProcessValues.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "customers/CustomerHooks.h"

namespace CustomerDeletion {
namespace {

// The two words name the kind of rows found and are put into the sentence that Objection builds,
// so they must read well after "hat noch" and "ha ancora".
struct Guard {
    const char* sql; // %1 is the customer's ID
    const char* german;
    const char* italian;
};

// What keeps a customer: rows of its financial history.
const Guard kGuards[] = {
    {"SELECT TOP 1 ID FROM RG WHERE RGKundenNr = %1 OR RGUnterKundenNr = %1;", "Rechnungen", "fatture"},
    {"SELECT TOP 1 ID FROM AR WHERE KUNDENID = %1;", "Sofortrechnungen", "fatture immediate"},
    {"SELECT TOP 1 ID FROM OP WHERE KundenNr = %1;", "offene Posten", "partite aperte"},
    {"SELECT TOP 1 ID FROM KT WHERE KundenNr = %1;", "Kontobuchungen", "registrazioni"},
    {"SELECT TOP 1 KundenNr FROM Journal WHERE KundenNr = %1;", "Journalbuchungen", "registrazioni del giornale"},
    {"SELECT TOP 1 IDBOP FROM BuchungsOP WHERE KundenNr = %1;", "Buchungen", "registrazioni"},
    {"SELECT TOP 1 ID FROM Buchungsstapel WHERE KundenNr = %1;", "Buchungen im Buchungsstapel", "registrazioni"},
    {"SELECT TOP 1 ID FROM BarzahlerStapel WHERE KundenID = %1;", "Barzahlerbuchungen", "pagamenti in contanti"},
    {"SELECT TOP 1 ID FROM Mahnung WHERE KundenID = %1;", "Mahnungen", "solleciti"},
    {"SELECT TOP 1 DLIstDetail.ID_DLDetail FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst "
     "WHERE DLIst.KundenNr = %1 AND DLIstDetail.Fakturiert = True;",
     "verrechnete Leistungen", "prestazioni fatturate"},
};

// The customer's own rows, children before their parents.
const char* const kDependents[] = {
    "DELETE FROM DateiUpload WHERE KundenID = %1;",
    "DELETE FROM BefundMaengel WHERE IDBefund IN (SELECT ID FROM Befunde WHERE IDDS = %1);",
    "DELETE FROM Befunde WHERE IDDS = %1;",
    "DELETE FROM BefundAnlage WHERE IDKunde = %1;",
    "DELETE FROM BefundFang WHERE IDKunde = %1;",
    "DELETE FROM MangelKunde WHERE KundenID = %1;",
    "DELETE FROM DI WHERE KundenNr = %1;",
    "DELETE FROM DSAnsprechpartner WHERE IDDS = %1;",
    "DELETE FROM Dateien WHERE KundenNr = %1;",
    "DELETE FROM KDMessdaten WHERE KDID IN (SELECT ID FROM KDKesseldaten WHERE KundenID = %1);",
    "DELETE FROM KDKesseldaten WHERE KundenID = %1;",
    "DELETE FROM DLSollDetail WHERE ID_DLSOLL IN (SELECT ID FROM DLSoll WHERE KundenNr = %1);",
    "DELETE FROM DLSoll WHERE KundenNr = %1;",
    "DELETE FROM DLSollPauschal WHERE KundenNr = %1;",
    "DELETE FROM DLIstDetail WHERE ID_DLIst IN (SELECT ID FROM DLIst WHERE KundenNr = %1);",
    "DELETE FROM DLIst WHERE KundenNr = %1;",
    "DELETE FROM Evidenz WHERE KundenID = %1;",
};

// QString::arg replaces every occurrence of %1, which the invoice guard relies on because it names
// the customer twice.
QString withId(const char* sql, long customerId) {
    return QString::fromUtf8(sql).arg(customerId);
}

} // namespace

// The first guard with a row decides the message, so a customer with both invoices and open items
// is refused for "Rechnungen". The hooks are asked only when no guard has found anything.
QString Objection(clsDatabase& db, long customerId) {
    Connection& connection = db.GetConnection();
    for (const Guard& guard : kGuards) {
        RecordsetPtr rows = connection.Execute(withId(guard.sql, customerId));
        if (!rows->Eof())
            return QString::fromUtf8(Globales::Lang(
                       "Der Kunde, den Sie markiert haben, hat noch %1! Sie können diesen Kunden nicht löschen!",
                       "Il cliente scelto ha ancora %1! Non può cancellare questo cliente."))
                .arg(QString::fromUtf8(Globales::Lang(guard.german, guard.italian)));
    }
    return CustomerHooks::DeletionObjection(customerId);
}

// A result of 0 has two meanings: refused, or no DS row with this ID. Only a refusal writes to
// objection, so callers should pass an empty string to tell them apart.
long Delete(clsDatabase& db, long customerId, QString* objection) {
    Connection& connection = db.GetConnection();
    TransactionScope transaction(connection);
    // Checked again under the write lock: another workstation may have
    // billed or booked the customer since the first check.
    const QString reason = Objection(db, customerId);
    if (!reason.isEmpty()) {
        transaction.rollback();
        if (objection)
            *objection = reason;
        return 0;
    }
    // The order of the templates matters because several child deletes find their rows through the
    // parent table; once DLSoll is empty, its DLSollDetail rows could no longer be found.
    // DLIstDetail needs no filter on Fakturiert, since Objection has already refused customers
    // with billed lines.
    for (const char* sql : kDependents)
        connection.Execute(withId(sql, customerId));
    CustomerHooks::DeleteDependents(connection, customerId);
    long deleted = 0;
    connection.Execute(withId("DELETE FROM DS WHERE ID = %1;", customerId), &deleted);
    transaction.commit();
    return deleted;
}

} // namespace CustomerDeletion
