// What the office reads when a file cannot be written or a database file
// fails speaks the firm's language alone: no word of the other language or
// of the system's English, no SQL statement, and the cause named.
#include "core/base/ProcessValues.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/tools/DocxDocument.h"
#include "core/tools/ZipArchive.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/FilePlacement.h"
#include "reports/PdfProtection.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/PrintRequest.h"
#include "reports/clsLLDesign.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportOutput.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/ZipFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <functional>
#include <sqlite3.h>
#include <sys/types.h>

namespace file_failure_messages_test {

using ReportEngine::PdfPageSink;
using ReportEngine::RenderedReport;
using ReportEngine::ReportOutput;

// Words only one language uses, as the messages of this test might carry them.
const QSet<QString>& wordsOf(int language) {
    // Built once, on the first call, and handed out by reference afterwards. Matching is exact in
    // case, so "Die" is caught here while a lower-case "die" is not. Give a word to one language
    // only: a word in two sets would fail the messages of both.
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
    // Words that can open a sentence as well as stand inside one are listed in both spellings,
    // such as "il" and "Il", because the lookup tells capitals from small letters.
    static const QSet<QString> italian{"il",       "Il",     "non",      "Non",      "della", "nella",
                                       "cartella", "può",    "essere",   "scritto",  "disco", "pieno",
                                       "esiste",   "è",      "banca",    "dati",     "stato", "possibile",
                                       "scrivere", "aperto", "protetto", "scrittura"};
    // The words come from system and SQLite error texts. No row expects this language, so a hit
    // means such a text was passed through to the office untranslated.
    static const QSet<QString> english{
        "No",        "such",     "directory", "Permission", "denied",  "space", "left",   "device",
        "Read",      "only",     "system",    "Input",      "output",  "error", "unable", "open",
        "disk",      "full",     "Unknown",   "readonly",   "attempt", "write", "not",    "Failure",
        "temporary", "Renaming", "failed",    "link",       "Symbolic"};
    // 0 is German and 1 Italian, the same numbers the tests put into Globales::AktuelleSprache.
    // Every other number gives the English set, which foreignWords asks for as 2.
    return language == 0 ? german : language == 1 ? italian : english;
}

// The words of `text` that belong to a language other than `language`.
QStringList foreignWords(const QString& text, int language) {
    // Keeps the order of the text and repeats a word as often as it occurs, so a failing
    // comparison holds each hit. An empty text gives an empty list and passes, which is why the
    // tests also demand the expected phrase.
    QStringList found;
    // Splits at every run of characters that are not letters of some script. "l'autorizzazione"
    // gives "l" and "autorizzazione", while "può" and "geöffnet" stay whole; an ASCII letter class
    // would cut them apart and their entries in the sets would never match.
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
        for (int other : {0, 1, 2})
            if (other != language && wordsOf(other).contains(word))
                found.append(word);
    return found;
}

// Finds an SQL keyword as a whole word in capitals. "UPDATE DS SET" is found, the ordinary word
// "Update" is not.
bool holdsStatement(const QString& text) {
    static const QRegularExpression statement(
        QStringLiteral("\\b(SELECT|INSERT|UPDATE|DELETE|PRAGMA|CREATE)\\b"));
    return text.contains(statement);
}

// The message the office reads for an error the database layer threw.
QString shown(const AppError& error) {
    // Title and text are joined so that both are checked. An error without a message gives an
    // empty string, which then fails the test for the expected phrase and does not slip through.
    const std::optional<clsErrHandler::Message> message = clsErrHandler::MessageFor(error.err);
    return message ? message->title + QLatin1Char('\n') + message->text : QString();
}

// Runs the work and turns the AppError it throws into the text the office would read. An exception
// of another type is not caught here and fails the test itself. If nothing is thrown, the marker
// returned holds none of the expected phrases, so the row fails as well.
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
    // Injected faults and the chosen language are static state that outlives a test. Both are put
    // back here because an ASSERT can leave a test body early, and the next test would then run
    // with failing writes or in Italian.
    void TearDown() override {
        FilePlacement::InjectFaults({});
        Globales::AktuelleSprache = 0;
    }
};

