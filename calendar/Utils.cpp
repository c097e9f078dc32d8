/*
 * Turns reminder and duration texts into minutes and back. One table serves the offered lists and
 * the exact lookups both ways, while durationOf reads free input as a number with a unit.
 * TextToMinutes and DurationRefusal share that reader and differ in the answer: the one gives a
 * flag, the other a message for the user.
 */
#include "calendar/Utils.h"

#include "core/base/LangText.h"
#include "core/util/TextHelpers.h"
#include "core/util/ValueReading.h"

#include <QComboBox>
#include <cmath>
#include <limits>

namespace Utils {
namespace {

struct ReminderTime {
    const char16_t* text;
    int minutes;
};

// The order is the order in the lists. FillReminderList with shortList skips the first two rows by
// position, so a new row belongs after them.
constexpr ReminderTime kReminderTimes[] = {
    {u"0 Minuten", 0},     {u"1 Minute", 1},     {u"5 Minuten", 5},     {u"10 Minuten", 10},
    {u"15 Minuten", 15},   {u"30 Minuten", 30},  {u"1 Stunde", 60},     {u"2 Stunden", 120},
    {u"4 Stunden", 240},   {u"8 Stunden", 480},  {u"1/2 Tag", 720},     {u"1 Tag", 1440},
    {u"2 Tage", 2880},     {u"3 Tage", 4320},    {u"4 Tage", 5760},     {u"1 Woche", 10080},
    {u"2 Wochen", 20160},
};

// Halves go to the even number (the default rounding mode).
long roundEven(double value) { return std::lrint(value); }

// Appends the plural ending for counts above 1: 1 gives "1 Tag", 3 gives "3 Tage".
QString counted(long count, const char* unit, const char* plural) {
    return QString::number(count) + ' ' + QLatin1String(unit) + (count > 1 ? QLatin1String(plural) : QLatin1String());
}

} // namespace

const QStringList& ReminderTexts() {
    static const QStringList texts = [] {
        QStringList out;
        for (const ReminderTime& t : kReminderTimes)
            out << QString::fromUtf16(t.text);
        return out;
    }();
    return texts;
}

void FillReminderList(QComboBox* list, bool shortList) {
    list->addItems(shortList ? ReminderTexts().mid(2) : ReminderTexts());
}

int ReminderTextToMinutes(const QString& text) {
    for (const ReminderTime& t : kReminderTimes)
        if (text == QString::fromUtf16(t.text))
            return t.minutes;
    return 0;
}

QString MinutesToReminderText(int minutes) {
    for (const ReminderTime& t : kReminderTimes)
        if (t.minutes == minutes)
            return QString::fromUtf16(t.text);
    return {};
}

// Example: 150 rounded gives no week (0.01) and no day (0.1), then 2.5 hours, which round to the
// even 2: "2 Stunden". Without rounding 150 % 60 is 30, so it stays "150 Minuten".
QString MinutesToText(int minutes, bool rounded) {
    const long weeks = roundEven(minutes / 10080.0);
    if (weeks > 0 && (rounded || minutes % 10080 == 0))
        return counted(weeks, "Woche", "n");
    const long days = roundEven(minutes / 1440.0);
    if (days > 0 && (rounded || minutes % 1440 == 0))
        return counted(days, "Tag", "e");
    const long hours = roundEven(minutes / 60.0);
    if (hours > 0 && (rounded || minutes % 60 == 0))
        return counted(hours, "Stunde", "n");
    return counted(minutes, "Minute", "n");
}

namespace {

// The minutes of a duration text before rounding; nullopt for a text
// without a number.
std::optional<double> durationOf(const QString& input) {
    const QString text = Globales::SqueezeBlanks(input, 1);
    if (text.isEmpty())
        return std::nullopt;
    // The way to minutes and back tells a table text from others, whose 0 comes back as "0
    // Minuten". It must come before the number reading, which would take "1/2 Tag" as 1 with the
    // unit "/2 Tag".
    const QString tableText = MinutesToReminderText(ReminderTextToMinutes(text));
    if (tableText == text)
        return ReminderTextToMinutes(text);
    int end = 0;
    while (end < text.size() && QStringLiteral("-+.,0123456789").contains(text.at(end)))
        ++end;
    if (end == 0)
        return std::nullopt;
    const std::optional<double> number = Globales::ReadNumberText(text.left(end));
    if (!number)
        return std::nullopt;
    const QString unit = Globales::SqueezeBlanks(text.mid(end), 1);
    // Stays 1 for Minuten and for a bare number; "1,5 h" gives 1.5 * 60 = 90.
    double factor = 1;
    const QChar first = unit.isEmpty() ? QChar() : unit.at(0).toLower();
    if (unit == QLatin1String("Stunde") || unit == QLatin1String("Stunden") || first == 'h')
        factor = 60;
    else if (unit == QLatin1String("Tag") || unit == QLatin1String("Tage") || first == 'd')
        factor = 1440;
    else if (unit == QLatin1String("Woche") || unit == QLatin1String("Wochen") || first == 'w')
        factor = 10080;
    return *number * factor;
}

// Whether rounded minutes fit a whole number of minutes.
bool fitsMinutes(double minutes) {
    // Keeps the later cast to int defined; infinity and NaN fail here.
    return std::isfinite(minutes) && std::fabs(minutes) <= double(std::numeric_limits<int>::max());
}

} // namespace

int TextToMinutes(const QString& input, bool* ok) {
    if (ok)
        *ok = false;
    const std::optional<double> minutes = durationOf(input);
    if (!minutes || !fitsMinutes(*minutes))
        return 0;
    if (ok)
        *ok = true;
    return int(roundEven(*minutes));
}

std::optional<QString> DurationRefusal(const QString& text, int least, int* minutes) {
    const std::optional<double> read = durationOf(text);
    if (!read)
        return LangText{
            "Die Zeit \"%1\" ist keine Zeitangabe: geben Sie eine Zahl und Minuten, Stunden, Tage "
            "oder Wochen ein.",
            "Il tempo \"%1\" non è un'indicazione di tempo: inserire un numero seguito da Minuten, "
            "Stunden, Tage o Wochen."}
            .text()
            .arg(text);
    // The limits judge the rounded value: with least 1, "0,5" rounds to the even 0 and is refused.
    // A finite value beyond int stays unrounded and fails the limits just the same.
    const double rounded = fitsMinutes(*read) ? double(roundEven(*read)) : *read;
    if (rounded < least || rounded > kYearMinutes) {
        const QString shortest = least == 1 ? LangText{"1 Minute", "1 minuto"}.text()
                                            : QString::number(least) + LangText{" Minuten", " minuti"}.text();
        return LangText{"Die Zeit \"%1\" geht nicht: es sind mindestens %2 und höchstens ein Jahr möglich.",
                        "Il tempo \"%1\" non è possibile: sono possibili almeno %2 e al massimo un anno."}
            .text()
            .arg(text, shortest);
    }
    // Written on success alone, so a caller's preset value survives a refusal.
    if (minutes)
        *minutes = int(rounded);
    return std::nullopt;
}

} // namespace Utils
