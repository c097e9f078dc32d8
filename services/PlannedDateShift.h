#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class clsFeiertage;

// Moves the planned dates of all customers by the days from an origin date
// to a target date (typically into the next year): a date that lands on a
// public holiday moves by the holiday's shift, and with the weekday
// correction a Saturday becomes the Friday before and a Sunday the Monday
// after. The time of day stays.
class PlannedDateShift {
public:
    struct Request {
        QDate origin, target;
        bool onlyRange = false; // only the planned dates between rangeFrom and rangeTo
        QDate rangeFrom, rangeTo;
        bool weekdayCorrection = false;
    };
    // A moment after the move, and the days the rules added (holiday first,
    // then weekday; 0 when a rule did not apply).
    struct Shifted {
        QDateTime moment;
        int holidayDays = 0;
        int weekdayDays = 0;
    };
    struct Result {
        long rows = 0;
        long earlier = 0, later = 0;
        QStringList report; // one line per move by a rule
        bool cancelled = false, failed = false;
    };
    using Progress = std::function<bool(int done, int total)>;

    static QString Query(const Request& request);
    // The holiday is looked up by the date the moment falls on.
    static Shifted Shift(const QDateTime& moment, qint64 days, const clsFeiertage& holidays, bool weekdayCorrection);

    // The planned dates the request moves; -1 when they cannot be read (reported).
    static long Count(const Request& request);
    // Moves and stores every selected date in one transaction: a cancel or an
    // error leaves every date as it was.
    static Result Run(const Request& request, const clsFeiertage& holidays, const Progress& progress = {});
    // The closing message of a run.
    static QString Message(const Result& result);
};
