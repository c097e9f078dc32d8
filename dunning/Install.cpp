/*
 * Enters the windows of this module in the window catalog, each with a name, a way of presentation
 * and a function that creates it. Six windows are MDI children and three are modal. Registering
 * builds no window; that happens only when a creating function is called.
 */
#include "dunning/Install.h"

#include "core/ui/WindowCatalog.h"
#include "dunning/frmInkassomeldung.h"
#include "dunning/frmJournalDruck.h"
#include "dunning/frmKontendruck.h"
#include "dunning/frmMahnLauf.h"
#include "dunning/frmMahnliste.h"
#include "dunning/frmMahnung.h"
#include "dunning/frmMahnungDirekt.h"
#include "dunning/frmOPStatistik.h"
#include "dunning/frmZahlungserinnerung.h"

namespace dunning {

// Each creating function captures nothing and returns a new window on every call, without keeping
// a pointer to it. The names are plain text, so renaming a window class does not change its entry
// here.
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
    // Command 540 (Ctrl+O).
    WindowCatalog::registerWindow(QStringLiteral("frmMahnliste"), WindowPresentation::MdiChild,
                                  [] { return new frmMahnliste(); });
    // Command 570, one window at a time.
    WindowCatalog::registerWindow(QStringLiteral("frmOPStatistik"), WindowPresentation::MdiChild,
                                  [] { return new frmOPStatistik(); });
    // Opened modally from a customer's open items (F4) for that customer.
    WindowCatalog::registerWindow(QStringLiteral("frmMahnungDirekt"), WindowPresentation::Modal,
                                  [] { return new frmMahnungDirekt(); });
    // Has its own entry beside frmMahnungDirekt, although both kinds of dunning share one engine
    // and differ only in their rules.
    WindowCatalog::registerWindow(QStringLiteral("frmZahlungserinnerung"), WindowPresentation::Modal,
                                  [] { return new frmZahlungserinnerung(); });
    // Opened modally from the dunning run window (F8).
    WindowCatalog::registerWindow(QStringLiteral("frmInkassomeldung"), WindowPresentation::Modal,
                                  [] { return new frmInkassomeldung(); });
}

} // namespace dunning
