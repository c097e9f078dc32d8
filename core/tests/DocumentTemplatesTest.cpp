/*
 * Produces real documents in a test folder and reads them back to check letter filling,
 * spreadsheet headers, contact cards and file name helpers. The letter tests follow one path: a
 * template is copied or packed with writePackage, clsWord takes texts through AddText,
 * Briefschreibung writes the result, and zipEntry unpacks the main part so that its XML can be
 * searched. Messages, opened documents and print starts are looked up in the record kept by
 * interaction(). Template, texts and target name have to be set before Briefschreibung, because
 * the file is written during that call.
 */
#include "core/tools/DocxDocument.h"
#include "core/tools/clsExcel.h"
#include "core/tools/clsOutlook.h"
#include "core/tools/clsWord.h"
#include "core/util/FileNames.h"
#include "testsupport/MemoryRecordset.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/XmlTextCases.h"
#include "testsupport/ZipFixtures.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <tuple>
#include <zip.h>

namespace {

// The path starts from the place of this source file, so core/tests leads over two levels up to
// forms/Brief.docx. It holds as long as the sources still lie where they were compiled. The ".."
// parts stay in the returned string and are resolved when the file is opened.
QString shippedTemplate(const QString& fileName) {
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .absoluteFilePath(QStringLiteral("../../forms/") + fileName);
}

// Gives back an empty array both when the archive does not open and when it has no such entry. A
// check that some text is absent would therefore pass on a lost document, so it needs a check for
// present text beside it.
QByteArray zipEntry(const QString& path, const char* name) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return {};
    QByteArray data;
    zip_stat_t stat;
    // stat is filled when this returns 0, and its size is the unpacked length, which is what the
    // buffer needs.
    if (zip_stat(archive, name, 0, &stat) == 0) {
        zip_file_t* file = zip_fopen(archive, name, 0);
        data.resize(qsizetype(stat.size));
        zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
    }
    // Nothing was changed, so the archive is dropped without being written; this frees it just as
    // a close would.
    zip_discard(archive);
    return data;
}

// A package with only the main document part, as a broken template may come.
void writePackage(const QString& path, const QByteArray& documentXml) {
    int code = 0;
    // ZIP_TRUNCATE empties a file already at this path, so the package ends up with the one part
    // added below.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // The last argument 0 leaves the buffer with the caller. libzip reads it when zip_close writes
    // the archive, so documentXml has to live until then. Once zip_file_add succeeds, the source
    // belongs to the archive and must not be freed here.
    zip_source_t* source =
        zip_source_buffer(archive, documentXml.constData(), zip_uint64_t(documentXml.size()), 0);
    zip_file_add(archive, "word/document.xml", source, ZIP_FL_OVERWRITE);
    zip_close(archive);
}

// Fixture that puts copies of two shipped templates into the environment's folder, so the tests
// work on those and not on the forms folder. Templates with special defects are built by the tests
// that need them.
class DocumentTemplates : public RuvolTest {
protected:
    void SetUp() override {
        for (const QString& name : {QStringLiteral("Brief.docx"), QStringLiteral("Messbericht_Gas.docx")})
            QFile::copy(shippedTemplate(name), env.file(name));
    }

    // Returns the path of the first document that was to be opened, or an empty string if there
    // was none; a second open request would go unnoticed here. The const_cast is needed because
    // interaction() cannot be called on the const object.
    QString openedDocument() const {
        for (const auto& request : const_cast<DocumentTemplates*>(this)->interaction().requests())
            if (request.kind == QLatin1String("open document"))
                return request.text;
        return {};
    }
};

