#pragma once

#include "core/util/AppError.h"
#include "core/util/Cents.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class clsDatabase;
class clsDL_Ist;
struct ServiceNumberRegion;
class clsTarifberechnung;

// The flat-rate run over a range of customers, without a window: the
// customers paying instalments ("9987" in their instalment months) and, for
// those with a final settlement, the December settlement ("9986", minus the
// instalments charged) after pricing the year's performed services. Lines,
// the sum of instalments and the tariff month of a customer are written in
// one transaction: a customer whose pricing or writing fails keeps all of
// them as they were and is listed in the result.
class FlatRateRun : public QObject {
    Q_OBJECT

public:
    struct Settings {
        QString KNRVon = QStringLiteral("[Erster]");
        QString KNRBis = QStringLiteral("[Letzter]");
        QStringList Kriterien{}; // WHERE fragments on the customer table
        QDate BisMonat{};        // its year and month: the run goes up to that month
        qint64 Geselle = 0;
        // "Wenn vorhanden, Gesellen aus Kundenstamm verwenden"
        bool GesellenAusKundenstamm = false;
        // "Im Monat 12 Tarifberechung durchführen?"
        bool Dezemberabrechnung = true;
        // With the firm's user code 60 a settling customer is charged only
        // in December; the quick invoice of one customer goes month by month
        // whatever the code.
        bool UserCode60BillsDecemberOnly = true;
    };
    struct CustomerResult {
        qint64 ID = 0;
        QString KNR{};
        bool Fehlgeschlagen = false;
        QString Fehler{};
        int Zeilen = 0; // instalment and settlement lines written
        Cents Summe{};  // their amounts
    };
    struct Result {
        QList<CustomerResult> Kunden{};
        bool Abgebrochen = false;
        // The firm settings a December settlement needs for pricing and
        // lacks; the customers it stopped are among the failed ones.
        QStringList FehlendeEinstellungen{};
        QStringList failedNumbers() const;
    };

    // Runs on the caller's database (which must outlive the run).
    explicit FlatRateRun(clsDatabase& database, QObject* parent = nullptr);
    ~FlatRateRun() override;

    static QString Selection(const Settings& settings);
    // The number of customers the settings select; -1 after an error (reported).
    long Count(const Settings& settings);
    Result Run(const Settings& settings);
    // Stops the run after the current customer.
    void Cancel() { cancelled_ = true; }

    // Instalment months for a number of instalments per year: the months
    // that are multiples of 12 / count; none for 0.
    static bool IsInstalmentMonth(int anzAkonto, int monat);

signals:
    void Kunde(int nummer, int anzahl, const QString& text);
    void Fehler(const AppError& error);

private:
    struct Entry {
        qint64 PL_ID = 0;
        int Gruppe = 1;
        qint64 Bauart = 0;
    };
    struct Customer;
    void lookUpEntries(const ServiceNumberRegion& region);
    QList<qint64> readIds(const Settings& settings);
    Customer readCustomer(qint64 id);
    int runCustomer(Customer& customer, const Settings& settings);
    void writeLine(Customer& customer, const Entry& entry, const QString& lnr, int jahr, int monat,
                   Cents amount, qint64 geselle);
    void writeMonths(Customer& customer);
    void settle(Customer& customer, int jahr, qint64 geselle);

    clsDatabase& db_;
    std::unique_ptr<clsTarifberechnung> engine_;
    std::unique_ptr<clsDL_Ist> writer_;
    Entry instalment_{};
    Entry settlement_{};
    bool userCode60_ = false;
    int land_ = 0;
    long bundesland_ = 0;
    QString engineError_{};
    QStringList missingTariffSettings_{};
    bool settlementRefused_ = false;
    bool cancelled_ = false;
};
