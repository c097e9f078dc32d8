/*
 * Reads the numbered fields of a device record and derives from them the values the imports store
 * or search by. defectOf is meant to run first: once it gives an empty text, measurementDate is
 * certain to hold a date. The other functions do not depend on each other's order and keep no
 * state; sootNumber rounds through roundHalfEven.
 */
#include "installations/DeviceRecordValues.h"

#include "core/base/LangText.h"
#include "core/util/NumberHelpers.h"
#include "installations/ZivFields.h"
#include "installations/clsZIVMessung.h"

#include <cmath>
#include <limits>

namespace {

// Surrounding blanks are allowed, so " 2 " gives 2; an empty text or "2a" gives nullopt.
std::optional<long> deviceWholeNumber(const QString& text) {
    bool ok = false;
    const long value = text.trimmed().toLong(&ok);
    return ok ? std::optional<long>(value) : std::nullopt;
}

DeviceRecordValues::Identifier deviceSplitIdentifier(const QString& text, QChar separator) {
    // value() gives an empty string for a part that is not there, so "812/" has customer 812 and
    // no line number. Parts after the second are ignored: "812/2/5" reads as 812 and 2.
    const QStringList parts = text.split(separator);
    return {parts.value(0), deviceWholeNumber(parts.value(1))};
}

} // namespace

namespace DeviceRecordValues {

Identifier identifier(const clsZIVMessung& record) {
    const QString field25 = record.text(25);
    if (field25.contains(u'/'))
        return deviceSplitIdentifier(field25, u'/');
    if (field25.contains(u'-'))
        return deviceSplitIdentifier(field25, u'-');
    // Field 26 is a number field; a fraction or a number beyond a line
    // number's range names no line.
    const double line = record.number(26);
    if (line != std::floor(line) || std::fabs(line) > 2147483647.0)
        return {field25, std::nullopt};
    return {field25, static_cast<long>(line)};
}

QString noLineNumber(const clsZIVMessung& record, const QString& what) {
    // Shows the identifier as it was looked for: field 25 alone when it holds a separator,
    // otherwise both fields, as in "812 / 2,5".
    QString given = record.text(25);
    if (!given.contains(u'/') && !given.contains(u'-'))
        given += QStringLiteral(" / ") + record.text(26).trimmed();
    return LangText{"Keine gültige %1: '%2'", "Nessun %1 valido: '%2'"}.text().arg(what, given);
}

std::optional<QDate> measurementDate(const clsZIVMessung& record) {
    // A date the device did not give, or gave in a form the field could not
    // take, reads as the empty date: such a record names no day.
    const QString digits = record.FeldByEnum(23).toString();
    if (digits.size() != 8 || digits == ZivFields::emptyValue(ZivFields::FieldType::Date).toString())
        return std::nullopt;
    bool okYear = false, okMonth = false, okDay = false;
    const int year = digits.left(4).toInt(&okYear);
    const int month = digits.mid(4, 2).toInt(&okMonth);
    const int day = digits.mid(6, 2).toInt(&okDay);
    const QDate date(year, month, day);
    // The year limit refuses dates QDate would accept: "00240115" would be 15 January of the year
    // 24.
    if (!okYear || !okMonth || !okDay || year < 100 || !date.isValid())
        return std::nullopt;
    return date;
}

QString defectOf(const clsZIVMessung& record) {
    QStringList reasons = record.damage();
    // The date is examined only in a record without damage, so the log names the damage and not a
    // date problem that may follow from it.
    if (reasons.isEmpty() && !measurementDate(record)) {
        const QString given = record.FeldByEnum(23).toString();
        reasons.append(
            given == ZivFields::emptyValue(ZivFields::FieldType::Date).toString()
                ? LangText{"Kein Messdatum", "Nessuna data di misura"}.text()
                : LangText{"Kein gültiges Messdatum: '%1'", "Data di misura non valida: '%1'"}.text().arg(
                      given));
    }
    return reasons.join(QStringLiteral("; "));
}

long roundHalfEven(double value) {
    // Beyond the range of a whole number the value saturates; the table
    // then refuses it as out of range.
    constexpr double wholeLimit = 9.0e18;
    // Written as a negation so that NaN, for which every comparison is false, ends here too and
    // never reaches the cast below.
    if (!(value < wholeLimit))
        return std::numeric_limits<long>::max();
    if (!(value > -wholeLimit))
        return std::numeric_limits<long>::min();
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return static_cast<long>(floor) + 1;
    if (fraction < 0.5)
        return static_cast<long>(floor);
    // Only an exact half gets here. 2.5 has the floor 2, which is even and stays; 3.5 goes from 3
    // to 4; -2.5 has the floor -3 and goes to -2.
    const auto lower = static_cast<long>(floor);
    return lower % 2 == 0 ? lower : lower + 1;
}

// Each reading is rounded before averaging. The first counts even when it is 0, the others only
// when they are not: 1, 0, 2 gives 3 / 2 = 1.5 and so 2, while 0, 1, 0 gives 0.5 and so 0.
int sootNumber(const clsZIVMessung& record) {
    const long r1 = roundHalfEven(record.number(81));
    const long r2 = roundHalfEven(record.number(82));
    const long r3 = roundHalfEven(record.number(83));
    if (r2 == 0 && r3 == 0)
        return static_cast<int>(r1);
    double sum = static_cast<double>(r1);
    int count = 1;
    for (long r : {r2, r3})
        if (r != 0) {
            sum += static_cast<double>(r);
            ++count;
        }
    return static_cast<int>(roundHalfEven(sum / count));
}

double coValue(const clsZIVMessung& record) {
    const double co = record.number(53);
    return co == 0 ? record.number(69) : co;
}

double airRatio(const clsZIVMessung& record) {
    const double given = record.number(92);
    if (given != 0)
        return given;
    const double o2 = record.number(36);
    const double x = record.number(51) != 0 ? record.number(51) : record.number(50);
    // 21 − x = 0 would divide by zero: such a reading gives no ratio.
    if (o2 == 0 || x == 0 || x == 21)
        return 0;
    // With o2 = 5 and x = 11 this is 16 / 10 = 1.6.
    return Globales::RoundTo((21 - o2) / (21 - x), 2);
}

QString fuelName(const clsZIVMessung& record) {
    static const char* const names[] = {"Heizöl EL",         "Erdgas",           "Stadtgas", "Kokereigas",
                                        "Flüssiggas Propan", "Flüssiggas Butan", "Heizöl S", "Braunkohle",
                                        "Steinkohle",        "Anthrazit"};
    const double code = record.number(32);
    // The checks keep the index within the ten names and refuse fractions: 0, 2.5 and 11 fall
    // through to the text of field 31.
    if (code >= 1 && code <= 10 && code == std::floor(code))
        return QString::fromUtf8(names[static_cast<int>(code) - 1]);
    const QString given = record.text(31);
    return given.isEmpty() ? QStringLiteral("Unbekannter Brennstoff") : given;
}

bool oilFound(const clsZIVMessung& record) {
    // Any value but 1 counts as found, including the 0 of a field that was never set.
    return record.number(84) != 1;
}

// Several device codes share one register code. Codes 8 to 10, which fuelName does name, give 0
// here, as do fractions and unknown codes.
int registerFuelCode(const clsZIVMessung& record) {
    const double code = record.number(32);
    if (code == 1)
        return 1;
    if (code == 2 || code == 3 || code == 4)
        return 4;
    if (code == 5 || code == 6)
        return 5;
    if (code == 7)
        return 2;
    return 0;
}

} // namespace DeviceRecordValues
