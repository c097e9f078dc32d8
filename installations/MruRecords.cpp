/*
 * Turns the bytes of a finished transfer into measurement records and builds the fixed-length
 * entries that go the other way. translate() splits at carriage returns, and each piece is read by
 * column position: text is cut out, converted, scaled where needed and set under a field number. A
 * column that holds no number leaves its field unset, whereas a piece that is too short discards
 * the whole transfer.
 */
#include "installations/MruRecords.h"

#include "installations/ZivCodePages.h"
#include "installations/ZivFields.h"
#include "installations/clsZIVMessdaten.h"

#include <QRegularExpression>

namespace {

// Positions count from 1, as the record format gives them.
QString mruColumn(const QString& record, int from, int to) {
    static const QRegularExpression blankRun(QStringLiteral(" {2,}"));
    // Columns 15 to 19 become mid(14, 5): the start drops by one and both ends count.
    return record.mid(from - 1, to - from + 1).trimmed().replace(blankRun, QStringLiteral(" "));
}

std::optional<double> mruNumber(const QString& record, int from, int to) {
    return ZivFields::parseNumber(mruColumn(record, from, to));
}

std::optional<int> mruWholeNumber(const QString& record, int from, int to) {
    bool ok = false;
    // A blank column fails in toInt() and gives nullopt, not 0.
    const int value = mruColumn(record, from, to).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A number column divided by its scale; a column that is not a number
// leaves the field unset.
void takeScaled(clsZIVMessung& record, int field, const QString& text, int from, int to, double scale) {
    if (const auto number = mruNumber(text, from, to))
        record.SetFeldByEnum(field, *number / scale);
}

void takeDigit(clsZIVMessung& record, int field, const QString& text, int position) {
    if (const auto digit = mruWholeNumber(text, position, position))
        record.SetFeldByEnum(field, *digit);
}

void takeDateAndTime(clsZIVMessung& record, const QString& text, const QDate& today) {
    const auto hour = mruWholeNumber(text, 6, 7);
    const auto minute = mruWholeNumber(text, 8, 9);
    // Hour 7 and minute 5 give "0705"; if either is missing, the time stays unset.
    if (hour && minute)
        record.SetFeldByEnum(22, QString::asprintf("%02d%02d", *hour, *minute));
    const auto day = mruWholeNumber(text, 10, 11);
    const auto month = mruWholeNumber(text, 12, 13);
    if (day && month) {
        // No year is read from the record. On 10 January 2025, month 12 gives 2024 and month 1
        // gives 2025.
        const int year = *month > today.month() ? today.year() - 1 : today.year();
        record.SetFeldByEnum(23, QString::asprintf("%04d%02d%02d", year, *month, *day));
    }
}

void translateRecord(clsZIVMessdaten& list, const QString& text, const QDate& today) {
    const auto record = list.Add(1, mruColumn(text, 99, 113), QStringLiteral("MRUKUNDE"));
    takeDateAndTime(*record, text, today);
    // One column gives codes 0 to 9; 9 has no name in fuelName().
    if (const auto fuel = mruWholeNumber(text, 14, 14)) {
        record->SetFeldByEnum(32, *fuel);
        record->SetFeldByEnum(31, MruRecords::fuelName(*fuel));
    }
    takeScaled(*record, 40, text, 15, 19, 1);
    takeScaled(*record, 41, text, 20, 24, 1);
    // A scale of 10 turns 215 into 21.5.
    takeScaled(*record, 51, text, 25, 29, 10);
    takeScaled(*record, 80, text, 35, 39, 100);
    takeDigit(*record, 84, text, 40);
    takeDigit(*record, 83, text, 41);
    takeDigit(*record, 82, text, 42);
    takeDigit(*record, 81, text, 43);
    takeScaled(*record, 42, text, 54, 58, 10);
    if (const auto co = mruNumber(text, 122, 126))
        record->SetFeldByEnum(53, *co);
}

} // namespace

namespace MruRecords {

std::unique_ptr<clsZIVMessdaten> translate(const QByteArray& received, const QDate& today) {
    auto list = std::make_unique<clsZIVMessdaten>();
    for (const QByteArray& piece : received.split('\r')) {
        // A carriage return at the end leaves an empty last piece, which ends the loop normally.
        // Anything after two returns in a row is not read.
        if (piece.isEmpty())
            break;
        // Returning here destroys the list with the records already translated.
        if (piece.size() < minimumRecordLength)
            return nullptr;
        // Each byte is the character of the same code.
        translateRecord(*list, QString::fromLatin1(piece), today);
    }
    return list;
}

QString fuelName(int code) {
    static const char* const names[] = {"Frei",       "Heizöl",  "Erdgas", "Stadtgas", "Kokereigas",
                                        "Flüssiggas", "Eichgas", "Kohle",  "Holz"};
    if (code < 0 || code > 8)
        return QStringLiteral("Unbekannter Brennstoff");
    return QString::fromUtf8(names[code]);
}

QString identifier(const QString& customerNumber, long number) {
    return customerNumber + u'/' + QString::number(number);
}

QByteArray customerEntry(const QString& customerNumber, long number) {
    QByteArray entry;
    entry.reserve(customerEntryLength);
    // 2 + 40 + 15 + 3 bytes make 60. The zero is appended as a char, since an empty C string would
    // add nothing.
    entry.append('\0').append('\1').append(QByteArray(40, ' '));
    // toAnsi() gives one byte per QChar, so cutting and padding before encoding still yields 15
    // bytes.
    entry.append(ZivCodePages::toAnsi(identifier(customerNumber, number).left(15).leftJustified(15, u' ')));
    entry.append('\0').append(static_cast<char>(0x80)).append('\0');
    return entry;
}

QByteArray closingEntry() {
    return QByteArray(customerEntryLength, '\0');
}

} // namespace MruRecords
