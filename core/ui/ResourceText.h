#pragma once

#include <QString>

// The program's language texts by resource number: one German and one Italian
// table, shipped in resources/texts and built into the program. Windows take
// their captions from here (Globales::LocalizeControls), messages their
// templates.
namespace ResourceText {

// The text of a resource number in the language of AktuelleSprache; the
// empty text when there is none.
QString Load(int number);
// The same for a given language (0 German, 1 Italian).
QString Load(int number, int language);

} // namespace ResourceText
