/*
 * Finds the German message for a numeric result code by searching a fixed table. Three codes are
 * answered with an empty text before the search, and a code found nowhere gets a general sentence.
 */
#include "core/util/ZipResultTexts.h"

namespace {

// text points to a string literal, which lives as long as the program and ends in a zero. So
// nothing has to be freed, and fromUtf16 needs no length.
struct CodeText {
    int code;
    const char16_t* text;
};

// The entries are not in numeric order (160 follows 110), so the search must not assume one. A
// code should stand here once, since the first match wins. The text for 40 ends in a colon and a
// blank because the list of skipped files is to follow it.
constexpr CodeText kTexts[] = {
    {40, u"Einige Dateien wurden übersprungen. Die nachfolgende Liste zeigt die übersprungenen Dateien und "
         u"den Grund für das Überspringen an: "},
    {50, u"Die Sicherungsdatei ist leer!"},
    {100, u"Die ZIP-Datei konnte nicht gefunden werden! Vergewissern Sie sich bitte, ob Sie die richtige "
          u"Diskette eingelegt haben oder ob die ZIP-Datei vom Datenträger entfernt wurde."},
    {110, u"Das Archiv ist beschädigt. Sie können aus diesem Archiv keine Dateien wiederherstellen."},
    {160, u"Das Archiv ist beschädigt. Sie können aus diesem Archiv keine Dateien wiederherstellen."},
    {120, u"Kein Speicher mehr verfügbar!"},
    {130, u"Ungültige Einstellungen."},
    {150,
     u"Die Festplatte ist voll oder ein bereits belegter Datenträger wurde statt eines Leeren eingelegt!"},
    {180, u"Eine andere Applikation verwendet gerade das Sicherungsmodul. Bitte warten Sie, bis die andere "
          u"Applikation fertig ist."},
    {190, u"Der Vorgang wurde vom Anwender unterbrochen. Die/Das Sicherung/Rücksicherung/Update konnte nicht "
          u"erfolgreich beendet werden."},
    {200, u"Test fehlgeschlagen - Fehler vorhanden!"},
    {210, u"Es wurden keine Dateien getestet."},
    {280, u"Es besteht ein Problem mit der temporären Datei."},
    {290, u"Aus der Datei konnte nicht gelesen werden!."},
    {300, u"In die Datei konnte nicht geschrieben werden."},
    {310, u"Die Datei konnte nicht erzeugt werden."},
    {350, u"Sie können das Stammverzeichnis nicht löschen."},
    {370, u"Die Dateinamen wiederholen sich im Archiv."},
    {380, u"Die Sicherung konnte nicht aktualisiert werden, da nur Verzeichnisse existieren oder das "
          u"Sicherungsfile leer ist."},
    {400, u"Schreib/Lesefehler beim Zugriff auf die Sicherungsdatei und/oder die zu sichernden Dateien."},
    {410, u"Es kann nicht im Multi-Disk-Modus gearbeitet werden, wenn dieser Modus nicht angegeben wurde."},
    {420, u"Die falsche Diskette wurde zu oft eingelegt."},
    {430, u"Diese Operation wird für Multi-Disketten-betrieb nicht unterstützt."},
    {440, u"Konnte das selbstextrahierende ZIP-File nicht öffnen."},
    {450, u"Konnte das Konfigurationsfile für die selbsextrahierende Datei nicht finden"},
    {460, u"Ungültiger Parameter wurde übergeben."},
    {470,
     u"Nicht genügend freier Speicherplatz um den ersten Teil der selbstextrahierenden Datei zu schreiben."},
    {490, u"Falsche Version des selbstextrahierenden Archivs."},
    {510, u"Das Zielverzeichnis konnte nicht erstellt werden."},
};

} // namespace

namespace ZipResultTexts {

QString text(int code) {
    // Tested before the table, so an entry added for one of these codes would have no effect.
    if (code == 10 || code == 30 || code == 140)
        return QString();
    for (const CodeText& entry : kTexts)
        if (entry.code == code)
            return QString::fromUtf16(entry.text);
    // Codes between the entries, such as 60, end here too. An empty result therefore always means
    // 10, 30 or 140.
    return QStringLiteral("Ein unbekannter Fehler trat auf.");
}

} // namespace ZipResultTexts
