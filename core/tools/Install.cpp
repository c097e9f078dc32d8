#include "core/tools/Install.h"

#include "core/tools/Schnellsicherung.h"
#include "core/tools/frmLWRueckSicherung.h"
#include "core/tools/frmLWSicherung.h"
#include "core/tools/frmSchnellRuecksichern.h"
#include "core/tools/frmTimestamp.h"
#include "core/ui/WindowCatalog.h"

namespace core {

void install() {
    WindowCatalog::registerWindow(QStringLiteral("frmTimestamp"), WindowPresentation::MdiChild,
                                  [] { return new frmTimestamp; });
    WindowCatalog::registerRoutine(QStringLiteral("Globales.Schnellsicherung"),
                                   [](int) { Globales::Schnellsicherung(); });
    WindowCatalog::registerWindow(QStringLiteral("frmSchnellRücksichern"), WindowPresentation::Modal,
                                  [] { return new frmSchnellRuecksichern; });
    WindowCatalog::registerWindow(QStringLiteral("frmLWSicherung"), WindowPresentation::Modal,
                                  [] { return new frmLWSicherung; });
    WindowCatalog::registerWindow(QStringLiteral("frmLWRueckSicherung"), WindowPresentation::Modal,
                                  [] { return new frmLWRueckSicherung; });
}

} // namespace core
