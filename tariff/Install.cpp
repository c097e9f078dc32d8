#include "tariff/Install.h"

namespace tariff {

void install() {}

} // namespace tariff
