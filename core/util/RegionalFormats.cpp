/*
 * Caches one set of formats per thread, so callers need no lock. current compares the regional
 * locale and the language number with those of the last build and runs build again when either
 * differs. build takes separators and the date order from the regional locale, but month and
 * weekday names from the language locale.
 */
#include "core/util/RegionalFormats.h"

#include "core/base/ProcessValues.h"
#include "core/base/RegionalLocale.h"

#include <QLocale>

namespace {

QString stripTrailingDot(QString text) {
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Builds the separators and the order of day, month and year from the
// locale's short date format, e.g. "dd.MM.yy" or "M/d/yy".
void readShortDate(const QLocale& locale, RegionalFormats& formats) {
    const QString qtFormat = locale.dateFormat(QLocale::ShortFormat);
    QString order;
    QString pattern;
    // Walks the format in runs of equal characters: "dd.MM.yy" gives the order "dMy", the
    // separator "." and the pattern "dd/mm/yyyy". The year is widened to four digits whatever its
    // run length, and "/" stands for the separator.
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat[i];
        qsizetype run = 1;
        while (i + run < qtFormat.size() && qtFormat[i + run] == c)
            ++run;
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            order += c;
            if (c == QLatin1Char('y'))
                pattern += QStringLiteral("yyyy");
            else
                pattern += QString(qMin<qsizetype>(run, 2), c.toLower());
        } else if (formats.dateSeparator.isEmpty() && !c.isLetter()) {
            formats.dateSeparator = c;
            pattern += QLatin1Char('/');
        } else if (!c.isLetter()) {
            pattern += QLatin1Char('/');
        }
        i += run;
    }
    // A format without any separator still needs one, so the dot stands in.
    if (formats.dateSeparator.isEmpty())
        formats.dateSeparator = QStringLiteral(".");
    if (order.startsWith(QLatin1Char('y')))
        formats.dateOrder = RegionalFormats::DateOrder::YearMonthDay;
    else if (order.startsWith(QLatin1Char('M')))
        formats.dateOrder = RegionalFormats::DateOrder::MonthDayYear;
    else
        formats.dateOrder = RegionalFormats::DateOrder::DayMonthYear;
    formats.shortDatePattern = pattern;
}

RegionalFormats build(const QLocale& locale, const QLocale& language) {
    RegionalFormats formats;
    formats.decimalPoint = locale.decimalPoint();
    formats.groupSeparator = locale.groupSeparator();
    if (locale.language() == QLocale::German)
        formats.groupSeparator = QStringLiteral(".");
    formats.timeSeparator = QStringLiteral(":");
    readShortDate(locale, formats);
    for (int month = 1; month <= 12; ++month) {
        const QString name = language.monthName(month, QLocale::LongFormat);
        formats.monthNames << name;
        formats.monthShortNames << name.left(3);
    }
    // Qt numbers the weekdays from Monday 1 to Sunday 7, so starting with 7 puts Sunday at index
    // 0.
    for (int day : {7, 1, 2, 3, 4, 5, 6}) {
        formats.dayNames << language.dayName(day, QLocale::LongFormat);
        formats.dayShortNames << stripTrailingDot(language.dayName(day, QLocale::ShortFormat));
    }
    formats.amText = locale.amText();
    formats.pmText = locale.pmText();
    return formats;
}

} // namespace

const RegionalFormats& RegionalFormats::current() {
    thread_local QLocale cachedLocale(QLocale::C);
    // Unless the language number is itself -1, this makes a thread's first call rebuild even under
    // the C locale.
    thread_local int cachedLanguage = -1;
    thread_local RegionalFormats cached = build(cachedLocale, cachedLocale);
    const QLocale& locale = RegionalLocale::current();
    if (!(locale == cachedLocale) || Globales::AktuelleSprache != cachedLanguage) {
        cachedLocale = locale;
        cachedLanguage = Globales::AktuelleSprache;
        cached = build(locale, RegionalLocale::ofFirmLanguage());
    }
    return cached;
}
