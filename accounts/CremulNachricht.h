#pragma once

#include "accounts/CremulZahlung.h"

#include <QList>
#include <QString>

// One message of a credit advice: its date as "yyyymmdd" (empty when the
// message has none) and its payments in file order.
class CremulNachricht {
public:
    QString Datum() const { return datum_; }
    const QList<CremulZahlung>& Zahlungen() const { return zahlungen_; }

private:
    friend class CremulDatentraeger;

    QString datum_;
    QList<CremulZahlung> zahlungen_;
};
