#pragma once

#include <QString>
#include <QVariant>

namespace ReportEngine {

class ReportNames;

// The expressions of report objects: what a text shows, a group's key, a
// print condition. Names ("Kunden.KNR", "Firmenstamm.Firmenkopf1") stand for
// the values the job has defined; text literals are written in double quotes
// (a quote inside doubled); "&" joins texts.
class ReportExpression {
public:
    // The value of the expression; an invalid QVariant and a message in
    // *error when it cannot be evaluated (an unknown name, a broken literal).
    static QVariant evaluate(const QString& expression, const ReportNames& names, QString* error = nullptr);
    // A condition holds when it is empty, or its value is true, "T", or a number other than 0.
    static bool holds(const QString& condition, const ReportNames& names, QString* error = nullptr);
};

} // namespace ReportEngine
