#pragma once

#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailHooks.h"
#include "handheld/Install.h"
#include "reports/HandheldDatabase.h"

#include <QStringList>

// The handheld subsystem installed for one test: what it registered is taken
// back when the test ends, so no other test finds its windows or hooks.
class InstalledHandheld {
public:
    InstalledHandheld() : before_(WindowCatalog::names()), opener_(HandheldDatabase::Install(nullptr)) {
        handheld::install();
    }
    ~InstalledHandheld() {
        for (const QString& name : WindowCatalog::names())
            if (!before_.contains(name))
                WindowCatalog::unregister(name);
        HandheldDatabase::Install(opener_);
        CustomerDetailHooks::Reset();
    }
    InstalledHandheld(const InstalledHandheld&) = delete;
    InstalledHandheld& operator=(const InstalledHandheld&) = delete;

private:
    QStringList before_;
    HandheldDatabase::Opener opener_;
};
