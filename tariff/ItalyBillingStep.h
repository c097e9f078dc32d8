#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace tariff {

// The billing step of the Italy quick invoice. Billing sits above the tariff
// subsystem, so the quick invoice asks for it through this hook, which
// billing::install() fills; until then the window tells the user that
// billing is not available.
struct ItalyBillingRequest {
    bool WiederholungsRechnung = false;
    QString Rechnungsnummer{};
    QDate WiederholungsRechnungsDatum{};
    qint16 Jahr = 0;
    QString AbrechnungszeitraumText{}; // the month as a number text
    qint32 Journalnummer = 0;
    QString KundeVon{};                // customer number (KNR)
    QString KundeBis{};
    qint32 BankNr = 0;
    QDate Rechnungsdatum{};
    qint32 Zahlungsbedingung = -1;     // below 0: the customer's own terms
};

struct ItalyBillingOutcome {
    bool RechnungVerbucht = false;               // an invoice used the journal number
    QStringList WiederholungsrechnungFehler{};   // texts the window shows
};

using ItalyBillingStep = std::function<ItalyBillingOutcome(const ItalyBillingRequest&)>;

void SetItalyBillingStep(ItalyBillingStep step);
bool HasItalyBillingStep();
// Runs the installed step; callers check HasItalyBillingStep() first.
ItalyBillingOutcome RunItalyBillingStep(const ItalyBillingRequest& request);

} // namespace tariff
