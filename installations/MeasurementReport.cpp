/*
 * Collects up to three stored measurements of one installation and day and turns them into named
 * texts for a Word template. The constructor runs the three queries once, and the later steps work
 * from the rows kept then. Erstellen drives the rest: it chooses the template, passes on the
 * bookmarks, registers the document with the customer and has it written. A missing row is a
 * normal case throughout and leads to empty texts and a smaller divisor in the averages.
 */
#include "installations/MeasurementReport.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/tools/clsWord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/NumberHelpers.h"
#include "core/util/TextHelpers.h"
#include "core/util/ValueReading.h"
#include "customers/clsDatei.h"
#include "installations/clsKDMD.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cmath>

namespace {

// Measurement 1 (or 0) with its customer and installation. The aliases keep apart columns that
// share a name, such as Ort of the customer and of the installation, and they double as bookmark
// names, so renaming one also changes what a template must contain. The joins are inner ones: an
// installation whose Art is not in KDAnlagenarten gives no first row.
const char* const kReportFirstRowSql =
    "SELECT DS.KNR, DS.Titel, DS.Vorname, DS.NAME1, DS.NAME2, DS.STR, DS.ORT as DSOrt, "
    "DS.PLZ, KDKesseldaten.KeNr, KDKesseldaten.Lag1, KDKesseldaten.Lag2, KDKesseldaten.Lag3, "
    "KDKesseldaten.Gemeinde, KDKesseldaten.RH, KDKesseldaten.Art, KDKesseldaten.Rqu, KDKesseldaten.VL, "
    "KDKesseldaten.VQ, KDKesseldaten.BType, KDKesseldaten.BKW, KDKesseldaten.BJ, "
    "KDKesseldaten.HAR as KDHAR, KDKesseldaten.Hver, KDKesseldaten.KType, KDKesseldaten.KKw, "
    "KDKesseldaten.KJ, KDKesseldaten.TMG, KDKesseldaten.TJ, KDKesseldaten.Ort as KDOrt, "
    "KDKesseldaten.SON as KDSON, KDKesseldaten.KAT, KDKesseldaten.KVT, KDKesseldaten.CO2, "
    "KDKesseldaten.AV, KDKesseldaten.RZ as SollRZ, KDKesseldaten.EinheitVS, KDKesseldaten.KFabNr, "
    "KDKesseldaten.EinheitRF, KDKesseldaten.BAR as KDBAR, KDKesseldaten.Kar as KDKar, KDKesseldaten.Tar as "
    "KDTar, "
    "KDKesseldaten.BFabr, KDKesseldaten.OEFG, KDMessdaten.CO as MDCO, KDMessdaten.Zug as MDZug, "
    "KDMessdaten.Luft as MDLuft, KDMessdaten.NOx as MDNOx, KDMessdaten.Org as MDOrg, KDMessdaten.SO2 as "
    "MDSO2, "
    "KDMessdaten.Staub as MDStaub, KDMessdaten.MDDat, KDMessdaten.Nr, KDMessdaten.Mat, KDMessdaten.Mvt, "
    "KDMessdaten.MCo2, KDMessdaten.Mav, KDMessdaten.RZ, KDMessdaten.Mkt, KDMessdaten.OEL as Oil, "
    "KDMessdaten.OK as Okay, KDMessdaten.Text1 as MDText1, KDMessdaten.Text2 as MDText2, KDMessdaten.Mes as "
    "Mess, "
    "KDMessdaten.Prf as Pruef, KDMessdaten.Gerät as Geraet, KDMessdaten.HeizP1,KDMessdaten.CO_mg as MDCO_mg, "
    "KDMessdaten.HeizP2, KDMessdaten.Frist, KDMessdaten.Aend, KDAnlagenarten.* "
    "FROM ((DS INNER JOIN KDKesseldaten ON DS.ID = KDKesseldaten.KundenID) "
    "INNER JOIN KDMessdaten ON KDKesseldaten.ID = KDMessdaten.KDID) "
    "INNER JOIN KDAnlagenarten ON KDKesseldaten.Art = KDAnlagenarten.Anlagenartnummer "
    "WHERE KDMessdaten.KDID=%1 AND KDMessdaten.MDDat = %2 AND (Nr=1 or Nr=0);";

// Measurement 2, values only. Nr has no alias here, so its text comes under the same bookmark name
// as that of the first row and takes its place.
const char* const kReportSecondRowSql =
    "SELECT [MDDat] as MDDat2, [Nr], [Mat] as Mat2, [Mvt] as Mvt2, [MCo2] as MCO22, "
    "[CO] as MDCO_2, [CO_mg] as MDCO_mg_2, [Zug] as MDZug2, [Luft] as MDLuft2, "
    "[NOx] as MDNOx2, [Org] as MDOrg2, [SO2] as MDSO2_2, [Staub] as MDStaub2, "
    "[Mav] as Mav2, [RZ] as RZ2, [Mkt] as Mkt2 FROM KDMessdaten "
    "WHERE KDMessdaten.KDID=%1 AND KDMessdaten.MDDat = %2 AND Nr=2;";

// A measurement numbered above 2, of which only the first record returned is read. Besides the
// values it carries the results under MD names; its MDText1 and MDText2 share their names with the
// first row's and replace those texts.
const char* const kReportThirdRowSql =
    "SELECT [MDDat] as MDDat3, [OEL] as MDÖl, [OK] as MDOkay, [Mes] as MDMess, "
    "[Prf] as MDPruef, [Gerät] as MDGeraet, [HeizP1] as MDHeizP1, [HeizP2] as MDHeizP2, "
    "[Frist] as MDFrist, [Mat] as Mat3,[Mvt] as Mvt3, [MCo2] as MCO23, [Aend] as MDÄnd, "
    "[Mav] as Mav3, [RZ] as RZ3, [Mkt] as Mkt3,[Text1] as MDText1,[Text2] as MDText2, "
    "[CO] as MDCO_3,[CO_mg] as MDCO_mg_3, [Zug] as MDZug3, [Luft] as MDLuft3, "
    "[NOx] as MDNOx3, [Org] as MDOrg3, [SO2] as MDSO2_3, [Staub] as MDStaub3 "
    "FROM KDMessdaten WHERE KDMessdaten.KDID=%1 AND KDMessdaten.MDDat = %2 AND Nr>2;";

// Finds a column by name regardless of case. With equal names the first one wins, which matters
// because KDAnlagenarten.* can bring any names at the end of the first row. A missing row or
// column gives an invalid value.
QVariant reportValue(const std::optional<MeasurementReport::Row>& row, const char* column) {
    if (!row)
        return {};
    for (const auto& [name, value] : *row)
        if (name.compare(QString::fromUtf8(column), Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Copies the first record into a list, so the result no longer depends on the recordset. An error
// is reported here and counts as no row, which lets the caller go on with its next query.
std::optional<MeasurementReport::Row> readReportRow(clsDatabase& db, const QString& sql) {
    try {
        RecordsetPtr rs = db.GetConnection().Execute(sql);
        if (rs->Eof())
            return std::nullopt;
        const QStringList names = rs->FieldNames();
        MeasurementReport::Row row;
        for (int i = 0; i < names.size(); ++i)
            row.append({names.at(i), rs->Value(i)});
        return row;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return std::nullopt;
    }
}

QString reportText(const QVariant& value) {
    return Globales::TextOf(value);
}

bool reportTruth(const QVariant& value) {
    // Any number but 0 is true, so -1 is too. Only a value that cannot be read as a number is left
    // to Qt's own conversion.
    const std::optional<double> number = Globales::ReadNumber(value);
    if (number)
        return *number != 0.0;
    return value.toBool();
}

QString reportYesNo(const QVariant& value) {
    return reportTruth(value) ? QStringLiteral("ja") : QStringLiteral("nein");
}

// The text of a lookup row by its number; numbers below 1 and unknown ones
// give an empty text.
QString reportLookup(clsDatabase& db, const char* sql, const QVariant& number) {
    const std::optional<double> value = Globales::ReadNumber(number);
    // Covers the empty value as well, for instance when the row that should hold the number is
    // missing; no query is run then.
    if (!value || *value < 1.0)
        return {};
    try {
        RecordsetPtr rs =
            db.GetConnection().Execute(QString::fromUtf8(sql).arg(qint64(std::llround(*value))));
        if (rs->Eof())
            return {};
        QStringList parts; // the instrument: its name, one blank and its type
        for (int i = 0; i < rs->FieldCount(); ++i)
            parts.append(reportText(rs->Value(i)));
        return parts.join(QLatin1Char(' '));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return {};
    }
}

qint64 reportHalfToEven(double value) {
    // 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value)); // the default rounding mode ties to even
}

} // namespace

// The rows are read once, here. A measurement changed or selected later needs a new report object.
// The reference must stay valid as well, since Erstellen still asks it for the customer.
MeasurementReport::MeasurementReport(clsKDMD& measurements) : measurements_(measurements) {
    readRows();
}

void MeasurementReport::readRows() {
    const std::optional<QDateTime> day =
        Globales::ReadDateTime(measurements_.FeldByName(QStringLiteral("MDDat")));
    if (!day)
        return; // a new measurement not yet saved: nothing to report on
    const QString keId = QString::number(measurements_.KeID());
    const QString date = Globales::SQLDate(day->date());
    try {
        // One database object serves the three queries. Their own errors are handled in
        // readReportRow, so the catch below is for a failure to set up the database object.
        clsDatabase db;
        first_ = readReportRow(db, QString::fromUtf8(kReportFirstRowSql).arg(keId, date));
        second_ = readReportRow(db, QString::fromUtf8(kReportSecondRowSql).arg(keId, date));
        third_ = readReportRow(db, QString::fromUtf8(kReportThirdRowSql).arg(keId, date));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    if (first_) {
        // the efficiency: 100 less the loss, 0 without a loss
        const std::optional<double> loss = Globales::ReadNumber(reportValue(first_, "Mav"));
        // A loss of 8.5 gives an efficiency of 91.5.
        const QVariant efficiency = loss ? QVariant(100.0 - *loss) : QVariant(0);
        for (int i = 0; i < first_->size(); ++i)
            if (first_->at(i).first.compare(QLatin1String("Mav"), Qt::CaseInsensitive) == 0) {
                // Inserted as a column of the row, MDWirk becomes a bookmark like the others,
                // right behind Mav. Leaving the loop at once keeps it to a single entry.
                first_->insert(i + 1, {QStringLiteral("MDWirk"), efficiency});
                break;
            }
    }
}

std::optional<QString> MeasurementReport::TemplateKey(Kind kind) const {
    // The inspection book does not depend on the fuel, so it is settled before the first row is
    // looked at and works without one.
    if (kind == Kind::Pruefbuch)
        return QStringLiteral("WordPruefbuchTemplate");
    if (!first_)
        return QString();
    const std::optional<double> group = Globales::ReadNumber(reportValue(first_, "OEFG"));
    // A missing fuel group becomes 0, which matches none of the three cases and ends in the
    // message.
    const int fuelGroup = group ? int(*group) : 0;
    if (fuelGroup == 1)
        return QStringLiteral("WordOelMessTemplate");
    if (fuelGroup == 2)
        return QStringLiteral("WordFestMessTemplate");
    if (fuelGroup == 3)
        return QStringLiteral("WordGasMessTemplate");
    Globales::ShowGermanMessage(
        QStringLiteral("Sie müssen zuerst bei den Kesselstammdaten die Brennstoffart eintragen !"),
        MsgStyle::Critical, QString());
    // No value tells Erstellen to stop, unlike the empty text above, with which it goes on.
    return std::nullopt;
}

qint64 MeasurementReport::GanzzahlMittel(const QList<QVariant>& values, int n) {
    // Guards the division when there is no row.
    if (n <= 0)
        return 0;
    qint64 sum = 0;
    for (const QVariant& value : values)
        if (const std::optional<double> number = Globales::ReadNumber(value))
            sum += reportHalfToEven(*number);
    return reportHalfToEven(double(sum) / n);
}

double MeasurementReport::DezimalMittel(const QList<QVariant>& values, int n) {
    if (n <= 0)
        return 0.0;
    double sum = 0.0;
    for (const QVariant& value : values)
        if (const std::optional<double> number = Globales::ReadNumber(value))
            sum += *number;
    // Only the result is rounded: 7.1, 7.25 and 7.3 add up to 21.65 and give 7.22. A row without a
    // value still counts in n, so 9.0, 9.3 and an empty value give 18.3 / 3 = 6.1.
    return Globales::RoundTo(sum / n, 2);
}

MeasurementReport::Bookmarks MeasurementReport::Textmarken(Kind kind) const {
    Bookmarks marks;
    const auto add = [&marks](const QString& name, const QString& text) { marks.append({name, text}); };
    // The raw columns go in first, so that the texts worked out further down win where names are
    // equal. The loop runs over pointers to avoid copying the rows.
    for (const std::optional<Row>* row : {&first_, &second_, &third_})
        if (*row)
            for (const auto& [name, value] : **row)
                add(name, reportText(value));
    if (kind == Kind::Pruefbuch && first_) {
        const auto copy = [&](const char* bookmark, const char* column) {
            const QString text = reportText(reportValue(first_, column));
            // An empty column sets no bookmark at all, whereas the loop above also adds empty
            // texts.
            if (!text.isEmpty())
                add(QString::fromUtf8(bookmark), text);
        };
        copy("STR_1", "STR");
        copy("STR_a", "STR");
        copy("Titel_a", "Titel");
        copy("NAME1_a", "NAME1");
        copy("Vorname_a", "Vorname");
        copy("PLZ_a", "PLZ");
        copy("NAME2_a", "NAME2");
        copy("DSOrt_a", "DSOrt");
        copy("KNR_a", "KNR");
    }

    // the result values come from the third row, else from the first
    QVariant instrument, occasion, okay, oil, pruefung, aenderung;
    // One row supplies all six values. When the third row exists, its empty fields are not filled
    // up from the first.
    if (third_) {
        instrument = reportValue(third_, "MDGeraet");
        occasion = reportValue(third_, "MDMess");
        okay = reportValue(third_, "MDOkay");
        oil = reportValue(third_, "MDÖl");
        pruefung = reportValue(third_, "MDPruef");
        aenderung = reportValue(third_, "MDÄnd");
    } else if (first_) {
        instrument = reportValue(first_, "Geraet");
        occasion = reportValue(first_, "Mess");
        okay = reportValue(first_, "Okay");
        oil = reportValue(first_, "Oil");
        pruefung = reportValue(first_, "Pruef");
        aenderung = reportValue(first_, "Aend");
        // The third row already has these columns under their MD names; the first row has them
        // without the prefix, so they are copied only in this branch.
        for (const auto& [bookmark, column] :
             {std::pair{"MDHeizP1", "HeizP1"}, {"MDHeizP2", "HeizP2"}, {"MDFrist", "Frist"}}) {
            const QString text = reportText(reportValue(first_, column));
            if (!text.isEmpty())
                add(QString::fromLatin1(bookmark), text);
        }
    }

    try {
        // A failed lookup is reported by reportLookup and leaves an empty text. If the database
        // object itself fails, these lookup bookmarks are left out and the rest of the report
        // still follows.
        clsDatabase db;
        add(QStringLiteral("MDGerät"),
            reportLookup(db,
                         "SELECT Messgerätebezeichnung, MessgeräteType FROM KDMessgeraete "
                         "WHERE Messgerätenummer = %1",
                         instrument));
        add(QStringLiteral("MDMes"),
            reportLookup(db, "SELECT AnlassText FROM KDAnlass WHERE AnlassNummer = %1", occasion));
        // From here on the numbers come from the first row. Without it the bookmarks are still
        // added, with empty texts.
        add(QStringLiteral("SON"),
            reportLookup(db,
                         "SELECT HeizngenZusatzBezeichnung FROM KDZusHeizungen WHERE HeizungenZusatz = %1",
                         reportValue(first_, "KDSON")));
        add(QStringLiteral("Ort"),
            reportLookup(db, "SELECT Situierungsbezeichung FROM KDSituierung WHERE Situierungsnummer = %1",
                         reportValue(first_, "KDOrt")));
        add(QStringLiteral("BAR"),
            reportLookup(db, "SELECT Brennerart FROM KDBrennerarten WHERE Brennernummer = %1",
                         reportValue(first_, "KDBAR")));
        add(QStringLiteral("HAR"),
            reportLookup(db, "SELECT Brennstoffname FROM KDBrennstoffarten WHERE Brennstoffnummer = %1",
                         reportValue(first_, "KDHAR")));
        add(QStringLiteral("Kar"),
            reportLookup(db, "SELECT Kesselbauart FROM KDKesselbauarten WHERE Kesselartnummer = %1",
                         reportValue(first_, "KDKar")));
        add(QStringLiteral("Tar"),
            reportLookup(db, "SELECT Tankbezeichnung FROM KDTankarten WHERE Tankartennummer = %1",
                         reportValue(first_, "KDTar")));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }

    // These are set even when no row was read, and then say "nein".
    add(QStringLiteral("MDOK"), reportYesNo(okay));
    add(QStringLiteral("MDAend"), reportYesNo(aenderung));
    add(QStringLiteral("MDOEL"), reportYesNo(oil));
    add(QStringLiteral("MDPrf"), reportYesNo(pruefung));

    // The divisor is the number of rows found, not of filled values. Without any row the averages
    // are left out, but the bookmarks added so far are kept.
    const int n = int(first_.has_value()) + int(second_.has_value()) + int(third_.has_value());
    if (n == 0)
        return marks;
    // Takes one quantity from each of the three rows under its alias there. A missing row gives an
    // invalid value, which adds nothing to the sum and is not counted in n either.
    const auto column = [this](const char* a, const char* b, const char* c) {
        return QList<QVariant>{reportValue(first_, a), reportValue(second_, b), reportValue(third_, c)};
    };
    const auto decimal = [&](const char* bookmark, const QList<QVariant>& values) {
        add(QString::fromLatin1(bookmark), reportText(DezimalMittel(values, n)));
    };
    add(QStringLiteral("MATds"), QString::number(GanzzahlMittel(column("Mat", "Mat2", "Mat3"), n)));
    add(QStringLiteral("MvDs"), QString::number(GanzzahlMittel(column("Mvt", "Mvt2", "Mvt3"), n)));
    add(QStringLiteral("RZDs"), QString::number(GanzzahlMittel(column("RZ", "RZ2", "RZ3"), n)));
    add(QStringLiteral("MktDs"), QString::number(GanzzahlMittel(column("Mkt", "Mkt2", "Mkt3"), n)));
    decimal("MCO2Ds", column("MCo2", "MCO22", "MCO23"));
    decimal("MavDs", column("Mav", "Mav2", "Mav3"));
    // The raw values carry MD names, so these averages can use the short names without replacing
    // them.
    if (kind == Kind::Pruefbuch) {
        decimal("Zug", column("MDZug", "MDZug2", "MDZug3"));
        decimal("CO", column("MDCO", "MDCO_2", "MDCO_3"));
        decimal("CO_MG", column("MDCO_mg", "MDCO_mg_2", "MDCO_mg_3"));
        decimal("Luft", column("MDLuft", "MDLuft2", "MDLuft3"));
        decimal("NOx", column("MDNOx", "MDNOx2", "MDNOx3"));
        decimal("Org", column("MDOrg", "MDOrg2", "MDOrg3"));
        decimal("SO2", column("MDSO2", "MDSO2_2", "MDSO2_3"));
        decimal("Staub", column("MDStaub", "MDStaub2", "MDStaub3"));
    }
    return marks;
}

QString MeasurementReport::Erstellen(Kind kind, const QString& knr) {
    const std::optional<QString> key = TemplateKey(kind);
    if (!key)
        return {};
    clsWord word;
    // With an empty key the template that clsWord starts with stays in place.
    if (!key->isEmpty()) {
        static const QHash<QString, QString> defaults{
            {QStringLiteral("WordOelMessTemplate"), QStringLiteral("Messbericht_Öl.dot")},
            {QStringLiteral("WordFestMessTemplate"), QStringLiteral("Messbericht_Fest.dot")},
            {QStringLiteral("WordGasMessTemplate"), QStringLiteral("Messbericht_Gas.dot")},
            {QStringLiteral("WordPruefbuchTemplate"), QStringLiteral("Pruefbuch.dot")},
        };
        // The setting under the key is read with the matching file of the table as its default.
        word.SetTemplate(clsOption().TextBoxRegistryValue(*key, Globales::AppFile(defaults.value(*key))));
    }
    const QString templateFile = clsWord::ResolveTemplate(word.Template());
    // Checked before the registration below, so a missing template leaves no entry in the
    // customer's file list.
    if (!QFileInfo::exists(templateFile))
        return {};
    // The order must be kept, since a later text of a name replaces an earlier one.
    for (const auto& [name, text] : Textmarken(kind))
        word.AddText(name, text);
    const QString folder = QFileInfo(templateFile).absolutePath();
    // The document goes into the template's folder. For knr 1205 at 14:07 the name is "Messbefund
    // 1205 ", the day as eight digits, and " 1407.doc".
    word.SetDateiname(QDir(folder).filePath(QStringLiteral("Messbefund ") + knr + QLatin1Char(' ') +
                                            Clock::now().toString(QStringLiteral("yyyyMMdd hhmm")) +
                                            QStringLiteral(".doc")));
    // the customer's file list names the document before it is written
    const long kundenId = measurements_.KundenID();
    clsDatei files;
    files.Initialize(kundenId);
    // Name and path are taken from word, so SetDateiname has to come first.
    files.Add(kundenId, QFileInfo(word.Dateiname()).fileName(), word.Dateiname());
    word.SetSpeichern(true);
    if (!word.Briefschreibung(false, 1, true))
        return {};
    return word.WrittenFile();
}
