/*
 * Keeps one process-wide state behind the list functions: a map from key to entry text, the keys
 * in order of creation, the live count and the serial number.
 */
#include "core/util/InstanceList.h"

#include <QMap>

namespace {
struct State {
    QMap<QString, QString> entries;
    // The map sorts its keys as text, "#10" before "#2", so the order of creation needs a list of
    // its own.
    QStringList order;
    int live = 0;
    qint64 serial = 0;
};
State& state() {
    static State s;
    return s;
}
} // namespace

namespace InstanceList {

QString add(const QString& className) {
    State& s = state();
    ++s.live;
    ++s.serial;
    const QString key = QStringLiteral("#") + QString::number(s.serial);
    s.entries.insert(key, className + QLatin1Char(' ') + QString::number(s.live));
    s.order.append(key);
    return key;
}

void remove(const QString& key) {
    State& s = state();
    // An unknown or already removed key changes nothing, so the live count drops once per entry.
    if (s.entries.remove(key) > 0) {
        s.order.removeOne(key);
        --s.live;
    }
}

int liveCount() {
    return state().live;
}

qint64 serialNumber() {
    return state().serial;
}

QStringList entries() {
    QStringList out;
    for (const QString& key : state().order)
        out.append(state().entries.value(key));
    return out;
}

void reset() {
    state() = State();
}

} // namespace InstanceList
