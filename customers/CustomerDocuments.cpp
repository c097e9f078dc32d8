/*
 * Produces the letters, cards, exchange files and sketches of a single customer. A letter takes a
 * bookmark list built from the database and a file name formed beside the template, and
 * WriteDocument then fills and saves it. Cards take an Address picked from the record and pass it
 * to the report classes as variables. The exchanges with outside programs and the sketch read a
 * program path from the settings, put their file in place and then start the program with it.
 * Nothing is kept between calls; failures mostly show a message here and come back as false or an
 * empty string.
 */
#include "customers/CustomerDocuments.h"

#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/tools/clsWord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "core/util/BoundedXml.h"
#include "core/util/FileNames.h"
#include "core/util/TextHelpers.h"
#include "customers/CountryCodes.h"
#include "customers/CustomerExports.h"
#include "customers/CustomerListPrints.h"
#include "customers/clsDS.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

namespace CustomerDocuments {
namespace {

// An invalid or null value becomes an empty string, so callers can join fields without testing
// them first.
QString documentText(const QVariant& value) {
    return value.isValid() && !value.isNull() ? Globales::TextOf(value) : QString();
}

QString documentField(const clsDS& customer, const char* column) {
    return documentText(customer.FeldByName(QString::fromLatin1(column)));
}

// The entries of a findings form are a key, a caption and a file name: a
// file nested deeper or longer than this is no findings-forms file.
constexpr BoundedXml::Bounds kFormEntryBounds{.depth = 8, .characters = 32768};

void documentMissingFile(const QString& path) {
    Globales::ShowMessage(QStringLiteral("Die Datei '") + path +
                              QStringLiteral("' konnte nicht gefunden werden!"),
                          MsgStyle::Information, QString());
}

} // namespace

// Two nested loops do the reading: the outer one steps through the children of the root, the inner
// one through the children of one entry, and each ends at the closing tag of its parent. error is
// written only on a fault, so a caller that tests it must pass in an empty string.
QList<FindingsForm> ReadFindingsForms(const QString& path, bool keepPrevious, QString* error) {
    QList<FindingsForm> forms;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Datei '") + path + QStringLiteral("' kann nicht gelesen werden.");
        return forms;
    }
    // Read as a stream, so that the entries before a fault stay. The root is
    // the document's last child; only its "Befund" children are entries.
    QXmlStreamReader xml(&file);
    QSet<QString> keys;
    FindingsForm previous;
    // Returns a copy of the entries gathered so far. The line number is where the reader stands at
    // the call, for a duplicate key the end of the second entry.
    const auto fail = [&](const QString& message) {
        if (error)
            *error = QStringLiteral("'%1', Zeile %2: %3").arg(path).arg(xml.lineNumber()).arg(message);
        return forms;
    };
    // Moves past the declaration and leading comments to the root. An empty file ends here with
    // the reader in error; the loop below then does not run and the last check reports it.
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    while (xml.readNextStartElement()) {
        if (xml.name() != u"Befund") {
            xml.skipCurrentElement();
            continue;
        }
        // With keepPrevious the key is inherited too: an entry without "Key" takes the key of the
        // entry before it and so ends the reading as a duplicate.
        FindingsForm form = keepPrevious ? previous : FindingsForm{};
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            // Names are compared with case. An unknown element is skipped with its whole subtree,
            // and when an element occurs twice in one entry the later text wins.
            QString* target = name == u"Key"          ? &form.key
                              : name == u"Menue"      ? &form.menu
                              : name == u"Druckdatei" ? &form.printFile
                              : name == u"Druckart"   ? &form.printKind
                              : name == u"Fenster"    ? &form.window
                                                      : nullptr;
            if (!target) {
                xml.skipCurrentElement();
                continue;
            }
            const std::optional<QString> text = BoundedXml::ElementText(xml, kFormEntryBounds);
            if (!text)
                break;
            *target = *text;
        }
        // Tested before the entry is stored, so an entry cut short by a fault is dropped and the
        // result holds completed entries.
        if (xml.hasError())
            break;
        if (keys.contains(form.key))
            return fail(QStringLiteral("Der Schlüssel '%1' ist doppelt vorhanden.").arg(form.key));
        keys.insert(form.key);
        forms << form;
        previous = form;
    }
    // Reads on behind the root, so that a fault after the last entry, such as a second root
    // element, is still reported together with the entries.
    while (!xml.hasError() && !xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return fail(xml.errorString());
    return forms;
}

