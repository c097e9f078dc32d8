/*
 * Turns one device record into one new row of KDMessdaten. importRecord finds the installation by
 * customer and installation number, refuses a negative loss, assesses the record against the
 * installation's targets and builds the full column list. That list serves twice: first to look
 * for an equal row, then to write the new one. It relies on DeviceImport::run having refused
 * damaged or undated records before.
 */
#include "installations/DeviceMeasurementImport.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/util/ValueReading.h"
#include "installations/DeviceRecordValues.h"
#include "installations/DeviceSettings.h"
#include "installations/FlueGas.h"
#include "installations/clsZIVMessung.h"

#include <cmath>

namespace {

// Absorbs the small differences a stored number may pick up: 9.3 and 9.3004 are the same, 9.3 and
// 9.301 are not. A null QVariant reads as 0, so an empty loss column matches a record without a
// loss value, but also a loss of 0.
bool importSameValue(const QVariant& stored, double value) {
    return std::fabs(stored.toDouble() - value) < 0.0005;
}

// The values a measurement row is written with, column by column.
QList<std::pair<QString, QVariant>> importMeasurementColumns(const clsZIVMessung& record, long installationId,
                                                             const QDate& date, bool passed) {
    using namespace DeviceRecordValues;
    // record.text(29) is the device's own comment and has no length limit here; importSetValue
    // cuts the result to the column.
    const QString comment =
        QStringLiteral("Brennstoff: ") + fuelName(record) + QStringLiteral(" - ") + record.text(29);
    const QString note = QStringLiteral("Daten per Messdatenübernahme am ") +
                         Clock::today().toString(QStringLiteral("dd.MM.yyyy")) +
                         QStringLiteral(" eingelesen!");
    return {
        {QStringLiteral("Prf"), true},
        {QStringLiteral("OEL"), oilFound(record)},
        {QStringLiteral("Text1"), note},
        {QStringLiteral("KDID"), QVariant::fromValue(static_cast<qint64>(installationId))},
        {QStringLiteral("MDDat"), date},
        {QStringLiteral("MAT"), record.number(41)},
        {QStringLiteral("CO"), QVariant::fromValue(static_cast<qint64>(roundHalfEven(coValue(record))))},
        {QStringLiteral("MCO2"), record.number(52)},
        {QStringLiteral("Zug"), QVariant::fromValue(static_cast<qint64>(roundHalfEven(record.number(80))))},
        // A record without a loss value stays without one.
        {QStringLiteral("Mav"), record.hasValue(90) ? QVariant(record.number(90)) : QVariant()},
        {QStringLiteral("Mkt"), record.number(42)},
        {QStringLiteral("Text2"), comment},
        {QStringLiteral("Luft"), airRatio(record)},
        {QStringLiteral("NOx"), record.number(63)},
        {QStringLiteral("Mvt"), record.number(40)},
        {QStringLiteral("SO2"), record.number(67)},
        {QStringLiteral("OK"), passed},
        {QStringLiteral("Staub"), 0},
        {QStringLiteral("Org"), 0},
        {QStringLiteral("RZ"), sootNumber(record)},
    };
}

// A measurement of the installation on that date with the same measured
// values is already in the table (the same file read a second time).
bool importAlreadyTaken(Connection& connection, long installationId, const QDate& date,
                        const QList<std::pair<QString, QVariant>>& columns) {
    // The query runs on the connection the rows are written through, so a record listed twice in
    // one file also meets the row its first copy has just added.
    RecordsetPtr rs =
        connection.Execute(QStringLiteral("SELECT * FROM KDMessdaten WHERE KDID = %1 AND MDDat = %2;")
                               .arg(installationId)
                               .arg(Globales::SQLDate(date)));
    // Only these measured values decide. Text1 must stay out of the list: it carries the day of
    // the import, so a file read again on another day would never match. Readings such as NOx, SO2
    // and Zug are not compared either; two records that differ only there count as the same.
    static const QStringList compared = {QStringLiteral("MAT"), QStringLiteral("MCO2"), QStringLiteral("CO"),
                                         QStringLiteral("Mav"), QStringLiteral("Mkt"),  QStringLiteral("Mvt"),
                                         QStringLiteral("RZ"),  QStringLiteral("Luft")};
    for (; !rs->Eof(); rs->MoveNext()) {
        bool same = true;
        // The values come from the prepared columns, not from the record, so CO is compared after
        // rounding, in the form in which it was stored.
        for (const auto& [column, value] : columns)
            if (compared.contains(column) && !importSameValue(rs->Value(column), value.toDouble()))
                same = false;
        if (same)
            return true;
    }
    return false;
}

// Text columns take what fits; the device's comment may be longer.
void importSetValue(Recordset& rs, const QString& column, const QVariant& value) {
    // DefinedSize limits only strings; a size of 0 or less means no cut. With a size of 50, a text
    // of 60 characters keeps its first 50.
    const int index = rs.FieldIndex(column);
    const int size = rs.FieldAt(index).DefinedSize;
    if (value.typeId() == QMetaType::QString && size > 0)
        rs.SetValue(column, value.toString().left(size));
    else
        rs.SetValue(column, value);
}

// The assessment of the measurement window, on the device's values: an
// unset CO2 content is not checked; a measurement without a loss value was
// not measured and never passes.
bool importPasses(const FlueGas::Targets& targets, const clsZIVMessung& record) {
    using namespace DeviceRecordValues;
    if (!record.hasValue(90))
        return false;
    // The soot number is the averaged one that also goes into column RZ, so the assessment and the
    // stored row agree.
    const FlueGas::Observation observed{oilFound(record), double(sootNumber(record)),
                                        record.isSet(52) ? std::optional<double>(record.number(52))
                                                         : std::nullopt};
    // hasValue(90) was checked above, so this callback has a number to give whenever it is called.
    return FlueGas::EntsprichtBestimmungen(observed, targets, [&record]() -> std::optional<double> {
        return std::optional<double>(record.number(90));
    });
}

} // namespace

