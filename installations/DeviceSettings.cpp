/*
 * Reads the settings of the device exchange through clsOption and builds the paths of its files in
 * the program folder. Nothing read is cached here: each call asks clsOption again. The one piece
 * of state is the port name resolver, which applies to the whole process.
 */
#include "installations/DeviceSettings.h"

#include "core/base/AppPath.h"
#include "core/settings/clsOption.h"

namespace {

std::function<QString(int)>& devicePortNameResolver() {
    static std::function<QString(int)> resolver;
    return resolver;
}

} // namespace

namespace DeviceSettings {

QString MessGeraet() {
    return clsOption().TextBoxRegistryValue(QStringLiteral("MessGeraet"), QStringLiteral("ZIV98"));
}

QString MessFirma() {
    return clsOption().TextBoxRegistryValue(QStringLiteral("MessFirma"), QStringLiteral("Prüfer"));
}

std::optional<int> configuredPort() {
    const QString setting =
        clsOption().TextBoxRegistryValue(QStringLiteral("MessSchnittCOM"), QStringLiteral("COM1"));
    // Only the exact texts match, so "COM9" or "com1" gives nullopt, which portDigit turns into 1.
    for (int port = 1; port <= 8; ++port)
        if (setting == QStringLiteral("COM%1").arg(port))
            return port;
    return std::nullopt;
}

QString portDigit() {
    return QString::number(configuredPort().value_or(1));
}

// An installed resolver takes precedence; otherwise port 1 is /dev/ttyS0 and port 3 is /dev/ttyS2.
QString portName(int portNumber) {
    if (devicePortNameResolver())
        return devicePortNameResolver()(portNumber);
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

// Passing an empty function brings the /dev/ttyS names back.
void setPortNameResolver(std::function<QString(int)> resolver) {
    devicePortNameResolver() = std::move(resolver);
}

QString zivProgram() {
    return clsOption().TextBoxRegistryValue(QStringLiteral("ZIVProgramm"),
                                            Globales::AppFile(QStringLiteral("ZIV.exe")));
}

QString dataFile() {
    return Globales::AppFile(QStringLiteral("Daten.ziv"));
}
QString customerFile() {
    return Globales::AppFile(QStringLiteral("Kunden.ziv"));
}
QString measurementRejects() {
    return Globales::AppFile(QStringLiteral("NOKMessungen.txt"));
}
QString registerRejects() {
    return Globales::AppFile(QStringLiteral("NOKEvidenzen.txt"));
}

} // namespace DeviceSettings