// Each row causes a failure and returns its message. It runs twice, first in German and then in
// Italian, so a row must leave the test folder and the injected faults ready for its own second
// run and for the rows after it.
TEST_F(FileFailureMessagesTest, EachNamesItsCauseInTheFirmsLanguageAlone) {
    env.installCompanyDatabase();
    // Never created, so a path below it has no parent folder.
    const QString missing = env.file(QStringLiteral("q"));
    const QString document = env.file(QStringLiteral("vorlage.docx"));
    const QByteArray types = "<Types/>";
    // A document with an empty body is enough here: the row that uses it needs a load that
    // succeeds, so that only the save can fail.
    const QByteArray body =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body/></w:document>";
    ASSERT_TRUE(ZipFixtures::write(document, {{"[Content_Types].xml", types, quint64(types.size())},
                                              {"word/document.xml", body, quint64(body.size())}}));
    // Returns a function and not the finished message, because the language is set later, in the
    // loop. The code is captured by value since the function outlives this call. The statement
    // handed over is there to be found: if the message repeated it, holdsStatement would see its
    // UPDATE.
    const auto fileFault = [](int code) {
        return [code] {
            return thrownBy(
                [code] { DbError::throwSqlite(nullptr, code, QStringLiteral("UPDATE DS SET Name1 = 'x'")); });
        };
    };
    // One way to fail and what must be said about it. The function is called once for each
    // language, and `says` is indexed by the language number.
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
             // The source is the company database installed at the start, so the missing target
             // folder is the only thing wrong with this copy.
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
             // The fault answers ENOSPC for whatever path is written, so the full disk is met
             // without filling one.
             FilePlacement::InjectFaults({.rename = {}, .write = [](const QString&) { return ENOSPC; }});
             QString error;
             EXPECT_FALSE(
                 ReportOutput::writePdf(RenderedReport(), env.file(QStringLiteral("x.pdf")), &error));
             FilePlacement::InjectFaults({});
             // A write that failed must not leave a partial PDF under the final name. The fault is
             // lifted first, so that it cannot reach the next run.
             EXPECT_FALSE(QFile::exists(env.file(QStringLiteral("x.pdf"))));
             return error;
         },
         {"Der Datenträger ist voll", "Il disco è pieno"}},
        {"an archived PDF whose name a folder holds",
         [&] {
             const QString path = env.file(QStringLiteral("x.pdf"));
             // A folder takes the very name the PDF is to get. The folder holding it exists and
             // can be written, so the failure comes only when the finished file is put in place.
             QDir().mkpath(path);
             PdfProtection::ProtectedPdfFile file(env.folder(), PdfProtection::OwnerPassword());
             PdfPageSink pages(*file.device());
             // Writing and finishing the page must succeed, otherwise the commit below would fail
             // for another reason than the folder in its way.
             EXPECT_TRUE(pages.writePage(RenderedReport(), 0) && pages.finish());
             QString error;
             EXPECT_FALSE(file.commit(path, &error));
             // Frees the name again, so the folder does not outlast the run that made it.
             QDir(path).removeRecursively();
             return error;
         },
         {"Unter diesem Namen steht ein Ordner", "Con questo nome esiste una cartella"}},
        {"a document into a missing folder",
         [&] {
             DocxDocument docx;
             QString error;
             // The load has to pass first. The same string then takes the reason for the failed
             // save, which is the message the row returns.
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
             // Here the target folder exists and the source file was never made. The expected
             // phrase is therefore the short "nicht vorhanden" and not the sentence about the
             // folder.
             EXPECT_EQ(FilePlacement::MoveIntoPlace(env.file(QStringLiteral("weg.xml")),
                                                    env.file(QStringLiteral("x.xml")), &why),
                       FilePlacement::Outcome::Failed);
             return why;
         },
         {"nicht vorhanden", "non esiste"}},
    };
    // Written with the system's own separators, as the messages show paths. With another spelling
    // the removal below would find nothing, and a word in the folder's path could count as
    // foreign.
    const QString folder = QDir::toNativeSeparators(env.folder());
    for (const Row& row : rows)
        for (int language : {0, 1}) {
            // The checks below are the same lines for all rows, so the trace tells which row and
            // language failed.
            SCOPED_TRACE(std::string(row.name) + (language ? " (Italian)" : " (German)"));
            // Must be set before the row runs, since the message is put together inside it.
            Globales::AktuelleSprache = language;
            QString said = row.message();
            EXPECT_TRUE(said.contains(QString::fromUtf8(row.says[language]))) << said.toStdString();
            EXPECT_FALSE(holdsStatement(said)) << said.toStdString();
            said.remove(folder); // the test's folder is no word of the message
            EXPECT_EQ(foreignWords(said, language), QStringList()) << said.toStdString();
        }
}

