#pragma once

#include <QString>
#include <QStringList>

// The separators of the regional settings (RegionalLocale) and the month and
// weekday names of the firm's language, in the form the classic formatting
// functions use them. German regional settings group thousands with "." as
// the desktop's regional settings did, not with the no-break space of the
// locale data.
struct RegionalFormats {
    enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

    QString decimalPoint;
    QString groupSeparator;
    QString dateSeparator;
    QString timeSeparator;
    DateOrder dateOrder = DateOrder::DayMonthYear;
    // The short date as a date pattern with a four-digit year ("dd.mm.yyyy").
    QString shortDatePattern;
    QStringList monthNames;      // 12, full
    QStringList monthShortNames; // 12, the first three letters
    QStringList dayNames;        // 7, Sunday first
    QStringList dayShortNames;   // 7, Sunday first, without a trailing dot
    QString amText;
    QString pmText;

    // The formats of RegionalLocale::current() and the firm's language,
    // rebuilt when either changes. Valid until the next call from the same
    // thread.
    static const RegionalFormats& current();
};
