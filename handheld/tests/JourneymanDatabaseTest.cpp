/*
 * Drives clsEKKDatabase against real SQLite files and checks what ends up in the database, in the
 * XML copies of its tables and in the error text. Typically a test creates a journeyman's file,
 * changes rows, lets Close, the destructor or SaveTablesAsXML write the copies, and compares both
 * sides. Failures come from planted files and folders or from FilePlacement::InjectFaults, whose
 * handlers are taken back with an empty set before the next undisturbed save. Where a second
 * workstation is needed, another test of this file runs in its own process, receives its paths
 * through an environment variable and skips itself when that is unset.
 */
#include "JourneymanFixture.h"
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/JetFunctions.h"
#include "core/db/RowsetXml.h"
#include "core/util/FilePlacement.h"
#include "core/util/LocalProcess.h"
#include "handheld/Install.h"
#include "handheld/JourneymanCopies.h"
#include "handheld/clsEKKDatabase.h"
#include "reports/HandheldDatabase.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/XmlTextCases.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sqlite3.h>

namespace {

// Values compare by kind: the XML gives yes/no as a Boolean and whole
// numbers as numbers whatever the database handed out.
bool sameValue(const QVariant& got, const QVariant& want) {
    // Null is settled first: converted, it would become 0, false or empty text and pass as equal
    // to a real value of that kind.
    if (got.isNull() || want.isNull())
        return got.isNull() == want.isNull();
    // One Boolean side is enough, so a stored 1 or -1 equals a yes read from the XML.
    if (got.typeId() == QMetaType::Bool || want.typeId() == QMetaType::Bool)
        return got.toBool() == want.toBool();
    // Binary values are compared byte for byte; as text they could be altered by decoding.
    if (want.typeId() == QMetaType::QByteArray)
        return got.toByteArray() == want.toByteArray();
    bool wantNumber = false;
    bool gotNumber = false;
    const double w = want.toDouble(&wantNumber);
    const double g = got.toDouble(&gotNumber);
    // A wanted text is kept out of the numeric comparison even if it looks like a number: '0815'
    // against "815" must count as different, although both convert to 815. The tolerance lets a
    // decimal differ in its last digits after the trip through text.
    if (wantNumber && gotNumber && want.typeId() != QMetaType::QString)
        return qAbs(w - g) < 1e-9;
    // Again one side is enough, since the other may hold the same moment as text that toDateTime
    // can parse.
    if (want.typeId() == QMetaType::QDateTime || got.typeId() == QMetaType::QDateTime)
        return got.toDateTime() == want.toDateTime();
    return got.toString() == want.toString();
}

// Reads the path remembered for a journeyman's database. It is empty until a first successful
// DBInitialize has stored the path.
QString settingOf(int number) {
    return Registry::value(QStringLiteral("Options\\TextBox_Values"), clsEKKDatabase::SettingKey(number));
}

} // namespace

using JourneymanDatabase = JourneymanTest;

// The number is padded to two digits and not cut beyond that: 5 gives "05", 12 stays "12" and 100
// keeps its three digits, in the setting's key and in the file name alike.
TEST_F(JourneymanDatabase, FileAndSettingFollowTheJourneymanNumber) {
    const struct {
        int number;
        const char* key;
        const char* file;
    } cases[] = {{5, "DBGesellen05", "Ges05.db"},
                 {12, "DBGesellen12", "Ges12.db"},
                 {100, "DBGesellen100", "Ges100.db"}};
    for (const auto& c : cases) {
        EXPECT_EQ(clsEKKDatabase::SettingKey(c.number), QLatin1String(c.key));
        EXPECT_EQ(databaseOf(c.number), Globales::AppFile(QLatin1String(c.file)));
        // Checked before the open, so that the value found afterwards can come only from
        // DBInitialize.
        EXPECT_TRUE(settingOf(c.number).isEmpty());
        // The file has to exist first: DBInitialize does not create a missing one but fails, as
        // the next test shows.
        createDatabase(c.number);
        clsEKKDatabase database;
        database.SetDatenBankNummer(c.number);
        ASSERT_TRUE(database.DBInitialize()) << c.number;
        // The default becomes explicit once the file was opened.
        EXPECT_EQ(QFileInfo(settingOf(c.number)).canonicalFilePath(),
                  QFileInfo(Globales::AppFile(QLatin1String(c.file))).canonicalFilePath());
        // After the open, the instance and the stored setting must give the path in the same
        // spelling, not merely point to the same file.
        EXPECT_EQ(database.DatenbankName(), settingOf(c.number));
    }
}

// Covers both ways an open can fail, each with and without a message to the user. LastError is
// filled in either case; ZeigeFehler decides only whether the text is also shown.
TEST_F(JourneymanDatabase, AFileThatCannotBeOpenedIsReportedWithItsPath) {
    QFile garbage(databaseOf(3));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // A run of 'x' lacks the header SQLite expects, so the file exists and can be read but is
    // refused as a database.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    for (int number : {2, 3}) { // 2 has no file, 3 is no database
        for (bool shown : {false, true}) {
            // Requests pile up over the four passes; without clearing, the count below would
            // include those of earlier passes.
            interaction().clear();
            clsEKKDatabase database;
            database.ZeigeFehler = shown;
            database.SetDatenBankNummer(number);
            EXPECT_FALSE(database.DBInitialize());
            EXPECT_FALSE(database.IsOpen());
            // A failed open must not leave a half-open connection behind for callers to find.
            EXPECT_EQ(database.GetConnection(), nullptr);
            EXPECT_TRUE(database.LastError().contains(QDir::toNativeSeparators(databaseOf(number))))
                << database.LastError().toStdString();
            ASSERT_EQ(interaction().requests().size(), shown ? 1 : 0);
            if (shown) {
                EXPECT_TRUE(interaction().requests().first().text.contains(database.LastError()));
            }
        }
    }
    // The refused file still has its 4096 bytes, so the failed opens neither replaced nor extended
    // it.
    EXPECT_EQ(QFileInfo(databaseOf(3)).size(), 4096);
}

// Dirtiness follows the rows a statement really changed, not its wording. Leading blanks and lower
// case do not hide a change, a DELETE that matches nothing is no change, and altering or creating
// a table writes no row.
TEST_F(JourneymanDatabase, AnyWrittenRowMakesItDirtyWhateverTheStatementLooksLike) {
    const QString path = createDatabase(1);
    const struct {
        const char* sql;
        bool dirty;
    } cases[] = {
        {"delete from Textbausteine", true},
        {" DELETE FROM Textbausteine", true},
        {"  update Textbausteine set Textbaustein = 'neu'", true},
        {"INSERT INTO Textbausteine (Textbaustein) VALUES ('b')", true},
        {"SELECT * FROM Textbausteine", false},
        {"DELETE FROM Textbausteine WHERE ID = -1", false},
        {"ALTER TABLE Textbausteine ADD COLUMN Kurz TEXT(5)", false},
        {"CREATE TABLE Neu (ID LONG)", false},
    };
    for (const auto& c : cases) {
        // Each case starts with exactly one row. With an empty table the unfiltered DELETE and the
        // UPDATE would touch nothing, and the cases expected to be dirty would fail.
        exec(path, {"DELETE FROM Textbausteine", "INSERT INTO Textbausteine (Textbaustein) VALUES ('a')"});
        clsEKKDatabase database;
        database.SetDatenBankNummer(1);
        ASSERT_TRUE(database.DBInitialize());
        // Opening the file must not count as a change, or the check after the statement would
        // prove nothing.
        EXPECT_FALSE(database.IsDirty());
        database.ADORecordset(QLatin1String(c.sql));
        EXPECT_EQ(database.IsDirty(), c.dirty) << c.sql;
        database.Close(false);
        // The added column and the new table are taken out again, so the following case and the
        // instance at the end find the usual layout. This runs after Close, when the tested
        // instance no longer holds the file.
        if (QString::fromLatin1(c.sql).startsWith(QLatin1String("ALTER")))
            exec(path, {"ALTER TABLE Textbausteine DROP COLUMN Kurz"});
        if (QString::fromLatin1(c.sql).startsWith(QLatin1String("CREATE")))
            exec(path, {"DROP TABLE Neu"});
    }
    clsEKKDatabase writer;
    writer.SetDatenBankNummer(1);
    ASSERT_TRUE(writer.DBInitialize());
    // A caller can also set the state by hand, without a written row; later tests use this to have
    // the copies written by the destructor.
    writer.SetIsDirty(true);
    EXPECT_TRUE(writer.IsDirty());
}