DeviceMeasurementImport::DeviceMeasurementImport()
    : DeviceImport(
          DeviceSettings::measurementRejects(),
          QStringLiteral("Es wurden [0] Mess-Sätze für den Import in die Kessel-/Messdaten eingelesen. Davon "
                         "konnten [0] zugeordnet werden und [0] konnten nicht zugeordnet werden.")) {}

// Gives the reject reason, or an empty string once the record is dealt with. The checks come
// before any write, so a rejected record leaves nothing in the table.
QString DeviceMeasurementImport::importRecord(Connection& connection, const clsZIVMessung& record) {
    using namespace DeviceRecordValues;
    // lineNumber must be checked before the query and the messages below dereference it.
    const Identifier id = identifier(record);
    if (!id.lineNumber)
        return noLineNumber(record, LangText{"Anlagennummer", "numero d'impianto"}.text());
    RecordsetPtr found = connection.Execute(
        QStringLiteral(
            "SELECT KDKesseldaten.ID, DS.ID, KDKesseldaten.RZ, KDKesseldaten.CO2, KDKesseldaten.AV "
            "FROM DS INNER JOIN KDKesseldaten ON DS.ID = KDKesseldaten.KundenID "
            "WHERE (((DS.KNR)=%1) AND ((KDKesseldaten.KeNr)=%2));")
            .arg(Globales::SQLString(id.customerNumber, true))
            .arg(*id.lineNumber));
    if (found->Eof())
        return LangText{"Keine Anlage %2 beim Kunden '%1'", "Nessun impianto %2 per il cliente '%1'"}
            .text()
            .arg(id.customerNumber, QString::number(*id.lineNumber));
    if (record.hasValue(90) && record.number(90) < 0)
        return LangText{"Negativer Abgasverlust: '%1'", "Perdita di fumi negativa: '%1'"}.text().arg(
            record.text(90));
    // The indexes follow the order of the SELECT: 0 is the installation's ID, 1 the customer's,
    // and 2 to 4 are the targets RZ, CO2 and AV. Changing the column list means changing these
    // numbers. Only the first row found is used.
    const long installationId = found->Value(0).toLongLong();
    const FlueGas::Targets targets{Globales::ReadNumber(found->Value(2)),
                                   Globales::ReadNumber(found->Value(3)),
                                   Globales::ReadNumber(found->Value(4))};
    // Dereferenced without a check because run() calls defectOf first, which gives a reason for
    // any record without a measurement date.
    const QDate date = *measurementDate(record);
    const auto columns =
        importMeasurementColumns(record, installationId, date, importPasses(targets, record));
    // An empty reason here makes run() count the repeated record as assigned, although no row is
    // added.
    if (importAlreadyTaken(connection, installationId, date, columns))
        return QString();
    // The condition matches no row; the recordset is opened only for its columns, so that AddNew
    // can add to it.
    RecordsetPtr rs = connection.OpenRecordset(QStringLiteral("SELECT * FROM KDMessdaten WHERE 1 = 0;"));
    rs->AddNew();
    for (const auto& [column, value] : columns)
        importSetValue(*rs, column, value);
    rs->Update();
    return QString();
}
