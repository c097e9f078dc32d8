#pragma once

#include "billing/BillingSettings.h"

#include <QObject>
#include <QString>

class clsDatabase;

// The quick invoice of one customer up to one month: prices the customer
// (detailed billing) or charges its flat-rate instalments and settlement
// (settlement kinds 1 and 2), shows what would be billed and, once the user
// confirms, bills and books it in the billing run of this one customer.
class QuickInvoice : public QObject {
    Q_OBJECT

public:
    struct Request {
        qint64 KundenID = 0;
        QString KundenNr{};
        int AbrechArt = 0;
        int Jahr = 0;
        int Monat = 0;
        qint64 Geselle = 0;
        bool Barzahler = false;
        long Bundesland = 0;
        // What the billing run gets: bank, dates, terms, texts, journal
        // number. The customer range is set to the customer.
        BillingSettings Fakturierung{};
    };
    QuickInvoice();
    ~QuickInvoice() override;

    // By the customer's settlement kind; false when it stopped on an error
    // (reported) before billing.
    bool Starte(const Request& request);
    bool SchnellFakturDetailliert(const Request& request);
    bool SchnellFakturPauschal(const Request& request);

    // The last billing booked an invoice under the request's journal number.
    bool RechnungVerbucht() const { return rechnungVerbucht_; }

signals:
    void Status(const QString& text);

private:
    // Bills on the quick invoice's own database object: a second one would
    // open the company file and announce the user on it once more.
    void bill(clsDatabase& db, const Request& request, bool detailed);

    bool rechnungVerbucht_ = false;
};
