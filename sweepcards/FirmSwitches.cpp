/*
 * Copies the values of one clsFS object into a plain struct, so a holder keeps them until it calls
 * Read again.
 */
#include "sweepcards/FirmSwitches.h"

#include "core/settings/clsFS.h"

FirmSwitches FirmSwitches::Read() {
    const clsFS fs;
    return {.code9 = fs.IsUserCode(9),
            .code16 = fs.IsUserCode(16),
            .code51 = fs.IsUserCode(51),
            .code56 = fs.IsUserCode(56),
            .code57 = fs.IsUserCode(57),
            .code59 = fs.IsUserCode(59),
            .bundesland = fs.Bundesland()};
}
