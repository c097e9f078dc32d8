#include "core/lookup/PrefixSearch.h"

namespace PrefixSearch {

qsizetype LongestMatchingStart(const QString& text, const std::function<bool(const QString&)>& meets) {
    if (text.isEmpty() || meets(text))
        return text.size();
    qsizetype meeting = 0;           // a length known to meet
    qsizetype failing = text.size(); // a length known to fail
    while (failing - meeting > 1) {
        const qsizetype middle = meeting + (failing - meeting) / 2;
        if (meets(text.left(middle)))
            meeting = middle;
        else
            failing = middle;
    }
    return meeting;
}

} // namespace PrefixSearch
