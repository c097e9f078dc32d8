#pragma once

#include "billing/BillingFirm.h"
#include "billing/BillingSettings.h"
#include "core/util/Cents.h"
#include "core/util/InstanceList.h"

#include <QObject>
#include <memory>

class BillingPass;
class clsDatabase;
class clsRueckstaende;

// One billing run: turns performed, tariff-calculated, unbilled services
// into fee invoices and books them, one transaction per customer. A customer
// is either billed completely (invoice, lines, billed months, bookings,
// marks, numbers) or not at all, so a run that stops (an error, a crash, a
// second workstation) can simply be started again.
class clsFakturierung : public QObject {
    Q_OBJECT

public:
    // On the current company's database, or on the caller's.
    clsFakturierung();
    explicit clsFakturierung(clsDatabase& callersDatabase);
    ~clsFakturierung() override;

    void WiederholungsRechnungsDatum(const QDate& value) { settings_.WiederholungsRechnungsDatum = value; }
    void WiederholungsRechnung(bool value) { settings_.WiederholungsRechnung = value; }
    void Rechnungsnummer(const QString& value) { settings_.Rechnungsnummer = value; }
    void KundeVon(const QString& value) { settings_.KundeVon = value; }
    void Jahr(qint16 value) { settings_.Jahr = value; }
    void KundeBis(const QString& value) { settings_.KundeBis = value; }
    void BankNr(qint32 value) { settings_.BankNr = value; }
    void BankKuerzel(const QString& value) { settings_.BankKuerzel = value; }
    void Rechnungsdatum(const QDate& value) { settings_.Rechnungsdatum = value; }
    void Zahlungsbedingung(qint32 value) { settings_.Zahlungsbedingung = value; }
    void Journalnummer(qint32 value) { settings_.Journalnummer = value; }
    void RueckstandDatum(const QDate& value) { settings_.RueckstandDatum = value; }
    void AbrechnungszeitraumLtVKZ(bool value) { settings_.AbrechnungszeitraumLtVKZ = value; }
    void AbrechnungszeitraumText(const QString& value) { settings_.AbrechnungszeitraumText = value; }
    void ZeitraumUeberMehrereMonate(bool value) { settings_.ZeitraumUeberMehrereMonate = value; }
    void Zusatztext1(const QString& value) { settings_.Zusatztext1 = value; }
    void Zusatztext2(const QString& value) { settings_.Zusatztext2 = value; }
    void BonusProzent(double value) { settings_.BonusProzent = value; }
    void Textierung(qint16 value) { settings_.Textierung = value; }
    void Termine(qint16 value) { settings_.Termine = value; }
    void Hauptueberpruefung(bool value) { settings_.Hauptueberpruefung = value; }
    void HauptueberpruefungProzent(double value) { settings_.HauptueberpruefungProzent = value; }
    void ColWhere(const QStringList& conditions) { settings_.ColWhere = conditions; }

    const BillingSettings& Settings() const { return settings_; }

    // What the last run did.
    struct RunSummary {
        int Kunden = 0;         // single customers and collective-invoice heads selected
        int NichtFaellig = 0;   // their calculated period not behind the billed one
        int OhneLeistungen = 0; // nothing calculated and not yet billed
        int Entfallen = 0;      // below the trivial amount, dropped
        int Rechnungen = 0;     // invoices written (and booked)
        qint64 NummerVon = 0, NummerBis = 0;
        Cents Brutto{};         // their gross amounts in euros
        bool Abgebrochen = false;
        bool Fehler = false;    // a customer failed and ended the run
        bool NichtBegonnen = false; // stopped before billing (missing dates, no repeat invoice)
    };
    const RunSummary& Summary() const { return summary_; }
    bool RechnungVerbucht() const { return rechnungVerbucht_; }

    // Bills the selected customers with bookings. ImmerFakturieren (or the
    // firm's user code 60) bills a customer even when its calculated period
    // is not behind its billed one.
    void StarteFakturierung(bool ImmerFakturieren);
    // Writes provisional invoices (number 0) for the selected customers in
    // the same passes, with nothing booked, marked billed or drawn.
    void StarteFakturierungOhneVerbuchen();
    // The single invoices and collective-invoice headers not yet output,
    // and those without bank document; false (the arguments untouched) when
    // there is nothing to output. Provisional invoices are not counted.
    bool NichtAusgegebenFakturen(long& lngFakturen, long& lngZahlscheine);
    // The single customers and the collective-invoice heads a run would
    // take up.
    long AnzahlKunden();
    long AnzahlKundenGrossrechnung();
    // Stops the run after the customer being billed.
    void Cancel() { cancelled_ = true; }

signals:
    void BearbeiteKunde(const QString& kundenNummer, const QString& name);
    void BearbeiteProzent(qint16 prozent);
    void VorbereitungAufFakturierung(const QString& status);
    void WiederholungsrechnungFehler(const QString& meldung);

private:
    void run(bool immerFakturieren, bool ohneVerbuchen);
    bool loadCustomers(BillingPass& singles, BillingPass& heads, QList<long>& singleIds, QList<long>& headIds);
    bool runPass(BillingPass& pass, const QList<long>& customers, bool ohneVerbuchen, QList<qint64>& kept);
    void summarise(const QList<qint64>& kept);
    long countCustomers(bool grossrechnung);

    InstanceRegistration registration_;
    std::unique_ptr<clsDatabase> ownDb_;
    clsDatabase& db_;
    BillingSettings settings_;
    BillingFirm firm_;
    bool rechnungVerbucht_ = false;
    bool cancelled_ = false;
    RunSummary summary_{};
};
