/*
 * Keeps the lines in the order they were added and finds them by key or position. The vector owns
 * each line through a unique_ptr while the hash only points at the same objects, so a pointer from
 * Add or Item survives the vector's growth and ends with Remove or Clear.
 */
#include "services/clsIstLeistungen.h"

#include <algorithm>

clsIstLeistung* clsIstLeistungen::Add(clsIstLeistung line, const QString& collectionKey, long* error) {
    if (error)
        *error = 0;
    // An empty key skips this test, so unkeyed lines can be added repeatedly; they are reached by
    // index only.
    if (!collectionKey.isEmpty() && byKey_.contains(collectionKey)) {
        if (error)
            *error = kDuplicateKey;
        return nullptr;
    }
    lines_.push_back(std::make_unique<clsIstLeistung>(std::move(line)));
    clsIstLeistung* added = lines_.back().get();
    if (!collectionKey.isEmpty())
        byKey_.insert(collectionKey, added);
    return added;
}

clsIstLeistung* clsIstLeistungen::Item(const QString& collectionKey) const {
    return byKey_.value(collectionKey, nullptr);
}

clsIstLeistung* clsIstLeistungen::Item(int index) const {
    return index >= 0 && index < Count() ? lines_[size_t(index)].get() : nullptr;
}

void clsIstLeistungen::Remove(const QString& collectionKey) {
    clsIstLeistung* line = byKey_.take(collectionKey);
    if (!line)
        return;
    // take has already dropped the hash entry; the owner is found by address and destroyed here.
    lines_.erase(
        std::find_if(lines_.begin(), lines_.end(),
                     [line](const std::unique_ptr<clsIstLeistung>& held) { return held.get() == line; }));
}

void clsIstLeistungen::Clear() {
    byKey_.clear();
    lines_.clear();
}

namespace {

template <typename Flag>
int highestMonth(const std::vector<std::unique_ptr<clsIstLeistung>>& lines, Flag flag) {
    // Starting at 0 means a mark in slot 0 alone gives the same result as no mark.
    int highest = 0;
    for (const auto& line : lines)
        for (int m = 0; m <= 12; ++m)
            if (flag(line->Monate[m]))
                highest = std::max(highest, m);
    return highest;
}

} // namespace

int clsIstLeistungen::GetMaxTarif() const {
    return highestMonth(lines_, [](const clsIstLeistung::Monat& month) { return month.Tarifberechnet; });
}

int clsIstLeistungen::GetMaxFaktura() const {
    return highestMonth(lines_, [](const clsIstLeistung::Monat& month) { return month.Fakturiert; });
}

void clsIstLeistungen::Aufsummieren(qint64 lineId) {
    for (const auto& line : lines_)
        if (lineId == 0 || line->ID == lineId)
            line->Aufsummieren();
}
