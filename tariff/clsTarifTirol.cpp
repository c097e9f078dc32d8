#include "tariff/clsTarifTirol.h"

#include "core/base/Clock.h"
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
            if (!code.isEmpty())
                specialCodes_ << QString::number(code.at(0).unicode());
        }
    } catch (const AppError&) {
        specialCodes_.clear();
    }
}

QString clsTarifTirol::codeCondition(const QString& column) const {
    const QString letter = QStringLiteral("Asc(%1) = Asc(%2)").arg(column, SqlValue::Text(kehrbuchstabe_));
    if (specialCodes_.isEmpty())
        return letter;
    return QStringLiteral("(%1 OR Asc(%2) IN (%3))").arg(letter, column, specialCodes_.join(QLatin1Char(',')));
}

std::optional<int> clsTarifTirol::count(const QString& key, const QString& sql) {
    const auto cached = cache_.constFind(key);
    if (cached != cache_.constEnd())
        return *cached;
    try {
        RecordsetPtr rows = db_.GetConnection().Execute(sql);
        if (rows->Eof())
            return std::nullopt;
        const int n = rows->Value(0).toInt();
        cache_.insert(key, n);
        return n;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

std::optional<int> clsTarifTirol::GetAnzahlIst(int jahr, const QString& lnr, int lfdNr) {
    const QString key = QStringLiteral("#%1%2%3").arg(jahr, 4, 10, QLatin1Char('0')).arg(lnr).arg(
        lfdNr, 3, 10, QLatin1Char('0'));
    return count(key, QStringLiteral("SELECT Count(*) AS ANZID FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
                                     "DLIstDetail.ID_DLIst WHERE DLIstDetail.Jahr = ") +
                          SqlValue::Whole(jahr) + QStringLiteral(" AND ") +
                          codeCondition(QStringLiteral("DLIstDetail.IstVorgabe")) +
                          QStringLiteral(" AND DLIst.KundenNr = ") + SqlValue::Whole(kundenId_) +
                          QStringLiteral(" AND DLIst.LNRNr = ") + SqlValue::Text(lnr) +
                          QStringLiteral(" AND DLIst.lfdNr = ") + SqlValue::Whole(lfdNr) + QLatin1Char(';'));
}

std::optional<int> clsTarifTirol::GetAnzahlSoll(const QString& lnr, int lfdNr) {
    const QString key = QStringLiteral("#%1%2%3")
                            .arg(Clock::today().year(), 4, 10, QLatin1Char('0'))
                            .arg(lnr)
                            .arg(lfdNr, 3, 10, QLatin1Char('0'));
    return count(key, QStringLiteral("SELECT Count(*) AS ANZID FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
                                     "DLSollDetail.ID_DLSoll WHERE ") +
                          codeCondition(QStringLiteral("DLSollDetail.SollVorgabe")) +
                          QStringLiteral(" AND DLSoll.KundenNr = ") + SqlValue::Whole(kundenId_) +
                          QStringLiteral(" AND DLSoll.LNR = ") + SqlValue::Text(lnr) +
                          QStringLiteral(" AND DLSoll.lfdNr = ") + SqlValue::Whole(lfdNr) + QLatin1Char(';'));
}
