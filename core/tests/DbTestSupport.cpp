#include "core/tests/DbTestSupport.h"

#include "core/db/Connection.h"
#include "core/util/AppError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace DbTest {

namespace {
QString text(const QVariant& v) {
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
        return QString::number(v.toDouble(), 'g', 12);
    default:
        return v.toString();
    }
}
} // namespace

QString rows(Recordset& rs) {
    QStringList lines;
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

void startSecondProcess(QProcess& process, const char* variable, const QString& value, const char* test) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, value);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
}

::testing::AssertionResult secondProcessPassed(QProcess& process) {
    // One of several processes may have finished while the test waited for another.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(60000))
        return ::testing::AssertionFailure() << "the second process did not finish";
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitCode() != 0 || !output.contains("[  PASSED  ] 1 test"))
        return ::testing::AssertionFailure() << output.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace DbTest