// Takes the shipped letter through the whole path: texts collected, file written, document handed
// over for opening, package readable again.
TEST_F(DocumentTemplates, LetterIsFilledFromCollectedTextsAndOpened) {
    clsWord word; // the default template is the program folder's letter
    // This value carries the characters XML reserves, so it shows whether texts are escaped on
    // their way into the document.
    word.AddText(QStringLiteral("Name"), QStringLiteral("Huber & Söhne <GmbH>"));
    word.AddText(QStringLiteral("KNR"), QStringLiteral("0815"));
    // The apostrophe is given doubled and is expected single in the letter: O''Brien becomes
    // O'Brien.
    word.AddText(QStringLiteral("BriefAnrede"), QStringLiteral("Sehr geehrter Herr O''Brien,"));
    word.AddText(QStringLiteral("PLZOrt"), QStringLiteral("8010 Graz"));
    word.SetSpeichern(true);
    // The old extension is given on purpose: "Brief 0815.doc" has to come out as "Brief
    // 0815.docx", both on disk and in WrittenFile().
    word.SetDateiname(env.file(QStringLiteral("Brief 0815.doc")));

    ASSERT_TRUE(word.Briefschreibung(false, 1, true));

    const QString written = env.file(QStringLiteral("Brief 0815.docx"));
    EXPECT_EQ(word.WrittenFile(), written);
    EXPECT_EQ(openedDocument(), written);
    const QByteArray xml = zipEntry(written, "word/document.xml");
    QDomDocument parsed;
    // The parse, with namespaces switched on, proves that the part is well-formed. The text
    // searches below could not show that, as they would also succeed on damaged XML.
    ASSERT_TRUE(parsed.setContent(xml, true));
    const QString text = QString::fromUtf8(xml);
    // "&" and "<" must be escaped in element text, while ">" may stand as it is. The expected
    // string fixes that exact output: "&" becomes "&amp;", "<" becomes "&lt;" and the closing ">"
    // stays.
    EXPECT_TRUE(text.contains(QStringLiteral("Huber &amp; Söhne &lt;GmbH>")));
    EXPECT_TRUE(text.contains(QStringLiteral("0815")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sehr geehrter Herr O'Brien,")));
    EXPECT_FALSE(text.contains(QStringLiteral("«")));               // every placeholder replaced
    EXPECT_TRUE(text.contains(QStringLiteral(">8010 Graz</w:t>"))); // the run keeps its format
    EXPECT_TRUE(
        text.contains(QStringLiteral("<w:t xml:space=\"preserve\"> </w:t>"))); // uncollected: one blank
    EXPECT_TRUE(
        text.contains(QStringLiteral("<w:t xml:space=\"preserve\">  </w:t>"))); // the template's own blanks

    // The written letter is loaded by the same class that loads templates, so the output has to be
    // valid input again; its bookmark names are then compared with those of the template.
    DocxDocument reread;
    QString error;
    ASSERT_TRUE(reread.load(written, &error)) << error.toStdString();
    DocxDocument original;
    ASSERT_TRUE(original.load(env.file(QStringLiteral("Brief.docx")), &error));
    EXPECT_EQ(reread.bookmarkNames(), original.bookmarkNames()); // bookmarks stay usable
    // A package needs this part to be opened at all. Finding it shows that the other parts of the
    // template were carried over, not just the main document that was rewritten.
    EXPECT_FALSE(zipEntry(written, "[Content_Types].xml").isEmpty());
}

// A collected text that is RTF has to arrive as runs with their own format, not as its source
// text.
TEST_F(DocumentTemplates, FindingsHeaderIsWrittenAsFormattedRuns) {
    clsWord word;
    word.SetTemplate(env.file(QStringLiteral("Messbericht_Gas.dot"))); // the old name finds the .docx
    // The empty first entry of the colour table is number 0, so \cf1 picks the red one, 255/0/0,
    // which the document writes as FF0000. \'fc is the byte for "ü", and \par is expected as a
    // break element within the runs.
    word.AddText(QStringLiteral("Firmenstamm_Befundkopf"),
                 QStringLiteral("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}"
                                "{\\b Rauchfangkehrermeister}\\par {\\cf1 M\\'fcller \\i Graz}}"));
    word.SetSpeichern(true);
    word.SetDateiname(env.file(QStringLiteral("Messbericht.docx")));
    ASSERT_TRUE(word.Briefschreibung());

    const QString xml =
        QString::fromUtf8(zipEntry(env.file(QStringLiteral("Messbericht.docx")), "word/document.xml"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:b/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Rauchfangkehrermeister")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:color w:val=\"FF0000\"/>")));
    // The blank before \i belongs to the text, while the one after it just ends the control word.
    // The run in front of the italic one is therefore "Müller " with its blank.
    EXPECT_TRUE(xml.contains(QStringLiteral("Müller ")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:i/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:br/>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("\\rtf")));
}

// Each defect has to end the same way: Briefschreibung returns false, exactly one message names
// the cause, and neither a result nor a temporary file stays behind.
TEST_F(DocumentTemplates, BrokenTemplatesGiveAMessageAndNoDocument) {
    struct Case {
        QString name;
        QByteArray content; // empty: no file at all; XML: packaged; else the file
        QString message;
    };
    // 200000 paragraphs inside one another, far above the 512 levels named in the expected
    // message. Code that calls itself once per level could exhaust the stack on such input, so the
    // limit has to take effect first.
    const QByteArray deep =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body>" +
        QByteArray("<w:p>").repeated(200000) + QByteArray("</w:p>").repeated(200000) +
        "</w:body></w:document>";
    // The bookmark with id 0 starts but has no matching end, so there is no range that a text
    // could replace.
    const QByteArray noEnd =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:bookmarkStart w:id=\"0\" w:name=\"Name\"/></w:p></w:body></w:document>";
    const Case cases[] = {
        {QStringLiteral("Fehlt.docx"), {}, QStringLiteral("konnte nicht gefunden werden")},
        {QStringLiteral("Kaputt.docx"), "kein zip", QStringLiteral("kein gültiges Word-Dokument")},
        {QStringLiteral("OhneXml.docx"), "<w:document", QStringLiteral("kein gültiges Word-Dokument")},
        {QStringLiteral("OhneEnde.docx"), noEnd,
         QStringLiteral("Textmarke 'Name' der Vorlage hat kein Ende")},
        {QStringLiteral("Tief.docx"), deep, QStringLiteral("mehr als 512 Ebenen tief verschachtelt")},
        // A part stating four tebibytes for a few bytes: refused before
        // anything is allocated for it.
        {QStringLiteral("Riesig.docx"),
         ZipFixtures::archive({{"word/document.xml", "<w:document/>", ZipFixtures::kFourTebibytes}}),
         QStringLiteral("Teil 'word/document.xml' gibt eine Größe von 4 TB an")},
    };
    for (const Case& c : cases) {
        // The check for one message would otherwise count those of the cases before.
        // Ergebnis.docx, by contrast, is shared by the whole loop: a result written by mistake
        // also fails the cases after it.
        interaction().clear();
        const QString path = env.file(c.name);
        // The first byte decides how the template is made. "<w:document" is packed, so that the
        // zip is sound and just its XML is broken; "kein zip" is written raw. The oversized
        // archive starts with the zip signature and not with "<", so it is written raw too. The
        // empty content of Fehlt.docx writes nothing.
        if (c.content.startsWith('<')) {
            writePackage(path, c.content);
        } else if (!c.content.isEmpty()) { // a file as it stands
            // The file object ends with this block, which flushes and closes the file before
            // clsWord reads it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        clsWord word;
        word.SetTemplate(path);
        word.SetSpeichern(true);
        word.SetDateiname(env.file(QStringLiteral("Ergebnis.docx")));
        EXPECT_FALSE(word.Briefschreibung()) << c.name.toStdString();
        // Has to stop the test on failure, because first() below may not be called on an empty
        // list.
        ASSERT_EQ(interaction().messageTexts().size(), 1) << c.name.toStdString();
        EXPECT_TRUE(interaction().messageTexts().first().contains(c.message))
            << interaction().messageTexts().first().toStdString();
        EXPECT_FALSE(QFileInfo::exists(env.file(QStringLiteral("Ergebnis.docx"))));
        // Writing may go through a temporary file, and a refused template must not leave one in
        // the folder.
        EXPECT_EQ(QDir(env.folder()).entryList({QStringLiteral("*.tmp")}).size(), 0);
    }
}

TEST_F(DocumentTemplates, NamespacesOfWordProcessorExtensionsSurviveTheFilling) {
    // Word declares namespaces on the root that only "mc:Ignorable" names;
    // a document that loses them does not open.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" mc:Ignorable=\"w14\"><w:body>"
        "<w:p w14:paraId=\"1A2B3C4D\"><w:bookmarkStart w:id=\"0\" w:name=\"KNR\"/><w:r><w:t>x</w:t></w:r>"
        "<w:bookmarkEnd w:id=\"0\"/></w:p></w:body></w:document>";
    const QString path = env.file(QStringLiteral("Erweitert.docx"));
    writePackage(path, xml);
    clsWord word;
    word.SetTemplate(path);
    word.AddText(QStringLiteral("KNR"), QStringLiteral("0815"));
    word.SetSpeichern(true);
    word.SetDateiname(env.file(QStringLiteral("Erweitert aus.docx")));
    ASSERT_TRUE(word.Briefschreibung());
    const QString filled = QString::fromUtf8(zipEntry(word.WrittenFile(), "word/document.xml"));
    // Split at ">", field 0 is the XML declaration and field 1 the start tag of the root, here
    // from "<w:document" to its last attribute. Looking there and not in the whole text makes sure
    // that the namespaces stand on the root itself.
    const QString root = filled.section(QLatin1Char('>'), 1, 1);
    EXPECT_TRUE(
        root.contains(QStringLiteral("xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"")))
        << root.toStdString();
    EXPECT_TRUE(root.contains(QStringLiteral("xmlns:mc=")));
    EXPECT_TRUE(root.contains(QStringLiteral("mc:Ignorable=\"w14\"")));
    // The paragraph's own extension attribute has to keep its prefix as well, since the
    // declaration checked above is bound to that prefix.
    EXPECT_TRUE(filled.contains(QStringLiteral("w14:paraId=\"1A2B3C4D\"")));
    EXPECT_TRUE(filled.contains(QStringLiteral(">0815</w:t>")));
}

// A bookmark takes any text; the characters XML cannot carry are left out,
// tabs and line ends become the document's own tab and break elements.
TEST_F(DocumentTemplates, BookmarkTextsAreWrittenAsXmlCanCarryThem) {
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    // One paragraph for each text case, tied together by the index: case 2 gives id 2 and bookmark
    // "Feld2". A single arg(i) is enough because it replaces every %1 in the string.
    for (int i = 0; i < XmlTextCases().size(); ++i)
        xml += QStringLiteral("<w:p><w:bookmarkStart w:id=\"%1\" w:name=\"Feld%1\"/><w:r><w:t>x</w:t></w:r>"
                              "<w:bookmarkEnd w:id=\"%1\"/></w:p>")
                   .arg(i)
                   .toUtf8();
    xml += "</w:body></w:document>";
    const QString path = env.file(QStringLiteral("Felder.docx"));
    writePackage(path, xml);
    DocxDocument document;
    QString error;
    ASSERT_TRUE(document.load(path, &error)) << error.toStdString();
    QStringList expected;
    for (int i = 0; i < XmlTextCases().size(); ++i) {
        // Goes straight to DocxDocument, so the texts arrive without the handling clsWord gives to
        // collected ones.
        ASSERT_TRUE(document.setBookmarkText(QStringLiteral("Feld%1").arg(i), XmlTextCases()[i].text, &error))
            << error.toStdString();
        // Tabs and line ends are written as elements without text of their own, so they are
        // missing when the paragraph is read back: "a", tab, "b" is expected as "ab". The removal
        // works on a copy and leaves the shared case as it is.
        expected
            << QString(XmlTextCases()[i].readBack).remove(QRegularExpression(QStringLiteral("[\t\r\n]")));
    }
    const QString written = env.file(QStringLiteral("Felder aus.docx"));
    ASSERT_TRUE(document.save(written, &error)) << error.toStdString();

    // One value is read for each paragraph, so the list lines up with the cases by index.
    const XmlValues read = ReadXmlValues(zipEntry(written, "word/document.xml"), QStringLiteral("p"));
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.values, expected);
}

// Lines of unused slots go with their text: a table row or paragraph that
// holds only their bookmarks. A line with any other bookmark stays, as do a
// bookmark running on into the next paragraph and a table's last row. A
// document no program here opens is said with its place.
TEST_F(DocumentTemplates, UnusedSlotLinesAreLeftOutAndAnUnopenedDocumentIsSaid) {
    // One filled bookmark. The id appears twice because start and end find each other by it, so
    // every mark in the document needs an id of its own.
    const auto mark = [](int id, const char* name) {
        return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/><w:r><w:t>x</w:t></w:r>"
                              "<w:bookmarkEnd w:id=\"%1\"/>")
            .arg(id)
            .arg(QString::fromLatin1(name));
    };
    // The label in the first cell is plain text outside the bookmark; whether it is still in the
    // output tells whether the row was kept. The mark is complete before it is inserted, and arg
    // with two values fills both places in one pass.
    const auto row = [&](const char* label, int id, const char* name) {
        return QStringLiteral(
                   "<w:tr><w:tc><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc><w:tc><w:p>%2</w:p></w:tc></w:tr>")
            .arg(QString::fromLatin1(label), mark(id, name));
    };
    // The first table loses rows 2 and 3 and keeps row 1. The second has a single row, which stays
    // although its slot is unused, as a table without rows is not valid. Bookmarks 6 and 7 are
    // both unused, so "Mangel zwei" goes. "Gemischt" stays because 9 is KNR, and "Weiter" because
    // bookmark 10 ends in the next paragraph.
    const QString body =
        QStringLiteral("<w:tbl>") + row("Fang eins", 1, "Fang01_Bez") + row("Fang zwei", 2, "Fang02_Bez") +
        row("Fang drei", 3, "Fang03_Bez") + QStringLiteral("</w:tbl>") + QStringLiteral("<w:tbl>") +
        row("Allein", 4, "Fang02_Nr") + QStringLiteral("</w:tbl>") +
        QStringLiteral("<w:p><w:r><w:t>Mangel eins </w:t></w:r>") + mark(5, "Mangel01_b") +
        QStringLiteral("</w:p>") + QStringLiteral("<w:p><w:r><w:t>Mangel zwei </w:t></w:r>") +
        mark(6, "Mangel02_b") + mark(7, "Mangel02_c") +
        QStringLiteral("</w:p><w:p><w:r><w:t>Gemischt </w:t></w:r>") + mark(8, "Mangel02_d") +
        mark(9, "KNR") +
        QStringLiteral(
            "</w:p><w:p><w:r><w:t>Weiter </w:t></w:r><w:bookmarkStart w:id=\"10\" w:name=\"Mangel03_b\"/>"
            "</w:p><w:p><w:bookmarkEnd w:id=\"10\"/></w:p>");
    const QString path = env.file(QStringLiteral("Slots.docx"));
    writePackage(path,
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                                "2006/main\"><w:body>%1</w:body></w:document>")
                     .arg(body)
                     .toUtf8());
    clsWord word;
    word.SetTemplate(path);
    // "fang03_" is written in lower case although the bookmark is "Fang03_Bez", and its row is
    // still expected to go: the prefixes match without regard to case.
    word.SetUnusedPrefixes({QStringLiteral("Fang02_"), QStringLiteral("fang03_"), QStringLiteral("Mangel02_"),
                            QStringLiteral("Mangel03_")});
    word.SetSpeichern(true);
    word.SetDateiname(env.file(QStringLiteral("Slots aus.docx")));
    // The document is to be saved but not opened. Briefschreibung still has to return true,
    // because the letter exists, and the user learns its place from the message.
    interaction().answerOpenDocument(false);
    ASSERT_TRUE(word.Briefschreibung());
    const QString xml = QString::fromUtf8(zipEntry(word.WrittenFile(), "word/document.xml"));
    const std::pair<const char*, bool> lines[] = {
        {"Fang eins", true},   {"Fang zwei", false},   {"Fang drei", false}, {"Allein", true},
        {"Mangel eins", true}, {"Mangel zwei", false}, {"Gemischt", true},   {"Weiter", true}};
    for (const auto& [line, kept] : lines)
        EXPECT_EQ(xml.contains(QString::fromLatin1(line)), kept) << line;
    // Comparing the whole list also shows that leaving out the lines caused no message of its own.
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QStringLiteral(
                              "Das Dokument wurde unter '%1' gespeichert, ließ sich aber nicht öffnen: Auf "
                              "diesem Rechner ist kein Programm für Word-Dokumente (.docx) eingerichtet.")
                              .arg(QDir::toNativeSeparators(word.WrittenFile()))});
}

