#pragma once

#include <QString>
#include <functional>

// Shows an address on a map. The customer detail window calls Show with the
// customer's address (AddressText); the shell installs the map. Until
// something is installed, Show does nothing and returns false.
namespace MapHook {

using Shower = std::function<bool(const QString& address)>;
void Install(Shower shower);
bool Show(const QString& address);

// "street,postcode town, country": the country "Austria", or "Italy" for a
// firm in Italy.
QString AddressText(const QString& street, const QString& postcode, const QString& town, bool italy);

} // namespace MapHook
