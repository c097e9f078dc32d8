#include "installations/Install.h"

namespace installations {

void install() {}

} // namespace installations
