/*
 * Fills the statistics columns of the customer table DS, supplies the crosstab queries that count
 * objects by them and turns the crosstab rows into report fields. Refill writes chimney counts,
 * storeys and, on request, heating data, which the queries from Crosstabs then group.
 * ObjectStatRows relies on the column layout of those queries. The classification functions are a
 * second way to set heating data and object types, for a chosen group of customers at once.
 */
#include "customers/ObjectStatistics.h"

#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "core/util/TextHelpers.h"
#include "core/util/ValueReading.h"
#include "reports/ListDataset.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"

#include <cmath>

namespace ObjectStatistics {
namespace {

// Service numbers are text of four digits, so 101 becomes 0101 and Between follows the numeric
// order.
QString objectStatService(int number) {
    return Globales::SQLString(QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
}

// The year is tested in a subquery and not by a join: a service with several detail lines in that
// year would otherwise appear several times, and its Z1 would be summed once for each.
QString objectStatPerformedRange(const RefillOptions& o) {
    return QStringLiteral("WHERE (((DLIst.LNRNr) Between ") + objectStatService(o.chimneyFrom) +
           QStringLiteral(" And ") + objectStatService(o.chimneyTo) +
           QStringLiteral(") AND DLIst.ID IN (Select ID_DLIst FROM DLIstdetail WHERE Jahr= ") +
           QString::number(o.previousYear) + QStringLiteral("))  ");
}

// Planned services are limited by number only; previousYear has no part here.
QString objectStatPlannedRange(const RefillOptions& o) {
    return QStringLiteral("WHERE (((DLSoll.LNR) Between ") + objectStatService(o.chimneyFrom) +
           QStringLiteral(" And ") + objectStatService(o.chimneyTo) + QStringLiteral(")) ");
}

// The index counts from 0 and the row just handled is included: of 3 rows, index 0 gives 33 and
// index 2 gives 100. A count of 0 or less gives 100 and avoids the division.
int objectStatPercent(int index, int count) {
    return count <= 0 ? 100 : int(std::lround((index + 1) * 100.0 / count));
}

// Writes one column per row of a query: "UPDATE DS SET column = value WHERE ID = id".
void objectStatApply(clsDatabase& db, const QString& sql, const QString& column, const QString& valueColumn,
                     const QString& step, const std::function<void(const QString&, int)>& progress) {
    if (progress)
        progress(step, 0);
    Connection& connection = db.GetConnection();
    RecordsetPtr rs = connection.OpenRecordset(sql);
    // The count serves the progress display only; the loop itself runs until Eof.
    const int count = rs->RecordCount();
    int index = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++index) {
        // The query must deliver the customer's ID next to the value column. A Null value is
        // written as NULL, not as 0. Customers the query does not return are not touched and keep
        // what the column held before.
        const QVariant value = rs->Value(valueColumn);
        connection.Execute(QStringLiteral("UPDATE DS SET ") + column + QStringLiteral(" = ") +
                           (value.isNull() ? QStringLiteral("NULL") : QString::number(value.toLongLong())) +
                           QStringLiteral(" WHERE ID = ") +
                           QString::number(rs->Value(QStringLiteral("ID")).toLongLong()) + QLatin1Char(';'));
        if (progress)
            progress(step, objectStatPercent(index, count));
    }
}

// Takes the boilers of each customer in order of KeNr: the first counts as the central heating,
// with year and fuel, and each later one as a single stove. With three boilers the second and
// third both write BrennstoffEinzel, so the fuel of the third remains. The flags are only set to
// True here, never back to False, and a customer without boilers is left as is.
void objectStatInstallations(clsDatabase& db, const std::function<void(const QString&, int)>& progress) {
    const QString step = QStringLiteral("Aktualisiere Anlagendaten aus Kesseldaten...");
    if (progress)
        progress(step, 0);
    Connection& connection = db.GetConnection();
    RecordsetPtr customers = connection.OpenRecordset(QStringLiteral("SELECT DS.ID FROM DS WHERE (1=1);"));
    const int count = customers->RecordCount();
    int index = 0;
    for (; !customers->Eof(); customers->MoveNext(), ++index) {
        const QString id = QString::number(customers->Value(0).toLongLong());
        // The inner joins drop a boiler whose plant type, fuel or additional heating has no match
        // in its table. The first row is therefore the first boiler with all three, not
        // necessarily the lowest KeNr.
        RecordsetPtr boilers = connection.OpenRecordset(
            QStringLiteral(
                "SELECT KDKesseldaten.KundenID, KDKesseldaten.KeNr, KDAnlagenarten.Anlagenbezeichnung, "
                "KDKesseldaten.BJ, KDBrennstoffarten.Brennstoffname, KDKesseldaten.OEFG "
                "FROM (KDBrennstoffarten INNER JOIN (KDAnlagenarten INNER JOIN KDKesseldaten ON "
                "KDAnlagenarten.Anlagenartnummer = KDKesseldaten.Art) ON "
                "KDBrennstoffarten.Brennstoffnummer = KDKesseldaten.BAR) INNER JOIN KDZusHeizungen "
                "ON KDKesseldaten.SON = KDZusHeizungen.HeizungenZusatz "
                "WHERE KDKesseldaten.KundenID = ") +
            id + QStringLiteral(" ORDER BY KDKesseldaten.KundenID, KDKesseldaten.KeNr;"));
        bool first = true;
        for (; !boilers->Eof(); boilers->MoveNext()) {
            // The fuel column of DS is filled from OEFG; the joined fuel name is not read.
            const QVariant oefg = boilers->Value(QStringLiteral("OEFG"));
            const QString fuel = oefg.isNull() ? QStringLiteral("NULL") : QString::number(oefg.toInt());
            if (first) {
                const QVariant bj = boilers->Value(QStringLiteral("BJ"));
                connection.Execute(QStringLiteral("UPDATE DS SET Zentralheizung = True, Anlagebaujahr = ") +
                                   (bj.isNull() ? QStringLiteral("NULL") : QString::number(bj.toInt())) +
                                   QStringLiteral(", BrennstoffZentral = ") + fuel +
                                   QStringLiteral(" WHERE ID = ") + id + QLatin1Char(';'));
                // From here on the customer's remaining rows take the single stove branch.
                first = false;
            } else {
                connection.Execute(QStringLiteral("UPDATE DS SET Einzelofen = True, BrennstoffEinzel = ") +
                                   fuel + QStringLiteral(" WHERE ID = ") + id + QLatin1Char(';'));
            }
        }
        if (progress)
            progress(step, objectStatPercent(index, count));
    }
}

QString objectStatTypeCrosstab(const QString& where) {
    // The fixed IN list makes the six type columns exist even when no object has that type, and
    // keeps them in this order.
    return QStringLiteral(
               "TRANSFORM Count(DS.ID) AS AnzahlvonID SELECT DS.Ort, Count(DS.ID) AS Gesamt From DS ") +
           where + QStringLiteral(" GROUP BY DS.Ort ORDER BY DS.Ort PIVOT DS.ObjektTyp IN (1,2,3,4,5,6);");
}

// The crosstab rows: the grouping columns stand before the total, the
// object types 1 to 6 after it.
class ObjectStatRows : public ListDataset {
public:
    // The start defines the same fields as a record, so both stages know the same names.
    void defineStart(ListPrintContext& c) override { defineRecord(c); }
    void defineRecord(ListPrintContext& c) override {
        using ReportEngine::ReportValue;
        namespace Type = ReportEngine::ValueType;
        const Recordset& r = c.record;
        // The total's position tells how many grouping columns there are. With BrennstoffZentral
        // and AnlageBaujahr before it, it is 2, and the row's label reads like "3 / 1995". Without
        // a total column it is -1: the label stays empty and the total becomes 0.
        const int total = totalColumn(r);
        QStringList group;
        for (int i = 0; i < total; ++i)
            group << Globales::TextOf(r.Value(i));
        // A crosstab cell without objects is Null and is printed as 0.
        const auto number = [](const QVariant& value) {
            return ReportValue::fromContent(QString::number(value.isNull() ? 0 : value.toLongLong()),
                                            Type::Number);
        };
        c.names.defineField(c.dataset + QStringLiteral(".Zeile"),
                            ReportValue::fromContent(group.join(QStringLiteral(" / ")), Type::Text));
        c.names.defineField(c.dataset + QStringLiteral(".Gesamt"),
                            number(total >= 0 ? r.Value(total) : QVariant()));
        for (int type = 1; type <= 6; ++type) {
            // Type columns are found by their name, "1" to "6", not by position; a missing one
            // gives 0.
            const int index = r.FieldIndex(QString::number(type));
            c.names.defineField(c.dataset + QStringLiteral(".Typ") + QString::number(type),
                                number(index >= 0 ? r.Value(index) : QVariant()));
        }
    }

private:
    static int totalColumn(const Recordset& r) {
        // The crosstabs by place call their total Gesamt, the others Gesamtsumme von ID.
        for (const char* name : {"Gesamt", "Gesamtsumme von ID"}) {
            const int index = r.FieldIndex(QString::fromLatin1(name));
            if (index >= 0)
                return index;
        }
        return -1;
    }
};

} // namespace

// The factory makes a new ObjectStatRows on each call; the class keeps no state between records.
void RegisterDataset() {
    ListDataset::Register(QStringLiteral("ObjStat"), [] { return std::make_unique<ObjectStatRows>(); });
}

// Both forms return ID and AnzahlFaenge, the two columns objectStatApply reads, so Refill need not
// know which one it runs.
QString ChimneyCountSql(const RefillOptions& o) {
    if (o.performedServices)
        return QStringLiteral(
                   "SELECT DS.ID, DS.KNR, Sum(DLIst.Z1) AS AnzahlFaenge FROM (DS INNER JOIN DLIst ON "
                   "DS.ID = DLIst.KundenNr) ") +
               objectStatPerformedRange(o) + QStringLiteral("GROUP BY DS.ID, DS.KNR;");
    return QStringLiteral("SELECT DS.ID, Sum(DLSoll.Z1) AS AnzahlFaenge FROM DS INNER JOIN DLSoll ON DS.ID = "
                          "DLSoll.KundenNr ") +
           objectStatPlannedRange(o) + QStringLiteral("GROUP BY DS.ID;");
}

// The last two digits of a service number are taken as the storey, and the highest one counts: a
// customer with 0101 and 0203 gets 3. CLng makes the maximum numeric and needs digits in those two
// places.
QString StoreySql(const RefillOptions& o) {
    if (o.performedServices)
        return QStringLiteral(
                   "SELECT DS.ID, Max(clng((Right([LNRNr],2)))) AS MaxGeschoss FROM DS INNER JOIN DLIst "
                   "ON DS.ID = DLIst.KundenNr ") +
               objectStatPerformedRange(o) + QStringLiteral("GROUP BY DS.ID;");
    return QStringLiteral(
               "SELECT DS.ID, Max(clng((Right([LNR],2)))) AS MaxGeschoss FROM DS INNER JOIN DLSoll ON "
               "DS.ID = DLSoll.KundenNr ") +
           objectStatPlannedRange(o) + QStringLiteral("GROUP BY DS.ID;");
}

// Both queries use the same options, so counts and storeys come from the same kind of service. An
// empty progress function is allowed; every step checks it before calling.
void Refill(clsDatabase& db, const RefillOptions& options,
            const std::function<void(const QString&, int)>& progress) {
    objectStatApply(db, ChimneyCountSql(options), QStringLiteral("AnzahlFaenge"),
                    QStringLiteral("AnzahlFaenge"), QStringLiteral("Aktualisiere Anzahl der Kehrungen..."),
                    progress);
    objectStatApply(db, StoreySql(options), QStringLiteral("Geschosse"), QStringLiteral("MaxGeschoss"),
                    QString::fromUtf8("Aktualisiere Geschoss-Höhen..."), progress);
    // Runs last and only on request; it writes heating columns, which the two steps before do not
    // touch.
    if (options.fromInstallations)
        objectStatInstallations(db, progress);
}

// Each entry ends with its statement. A new statement must put its grouping columns before the
// total, name the total as ObjectStatRows expects and pivot on the types 1 to 6, or the report
// fields stay empty or 0. Object type 0 is left out by each WHERE clause.
QList<Crosstab> Crosstabs() {
    const QString types = QStringLiteral("Objektstatistik Kehrobjekte");
    const QString pivot = QStringLiteral("PIVOT DS.ObjektTyp IN  (1,2,3,4,5,6);");
    const QString count = QStringLiteral("TRANSFORM Count(DS.ID) AS AnzahlvonID ");
    return {
        {QStringLiteral("Kehrobjekte gesamt"), types, QString(),
         objectStatTypeCrosstab(QStringLiteral("Where (((DS.ObjektTyp) <> 0))"))},
        {QStringLiteral("Kehrobjekte Ortsklasse A"), types, QString(),
         objectStatTypeCrosstab(QStringLiteral("Where (((DS.ObjektTyp) <> 0) And ((DS.Ortsklasse) = 1))"))},
        {QStringLiteral("Kehrobjekte Ortsklasse B"), types, QString(),
         objectStatTypeCrosstab(QStringLiteral("Where (((DS.ObjektTyp) <> 0) And ((DS.Ortsklasse) = 2))"))},
        {QString::fromUtf8("Kehrobjekte Anzahl Rauchfänge"),
         QString::fromUtf8("Objektstatistik Spezifische Daten Fänge"), QStringLiteral("FAENGE"),
         count +
             QStringLiteral(
                 "SELECT DS.AnzahlFaenge, Count(DS.ID) AS [Gesamtsumme von ID] From DS Where ObjektTyp "
                 "<> 0 GROUP BY DS.AnzahlFaenge ") +
             pivot},
        {QStringLiteral("Kehrobjekte Geschosse"),
         QStringLiteral("Objektstatistik Spezifische Daten Geschosse"), QStringLiteral("FAENGE"),
         count +
             QStringLiteral(
                 "SELECT DS.Geschosse, Count(DS.ID) AS [Gesamtsumme von ID] From DS Where ObjektTyp "
                 "<> 0 GROUP BY DS.Geschosse ") +
             pivot},
        {QString::fromUtf8("Objekte nur Einzelöfen"), QStringLiteral("Objektstatistik Beheizung"), QString(),
         count +
             QStringLiteral("SELECT BrennstoffEinzel ,Count(DS.ID) AS [Gesamtsumme von ID] From DS Where "
                            "((ObjektTyp <> 0) AND (Zentralheizung=false) AND (Einzelofen=TRUE)) GROUP BY "
                            "BrennstoffEinzel ") +
             pivot},
        {QStringLiteral("Objekte nur Zentralheizung"), QStringLiteral("Objektstatistik Beheizung Baujahr"),
         QString(),
         count +
             QStringLiteral(
                 "SELECT BrennstoffZentral, AnlageBaujahr ,Count(DS.ID) AS [Gesamtsumme von ID] From "
                 "DS Where ((ObjektTyp <> 0) AND (Zentralheizung=true) AND (Einzelofen=false)) GROUP "
                 "BY BrennstoffZentral, AnlageBaujahr ") +
             pivot},
        {QStringLiteral("Objekte Zentralheizung und Einzelofen"),
         QStringLiteral("Objektstatistik Beheizung Baujahr Einzel & Zentral"), QString(),
         count +
             QStringLiteral(
                 "SELECT BrennstoffZentral, BrennstoffEinzel , AnlageBaujahr ,Count(DS.ID) AS "
                 "[Gesamtsumme von ID] From DS Where ((ObjektTyp <> 0) AND (Zentralheizung=true) AND "
                 "(Einzelofen=TRUE)) GROUP BY BrennstoffZentral, BrennstoffEinzel, AnlageBaujahr ") +
             pivot},
    };
}

// Gives the WHERE clause for the chosen target. The first two targets look at planned services in
// DLSoll, by service number or by the number of the construction type.
QString ClassificationCondition(const Classification& c) {
    QString pattern = c.pattern;
    // The question mark becomes the one-character wildcard of LIKE: 01?3 turns into 01_3 and
    // matches 0113 as well as 0123.
    pattern.replace(QLatin1Char('?'), QLatin1Char('_'));
    switch (c.target) {
    case Target::WithServiceNumber:
        return QStringLiteral("WHERE DS.ID IN (SELECT DLSoll.KundenNr FROM DLSoll WHERE DLSoll.LNR LIKE ") +
               Globales::SQLString(pattern) + QLatin1Char(')');
    case Target::WithConstructionType:
        return QStringLiteral("WHERE DS.ID IN (SELECT DLSoll.KundenNr FROM DLSoll INNER JOIN BA ON BA.ID = "
                              "DLSoll.Bauart WHERE BA.BANummer LIKE ") +
               Globales::SQLString(pattern) + QLatin1Char(')');
    case Target::AllCustomers:
        // No condition at all, so the update reaches every row of DS.
        break;
    }
    return QString();
}

// Only the values that are given enter the SET list; columns without one keep their content. Year
// 1995 and single fuel 2 for all customers set Anlagebaujahr to 1995, BrennstoffEinzel to 2 and
// Einzelofen to true.
QString ClassificationStatement(const Classification& c) {
    QStringList set;
    if (c.year)
        set << QStringLiteral("DS.Anlagebaujahr = ") + QString::number(*c.year);
    // A fuel also sets the matching heating flag, because the heating crosstabs select by the
    // flags and not by the fuel.
    if (c.singleFuel)
        set << QStringLiteral("DS.BrennstoffEinzel = ") + QString::number(*c.singleFuel) +
                   QStringLiteral(", DS.Einzelofen = true");
    if (c.centralFuel)
        set << QStringLiteral("DS.BrennstoffZentral = ") + QString::number(*c.centralFuel) +
                   QStringLiteral(", DS.Zentralheizung = true");
    if (c.objectType)
        set << QStringLiteral("DS.Objekttyp = ") + QString::number(*c.objectType);
    // Without a value there is nothing to set and the UPDATE would be invalid SQL; callers must
    // take the empty text as nothing to run.
    if (set.isEmpty())
        return QString();
    return QStringLiteral("UPDATE DS SET ") + set.join(QStringLiteral(", ")) + QLatin1Char(' ') +
           ClassificationCondition(c) + QLatin1Char(';');
}

std::optional<int> ReadYear(const QString& text) {
    const auto value = Globales::ReadNumberText(text.trimmed());
    // Rejects text that is no number, fractions such as 1995.5 and years outside 1900 to 9999. The
    // range test also ensures that the conversion to int below fits.
    if (!value || std::floor(*value) != *value || *value < 1900 || *value > 9999)
        return std::nullopt;
    return int(*value);
}

} // namespace ObjectStatistics
