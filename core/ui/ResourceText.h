#pragma once

#include <QList>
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

// Every number asked for that has no text in the language asked for, since
// the start or the last ClearMissing; the log names each once.
QList<int> Missing();
void ClearMissing();
// The numbers that have a text in the language.
QList<int> Numbers(int language);

} // namespace ResourceText
