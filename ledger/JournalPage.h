#pragma once

#include <optional>

class clsFS;

// The journal page of a run of postings, drawn from the firm counter on the
// first journal line, inside that posting's transaction. The page is kept
// only once the transaction committed (the caller says so); after a rollback
// the draw was given back with it, and the next posting draws again.
// A page holds journal lines that follow one another: where another run (at
// another workstation, where no lock keeps the two apart) booked lines since
// this run's last one, the next posting takes a new page, so that no page
// of the journal shows a line number left out.
class JournalPage {
public:
    // The page for the journal line `line`: the kept one when the line
    // follows its last line, the one drawn in the open transaction, or a
    // new draw; empty when the draw failed (reported).
    std::optional<int> Take(clsFS& firm, int line);
    // The caller's transaction committed: the page drawn in it is kept.
    void Committed();
    // The caller's transaction rolled back: a page drawn in it is gone.
    void RolledBack();
    std::optional<int> Kept() const { return kept_ ? std::optional<int>(kept_->number) : std::nullopt; }

private:
    struct Page {
        int number = 0;
        int lastLine = 0;
    };
    std::optional<Page> kept_;
    std::optional<Page> pending_; // the page of the open transaction
};
