#pragma once

#include <QtGlobal>
#include <memory>

class DatabaseAccessLock;
struct LangText;

// An immediate invoice is claimed at every workstation while it is printed
// as an invoice or credit note (from its numbering to its booking) and while
// it is written (stored, deleted, texts and lines copied into it). So paper
// and booking show the same document: a document on paper elsewhere is not
// changed or deleted here, and a document being written elsewhere is not
// printed here. Nobody waits for a claim: a refused claim tells the office
// that the document is being printed at another workstation (or why its
// lock file cannot be used) and what was therefore not done here.
class DocumentClaim {
public:
    DocumentClaim(qint64 documentId, const LangText& notDone);
    ~DocumentClaim();
    DocumentClaim(const DocumentClaim&) = delete;
    DocumentClaim& operator=(const DocumentClaim&) = delete;

    bool refused() const { return refused_; }

private:
    std::unique_ptr<DatabaseAccessLock> lock_;
    bool refused_ = false;
};
