#pragma once

#include "accounts/CremulZahlung.h"

#include <QDate>
#include <QList>
#include <QString>

// One message of a credit advice: its date as "yyyymmdd" (empty when the
// message has none) and its payments in file order.
class CremulNachricht {
public:
    QString Datum() const { return datum_; }
    // The day its payments are booked on; invalid when the message has no
    // date.
    QDate Buchungsdatum() const {
        return datum_.size() == 8 ? QDate::fromString(datum_, QStringLiteral("yyyyMMdd")) : QDate();
    }
    const QList<CremulZahlung>& Zahlungen() const { return zahlungen_; }

private:
    friend class CremulDatentraeger;

    QString datum_;
    QList<CremulZahlung> zahlungen_;
};
