/*
 * Turns a numeric report engine error into a sentence for the user. text first hands back the
 * caller's description for the one code without fixed wording, then searches the Italian table
 * when the text language is 1, then the German table, and ends with a general sentence in the
 * language in use. An Italian user can therefore get German wording: -5 stands just in the German
 * table, while -50 is in neither and gives the Italian general sentence.
 */
#include "core/util/ReportEngineErrorTexts.h"

#include "core/base/ProcessValues.h"

namespace {

// Pairs a code with its wording. The pointer refers to a string literal, which lives as long as
// the program, so the tables own nothing and need no start-up code. Long wordings are split into
// adjacent literals that the language joins without a gap, so the space between two words has to
// stand inside one of the pieces.
struct EngineErrorText {
    int code;
    const char16_t* text;
};

// The Italian texts of the codes this program's own report engine raises,
// so that an Italian firm reads its print errors in Italian throughout; the
// other codes keep their German text.
constexpr EngineErrorText kItalianTexts[] = {
    {-3, u"A una funzione che richiede un tipo di oggetto è stato passato un tipo non valido. Tipi validi: "
         u"LL_PROJECT_LABEL; LL_PROJECT_LIST; LL_PROJECT_CARD"},
    {-4, u"È stata richiamata una funzione di stampa, benché non sia ancora stato avviato alcun lavoro di "
         u"stampa."},
    {-11, u"Non è stato possibile avviare il lavoro di stampa, perché non è stato possibile aprire alcuna "
          u"stampante. Controllare le impostazioni di stampa del sistema!"},
    {-12, u"Durante la stampa si è verificato un errore. Causa più frequente: coda di stampa piena, oppure "
          u"non c'è più spazio sull'unità a cui punta TEMP."},
    {-22, u"Il file del progetto non è stato trovato. Controllare le impostazioni nel menu "
          u"'Extras-Formulare'!"},
    {-23, u"Una delle espressioni usate contiene un errore. Controllare che nel modulo delle espressioni non "
          u"ci siano errori!"},
    {-24, u"Il file del progetto ha un formato errato o è danneggiato. Ripristinare il file "
          u"dell'installazione originale o il progetto modificato da una copia di sicurezza!"},
    {-28, u"È stato avviato un progetto di lista che non contiene alcun oggetto lista."},
    {-32, u"Sono state usate funzioni di campo, benché il progetto non sia un progetto di tabella."},
    {-99, u"La stampa è stata interrotta dall'utente!"},
};

// The last table searched, so a code added here gets a wording under both languages. The search
// runs from the top and stops at the first match; the order of the entries is free as long as no
// code appears twice. Gaps in the numbering, such as -7 to -9, are allowed and lead to the general
// sentence.
constexpr EngineErrorText kTexts[] = {
    {-1, u"Es wurde eine Funktion mit einem Jobhandle aufgerufen, der nicht mit LlOpenJob() erzeugt wurde."},
    {-2, u"Pro Applikation darf nur ein Designerfenster geöffnet sein. Sie haben versucht, ein zweites zu "
         u"öffnen!"},
    {-3, u"Einer Funktion, die einen Objekttyp als Parameter benötigt, wurde ein ungültiger Typ übergeben. "
         u"Gültige Typen: LL_PROJECT_LABEL; LL_PROJECT_LIST; LL_PROJECT_CARD"},
    {-4, u"Es wurde eine Druckfunktion aufgerufen, obwohl noch kein Druckjob gestartet wurde."},
    {-5, u"LlPrintSetBoxText() wurde aufgerufen, obwohl der Druckjob nicht mit LlPrintWithBoxStart() "
         u"geöffnet wurde."},
    {-6, u"LlPrintWithBoxStart() ist nicht multitasking bzw. multithreadingfähig."},
    {-10, u"Es existiert kein Objekt mit dem angegebenen Dateinamen. Überprüfen Sie Ihre Einstellungen im "
          u"Menü 'Extras-Formulare'!"},
    {-11, u"Der Druckerjob konnte nicht gestartet werden, da kein Drucker-Device geöffnet werden konnte. "
          u"Überprüfen Sie bitte die Druckereinstellungen des Systems!"},
    {-12, u"Während des Druckens trat ein Fehler auf. Häufigste Ursache: Druckspooler voll, bzw. der vom "
          u"Druckspooler benötigte Platz ist auf dem Laufwerk, auf das TEMP zeigt, nicht mehr vorhanden."},
    {-15, u"Bei Druckoptionen: kein Drucker verfügbar. Überprüfen Sie bitte die Druckereinstellungen des "
          u"Systems!"},
    {-16, u"Preview-Funktionen: bei LlPrint(WithBox)Start() wurde kein Preview-Mode eingestellt."},
    {-17, u"LlPreviewDisplay(): Keine Preview-Dateien gefunden!"},
    {-18, u"NULL-Zeiger als Parameter ist hier nicht gestattet, möglicherweise auch andere Parameter-Fehler. "
          u"Bitte benützen Sie den Debug-Modus zur Bestimmung des Fehlers (betrifft nur Entwickler!)."},
    {-19, u"Ein Ausdruck in LlExprEvaluate() konnte nicht interpretiert werden."},
    {-20, u"Unbekannter Ausdrucks-Modus in LlSetOption()."},
    {-22,
     u"Die Projektdatei wurde nicht gefunden. Überprüfen Sie Ihre Einstellungen im Menü 'Extras-Formulare'!"},
    {-23, u"Einer der verwendeten Ausdrücke hat einen Fehler. Verwenden Sie LlExprError(), um den Fehler zu "
          u"finden (nur Entwickler!). Überprüfen Sie bitte, ob Sie im Design des Ausdrucks keine Fehler "
          u"gemacht haben!"},
    {-24, u"Die Projektdatei hat ein falsches Format oder ist defekt. Bitte stellen Sie die Datei der "
          u"Originalinstallation wieder her oder sichern Sie das von Ihnen bearbeitete Projekt zurück!"},
    {-25, u"Der Objektname ist nicht korrekt."},
    {-27, u"Es existiert kein Objekt mit diesem Objektnamen."},
    {-28, u"Es wurde ein Listenprojekt gestartet, das kein Listenobjekt enthält."},
    {-29, u"Das Projekt besitzt keine Objekte. Um eine leere Seite zu drucken legen Sie bitte ein Blatt vom "
          u"Einzugsstapel direkt auf den Drucker-Auswurf. ;-)"},
    {-30, u"Es gibt kein Textobjekt in diesem Projekt, dennoch wurde mit LlPrintGetTextCharsPrinted() "
          u"versucht, auf ein Textobjekt zuzugreifen."},
    {-31, u"Die angegebene Variable gibt es nicht. Starten Sie den Designer, um festzustellen, welche "
          u"Variable nicht gefunden werden konnte."},
    {-32, u"Feld-Funktionen wurden verwendet, obgleich das Projekt kein Tabellenprojekt ist."},
    {-33, u"Der Ausdrucksmodus der Projektdate ist der neue Modus, eingestellt ist jedoch der alte Modus."},
    {-34,
     u"Diese Funktion ist nur anwendbar, wenn der OneTable-Modus gewählt wurde (LL_OPTION_ONLYONETABLE)."},
    {-35, u"Diese Variable wurde nicht definiert!"},
    {-36, u"Das bei LlGetFieldType() oder LlGetFieldContents() angegebene Feld wurde nicht definiert."},
    {-37,
     u"Die über die ID bei den Gruppierungs-Funktionen angegebene Sortierreihenfolge wurde nicht definiert."},
    {-38,
     u"Die Datei für LlPrintCopyPrinterConfiguration() wurde nicht gefunden oder hat ein falsches Format."},
    {-39, u"Die Datei für LlPrintCopyPrinterConfiguration() konnte nicht geschrieben werden. Probleme mit "
          u"dem Festplattenplatz oder mit Zugriffsrechten auf das Laufwerk."},
    {-40, u"<Funktion nicht implementiert>"},
    {-41, u"Die 16-bit Storage-API versucht, ein 32-Bit Storage-File zu lesen."},
    {-42, u"Dieser Befehl kann nur im HOSTPRINTER-Modus aufgerufen werden (z.B. LlSetPrinterInPrinterFile)."},
    {-99, u"Der Ausdruck wurde vom Benutzer abgebrochen!"},
    {-100,
     u"Die für den Druck benötigten Programmteile sind nicht auf dem aktuellen Stand. Bitte installieren "
     u"Sie das Programm erneut."},
    {-101, u"Die benötigten Sprach-Dll's wurden nicht gefunden."},
    {-102, u"Sie haben ein Speicherproblem (hoffentlich kann Ihr PC wenigstens diese Fehlermeldung noch "
           u"anzeigen...). Schließen Sie nicht benötigte Programme und löschen Sie nicht benötigte Dateien "
           u"auf Ihrere Festplatte!"},
};

// Has no entry in either table, so it must be caught before the search; otherwise the description
// would be lost to the general sentence.
constexpr int kOwnErrorCode = -77;

} // namespace

