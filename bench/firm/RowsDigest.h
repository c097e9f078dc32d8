#pragma once

#include <QString>
#include <QtGlobal>

class PreparedStatement;
struct sqlite3;

// The rows a statement reads, counted and summed up in a digest of every
// column as stored (a blob's bytes, a number's text, a Null apart from an
// empty text or 0), so that two sides of a benchmark can say in one line
// whether they left the same rows: a value changed, or moved to another
// row, changes the digest. The statement orders its rows by their own
// values, so the order the sides wrote them in does not count.
struct RowsDigest {
    qint64 rows = 0;
    QString digest; // the first twelve hex digits of a SHA-1

    // Reads the statement to its end and resets it.
    static RowsDigest Of(PreparedStatement& statement);
    static RowsDigest Of(sqlite3* db, const char* sql);
};
