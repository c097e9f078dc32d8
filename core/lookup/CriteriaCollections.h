#pragma once

#include "core/lookup/KeyedList.h"
#include "core/lookup/clsTextItem.h"

// The two collections a window passes to the selection dialog: one WHERE
// fragment and one readable sentence per criterion, both keyed "#" + the
// criterion's number.
using WhereCollection = KeyedList<QString>;
using TextItemCollection = KeyedList<clsTextItem>;
