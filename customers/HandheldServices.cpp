/*
 * Collects a customer's services from the journeymen's SQLite databases into one text.
 * CurrentServicesText finds each path through DatabasePath and lets servicesOf open, read and
 * close that file on its own. A failure is logged and skips just that journeyman, so the others
 * still appear.
 */
#include "customers/HandheldServices.h"

#include "core/base/Registry.h"
#include "core/settings/clsOption.h"
#include "core/ui/ShowMessage.h"
#include "core/util/Format.h"

#include <QFileInfo>
#include <QVariant>
#include <optional>
#include <sqlite3.h>

namespace {

const QString kLogPrefix = QStringLiteral("Aktuelle Leistungen: ");

void logWhy(const QString& text) {
    Globales::WriteLog(kLogPrefix + text, 2);
}

QVariant columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return QVariant();
    // Text and blobs both end here and are read as UTF-8.
    default:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))));
    }
}

// The lines of one journeyman's services of the customer; nullopt when the
// database cannot be read (logged).
std::optional<QString> servicesOf(const QString& path, int journeyman, long customerId) {
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    // SQLite can hand out a handle even when opening fails, so the failure paths close it too; it
    // stays null only if none could be allocated.
    const auto close = [&db] {
        if (db)
            sqlite3_close(db);
    };
    // Opened read only, so a missing file is not created and the data cannot be changed from here.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        logWhy(QStringLiteral("Die Datenbank des Gesellen %1 ('%2') kann nicht geöffnet werden: %3")
                   .arg(journeyman)
                   .arg(path, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString()));
        close();
        return std::nullopt;
    }
    // Waits up to two seconds for a lock held by another connection before a read fails as busy.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    const char* sql =
        "SELECT LNR, BauartLang, Monat, Jahr, Menge, Kennung FROM Leistungen WHERE KundenID = ?";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        logWhy(QStringLiteral("Die Datenbank des Gesellen %1 ('%2') kann nicht gelesen werden: %3")
                   .arg(journeyman)
                   .arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        close();
        return std::nullopt;
    }
    sqlite3_bind_int64(statement, 1, customerId);
    QString lines;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        // Column numbers follow the order of the SELECT list, so a change there must be repeated
        // here. Month 3 of 2024 is written as 03/2024.
        const auto text = [statement](int column) {
            return Globales::Format(columnValue(statement, column));
        };
        lines += text(0) + QStringLiteral(": ") + text(1) + QStringLiteral(", ") +
                 Globales::Format(columnValue(statement, 2), QStringLiteral("00")) + QLatin1Char('/') +
                 text(3) + QStringLiteral("  ") + text(4) + text(5) + QStringLiteral("\r\n");
    }
    // The loop ends on errors as well as at the end of the rows. Only SQLITE_DONE means the list
    // is whole; otherwise the lines read so far are dropped.
    const bool complete = step == SQLITE_DONE;
    if (!complete)
        logWhy(QStringLiteral("Die Datenbank des Gesellen %1 ('%2') kann nicht gelesen werden: %3")
                   .arg(journeyman)
                   .arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    // The statement must go before the connection, as sqlite3_close refuses while one is open. The
    // error text above is read before either is released.
    sqlite3_finalize(statement);
    close();
    if (!complete)
        return std::nullopt;
    return lines;
}

// Pads to at least two digits: 7 becomes 07, 12 stays 12.
QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace HandheldServices {

QString DatabasePath(int journeymanNumber) {
    return Registry::value(QStringLiteral("Options\\TextBox_Values"),
                           QStringLiteral("DBGesellen") + twoDigits(journeymanNumber),
                           Globales::JourneymanDatabaseDefaultPath(journeymanNumber));
}

QString CurrentServicesText(long customerId, const QList<int>& journeymanNumbers) {
    QString text;
    for (int journeyman : journeymanNumbers) {
        const QString path = DatabasePath(journeyman);
        if (!QFileInfo(path).isFile()) {
            logWhy(
                QStringLiteral("Der Geselle %1 hat keine Gerätedatenbank ('%2').").arg(journeyman).arg(path));
            continue;
        }
        const std::optional<QString> lines = servicesOf(path, journeyman, customerId);
        // Only nullopt skips the journeyman; a readable database without rows gives an empty text
        // and still gets its heading.
        if (!lines)
            continue;
        text += QStringLiteral("\r\nLeistungen auf Gerät Geselle ") + QString::number(journeyman) +
                QStringLiteral(": \r\n") + *lines;
    }
    return text;
}

} // namespace HandheldServices
