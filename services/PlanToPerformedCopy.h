#pragma once

#include <QDate>
#include <QString>
#include <functional>

// Copies the dates of planned services into the dates of the performed
// services of one year: a performed month receives the date of the planned
// month of the same month of the service it was generated from, when that
// date lies in the range and the overwrite choice allows.
namespace PlanToPerformedCopy {

enum class Overwrite { All, OnlyIf, Never };

struct Request {
    QDate from, to; // the planned dates to copy
    int year = 0;   // the performed services' year
    Overwrite overwrite = Overwrite::Never;
    bool notCalculated = false, notInvoiced = false; // the conditions of OnlyIf
};

// The overwrite condition put in front of the year condition.
QString OverwriteCondition(const Request& request);
// The join of planned and performed months and the request's condition.
QString FromWhere(const Request& request);
// The pairs of a performed and a planned month the copy would use; -1 after
// an error (reported).
long Count(const Request& request);
using Progress = std::function<bool(int done, int total)>;
// The performed months that received a date; all in one transaction, so a
// cancel (-1) or an error (-1, reported) changes nothing.
long Copy(const Request& request, const Progress& progress = {});

} // namespace PlanToPerformedCopy
