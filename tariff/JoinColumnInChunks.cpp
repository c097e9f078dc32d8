/*
 * Walks the recordset once to its end, collecting values in one text that is handed over and
 * restarted whenever it is full.
 */
#include "tariff/JoinColumnInChunks.h"

#include "core/db/Recordset.h"

namespace Globales {

QStringList JoinColumnInChunks(Recordset& records, const QString& separator, int n) {
    QStringList chunks;
    QString current;
    int inChunk = 0;
    for (; !records.Eof(); records.MoveNext()) {
        if (inChunk > 0)
            current += separator;
        current += records.Value(0).toString();
        // A size below 1 counts as 1, so each value becomes its own text.
        if (++inChunk == std::max(n, 1)) {
            chunks << current;
            current.clear();
            inChunk = 0;
        }
    }
    if (!current.isEmpty())
        chunks << current;
    return chunks;
}

} // namespace Globales
