#pragma once

#include <optional>

class clsFS;

// The journal page of a run of postings, drawn from the firm counter on the
// first journal line, inside that posting's transaction. The page is kept
// only once the transaction committed (the caller says so); after a rollback
// the draw was given back with it, and the next posting draws again.
class JournalPage {
public:
    // The page for a journal line: the kept one, the one drawn in the open
    // transaction, or a new draw; empty when the draw failed (reported).
    std::optional<int> Take(clsFS& firm);
    // The caller's transaction committed: the page drawn in it is kept.
    void Committed();
    // The caller's transaction rolled back: a page drawn in it is gone.
    void RolledBack();
    std::optional<int> Kept() const { return kept_; }

private:
    std::optional<int> kept_;
    std::optional<int> pending_;
};
