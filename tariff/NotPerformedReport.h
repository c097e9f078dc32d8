#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class clsDatabase;
class clsLLVariablen;

// The report of services not performed, without a window: the performed
// months of a range that are not done are priced in store mode for every
// selected customer, then printed with the customer data from the store
// of priced lines.
class NotPerformedReport : public QObject {
    Q_OBJECT

public:
    struct Settings {
        QString KNRVon = QStringLiteral("[Erster]");
        QString KNRBis = QStringLiteral("[Letzter]");
        QStringList Kriterien{};
        QStringList KriterienTexte{};
        int Jahr = 0;
        int MonatVon = 1;
        int MonatBis = 12;
    };
    static inline const QString kFormKey = QStringLiteral("Auswertung nicht durchgeführte Leistungen");
    static inline const QString kDataset = QStringLiteral("AuswertungNDL");

    // Runs on the caller's database (which must outlive the report).
    explicit NotPerformedReport(clsDatabase& database, QObject* parent = nullptr);

    // The customers to price and the statement of the print.
    static QString CustomerStatement(const Settings& settings);
    static QString PrintStatement(const Settings& settings);
    static void AddVariables(clsLLVariablen& variables, const Settings& settings);

    // Prices the customers; false when cancelled (the customers done keep
    // their priced lines). Throws AppError when the selection cannot be read.
    bool Berechne(const Settings& settings);
    void Cancel() { cancelled_ = true; }

signals:
    void Kunde(int nummer, int anzahl);
    void KundeFortschritt(int prozent);

private:
    clsDatabase& db_;
    bool cancelled_ = false;
};