// The path of a save through the destructor: an instance that only read leaves no folder, one that
// changed a row creates the missing folder and writes one XML file for each table of the layout,
// and reading those files back gives the stored values.
TEST_F(JourneymanDatabase, ChangedFileIsSavedTableByTableAsXmlThatReadsBackEqual) {
    addJourneyman(4, env.file(QStringLiteral("ekk/ges4"))); // no trailing separator, folder missing
    const QString path = createDatabase(4);
    // The zero bytes and the ff make this value unfit for being carried as plain text, so it comes
    // back equal only if the XML encodes binary data properly.
    const QByteArray signature = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200ff00");
    {
        SqliteConnection connection(path);
        // Each value tries another conversion: a number with a leading zero that must stay text,
        // umlauts, a Boolean, a negative decimal, a date far in the future and a null.
        connection.Execute(
            "INSERT INTO Kunden (ID, KNR, Name, Barzahler, GuthabenRueckstand, Termin, Anmerkung) "
            "VALUES (17, '0815', 'Müller Jörg', True, -12.5, #12/31/2999#, NULL)");
        // The bytes go in through a recordset, where they can be set as a value and need no SQL
        // literal.
        RecordsetPtr rs = connection.OpenRecordset("SELECT * FROM Signatur");
        rs->AddNew();
        rs->SetValue("KundenID", 17);
        rs->SetValue("Jahr", 2026);
        rs->SetValue("Unterschrift", signature);
        rs->Update();
    }
    const QString folder = env.file(QStringLiteral("ekk/ges4/"));
    {
        // The inner block ends the instance before the folder is checked, since the copies would
        // be written on destruction.
        clsEKKDatabase reader;
        reader.SetDatenBankNummer(4);
        ASSERT_TRUE(reader.DBInitialize());
        reader.ADORecordset("SELECT * FROM Kunden");
    }
    EXPECT_FALSE(QFileInfo::exists(folder)) << "an instance that only read writes nothing";
    {
        // Again the end of the block matters: nothing here calls a save, so the files checked
        // below come from the destructor of an instance whose UPDATE matched the row with ID 17.
        clsEKKDatabase writer;
        writer.SetDatenBankNummer(4);
        ASSERT_TRUE(writer.DBInitialize());
        writer.ADORecordset("UPDATE Kunden SET Name2 = 'Hof' WHERE ID = 17");
    }
    // Both lists are sorted the same way, as the layout's order and the directory's order need not
    // agree. Hidden entries are not listed here, so only the names a reader of the folder would
    // see are compared.
    QStringList expected;
    for (const QString& table : JourneymanLayout::TableNames())
        expected << table + QStringLiteral(".xml");
    expected.sort(Qt::CaseInsensitive);
    QStringList written = QDir(folder).entryList(QDir::Files);
    written.sort(Qt::CaseInsensitive);
    EXPECT_EQ(written, expected);

    // Returns an empty table when the file cannot be opened or parsed. The expectation has then
    // already failed, and the caller can go on without touching a missing value.
    const auto readBack = [&](const QString& table) {
        QFile file(folder + table + QStringLiteral(".xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        std::optional<RowsetXml::Table> read = RowsetXml::Read(file, &error);
        EXPECT_TRUE(read.has_value()) << error.toStdString();
        return read.value_or(RowsetXml::Table{});
    };
    for (const QString& table : {QStringLiteral("Kunden"), QStringLiteral("Signatur")}) {
        const RowsetXml::Table read = readBack(table);
        const QList<QVariantList> stored = rows(path, QStringLiteral("SELECT * FROM ") + table);
        // The counts must agree before the loops index both lists by the same row number; hence
        // the assertion that ends the test.
        ASSERT_EQ(read.rows.size(), stored.size()) << table.toStdString();
        for (int r = 0; r < stored.size(); ++r)
            for (int c = 0; c < stored[r].size(); ++c) {
                // A row shorter than expected yields a null here, so a missing column fails
                // wherever the database holds a value.
                EXPECT_TRUE(sameValue(read.rows[r].value(c), stored[r][c]))
                    << read.columns[c].name.toStdString() << ": "
                    << read.rows[r].value(c).toString().toStdString() << " / "
                    << stored[r][c].toString().toStdString();
            }
    }
    const RowsetXml::Table customers = readBack(QStringLiteral("Kunden"));
    ASSERT_EQ(customers.rows.size(), 1);
    // Compared directly as well, because the loop above measures against the database and would
    // not notice if both sides had lost the leading zero.
    EXPECT_EQ(customers.rows[0].value(2).toString(), QStringLiteral("0815")); // KNR stays text
    EXPECT_EQ(customers.rows[0].value(3).toString(), QStringLiteral("Müller Jörg"));
    EXPECT_EQ(readBack(QStringLiteral("Signatur")).rows.value(0).value(4).toByteArray(), signature);
    // Files written under a temporary name beside their target would match this pattern; none may
    // remain after a completed save.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.xml.*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// A failed save of the copies is reported through Close and does not undo the change in the
// database: the two are separate, and the row written before stays.
TEST_F(JourneymanDatabase, AnXmlFolderThatCannotBeWrittenIsReportedAndTheFileStaysAsItIs) {
    const QString blocked = env.file(QStringLiteral("blockiert"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // a file where the folder should be
    file.close();
    // The folder's parent is a plain file, so creating GES_6 below it must fail whatever rights
    // the test runs with.
    addJourneyman(6, blocked + QStringLiteral("/GES_6"));
    const QString path = createDatabase(6);
    clsEKKDatabase database;
    // The error is wanted as returned text, not as a message to the user.
    database.ZeigeFehler = false;
    database.SetDatenBankNummer(6);
    ASSERT_TRUE(database.DBInitialize());
    database.ADORecordset("INSERT INTO Textbausteine (Textbaustein) VALUES ('Guten Tag')");
    QString error;
    // The save is asked for explicitly here because the destructor has no way to return its
    // failure.
    EXPECT_FALSE(database.Close(true, &error));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(blocked))) << error.toStdString();
    EXPECT_EQ(rows(path, "SELECT Textbaustein FROM Textbausteine").value(0).value(0).toString(),
              QStringLiteral("Guten Tag"));
}

namespace journeyman_copies_test {

// A save that changes a remark in Anmerkungen and Kunden of journeyman 2.
bool saveRemark(const char* remark, QString* error = nullptr) {
    // The rows are deleted and inserted again with fixed IDs, so the helper can run many times on
    // one file. The database has the new remark even when the save of the copies is refused, which
    // is what later saves have to catch up with. The remark is placed between SQL quotes as it
    // stands, so it must not contain an apostrophe.
    clsEKKDatabase database;
    database.ZeigeFehler = false;
    database.SetDatenBankNummer(2);
    EXPECT_TRUE(database.DBInitialize());
    database.ADORecordset(QStringLiteral("DELETE FROM Anmerkungen"));
    database.ADORecordset(QStringLiteral("DELETE FROM Kunden"));
    database.ADORecordset(
        QStringLiteral("INSERT INTO Anmerkungen (ID, KundenID, Anmerkung) VALUES (1, 5, '%1')")
            .arg(QLatin1String(remark)));
    database.ADORecordset(
        QStringLiteral("INSERT INTO Kunden (ID, KNR, TerminAnmerkung) VALUES (5, '500', '%1')")
            .arg(QLatin1String(remark)));
    return database.Close(true, error);
}

// Takes the raw bytes of the whole set, to compare it before and after a save. Each table has an
// entry; a copy that is missing, or whose path is taken by a folder, stands as empty bytes.
QMap<QString, QByteArray> copiesIn(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& table : JourneymanLayout::TableNames()) {
        QFile copy(folder + table + QStringLiteral(".xml"));
        files.insert(table, copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray());
    }
    return files;
}

// Tells a new copy waiting in a save's hidden folder from an old one set aside there under the
// ending ".alt". Fault handlers need the difference: refusing a rename from a new copy must not
// also refuse putting the old one back on the same target.
bool isStagedCopy(const QString& path) {
    return path.contains(QLatin1String("/.kopien.ruvoltmp-")) && !path.endsWith(QLatin1String(".alt"));
}

// The folder's entries, the claim's lock file left out.
QStringList entriesIn(const QString& folder) {
    // Hidden entries are included, since the save's own folder and its marks begin with a dot and
    // would otherwise go unnoticed.
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The lock file may remain after a save and says nothing about whether the save was completed.
    entries.removeAll(QFileInfo(JourneymanCopies::ClaimFile(folder)).fileName());
    return entries;
}

// The marks a save that did not complete leaves for the next.
QStringList marksIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".kopien-offen-*")}, QDir::Files | QDir::Hidden);
}