// Network paths and drive letters are recognised by their text, before QFileInfo is asked: in
// "C:\brief.doc" the second character is the colon. A name of one character has no second one and
// counts as relative, as does an empty name.
QString TemplatePath(const QString& printFile) {
    if (printFile.startsWith(QLatin1String("\\\\")) || printFile.mid(1, 1) == QLatin1String(":") ||
        QFileInfo(printFile).isAbsolute())
        return printFile;
    return Globales::AppFile(printFile);
}

// For the template "D:/V/brief.doc", the name "Huber", the number "0120" and 5 March 2024, 14:07,
// the result is "D:/V/Huber 0120 20240305 1407.doc" if cleaning changes nothing. The time goes
// down to the minute, so two calls within one minute give the same file name.
QString DocumentFileName(const QString& templatePath, const QString& name, const QString& knr,
                         const QDateTime& moment) {
    const QString file =
        Globales::CleanFileName(name + QLatin1Char(' ') + knr + QLatin1Char(' ') +
                                moment.toString(QStringLiteral("yyyyMMdd hhmm")) + QStringLiteral(".doc"));
    return QFileInfo(templatePath).dir().filePath(file);
}

Bookmarks PlannedDates(clsDatabase& db, long customerId) {
    Bookmarks bookmarks;
    for (int month = 1; month <= 12; ++month) {
        // Runs once per month. GROUP BY folds equal dates and the ascending order puts the
        // earliest first, so reading the first row is enough. The query sets no limit on the year.
        RecordsetPtr rs = db.GetConnection().OpenRecordset(
            QStringLiteral(
                "SELECT DLSOLLDETAIL.DATUM FROM DLSOLL INNER JOIN DLSOLLDETAIL ON DLSOLL.ID = "
                "DLSOLLDETAIL.ID_DLSOLL WHERE DLSOLL.KundenNr = %1 AND MONAT = %2 AND DLSOLLDETAIL.DATUM "
                "IS NOT NULL GROUP BY DLSOLLDETAIL.DATUM ORDER BY DLSOLLDETAIL.DATUM ASC;")
                .arg(customerId)
                .arg(month));
        const QString date = rs->Eof() ? QStringLiteral(" ")
                                       : rs->Value(0).toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
        bookmarks.append({QStringLiteral("Solldatum%1").arg(month, 2, 10, QLatin1Char('0')), date});
    }
    return bookmarks;
}

