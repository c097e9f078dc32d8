#include "billing/QuickInvoice.h"

#include "billing/clsFakturierung.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "services/SqlValue.h"
#include "tariff/FlatRateRun.h"
#include "tariff/clsTarifberechnung.h"

#include <QDate>
#include <optional>

QuickInvoice::QuickInvoice() = default;

QuickInvoice::~QuickInvoice() = default;

bool QuickInvoice::Starte(const Request& request) {
    return request.AbrechArt != 0 ? SchnellFakturPauschal(request) : SchnellFakturDetailliert(request);
}

bool QuickInvoice::SchnellFakturDetailliert(const Request& request) {
    emit Status(QStringLiteral("Starte Tarifberechnung"));
    clsTarifberechnung engine;
    connect(&engine, &clsTarifberechnung::TarifFehler, this,
            [](const AppError& error) { clsErrHandler::Report(error); });
    engine.Jahr(request.Jahr);
    engine.MonatVon(1);
    engine.MonatBis(request.Monat);
    engine.Permanent(true);
    engine.VerwendeSoll(false);
    engine.UseGeselleAlways(false);
    engine.Geselle(long(request.Geselle));
    engine.Bundesland(request.Bundesland);
    engine.Barzahler(request.Barzahler);
    engine.KundeID(long(request.KundenID));
    engine.BerechneTarifFuerKunden(0, 0);
    // An invoice over a pricing that failed would bill the customer
    // incompletely; the error has been reported and nothing is billed.
    if (engine.lastOutcome() == TariffOutcome::Failed) {
        emit Status(QStringLiteral("Tarifberechnung fehlgeschlagen"));
        return false;
    }
    emit Status(QStringLiteral("Tarifberechnung beendet"));

    // The engine ends on the customer's last dependant.
    engine.KundeID(long(request.KundenID));
    const bool confirmed = engine.DisplayBerechnung();
    emit Status(QStringLiteral("Tarifberechnung geschlossen"));

    // The customer's processing marks follow the pricing, confirmed or not.
    emit Status(QStringLiteral("Aktualisiere Kunden Verarbeitungskennzeichen"));
    std::optional<clsDatabase> db;
    try {
        db.emplace();
        db->GetConnection().Execute(QStringLiteral("UPDATE DS SET TarifBerJahr = ") +
                                    SqlValue::Whole(request.Jahr) + QStringLiteral(", TarifBerMonat = ") +
                                    SqlValue::Whole(request.Monat) + QStringLiteral(" WHERE DS.ID = ") +
                                    SqlValue::Whole(request.KundenID) + QLatin1Char(';'));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    emit Status(QStringLiteral("Kunden aktualisiert"));

    if (confirmed)
        bill(*db, request, true);
    emit Status(QStringLiteral("Fertig!"));
    return true;
}

// The customer's instalment and settlement lines, its sum of instalments
// and its processing marks are written in one transaction by the flat-rate
// run, the settlement only after the year's pricing succeeded. A run that
// fails leaves all of them as they were and bills nothing.
bool QuickInvoice::SchnellFakturPauschal(const Request& request) {
    clsDatabase db;
    bool failed = false;
    {
        FlatRateRun run(db);
        connect(&run, &FlatRateRun::Fehler, this, [&failed](const AppError& error) {
            failed = true;
            clsErrHandler::Report(error);
        });
        run.Run({.Kriterien = {QStringLiteral("ID = ") + SqlValue::Whole(request.KundenID)},
                 .BisMonat = QDate(request.Jahr, request.Monat, 1),
                 .Geselle = request.Geselle,
                 .GesellenAusKundenstamm = false,
                 .Dezemberabrechnung = true,
                 .UserCode60BillsDecemberOnly = false});
    }
    if (failed) {
        emit Status(QStringLiteral("Pauschalberechnung fehlgeschlagen"));
        return false;
    }

    clsTarifberechnung engine;
    engine.Database(db);
    engine.Geselle(long(request.Geselle));
    engine.Barzahler(request.Barzahler);
    engine.KundeID(long(request.KundenID));
    const bool confirmed = engine.DisplayBerechnung();
    emit Status(QStringLiteral("Tarifberechnung geschlossen"));
    if (confirmed)
        bill(db, request, false);
    emit Status(QStringLiteral("Fertig!"));
    return true;
}

void QuickInvoice::bill(clsDatabase& db, const Request& request, bool detailed) {
    emit Status(QStringLiteral("Starte Fakturierung"));
    clsFakturierung run(db);
    const BillingSettings& given = request.Fakturierung;
    run.BonusProzent(0);
    run.Hauptueberpruefung(false);
    run.HauptueberpruefungProzent(0);
    run.Jahr(qint16(request.Jahr));
    run.Journalnummer(given.Journalnummer);
    run.KundeVon(request.KundenNr);
    run.KundeBis(request.KundenNr);
    run.Zusatztext1(given.Zusatztext1);
    run.Zusatztext2(given.Zusatztext2);
    run.BankNr(given.BankNr);
    run.Rechnungsdatum(given.Rechnungsdatum);
    run.Zahlungsbedingung(given.Zahlungsbedingung);
    run.Termine(given.Termine);
    run.AbrechnungszeitraumLtVKZ(given.AbrechnungszeitraumLtVKZ);
    run.AbrechnungszeitraumText(given.AbrechnungszeitraumText);
    // The flat-rate invoice keeps the run's own texting and arrears date.
    if (detailed) {
        run.Textierung(given.Textierung);
        run.RueckstandDatum(given.RueckstandDatum);
    }
    run.StarteFakturierung(true);
    rechnungVerbucht_ = run.RechnungVerbucht();
}
