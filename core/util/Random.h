#pragma once

#include <QtGlobal>

namespace Random {

// A whole number drawn uniformly from first..last: the integer part of
// (last - first + 1) times a pseudo-random number in [0, 1), plus first.
qint32 Random(qint32 first, qint32 last);

} // namespace Random