// Every copy in `folder` holds the rows its table holds in the file at `path`.
::testing::AssertionResult copiesEqualTheFile(const QString& path, const QString& folder) {
    // Reads both sides afresh and stops at the first difference, which it names by table and
    // column. It is the test for a complete set: a copy left from an earlier save shows up as soon
    // as its table has changed since.
    for (const QString& table : JourneymanLayout::TableNames()) {
        QFile copy(folder + table + QStringLiteral(".xml"));
        if (!copy.open(QIODevice::ReadOnly))
            return ::testing::AssertionFailure() << table.toStdString() << ": no copy";
        const std::optional<RowsetXml::Table> read = RowsetXml::Read(copy);
        QList<QVariantList> stored;
        {
            // The connection lives only for this block, so it is closed before the comparison and
            // does not hold the file while other steps run.
            SqliteConnection file(path);
            for (RecordsetPtr found = file.Execute(QStringLiteral("SELECT * FROM ") + table); !found->Eof();
                 found->MoveNext()) {
                QVariantList row;
                for (int i = 0; i < found->FieldCount(); ++i)
                    row << found->Value(i);
                stored << row;
            }
        }
        // The row counts are settled first, so the loops below never index past the rows that were
        // read.
        if (!read || read->rows.size() != stored.size())
            return ::testing::AssertionFailure() << table.toStdString() << ": other rows than the file";
        for (int r = 0; r < stored.size(); ++r)
            for (int c = 0; c < stored[r].size(); ++c)
                if (!sameValue(read->rows[r].value(c), stored[r][c]))
                    return ::testing::AssertionFailure()
                           << table.toStdString() << "." << read->columns[c].name.toStdString() << ": "
                           << read->rows[r].value(c).toString().toStdString() << " in the copy, "
                           << stored[r][c].toString().toStdString() << " in the file";
    }
    return ::testing::AssertionSuccess();
}

// A save of the Kunden copy alone, after Kunden alone changed.
bool saveKundenOnly(const char* remark, QString* error = nullptr) {
    // Names one table to the save on purpose. If other copies change as well, it is because an
    // earlier save left a mark or remnants, which is what the tests calling this want to see.
    clsEKKDatabase database;
    database.ZeigeFehler = false;
    database.SetDatenBankNummer(2);
    EXPECT_TRUE(database.DBInitialize());
    // Without a WHERE it changes whatever rows Kunden has; saveRemark puts one there beforehand.
    database.ADORecordset(QStringLiteral("UPDATE Kunden SET TerminAnmerkung = '%1'").arg(QLatin1String(remark)));
    // The UPDATE made the instance dirty. Reset, or its destructor would save the whole set on
    // leaving and hide whether the call below had done so.
    database.SetIsDirty(false);
    return database.SaveTablesAsXML({QStringLiteral("Kunden")}, error);
}

} // namespace journeyman_copies_test

using namespace journeyman_copies_test;

// The handheld reads the copies as one set: a save that is refused, before
// its renames or halfway through them, leaves every copy as it was, not the
// first few new and the rest old, and says why, naming the file (a full
// disk with its folder). It marks what it was to write, so the next save,
// though told of one changed table only, brings every copy to the file.
TEST_F(JourneymanDatabase, ARefusedSaveLeavesTheOldSetOfCopies) {
    // Each case runs through the same steps: a whole set with "alt", a planted obstacle, a refused
    // save of "neu", and a save of Kunden with "drei" after the obstacle is gone. After the last,
    // Anmerkungen must show "neu", although only Kunden was named.
    const QString folder = env.file(QStringLiteral("GES_2/"));
    const QString seventh = folder + QStringLiteral("Leistungsuebersicht.xml");
    struct Case {
        const char* name;
        std::function<void()> plant;
        QString named; // the file the message names
        QString says;
    };
    // Builds a handler that refuses one rename: the new copy going to `target`. It returns the
    // error code to simulate, or 0 to let the rename happen. Moving the old copy back onto the
    // same target passes, so the save can restore the set.
    const auto intoPlace = [](const QString& target) {
        return [target](const QString& from, const QString& to) {
            return to == target && isStagedCopy(from) ? EPERM : 0;
        };
    };
    const Case cases[] = {
        {"a folder at the last copy's path",
         [&] {
             // The copy is replaced by a folder of the same name, onto which a file cannot be
             // renamed. The obstacle is real, with no injected fault.
             const QString blocked = folder + QStringLiteral("Textbausteine.xml");
             QFile::remove(blocked);
             QDir().mkpath(blocked);
         },
         folder + QStringLiteral("Textbausteine.xml"), QStringLiteral("Ordner")},
        {"the seventh rename refused",
         [&] { FilePlacement::InjectFaults({.rename = intoPlace(seventh), .write = {}}); }, seventh,
         QStringLiteral("Die Berechtigung zum Schreiben fehlt")},
        {"the fifth copy meets a full disk",
         [&] {
             // This one strikes while the new copies are still being written in the hidden folder,
             // before the set in place has been touched.
             FilePlacement::InjectFaults({.rename = {}, .write = [](const QString& path) {
                                              return path.endsWith(QLatin1String("/Infozeilen.xml")) ? ENOSPC
                                                                                                     : 0;
                                          }});
         },
         QStringLiteral("Infozeilen.xml"), QStringLiteral("Der Datenträger ist voll")},
        {"the seventh copy moved across file systems onto a full disk",
         [&] {
             // Two faults work together. EXDEV says the rename would cross file systems, so the
             // save falls back to copying through a ".kopie." file, and that write then finds the
             // disk full. Neither fault alone would reach this path.
             FilePlacement::InjectFaults(
                 {.rename =
                      [&](const QString& from, const QString& to) {
                          return to == seventh && isStagedCopy(from) ? EXDEV : 0;
                      },
                  .write =
                      [](const QString& path) {
                          return path.contains(QLatin1String("Leistungsuebersicht.xml.kopie.")) ? ENOSPC : 0;
                      }});
         },
         QStringLiteral("Leistungsuebersicht.xml"), QStringLiteral("Der Datenträger ist voll")},
    };
    addJourneyman(2);
    const QString path = createDatabase(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts without leftovers, so a mark or planted folder of the previous case cannot
        // influence this one.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(saveRemark("alt"));
        c.plant();
        // Taken after planting, because the first case replaces a copy by a folder and the
        // comparison must start from that state.
        const QMap<QString, QByteArray> old = copiesIn(folder);
        // Makes sure the comparison below is between real contents and not between two sets of
        // empty bytes.
        ASSERT_TRUE(old.value(QStringLiteral("Kunden")).contains("TerminAnmerkung=\"alt\""));
        const QStringList entriesBefore = entriesIn(folder);

        QString error;
        EXPECT_FALSE(saveRemark("neu", &error));
        // Taken back at once, as the handlers would otherwise also strike the repairing save
        // further down.
        FilePlacement::InjectFaults({});
        // For a full disk the case gives just the file's name; the next line then requires the
        // folder in the same message.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(c.named))) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(QDir::cleanPath(folder)))) << error.toStdString();
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        const QMap<QString, QByteArray> after = copiesIn(folder);
        // Table by table rather than as whole maps, so a failure names the copy that was changed.
        for (const QString& table : JourneymanLayout::TableNames())
            EXPECT_EQ(after.value(table), old.value(table)) << table.toStdString();
        const QStringList marks = marksIn(folder);
        EXPECT_EQ(marks.size(), 1) << "the refused save marks what it was to write";
        // The mark is the one permitted addition. With it removed, the folder must list what it
        // did before, so no hidden folder and no copy set aside has stayed.
        QStringList entriesAfter = entriesIn(folder);
        for (const QString& mark : marks)
            entriesAfter.removeAll(mark);
        EXPECT_EQ(entriesAfter, entriesBefore) << "nothing else is left of the refused save";

        // Clears the folder planted by the first case. It would block the next save too, which now
        // has to succeed.
        for (const QString& table : JourneymanLayout::TableNames())
            if (QFileInfo(folder + table + QStringLiteral(".xml")).isDir())
                QDir(folder + table + QStringLiteral(".xml")).removeRecursively();
        QString next;
        EXPECT_TRUE(saveKundenOnly("drei", &next)) << next.toStdString();
        // Here the mark proves itself: the file holds "neu" in Anmerkungen and "drei" in Kunden,
        // while the copies held "alt" in both. Writing Kunden alone would leave the first one
        // wrong.
        EXPECT_TRUE(copiesEqualTheFile(path, folder));
        EXPECT_EQ(marksIn(folder), QStringList()) << "the mark goes with the save that wrote its tables";
    }
}

