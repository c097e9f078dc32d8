/*
 * Flattens recordsets into one string and runs SQL for tests. The two runners treat errors
 * differently: run reports a failed statement as a test failure and goes on with the next, while
 * query returns the error as text, so a case can expect it like a result.
 */
#include "core/tests/DbTestSupport.h"

#include "core/db/Connection.h"
#include "core/util/AppError.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace DbTest {

namespace {
QString text(const QVariant& v) {
    // Tested first, because a null value would otherwise convert to an empty string or 0 and look
    // like real data.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::Double:
        // Twelve significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
        return QString::number(v.toDouble(), 'g', 12);
    default:
        return v.toString();
    }
}
} // namespace

QString rows(Recordset& rs) {
    QStringList lines;
    // Leaves the recordset at its end; without rows the result is an empty string.
    while (!rs.Eof()) {
        QStringList fields;
        for (int i = 0; i < rs.FieldCount(); ++i)
            fields.append(text(rs.Value(i)));
        lines.append(fields.join('|'));
        rs.MoveNext();
    }
    return lines.join(';');
}

void run(Connection& connection, const QStringList& statements) {
    for (const QString& sql : statements) {
        try {
            connection.Execute(sql);
        } catch (const AppError& error) {
            ADD_FAILURE() << sql.toStdString() << ": " << error.what();
        }
    }
}

QString query(Connection& connection, const QString& sql) {
    try {
        RecordsetPtr rs = connection.Execute(sql);
        return rows(*rs);
    } catch (const AppError& error) {
        return QStringLiteral("ERROR ") + QString::number(error.err.Number) + ": " + error.err.Description;
    }
}

} // namespace DbTest
