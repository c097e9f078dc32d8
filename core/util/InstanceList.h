#pragma once

#include <QString>
#include <QStringList>

// The process-wide list of live objects: every registering class adds the
// entry "<class name> <live count>" under the key "#<serial number>" when an
// object is created and removes it when the object ends. The developer tools
// show it; it helps find objects (and their connections) that were not
// released.
namespace InstanceList {

// Registers an object; returns the key to remove it with.
QString add(const QString& className);
void remove(const QString& key);

int liveCount();
qint64 serialNumber();
QStringList entries();

// Empties the list and resets both counters (program start; tests).
void reset();

} // namespace InstanceList

// RAII member that registers its owner for the owner's lifetime.
class InstanceRegistration {
public:
    explicit InstanceRegistration(const QString& className) : key_(InstanceList::add(className)) {}
    ~InstanceRegistration() { InstanceList::remove(key_); }
    InstanceRegistration(const InstanceRegistration&) = delete;
    InstanceRegistration& operator=(const InstanceRegistration&) = delete;

private:
    QString key_;
};
