#pragma once

#include "core/db/BoundStatement.h"
#include "core/db/clsDatabase.h"
#include "handheld/StagingColumns.h"
#include "handheld/tests/ExportFixture.h"

#include <QDateTime>
#include <QTimeZone>
#include <QStringList>

// Returned handheld results in the staging tables of the Wien firm: staged
// customers with their signature, services and register lines, values cut
// by the staging tables' copy rule as an import stores them.
class TakeOverFixture : public ExportFixture {
protected:
    static QDateTime signedAt() { return QDateTime(QDate(2026, 3, 12), QTime(10, 30), Qt::UTC); }

    // Stages the customer (his number and name from DS) with one signature.
    void stageCustomer(qint64 id, const QVariantMap& columns = {}, const QByteArray& picture = "PNG") {
        clsDatabase db;
        const QVariant knr = scalar(QStringLiteral("SELECT KNR FROM DS WHERE ID = %1").arg(id));
        QVariantMap values{{"ID", id},          {"GeselleID", geselle},  {"KNR", knr},
                           {"Strasse", "Gasse 1"}, {"PLZ", "1010"},        {"Ort", "Wien"},
                           {"Barzahler", false},   {"Erledigt", true},     {"BezahlterBetrag", 0}};
        values.insert(QStringLiteral("Name"), QString(QStringLiteral("Kunde ") + knr.toString()));
        insert(db, QStringLiteral("EKK_KUNDEN"), values, columns);
        insert(db, QStringLiteral("EKK_SIGNATUR"),
               {{"ID", 500 + id}, {"KundenID", id}, {"Jahr", 2026}, {"Monat", 3}, {"Unterschrift", picture},
                {"Timestamp", signedAt()}},
               {});
    }
    // A staged service line exported from the planned service (0: flat rate
    // or advance, Null: added on the handheld), returned done as planned
    // unless the columns say otherwise.
    void stageService(qint64 customerId, const QVariant& leistungsId, const QVariantMap& columns = {}) {
        clsDatabase db;
        insert(db, QStringLiteral("EKK_LEISTUNGEN"),
               {{"ID", ++serviceKey_}, {"KundenID", customerId}, {"LeistungsID", leistungsId}, {"DetailID", 0},
                {"Gruppe", 1}, {"LNR", "1203"}, {"LfdNr", 0}, {"BauartKurz", "KAM"}, {"BauartLang", "Kamin gemauert"},
                {"Monat", 3}, {"Jahr", 2026}, {"Durchgefuehrt", true}, {"Preis", 24.0}, {"Kennung", "k"},
                {"Menge", 1}, {"Erledigt", true}, {"MonatVerschoben", 3}, {"JahrVerschoben", 2026},
                {"MengeDurchgefuehrt", 1}, {"KennungNeu", "k"}},
               columns);
    }
    void stageRegisterLine(qint64 customerId, qint64 evidenzId, int zeile, const QVariant& erledigtDatum) {
        clsDatabase db;
        insert(db, QStringLiteral("EKK_EVIDENZ"),
               {{"ID", ++serviceKey_}, {"KundenID", customerId}, {"EvidenzID", evidenzId}, {"Zeile", zeile},
                {"Erledigt", true}, {"ErledigtDatum", erledigtDatum}},
               {});
    }

    // The rows of a company query, each "a|b|c".
    QStringList companyRows(const QString& sql) {
        clsDatabase db;
        QStringList all;
        for (RecordsetPtr r = db.GetConnection().Execute(sql); !r->Eof(); r->MoveNext()) {
            QStringList cells;
            for (int c = 0; c < r->FieldCount(); ++c)
                cells << r->Value(c).toString();
            all << cells.join(QLatin1Char('|'));
        }
        return all;
    }

private:
    static void insert(clsDatabase& db, const QString& table, QVariantMap values, const QVariantMap& columns) {
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        const StagingColumns copyRule(db.GetConnection(), table);
        QStringList names, marks;
        QVariantList bound;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            names << QLatin1Char('[') + it.key() + QLatin1Char(']');
            marks << QStringLiteral("?");
            bound << copyRule.fit(it.key(), it.value());
        }
        BoundStatement insert(db.GetConnection(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                      .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (int i = 0; i < bound.size(); ++i)
            insert.bind(i, bound[i]);
        insert.execute();
    }

    qint64 serviceKey_ = 0;
};
