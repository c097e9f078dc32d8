#pragma once

#include "billing/DirDebPacked.h"
#include "billing/DirDebTextzeilen.h"
#include "core/util/Cents.h"

#include <QByteArray>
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

    // The texts are kept packed: a file holds thousands of debits.
    explicit DirDebLastschrift(const Angaben& angaben)
        : betrag_(angaben.betrag), waehrung_(angaben.waehrung) {
        for (const QString* text : {&angaben.referenz, &angaben.zweck, &angaben.konto, &angaben.name,
                                    &angaben.kundennummer, &angaben.bankleitzahl})
            DirDebPacked::append(texts_, *text);
        texts_.squeeze();
    }

    DirDebTextzeilen& Textzeilen() { return textzeilen_; }
    const DirDebTextzeilen& Textzeilen() const { return textzeilen_; }
    // The two texts the data-carrier protocol lists: customer number and
    // debtor name.
    QString Protokollspalte1() const { return DirDebPacked::nth(texts_, kKundennummer); }
    QString Protokollspalte2() const { return DirDebPacked::nth(texts_, kName); }
    bool IstEuro() const { return waehrung_ == 1; }
    Cents Betrag() const { return betrag_; }
    Angaben angaben() const {
        Angaben a;
        a.betrag = betrag_;
        a.waehrung = waehrung_;
        qsizetype at = 0;
        for (QString* text : {&a.referenz, &a.zweck, &a.konto, &a.name, &a.kundennummer, &a.bankleitzahl})
            *text = DirDebPacked::read(texts_, at);
        return a;
    }

private:
    // The places of the texts in texts_.
    static constexpr int kName = 3;
    static constexpr int kKundennummer = 4;

    Cents betrag_;
    int waehrung_ = 1;
    QByteArray texts_; // referenz, zweck, konto, name, kundennummer, bankleitzahl
    DirDebTextzeilen textzeilen_;
};
