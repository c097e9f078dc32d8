#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// What the billing window (or a quick invoice) sets before a run.
struct BillingSettings {
    QDate WiederholungsRechnungsDatum{};
    bool WiederholungsRechnung = false;
    QString Rechnungsnummer{};
    QString KundeVon{};
    qint16 Jahr = 0;
    QString KundeBis{};
    qint32 BankNr = 0;
    QString BankKuerzel{};
    QDate Rechnungsdatum{};
    qint32 Zahlungsbedingung = -1; // below 0: each customer's own term
    qint32 Journalnummer = 0;
    QDate RueckstandDatum{};
    bool AbrechnungszeitraumLtVKZ = false;
    QString AbrechnungszeitraumText{};
    // A quick invoice's text names one month; an invoice that bills more
    // months names its first and last month with their years instead.
    bool ZeitraumUeberMehrereMonate = false;
    QString Zusatztext1{};
    QString Zusatztext2{};
    double BonusProzent = 0;
    qint16 Textierung = 0;
    qint16 Termine = 0; // 0 no dates, 1 a line per date, 2 month names
    bool Hauptueberpruefung = false;
    double HauptueberpruefungProzent = 0;
    QStringList ColWhere{}; // complete conditions on DS from the criteria dialog

    // The customer-number range, NichtAbrechnen and the criteria as a
    // condition on DS that begins with " AND " (or is empty). The numbers are
    // text values, so customer numbers compare as text.
    QString CustomerCondition() const;
    // The range as the arrears take it: the customer's own number or the
    // number of the customer it depends on lies in the range.
    QString ArrearsCondition() const;
};
