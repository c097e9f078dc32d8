/*
 * Keeps one hash from target name to window factory or routine, created on first use; registering
 * a name again replaces its earlier target.
 */
#include "shell/WindowCatalog.h"

#include <QHash>

namespace {

QHash<QString, WindowCatalog::Target>& catalog() {
    static QHash<QString, WindowCatalog::Target> targets;
    return targets;
}

} // namespace

namespace WindowCatalog {

void registerWindow(const QString& name, WindowPresentation presentation, WindowFactory factory) {
    catalog().insert(name, Target{presentation, std::move(factory), {}});
}

void registerRoutine(const QString& name, Routine routine) {
    catalog().insert(name, Target{WindowPresentation::Modeless, {}, std::move(routine)});
}

void unregister(const QString& name) {
    catalog().remove(name);
}

// The pointer leads into the hash, so use it before anything is registered or removed.
const Target* find(const QString& name) {
    const auto it = catalog().constFind(name);
    return it == catalog().cend() ? nullptr : &*it;
}

} // namespace WindowCatalog
