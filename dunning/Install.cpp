#include "dunning/Install.h"

#include "core/ui/WindowCatalog.h"
#include "dunning/frmInkassomeldung.h"
#include "dunning/frmJournalDruck.h"
#include "dunning/frmKontendruck.h"
#include "dunning/frmMahnLauf.h"
#include "dunning/frmMahnung.h"

namespace dunning {

void install() {
    // Command 580 (Ctrl+J).
    WindowCatalog::registerWindow(QStringLiteral("frmJournalDruck"), WindowPresentation::MdiChild,
                                  [] { return new frmJournalDruck(); });
    // Command 550 (Ctrl+D).
    WindowCatalog::registerWindow(QStringLiteral("frmKontendruck"), WindowPresentation::MdiChild,
                                  [] { return new frmKontendruck(); });
    // Command 591 (Ctrl+Shift+M).
    WindowCatalog::registerWindow(QStringLiteral("frmMahnLauf"), WindowPresentation::MdiChild,
                                  [] { return new frmMahnLauf(); });
    // Command 592 (Ctrl+Shift+G).
    WindowCatalog::registerWindow(QStringLiteral("frmMahnung"), WindowPresentation::MdiChild,
                                  [] { return new frmMahnung(); });
    // Opened modally from the dunning run window (F8).
    WindowCatalog::registerWindow(QStringLiteral("frmInkassomeldung"), WindowPresentation::Modal,
                                  [] { return new frmInkassomeldung(); });
}

} // namespace dunning
