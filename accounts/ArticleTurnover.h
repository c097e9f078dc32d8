#pragma once

#include <QDate>
#include <QString>

class clsLLVariablen;

// The lines of booked, uncancelled immediate invoices of an invoice-date
// range, a customer-number range and an article-number range: per article,
// per customer and article or per month of whole years, optionally beside
// a comparison range. One statement for the report engine.
namespace ArticleTurnover {

struct Range {
    QDate from{}, to{};
    QString knrFrom = QStringLiteral("[Erster]"), knrTo = QStringLiteral("[Letzter]");
    QString articleFrom = QStringLiteral("00000"), articleTo = QStringLiteral("99999");
};

struct Request {
    Range main{}, comparison{};
    bool months = true, customers = true, withComparison = true;
};

struct Statement {
    QString formKey{};
    QString sql{};
};

Statement Build(const Request& request);
void AddVariables(clsLLVariablen& variables, const Request& request);

} // namespace ArticleTurnover
