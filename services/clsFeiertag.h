#pragma once

#include <QDate>
#include <QString>

// One public holiday: its date, its name and the shift of a date that falls
// on it: "+" or "-" followed by a number of days, later or earlier.
class clsFeiertag {
public:
    QDate Datum;
    QString Beschreibung;
    QString Verschiebung;

    // The shift in days (negative: earlier); 0 for a text that is none.
    int Tage() const;
};
