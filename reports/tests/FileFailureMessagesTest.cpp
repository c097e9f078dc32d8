// What the office reads when a file cannot be written or a database file
// fails speaks the firm's language alone: no word of the other language or
// of the system's English, no SQL statement, and the cause named.
#include "core/base/ProcessValues.h"
#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/tools/DocxDocument.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/FilePlacement.h"
#include "reports/PdfProtection.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportOutput.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/ZipFixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <functional>
#include <sqlite3.h>

namespace file_failure_messages_test {

using ReportEngine::PdfPageSink;
using ReportEngine::RenderedReport;
using ReportEngine::ReportOutput;

// Words only one language uses, as the messages of this test might carry them.
const QSet<QString>& wordsOf(int language) {
    static const QSet<QString> german{"Die",
                                      "Der",
                                      "Das",
                                      "Datei",
                                      "Ordner",
                                      "nicht",
                                      "kann",
                                      "konnte",
                                      "werden",
                                      "ist",
                                      "voll",
                                      "Datenträger",
                                      "vorhanden",
                                      "geschrieben",
                                      "Berechtigung",
                                      "Datenbank",
                                      "Datenbankdatei",
                                      "fehlt",
                                      "geöffnet",
                                      "schreibgeschützt"};
    static const QSet<QString> italian{"il",       "Il",     "non",      "Non",      "della", "nella",
                                       "cartella", "può",    "essere",   "scritto",  "disco", "pieno",
                                       "esiste",   "è",      "banca",    "dati",     "stato", "possibile",
                                       "scrivere", "aperto", "protetto", "scrittura"};
    static const QSet<QString> english{"No",      "such",     "directory", "Permission", "denied", "space",
                                       "left",    "device",   "Read",      "only",       "system", "Input",
                                       "output",  "error",    "unable",    "open",       "disk",   "full",
                                       "Unknown", "readonly", "attempt",   "write",      "not"};
    return language == 0 ? german : language == 1 ? italian : english;
}

// The words of `text` that belong to a language other than `language`.
QStringList foreignWords(const QString& text, int language) {
    QStringList found;
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
        for (int other : {0, 1, 2})
            if (other != language && wordsOf(other).contains(word))
                found.append(word);
    return found;
}

bool holdsStatement(const QString& text) {
    static const QRegularExpression statement(
        QStringLiteral("\\b(SELECT|INSERT|UPDATE|DELETE|PRAGMA|CREATE)\\b"));
    return text.contains(statement);
}

// The message the office reads for an error the database layer threw.
QString shown(const AppError& error) {
    const std::optional<clsErrHandler::Message> message = clsErrHandler::MessageFor(error.err);
    return message ? message->title + QLatin1Char('\n') + message->text : QString();
}

QString thrownBy(const std::function<void()>& work) {
    try {
        work();
    } catch (const AppError& error) {
        return shown(error);
    }
    return QStringLiteral("(nothing thrown)");
}

class FileFailureMessagesTest : public RuvolTest {
protected:
    void TearDown() override {
        FilePlacement::InjectFaults({});
        Globales::AktuelleSprache = 0;
    }
};

TEST_F(FileFailureMessagesTest, EachNamesItsCauseInTheFirmsLanguageAlone) {
    env.installCompanyDatabase();
    const QString missing = env.file(QStringLiteral("q"));
    const QString document = env.file(QStringLiteral("vorlage.docx"));
    const QByteArray types = "<Types/>";
    const QByteArray body =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body/></w:document>";
    ASSERT_TRUE(ZipFixtures::write(document, {{"[Content_Types].xml", types, quint64(types.size())},
                                              {"word/document.xml", body, quint64(body.size())}}));
    const auto fileFault = [](int code) {
        return [code] {
            return thrownBy(
                [code] { DbError::throwSqlite(nullptr, code, QStringLiteral("UPDATE DS SET Name1 = 'x'")); });
        };
    };
    struct Row {
        const char* name;
        std::function<QString()> message;
        const char* says[2]; // German, Italian
    };
    const Row rows[] = {
        {"a database file that cannot be read or written",
         fileFault(SQLITE_IOERR_WRITE),
         {"nicht gelesen oder geschrieben werden", "Non è stato possibile leggere o scrivere"}},
        {"a database on a full disk",
         fileFault(SQLITE_FULL),
         {"Der Datenträger ist voll", "Il disco è pieno"}},
        {"a read-only database", fileFault(SQLITE_READONLY), {"schreibgeschützt", "protetto da scrittura"}},
        {"a database opened in a missing folder",
         [&] { return thrownBy([&] { SqliteConnection(missing + QStringLiteral("/x.db"), true); }); },
         {"nicht vorhanden", "non esiste"}},
        {"a database copied into a missing folder",
         [&] {
             QString error;
             EXPECT_FALSE(DatabaseSnapshot::copy(clsDatabase::CompanyDatabasePath(1),
                                                 missing + QStringLiteral("/x.db"), &error));
             return error;
         },
         {"Der Ordner ist nicht vorhanden", "La cartella non esiste"}},
        {"a PDF into a missing folder",
         [&] {
             QString error;
             EXPECT_FALSE(
                 ReportOutput::writePdf(RenderedReport(), missing + QStringLiteral("/x.pdf"), &error));
             return error;
         },
         {"Der Ordner ist nicht vorhanden", "La cartella non esiste"}},
        {"a PDF onto a full disk",
         [&] {
             FilePlacement::InjectFaults({.rename = {}, .write = [](const QString&) { return ENOSPC; }});
             QString error;
             EXPECT_FALSE(
                 ReportOutput::writePdf(RenderedReport(), env.file(QStringLiteral("x.pdf")), &error));
             FilePlacement::InjectFaults({});
             EXPECT_FALSE(QFile::exists(env.file(QStringLiteral("x.pdf"))));
             return error;
         },
         {"Der Datenträger ist voll", "Il disco è pieno"}},
        {"an archived PDF whose name a folder holds",
         [&] {
             const QString path = env.file(QStringLiteral("x.pdf"));
             QDir().mkpath(path);
             PdfProtection::ProtectedPdfFile file(env.folder(), PdfProtection::OwnerPassword());
             PdfPageSink pages(*file.device());
             EXPECT_TRUE(pages.writePage(RenderedReport(), 0) && pages.finish());
             QString error;
             EXPECT_FALSE(file.commit(path, &error));
             QDir(path).removeRecursively();
             return error;
         },
         {"Unter diesem Namen steht ein Ordner", "Con questo nome esiste una cartella"}},
        {"a document into a missing folder",
         [&] {
             DocxDocument docx;
             QString error;
             EXPECT_TRUE(docx.load(document, &error)) << error.toStdString();
             EXPECT_FALSE(docx.save(missing + QStringLiteral("/x.docx"), &error));
             return error;
         },
         {"Der Ordner ist nicht vorhanden", "La cartella non esiste"}},
        {"a file placed into a missing folder",
         [&] {
             QString why;
             EXPECT_EQ(FilePlacement::WriteInto(
                           missing + QStringLiteral("/x.xml"), [](QIODevice& out) { out.write("x"); }, &why),
                       FilePlacement::Outcome::Failed);
             return why;
         },
         {"Der Ordner ist nicht vorhanden", "La cartella non esiste"}},
        {"a file moved from where it is not",
         [&] {
             QString why;
             EXPECT_EQ(FilePlacement::MoveIntoPlace(env.file(QStringLiteral("weg.xml")),
                                                    env.file(QStringLiteral("x.xml")), &why),
                       FilePlacement::Outcome::Failed);
             return why;
         },
         {"nicht vorhanden", "non esiste"}},
    };
    const QString folder = QDir::toNativeSeparators(env.folder());
    for (const Row& row : rows)
        for (int language : {0, 1}) {
            SCOPED_TRACE(std::string(row.name) + (language ? " (Italian)" : " (German)"));
            Globales::AktuelleSprache = language;
            QString said = row.message();
            EXPECT_TRUE(said.contains(QString::fromUtf8(row.says[language]))) << said.toStdString();
            EXPECT_FALSE(holdsStatement(said)) << said.toStdString();
            said.remove(folder); // the test's folder is no word of the message
            EXPECT_EQ(foreignWords(said, language), QStringList()) << said.toStdString();
        }
}

} // namespace file_failure_messages_test
