/*
 * Runs one billing pass for an Italian request: it copies the request into a fresh run object,
 * fixes the options the request does not carry, starts the run and returns its booking result with
 * the error texts it emitted.
 */
#include "billing/ItalyBilling.h"

#include "billing/clsFakturierung.h"

namespace billing {

tariff::ItalyBillingOutcome BillForItaly(const tariff::ItalyBillingRequest& request) {
    clsFakturierung run;
    run.WiederholungsRechnung(request.WiederholungsRechnung);
    run.Rechnungsnummer(request.Rechnungsnummer);
    run.WiederholungsRechnungsDatum(request.WiederholungsRechnungsDatum);
    run.BonusProzent(0);
    run.Hauptueberpruefung(false);
    run.HauptueberpruefungProzent(0);
    run.Jahr(request.Jahr);
    run.AbrechnungszeitraumLtVKZ(false);
    run.AbrechnungszeitraumText(request.AbrechnungszeitraumText);
    run.ZeitraumUeberMehrereMonate(true);
    run.Journalnummer(request.Journalnummer);
    run.KundeVon(request.KundeVon);
    run.KundeBis(request.KundeBis);
    run.BankNr(request.BankNr);
    run.Rechnungsdatum(request.Rechnungsdatum);
    run.Zahlungsbedingung(request.Zahlungsbedingung);

    tariff::ItalyBillingOutcome outcome;
    // Connected before the start, since a signal emitted earlier would be lost. Without a context
    // object the lambda runs directly during the emit, so texts arrive in order of emission.
    QObject::connect(&run, &clsFakturierung::WiederholungsrechnungFehler,
                     [&outcome](const QString& text) { outcome.WiederholungsrechnungFehler << text; });
    run.StarteFakturierung(true);
    outcome.RechnungVerbucht = run.RechnungVerbucht();
    return outcome;
}

} // namespace billing