// Every write the database engine makes fails, as on a medium that has
// turned read-only under it; the engine then keeps no system error number.
class FailingDatabaseWrites {
public:
    // The replacement holds for the whole process and also reaches connections that are already
    // open. It therefore belongs in a narrow scope around the one call that is to fail.
    FailingDatabaseWrites() {
        // Which of these calls SQLite writes with depends on how it was built, so all three are
        // replaced. A name the library does not know is turned down without effect.
        for (const char* call : {"write", "pwrite", "pwrite64"})
            vfs_->xSetSystemCall(vfs_, call, reinterpret_cast<sqlite3_syscall_ptr>(&refused));
    }
    // A null name puts every replaced system call back to its default.
    ~FailingDatabaseWrites() { vfs_->xSetSystemCall(vfs_, nullptr, nullptr); }
    // Not copyable, because the end of a copy would restore the calls while the first object is
    // still meant to make them fail.
    FailingDatabaseWrites(const FailingDatabaseWrites&) = delete;
    FailingDatabaseWrites& operator=(const FailingDatabaseWrites&) = delete;

private:
    // Answers as a failed write does: -1 with the cause in errno, and no byte written.
    static ssize_t refused() {
        errno = EROFS;
        return -1;
    }
    // The default VFS, owned by SQLite and not to be freed. The initializer runs before the
    // constructor's body, which already needs the pointer.
    sqlite3_vfs* vfs_ = sqlite3_vfs_find(nullptr);
};

// Lines of some text for a list print.
const QByteArray kLines = R"({
  "format": "ruvol-report", "version": 1, "kind": "list", "title": "Rechnung",
  "page": {"width": 150, "height": 100, "margins": [10, 10, 10, 10]},
  "bands": [{"kind": "detail", "height": 10, "columns": [{"title": "Text", "expr": "Zeilen.Text", "width": 60}]}]
})";

