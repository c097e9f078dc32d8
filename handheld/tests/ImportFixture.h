#pragma once

#include "core/db/BoundStatement.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "handheld/tests/ExportFixture.h"
#include "handheld/tests/HandheldPlayer.h"

#include <QStringList>
#include <sqlite3.h>

// Journeymen whose files were filled by a real export of customers due in
// March 2026, with readers for the staging tables.
class ImportFixture : public ExportFixture {
protected:
    // `count` customers numbered from `firstKnr`, each with one planned
    // chimney sweep in March, exported to the journeyman's file.
    QList<qint64> exportCustomers(qint64 journeyman, int count, int firstKnr) {
        QList<qint64> ids;
        for (int i = 0; i < count; ++i) {
            const qint64 id = customer(QString::number(firstKnr + i), {{"Name1", QStringLiteral("Kunde%1").arg(firstKnr + i)}});
            plan(id, 3, "K", {{"Datum", QDate(2026, 3, 10)}});
            ids << id;
        }
        ExportSettings s = settings();
        s.Gesellen = {journeyman};
        s.KNRVon = QString::number(firstKnr);
        s.KNRBis = QString::number(firstKnr + count - 1);
        if (count > 100)
            interaction().answerMessage(6); // more than 100 customers: yes
        exportWith(s);
        interaction().clear();
        return ids;
    }

    // Rows of the company database, each "a|b|c".
    QStringList staged(const QString& sql) const {
        clsDatabase company;
        QStringList all;
        for (RecordsetPtr r = company.GetConnection().Execute(sql); !r->Eof(); r->MoveNext()) {
            QStringList cells;
            for (int c = 0; c < r->FieldCount(); ++c)
                cells << r->Value(c).toString();
            all << cells.join(QLatin1Char('|'));
        }
        return all;
    }
    qint64 stagedCount(const QString& table, const QString& where = QStringLiteral("1 = 1")) const {
        return staged(QStringLiteral("SELECT Count(*) FROM %1 WHERE %2").arg(table, where)).value(0).toLongLong();
    }
    // DLSoll.ID of the customer's one planned service.
    qint64 plannedOf(qint64 customerId) const {
        return staged(QStringLiteral("SELECT ID FROM DLSoll WHERE KundenNr = %1").arg(customerId)).value(0).toLongLong();
    }
    // Every staging row, for before/after comparisons.
    QStringList allStaged() const {
        QStringList all;
        for (const char* table : {"EKK_KUNDEN", "EKK_LEISTUNGEN", "EKK_EVIDENZ", "EKK_SIGNATUR"})
            all << staged(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(table)));
        return all;
    }

    // The first column of a journeyman file's rows.
    QList<qint64> column(int number, const QString& sql) const {
        QList<qint64> values;
        for (const QString& row : rows(sql, number))
            values << row.section(QLatin1Char('|'), 0, 0).toLongLong();
        return values;
    }

    // A statement run on a file straight through SQLite (triggers the
    // layer's dialect does not know).
    static void sqliteExec(const QString& path, const QString& sql) {
        SqliteConnection connection(path);
        char* error = nullptr;
        if (sqlite3_exec(connection.file().handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << error;
            sqlite3_free(error);
        }
    }
};
