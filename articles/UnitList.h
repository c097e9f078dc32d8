#pragma once

class QComboBox;

namespace Globales {

// Replaces the entries of the combo box by the units of article lines.
void EinheitenListeFuellen(QComboBox* combo);

} // namespace Globales
