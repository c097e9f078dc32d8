/*
 * Hands out a formatting call's values, checking the index before each access.
 */
#include "core/util/clsMSCHelper.h"

#include "core/util/AppError.h"
#include "core/base/ProcessValues.h"

QVariant clsMSCHelper::Value(int number) const {
    // Number 3 reads index 2; 0 becomes -1 and is refused below.
    const int index = number < 0 ? index_ : number - 1;
    if (index < 0 || index >= Count())
        throw AppError(9, QString::fromUtf8(Globales::Lang("Index außerhalb des gültigen Bereichs",
                                                           "Indice non compreso nell'intervallo")));
    return values_[index];
}
