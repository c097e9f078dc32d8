#pragma once

#include <QString>
#include <optional>

// The WHERE clause of the selection of customers by their planned or
// performed services.
namespace ServiceSelection {

struct Input {
    QString knrFrom = QStringLiteral("[Erster]");
    QString knrTo = QStringLiteral("[Letzter]");
    bool planned = true; // planned services (DLSoll), else performed (DLIst)
    int serviceFrom = 0, serviceTo = 9999;
    QString mark = QStringLiteral("X");
    int year = 2003;
    int monthFrom = 1, monthTo = 12;
    double priceFrom = 0.0, priceTo = 999.99;
};

// A price as the clause writes it: point as decimal separator, a leading
// blank unless negative.
QString PriceText(double price);
QString Clause(const Input& input);

} // namespace ServiceSelection
