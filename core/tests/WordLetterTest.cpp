/*
 * Checks that the address held by a window's named child widgets ends up at the head of a letter
 * made from the Word template. The fixture puts the shipped template into the test environment and
 * fills a bare widget with named fields. Each test then calls the letter routine and looks at what
 * the recorded interaction was asked to do. When a document was opened, its path leads to the
 * written file, whose main part is reduced to plain text for comparison. Fields must be added
 * before the routine runs.
 */
#include "core/tools/WordLetter.h"

#include "core/tools/DocxDocument.h"
#include "testsupport/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The widget is never shown; it only serves as parent of the fields, which it also deletes.
class WordLetter : public RuvolTest {
protected:
    QWidget window;

    void SetUp() override {
        // Found relative to this source file, so the tests need the source tree in place when they
        // run. The copy gives each test a template it may delete without touching the shipped one.
        const QString shipped = QFileInfo(QStringLiteral(__FILE__))
                                    .dir()
                                    .absoluteFilePath(QStringLiteral("../../forms/Brief.docx"));
        ASSERT_TRUE(QFile::copy(shipped, env.file(QStringLiteral("Brief.docx"))));
    }
    void addField(const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, &window);
        edit->setObjectName(QString::fromUtf8(name));
    }
    // Gives the text of the first such request, which the tests use as the letter's path, or an
    // empty string when no document was opened.
    QString openedDocument() {
        for (const auto& request : interaction().requests())
            if (request.kind == QLatin1String("open document"))
                return request.text;
        return {};
    }

    // The text of the letter's main part, paragraphs and breaks as new lines.
    QString letterText(const QString& path) {
        DocxDocument letter;
        QString error;
        EXPECT_TRUE(letter.load(path, &error)) << error.toStdString();
        QString xml = QString::fromUtf8(letter.documentXml());
        xml = xml.mid(xml.indexOf(QStringLiteral("<w:body>")));
        // Breaks and paragraph ends have to become new lines first, because the next step deletes
        // every remaining tag, these included.
        xml.replace(QRegularExpression(QStringLiteral("<w:br/>|</w:p>")), QStringLiteral("\n"));
        xml.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        // Only the ampersand is turned back, which is enough for the texts used here; another
        // escaped character would show up in its XML form.
        return xml.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    }
};

TEST_F(WordLetter, AddressOfTheWindowGoesToTheAddressBookmark) {
    addField("Anrede", QStringLiteral("Herrn"));
    addField("Vorname", QStringLiteral("Josef"));
    addField("Name", QStringLiteral("Huber & Söhne"));
    addField("Name2", QStringLiteral("Installateure"));
    addField("Name3", QString());
    addField("Strasse", QStringLiteral("Hauptplatz 1"));
    // The country comes from a combo box, unlike the other fields; the first item added becomes
    // the current one.
    auto* country = new QComboBox(&window);
    country->setObjectName(QStringLiteral("Land"));
    country->addItem(QStringLiteral("A"));
    addField("PLZ", QStringLiteral("8010"));
    addField("Ort", QStringLiteral("Graz"));

    Globales::WriteWordLetter(&window);

    const QString opened = openedDocument();
    ASSERT_FALSE(opened.isEmpty());
    const QString text = letterText(opened);
    // The empty Name3 keeps its line, hence the two line ends after "Installateure". Country and
    // postcode are joined by a hyphen.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("Herrn\nJosef Huber & Söhne\nInstallateure\n\nHauptplatz 1\nA-8010 Graz\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("«"))); // no placeholder is left
    QFile::remove(opened);
}

TEST_F(WordLetter, FirstNameAndCountryOnlyWhenPresent) {
    addField("Name", QStringLiteral("Gemeinde Gleisdorf"));
    addField("PLZ", QStringLiteral("8200"));
    addField("Ort", QStringLiteral("Gleisdorf"));

    Globales::WriteWordLetter(&window);

    const QString opened = openedDocument();
    ASSERT_FALSE(opened.isEmpty());
    // Salutation, Name2, Name3 and street have no widget at all, and each still leaves an empty
    // line: one before the name, three after it. Without a first name no space precedes the name,
    // and without a country no hyphen precedes 8200.
    EXPECT_TRUE(
        letterText(opened).startsWith(QStringLiteral("\nGemeinde Gleisdorf\n\n\n\n8200 Gleisdorf\n")));
    QFile::remove(opened);
}

TEST_F(WordLetter, MissingTemplateLeavesNoLetterAndAsksNothing) {
    QFile::remove(env.file(QStringLiteral("Brief.docx")));
    addField("Name", QStringLiteral("Huber"));

    Globales::WriteWordLetter(&window);

    EXPECT_TRUE(interaction().requests().isEmpty());
}

} // namespace
