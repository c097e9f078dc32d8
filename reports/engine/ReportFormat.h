#pragma once

#include <QString>
#include <QVariant>

namespace ReportEngine {

// Turns report values into the text a report shows. Numbers and dates use
// the program's regional settings (decimal comma, date order).
class ReportFormat {
public:
    // Without a format: numbers with as many decimals as they have (at most
    // ten), dates "dd.MM.yyyy" (with " hh:mm" when they carry a time),
    // Booleans "T"/"F", text as it is. A format applies to numbers
    // ("#,##0.00", "0.0", "00000000"; a second section after ";" for negative
    // numbers) and to dates ("dd.MM.yyyy", "MMMM yyyy", "dddd").
    static QString apply(const QVariant& value, const QString& format = QString());
    // The number a value stands for (text in invariant or regional notation); 0 when none.
    static double toNumber(const QVariant& value, bool* ok = nullptr);
};

} // namespace ReportEngine
