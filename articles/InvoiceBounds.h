#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The values an invoice line or an article may hold. Beyond them a number
// is a typing slip or a hostile file, never a chimney sweep's invoice, and
// a document of such lines would reach amounts no column keeps exactly:
// quantities and prices (purchase and selling) up to a million either way,
// VAT rates and discounts from 0 to 100 %, and every line amount and total
// up to a thousand million. Negative quantities and prices stay allowed
// (a return, a deduction line).
namespace InvoiceBounds {

enum class Value { Quantity, Price, VatRate, Discount };

constexpr double kMaxQuantity = 1'000'000;
constexpr double kMaxPrice = 1'000'000;
constexpr double kMaxPercent = 100;
// 1,000,000,000.00 in the document's currency.
constexpr qint64 kMaxAmountCents = 100'000'000'000;

// Why the number cannot be taken for that value (German or Italian as the
// firm speaks); nullopt when it can. A number that is not finite is refused.
std::optional<QString> Refusal(Value value, double number);
// Why an amount (a line's or a total) cannot be kept; "row" is the line
// counted from 1, 0 for a total of the document.
QString AmountRefusal(int row);

} // namespace InvoiceBounds
