/*
 * Checks the rows a handheld returns, column by column, before they are staged, and words the
 * messages about them. A value passes two stages in Pruefen: typed converts it to what its column
 * takes, then broken holds it against the rule that kChecked lists for that table and column. The
 * second stage builds on the first, as it reads numbers and moments from values already converted
 * in place. Gekuerzt and Kunde change nothing; they report texts too long for their columns and
 * name the customer. Columns and values are matched by position, so both lists must be in the same
 * order.
 */
#include "handheld/ReturnedValues.h"

#include "core/base/Clock.h"
#include "core/db/JetTypes.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

// YearOrZero differs from Year in also accepting 0. Each rule needs a case in broken; one without
// a case would fall through to its final return and accept everything.
enum class Rule { Month, SignatureMonth, Year, YearOrZero, Amount, Quantity, Moment, Picture };

// One table column and its rule. The pointers refer to string literals, and both names are
// compared without regard to case. A column without an entry gets the type check alone.
struct Checked {
    const char* table;
    const char* column;
    Rule rule;
};

// The columns whose values the take-over books or writes into the company's
// data. A service's month 0 and year 0 are the export's own advance-payment
// line; a signature's month is the export's last month, 13 after a date
// range that ends in December.
const Checked kChecked[] = {
    {"EKK_KUNDEN", "BezahlterBetrag", Rule::Amount},
    {"EKK_LEISTUNGEN", "Monat", Rule::Month},
    {"EKK_LEISTUNGEN", "MonatVerschoben", Rule::Month},
    {"EKK_LEISTUNGEN", "Jahr", Rule::YearOrZero},
    {"EKK_LEISTUNGEN", "JahrVerschoben", Rule::YearOrZero},
    {"EKK_LEISTUNGEN", "Menge", Rule::Quantity},
    {"EKK_LEISTUNGEN", "MengeDurchgefuehrt", Rule::Quantity},
    {"EKK_LEISTUNGEN", "Preis", Rule::Amount},
    {"EKK_SIGNATUR", "Jahr", Rule::Year},
    {"EKK_SIGNATUR", "Monat", Rule::SignatureMonth},
    {"EKK_SIGNATUR", "Timestamp", Rule::Moment},
    {"EKK_SIGNATUR", "Unterschrift", Rule::Picture},
    {"EKK_EVIDENZ", "ErledigtDatum", Rule::Moment},
};

// Yes/No counts as a number to the database, but a handheld's flag is
// never refused.
bool isNumberColumn(JetType type) {
    return JetTypes::isNumeric(type) && type != JetType::Logical;
}

// AutoIncrement belongs here because it shares the 32-bit range of Long in wholeRange. The other
// number types may carry a fraction.
bool holdsWholeNumbers(JetType type) {
    return type == JetType::Byte || type == JetType::Short || type == JetType::Long ||
           type == JetType::AutoIncrement;
}

