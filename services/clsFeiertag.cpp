/*
 * Turns a holiday's shift text into signed days: "-1" gives -1, while "2" or "+-3" gives 0.
 */
#include "services/clsFeiertag.h"

int clsFeiertag::Tage() const {
    const QString text = Verschiebung.trimmed();
    if (text.size() < 2 || (text[0] != QLatin1Char('+') && text[0] != QLatin1Char('-')))
        return 0;
    bool ok = false;
    const int days = text.mid(1).toInt(&ok);
    if (!ok || days < 0)
        return 0;
    return text[0] == QLatin1Char('-') ? -days : days;
}
