/*
 * Counts the performed or planned month rows of a service line whose code makes them a sweep. The
 * constructor loads the special codes, codeCondition turns them and the sweep letter into a piece
 * of SQL, and both public counts run their statement through count, which keeps results in a
 * cache. The customer and the sweep letter must be set before counting, since both are taken from
 * the object's state.
 */
#include "tariff/clsTarifTirol.h"

#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "services/SqlValue.h"

#include <QDate>

clsTarifTirol::clsTarifTirol(clsDatabase& database) : db_(database) {
    // Without the list the counter counts the sweep letter alone.
    try {
        RecordsetPtr rows = db_.GetConnection().Execute(
            QStringLiteral("SELECT Code FROM PL WHERE Sondernummer = True AND SonderKehrung = True;"));
        for (; !rows->Eof(); rows->MoveNext()) {
            const QString code = rows->Value(0).toString();
            // Only the first character is kept, as its number, so it can be compared with Asc in
            // the statement.
            if (!code.isEmpty())
                specialCodes_ << QString::number(code.at(0).unicode());
        }
    } catch (const AppError&) {
        // Drops codes read before the error, so the counter never works with half a list.
        specialCodes_.clear();
    }
}

QString clsTarifTirol::codeCondition(const QString& column) const {
    const QString letter = QStringLiteral("Asc(%1) = Asc(%2)").arg(column, SqlValue::Text(kehrbuchstabe_));
    if (specialCodes_.isEmpty())
        return letter;
    // With the letter X and one special code K this gives an Asc comparison with 'X' OR one IN
    // (75). The outer brackets are needed, because callers join further conditions with AND.
    return QStringLiteral("(%1 OR Asc(%2) IN (%3))").arg(letter, column, specialCodes_.join(QLatin1Char(',')));
}

std::optional<int> clsTarifTirol::count(const QString& key, const QString& sql, const QVariantList& values) {
    const auto cached = cache_.constFind(key);
    if (cached != cache_.constEnd())
        return *cached;
    try {
        // The same text for every line of every customer: prepared once.
        BoundStatement rows(db_.GetConnection(), sql);
        // The values are bound by position and must follow the order of the question marks. The
        // code condition adds none, as its values are written into the text.
        for (qsizetype k = 0; k < values.size(); ++k)
            rows.bind(int(k), values[k]);
        rows.query();
        if (!rows.next())
            return std::nullopt;
        const int n = int(rows.integer(0));
        cache_.insert(key, n);
        return n;
    } catch (const AppError&) {
        // A failed count is not cached, so the next call tries again. Callers can tell it from a
        // true count of zero.
        return std::nullopt;
    }
}

std::optional<int> clsTarifTirol::GetAnzahlIst(int jahr, const QString& lnr, int lfdNr) {
    const QString key = QStringLiteral("#%1%2%3").arg(jahr, 4, 10, QLatin1Char('0')).arg(lnr).arg(
        lfdNr, 3, 10, QLatin1Char('0'));
    return count(key,
                 QStringLiteral("SELECT Count(*) AS ANZID FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
                                "DLIstDetail.ID_DLIst WHERE DLIstDetail.Jahr = ? AND ") +
                     codeCondition(QStringLiteral("DLIstDetail.IstVorgabe")) +
                     QStringLiteral(" AND DLIst.KundenNr = ? AND DLIst.LNRNr = ? AND DLIst.lfdNr = ?"),
                 {jahr, qint64(kundenId_), lnr, lfdNr});
}

std::optional<int> clsTarifTirol::GetAnzahlSoll(const QString& lnr, int lfdNr) {
    const QString key = QStringLiteral("#%1%2%3")
                            .arg(Clock::today().year(), 4, 10, QLatin1Char('0'))
                            .arg(lnr)
                            .arg(lfdNr, 3, 10, QLatin1Char('0'));
    return count(key,
                 QStringLiteral("SELECT Count(*) AS ANZID FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
                                "DLSollDetail.ID_DLSoll WHERE ") +
                     codeCondition(QStringLiteral("DLSollDetail.SollVorgabe")) +
                     QStringLiteral(" AND DLSoll.KundenNr = ? AND DLSoll.LNR = ? AND DLSoll.lfdNr = ?"),
                 {qint64(kundenId_), lnr, lfdNr});
}
