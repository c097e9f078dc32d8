#pragma once

#include "billing/DirDebTextzeilen.h"
#include "core/util/Cents.h"

#include <QString>

// One debit of a direct-debit order: whose account is charged how much, and
// the remittance lines the debtor's bank statement shows.
class DirDebLastschrift {
public:
    struct Angaben {
        QString referenz;
        Cents betrag;
        int waehrung = 1; // 0 schillings, 1 euros
        QString zweck;
        QString konto;
        QString name; // at most 35 characters
        QString kundennummer;
        QString bankleitzahl;
    };

    explicit DirDebLastschrift(Angaben angaben) : angaben_(std::move(angaben)) {}

    DirDebTextzeilen& Textzeilen() { return textzeilen_; }
    const DirDebTextzeilen& Textzeilen() const { return textzeilen_; }
    // The two texts the data-carrier protocol lists: customer number and
    // debtor name.
    QString Protokollspalte1() const { return angaben_.kundennummer; }
    QString Protokollspalte2() const { return angaben_.name; }
    bool IstEuro() const { return angaben_.waehrung == 1; }
    Cents Betrag() const { return angaben_.betrag; }
    const Angaben& angaben() const { return angaben_; }

private:
    Angaben angaben_;
    DirDebTextzeilen textzeilen_;
};
