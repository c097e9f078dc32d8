/*
 * Fills a combo box with the fixed units of article lines, read as UTF-8 for signs such as m²;
 * null is ignored.
 */
#include "articles/UnitList.h"

#include <QComboBox>

namespace Globales {

void EinheitenListeFuellen(QComboBox* combo) {
    if (!combo)
        return;
    combo->clear();
    for (const char* unit : {"EH", "g", "kg", "km", "lfm", "Ltr.", "mm", "cm", "m", "mal", "x", "cm²", "m²", "m³",
                             "Min.", "Paar", "Rolle", "Std.", "Stk.", "t", "X"})
        combo->addItem(QString::fromUtf8(unit));
}

} // namespace Globales
