#pragma once

#include <QString>
#include <functional>

namespace PrefixSearch {

// The length of the longest start of `text` that `meets` accepts. A search
// by prefix only finds fewer rows the longer the start gets, so the length
// is found by halving: `meets` is asked about log2(length) times, not once
// per character (a pasted text of thousands of characters that matches
// nothing would otherwise run thousands of queries). The empty start is
// taken to meet without asking.
qsizetype LongestMatchingStart(const QString& text, const std::function<bool(const QString&)>& meets);

} // namespace PrefixSearch
