/*
 * Keeps one replaceable function that shows an address, and builds the address text.
 */
#include "core/ui/MapHook.h"

namespace {

MapHook::Shower& installedMapShower() {
    static MapHook::Shower shower;
    return shower;
}

} // namespace

namespace MapHook {

void Install(Shower shower) {
    installedMapShower() = std::move(shower);
}

bool Show(const QString& address) {
    return installedMapShower() ? installedMapShower()(address) : false;
}

QString AddressText(const QString& street, const QString& postcode, const QString& town, bool italy) {
    // "Hauptplatz 1", "1010" and "Wien" give "Hauptplatz 1,1010 Wien, Austria"; an empty part
    // still leaves its separators.
    return street + QLatin1Char(',') + postcode + QLatin1Char(' ') + town + QStringLiteral(", ") +
           (italy ? QStringLiteral("Italy") : QStringLiteral("Austria"));
}

} // namespace MapHook
