#pragma once

#include "billing/DirDebLastschriften.h"

#include <QString>

// One order group of a direct-debit file: the creditor account that the
// debits are credited to, its currency and its debits.
class DirDebAuftrag {
public:
    struct Kopf {
        QString geschaeftsart; // "SCV"
        int waehrung = 1;      // 0 schillings, 1 euros
        QString adresszeile1;
        QString adresszeile2;
        QString referenz;
    };

    explicit DirDebAuftrag(Kopf kopf) : kopf_(std::move(kopf)) {}

    DirDebLastschriften& Lastschriften() { return lastschriften_; }
    const DirDebLastschriften& Lastschriften() const { return lastschriften_; }
    void setBankleitzahl(const QString& blz) { bankleitzahl_ = blz; }
    void setKontonummer(const QString& konto) { kontonummer_ = konto; }
    void setWaehrung(int waehrung) { kopf_.waehrung = waehrung; }
    QString Bankleitzahl() const { return bankleitzahl_; }
    QString Kontonummer() const { return kontonummer_; }
    int Waehrung() const { return kopf_.waehrung; }
    // The total of the group's debits.
    Cents Summe() const { return lastschriften_.Summe(); }
    // Names the group in booking texts and the protocol: the interchange's
    // reference and the group's number, "261214093000/1".
    QString Referenz() const { return kopf_.referenz; }
    const Kopf& kopf() const { return kopf_; }

private:
    Kopf kopf_;
    QString bankleitzahl_;
    QString kontonummer_;
    DirDebLastschriften lastschriften_;
};