// The joins keep the customer's row even without planned services, and a service even without a
// matching BA row. No row at all therefore means that the customer does not exist.
Bookmarks MainInspectionBookmarks(clsDatabase& db, long customerId) {
    RecordsetPtr rs = db.GetConnection().OpenRecordset(
        QStringLiteral(
            "SELECT DS.KNR, DS.Titel, DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, DS.STR, DS.PLZ, DS.ORT, "
            "DS.TEL, DS.FAX, DS.Tel2, DS.Tel3, DS.Email, DS.Briefanrede, DLSoll.LNR, DLSoll.Z1, BA.BAText "
            "FROM BA RIGHT JOIN (DS LEFT JOIN DLSoll ON DS.ID = DLSoll.KundenNr) ON BA.ID = "
            "DLSoll.Bauart Where DS.ID = %1 ORDER BY DLSoll.LNR;")
            .arg(customerId));
    Bookmarks bookmarks;
    if (rs->Eof())
        return bookmarks;
    const auto text = [&rs](const char* column) {
        return documentText(rs->Value(QString::fromLatin1(column)));
    };
    // The address repeats in every row of the join, so it is taken from the first one, before the
    // loop below moves the recordset on; text reads whatever row is current.
    bookmarks = {{"Anrede", text("Titel")}, {"Name", text("NAME1") + QLatin1Char(' ') + text("Vorname")},
                 {"Name2", text("NAME2")},  {"Name3", text("NAME3")},
                 {"Strasse", text("STR")},  {"PLZOrt", text("PLZ") + QLatin1Char(' ') + text("ORT")},
                 {"KNR", text("KNR")},      {"Tel1", text("TEL")},
                 {"Tel2", text("Tel2")},    {"Fax", text("FAX")},
                 {"eMail", text("Email")},  {"BriefAnrede", text("Briefanrede")}};
    // Ten groups are appended whatever the number of services, giving 42 bookmarks with the twelve
    // above. With three services, groups 4 to 10 get empty texts; an eleventh service is left out.
    for (int i = 1; i <= 10; ++i) {
        const bool row = !rs->Eof();
        bookmarks.append(
            {QStringLiteral("Menge_%1").arg(i), row ? text("Z1") + QString::fromUtf8(" Stück") : QString()});
        bookmarks.append({QStringLiteral("Bauart_%1").arg(i), row ? text("BAText") : QString()});
        bookmarks.append({QStringLiteral("LNR_%1").arg(i), row ? text("LNR") : QString()});
        if (row)
            rs->MoveNext();
    }
    return bookmarks;
}

// The existence test uses the path that ResolveTemplate gives, while the message names the path as
// passed in. Template, texts, file name and save flag must be set before Briefschreibung, which
// does the work and supplies the result.
bool WriteDocument(const QString& templatePath, const QString& documentFile, const Bookmarks& bookmarks) {
    if (!QFileInfo::exists(clsWord::ResolveTemplate(templatePath))) {
        documentMissingFile(templatePath);
        return false;
    }
    clsWord word;
    word.SetTemplate(templatePath);
    for (const auto& [name, text] : bookmarks)
        word.AddText(name, text);
    word.SetDateiname(documentFile);
    word.SetSpeichern(true);
    return word.Briefschreibung(false, 1, true);
}

// A block other than 1 or 2 gives the object address. The values are matched to the fields of
// Address by position alone, and since all are strings, a swapped pair would compile without a
// warning.
Address AddressOf(const clsDS& c, int block) {
    if (block == 1)
        return {documentField(c, "EigentuemerTitel"), documentField(c, "EigentuemerVorname"),
                documentField(c, "EigentuemerName1"), documentField(c, "EigentuemerName2"),
                documentField(c, "EigentuemerName3"), documentField(c, "EigentuemerStr"),
                documentField(c, "EigentuemerPLZ"),   documentField(c, "EigentuemerORT")};
    if (block == 2)
        return {documentField(c, "RECHTitel"), documentField(c, "RECHVorname"), documentField(c, "RechName1"),
                documentField(c, "RechName2"), documentField(c, "RechName3"),   documentField(c, "RechSTR"),
                documentField(c, "RPLZ"),      documentField(c, "RechORT")};
    return {documentField(c, "Titel"), documentField(c, "Vorname"), documentField(c, "Name1"),
            documentField(c, "Name2"), documentField(c, "Name3"),   documentField(c, "STR"),
            documentField(c, "PLZ"),   documentField(c, "ORT")};
}

