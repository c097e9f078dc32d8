/*
 * Turns variant values into literals for SQL text and sets or reads the ORDER BY clause of a
 * statement held as a string. The three date functions differ only in the pattern they pass to one
 * common helper, and the two truth tests only in the word list they search. SQLLiteralByFieldType
 * picks a form by a numeric code and builds on the same helpers. No state is kept between calls,
 * but SetOrderBy changes the string it is given.
 */
#include "core/db/SqlLiterals.h"

#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/DecimalNumber.h"
#include "core/util/Format.h"
#include "core/util/TextHelpers.h"
#include "core/util/ValueReading.h"

#include <QVariant>

namespace {

bool isNull(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

QString quoted(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// A date literal, or NULL for a value that is no date, so that no other text
// can reach the statement.
QString dateLiteral(const QVariant& value, const QString& pattern) {
    if (isNull(value))
        return QStringLiteral("NULL");
    const auto moment = Globales::ReadDateTime(value);
    if (!moment)
        return QStringLiteral("NULL");
    return Globales::Format(*moment, pattern);
}

bool textOccursIn(const QVariant& value, QLatin1StringView list) {
    if (isNull(value))
        return false;
    // A Boolean is spelled out here, so it becomes TRUE or FALSE in upper case, words that stand
    // in the lists, whatever TextOf would give for it.
    QString text = value.typeId() == QMetaType::Bool
                       ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                       : Globales::TextOf(value);
    return QLatin1StringView(list).contains(text.toUpper());
}

// The truth of a value: a non-zero number, or a text meaning true.
bool truthOf(const QVariant& value) {
    if (isNull(value))
        return false;
    // A value that reads as a number is decided by that number; the words below are reached only
    // by other texts.
    if (const auto number = Globales::ReadNumber(value))
        return *number != 0.0;
    // Blanks around the word and its case do not count, but the whole word must match: " wahr " is
    // true, "Ja" is not, although IsTrueText accepts it.
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("Wahr"), Qt::CaseInsensitive) == 0;
}

qsizetype orderByPosition(const QString& sql) {
    return sql.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
}

} // namespace

namespace Globales {

QString SQLString(const QVariant& value, bool squeeze) {
    if (isNull(value))
        return QStringLiteral("NULL");
    QString text = TextOf(value);
    // O'Neil becomes 'O''Neil'; a single quote left as it is would end the literal.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (squeeze)
        text = SqueezeBlanks(text, 1);
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString SQLDate(const QVariant& value) {
    // The backslashes mark the signs after them as plain characters of the pattern: 5 March 2024
    // gives #03/05/2024#.
    return dateLiteral(value, QStringLiteral("\\#MM\\/dd\\/yyyy\\#"));
}

QString SQLDateTime(const QVariant& value) {
    // The time stands before the date and stops at the minute, so the seconds of the value are
    // lost.
    return dateLiteral(value, QStringLiteral("\\#hh:mm MM\\/dd\\/yyyy\\#"));
}

QString SQLDateTimeISO(const QVariant& value) {
    return dateLiteral(value, QStringLiteral("\\'YYYY\\-MM\\-DD HH\\:mm\\:ss\\'"));
}

QString SQLBoolean(const QVariant& value) {
    return IsTrueText(value) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool IsTrueText(const QVariant& value) {
    return textOccursIn(value, QLatin1StringView("WAHRJATRUESIYES1"));
}

bool IsFalseText(const QVariant& value) {
    return textOccursIn(value, QLatin1StringView("FALSCHNEINFALSENO2"));
}

QString SetOrderBy(QString& sql, const QString& orderList) {
    // The semicolons go first: with one left at the end, an appended ORDER BY would stand behind
    // the end of the statement.
    sql.remove(QLatin1Char(';'));
    const qsizetype position = orderByPosition(sql);
    if (position < 0)
        return sql + QStringLiteral(" ORDER BY ") + orderList;
    return SqueezeBlanks(sql.left(position), 1) + QStringLiteral(" ORDER BY ") + orderList;
}

QString GetOrderBy(const QString& sql) {
    const qsizetype position = orderByPosition(sql);
    if (position < 0)
        return QString();
    // ORDER BY is 8 characters long, so the rest begins right after it.
    QString rest = SqueezeBlanks(sql.mid(position + 8), 1);
    const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        rest.truncate(semicolon);
    return rest.toUpper();
}

QString OrderByFromSortSpec(const QString& spec) {
    QStringList columns;
    for (const QString& item : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The first character of an item is taken as its sign and cut off, so every item must
        // carry one; any sign other than "-" sorts ascending.
        const bool descending = item.startsWith(QLatin1Char('-'));
        columns << item.mid(1) + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }
    return columns.join(QLatin1Char(','));
}

QString SQLLiteralByFieldType(int typeCode, const QVariant& value) {
    switch (typeCode) {
    case 1:
        return truthOf(value) ? QStringLiteral("True") : QStringLiteral("False");
    case 2:
    case 3:
    case 4:
    case 6:
    case 7: {
        const auto number = ReadNumber(value);
        return number ? DecimalNumber::fromDouble(*number).toPlainText() : QStringLiteral("0");
    }
    case 8: {
        const QString literal = SQLDateTime(value);
        return literal == QLatin1String("NULL") ? QStringLiteral("Null") : literal;
    }
    case 10:
    case 12:
        // Unlike in SQLString, Null gets no NULL here: whatever TextOf gives for it is put between
        // quotes.
        return quoted(TextOf(value));
    default:
        // Through the message routine: inside a write it is shown once the write has ended.
        Globales::ShowMessage(QStringLiteral("Keine richtige Zuordnung") + QString::number(typeCode) +
                                  QLatin1Char(' ') + TextOf(value),
                              MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        return QString();
    }
}

} // namespace Globales
