#pragma once

#include "core/util/Cents.h"

#include <QDateTime>
#include <QString>

// One line of a customer's line set, read into memory before any of it is
// priced: a performed month (the permanent run, the store run over months
// not yet done) or a planned month (the store run over the plan).
struct TariffLine {
    qint64 ID = 0;       // DLIstDetail.ID_DLDetail; DLSoll.ID for a planned month
    qint64 HeaderID = 0; // DLIst.ID of a performed month
    qint64 PL_ID = 0;    // 0 for Null
    QString LNR{};
    int lfdNr = 0;
    int Gruppe = 0;
    qint64 Bauart = 0;
    int Jahr = 0;
    int Monat = 0;
    QString Vorgabe{}; // the month code
    QDateTime Datum{}; // invalid: no date
    int Z1 = 0;        // 0 for Null
    Cents Preis{};     // a unit price set by hand; 0 for none
    Cents Zuschlag{};  // a surcharge amount kept on the month; 0 for none
    Cents Rabatt{};    // a discount amount kept on the month; 0 for none
    // The surcharge percentage: the performed line's ZuschlagProzent, the
    // planned line's Zuschlag.
    double ZuschlagProzent = 0;
    qint64 Geselle = 0; // 0 for Null
    bool TarifErzeugt = false;
};
