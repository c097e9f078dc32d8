/*
 * Empties the working copy of the open items and derives a CREATE TABLE statement from an existing
 * table. The deletion looks for a pending booking batch twice, before the question and again
 * inside the transaction that deletes, and reports its own errors. The structure routine changes
 * nothing in the database and lets errors pass to its caller.
 */
#include "core/tools/DataMaintenance.h"

#include "core/base/ProcessValues.h"
#include "core/db/Recordset.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

namespace {

const QString kTitle = QStringLiteral("Ruvol 7100");

// One row is enough to know, so the query stops at the first; not being at the end means the batch
// holds lines.
bool batchPending(Connection& connection) {
    return !connection.Execute(QStringLiteral("SELECT TOP 1 ID FROM Buchungsstapel;"))->Eof();
}

void refuseWhileBatchPending() {
    Globales::ShowMessage(
        QString::fromUtf8(Globales::Lang("Im Buchungsstapel sind noch Buchungen vorhanden. Bitte lösen Sie "
                                         "zuerst den Buchungsstapel in der "
                                         "Kundenbuchhaltung auf. Die BuchungsOP's wurden nicht gelöscht!",
                                         "Ci sono ancora registrazioni nella pila di contabilità. Sciogliere "
                                         "prima la pila nella contabilità "
                                         "clienti. Le partite temporanee non sono state cancellate!")),
        MsgStyle::Exclamation, kTitle);
}

// The spaces around each word separate it from the column name before it. Both integer types map
// to INTEGER, so that difference is not kept; only text carries its length, for example TEXT(25).
QString typeText(const Field& field) {
    switch (field.Type) {
    case AdoType::SmallInt:
    case AdoType::Integer:
        return QStringLiteral(" INTEGER ");
    case AdoType::Single:
        return QStringLiteral(" SINGLE ");
    case AdoType::Double:
        return QStringLiteral(" DOUBLE ");
    case AdoType::Date:
        return QStringLiteral(" DATE ");
    case AdoType::Boolean:
        return QStringLiteral(" LOGICAL ");
    case AdoType::UnsignedTinyInt:
        return QStringLiteral(" BYTE ");
    case AdoType::VarWChar:
        return QStringLiteral(" TEXT(") + QString::number(field.DefinedSize) + QStringLiteral(") ");
    case AdoType::LongVarWChar:
        return QStringLiteral(" MEMO ");
    default:
        return QStringLiteral(" ACHTUNG ");
    }
}

} // namespace

namespace Globales {

void BuchungsOPLoeschen() {
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        // Checked before asking, so the user is not asked for a deletion that would be refused
        // anyway.
        if (batchPending(connection)) {
            refuseWhileBatchPending();
            return;
        }
        if (AskYesNo(QString::fromUtf8("Sie dürfen die BuchungsOP's nur löschen, wenn Sie keine Daten im "
                                       "Buchungstapel haben, d.h. wenn der Buchungsstapel in der "
                                       "Kundenbuchhaltung aufgelöst wurde. \r\nWollen Sie die temporär "
                                       "angelegten BuchungsOP's jetzt löschen?")) != MsgResult::Yes)
            return;
        // A batch begun on another workstation meanwhile keeps the working copy.
        TransactionScope transaction(connection);
        if (batchPending(connection)) {
            // Ended before the message appears, so that no transaction stays open while the user
            // reads it.
            transaction.rollback();
            refuseWhileBatchPending();
            return;
        }
        connection.Execute(QStringLiteral("Delete * from BuchungsOP;"));
        // Success is told only after the commit; an AppError thrown by the delete or the commit
        // skips the message and is reported below.
        transaction.commit();
        ShowMessage(QString::fromUtf8("Das Löschen der BuchungsOP's war erfolgreich!"), MsgStyle::Information,
                    kTitle);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

QString TabellenstrukturKopieren(const QString& table) {
    QString sql = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (");
    clsDatabase db;
    // Only the field descriptions are used, not the row, so an empty table serves as well. The
    // table name goes in as given, so one that needs brackets must arrive with them.
    RecordsetPtr rows =
        db.GetConnection().Execute(QStringLiteral("SELECT TOP 1 * FROM ") + table + QLatin1Char(';'));
    for (int i = 0; i < rows->FieldCount(); ++i) {
        const Field field = rows->FieldAt(i);
        sql += QLatin1Char('[') + field.Name + QLatin1Char(']') + typeText(field) + QStringLiteral(", ");
    }
    // Takes off the comma and space after the last column: "[Name] TEXT(25) , [Nr] INTEGER , "
    // ends as "[Name] TEXT(25) , [Nr] INTEGER " before the closing bracket.
    sql.chop(2);
    return sql + QStringLiteral(");");
}

} // namespace Globales
