#pragma once

#include "core/util/AppError.h"
#include "core/util/Cents.h"
#include "tariff/TariffOutcome.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class clsDatabase;

// The tariff run over a range of customers, without a window: the
// customers billed in detail and not excluded from billing, in customer
// number order, each priced in permanent mode up to a month and its tariff
// month moved by what the pricing did. Each customer is priced and its
// tariff month written in one transaction, so a run broken off (or a crash)
// leaves every customer either done or untouched.
class TariffRun : public QObject {
    Q_OBJECT

public:
    struct Settings {
        QString KNRVon = QStringLiteral("[Erster]");
        QString KNRBis = QStringLiteral("[Letzter]");
        QStringList Kriterien{}; // WHERE fragments on the customer table
        QDate BisMonat{};        // its year and month: priced up to that month
        qint64 Geselle = 0;
        // "Wenn vorhanden, Gesellen aus Kundenstamm verwenden"
        bool GesellenAusKundenstamm = false;
    };
    struct CustomerResult {
        qint64 ID = 0;
        QString KNR{};
        TariffOutcome Outcome = TariffOutcome::NothingToPrice;
        QString Fehler{}; // the error of a failed customer
        QString Text{};   // number and name, as the progress shows them
        // The done months the run found and could not price, and (for the
        // run's first ListedNotPriced of them) each with why ("03/2026 0510
        // „1“: ..."). A customer counts as priced only when a month of his
        // was.
        int NichtBerechneteMonate = 0;
        QStringList NichtBerechnet{};
    };
    // How many months not priced a run names with why; a firm whose rules
    // leave many months unpriced on purpose gets a readable report.
    static constexpr int ListedNotPriced = 200;
    struct Result {
        QList<CustomerResult> Kunden{};
        QString LogText{};
        bool Abgebrochen = false;
        // The firm settings the rules lack; when any is missing nothing ran.
        QStringList FehlendeEinstellungen{};
        // The firm's region has no tariff rules: nothing can be priced.
        bool OhneTarifregeln = false;
        // The months of the priced customers now calculated and not yet
        // invoiced, and their amounts: what the billing run will find.
        int BereiteMonate = 0;
        Cents BereiteSumme{};
        int count(TariffOutcome outcome) const;
    };

    // Runs on the caller's database (which must outlive the run).
    explicit TariffRun(clsDatabase& database, QObject* parent = nullptr);

    // The customer selection of the settings.
    static QString Selection(const Settings& settings);
    // The number of customers the settings select; -1 after an error (reported).
    long Count(const Settings& settings);
    Result Run(const Settings& settings);
    // Stops the run after the customer being priced.
    void Cancel() { cancelled_ = true; }

signals:
    // Before each customer: its place in the run and its readable text.
    void Kunde(int nummer, int anzahl, const QString& text);
    void Fortschritt(int prozent);
    void Fehler(const AppError& error);

private:
    struct Customer {
        qint64 ID = 0;
        QString KNR{};
        QString text{};
        int TarifberJahr = 0;
        int TarifberMonat = 0;
        bool GrossOderHauptNeben = false;
        bool Abhaengig = false;
    };
    QList<Customer> readCustomers(const Settings& settings);

    void sumReadyMonths(Result& result);

    clsDatabase& db_;
    bool cancelled_ = false;
};
