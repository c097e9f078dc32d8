/*
 * Writes the customers of a recordset to a tab-separated text file in Windows-1252, with a heading
 * line and one line per customer. The kind picks the columns: all fields as they come, a fixed
 * telephone list, or an organizer layout that also draws on the customer's info lines. Write
 * drives it all and passes each line to rangeExportLine, whose result ends the loop at the first
 * failure.
 */
#include "customers/CustomerRangeExports.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/util/TextHelpers.h"

#include <QFile>
#include <QHash>

namespace CustomerRangeExports {
namespace {

QString rangeExportText(const QVariant& value) {
    return value.isValid() && !value.isNull() ? Globales::TextOf(value) : QString();
}

QString rangeExportField(const Recordset& rs, const char* column) {
    return rangeExportText(rs.Value(QString::fromLatin1(column)));
}

bool rangeExportLine(QFile& file, const QStringList& values) {
    const QByteArray bytes =
        Globales::Windows1252Bytes(values.join(QLatin1Char('\t')) + QStringLiteral("\r\n"));
    // A short write counts as a failure too, not only the -1 that QFile returns on error.
    return file.write(bytes) == bytes.size();
}

QHash<int, QString> rangeExportInfoLines(Connection& connection, const QVariant& id) {
    QHash<int, QString> lines;
    RecordsetPtr rs =
        connection.OpenRecordset(QStringLiteral("SELECT * FROM DI WHERE (NR between 10 and 17) AND "
                                                "(KundenNr = ") +
                                 QString::number(id.toLongLong()) + QStringLiteral(");"));
    for (; rs && !rs->Eof(); rs->MoveNext())
        lines.insert(rs->Value(QStringLiteral("NR")).toInt(),
                     rangeExportText(rs->Value(QStringLiteral("Text"))));
    return lines;
}

QStringList organizerRow(const Recordset& rs, Connection& connection) {
    // Joined with the info lines, the customer's ID is named after its table.
    const QString id =
        rs.FieldIndex(QStringLiteral("DS.ID")) >= 0 ? QStringLiteral("DS.ID") : QStringLiteral("ID");
    // This runs one more query per exported customer.
    const QHash<int, QString> info = rangeExportInfoLines(connection, rs.Value(id));
    QString name = rangeExportField(rs, "KNR") + QLatin1Char(' ') + rangeExportField(rs, "Name1") +
                   QLatin1Char(' ') + rangeExportField(rs, "Vorname");
    if (info.contains(16))
        name += QStringLiteral(" u. ") + info.value(16);
    const bool noTel2 = rs.Value(QStringLiteral("TEL2")).isNull();
    const bool noMail = rs.Value(QStringLiteral("eMail")).isNull();
    // The sixteen values must keep the order of the organizer headings in Write, as nothing else
    // ties a value to its column.
    return {rangeExportField(rs, "KNR"),
            name,
            rangeExportField(rs, "Name2"),
            rangeExportField(rs, "PLZ") + QLatin1Char(' ') + rangeExportField(rs, "ORT"),
            rangeExportField(rs, "PLZ"),
            rangeExportField(rs, "STR"),
            rangeExportField(rs, "TEL"),
            rangeExportField(rs, "FAX"),
            noTel2 ? info.value(10) : rangeExportField(rs, "TEL2"),
            info.value(11),
            info.value(12),
            info.value(13),
            info.value(14),
            noMail ? info.value(15) : rangeExportField(rs, "eMail"),
            info.value(16),
            info.value(17)};
}

} // namespace

bool Write(Kind kind, Recordset& rs, Connection& connection, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The file is already created and truncated here, so the kind Extra or an empty recordset
    // leaves an empty file without headings and still counts as success.
    if (kind == Kind::Extra || rs.RecordCount() <= 0)
        return true;
    bool written = true;
    switch (kind) {
    case Kind::Standard:
        written = rangeExportLine(file, rs.FieldNames());
        break;
    case Kind::Telephone:
        written = rangeExportLine(
            file, {"Name", "Vorname", "Firma", "Tel", "Fax", "Strasse", "PLZ", "Ort", "eMail"});
        break;
    case Kind::Organizer:
        written = rangeExportLine(file, {"KNR", "Name", "Adr2", "PLZOrt", "PLZ", "Strasse", "Telefon1",
                                         "Telefax1", "Telefon2", "TelMobil", "TelFirma", "Telefax2", "FaxGSM",
                                         "EMail", "Partner", "Sonstiges"});
        break;
    case Kind::Extra:
        break;
    }
    // After a failed heading no row is written. A failure midway leaves the lines written so far
    // in the file.
    for (rs.MoveFirst(); written && !rs.Eof(); rs.MoveNext()) {
        QStringList values;
        if (kind == Kind::Standard) {
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const QVariant value = rs.Value(i);
                // Null becomes a single space in this kind, whereas the other two leave the field
                // empty.
                values << (value.isValid() && !value.isNull() ? Globales::TextOf(value)
                                                              : QStringLiteral(" "));
            }
        } else if (kind == Kind::Telephone) {
            // The order follows the telephone headings: Name1 goes under "Name", Name2 under
            // "Firma".
            for (const char* column :
                 {"Name1", "Vorname", "Name2", "TEL", "FAX", "STR", "PLZ", "ORT", "eMail"})
                values << rangeExportField(rs, column);
        } else {
            values = organizerRow(rs, connection);
        }
        written = rangeExportLine(file, values);
    }
    return written;
}

} // namespace CustomerRangeExports
