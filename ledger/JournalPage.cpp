#include "ledger/JournalPage.h"

#include "core/settings/clsFS.h"

std::optional<int> JournalPage::Take(clsFS& firm) {
    if (kept_)
        return kept_;
    if (!pending_)
        pending_ = firm.IncrementJournalNummer();
    return pending_;
}

void JournalPage::Committed() {
    if (pending_)
        kept_ = pending_;
    pending_.reset();
}

void JournalPage::RolledBack() {
    pending_.reset();
}
