#include "calendar/Utils.h"

#include "core/util/TextHelpers.h"

#include <QComboBox>
#include <cmath>

namespace Utils {
namespace {

struct ReminderTime {
    const char16_t* text;
    int minutes;
};

constexpr ReminderTime kReminderTimes[] = {
    {u"0 Minuten", 0},     {u"1 Minute", 1},     {u"5 Minuten", 5},     {u"10 Minuten", 10},
    {u"15 Minuten", 15},   {u"30 Minuten", 30},  {u"1 Stunde", 60},     {u"2 Stunden", 120},
    {u"4 Stunden", 240},   {u"8 Stunden", 480},  {u"1/2 Tag", 720},     {u"1 Tag", 1440},
    {u"2 Tage", 2880},     {u"3 Tage", 4320},    {u"4 Tage", 5760},     {u"1 Woche", 10080},
    {u"2 Wochen", 20160},
};

// Halves go to the even number (the default rounding mode).
long roundEven(double value) { return std::lrint(value); }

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

int TextToMinutes(const QString& input, bool* ok) {
    if (ok)
        *ok = false;
    const QString text = Globales::SqueezeBlanks(input, 1);
    if (text.isEmpty())
        return 0;
    const QString tableText = MinutesToReminderText(ReminderTextToMinutes(text));
    if (tableText == text) {
        if (ok)
            *ok = true;
        return ReminderTextToMinutes(text);
    }
    int end = 0;
    while (end < text.size() && QStringLiteral("-+.,0123456789").contains(text.at(end)))
        ++end;
    if (end == 0)
        return 0;
    // A comma ends the number; the point is its decimal point.
    const QString numberText = text.left(end).section(',', 0, 0);
    bool read = false;
    const double number = numberText.toDouble(&read);
    if (!read)
        return 0;
    const QString unit = Globales::SqueezeBlanks(text.mid(end), 1);
    double factor = 1;
    const QChar first = unit.isEmpty() ? QChar() : unit.at(0).toLower();
    if (unit == QLatin1String("Stunde") || unit == QLatin1String("Stunden") || first == 'h')
        factor = 60;
    else if (unit == QLatin1String("Tag") || unit == QLatin1String("Tage") || first == 'd')
        factor = 1440;
    else if (unit == QLatin1String("Woche") || unit == QLatin1String("Wochen") || first == 'w')
        factor = 10080;
    if (ok)
        *ok = true;
    return int(roundEven(number * factor));
}

} // namespace Utils
