#pragma once

// The customer editor's installation commands: F3 opens the customer's
// installation, the F3 menu lists his installations and each entry opens
// the measurements of one.
namespace CustomerInstallationActions {

void Install();

} // namespace CustomerInstallationActions
