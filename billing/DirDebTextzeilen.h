#pragma once

#include "billing/DirDebPacked.h"

#include <QByteArray>
#include <QString>
#include <iterator>

// The remittance lines of one debit, in the order they were added. The key
// ("#1", "#2", ...) only names a line for the caller; the file carries the
// texts in this order.
struct DirDebTextzeile {
    QString schluessel;
    QString text;
};

// The lines are held packed (key and text after one another) and handed out
// as values.
class DirDebTextzeilen {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = DirDebTextzeile;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = DirDebTextzeile;

        const_iterator(const QByteArray* packed, qsizetype at) : packed_(packed), at_(at) {}
        DirDebTextzeile operator*() const {
            qsizetype at = at_;
            DirDebTextzeile line;
            line.schluessel = DirDebPacked::read(*packed_, at);
            line.text = DirDebPacked::read(*packed_, at);
            return line;
        }
        const_iterator& operator++() {
            for (int part = 0; part < 2; ++part) {
                const qsizetype length = DirDebPacked::readLength(*packed_, at_);
                at_ += length;
            }
            return *this;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.at_ != b.at_; }

    private:
        const QByteArray* packed_;
        qsizetype at_;
    };

    // The third argument is kept for the callers' sake and means nothing.
    void Add(const QString& schluessel, const QString& text, const QString& = {}) {
        DirDebPacked::append(packed_, schluessel);
        DirDebPacked::append(packed_, text);
        packed_.squeeze();
        ++count_;
    }
    int Count() const { return count_; }
    // From 1, as the callers count.
    DirDebTextzeile Item(int index) const {
        Q_ASSERT(index >= 1 && index <= count_);
        const_iterator line = begin();
        for (int i = 1; i < index; ++i)
            ++line;
        return *line;
    }
    const_iterator begin() const { return {&packed_, 0}; }
    const_iterator end() const { return {&packed_, packed_.size()}; }

private:
    QByteArray packed_;
    int count_ = 0;
};
