#pragma once

#include <QList>
#include <QString>

// The remittance lines of one debit, in the order they were added. The key
// ("#1", "#2", ...) only names a line for the caller; the file carries the
// texts in this order.
struct DirDebTextzeile {
    QString schluessel;
    QString text;
};

class DirDebTextzeilen {
public:
    // The third argument is kept for the callers' sake and means nothing.
    void Add(const QString& schluessel, const QString& text, const QString& = {}) {
        lines_.append({schluessel, text});
    }
    int Count() const { return int(lines_.size()); }
    // From 1, as the callers count.
    const DirDebTextzeile& Item(int index) const { return lines_.at(index - 1); }
    auto begin() const { return lines_.cbegin(); }
    auto end() const { return lines_.cend(); }

private:
    QList<DirDebTextzeile> lines_;
};
