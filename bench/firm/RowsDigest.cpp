/*
 * Feeds each column of each row into one running SHA-1, so equal digests mean equal rows in equal
 * order.
 */
#include "bench/firm/RowsDigest.h"

#include "bench/firm/PreparedStatement.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <sqlite3.h>

RowsDigest RowsDigest::Of(PreparedStatement& statement) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    RowsDigest read;
    while (statement.row()) {
        ++read.rows;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            // A Null adds "-" and an empty text adds nothing before the separator, which keeps
            // them apart.
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                hash.addData(QByteArrayView("-"));
            } else {
                // The blob first, then its size, as SQLite asks.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, c));
                hash.addData(QByteArrayView(bytes, sqlite3_column_bytes(statement, c)));
            }
            // Marks the column's end: "ab", "c" must not hash like "a", "bc".
            hash.addData(QByteArrayView("|"));
        }
    }
    // Lets the caller step the statement again from its first row.
    sqlite3_reset(statement);
    read.digest = QString::fromLatin1(hash.result().toHex().left(12));
    return read;
}

RowsDigest RowsDigest::Of(sqlite3* db, const char* sql) {
    PreparedStatement statement(db, sql);
    return Of(statement);
}
