#include "shell/StartDatabase.h"

// The company database layer (creation, schema upgrade, firm settings) is not
// linked into the shell yet. Until it is, Available() says so and the start
// and the dispatch leave the database steps out.
namespace StartDatabase {

bool Available() {
    return false;
}

bool EnsureCompanyDatabase() {
    return false;
}

bool DatabaseIsCurrent() {
    return true;
}

QString UpgradeDatabase() {
    return QString();
}

FirmFacts ReadFirmFacts() {
    return FirmFacts{};
}

} // namespace StartDatabase
