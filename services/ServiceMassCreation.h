#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Adds one service to many customers at once: for every customer of a range
// and criteria a planned service (head and months) and/or a performed service
// of one year (head and months). A customer that has the planned head
// already is left alone; a performed head that is there gets only the months
// it lacks.
class ServiceMassCreation {
public:
    struct Request {
        QString knrFrom = QStringLiteral("[Erster]");
        QString knrTo = QStringLiteral("[Letzter]");
        QStringList criteria{};
        QString lnr{};
        qint64 plId = 0;
        int lfdNr = 0;
        std::optional<int> gruppe{};
        qint64 bauart = 0; // the construction type's ID
        QString months[12]{}; // codes of January to December; empty: no entry
        double quantity = 1;
        double surchargePercent = 0;
        double unitPrice = 0;
        int startYear = 0, interval = 1; // planned months
        int year = 0;                    // performed months
        bool tariffCalculated = false;
    };
    // After each customer; false stops the run (what was written stays).
    using Progress = std::function<bool(int done, int total)>;
    struct Result {
        long rows = 0; // month rows inserted
        bool cancelled = false, failed = false;
    };

    // The surcharge amount of the performed rows: price × percent / 100 × quantity.
    static double SurchargeAmount(const Request& request);
    static QString CustomerQuery(const Request& request);

    // Each customer is written in one transaction of its own.
    static Result CreatePlanned(const Request& request, const Progress& progress = {});
    static Result CreatePerformed(const Request& request, const Progress& progress = {});
};