// A write-protected, lost or full medium, a folder the workstation may not
// write, a write-protected company database and a link put in place of a
// database copy's own folder: the refusal names the file or folder it
// refuses and the cause, in the firm's language alone.
TEST_F(FileFailureMessagesTest, ARefusalNamesWhatItRefusesAndWhy) {
    env.installCompanyDatabase();
    const QString database = clsDatabase::CompanyDatabasePath(1);
    {
        // The block ends this object's life before the rest of the test copies the database, opens
        // it as a file and changes its permissions.
        clsDatabase company;
        company.GetConnection().Execute(
            QStringLiteral("CREATE TABLE Zeilen (ID AUTOINCREMENT, Text TEXT(20))"));
        // Gives the invoice print a line to print, so that its only obstacle is the folder or the
        // disk.
        company.GetConnection().Execute(QStringLiteral("INSERT INTO Zeilen (Text) VALUES ('Kehrung')"));
    }
    QFile project(env.file(QStringLiteral("rechnung.lst")));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(kLines);
    project.close();
    QFile packed(env.file(QStringLiteral("daten.txt")));
    ASSERT_TRUE(packed.open(QIODevice::WriteOnly));
    // 256 * 1024 = 262144 bytes, the content of each archive the drive backup rows try to write.
    packed.write(QByteArray(256 * 1024, 'x'));
    packed.close();
    const QList<ZipArchive::Entry> entries{{packed.fileName(), QStringLiteral("daten.txt")}};
    const QString stick = env.file(QStringLiteral("stick"));
    const QString missing = env.file(QStringLiteral("nirgends"));
    const QString pdfFolder = env.file(QStringLiteral("rechnungen"));
    const QString backups = env.file(QStringLiteral("sicherung"));
    const QString elsewhere = env.file(QStringLiteral("anderswo"));
    // The path the print must name: the chosen folder, the file name of the request in printedInto
    // and the ending ".pdf". The three have to be changed together.
    const QString invoice = QDir::toNativeSeparators(pdfFolder + QStringLiteral("/Rechnung 1.pdf"));
    // The folder `missing` is left out on purpose and must stay uncreated.
    for (const QString& folder : {stick, pdfFolder, backups, elsewhere})
        ASSERT_TRUE(QDir().mkpath(folder));
    // Serves first as the place for an error text and, once the copy has succeeded, as the path of
    // that copy, which the restore row reads.
    QString backup;
    ASSERT_TRUE(DatabaseSnapshot::copy(database, backups + QStringLiteral("/Sicherung_0900.db"), &backup))
        << backup.toStdString();
    backup = backups + QStringLiteral("/Sicherung_0900.db");

    // Builds a fault for one folder: paths below it get the error number, others get 0 and go
    // through. The added slash keeps neighbours apart: for "stick", "stick/a.zip" is refused and
    // "stick2/a.zip" is not.
    const auto inFolder = [](const QString& folder, int error) {
        return [folder, error](const QString& path) { return path.startsWith(folder + '/') ? error : 0; };
    };
    // Expects the archive to fail and returns its message. Without callbacks given, an empty set
    // is used.
    const auto zipped = [&](const QString& zipPath, const ZipArchive::Callbacks& callbacks = {}) {
        const ZipArchive::Result result = ZipArchive::create(zipPath, entries, callbacks);
        EXPECT_NE(result.code, ZipArchive::Done);
        return result.message;
    };
    // The invoice output's print of a document into a folder of PDF files.
    const auto printedInto = [&](const QString& folder) {
        // Drops the messages of earlier runs, so the text returned at the end belongs to this
        // print alone.
        interaction().clear();
        clsLLDesign print;
        print.SetOptionenDialog(true);
        // Chooses PDF in the options dialog and accepts it. Any other dialog is rejected, so an
        // unexpected question cannot be confirmed unnoticed.
        interaction().answerDialog([](QDialog& dialog) {
            auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
            if (options)
                options->setMedium(QStringLiteral("PDF"));
            return int(options ? QDialog::Accepted : QDialog::Rejected);
        });
        // The answer must be ready before BeginPdfFolder and the print, where the folder is
        // chosen.
        interaction().answerFile(folder);
        print.BeginPdfFolder();
        PrintRequest request{.project = project.fileName(),
                             .sql = QStringLiteral("SELECT * FROM Zeilen"),
                             .dataset = QStringLiteral("Zeilen"),
                             .fileName = QStringLiteral("Rechnung 1")};
        EXPECT_NE(print.DruckListe(request), 0);
        print.EndPdfFolder();
        // Lifts the fault the calling row has set. Those rows rely on this and do not clear it
        // themselves.
        FilePlacement::InjectFaults({});
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        // For a folder that does not exist the list is empty as well.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList()) << "no file is left";
        return interaction().messageTexts().join('\n');
    };
    // The copy's own folder, made beside its target, is taken away and a
    // link to another folder put in its place, as another process could.
    QString link;
    const auto linkForCopyFolder = [&] {
        FilePlacement::InjectFaults({.made = [&](const QString& path) {
            // The hook is also told of other things that are made. Only a folder with this name
            // part is exchanged, which ties the test to the naming of the copy's folder: if that
            // name changes, nothing is swapped and linkTakenAway reports it.
            if (!path.contains(QLatin1String("/.kopie.ruvoltmp-")) || !QFileInfo(path).isDir())
                return;
            // rmdir removes only an empty folder, so the exchange has to happen right after the
            // folder is made and before the copy puts a file in it.
            EXPECT_TRUE(QDir().rmdir(path) && QFile::link(elsewhere, path));
            link = path;
        }});
    };
    // Run after the copy or restore and before the row returns. It keeps the value of `link`,
    // because the row's names are read from it afterwards.
    const auto linkTakenAway = [&] {
        FilePlacement::InjectFaults({});
        EXPECT_FALSE(link.isEmpty()) << "the copy's folder was made";
        // Removes the link itself and not the folder it points to, so `elsewhere` can still be
        // looked into and used by the next run.
        QFile::remove(link);
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
            << "nothing was written through the link";
    };

    // The names are a function and not a fixed list because the path of the exchanged folder is
    // known only once the message function has run.
    struct Row {
        const char* name;
        std::function<QString()> message;
        const char* says[2];                // German, Italian
        std::function<QStringList()> names; // the files and folders named
    };
    const Row rows[] = {
        {"a drive backup onto a write-protected medium",
         [&] {
             FilePlacement::InjectFaults({.create = inFolder(stick, EROFS)});
             const QString said = zipped(stick + QStringLiteral("/ruvolmdb.zip"));
             FilePlacement::InjectFaults({});
             return said;
         },
         {"Der Datenträger ist schreibgeschützt", "Il disco è protetto da scrittura"},
         [&] {
             return QStringList{QStringLiteral("'ruvolmdb.zip'"), QDir::toNativeSeparators(stick)};
         }},
        {"a drive backup into a missing folder",
         [&] { return zipped(missing + QStringLiteral("/ruvolall.zip")); },
         {"Der Ordner ist nicht vorhanden", "La cartella non esiste"},
         [&] {
             return QStringList{QStringLiteral("'ruvolall.zip'"), QDir::toNativeSeparators(missing)};
         }},
        {"a drive backup whose medium is taken away while it is written",
         [&] {
             // Made anew in each run, since the run before has deleted it.
             const QString medium = env.file(QStringLiteral("karte"));
             EXPECT_TRUE(QDir().mkpath(medium));
             ZipArchive::Callbacks takenAway;
             // The first progress report deletes the folder while the archive is still being made.
             // The path is captured by value, so the callback does not depend on the row's local
             // variable.
             takenAway.progress = [medium](const ZipArchive::Progress&) { QDir(medium).removeRecursively(); };
             return zipped(medium + QStringLiteral("/ruvolmdb.zip"), takenAway);
         },
         {"Der Ordner ist nicht vorhanden", "La cartella non esiste"},
         [&] {
             return QStringList{QStringLiteral("'ruvolmdb.zip'"),
                                QDir::toNativeSeparators(env.file(QStringLiteral("karte")))};
         }},
        {"the invoice output into a folder it may not write",
         [&] {
             FilePlacement::InjectFaults({.create = inFolder(pdfFolder, EACCES)});
             return printedInto(pdfFolder);
         },
         {"Die Berechtigung zum Schreiben fehlt", "Manca l'autorizzazione alla scrittura"},
         [&] { return QStringList{invoice}; }},
        {"the invoice output into a missing folder",
         [&] { return printedInto(missing); },
         {"Der Ordner ist nicht vorhanden", "La cartella non esiste"},
         [&] { return QStringList{QDir::toNativeSeparators(missing + QStringLiteral("/Rechnung 1.pdf"))}; }},
        {"the invoice output onto a disk that fills",
         [&] {
             // Creating the file is allowed and only writing fails, unlike the row with EACCES.
             // The check in printedInto then shows that the file already begun was removed.
             FilePlacement::InjectFaults({.write = inFolder(pdfFolder, ENOSPC)});
             return printedInto(pdfFolder);
         },
         {"Der Datenträger ist voll", "Il disco è pieno"},
         [&] { return QStringList{invoice}; }},
        {"a save into a company database made write-protected",
         [&] {
             const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(database);
             // The address of this variable is given to both begin and commit, so it has to live
             // until the commit has been tried.
             const int owner = 0;
             file->begin(&owner);
             // The change is made while the file can still be written, so that the refusal comes
             // at the commit and not at the insert.
             file->exec(QStringLiteral("INSERT INTO Zeilen (Text) VALUES ('Messung')"));
             const QFile::Permissions before = QFile::permissions(database);
             // Taking away the write permission does not stop a file that is already open from
             // being written. The commit therefore also needs the failing system calls below; the
             // permission is what the expected text speaks of.
             QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
             QString said;
             {
                 // The inner block restores the system calls as soon as the commit has failed,
                 // before anything else uses a database.
                 const FailingDatabaseWrites failing;
                 said = thrownBy([&] { file->commit(&owner); });
             }
             // The second run and the restore row use this same database and need it with its
             // former permissions.
             QFile::setPermissions(database, before);
             return said;
         },
         {"Die Berechtigung zum Schreiben fehlt (schreibgeschützt)",
          "Manca l'autorizzazione alla scrittura (protetto da scrittura)"},
         [&] { return QStringList{QDir::toNativeSeparators(database)}; }},
        {"a backup whose copy folder was replaced by a link",
         [&] {
             // The hook must be in place before the copy starts, because the folder is exchanged
             // at the moment it is made.
             linkForCopyFolder();
             QString error;
             EXPECT_FALSE(
                 DatabaseSnapshot::copy(database, backups + QStringLiteral("/Sicherung_1000.db"), &error));
             linkTakenAway();
             return error;
         },
         {"ist eine Verknüpfung", "è un collegamento"},
         [&] {
             return QStringList{QDir::toNativeSeparators(link), QStringLiteral("'Sicherung_1000.db'")};
         }},
        {"a restore whose copy folder was replaced by a link",
         [&] {
             linkForCopyFolder();
             QString error;
             // Uses the good copy made at the start. The target is the company database, so it is
             // that file's name the message has to give in quotes.
             EXPECT_FALSE(DatabaseSnapshot::restore(backup, database, nullptr, &error));
             linkTakenAway();
             return error;
         },
         {"ist eine Verknüpfung", "è un collegamento"},
         [&] {
             return QStringList{QDir::toNativeSeparators(link),
                                QLatin1Char('\'') + QFileInfo(database).fileName() + QLatin1Char('\'')};
         }},
    };
    const QString folder = QDir::toNativeSeparators(env.folder());
    for (const Row& row : rows)
        for (int language : {0, 1}) {
            SCOPED_TRACE(std::string(row.name) + (language ? " (Italian)" : " (German)"));
            Globales::AktuelleSprache = language;
            // Without this, a link left by an earlier run would satisfy the check in linkTakenAway
            // even if no folder was exchanged this time.
            link.clear();
            QString said = row.message();
            EXPECT_TRUE(said.contains(QString::fromUtf8(row.says[language]))) << said.toStdString();
            // Asked only after the message was made, as the link rows need. These checks must also
            // stay before the removal of the test's folder below, because the expected names
            // contain that folder.
            for (const QString& named : row.names())
                EXPECT_TRUE(said.contains(named)) << named.toStdString() << " in: " << said.toStdString();
            EXPECT_FALSE(holdsStatement(said)) << said.toStdString();
            said.remove(folder); // the test's folder is no word of the message
            EXPECT_EQ(foreignWords(said, language), QStringList()) << said.toStdString();
        }
}

} // namespace file_failure_messages_test
