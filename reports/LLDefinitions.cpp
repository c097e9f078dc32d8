/*
 * Turns the columns of a recordset row into report variables or fields. The declared type of a
 * column picks a class, and class, name and target together decide the value type and the text.
 * DefiniereAusRecordset does this in one go for a single record, while RecordDefinitions settles
 * names and choice of columns in its constructor and later fetches just the values; both end in
 * defineValue. DefiniereDesign takes the parallel path through definePlaceholder, which works from
 * names and types alone. The results go through a Definer, which sends them to the variables or
 * the fields of the ReportNames it was given.
 */
#include "reports/LLDefinitions.h"

#include "core/db/Recordset.h"
#include "core/util/RtfConverter.h"
#include "core/util/ValueReading.h"
#include "reports/PrintGlobales.h"
#include "reports/SignaturePicture.h"
#include "reports/engine/ReportNames.h"

#include <QDateTime>
#include <QImage>
#include <cmath>

using namespace ReportEngine;

namespace LLDefinitions {
namespace {

// What a column is treated as, whatever its exact type. None means that defineValue and
// definePlaceholder define nothing for the column.
enum class ColumnClass { Number, Date, ShortText, Boolean, Time, LongText, None };

// Types without a case here fall to None and so leave their column undefined. The signature column
// is handled inside the Number branch of defineValue, so the type of a column that holds signature
// bytes has to map to Number.
ColumnClass classOf(AdoType type) {
    switch (int(type)) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 14:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 131:
    case 139:
    case 128:
    case 204:
    case 205:
        return ColumnClass::Number;
    case 7:
    case 133:
    case 135:
        return ColumnClass::Date;
    case 8:
    case 129:
    case 200:
    case 202:
        return ColumnClass::ShortText;
    case 11:
        return ColumnClass::Boolean;
    case 134:
        return ColumnClass::Time;
    case 201:
    case 203:
        return ColumnClass::LongText;
    default:
        return ColumnClass::None;
    }
}

// Covers both an invalid QVariant and one that has a type but no content.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Defines into variables or fields, by the target.
struct Definer {
    // Held by reference: a Definer is built inside a call and must not outlive the names it writes
    // to.
    ReportNames& names;
    Target target;
    // For names whose key was not worked out beforehand; the overload below takes a ready key and
    // saves keyOf on each row.
    void define(const QString& name, const QString& content, int type) const {
        define(name, ReportNames::keyOf(name), content, type);
    }
    void define(const QString& name, const QString& key, const QString& content, int type) const {
        const ReportValue value = ReportValue::fromContent(content, type);
        target == Target::Fields ? names.defineField(name, key, value)
                                 : names.defineVariable(name, key, value);
    }
    void defineValue(const QString& name, const ReportValue& value) const {
        target == Target::Fields ? names.defineField(name, value) : names.defineVariable(name, value);
    }
    void defineValue(const QString& name, const QString& key, const ReportValue& value) const {
        target == Target::Fields ? names.defineField(name, key, value) : names.defineVariable(name, key, value);
    }
};

// A whole number below 10^15 (not -0) has the same text in whole digits as in
// 15 significant ones, and reads back as itself: keys, counts, day numbers.
bool plainWhole(double d) {
    // NaN and the infinities fail the first test. The bound also keeps the cast to qint64 in
    // range, and -0 is kept out because the cast would turn "-0" into "0".
    return std::fabs(d) < 1e15 && d == std::trunc(d) && !(d == 0 && std::signbit(d));
}

QString invariantNumber(double d) {
    // Fifteen digits hide the binary rounding tail: 0.1 + 0.2 gives "0.3". A whole number from
    // 1e15 upwards takes this way too and comes out as "1e+15".
    return plainWhole(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
}

// A column's number as a report value: its text as invariantNumber writes
// it, read back as the engine reads numbers; a plain whole number skips the
// reading.
ReportValue numberValue(double d) {
    // The short cut fills content, type and value itself, so these three must stay what
    // fromContent would make of the same text. Other numbers are read back from their text, which
    // keeps the value used in calculations equal to the text beside it.
    if (plainWhole(d)) {
        ReportValue value;
        value.content = invariantNumber(d);
        value.type = ValueType::Number;
        value.value = d;
        return value;
    }
    return ReportValue::fromContent(invariantNumber(d), ValueType::Number);
}

// A moment as a day number: a whole day (the usual date column) is its
// date already, so only a moment with a time of day is read back from its text.
ReportValue dayNumberValue(const QDateTime& moment) {
    // The serial decides the way: a fraction means a time of day, which the short cut below would
    // lose because it stores a date only.
    const double serial = Globales::DateToSerial(moment);
    if (!plainWhole(serial))
        return ReportValue::fromContent(invariantNumber(serial), ValueType::DayNumber);
    ReportValue value;
    value.content = QString::number(qint64(serial));
    value.type = ValueType::DayNumber;
    // For day 0 the content is "0" while the value keeps its default, so no real calendar day
    // appears.
    if (serial != 0) // day 0 is how an empty date arrives
        value.value = moment.date();
    return value;
}

// A day as "dd.MM.yyyy", put together by hand: a list defines its date
// columns on every row, and a format string is read anew on each call.
QString dayText(const QDate& date) {
    // For an invalid date getDate yields zeros, so the year test sends it to toString, which
    // returns an empty text. The same test catches years that do not fit the four places below.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1000 || year > 9999)
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    const auto digit = [](int n) { return QChar(u'0' + n); };
    // Each place is one decimal digit: for 5 March 2003 the day gives 0 and 5, the month 0 and 3,
    // the year 2, 0, 0 and 3, together "05.03.2003".
    const QChar text[10] = {digit(day / 10),    digit(day % 10),        u'.',
                            digit(month / 10),  digit(month % 10),      u'.',
                            digit(year / 1000), digit(year / 100 % 10), digit(year / 10 % 10),
                            digit(year % 10)};
    return QString(text, 10);
}

QString reportName(const QString& dataset, const QString& column) {
    return dataset.isEmpty() ? column : dataset + '.' + column;
}

// There is one such name per dataset, not per column. The constructor of RecordDefinitions needs
// the same name to see whether the layout reads it.
QString checkNumberName(const QString& dataset) {
    return dataset.isEmpty() ? QStringLiteral("Kontrollsumme") : dataset + QStringLiteral(".Kontrollsumme");
}

// The test sees the full report name with its dataset part. "Kunde.PictLogo" is therefore a
// picture as a field, where PICT may stand anywhere, but not as a variable, where the name has to
// begin with it.
bool isPicture(const QString& name, Target target) {
    const QString upper = name.toUpper();
    return target == Target::Variables ? upper.startsWith(QLatin1String("PICT"))
                                       : upper.contains(QLatin1String("PICT"));
}

// Defines two names: the picture and the check number of its bytes. Both are defined for a Null as
// well, with empty bytes and the number 0, so a record without a signature still has a value for
// each.
void defineSignature(const Definer& d, const QString& name, const QString& dataset, const QVariant& value) {
    const QByteArray bytes = isNull(value) ? QByteArray() : value.toByteArray();
    d.defineValue(name, SignaturePicture::Value(bytes, name));
    d.define(checkNumberName(dataset),
             QString::number(bytes.isEmpty() ? 0 : Globales::BerechneKontrollsumme(bytes)),
             ValueType::Number);
}

void defineBarcode(const Definer& d, const QString& name, const QVariant& value) {
    // A Null becomes an empty text and has to pass the same check as any other content. When the
    // check fails, the function defines nothing.
    QString digits = isNull(value) ? QString() : value.toString();
    if (!Globales::PruefeEAN13(digits))
        return;
    // The first twelve digits are cut into groups of two, five and five, and the thirteenth is
    // left out: "4399148405508" becomes "43|99148|40550".
    d.define(name, digits.left(2) + '|' + digits.mid(2, 5) + '|' + digits.mid(7, 5), ValueType::Barcode);
}

} // namespace

// A column's report name and what its name says of the column: worked out
// once per print, not for every row.
struct ColumnName {
    QString name;
    QString key;
    bool signature = false; // "Unterschrift"
    bool picture = false;
    bool barcode = false; // a variable named "EAN..."
    // Matched in upper case only, unlike the picture and barcode tests.
    bool rtf = false;