// When the old copies cannot all be put back after a refused rename, the
// set stays marked unfinished and the next save, though it changed one
// table only, writes every copy.
TEST_F(JourneymanDatabase, ASetThatCouldNotBePutBackIsWrittenWholeByTheNextSave) {
    // Two refusals in one save: the seventh copy cannot be put in place, and on the way back the
    // third one's old copy cannot be restored. The third is thus left new or missing beside
    // restored ones, a mixed set that only a complete write can mend.
    addJourneyman(2);
    const QString path = createDatabase(2);
    const QString folder = env.file(QStringLiteral("GES_2/"));
    ASSERT_TRUE(saveRemark("alt"));
    // Added directly to the file, past any save, so the copy of Textbausteine does not have it
    // yet. Finding it there later proves that this table was written again.
    exec(path, {"INSERT INTO Textbausteine (Textbaustein) VALUES ('Guten Tag')"});
    const QString third = folder + QStringLiteral("Einstellungen.xml");
    const QString seventh = folder + QStringLiteral("Leistungsuebersicht.xml");
    FilePlacement::InjectFaults({.rename =
                                     [&](const QString& from, const QString& to) {
                                         // The first refusal makes the save turn back; the second
                                         // concerns an old copy, recognised by its ending, on its
                                         // way back to the third place. With EBUSY for that one,
                                         // restoring fails as well.
                                         if (to == seventh && isStagedCopy(from))
                                             return EPERM;
                                         return to == third && from.endsWith(QLatin1String(".alt")) ? EBUSY
                                                                                                    : 0;
                                     },
                                 .write = {}});
    EXPECT_FALSE(saveRemark("neu"));
    FilePlacement::InjectFaults({});

    clsEKKDatabase database;
    database.SetDatenBankNummer(2);
    ASSERT_TRUE(database.DBInitialize());
    // Names Kunden alone; the copies checked next are of tables that were not named.
    ASSERT_TRUE(database.SaveTablesAsXML({QStringLiteral("Kunden")}));
    const QMap<QString, QByteArray> copies = copiesIn(folder);
    EXPECT_TRUE(copies.value(QStringLiteral("Anmerkungen")).contains("Anmerkung=\"neu\""));
    EXPECT_TRUE(copies.value(QStringLiteral("Textbausteine")).contains("Guten Tag"));
    // One entry for each table and nothing more. Since hidden entries are counted, a remaining
    // mark or temporary folder would raise the number.
    EXPECT_EQ(entriesIn(folder).size(), JourneymanLayout::TableNames().size())
        << "no mark and no folder is left once the set is whole";
}

// Where the refused save cannot even leave its mark (the disk is full), the
// workstation remembers what it was to write: its next save, told of one
// changed table only, still brings every copy to the file.
TEST_F(JourneymanDatabase, AMarkThatCannotBeMadeIsKeptByTheWorkstation) {
    // Here the memory lies in the running process instead of the folder, so both saves have to
    // happen in the same process for the second to know what the first left undone.
    addJourneyman(2);
    const QString path = createDatabase(2);
    const QString folder = env.file(QStringLiteral("GES_2/"));
    ASSERT_TRUE(saveRemark("alt"));
    const QString seventh = folder + QStringLiteral("Leistungsuebersicht.xml");
    // The rename fault makes the save fail, the write fault keeps its mark from being written.
    // Other writes succeed, so the new copies themselves are finished as usual.
    FilePlacement::InjectFaults(
        {.rename = [&](const QString& from,
                       const QString& to) { return to == seventh && isStagedCopy(from) ? EPERM : 0; },
         .write = [](const QString& written) {
             return written.contains(QLatin1String("/.kopien-offen-")) ? ENOSPC : 0;
         }});
    EXPECT_FALSE(saveRemark("neu"));
    FilePlacement::InjectFaults({});
    // Without this check a mark on disk could explain the complete write below, and the memory
    // would not have been tested.
    ASSERT_EQ(marksIn(folder), QStringList()) << "the mark could not be made";

    QString error;
    EXPECT_TRUE(saveKundenOnly("drei", &error)) << error.toStdString();
    EXPECT_TRUE(copiesEqualTheFile(path, folder));
}

// A reader opening the copies while a save puts the new ones in place finds
// every copy under its name, whole, at every step: the old one stays until
// the new one replaces it.
TEST_F(JourneymanDatabase, AReaderDuringSavesNeverFindsACopyMissing) {
    // Looks at the folder from inside the save, through the handler that is asked before a rename.
    // That makes the moments of observation exact, where a second reader running alongside would
    // hit them only by chance.
    addJourneyman(2);
    createDatabase(2);
    const QString folder = env.file(QStringLiteral("GES_2/"));
    ASSERT_TRUE(saveRemark("alt"));
    int opened = 0;
    QStringList missing;
    FilePlacement::InjectFaults({.rename =
                                     [&](const QString& from, const QString&) {
                                         // Moves of old copies are let through unobserved; what
                                         // counts is the state just before a new copy takes its
                                         // place.
                                         if (!isStagedCopy(from))
                                             return 0;
                                         for (const QString& table : JourneymanLayout::TableNames()) {
                                             QFile copy(folder + table + QStringLiteral(".xml"));
                                             ++opened;
                                             // Opening alone is not enough: a copy that is half
                                             // written opens, but does not parse as a complete
                                             // rowset.
                                             if (!copy.open(QIODevice::ReadOnly) || !RowsetXml::Read(copy))
                                                 missing << table;
                                         }
                                         // The handler only watches; 0 lets the rename go ahead.
                                         return 0;
                                     },
                                 .write = {}});
    for (const char* remark : {"eins", "zwei", "drei"})
        EXPECT_TRUE(saveRemark(remark));
    FilePlacement::InjectFaults({});
    // Three saves with 13 renames each, and 13 copies opened before each rename, make 507. The
    // number guards against a handler that was not called, which would leave `missing` empty as
    // well. It has to be adjusted when the layout gains or loses a table.
    EXPECT_EQ(opened, 3 * 13 * 13);
    EXPECT_EQ(missing, QStringList());
    EXPECT_TRUE(copiesIn(folder).value(QStringLiteral("Kunden")).contains("TerminAnmerkung=\"drei\""));
}

// Where the folder's claim cannot be taken, nothing is saved unclaimed: the
// save says so and marks its tables for the next save that can claim the
// folder.
TEST_F(JourneymanDatabase, WhereNoClaimCanBeTakenTheSaveSaysSoAndSavesNothing) {
    // The claim can lie in the folder or, failing that, beside it. Both places are blocked, so the
    // save has nowhere left to take its turn.
    addJourneyman(2);
    const QString path = createDatabase(2);
    const QString folder = env.file(QStringLiteral("GES_2/"));
    ASSERT_TRUE(saveRemark("alt"));
    const QMap<QString, QByteArray> old = copiesIn(folder);
    // Folders where a lock file would have to be made, in the folder and
    // beside it: no lock can be taken on either.
    const QStringList blocked = {JourneymanCopies::ClaimFile(folder),
                                 QDir::cleanPath(folder) + QStringLiteral(".users/Gesellenkopien.lock")};
    for (const QString& lockFile : blocked) {
        // A lock file from the earlier save may already be there and would prevent the folder from
        // being made under that name.
        QFile::remove(lockFile);
        ASSERT_TRUE(QDir().mkpath(lockFile));
    }
    QString error;
    EXPECT_FALSE(saveRemark("neu", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("keine Sperre"))) << error.toStdString();
    // Not one copy may have changed: without the claim another workstation could be writing the
    // same set.
    EXPECT_EQ(copiesIn(folder), old);

    for (const QString& lockFile : blocked)
        QDir(lockFile).removeRecursively();
    EXPECT_TRUE(saveKundenOnly("drei", &error)) << error.toStdString();
    // The refused save had put "neu" into the file; its mark brings that to Anmerkungen although
    // this save names Kunden alone.
    EXPECT_TRUE(copiesEqualTheFile(path, folder));
}

