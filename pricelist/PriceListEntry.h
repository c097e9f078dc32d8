#pragma once

#include "core/util/Cents.h"
#include "core/util/UnitRate.h"

#include <QString>
#include <array>

class Recordset;

// One entry of the price list as the lookups of the tariff engine read it:
// the values a location class (index 0 to 2 for the classes 1 to 3) and a
// pricing month pick from, held in memory so that a lookup runs no SQL.
// Prices are read from their columns rounded to cents; per-unit surcharges
// keep their fractions of a cent until they are multiplied. Null reads as 0.
struct PriceListEntry {
    qint64 id = 0;
    QString lnr;
    QString code; // null when the column is Null
    QString bezeichnung;
    int gruppe = 0;
    std::array<Cents, 3> preis{}, preisNeu{};
    std::array<UnitRate, 3> zuschlag{}, zuschlagNeu{};
    int berechnungAb = 0;
    int berechnungAbNeu = 0;
    qint64 gueltigAb = 0; // the valid-from date's Julian day; 0: no new values pending
    bool sonderKehrung = false;
    bool rabatt = false;
    bool hauptueberpruefung = false;
    qint64 sonderBauart = 0;
    std::array<double, 3> zeit{}, zeitZuschlag{};

    // Whether the new values price a month whose last day has that Julian day.
    bool newValuesApply(qint64 monthEnd) const { return gueltigAb != 0 && gueltigAb <= monthEnd; }
};
