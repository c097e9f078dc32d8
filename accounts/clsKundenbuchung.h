#pragma once

#include "core/util/Cents.h"

#include <QDate>
#include <QString>

// One customer booking of the collection: a payment or charge of a customer
// with its document and the open item and account-sheet line it concerns.
struct clsKundenbuchung {
    QString Key{};
    long KundenNr = 0; // DS.ID
    QString KundenKNR{};
    QString KundenName{};
    qint32 BankNr = 0;
    Cents BetragEUR{};
    Cents BetragATS{};
    qint64 BelegNr = 0;
    bool BelegEUR = true; // the document is in euros
    QString Belegart{};   // the line code: "BZ", "Z", "N", "S", "M" or "R"
    QDate Belegdatum{};
    QString BankKurz{};
    qint64 OPID = 0;
    qint64 KTID = 0;
};
