#include "dunning/Install.h"

#include "core/ui/WindowCatalog.h"
#include "dunning/frmJournalDruck.h"
#include "dunning/frmKontendruck.h"

namespace dunning {

void install() {
    // Command 580 (Ctrl+J).
    WindowCatalog::registerWindow(QStringLiteral("frmJournalDruck"), WindowPresentation::MdiChild,
                                  [] { return new frmJournalDruck(); });
    // Command 550 (Ctrl+D).
    WindowCatalog::registerWindow(QStringLiteral("frmKontendruck"), WindowPresentation::MdiChild,
                                  [] { return new frmKontendruck(); });
}

} // namespace dunning