// The kind is compared without regard to case, and anything but "KUVERT" selects the label. The
// key chosen here finds the template, its preview setting and the name in the message.
bool AddressPrint(const QString& kind, const Address& address, bool designer) {
    const QString key = kind.toUpper() == QLatin1String("KUVERT")
                            ? QStringLiteral("Kunden Einzeldruck Kuvert")
                            : QStringLiteral("Kunden Einzeldruck Etikett");
    QString postcode = address.plz;
    QString country;
    // A postcode without a dash is printed as it stands and leaves the variable "Land" empty.
    if (postcode.contains(QLatin1Char('-'))) {
        const Globales::PostcodeParts parts = Globales::SplitPostcode(postcode);
        country = Globales::CountryNameFromPrefix(parts.countryCode);
        postcode = parts.postcode;
    }
    try {
        clsFormulare forms;
        if (!forms.Item(key)) {
            Globales::ShowGermanMessage(QStringLiteral("Für das Formular '") + key +
                                            QStringLiteral("' wurde noch keine Druckvorlage hinterlegt!"),
                                        MsgStyle::Information, QString());
            return false;
        }
        clsLLVariablen variables;
        const std::pair<const char*, QString> values[] = {
            {"Anrede", address.titel},  {"Vorname", address.vorname}, {"Nachname", address.name},
            {"Branche", address.name2}, {"Name3", address.name3},     {"Strasse", address.strasse},
            {"PLZ", postcode},          {"Ort", address.ort},         {"Land", country}};
        for (const auto& [name, value] : values)
            variables.Add(QString::fromLatin1(name), value, ReportEngine::ValueType::Text,
                          QString::fromLatin1(name), true, true);
        clsLLDesign design;
        design.SetPreview(forms.FormularVorschau(key));
        design.SetOptionenDialog(true);
        // The query supplies at most one record, and it need not be the customer being printed:
        // the address comes from the variables. The request holds a pointer to them, so they must
        // outlive it.
        const PrintRequest request{.project = forms.FormularName(key),
                                   .sql = QStringLiteral("SELECT TOP 1 ID FROM DS;"),
                                   .dataset = QStringLiteral("Kunden"),
                                   .variables = &variables};
        // Opening the designer counts as success without a print; otherwise a result of 0 from
        // DruckCard means success.
        if (designer) {
            design.StartDesignCard(request);
            return true;
        }
        return design.DruckCard(request) == 0;
    } catch (const AppError& error) {
        Globales::ShowMessage(error.err.Description, MsgStyle::Critical, QString());
        return false;
    }
}

bool MainInspectionExport(const clsDS& customer) {
    clsOption options;
    const QString program = options.TextBoxRegistryValue(QStringLiteral("PfadHauptueberpruefung"), QString());
    const QString folder = program.isEmpty() ? Globales::AppPath() : QFileInfo(program).absolutePath();
    const QString file = QDir(folder).filePath(QStringLiteral("ExportXML.xml"));
    if (CustomerExports::ExportXML(customer, file).isEmpty())
        return false;
    // The XML file is written before this test, so it exists even when the program is missing and
    // the result is false. Without a configured path it lies in the program folder.
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        Globales::ShowGermanMessage(
            QString::fromUtf8("Bitte überprüfen Sie die Einstellungen in Ihren Grundeinstellungen. "
                              "IT Solutions AIN - Hauptüberprüfungssoftware konnte nicht gefunden "
                              "werden!"),
            MsgStyle::Information, QString());
        return false;
    }
    return Interaction::current().startProgram(program, {file}, false);
}