// Covers the rules of the text collection: names end after 40 characters, a repeated name takes
// the later text but keeps its place, and a Null adds a new name without overwriting an existing
// text.
TEST_F(DocumentTemplates, CollectedNamesAreCutReplacedAndListed) {
    clsWord word;
    const QString longName = QString(45, QLatin1Char('N'));
    word.AddText(QStringLiteral("Name"), QStringLiteral("erster"));
    word.AddText(longName, QStringLiteral("lang"));
    word.AddText(QStringLiteral("Name"), QStringLiteral("zweiter"));
    word.AddText(QStringLiteral("Leer"), QVariant());
    word.AddText(QStringLiteral("Name"), QVariant()); // Null keeps the earlier text
    // Five calls leave three names in the order of their first use: "Name", the 45 letters cut to
    // 40, and "Leer", which is listed although it has no text.
    const QString expected = QStringLiteral("Name\r\n") + longName.left(40) + QStringLiteral("\r\nLeer\r\n");
    EXPECT_EQ(word.Feldliste(), expected);

    const QString path = word.FeldlisteToFile();
    EXPECT_EQ(path, env.file(QStringLiteral("Feldliste.txt")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(file.readAll()), expected);

    word.AddText(QStringLiteral("Name2"), QStringLiteral("zweiter"));
    // No target name was set, so the result has to be looked up through WrittenFile().
    word.SetSpeichern(true);
    ASSERT_TRUE(word.Briefschreibung());
    const QString xml = QString::fromUtf8(zipEntry(word.WrittenFile(), "word/document.xml"));
    // Name and Name2 both hold "zweiter" now, so either bookmark can supply the match; the
    // replaced "erster" must not turn up anywhere.
    EXPECT_TRUE(xml.contains(QStringLiteral(">zweiter<")));
    EXPECT_FALSE(xml.contains(QStringLiteral("erster")));
}

// SetSpeichern is not called here, so the letter is expected in the temporary folder and nothing
// may appear under Dateiname().
TEST_F(DocumentTemplates, UnsavedDocumentsGoToTheTemporaryFolderAndPrintsUseTheWordProcessor) {
    clsWord word;
    ASSERT_TRUE(word.Briefschreibung(true, 2, true));
    EXPECT_TRUE(word.WrittenFile().startsWith(QDir::tempPath()));
    EXPECT_FALSE(QFileInfo::exists(word.Dateiname()));
    int prints = 0;
    // Counts the program starts that were given the written file. The call passed 2 as its second
    // argument, and two starts are expected for it.
    for (const auto& request : interaction().requests())
        if (request.kind == QLatin1String("start") && request.arguments.contains(word.WrittenFile()))
            ++prints;
    EXPECT_EQ(prints, 2);
    // The result lies in the system's temporary folder, so the test removes it itself.
    QFile::remove(word.WrittenFile());
}

TEST(CleanFileName, RemovesEverythingThatLeavesTheFolder) {
    // Separators, the colon and the wildcard and quoting characters turn into one underscore each:
    // in "C:\Windows" the colon and the backslash give "C__Windows". Blanks at both ends and a dot
    // at the end are dropped, ".." alone, which would mean the parent folder, becomes "_", and
    // umlauts stay.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Huber/Meier"), QStringLiteral("Huber_Meier")},
        {QStringLiteral("C:\\Windows"), QStringLiteral("C__Windows")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("__.__etc_passwd")},
        {QStringLiteral(" Brief 0815. "), QStringLiteral("Brief 0815")},
        {QStringLiteral("a*b?c\"d<e>f|g"), QStringLiteral("a_b_c_d_e_f_g")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("Müller Öfen"), QStringLiteral("Müller Öfen")},
    };
    for (const auto& [name, cleaned] : cases)
        EXPECT_EQ(Globales::CleanFileName(name), cleaned) << name.toStdString();
}

