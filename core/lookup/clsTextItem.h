#pragma once

#include "core/lookup/CriterionInput.h"

#include <QString>
#include <optional>

// One readable criterion as the calling windows keep it: the sentence and the
// criterion's number, and what the user chose (so that the criterion can be
// exported and rebuilt).
struct clsTextItem {
    QString strText;
    long lngItemData = 0;
    std::optional<CriterionInput> Kriterium{};
};