QString KesaIni(const clsDS& c) {
    QStringList lines;
    const auto address = [&lines, &c](int number) {
        lines << QStringLiteral("[Adresse%1]").arg(number);
        // The title has a row of its own here, which moves the names down by one: "Name1" carries
        // the title, "Name2" the column Name1 and "Zusatz" the column Name2. Vorname and Name3 are
        // not passed on.
        const std::pair<const char*, const char*> rows[] = {
            {"Name1", "Titel"}, {"Name2", "Name1"}, {"Zusatz", "Name2"}, {"Strasse", "STR"}, {"PLZ", "PLZ"},
            {"Ort", "ORT"},     {"Telefon", "TEL"}, {"Telefax", "FAX"},  {"eMail", "eMail"}};
        for (const auto& [key, column] : rows)
            lines << QString::fromLatin1(key) + QStringLiteral(" = ") + documentField(c, column);
    };
    // Both sections are filled from the same columns of the record and differ in their heading
    // alone.
    address(1);
    address(2);
    lines << QStringLiteral("[Adresse3]") << QStringLiteral("Name1 = Firma")
          << QStringLiteral("Name2 = Tester") << QStringLiteral("Zusatz = Rauchfangkehrermeister");
    for (const char* key : {"Strasse", "PLZ", "Ort", "Telefon", "Telefax", "eMail"})
        lines << QString::fromLatin1(key) + QStringLiteral(" = ");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString KesaExport(const clsDS& customer, const QDate& today) {
    const QString program = clsOption().TextBoxRegistryValue(QStringLiteral("KesaProgramm"), QString());
    // Tested before anything is written, so a missing program leaves the folder and an earlier
    // export.ini untouched.
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        Globales::ShowGermanMessage(
            QString::fromUtf8("kesa aladin konnte nicht gefunden werden! Bitte überprüfen Sie die "
                              "Installation von kesa aladin!"),
            MsgStyle::Information, QString());
        return QString();
    }
    const QDir folder(Globales::AppFile(QStringLiteral("kesa")));
    // The result is not tested, because without the folder the opening of the file below fails and
    // is reported there.
    QDir().mkpath(folder.path());
    const QString ini = folder.filePath(QStringLiteral("export.ini"));
    QSaveFile file(ini);
    // QSaveFile replaces an existing export.ini only on commit. The chain stops at the first
    // failure, so after a failed write the old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(Globales::Windows1252Bytes(KesaIni(customer))) < 0 ||
        !file.commit()) {
        Globales::ShowMessage(QStringLiteral("Die Datei '") + ini +
                                  QStringLiteral("' kann nicht geschrieben werden!"),
                              MsgStyle::Critical, QString());
        return QString();
    }
    // For the number "0120" on 5 March 2024 this gives "20240305-0120.alp". The file is merely
    // named here and handed to the program; the path is returned once the program has started, so
    // the file need not exist yet.
    const QString result =
        folder.filePath(Globales::CleanFileName(today.toString(QStringLiteral("yyyyMMdd")) +
                                                QLatin1Char('-') + customer.KNR() + QStringLiteral(".alp")));
    if (!Interaction::current().startProgram(program, {QStringLiteral("RUVOL"), ini, result}, false))
        return QString();
    return result;
}

// EditSketch and SketchPage both take the path from here, so the sketch that was edited is the one
// the tab shows.
QString SketchFile(const QString& knr) {
    return QDir(Globales::AppFile(QStringLiteral("Skizzen")))
        .filePath(Globales::CleanFileName(knr) + QStringLiteral(".svg"));
}

QString SketchPage(const QString& knr) {
    const QString sketch = SketchFile(knr);
    return QFileInfo::exists(sketch) ? sketch
                                     : QDir(Globales::AppFile(QStringLiteral("Skizzen")))
                                           .filePath(QStringLiteral("keineskizze.html"));
}

bool EditSketch(const QString& knr) {
    const QString sketch = SketchFile(knr);
    if (!QFileInfo::exists(sketch)) {
        const QString templateFile =
            QDir(Globales::AppFile(QStringLiteral("Skizzen"))).filePath(QStringLiteral("vorlage.svg"));
        // The copy is tried only when the template exists, and a failed copy gives the same
        // message. QFile::copy does not overwrite, so a sketch that appears in the meantime is
        // kept. The copy remains even if no program can be started afterwards.
        if (!QFileInfo::exists(templateFile) || !QFile::copy(templateFile, sketch)) {
            Globales::ShowGermanMessage(
                QString::fromUtf8("Für die Erstellung von neuen Skizzen benötigen Sie eine Vorlage. "
                                  "Erstellen Sie zuerst mit Ihrem Grafikprogramm (z.B. Inkscape) die "
                                  "Datei 'Vorlage.svg' im Skizzenverzeichnis."),
                MsgStyle::Information, QString());
            return false;
        }
    }
    const QString program = clsOption().TextBoxRegistryValue(QStringLiteral("SkizzenProgramm"), QString());
    if (!program.isEmpty())
        return Interaction::current().startProgram(program, {sketch}, false);
    return Interaction::current().openDocument(sketch);
}

} // namespace CustomerDocuments
