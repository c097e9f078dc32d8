#include "ledger/JournalPage.h"

#include "core/settings/clsFS.h"

std::optional<int> JournalPage::Take(clsFS& firm, int line) {
    if (!pending_) {
        if (keptPage_ && keptPage_->lastLine + 1 == line) {
            pending_ = keptPage_;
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
    if (pending_) {
        keptPage_ = pending_;
        kept_ = pending_->number;
    }
    pending_.reset();
}

void JournalPage::RolledBack() {
    pending_.reset();
}
