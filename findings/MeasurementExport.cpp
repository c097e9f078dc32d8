/*
 * Builds the SQL for the measurements of a date range and writes the rows it returns as delimited
 * text. The column names of the running statement drive the output: they become the header and
 * decide, through a lookup by name, how each value is formatted. Renaming an alias in the SQL can
 * therefore change both. Rows pass one at a time through a byte buffer into a file that takes its
 * final name only on commit.
 */
#include "findings/MeasurementExport.h"

#include "core/base/AppPath.h"
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/SqlLiterals.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/TextHelpers.h"

#include <QHash>
#include <QSaveFile>

namespace MeasurementExport {
namespace {

const QString kSeparator = QStringLiteral(";");
const QString kLineEnd = QStringLiteral("\r\n");
// 65536 bytes. The size is checked after a whole line is added, so a block may run over by part of
// a line.
constexpr qsizetype kFlushBytes = 1 << 16;

enum class Kind { Number, Date, YesNo, Text };

// The kind of each column of the statement, as its register or customer
// column holds it.
Kind kindOf(const QString& column) {
    // The keys must be in lower case, since the lookup lowers the field name first:
    // "feuerstaette_ID" finds "feuerstaette_id". A name not listed, such as "plz", counts as Text
    // and is written in quotes.
    static const QHash<QString, Kind> kinds{
        {QStringLiteral("feuerstaette_id"), Kind::Number}, {QStringLiteral("baujahr"), Kind::Number},
        {QStringLiteral("brennstoff_id"), Kind::Number},   {QStringLiteral("atemp"), Kind::Number},
        {QStringLiteral("co2"), Kind::Number},             {QStringLiteral("co"), Kind::Number},
        {QStringLiteral("verlust"), Kind::Number},         {QStringLiteral("wirkungsgrad"), Kind::Number},
        {QStringLiteral("unterdruck"), Kind::Number},      {QStringLiteral("datum"), Kind::Date},
        {QStringLiteral("ganzjahresbetrieb"), Kind::YesNo}, {QStringLiteral("oel"), Kind::YesNo},
    };
    return kinds.value(column.toLower(), Kind::Text);
}

// Null depends on the kind: a number becomes 0, a date an empty field without quotes, yes/no
// false, and a text an empty pair of quotes. The text 12" Rohr is written as "12"" Rohr".
QString valueText(Kind kind, const QVariant& value) {
    const bool empty = !value.isValid() || value.isNull();
    switch (kind) {
    case Kind::Number:
        return empty ? QStringLiteral("0") : Globales::StrOfNumber(value.toDouble());
    case Kind::Date:
        return empty ? QString() : value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    case Kind::YesNo:
        return !empty && value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Text:
        break;
    }
    // A quote inside a text is doubled, so the text cannot end its field.
    QString text = value.toString();
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// "wtg_nr" and the statement's column names in lower case.
QString headerOf(const Recordset& rows) {
    QString header = QStringLiteral("wtg_nr");
    for (const QString& name : rows.FieldNames())
        header += kSeparator + name.toLower();
    return header;
}

// Worked out once before the rows are walked, so the name lookup is not repeated for each value.
// Position c here is field c of the recordset, which lineOf relies on.
QList<Kind> kindsOf(const Recordset& rows) {
    QList<Kind> kinds;
    for (const QString& name : rows.FieldNames())
        kinds.append(kindOf(name));
    return kinds;
}

QString lineOf(const QString& kennNummer, const Recordset& row, const QList<Kind>& kinds) {
    QString line = kennNummer;
    for (int c = 0; c < kinds.size(); ++c)
        line += kSeparator + valueText(kinds[c], row.Value(c));
    return line;
}

// Shared by the list and its count, so both pick the same rows. The date range stands in its own
// brackets and ends with a blank; the customer condition follows directly and must bring its own
// leading AND. The inner join drops measurements without a matching customer.
QString measurementCondition(const QDate& from, const QDate& to, const QString& customerCondition) {
    return QStringLiteral(" FROM (DS INNER JOIN Evidenz ON DS.ID = Evidenz.KundenID) WHERE (DatumMessung between ") +
           Globales::SQLDate(from) + QStringLiteral(" AND ") + Globales::SQLDate(to) + QStringLiteral(") ") +
           customerCondition;
}

} // namespace

// The order of the columns here is their order in the file. Joining with & treats Null as empty
// text, so a customer without Vorname gets a name that starts with a blank.
QString Statement(const QDate& from, const QDate& to, const QString& customerCondition) {
    return QStringLiteral(
               "SELECT DS.KNR as kdnr, clng(Evidenz.ComboAnlage) as feuerstaette_ID, Evidenz.Baujahr, "
               "Evidenz.Kw as leistung, clng(Evidenz.ComboBrennstoff) as brennstoff_ID, Evidenz.Ganzjahr as "
               "ganzjahresbetrieb, Evidenz.Objekt, DS.Titel AS anrede, '' AS titel, [Vorname] & ' ' & [NAME1] "
               "AS name, DS.NAME2 as bezeichnung, DS.STR as strasse, DS.PLZ, DS.ORT, DS.TEL as telefon, "
               "[Vorname] & ' ' & [NAME1] AS betreiber, Evidenz.Aufstellungsraum, Evidenz.FabrikatTyp as "
               "fabrikat_typ, DatumMessung as datum, PrfFirma as messung_durch, Abgastemperatur as atemp, "
               "Evidenz.CO2, Evidenz.CO, Evidenz.Wirkverlust as verlust, Wirkgrad as wirkungsgrad, "
               "Evidenz.Unterdruck, RZNeu as russzahl, Evidenz.Oel as oel") +
           measurementCondition(from, to, customerCondition) + QStringLiteral(" ORDER BY DatumMessung;");
}

QString CountStatement(const QDate& from, const QDate& to, const QString& customerCondition) {
    return QStringLiteral("SELECT Count(*)") + measurementCondition(from, to, customerCondition) +
           QLatin1Char(';');
}

// Only the start date enters the name, so two ranges starting on the same day are proposed the
// same file.
QString ProposedPath(const QDate& from) {
    return Globales::AppFile(QStringLiteral("MessEvidenz_ab_") + from.toString(QStringLiteral("yyyyMMdd")) +
                             QStringLiteral(".txt"));
}

void Write(Connection& connection, const QString& statement, const QString& kennNummer, const QString& path) {
    // Until the commit a file already at this path stays as it is. An exception on the way out
    // destroys this object uncommitted, which discards what was written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(75, file.errorString() + QStringLiteral(": ") + path,
                       QStringLiteral("frmEvidenzDruck.MessdatenExportieren"));
    // One pass in the statement's order: the rows are read once, as they come.
    RecordsetPtr records = connection.OpenForwardOnly(statement);
    Recordset& rows = *records;
    const QList<Kind> kinds = kindsOf(rows);
    // The header goes into the buffer before the first row is looked at, so a range without
    // measurements still gives a file with its header line.
    QByteArray buffer = Globales::Windows1252Bytes(headerOf(rows) + kLineEnd);
    for (; !rows.Eof(); rows.MoveNext()) {
        buffer += Globales::Windows1252Bytes(lineOf(kennNummer, rows, kinds) + kLineEnd);
        if (buffer.size() >= kFlushBytes) {
            file.write(buffer);
            buffer.clear();
        }
    }
    // Writes the rest below the block size. The results of the writes need no check here:
    // QSaveFile remembers a failed write and the commit then returns false.
    file.write(buffer);
    if (!file.commit())
        throw AppError(75, file.errorString() + QStringLiteral(": ") + path,
                       QStringLiteral("frmEvidenzDruck.MessdatenExportieren"));
}

} // namespace MeasurementExport