namespace ReportEngineErrorTexts {

// currentDescription counts just for -77 and is ignored for other codes. Left at its default it
// gives a null string for -77, so a caller handling that code has to pass the description.
QString text(int code, const QString& currentDescription) {
    if (code == kOwnErrorCode)
        return currentDescription;
    // Read once per call, so that the table search and the closing sentence agree on the language.
    // A change of language takes effect with the next call.
    const bool italian = Globales::TextLanguage() == 1;
    if (italian)
        for (const EngineErrorText& entry : kItalianTexts)
            if (entry.code == code)
                return QString::fromUtf16(entry.text);
    // Also reached under Italian when the first loop found nothing: -22 has already returned in
    // Italian, while -25 falls through to its German wording.
    for (const EngineErrorText& entry : kTexts)
        if (entry.code == code)
            return QString::fromUtf16(entry.text);
    // Codes outside both tables, such as 0 or -103, end here. The sentence asks the user to note
    // the number but does not contain it.
    if (italian)
        return QStringLiteral("Si è verificato un errore di stampa sconosciuto! Annotare il numero "
                              "dell'errore e rivolgersi al produttore del software!");
    return QStringLiteral("Ein unbekannter Druckfehler ist aufgetreten! Bitte notieren Sie die Fehlernummer "
                          "und wenden Sie sich an den Softwarehersteller!");
}

} // namespace ReportEngineErrorTexts
