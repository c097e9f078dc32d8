#pragma once

#include <QString>

class QVariant;

namespace Globales {

// Format (core/util/Format.h) through the general pattern engine alone.
// Format writes numbers given as numbers with a plain number pattern
// ("0.00;-0.00;0;0", "#,##0.00") the short way, which must give the same
// text byte for byte: the tests hold the two side by side.
QString FormatThroughPatternEngine(const QVariant& value, const QString& pattern);
// Whether Format writes numbers with the pattern the short way.
bool IsPlainNumberPattern(const QString& pattern);

} // namespace Globales