TEST_F(DocumentTemplates, DocumentNamesFromCustomerDataStayInTheirFolder) {
    clsWord word;
    // Just the customer's part goes through CleanFileName; the folder must not, as its separators
    // would be replaced too. "../Huber\Meier:1" gives "__Huber_Meier_1", so the name can no longer
    // climb out of the folder.
    word.SetDateiname(env.folder() + QStringLiteral("/Brief ") +
                      Globales::CleanFileName(QStringLiteral("../Huber\\Meier:1")) +
                      QStringLiteral(" 0815.doc"));
    EXPECT_EQ(word.Dateiname(), env.file(QStringLiteral("Brief __Huber_Meier_1 0815.docx")));
}

// The file is named after the customer number, and the card is searched line by line including the
// line ends.
TEST_F(DocumentTemplates, ContactIsWrittenAsVCardUnderItsCustomerNumber) {
    clsOutlook contact;
    contact.SetKNR(QStringLiteral("0815"));
    contact.SetAnrede(QStringLiteral("Frau"));
    contact.SetVorname(QStringLiteral("Anna"));
    // The semicolon separates the parts of a name in a card, so this one has to be written as
    // "\;"; otherwise "Meier" would be read as the first name.
    contact.SetNachname(QStringLiteral("Huber; Meier"));
    contact.SetStrasse(QStringLiteral("Hauptstraße 1"));
    contact.SetPLZ(QStringLiteral("8010"));
    contact.SetOrt(QStringLiteral("Graz"));
    contact.SetTelefon1(QStringLiteral("0316 1234"));
    contact.SetTelefon3(QStringLiteral("0664 999"));
    contact.SeteMail(QStringLiteral("anna@example.at"));
    ASSERT_TRUE(contact.OutlookAdresse());

    const QString path = env.file(QStringLiteral("Kontakte/0815.vcf"));
    EXPECT_EQ(openedDocument(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString card = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(card.startsWith(QLatin1String("BEGIN:VCARD\r\nVERSION:3.0\r\n")));
    EXPECT_TRUE(card.contains(QStringLiteral("N:Huber\\; Meier;Anna;;Frau;\r\n")));
    // The parts of an address are known by their position. Those without a value therefore keep
    // their empty place: two before the street, one between town and postal code, and one at the
    // end.
    EXPECT_TRUE(card.contains(QStringLiteral("ADR;TYPE=WORK,POSTAL:;;Hauptstraße 1;Graz;;8010;\r\n")));
    EXPECT_TRUE(card.contains(QStringLiteral("TEL;TYPE=WORK,VOICE:0316 1234\r\n")));
    EXPECT_TRUE(card.contains(QStringLiteral("TEL;TYPE=CELL:0664 999\r\n")));
    EXPECT_FALSE(card.contains(QStringLiteral("TYPE=HOME"))); // empty fields are left out
    EXPECT_TRUE(card.contains(QStringLiteral("EMAIL;TYPE=INTERNET:anna@example.at\r\n")));
    EXPECT_TRUE(card.contains(QStringLiteral("UID:0815\r\n")));
    EXPECT_TRUE(card.endsWith(QLatin1String("END:VCARD\r\n")));
}

TEST_F(DocumentTemplates, SpreadsheetHeaderHoldsTheFieldNames) {
    // The row of data is there so that its absence from the sheet can be seen; with an empty
    // recordset the last check would prove nothing.
    const MemoryRecordset rs({{QStringLiteral("KNR"), AdoType::VarWChar},
                              {QStringLiteral("Name1"), AdoType::VarWChar},
                              {QStringLiteral("Straße"), AdoType::VarWChar}},
                             {{QStringLiteral("0815"), QStringLiteral("Huber"), QStringLiteral("Gasse")}});
    clsExcel excel;
    // As with letters, the old extension is exchanged: "Kopf.xls" is written as "Kopf.xlsx".
    excel.SetDateiname(env.file(QStringLiteral("Kopf.xls")));
    ASSERT_TRUE(excel.ExportRSToExcel(rs));
    EXPECT_EQ(excel.Dateiname(), env.file(QStringLiteral("Kopf.xlsx")));
    EXPECT_EQ(openedDocument(), excel.Dateiname());
    // Workbooks usually keep cell texts in this shared table and not in the sheet, so the header
    // names are looked for here.
    const QString strings = QString::fromUtf8(zipEntry(excel.Dateiname(), "xl/sharedStrings.xml"));
    EXPECT_TRUE(strings.contains(QStringLiteral("KNR")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Straße")));
    EXPECT_FALSE(strings.contains(QStringLiteral("Huber"))); // no data rows
}

} // namespace

TEST(FileNameHelpers, SizesAndNames) {
    // The unit changes at 1000 although the divisor is 1024: 999 is still "999 Byte", while 1000 /
    // 1024 = 0.977 becomes "0,98 KB". Decimals shrink as the value grows: two for 1,43, one for
    // 9,8 and 19,1, none for 146 and 477.
    const std::pair<double, const char*> sizes[] = {
        {999, "999 Byte"},   {1000, "0,98 KB"},      {10000, "9,8 KB"},
        {150000, "146 KB"},  {1500000, "1,43 MB"},   {20000000, "19,1 MB"},
        {500000000, "477 MB"}, {2000000000, "1,86 GB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(Globales::FormatFileSize(bytes), QString::fromUtf8(text)) << bytes;

    // Both kinds of separator are understood whatever the platform, because stored paths may come
    // from either; a text without a separator is already the name.
    EXPECT_EQ(Globales::FileNameFromPath(QStringLiteral("C:\\x\\befund.lst")), QStringLiteral("befund.lst"));
    EXPECT_EQ(Globales::FileNameFromPath(QStringLiteral("/home/a/b.txt")), QStringLiteral("b.txt"));
    EXPECT_EQ(Globales::FileNameFromPath(QStringLiteral("ohne")), QStringLiteral("ohne"));
    // Without its extension a name ends at the first dot, so "a.b.c" gives "a". A dot in first
    // place does not count, or ".profile" would become empty.
    EXPECT_EQ(Globales::GetFileName(QStringLiteral(".profile"), false), QStringLiteral(".profile"));
    EXPECT_EQ(Globales::GetFileName(QStringLiteral("C:\\a.b.c"), false), QStringLiteral("a"));
    EXPECT_EQ(Globales::GetFileName(QStringLiteral("C:\\a.b.c"), true), QStringLiteral("a.b.c"));
    // The title, in contrast, ends at the last dot: "befund.alt.lst" gives "befund.alt".
    EXPECT_EQ(Globales::FileTitleFromPath(QStringLiteral("C:\\x\\befund.alt.lst")), QStringLiteral("befund.alt"));
    EXPECT_EQ(Globales::FileTitleFromPath(QStringLiteral("C:\\x\\README")), QStringLiteral("README"));

    // The tag goes between the title and the last extension, and the number is added from 2 on:
    // "DTAus.txt" gives "DTAus_T.txt" for 1 and "DTAus_T_2.txt" for 2. A name without an extension
    // gets the tag at its end.
    const std::tuple<const char*, int, const char*> beside[] = {
        {"/bank/DTAus.txt", 1, "/bank/DTAus_T.txt"},
        {"/bank/DTAus.txt", 2, "/bank/DTAus_T_2.txt"},
        {"/bank/k.tar.xml", 3, "/bank/k.tar_T_3.xml"},
        {"/bank/README", 1, "/bank/README_T"},
    };
    for (const auto& [path, n, name] : beside)
        EXPECT_EQ(Globales::NameBeside(QString::fromUtf8(path), QStringLiteral("T"), n), QString::fromUtf8(name))
            << path << " " << n;
}
