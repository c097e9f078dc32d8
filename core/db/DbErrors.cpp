#include "core/db/DbErrors.h"

#include "core/base/ProcessValues.h"
#include "core/expression/ExpressionMessages.h"

#include <sqlite3.h>

namespace DbError {

void throwSqlite(sqlite3* db, int code, const QString& what) {
    const int primary = code & 0xff;
    const qint32 number = (primary == SQLITE_ERROR) ? Command : Provider;
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        text = QString::fromUtf8(Globales::Lang("Die Datenbank ist durch einen anderen Benutzer gesperrt",
                                                "Il database è bloccato da un altro utente")) +
               " (" + text + ")";
    throw AppError(number, what.isEmpty() ? text : text + "\r\n" + what, Source);
}

void raise(qint32 number, const QString& message) {
    throw AppError(number, message, Source);
}

void raiseFieldNotFound(const QString& name) {
    raise(ItemNotFound,
          QString::fromUtf8(Globales::Lang("Das Feld '%1' ist in der Datensatzgruppe nicht vorhanden.",
                                           "Il campo '%1' non esiste nel recordset."))
              .arg(name));
}

void raiseNestedTooDeeply(const QString& text) {
    raise(Command,
          ExpressionMessages::nestedTooDeeply(DeepestNesting) + QStringLiteral(": ") + text.left(200));
}

} // namespace DbError
