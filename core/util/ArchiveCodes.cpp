/*
 * Turns numeric archive codes into German texts by way of two constant arrays. Each lookup
 * function turns its own array into a hash on its first call and reads that hash from then on. The
 * two differ in what they give for a code that has no row: ZipErrorText an empty string,
 * ZipResultText a general error text.
 */
#include "core/util/ArchiveCodes.h"

#include <QHash>

namespace {

// The text is UTF-8, as tableOf decodes it; the umlauts break if this source is saved in another
// encoding.
struct ArchiveCodeText {
    int code;
    const char* text;
};

const ArchiveCodeText SkipReasons[] = {
    {0, "Datei nicht gefunden"},
    {1, "Unbekannte Version"},
    {2, "CRC fehlerhaft"},
    {3, "Bereits aktuell"},
    {4, "Konnte nicht geöffnet werden"},
    {5, "Falsches Passwort"},
    {6, "Daten fehlerhaft"},
    {7, "'Nicht Überschreiben' ausgewählt"},
};

// The codes with an empty text need their rows: without them the lookup would report an unknown
// error. The order of the rows does not matter, but each code may stand only once, since a later
// row would replace the earlier one in the hash.
const ArchiveCodeText Results[] = {
    {10, ""},
    {30, ""},
    {140, ""},
    {40,
     "Einige Dateien wurden übersprungen. Die nachfolgende Liste zeigt die übersprungenen Dateien und den "
     "Grund für das Überspringen an: "},
    {50, "Die Sicherungsdatei ist leer!"},
    {100,
     "Die ZIP-Datei konnte nicht gefunden werden! Vergewissern Sie sich bitte, ob Sie die richtige Diskette "
     "eingelegt haben oder ob die ZIP-Datei vom Datenträger entfernt wurde."},
    {110, "Das Archiv ist beschädigt. Sie können aus diesem Archiv keine Dateien wiederherstellen."},
    {160, "Das Archiv ist beschädigt. Sie können aus diesem Archiv keine Dateien wiederherstellen."},
    {120, "Kein Speicher mehr verfügbar!"},
    {130, "Ungültige Einstellungen."},
    {150,
     "Die Festplatte ist voll oder ein bereits belegter Datenträger wurde statt eines Leeren eingelegt!"},
    {180, "Eine andere Applikation verwendet gerade das Sicherungsmodul. Bitte warten Sie, bis die andere "
          "Applikation fertig ist."},
    {190, "Der Vorgang wurde vom Anwender unterbrochen. Die/Das Sicherung/Rücksicherung/Update konnte nicht "
          "erfolgreich beendet werden."},
    {200, "Test fehlgeschlagen - Fehler vorhanden!"},
    {210, "Es wurden keine Dateien getestet."},
    {280, "Es besteht ein Problem mit der temporären Datei."},
    {290, "Aus der Datei konnte nicht gelesen werden!."},
    {300, "In die Datei konnte nicht geschrieben werden."},
    {310, "Die Datei konnte nicht erzeugt werden."},
    {350, "Sie können das Stammverzeichnis nicht löschen."},
    {370, "Die Dateinamen wiederholen sich im Archiv."},
    {380, "Die Sicherung konnte nicht aktualisiert werden, da nur Verzeichnisse existieren oder das "
          "Sicherungsfile leer ist."},
    {400, "Schreib/Lesefehler beim Zugriff auf die Sicherungsdatei und/oder die zu sichernden Dateien."},
    {410, "Es kann nicht im Multi-Disk-Modus gearbeitet werden, wenn dieser Modus nicht angegeben wurde."},
    {420, "Die falsche Diskette wurde zu oft eingelegt."},
    {430, "Diese Operation wird für Multi-Disketten-betrieb nicht unterstützt."},
    {440, "Konnte das selbstextrahierende ZIP-File nicht öffnen."},
    {450, "Konnte das Konfigurationsfile für die selbsextrahierende Datei nicht finden"},
    {460, "Ungültiger Parameter wurde übergeben."},
    {470,
     "Nicht genügend freier Speicherplatz um den ersten Teil der selbstextrahierenden Datei zu schreiben."},
    {490, "Falsche Version des selbstextrahierenden Archivs."},
    {510, "Das Zielverzeichnis konnte nicht erstellt werden."},
};

// N is deduced from the array, so a new row needs no count changed anywhere.
template <size_t N> QHash<int, QString> tableOf(const ArchiveCodeText (&rows)[N]) {
    QHash<int, QString> table;
    for (const ArchiveCodeText& row : rows)
        table.insert(row.code, QString::fromUtf8(row.text));
    return table;
}

} // namespace

namespace ArchiveCodes {

QString ZipErrorText(int code) {
    // Built once, at the first call; C++ makes this initialization safe even when two threads call
    // at the same time.
    static const QHash<int, QString> table = tableOf(SkipReasons);
    return table.value(code);
}

QString ZipResultText(int code) {
    // The default applies only to codes without a row: 10 gives its empty text, 20 the unknown
    // error.
    static const QHash<int, QString> table = tableOf(Results);
    return table.value(code, QStringLiteral("Ein unbekannter Fehler trat auf."));
}

} // namespace ArchiveCodes
