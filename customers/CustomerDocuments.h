#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class clsDatabase;
class clsDS;

// The documents and files of one customer: the findings forms, letters from
// templates, envelopes and labels, the export to the main-inspection
// program, the heating-program exchange and the sketch. Outside programs
// are started through the interaction seam from configurable paths with
// argument lists; names of files made from customer data are cleaned.
namespace CustomerDocuments {

// One entry of "Befunde.xml".
struct FindingsForm {
    QString key, menu, printFile, printKind, window;
};
// The "Befund" entries of the file. With keepPrevious a missing element
// keeps the value of the entry before (the list window), otherwise it stays
// empty. error receives what ended the reading; the entries read so far
// are returned.
QList<FindingsForm> ReadFindingsForms(const QString& path, bool keepPrevious, QString* error = nullptr);

// A template path of a findings form: kept when absolute, else in the
// program folder.
QString TemplatePath(const QString& printFile);
// folder / name KNR yyyyMMdd hhmm.doc with the name and number cleaned.
QString DocumentFileName(const QString& templatePath, const QString& name, const QString& knr,
                         const QDateTime& moment);

using Bookmarks = QList<std::pair<QString, QString>>;
// "Solldatum01" to "Solldatum12": the earliest planned date of each month,
// a single blank when there is none.
Bookmarks PlannedDates(clsDatabase& db, long customerId);
// The main-inspection form of a customer: address bookmarks and ten rows
// of planned services (Menge_, Bauart_, LNR_ 1 to 10); empty when the
// customer does not exist.
Bookmarks MainInspectionBookmarks(clsDatabase& db, long customerId);
// Fills the template into the document file, opens it; false after a
// reported failure (a missing template: "Die Datei '...' konnte nicht
// gefunden werden!").
bool WriteDocument(const QString& templatePath, const QString& documentFile, const Bookmarks& bookmarks);

// An address block of the customer record: 0 object, 1 owner, 2 invoice.
struct Address {
    QString titel, vorname, name, name2, name3, strasse, plz, ort;
};
Address AddressOf(const clsDS& customer, int block);
// "KUVERT" or "ETIKETT": the card print of one address, with the country
// name taken from the postcode's prefix. False when nothing was printed.
bool AddressPrint(const QString& kind, const Address& address, bool designer);

// "BEFU_EXPORT": the customer as XML beside the main-inspection program
// (setting "PfadHauptueberpruefung"), then that program with the file as
// its argument. False when the program is missing (reported).
bool MainInspectionExport(const clsDS& customer);

// The heating-program exchange: "export.ini" in the folder "kesa" of the
// program folder.
QString KesaIni(const clsDS& customer);
// Writes the exchange and starts the program of the setting "KesaProgramm"
// with "RUVOL", the exchange file and the result file; returns the result
// file (empty when nothing was started, reported).
QString KesaExport(const clsDS& customer, const QDate& today);

// The sketch of a customer: "Skizzen/<KNR>.svg" in the program folder.
QString SketchFile(const QString& knr);
// What the sketch tab shows: the sketch, else "Skizzen/keineskizze.html".
QString SketchPage(const QString& knr);
// Opens the sketch in the configured drawing program (setting
// "SkizzenProgramm"; without it the desktop's program), made from
// "vorlage.svg" when the customer has none. False when there is no template
// (reported).
bool EditSketch(const QString& knr);

} // namespace CustomerDocuments
