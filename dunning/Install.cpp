#include "dunning/Install.h"

#include "core/ui/WindowCatalog.h"
#include "dunning/frmJournalDruck.h"

namespace dunning {

void install() {
    // Command 580 (Ctrl+J).
    WindowCatalog::registerWindow(QStringLiteral("frmJournalDruck"), WindowPresentation::MdiChild,
                                  [] { return new frmJournalDruck(); });
}

} // namespace dunning
