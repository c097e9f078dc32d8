/*
 * Decides for each journal line whether a run stays on its page or draws a new one. Take works on
 * pending_, Committed copies that to kept_, and RolledBack drops it and leaves kept_ alone.
 */
#include "ledger/JournalPage.h"

#include "core/settings/clsFS.h"

std::optional<int> JournalPage::Take(clsFS& firm, int line) {
    if (!pending_) {
        if (kept_ && kept_->lastLine + 1 == line) {
            pending_ = kept_;
        } else {
            const std::optional<int> drawn = firm.IncrementJournalNummer();
            if (!drawn)
                return std::nullopt;
            pending_ = Page{.number = *drawn};
        }
    }
    pending_->lastLine = line;
    return pending_->number;
}

void JournalPage::Committed() {
    if (pending_)
        kept_ = pending_;
    pending_.reset();
}

void JournalPage::RolledBack() {
    pending_.reset();
}
