#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;

// Reminder and duration texts of the calendar.
namespace Utils {

// The reminder times the lists offer, "0 Minuten" to "2 Wochen".
const QStringList& ReminderTexts();

// Adds the reminder texts to a list; without "0 Minuten" and "1 Minute" when
// shortList is set.
void FillReminderList(QComboBox* list, bool shortList);
// The minutes of a reminder text of the table; 0 for any other text.
int ReminderTextToMinutes(const QString& text);
// The table's text for a number of minutes; "" for any other number.
QString MinutesToReminderText(int minutes);

// A duration as text: the largest of weeks, days, hours that fits ("2
// Stunden"), else minutes. rounded: the nearest whole number of that unit
// (halves to even) is good enough; otherwise only whole units count.
QString MinutesToText(int minutes, bool rounded);
// Reads a duration text: a text of the reminder table, or a number read as
// every number the office types ("1,5" and "1.5" alike) with an optional
// unit word (Minuten, Stunden, Tage, Wochen, or a word starting with m, h,
// d, w). False for text without a number and for a duration no whole
// number of minutes can hold; the minutes are rounded halves to even.
int TextToMinutes(const QString& text, bool* ok);

// The longest time a reminder or a snooze reaches: a year.
constexpr int kYearMinutes = 365 * 1440;
// Why a duration text cannot be taken as a time of at least `least` minutes
// and at most a year, in the firm's language and naming the text; nullopt
// when it can, with its minutes in *minutes.
std::optional<QString> DurationRefusal(const QString& text, int least, int* minutes);

} // namespace Utils
