#pragma once

#include "accounts/StatisticsEvaluation.h"

#include <QDate>
#include <QString>

class clsLLVariablen;

// The turnover booked on the account sheets: fee invoices and immediate
// invoices of a booking-date range and a customer-number range, as one
// total, per customer or per month of whole years, optionally beside a
// comparison range. One statement for the report engine.
namespace AccountTurnover {

struct Range {
    QDate from{}, to{};
    QString knrFrom = QStringLiteral("[Erster]"), knrTo = QStringLiteral("[Letzter]");
    bool feeInvoices = true;       // "Rauchfangkehrerrechnungen"
    bool immediateInvoices = true; // "Sofortfakturen"
};

struct Request {
    Range main{}, comparison{};
    bool months = true, customers = true, withComparison = true;
};

struct Statement {
    QString formKey{};
    QString sql{};
    QString refusal{}; // the message for the user when no statement can be built
};

// The document codes of a range's ticked kinds as an IN list ("'RA','GA',"
// before the fee codes); empty when neither kind is ticked.
QString KindList(const Range& range);
Statement Build(const Request& request);
// The variables every turnover print is handed.
void AddVariables(clsLLVariablen& variables, const Request& request);

} // namespace AccountTurnover
