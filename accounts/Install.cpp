#include "accounts/Install.h"

namespace accounts {

void install() {}

} // namespace accounts
