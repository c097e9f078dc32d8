#include "findings/MeasurementExport.h"

#include "core/base/AppPath.h"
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
constexpr qsizetype kFlushBytes = 1 << 16;

enum class Kind { Number, Date, YesNo, Text };

// The kind of each column of the statement, as its register or customer
// column holds it.
Kind kindOf(const QString& column) {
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

} // namespace

QString Statement(const QDate& from, const QDate& to, const QString& customerCondition) {
    return QStringLiteral(
               "SELECT DS.KNR as kdnr, clng(Evidenz.ComboAnlage) as feuerstaette_ID, Evidenz.Baujahr, "
               "Evidenz.Kw as leistung, clng(Evidenz.ComboBrennstoff) as brennstoff_ID, Evidenz.Ganzjahr as "
               "ganzjahresbetrieb, Evidenz.Objekt, DS.Titel AS anrede, '' AS titel, [Vorname] & ' ' & [NAME1] "
               "AS name, DS.NAME2 as bezeichnung, DS.STR as strasse, DS.PLZ, DS.ORT, DS.TEL as telefon, "
               "[Vorname] & ' ' & [NAME1] AS betreiber, Evidenz.Aufstellungsraum, Evidenz.FabrikatTyp as "
               "fabrikat_typ, DatumMessung as datum, PrfFirma as messung_durch, Abgastemperatur as atemp, "
               "Evidenz.CO2, Evidenz.CO, Evidenz.Wirkverlust as verlust, Wirkgrad as wirkungsgrad, "
               "Evidenz.Unterdruck, RZNeu as russzahl, Evidenz.Oel as oel FROM (DS INNER JOIN Evidenz ON "
               "DS.ID = Evidenz.KundenID) WHERE (DatumMessung between ") +
           Globales::SQLDate(from) + QStringLiteral(" AND ") + Globales::SQLDate(to) + QStringLiteral(") ") +
           customerCondition + QStringLiteral(" ORDER BY DatumMessung;");
}

QString ProposedPath(const QDate& from) {
    return Globales::AppFile(QStringLiteral("MessEvidenz_ab_") + from.toString(QStringLiteral("yyyyMMdd")) +
                             QStringLiteral(".txt"));
}

QString Header(const Recordset& rows) {
    QString header = QStringLiteral("wtg_nr");
    for (const QString& name : rows.FieldNames())
        header += kSeparator + name.toLower();
    return header;
}

QString Line(const QString& kennNummer, const Recordset& row) {
    QString line = kennNummer;
    const int count = row.FieldCount();
    for (int c = 0; c < count; ++c) {
        const Field field = row.FieldAt(c);
        line += kSeparator + valueText(kindOf(field.Name), field.Value);
    }
    return line;
}

void Write(Recordset& rows, const QString& kennNummer, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(75, file.errorString() + QStringLiteral(": ") + path,
                       QStringLiteral("frmEvidenzDruck.MessdatenExportieren"));
    QByteArray buffer = Globales::Windows1252Bytes(Header(rows) + kLineEnd);
    for (; !rows.Eof(); rows.MoveNext()) {
        buffer += Globales::Windows1252Bytes(Line(kennNummer, rows) + kLineEnd);
        if (buffer.size() >= kFlushBytes) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
    if (!file.commit())
        throw AppError(75, file.errorString() + QStringLiteral(": ") + path,
                       QStringLiteral("frmEvidenzDruck.MessdatenExportieren"));
}

} // namespace MeasurementExport