// A save the journeyman's folder refuses says why, in German whatever the
// firm's language, naming the folder or file: the workstation may not write
// there, the medium is read-only, the folder is missing or cannot be made,
// a link stands at the lock file's name, the folder for the new files
// cannot be made. Where not even the mark for the next save can be made,
// only this workstation knows what is left to write, and the refusal says
// to save again from here.
TEST_F(JourneymanDatabase, ARefusedSaveNamesItsFolderAndItsCauseInGerman) {
    // Each row plants one cause, saves, clears it and then checks the message, once for each
    // language setting. The changes of all these refused saves stay in the database, and the last
    // save has to bring them to the copies together.
    addJourneyman(2);
    createDatabase(2);
    const QString folder = env.file(QStringLiteral("GES_2/"));
    const QString gone = QDir::cleanPath(folder);
    const QString claim = JourneymanCopies::ClaimFile(folder);
    const QString seventh = folder + QStringLiteral("Leistungsuebersicht.xml");
    ASSERT_TRUE(saveRemark("alt"));
    // Refuses to create anything below the folder, with the given error. That covers the lock file
    // and also the mark, which is why the rows using it expect the work to be remembered by this
    // workstation alone.
    const auto inFolder = [folder](int error) {
        return [folder, error](const QString& path) { return path.startsWith(folder) ? error : 0; };
    };
    // A lock file left by an earlier save could simply be opened. Removing it forces the next save
    // to create one and so to meet the planted obstacle.
    const auto noClaimFile = [claim] { QFile::remove(claim); };
    // `plant` and `clear` belong together: what one changes on disk the other must undo, because
    // all rows use the same folder. The injected faults are set and taken back separately by the
    // loop.
    struct Row {
        const char* name;
        std::function<void()> plant;
        std::function<void()> clear;
        FilePlacement::Faults faults;
        QString names; // the folder or file the refusal names
        const char* says;
        bool keptHere; // no mark could be made: only this workstation knows
    };
    const Row rows[] = {
        {"a folder the workstation may not write",
         noClaimFile,
         [] {},
         {.create = inFolder(EACCES)},
         QDir::toNativeSeparators(gone),
         "Die Berechtigung zum Schreiben fehlt",
         true},
        {"a read-only medium",
         noClaimFile,
         [] {},
         {.create = inFolder(EROFS)},
         QDir::toNativeSeparators(gone),
         "Der Datenträger ist schreibgeschützt",
         true},
        {"a folder that went missing",
         noClaimFile,
         [] {},
         {.create = inFolder(ENOENT)},
         QDir::toNativeSeparators(gone),
         "Der Ordner ist nicht vorhanden",
         true},
        {"a link at the lock file's name",
         [&] {
             // The link's target does not exist. The save has to notice the link itself and not
             // create a lock file at the place it points to.
             noClaimFile();
             QFile::link(env.file(QStringLiteral("anderswo.lock")), claim);
         },
         noClaimFile,
         {},
         QDir::toNativeSeparators(claim),
         "ist eine Verknüpfung",
         false},
        {"the folder for the new files refused",
         [] {},
         [] {},
         {.create = [](const QString& path) { return isStagedCopy(path + '/') ? EACCES : 0; }},
         QDir::toNativeSeparators(gone),
         "Der Ordner für die neuen Dateien kann nicht angelegt werden: Die "
         "Berechtigung zum Schreiben fehlt",
         false},
        {"a file where the journeyman's folder should be",
         [&] {
             // The whole folder is moved aside and a file takes its name, so the copies survive
             // this row and can be brought back.
             ASSERT_TRUE(QDir().rename(gone, gone + QStringLiteral(".weg")));
             QFile file(gone);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         [&] {
             // The file goes first, since the folder cannot be renamed back while its name is
             // taken.
             QFile::remove(gone);
             ASSERT_TRUE(QDir().rename(gone + QStringLiteral(".weg"), gone));
         },
         {},
         QDir::toNativeSeparators(folder),
         "steht eine Datei",
         false},
        {"a copy refused where no mark fits on the disk",
         [] {},
         [] {},
         {.rename = [&](const QString& from,
                        const QString& to) { return to == seventh && isStagedCopy(from) ? EPERM : 0; },
          .write =
              [](const QString& path) {
                  // Hits nothing but the mark; together with the refused rename it gives a failed
                  // save that can leave no trace for others.
                  return path.contains(QLatin1String("/.kopien-offen-")) ? ENOSPC : 0;
              }},
         QDir::toNativeSeparators(seventh),
         "Die Berechtigung zum Schreiben fehlt",
         true},
    };
    // Words of the Italian texts and of the system's English.
    const char* const foreign[] = {" il ",      " non ",        "è ",      "cartella",          "scrittura",
                                   "disco",     "collegamento", "No such", "Permission denied", "Read-only",
                                   "directory", "Not a"};
    for (const Row& row : rows)
        for (int language : {0, 1}) {
            SCOPED_TRACE(std::string(row.name) + (language ? " (Italian firm)" : " (German firm)"));
            // Set to the firm's language before the save, because the message is put together
            // while it runs; 1 stands for Italian here, as the trace says.
            Globales::AktuelleSprache = language;
            row.plant();
            FilePlacement::InjectFaults(row.faults);
            QString error;
            // The remark differs by language, so the second pass writes another value than the
            // first.
            EXPECT_FALSE(saveRemark(language ? "neu it" : "neu de", &error));
            // Faults, planted objects and language are all put back before the checks, so a failed
            // expectation cannot disturb the next row.
            FilePlacement::InjectFaults({});
            row.clear();
            Globales::AktuelleSprache = 0;
            EXPECT_TRUE(error.contains(row.names)) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(row.says))) << error.toStdString();
            // An exact match in both directions: the request to save again from here must appear
            // when no mark could be made, and must be absent when one could, since then another
            // workstation can finish the work.
            EXPECT_EQ(error.contains(QStringLiteral("bitte von diesem Arbeitsplatz aus erneut speichern")),
                      row.keptHere)
                << error.toStdString();
            // A single foreign word shows that a system message or a translated text found its way
            // into the German sentence.
            for (const char* word : foreign)
                EXPECT_FALSE(error.contains(QString::fromUtf8(word)))
                    << word << " in: " << error.toStdString();
        }
    QString error;
    EXPECT_TRUE(saveKundenOnly("danach", &error)) << error.toStdString();
    // Holds only if the last save caught up with all tables, because each refused one had replaced
    // the rows of Anmerkungen too.
    EXPECT_TRUE(copiesEqualTheFile(databaseOf(2), folder));
}

// The second workstation of the next test: saves every table of journeyman
// 2 and is held while it is halfway through putting the copies in place.
constexpr const char* kHalfwaySavingWorkstation = "RUVOL_HALFWAY_SAVING_WORKSTATION";

// Serves as the body of a second process. In an ordinary run the variable is unset, splitting
// gives one empty entry instead of three, and the test skips.
TEST_F(JourneymanDatabase, SavesAndHoldsHalfwayAsAnotherWorkstation) {
    const QStringList given = qEnvironmentVariable(kHalfwaySavingWorkstation).split('\n');
    if (given.size() != 3)
        GTEST_SKIP() << "runs only as the workstation of TwoWorkstationsSavingOneJourneymanTakeTurns";
    // The new process must be told which company database and which journeyman's file the first
    // one uses, otherwise it would save something of its own.
    Registry::setValue("Options\\TextBox_Values", "DBDatenquelle01", given[0]);
    Registry::setValue("Options\\TextBox_Values", clsEKKDatabase::SettingKey(2), given[1]);
    // Called with the number of copies moved so far. Stopping at 3 leaves this process inside its
    // save, with the folder's claim still held, until the other side lets it go.
    JourneymanCopies::SetMovedHook([folder = given[2]](int moved) {
        if (moved == 3)
            SecondProcess::holdAt(folder);
    });
    QString error;
    EXPECT_TRUE(saveRemark("zweiter", &error)) << error.toStdString();
}

