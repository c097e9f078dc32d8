#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class clsDatabase;

// The object statistics: eight crosstabs of the customers by object type,
// the refill of the customer fields they rest on (chimneys, storeys,
// heating), and the tool that sets classification fields for many customers.
namespace ObjectStatistics {

struct RefillOptions {
    int chimneyFrom = 1000, chimneyTo = 4999;
    bool performedServices = true;  // performed services of the previous year, else planned ones
    bool fromInstallations = false; // heating data from the installation register
    int previousYear = 0;
};
QString ChimneyCountSql(const RefillOptions& options);
QString StoreySql(const RefillOptions& options);
// Updates AnzahlFaenge, Geschosse and (from the installations) the heating
// columns; progress receives the step text and 0 to 100. Throws AppError.
void Refill(clsDatabase& db, const RefillOptions& options,
            const std::function<void(const QString&, int)>& progress = {});

struct Crosstab {
    QString title;
    QString formKey;
    QString kategorie;
    QString sql;
};
// The eight lists in print order.
QList<Crosstab> Crosstabs();

// The classification tool's choices; an unset optional leaves the field.
enum class Target { AllCustomers, WithServiceNumber, WithConstructionType };
struct Classification {
    Target target = Target::AllCustomers;
    QString pattern; // service number or construction type, "?" for any character
    std::optional<int> year, singleFuel, centralFuel, objectType;
};
// The statement and the condition of the customers it changes; empty
// statement when no field is chosen.
QString ClassificationCondition(const Classification& choice);
QString ClassificationStatement(const Classification& choice);
// Registers the dataset "ObjStat" of the crosstab prints: per row the
// fields Zeile (the row's grouping values), Gesamt and Typ1 to Typ6 (the
// counts per object type, 0 where the crosstab has none).
void RegisterDataset();

// Whole years from 1900 to 9999.
std::optional<int> ReadYear(const QString& text);

} // namespace ObjectStatistics
