#pragma once

#include "core/util/Cents.h"

#include <QDate>
#include <QString>
#include <QVariant>

// One line of a customer's account sheet (table KT) as the sheet shows it.
struct AccountSheetLine {
    qint64 ID = 0;
    QDate BelegDatum{};
    QString BK{};
    QVariant BelegNr{}; // null shows an empty cell
    QString BelegArt{};
    QString RechNr{};
    Cents Betrag{};
    Cents BetragATS{};
    QVariant Journalzeile{};
    bool Storniert = false;
    QString StornoGrund{};
};
