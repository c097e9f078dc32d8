/*
 * Scales Qt's shared generator into an inclusive range, widening to double first so the span
 * cannot overflow.
 */
#include "core/util/Random.h"

#include <QRandomGenerator>
#include <cmath>

namespace Random {

qint32 Random(qint32 first, qint32 last) {
    const double span = static_cast<double>(last) - first + 1;
    return static_cast<qint32>(std::floor(span * QRandomGenerator::global()->generateDouble()) + first);
}

} // namespace Random
