#pragma once

#include <QString>

// The sales of one article: every line with its number on a printed
// invoice, with the customer, sorted by customer number and date.
namespace ArticleSales {

QString Statement(const QString& artikelnummer);

} // namespace ArticleSales
