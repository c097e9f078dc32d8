#include "billing/Install.h"

namespace billing {

void install() {}

} // namespace billing