    // The signature test looks at the bare column name, the other three at the full report name. A
    // dataset name that contains "RTF" thus marks all its columns as RTF.
    ColumnName(const Field& field, const QString& reportName, Target target)
        : name(reportName), key(ReportNames::keyOf(reportName)),
          signature(field.Name == QLatin1String("Unterschrift")), picture(isPicture(reportName, target)),
          barcode(target == Target::Variables && reportName.toUpper().startsWith(QLatin1String("EAN"))),
          rtf(reportName.contains(QLatin1String("RTF"))) {}
};

namespace {

void defineValue(const Definer& d, const Field& f, const ColumnName& n, const QString& dataset, bool msDate) {
    const QVariant& v = f.Value;
    const QString& name = n.name;
    const bool fields = d.target == Target::Fields;
    switch (classOf(f.Type)) {
    case ColumnClass::Number:
        if (n.signature)
            defineSignature(d, name, dataset, v);
        else {
            // Null and content that cannot be read as a number both become 0.
            const std::optional<double> number = Globales::ReadNumber(v);
            d.defineValue(name, n.key, numberValue(number.value_or(0)));
        }
        break;
    case ColumnClass::Date: {
        // A missing date depends on mode and target: as a day number it is "0" in a field and
        // "1E+100" in a variable, as text it is empty in a field and "-" in a variable. The day
        // 30.12.1899 counts as empty in a text field, but a variable shows it as "30.12.1899".
        const std::optional<QDateTime> moment = Globales::ReadDateTime(v);
        if (msDate && moment)
            d.defineValue(name, n.key, dayNumberValue(*moment));
        else if (msDate)
            d.define(name, n.key, fields ? QStringLiteral("0") : QStringLiteral("1E+100"), ValueType::DayNumber);
        else if (!moment)
            d.define(name, n.key, fields ? QString() : QStringLiteral("-"), ValueType::Text);
        else if (fields && moment->date() == QDate(1899, 12, 30))
            d.define(name, n.key, QString(), ValueType::Text);
        else
            d.define(name, n.key, dayText(moment->date()), ValueType::Text);
        break;
    }
    case ColumnClass::ShortText: {
        const QString text = isNull(v) ? QString() : v.toString();
        // The order matters for names that fit several tests: a picture wins over a barcode, and
        // both win over RTF. RTF in short text is honoured for fields only, in long text for both
        // targets.
        if (n.picture) {
            d.define(name, n.key, text, ValueType::Drawing);
            if (fields)
                d.define(name + QStringLiteral("_Bez"), text, ValueType::Text);
        } else if (n.barcode)
            defineBarcode(d, name, v);
        else if (fields && n.rtf)
            d.define(name, n.key, RtfConverter::singleApostrophes(text), ValueType::Rtf);
        else
            d.define(name, n.key, text, ValueType::Text);
        break;
    }
    case ColumnClass::Boolean:
        d.define(name, n.key, !isNull(v) && v.toBool() ? QStringLiteral("T") : QStringLiteral("F"),
                 ValueType::Boolean);
        break;
    case ColumnClass::Time: {
        const std::optional<QDateTime> moment = Globales::ReadDateTime(v);
        // A value that cannot be read as a moment gives the text "12:45" for either target.
        d.define(name, n.key,
                 moment ? moment->time().toString(QStringLiteral("hh:mm")) : QStringLiteral("12:45"),
                 ValueType::Text);
        break;
    }
    case ColumnClass::LongText: {
        const QString text = isNull(v) ? QString() : v.toString();
        // RTF skips ReduceLineBreaks; the line breaks are reduced in plain text only.
        if (n.rtf)
            d.define(name, n.key, RtfConverter::singleApostrophes(text), ValueType::Rtf);
        else
            d.define(name, n.key, ReduceLineBreaks(text), ValueType::Text);
        break;
    }
    case ColumnClass::None:
        break;
    }
}

// Follows the branches of defineValue with fixed contents, so that the designer offers names and
// value types that match those of the print.
void definePlaceholder(const Definer& d, const Field& f, const QString& dataset, bool msDate) {
    const QString name = reportName(dataset, f.Name);
    const bool fields = d.target == Target::Fields;
    switch (classOf(f.Type)) {
    case ColumnClass::Number:
        // An invalid QVariant takes the Null path of defineSignature and yields both the picture
        // name and the check number 0.
        if (f.Name == QLatin1String("Unterschrift"))
            defineSignature(d, name, dataset, QVariant());
        else
            d.define(name, QStringLiteral("0"), ValueType::Number);
        break;
    case ColumnClass::Date:
        if (msDate)
            d.define(name, fields ? QStringLiteral("0") : QStringLiteral("1E+100"), ValueType::DayNumber);
        else
            d.define(name, fields ? QString() : QStringLiteral("-"), ValueType::Text);
        break;
    // The same order of tests as in defineValue. The EAN sample is defined directly, without the
    // check that defineBarcode makes, so the name is present in the designer in every case.
    case ColumnClass::ShortText:
        if (isPicture(name, d.target)) {
            d.define(name, QString(), ValueType::Drawing);
            if (fields)
                d.define(name + QStringLiteral("_Bez"), QString(), ValueType::Text);
        } else if (!fields && name.toUpper().startsWith(QLatin1String("EAN")))
            d.define(name, QStringLiteral("4399148405508"), ValueType::Barcode);
        else if (fields && name.contains(QLatin1String("RTF")))
            d.define(name, QString(), ValueType::Rtf);
        else
            d.define(name, QString(), ValueType::Text);
        break;
    case ColumnClass::Boolean:
        d.define(name, QStringLiteral("F"), ValueType::Boolean);
        break;
    case ColumnClass::Time:
        d.define(name, fields ? QStringLiteral("00:00") : QStringLiteral("12:45"), ValueType::Text);
        break;
    case ColumnClass::LongText:
        d.define(name, QString(), name.contains(QLatin1String("RTF")) ? ValueType::Rtf : ValueType::Text);
        break;
    case ColumnClass::None:
        break;
    }
}

} // namespace

// Works out the ColumnName of every column on each call. That suits a single record; a loop over
// many rows is cheaper with RecordDefinitions.
void DefiniereAusRecordset(ReportNames& names, const Recordset& record, const QString& dataset, bool msDate,
                           Target target) {
    const Definer d{names, target};
    for (int i = 0; i < record.FieldCount(); ++i) {
        const Field field = record.FieldAt(i);
        defineValue(d, field, ColumnName(field, reportName(dataset, field.Name), target), dataset, msDate);
    }
}

void DefiniereDesign(ReportNames& names, const Recordset& record, const QString& dataset, bool msDate,
                     Target target) {
    const Definer d{names, target};
    for (int i = 0; i < record.FieldCount(); ++i)
        definePlaceholder(d, record.FieldAt(i), dataset, msDate);
}

// The set of used names is read during construction only, so the caller need not keep it alive
// afterwards.
RecordDefinitions::RecordDefinitions(const Recordset& record, const QString& dataset, bool msDate,
                                     Target target, const QSet<QString>* usedNames)
    : dataset_(dataset), msDate_(msDate), target_(target) {
    const QString checkNumber = checkNumberName(dataset).toLower();
    for (int i = 0; i < record.FieldCount(); ++i) {
        Field field = record.FieldAt(i);
        // The plan outlives the first record, so its value is dropped here and define fills in the
        // current one.
        field.Value = QVariant();
        const QString name = reportName(dataset, field.Name);
        // A column defines its name, a picture's description beside it, a
        // signature's check number.
        const QString lower = name.toLower();
        // A column stays if any name it can produce is read. "Artikel.PictLogo" is kept when the
        // layout reads only "artikel.pictlogo_bez", and the signature column when just the check
        // number is read.
        if (usedNames && !usedNames->contains(lower) &&
            !usedNames->contains(lower + QStringLiteral("_bez")) &&
            !(field.Name == QLatin1String("Unterschrift") && usedNames->contains(checkNumber)))
            continue;
        // A shared_ptr works with the mere declaration of ColumnName in the header, since it takes
        // its deleter here, where the type is complete. Copies of the plan share the same names.
        auto columnName = std::make_shared<const ColumnName>(field, name, target);
        keys_.insert(columnName->key);
        if (columnName->picture && target == Target::Fields)
            keys_.insert(ReportNames::keyOf(name + QStringLiteral("_Bez")));
        if (columnName->signature)
            keys_.insert(checkNumber);
        // The index is the position in the recordset, not in this list: if columns 0 and 2 are
        // kept, the second entry holds 2. The name is moved last because the lines above still
        // read it.
        columns_.append({i, field, std::move(columnName)});
    }
}

// The record needs the same column order as the one given to the constructor, because values are
// fetched by position while type and name come from the plan.
void RecordDefinitions::define(ReportNames& names, const Recordset& record) const {
    const Definer d{names, target_};
    for (const Column& column : columns_) {
        // Works on a copy, so no row leaves its value behind in the plan.
        Field field = column.field;
        field.Value = record.Value(column.index);
        defineValue(d, field, *column.name, dataset_, msDate_);
    }
}

QString ReduceLineBreaks(const QString& text) {
    QString result = text;
    // The order counts: two CR LF pairs become CR CR here and the second step finds nothing. The
    // other way round, the LF CR in their middle would go first and the result would be CR LF.
    result.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    result.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    return result;
}

} // namespace LLDefinitions