// The whole numbers a column of the type holds.
std::pair<double, double> wholeRange(JetType type) {
    // Both ends are included. For types that hold fractions the default spans all finite doubles,
    // so for them the range refuses no finite number.
    switch (type) {
    case JetType::Byte:
        return {0, 255};
    case JetType::Short:
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case JetType::Long:
    case JetType::AutoIncrement:
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    default:
        return {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    }
}

// Text is quoted and cut to 40 characters, so an overlong value cannot flood the message.
QString shown(const QVariant& value) {
    if (value.typeId() == QMetaType::QString)
        return QLatin1Char('"') + value.toString().left(40) + QLatin1Char('"');
    // From 1e15 on, a number would be a long row of digits, so it is shown with six significant
    // digits and an exponent: 1.5e20 becomes "1,5e+20".
    if (value.typeId() == QMetaType::Double && std::fabs(value.toDouble()) >= 1e15)
        return QString::number(value.toDouble(), 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
    return Globales::Format(value);
}

// The three texts go into one arg call, which replaces all the markers in a single pass. With
// chained calls, a "%3" inside a returned value would itself be taken for a marker.
QString fault(const QString& column, const QVariant& value, const QString& why) {
    return QStringLiteral("Spalte \"%1\": %2 %3").arg(column, shown(value), why);
}

// Why the value breaks the rule; empty when it keeps it.
QString broken(Rule rule, const QVariant& value) {
    // Read once per call, so the check and its message use the same year. The window moves with
    // the calendar: in 2030 it runs from 2020 to 2040, both included.
    const int year = Clock::today().year();
    const auto within = [](double number, double low, double high) {
        return number >= low && number <= high;
    };
    const auto yearText = [year](bool orZero) {
        return QStringLiteral("ist nicht möglich (%1%2 bis %3)")
            .arg(orZero ? QStringLiteral("0 oder ") : QString())
            .arg(year - ReturnedValues::JahreUmHeute)
            .arg(year + ReturnedValues::JahreUmHeute);
    };
    switch (rule) {
    case Rule::Month:
        return within(value.toDouble(), 0, 12) ? QString() : QStringLiteral("ist nicht möglich (0 bis 12)");
    case Rule::SignatureMonth:
        return within(value.toDouble(), 1, 13) ? QString() : QStringLiteral("ist nicht möglich (1 bis 12)");
    case Rule::Year:
    case Rule::YearOrZero: {
        const double number = value.toDouble();
        // The zero must be let through before the window is tested, since 0 lies far outside it.
        if ((rule == Rule::YearOrZero && number == 0) ||
            within(number, year - ReturnedValues::JahreUmHeute, year + ReturnedValues::JahreUmHeute))
            return {};
        return yearText(rule == Rule::YearOrZero);
    }
    case Rule::Amount:
        // The reason is passed on as it comes, so an empty text counts as an acceptable amount
        // here.
        return CashPayerRow::BetragNichtMoeglich(value.toDouble());
    case Rule::Quantity:
        // The upper bound is excluded, unlike those for months and years: 9999.5 passes, 10000
        // does not.
        return value.toDouble() >= 0 && value.toDouble() < ReturnedValues::HoechsteMenge
                   ? QString()
                   : QStringLiteral("ist nicht möglich (0 bis unter %1)").arg(ReturnedValues::HoechsteMenge);
    case Rule::Moment: {
        // A value that does not convert to a date gives an invalid day, which is refused like a
        // year outside the window.
        const QDate day = value.toDateTime().date();
        // Day 0 of the date serials is how a handheld writes "no date".
        if (day == QDate(1899, 12, 30) ||
            (day.isValid() &&
             within(day.year(), year - ReturnedValues::JahreUmHeute, year + ReturnedValues::JahreUmHeute)))
            return {};
        return QStringLiteral("ist nicht möglich (ein Tag der Jahre %1 bis %2)")
            .arg(year - ReturnedValues::JahreUmHeute)
            .arg(year + ReturnedValues::JahreUmHeute);
    }
    case Rule::Picture:
        return value.toByteArray().size() <= ReturnedValues::HoechsteUnterschrift
                   ? QString()
                   : QStringLiteral("Bytes sind für eine Unterschrift zu groß (höchstens %1 Bytes)")
                         .arg(ReturnedValues::HoechsteUnterschrift);
    }
    return {};
}

// The value as its column's type takes it; a fault when it cannot.
QString typed(const ColumnInfo& column, QVariant& value) {
    // An empty value fits every column; whether one may be missing is not checked here.
    if (!value.isValid() || value.isNull())
        return {};
    const bool text = value.typeId() == QMetaType::QString;
    if (isNumberColumn(column.type.type)) {
        double number = 0;
        if (text) {
            const std::optional<double> read = Globales::ReadNumberText(value.toString());
            if (!read)
                return fault(column.name, value, QStringLiteral("ist keine Zahl"));
            number = *read;
            // The text is replaced by its number before the range checks, for the caller's row
            // too. A later fault therefore shows the number, not the quoted text.
            value = number;
        } else {
            bool ok = false;
            number = value.toDouble(&ok);
            if (!ok)
                return fault(column.name, value, QStringLiteral("ist keine Zahl"));
        }
        const auto [low, high] = wholeRange(column.type.type);
        // The finite check has to stand beside the comparisons, because NaN is neither below low
        // nor above high and would slip through. In a Byte column 300 ends here.
        if (!std::isfinite(number) || number < low || number > high)
            return fault(column.name, value, QStringLiteral("passt nicht in die Spalte"));
        // Compares with the number cut to its whole part: 6.5 against 6 is a fault, 6.0 against 6
        // is not. Amounts in columns that hold fractions skip this.
        if (holdsWholeNumbers(column.type.type) && number != std::trunc(number))
            return fault(column.name, value, QStringLiteral("ist keine ganze Zahl"));
        return {};
    }
    if (column.type.type == JetType::Memo) {
        const qsizetype length = text ? value.toString().size() : value.toByteArray().size();
        // The message shows the length in place of the text, which by then has more than 4000
        // characters. A Text column that is too long is no fault here; Gekuerzt reports it
        // instead.
        if (length > ReturnedValues::HoechsteZeichen(column))
            return fault(column.name, QVariant(length),
                         QStringLiteral("Zeichen sind zu viel (höchstens %1)")
                             .arg(ReturnedValues::HoechsteZeichen(column)));
    }
    // Only text needs reading; a value that already came as a date is left as it is for the Moment
    // rule.
    if (column.type.type == JetType::DateTime && text) {
        const std::optional<QDateTime> moment = Globales::ReadDateTimeText(value.toString());
        if (!moment)
            return fault(column.name, value, QStringLiteral("ist kein Datum"));
        value = *moment;
    }
    return {};
}

} // namespace

namespace ReturnedValues {

// Goes on after a fault, so one pass names all the faulty columns of a row. The values are
// converted in place even when the row is refused in the end.
QStringList Pruefen(const QString& table, const QList<ColumnInfo>& columns, QVariantList& values) {
    QStringList faults;
    for (int c = 0; c < columns.size() && c < values.size(); ++c) {
        const ColumnInfo& column = columns.at(c);
        QVariant& value = values[c];
        const QString typeFault = typed(column, value);
        if (!typeFault.isEmpty()) {
            faults << typeFault;
            continue;
        }
        if (!value.isValid() || value.isNull())
            continue;
        for (const Checked& checked : kChecked) {
            if (table.compare(QLatin1String(checked.table), Qt::CaseInsensitive) != 0 ||
                column.name.compare(QLatin1String(checked.column), Qt::CaseInsensitive) != 0)
                continue;
            const QString why = broken(checked.rule, value);
            // For a picture the size in bytes goes into the message, not the content, and the
            // rule's wording continues from that number.
            if (!why.isEmpty())
                faults << fault(column.name,
                                checked.rule == Rule::Picture ? QVariant(value.toByteArray().size()) : value,
                                why);
        }
    }
    return faults;
}

// Must be given the values at full length, before they are cut; afterwards nothing would exceed
// its width. With a width of 50, a text of 63 characters is reported as "63 Zeichen, gekürzt auf
// 50".
QStringList Gekuerzt(const QList<ColumnInfo>& columns, const QVariantList& values) {
    QStringList cut;
    for (int c = 0; c < columns.size() && c < values.size(); ++c) {
        const ColumnInfo& column = columns.at(c);
        const QVariant& value = values.at(c);
        if (column.type.type != JetType::Text || !value.isValid() || value.isNull())
            continue;
        const qsizetype most = HoechsteZeichen(column);
        const qsizetype length = value.toString().size();
        // A width of 0 means no limit is known, so such a column is not reported.
        if (most > 0 && length > most)
            cut << QStringLiteral("Spalte \"%1\": %2 Zeichen, gekürzt auf %3")
                       .arg(column.name)
                       .arg(length)
                       .arg(most);
    }
    return cut;
}

QString GekuerztHinweis() {
    return QStringLiteral("Bei diesen Kunden waren Texte länger als ihre Spalte; sie wurden gekürzt eingelesen:");
}

// The one source of text limits for typed, Gekuerzt and Kunde, so check and messages agree on
// them.
qsizetype HoechsteZeichen(const ColumnInfo& column) {
    if (column.type.type == JetType::Text)
        return column.type.size;
    return column.type.type == JetType::Memo ? HoechsteAnmerkung : 0;
}

QString Kunde(const QList<ColumnInfo>& columns, const QVariantList& values) {
    // A number or name past its column is named as far as the column holds.
    const auto shownWithin = [](const ColumnInfo& column, const QVariant& value) {
        // Trimmed before measuring, so surrounding blanks do not count towards the width. The "…"
        // comes on top of it.
        const QString text = value.toString().trimmed();
        const qsizetype most = HoechsteZeichen(column);
        return most > 0 && text.size() > most ? text.left(most) + QStringLiteral("…") : text;
    };
    QString knr, name;
    for (int c = 0; c < columns.size() && c < values.size(); ++c) {
        if (columns.at(c).name.compare(QLatin1String("KNR"), Qt::CaseInsensitive) == 0)
            knr = shownWithin(columns.at(c), values.at(c));
        else if (columns.at(c).name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            name = shownWithin(columns.at(c), values.at(c));
    }
    // The outer trim removes the joining blank when number or name is missing; with neither, the
    // result is empty.
    return QString(knr + QLatin1Char(' ') + name).trimmed();
}

} // namespace ReturnedValues
