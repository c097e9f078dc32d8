#include "core/util/DateHelpers.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/util/ValueReading.h"

#include <QVariant>

namespace Globales {

qint32 TodayAsLong() {
    return qint32(QDate(1899, 12, 30).daysTo(Clock::today()));
}

int WeekOfYear(const QVariant& date) {
    // A text must read as a date; a number in it is no day serial here.
    const auto moment =
        date.typeId() == QMetaType::QString ? ReadDateTimeText(date.toString()) : ReadDateTime(date);
    return moment ? moment->date().weekNumber() : 0;
}

QString GetMonthName(int month, bool abbreviate, int length) {
    static const char* const german[] = {"Jänner", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    static const char* const italian[] = {"gennaio",   "febbraio", "marzo",    "aprile",
                                          "maggio",    "giugno",   "luglio",   "agosto",
                                          "settembre", "ottobre",  "novembre", "dicembre"};
    if (month < 1 || month > 12 || (AktuelleSprache != 0 && AktuelleSprache != 1))
        return QString();
    const QString name = QString::fromUtf8(AktuelleSprache == 1 ? italian[month - 1] : german[month - 1]);
    if (abbreviate && length >= 0 && length < name.size())
        return name.left(length);
    return name;
}

} // namespace Globales
