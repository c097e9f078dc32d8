#pragma once

class QWidget;

namespace Globales {

// The older letter routine: a letter from the program folder's "Brief"
// template with the address of the window's controls "Anrede", "Vorname",
// "Name", "Name2", "Name3", "Strasse", "Land", "PLZ" and "Ort" in the
// bookmark "Adressat"; every other bookmark of the template is emptied to a
// blank, so "Anrede" is where the salutation goes. The letter is written to
// the temporary folder and opened with the desktop's program. Nothing is
// reported: a missing or broken template leaves no letter.
void WriteWordLetter(QWidget* window);

} // namespace Globales
