#include "installations/tests/support/InstallationFixture.h"