// Two workstations saving one journeyman's copies at once take turns, also
// where the folder beside the journeyman's cannot be written: the one that
// finds the other saving waits a moment, then says who is saving, and its
// tables are written by its next save. The copies end as the file is.
TEST_F(JourneymanDatabase, TwoWorkstationsSavingOneJourneymanTakeTurns) {
    // The order of events is fixed by the hold: the second workstation has put "zweiter" into the
    // file and stopped amid its renames, then this one writes "erster" into Kunden and is refused
    // the copies.
    const QString folder = env.file(QStringLiteral("GES_2/"));
    addJourneyman(2, folder);
    const QString path = createDatabase(2);
    // A file where a folder beside the journeyman's would be made.
    QFile beside(QDir::cleanPath(folder) + QStringLiteral(".users"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    ASSERT_TRUE(saveRemark("alt"));

    QProcess workstation;
    // Three values separated by line breaks, in the order in which the other process splits them:
    // company database, journeyman's file, folder to hold at.
    SecondProcess::start(workstation, kHalfwaySavingWorkstation,
                         clsDatabase::CurrentCompanyDatabasePath() + '\n' + path + '\n' + env.folder(),
                         "JourneymanDatabase.SavesAndHoldsHalfwayAsAnotherWorkstation");
    // Saving earlier could find the claim still free, and the refusal expected below would not
    // come.
    ASSERT_TRUE(SecondProcess::waitUntilHeld(env.folder()));
    QElapsedTimer waited;
    waited.start();
    QString error;
    EXPECT_FALSE(saveKundenOnly("erster", &error));
    // The refused save may wait for its turn, but the user must get an answer; the other
    // workstation will not let go during this time.
    EXPECT_LT(waited.elapsed(), 10000) << "a moment, not a minute";
    // Both processes run on this computer, so the name reported for the other workstation is this
    // one's own.
    EXPECT_TRUE(error.contains(QStringLiteral("an einem anderen Arbeitsplatz gespeichert (%1 (")
                                   .arg(LocalProcess::workstationName())))
        << error.toStdString();
    SecondProcess::letGo(env.folder());
    // The held save has to finish first, as its remaining renames would otherwise overlap with the
    // save below.
    EXPECT_TRUE(SecondProcess::passed(workstation));

    clsEKKDatabase database;
    database.SetDatenBankNummer(2);
    ASSERT_TRUE(database.DBInitialize());
    // No table is named, so whatever is written comes from what the refused save left to do.
    // Kunden reaches its copy in this way.
    EXPECT_TRUE(database.SaveTablesAsXML({}, &error)) << error.toStdString();
    EXPECT_TRUE(copiesEqualTheFile(path, folder));
    // Both remarks must show: "erster" was written to Kunden after the other workstation's change,
    // while Anmerkungen was not touched again and keeps "zweiter".
    EXPECT_TRUE(copiesIn(folder).value(QStringLiteral("Kunden")).contains("TerminAnmerkung=\"erster\""));
    EXPECT_TRUE(copiesIn(folder).value(QStringLiteral("Anmerkungen")).contains("Anmerkung=\"zweiter\""));
}

// The other workstation of the next test: at each of its three points it
// commits a change of journeyman 2's text blocks at once, without waiting
// for a lock, and goes on to the next point.
constexpr const char* kCommittingAtPointsWorkstation = "RUVOL_COMMITTING_AT_POINTS_WORKSTATION";
// Shared by both processes: the number of points the one stops at and the number of copies at
// which the other lets it go on. They would wait for each other in vain if the two differed.
constexpr int kCommitsWhileCopying = 3;

// Both processes build the folder for a point with this, so they meet at the same place.
QString commitPoint(const QString& folder, int commit) {
    return folder + QStringLiteral("/commit-%1").arg(commit);
}

// Opens the file through SQLite directly and sets no busy timeout. A commit that meets a reader's
// lock therefore fails at once with an error, where a waiting connection would hide that it had
// been held up.
TEST_F(JourneymanDatabase, CommitsAtEachPointAsAnotherWorkstation) {
    const QStringList given = qEnvironmentVariable(kCommittingAtPointsWorkstation).split('\n');
    if (given.size() != 2)
        GTEST_SKIP()
            << "runs only as the workstation of InTheRollbackJournalOthersCommitWhileTheCopiesAreWritten";
    sqlite3* other = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(given[0]).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    JetFunctions::registerAll(other);
    for (int commit = 1; commit <= kCommitsWhileCopying; ++commit) {
        // Stops before the commit. Arriving at the next point thus tells the first process that
        // the previous commit is done.
        SecondProcess::holdAt(commitPoint(given[1], commit));
        const QByteArray update =
            QStringLiteral("UPDATE Textbausteine SET Textbaustein = 'Guten Abend %1'").arg(commit).toUtf8();
        // Outside an explicit transaction the single statement commits by itself, so SQLITE_OK
        // means the change is already in the file.
        EXPECT_EQ(sqlite3_exec(other, update.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << commit << ": " << sqlite3_errmsg(other);
    }
    sqlite3_close_v2(other);
}

// On a network share the file keeps the rollback journal, where a reader
// holds back every other workstation's commit: a save reads the rows in its
// read transaction and writes the files after it, so another workstation
// commits while the copies are being written.
TEST_F(JourneymanDatabase, InTheRollbackJournalOthersCommitWhileTheCopiesAreWritten) {
    // The point is the length of the read lock. If the save kept its read transaction open while
    // writing files, the first commit at a copy would be refused, and the other process would
    // report it.
    addJourneyman(2);
    const QString path = createDatabase(2);
    clsEKKDatabase database;
    database.SetDatenBankNummer(2);
    ASSERT_TRUE(database.DBInitialize());
    // Switched on the open connection before any row is written. In write-ahead logging a reader
    // does not hold back a writer, and the test would pass without proving anything.
    ASSERT_EQ(sqlite3_exec(database.Sqlite()->file().handle(), "PRAGMA journal_mode = DELETE", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    database.ADORecordset("INSERT INTO Textbausteine (Textbaustein) VALUES ('Guten Tag')");
    const QString points = env.file(QStringLiteral("Haltepunkte"));
    // Made in advance, so that the other process finds each point's folder when it comes to hold
    // there.
    for (int commit = 1; commit <= kCommitsWhileCopying; ++commit)
        ASSERT_TRUE(QDir().mkpath(commitPoint(points, commit)));
    QProcess workstation;
    SecondProcess::start(workstation, kCommittingAtPointsWorkstation, path + '\n' + points,
                         "JourneymanDatabase.CommitsAtEachPointAsAnotherWorkstation");
    // The other workstation must stand ready before the save begins, since the handler below lets
    // it go at the first copy.
    ASSERT_TRUE(SecondProcess::waitUntilHeld(commitPoint(points, 1)));
    // At each of the first copies the other workstation commits once; it is
    // done when it reaches its next point, or ends after the last.
    QList<bool> committed;
    FilePlacement::InjectFaults(
        {.rename = {}, .write = [&](const QString& written) {
             // Writes other than those of new copies are passed over, and so are the copies after
             // the third commit, when the other process has ended.
             if (!isStagedCopy(written) || committed.size() == kCommitsWhileCopying)
                 return 0;
             const int commit = int(committed.size()) + 1;
             SecondProcess::letGo(commitPoint(points, commit));
             // The save stands still inside the handler until the commit is done. For commits 1
             // and 2 the sign is the arrival at point 2 or 3; after commit 3 there is no further
             // point, so the end of the process counts.
             committed << (commit < kCommitsWhileCopying
                               ? SecondProcess::waitUntilHeld(commitPoint(points, commit + 1))
                               : workstation.waitForFinished(60000));
             return 0;
         }});
    QString error;
    EXPECT_TRUE(database.SaveTablesAsXML(JourneymanLayout::TableNames(), &error)) << error.toStdString();
    FilePlacement::InjectFaults({});
    // Also fails if the handler ran fewer than three times, as the list would then be shorter.
    EXPECT_EQ(committed, QList<bool>(kCommitsWhileCopying, true));
    EXPECT_TRUE(SecondProcess::passed(workstation));
    // By the time the copies were finished the file said "Guten Abend 3", yet the copy shows the
    // text from the save's read transaction.
    EXPECT_TRUE(copiesIn(env.file(QStringLiteral("GES_2/"))).value(QStringLiteral("Textbausteine")).contains("Guten Tag"))
        << "the copies show the file as it was read";
    EXPECT_EQ(database.ADORecordset("SELECT Textbaustein FROM Textbausteine")->Value(0).toString(),
              QStringLiteral("Guten Abend %1").arg(kCommitsWhileCopying))
        << "the other workstation's commits are in the file";
}

// Links planted at the names the hidden folder of a save could take lead
// nowhere: the save writes into a folder it made itself, and what the links
// point to stays untouched.
TEST_F(JourneymanDatabase, LinksPlantedAtTheHiddenFolderLeadNowhere) {
    // The folder's name is made up of host, process and a serial number and can be foreseen. A
    // save that accepted an existing entry of that name would write through the link into
    // `office`.
    addJourneyman(2);
    createDatabase(2);
    const QString folder = env.file(QStringLiteral("GES_2/"));
    const QString office = env.file(QStringLiteral("Buero"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(office));
    {
        QFile letter(office + QStringLiteral("/Brief.txt"));
        ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
        letter.write("Sehr geehrte Damen und Herren");
    }
    // Covers the serials 1 to 64 for this very process, so the save meets taken names and has to
    // go on to one it can create itself.
    for (int serial = 1; serial <= 64; ++serial)
        ASSERT_TRUE(QFile::link(office, folder + QStringLiteral(".kopien.ruvoltmp-%1-%2-%3")
                                                     .arg(LocalProcess::hostName())
                                                     .arg(LocalProcess::id())
                                                     .arg(serial)));
    QString error;
    EXPECT_TRUE(saveRemark("neu", &error)) << error.toStdString();
    // Nothing was added, not even a hidden file; the letter's content is checked separately, since
    // overwriting it would not change this list.
    EXPECT_EQ(QDir(office).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Brief.txt"});
    QFile letter(office + QStringLiteral("/Brief.txt"));
    ASSERT_TRUE(letter.open(QIODevice::ReadOnly));
    EXPECT_EQ(letter.readAll(), "Sehr geehrte Damen und Herren");
    // The planted links must not stop the save either: the new set is in place.
    EXPECT_TRUE(copiesIn(folder).value(QStringLiteral("Kunden")).contains("TerminAnmerkung=\"neu\""));
}

// What a dead save of another workstation left is cleared by the next save
// under the folder's claim, and that save writes every table, since the
// dead one may have stopped between its renames.
TEST_F(JourneymanDatabase, WhatAnotherHostsDeadSaveLeftIsClearedByTheNextSave) {
    addJourneyman(2);
    const QString path = createDatabase(2);
    const QString folder = env.file(QStringLiteral("GES_2/"));
    ASSERT_TRUE(saveRemark("alt"));
    // Goes into the file without a save, so the copy of Textbausteine lacks it until that table is
    // written again.
    exec(path, {"INSERT INTO Textbausteine (Textbaustein) VALUES ('Guten Tag')"});
    // The name carries another host, so whether that save still runs cannot be found out from its
    // process number here. Holding the folder's claim is what entitles the next save to remove it.
    const QString left = folder + QStringLiteral(".kopien.ruvoltmp-anderer-rechner-4711-3");
    ASSERT_TRUE(QDir().mkpath(left));
    QFile half(left + QStringLiteral("/Kunden.xml"));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    // An unfinished file, as a save that was cut off would leave it; it must not end up among the
    // copies.
    half.write("<?xml");
    half.close();

    clsEKKDatabase database;
    database.SetDatenBankNummer(2);
    ASSERT_TRUE(database.DBInitialize());
    ASSERT_TRUE(database.SaveTablesAsXML({QStringLiteral("Kunden")}));
    EXPECT_FALSE(QFileInfo::exists(left));
    // Kunden alone was named, so this text shows that the remnants caused the whole set to be
    // written.
    EXPECT_TRUE(copiesIn(folder).value(QStringLiteral("Textbausteine")).contains("Guten Tag"));
    EXPECT_EQ(entriesIn(folder).size(), JourneymanLayout::TableNames().size());
}

// The second workstation of the next test: commits the same number into the
// first and the last table of the layout, again and again, until told to
// stop.
constexpr const char* kCommittingWorkstation = "RUVOL_COMMITTING_WORKSTATION";

// Runs as a second process and keeps changing two tables that lie at opposite ends of the layout,
// so a save that read its tables at different moments would be likely to catch two different
// numbers.
TEST_F(JourneymanDatabase, CommitsUntilStoppedAsAnotherWorkstation) {
    const QStringList given = qEnvironmentVariable(kCommittingWorkstation).split('\n');
    if (given.size() != 2)
        GTEST_SKIP() << "runs only as the workstation of CopiesShowOneMomentWhileAnotherWorkstationCommits";
    SqliteConnection connection(given[0]);
    const QString stop = given[1] + QStringLiteral("/stop");
    QElapsedTimer running;
    running.start();
    // Ends when the stop file appears, or after two minutes, so that the process does not run on
    // if the other test has ended early.
    for (int n = 1; !QFileInfo::exists(stop) && running.elapsed() < 120000; ++n) {
        // Both updates belong to one transaction. At any moment another connection can read, the
        // two tables therefore hold the same number, and the copies are checked for exactly this.
        connection.BeginTrans();
        connection.Execute(QStringLiteral("UPDATE Anmerkungen SET Anmerkung = '%1'").arg(n));
        connection.Execute(QStringLiteral("UPDATE Textbausteine SET Textbaustein = '%1'").arg(n));
        connection.CommitTrans();
    }
    // Fails if the loop ended through the time limit and not by the stop file.
    EXPECT_TRUE(QFileInfo::exists(stop));
}

// Every save writes copies of one moment of the file, though another
// workstation commits changes to several tables all the while.
TEST_F(JourneymanDatabase, CopiesShowOneMomentWhileAnotherWorkstationCommits) {
    // The check is that two copies agree, not that they hold a particular number, as the number
    // changes all the time.
    addJourneyman(2);
    const QString path = createDatabase(2);
    const QString folder = env.file(QStringLiteral("GES_2/"));
    QStringList statements = {"INSERT INTO Anmerkungen (ID, KundenID, Anmerkung) VALUES (1, 5, '0')",
                              "INSERT INTO Textbausteine (Textbaustein) VALUES ('0')"};
    // Many rows in a further table make reading the file take longer, which gives the other
    // workstation more chance to commit in the course of a save.
    for (int id = 1; id <= 2000; ++id)
        statements
            << QStringLiteral("INSERT INTO Leistungen (ID, KundenID, LNR) VALUES (%1, 5, '1203')").arg(id);
    exec(path, statements);
    QProcess workstation;
    SecondProcess::start(workstation, kCommittingWorkstation, path + '\n' + env.folder(),
                         "JourneymanDatabase.CommitsUntilStoppedAsAnotherWorkstation");
    // Reads the value from the first row of a copy; each of the two tables has just one row.
    const auto valueIn = [&](const char* table, const char* column) {
        QFile copy(folder + QLatin1String(table) + QStringLiteral(".xml"));
        EXPECT_TRUE(copy.open(QIODevice::ReadOnly)) << table;
        return ReadXmlValues(copy.readAll(), QStringLiteral("row"), QLatin1String(column)).values.value(0);
    };
    QElapsedTimer waited;
    waited.start();
    // Waits until the first commit has replaced the starting "0", for up to a minute. Saves made
    // before that would all show the same moment.
    while (rows(path, "SELECT Anmerkung FROM Anmerkungen").value(0).value(0).toString() == "0" &&
           waited.elapsed() < 60000)
        QThread::msleep(20);
    clsEKKDatabase database;
    database.SetDatenBankNummer(2);
    ASSERT_TRUE(database.DBInitialize());
    QSet<QString> moments;
    for (int save = 0; save < 10; ++save) {
        ASSERT_TRUE(database.SaveTablesAsXML(JourneymanLayout::TableNames()));
        const QString first = valueIn("Anmerkungen", "Anmerkung");
        // Different numbers would mean that the two tables had been read on either side of a
        // commit.
        EXPECT_EQ(valueIn("Textbausteine", "Textbaustein"), first) << "save " << save;
        moments.insert(first);
    }
    // The mere existence of this file ends the other process's loop, so it stays empty.
    QFile(env.file(QStringLiteral("stop"))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(SecondProcess::passed(workstation));
    // With a single number the ten saves would agree for want of any change, and the test would
    // have shown nothing.
    EXPECT_GT(moments.size(), 1) << "the other workstation committed while the saves ran";
}

// The second workstation of the next test: saves the copies of a changed
// file and is held, to be killed, after the third copy is in place.
constexpr const char* kSavingWorkstation = "RUVOL_SAVING_WORKSTATION";

// Runs as a second process that never gets to the end: it is killed while held. Ordinary runs skip
// it, because the unset variable does not give three values.
TEST_F(JourneymanDatabase, SavesUntilKilledAsAnotherWorkstation) {
    const QStringList given = qEnvironmentVariable(kSavingWorkstation).split('\n');
    if (given.size() != 3)
        GTEST_SKIP() << "runs only as the workstation of ASaveKilledBetweenItsRenamesIsMadeWholeByTheNext";
    Registry::setValue("Options\\TextBox_Values", "DBDatenquelle01", given[0]);
    Registry::setValue("Options\\TextBox_Values", clsEKKDatabase::SettingKey(2), given[1]);
    // The hold comes after the third copy is in place, which leaves a set with new copies at its
    // beginning and old ones after them.
    JourneymanCopies::SetMovedHook([folder = given[2]](int moved) {
        if (moved == 3)
            SecondProcess::holdAt(folder);
    });
    clsEKKDatabase database;
    database.SetDatenBankNummer(2);
    ASSERT_TRUE(database.DBInitialize());
    // The last statement on purpose: the destructor that follows sees a dirty instance and starts
    // the save in which the hook stops.
    database.SetIsDirty(true);
}

// A save killed after some of its renames leaves a set of copies partly new:
// the next save, though it changed one table only, writes them all again.
TEST_F(JourneymanDatabase, ASaveKilledBetweenItsRenamesIsMadeWholeByTheNext) {
    addJourneyman(2);
    const QString path = createDatabase(2);
    const QString folder = env.file(QStringLiteral("GES_2/"));
    {
        // Writes a first complete set from empty tables. The copies later overtaken by the killed
        // save can thus be told by their number of rows: 0 is old, 1 is new.
        clsEKKDatabase database;
        database.SetDatenBankNummer(2);
        ASSERT_TRUE(database.DBInitialize());
        database.SetIsDirty(true);
    }
    // Rows in tables on both sides of the third copy, which the killed save
    // puts in place and the next one does not change.
    exec(path, {"INSERT INTO Anmerkungen (ID, KundenID, Anmerkung) VALUES (1, 5, 'a')",
                "INSERT INTO Leistungen (ID, KundenID, LNR) VALUES (7, 5, '1203')",
                "INSERT INTO Textbausteine (Textbaustein) VALUES ('Guten Tag')"});
    QProcess workstation;
    SecondProcess::start(workstation, kSavingWorkstation,
                         clsDatabase::CurrentCompanyDatabasePath() + '\n' + path + '\n' + env.folder(),
                         "JourneymanDatabase.SavesUntilKilledAsAnotherWorkstation");
    ASSERT_TRUE(SecondProcess::waitUntilHeld(env.folder()));
    // Ends the process without giving it a chance to restore copies or to remove its folder, as a
    // power failure would.
    workstation.kill();
    // The process must be gone before the next save, or it could still be holding the folder's
    // claim.
    workstation.waitForFinished();
    // Counts the rows in a copy, which is enough here to tell an old copy from a new one.
    const auto rowsOfCopy = [&](const char* table) {
        QFile copy(folder + QLatin1String(table) + QStringLiteral(".xml"));
        EXPECT_TRUE(copy.open(QIODevice::ReadOnly)) << table;
        return ReadXmlValues(copy.readAll(), QStringLiteral("row")).values.size();
    };
    // Makes sure the kill struck midway: Anmerkungen is already new with one row, Textbausteine
    // still old with none.
    ASSERT_EQ(rowsOfCopy("Anmerkungen"), 1);
    ASSERT_EQ(rowsOfCopy("Textbausteine"), 0) << "the killed save stopped before this copy";

    clsEKKDatabase database;
    database.SetDatenBankNummer(2);
    ASSERT_TRUE(database.DBInitialize());
    database.ADORecordset(QStringLiteral("INSERT INTO Kunden (ID, KNR) VALUES (5, '500')"));
    // Names the one table changed here. Leistungen and Textbausteine can get their rows only if
    // the save notices the unfinished set and writes it whole.
    ASSERT_TRUE(database.SaveTablesAsXML({QStringLiteral("Kunden")}));
    for (const char* table : {"Anmerkungen", "Kunden", "Leistungen", "Textbausteine"})
        EXPECT_EQ(rowsOfCopy(table), 1) << table;
    // Looks for folders alone, hidden ones included, so the lock file does not count.
    EXPECT_EQ(QDir(folder).entryList(QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot), QStringList())
        << "the killed save's folder is gone";
}

// Both descriptions are taken from an open database: the structure lists each table of the layout
// with its kind, and the roster counts those who have the file open.
TEST_F(JourneymanDatabase, StructureAndRosterDescribeTheOpenFile) {
    createDatabase(1);
    clsEKKDatabase database;
    database.SetDatenBankNummer(1);
    ASSERT_TRUE(database.DBInitialize());
    for (const QString& table : JourneymanLayout::TableNames())
        EXPECT_TRUE(database.Structure().contains(table + QStringLiteral(";TABLE"))) << table.toStdString();
    QString roster;
    int count = 0;
    // Text and number are both returned through the arguments. This instance is the only one with
    // the file open, hence the count of 1.
    database.UserRoster(roster, count);
    EXPECT_EQ(count, 1);
    // Even the last entry ends with a line break, so callers can append to the text without adding
    // one.
    EXPECT_TRUE(roster.endsWith(QStringLiteral("\r\n")));
}

// The report side asks HandheldDatabase for a connection, and handheld::install has put the opener
// behind it. A number with a file gives a usable connection; one without gives null and a single
// message.
TEST_F(JourneymanDatabase, PrintsReachTheJourneymansFileThroughTheInstalledOpener) {
    handheld::install();
    createDatabase(8);
    exec(databaseOf(8), {"INSERT INTO Kunden (ID, KNR) VALUES (3, '100')"});
    {
        // The connection is released at the end of this block, before the failing open is tried.
        std::shared_ptr<Connection> connection = HandheldDatabase::Open(8);
        ASSERT_TRUE(connection);
        EXPECT_EQ(connection->Execute("SELECT KNR FROM Kunden")->Value(0).toString(), QStringLiteral("100"));
    }
    EXPECT_FALSE(HandheldDatabase::Open(9));
    // The one request belongs to journeyman 9; the successful open of 8 has asked for nothing.
    EXPECT_EQ(interaction().requests().size(), 1);
    // The opener is shared by the whole process and would otherwise stay in place for the tests
    // that follow.
    HandheldDatabase::Install(nullptr);
}

// The search goes on behind each removed part and does not reuse its characters: in "aaa" the
// first "aa" is removed and the single "a" left over no longer matches. "abcabc" loses "bc" twice
// and gives "aa". An empty part removes nothing and must not lead to an endless search.
TEST(RemoveText, SkipsEachOccurrenceWholeFromTheLeft) {
    const struct {
        const char* text;
        const char* part;
        const char* result;
    } cases[] = {
        {"\"Barzahler\"", "\"", "Barzahler"},
        {"aaa", "aa", "a"},
        {"abcabc", "bc", "aa"},
        {"abc", "", "abc"},
        {"", "x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Globales::RemoveText(QString::fromUtf8(c.text), QString::fromUtf8(c.part)),
                  QString::fromUtf8(c.result))
            << c.text;
}
