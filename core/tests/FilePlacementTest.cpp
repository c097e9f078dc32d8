#include "core/util/FilePlacement.h"

#include "core/base/ProcessValues.h"
#include "core/db/RowsetXml.h"
#include "core/util/AppError.h"
#include "core/util/LocalProcess.h"
#include "core/util/OwnTemporaryFiles.h"
#include "testsupport/MemoryRecordset.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>

namespace file_placement_test {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A rowset file far larger than any buffer on its way to the disk.
MemoryRecordset largeRowset() {
    QList<QVariantList> rows;
    for (int i = 0; i < 4000; ++i)
        rows.append({i, QString(120, QLatin1Char('x'))});
    return MemoryRecordset({{"ID", AdoType::Integer}, {"Text", AdoType::VarWChar}}, rows);
}

// A rename of `source` that fails as one across file systems does.
FilePlacement::Faults acrossFileSystems(const QString& source, int writeError = 0) {
    return {.rename = [source](const QString& from, const QString&) { return from == source ? EXDEV : 0; },
            .write = [writeError](const QString&) { return writeError; }};
}

class FilePlacementTest : public RuvolTest {
protected:
    void TearDown() override {
        FilePlacement::InjectFaults({});
        Globales::AktuelleSprache = 0;
    }
    QString folder() { return env.file(QStringLiteral("Austausch")); }
    QString outside() { return env.file(QStringLiteral("Buero/Brief.txt")); }
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(QDir().mkpath(env.file(QStringLiteral("Buero"))));
        writeFile(outside(), "Brief");
        writeFile(env.file(QStringLiteral("neu.xml")), "neu");
    }
};

} // namespace file_placement_test

using namespace file_placement_test;

// A link planted at a target is replaced by the new file, never written
// through: what it points to keeps its content.
TEST_F(FilePlacementTest, ALinkAtTheTargetIsReplacedNotFollowed) {
    const QString source = env.file(QStringLiteral("neu.xml"));
    const struct {
        const char* way;
        std::function<FilePlacement::Outcome(const QString& target, QString* why)> place;
    } ways[] = {
        {"written into place",
         [](const QString& target, QString* why) {
             return FilePlacement::WriteInto(
                 target, [](QIODevice& out) { out.write("neu"); }, why);
         }},
        {"moved by a rename",
         [&](const QString& target, QString* why) {
             return FilePlacement::MoveIntoPlace(source, target, why);
         }},
        {"moved across file systems",
         [&](const QString& target, QString* why) {
             FilePlacement::InjectFaults(acrossFileSystems(source));
             return FilePlacement::MoveIntoPlace(source, target, why);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        writeFile(source, "neu");
        const QString target = folder() + QStringLiteral("/daten.xml");
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(outside(), target));
        QString why;
        EXPECT_EQ(way.place(target, &why), FilePlacement::Outcome::Placed) << why.toStdString();
        FilePlacement::InjectFaults({});
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_EQ(contentOf(target), "neu");
        EXPECT_EQ(contentOf(outside()), "Brief");
        EXPECT_EQ(entriesOf(folder()), QStringList{"daten.xml"});
    }
}

// A full disk is said as such, with the file and its folder, in the firm's
// language; the file in place and the one to be moved stay as they were,
// and nothing is left beside them.
TEST_F(FilePlacementTest, AFullDiskNamesTheFileAndItsFolder) {
    const QString source = env.file(QStringLiteral("neu.xml"));
    const QString target = folder() + QStringLiteral("/daten.xml");
    writeFile(target, "alt");
    const struct {
        const char* way;
        std::function<FilePlacement::Outcome(QString* why)> place;
    } ways[] = {
        {"written into place",
         [&](QString* why) {
             FilePlacement::InjectFaults({.rename = {}, .write = [](const QString&) { return ENOSPC; }});
             return FilePlacement::WriteInto(
                 target, [](QIODevice& out) { out.write("neu"); }, why);
         }},
        {"moved across file systems",
         [&](QString* why) {
             FilePlacement::InjectFaults(acrossFileSystems(source, ENOSPC));
             return FilePlacement::MoveIntoPlace(source, target, why);
         }},
    };
    const struct {
        int language;
        const char* says;
    } languages[] = {{0, "Der Datenträger ist voll"}, {1, "Il disco è pieno"}};
    for (const auto& way : ways)
        for (const auto& language : languages) {
            SCOPED_TRACE(std::string(way.way) + " " + language.says);
            Globales::AktuelleSprache = language.language;
            QString why;
            EXPECT_EQ(way.place(&why), FilePlacement::Outcome::DiskFull);
            FilePlacement::InjectFaults({});
            EXPECT_TRUE(why.contains(QString::fromUtf8(language.says))) << why.toStdString();
            EXPECT_TRUE(why.contains(QStringLiteral("'daten.xml'"))) << why.toStdString();
            EXPECT_TRUE(why.contains(QDir::toNativeSeparators(folder()))) << why.toStdString();
            EXPECT_EQ(contentOf(target), "alt");
            EXPECT_EQ(contentOf(source), "neu");
            EXPECT_EQ(entriesOf(folder()), QStringList{"daten.xml"});
        }
}

// The temporary folder is always one made anew, never a link planted under
// a name it could take, and its removal takes only the named entries: a
// link among them goes, not what it points to, and a link standing for the
// folder is left alone.
TEST_F(FilePlacementTest, AnOwnFolderIsNewAndIsRemovedByNameOnly) {
    const QString office = env.file(QStringLiteral("Buero"));
    for (int serial = 1; serial <= 5000; ++serial)
        ASSERT_TRUE(QFile::link(office, folder() + QStringLiteral("/.kopien.ruvoltmp-%1-%2-%3")
                                                       .arg(LocalProcess::hostName())
                                                       .arg(LocalProcess::id())
                                                       .arg(serial)));
    const QString made = OwnTemporaryFiles::makeFolderIn(folder(), QStringLiteral("kopien"));
    ASSERT_FALSE(made.isEmpty());
    EXPECT_TRUE(QFileInfo(made).isDir() && !QFileInfo(made).isSymLink());
    EXPECT_NE(OwnTemporaryFiles::makeFolderIn(folder(), QStringLiteral("kopien")), made);
    EXPECT_TRUE(OwnTemporaryFiles::isOurs(made));
    EXPECT_TRUE(entriesOf(made).isEmpty());

    ASSERT_TRUE(QFile::link(outside(), made + QStringLiteral("/Kunden.xml")));
    const QString linkedFolder =
        folder() +
        QStringLiteral("/.kopien.ruvoltmp-%1-%2-1").arg(LocalProcess::hostName()).arg(LocalProcess::id());
    EXPECT_FALSE(OwnTemporaryFiles::removeFolderOf(linkedFolder, {QStringLiteral("Brief.txt")}));
    EXPECT_TRUE(OwnTemporaryFiles::removeFolderOf(made, {QStringLiteral("Kunden.xml")}));
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(entriesOf(office), QStringList{"Brief.txt"});
    EXPECT_EQ(contentOf(outside()), "Brief");
}

// A writer that throws leaves no new file behind. When the file refused the
// writing (a full disk halfway through a large rowset), the placement says
// so for the target; the writer's own fault is passed on as it was.
TEST_F(FilePlacementTest, AWriterThatThrowsLeavesNothingAndAFullDiskIsNamed) {
    const QString target = folder() + QStringLiteral("/daten.xml");
    writeFile(target, "alt");
    const struct {
        const char* name;
        std::function<void(QIODevice&)> write;
        bool fileRefused;
    } cases[] = {
        {"a large rowset meets a full disk halfway",
         [](QIODevice& out) {
             MemoryRecordset rows = largeRowset();
             RowsetXml::Write(rows, QString(), out);
         },
         true},
        {"the writer's own fault",
         [](QIODevice& out) {
             out.write("<xml>");
             throw AppError(3021, QStringLiteral("Kein aktueller Datensatz."), QStringLiteral("Test"));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int writes = 0;
        FilePlacement::InjectFaults(
            {.rename = {}, .write = [&writes](const QString&) { return ++writes > 3 ? ENOSPC : 0; }});
        QString why;
        if (c.fileRefused) {
            EXPECT_EQ(FilePlacement::WriteInto(target, c.write, &why), FilePlacement::Outcome::DiskFull);
            EXPECT_GT(writes, 3) << "the disk filled up halfway";
            EXPECT_TRUE(why.contains(QStringLiteral("'daten.xml'"))) << why.toStdString();
            EXPECT_TRUE(why.contains(QDir::toNativeSeparators(folder()))) << why.toStdString();
            EXPECT_TRUE(why.contains(QStringLiteral("Der Datenträger ist voll"))) << why.toStdString();
        } else {
            EXPECT_THROW(FilePlacement::WriteInto(target, c.write, &why), AppError);
        }
        FilePlacement::InjectFaults({});
        EXPECT_EQ(contentOf(target), "alt");
        EXPECT_EQ(entriesOf(folder()), QStringList{"daten.xml"});
    }
}

// A writer handing over many small pieces (as the PDF writer does) costs
// the system a few blocks, not a write per piece. A full disk met at the
// last block, handed over only as the file is finished, after every piece
// was taken, still fails the file with its name and folder, and nothing is
// left.
TEST_F(FilePlacementTest, SmallPiecesGoInBlocksAndAFullLastBlockIsNamed) {
    const QString target = folder() + QStringLiteral("/liste.pdf");
    constexpr int kPieces = 20000;
    const QByteArray piece = "0 0 m 1 1 l S\n";
    bool everyPieceTaken = true;
    const auto write = [&](QIODevice& out) {
        for (int i = 0; i < kPieces; ++i)
            everyPieceTaken = out.write(piece) == piece.size() && everyPieceTaken;
    };
    int writes = 0;
    FilePlacement::InjectFaults({.rename = {}, .write = [&writes](const QString&) {
                                     ++writes;
                                     return 0;
                                 }});
    QString why;
    ASSERT_EQ(FilePlacement::WriteInto(target, write, &why), FilePlacement::Outcome::Placed) << why.toStdString();
    EXPECT_EQ(contentOf(target), piece.repeated(kPieces));
    EXPECT_GT(writes, 1);
    EXPECT_LE(writes, kPieces / 500) << "system writes for " << kPieces << " pieces";

    const int blocks = writes;
    QFile::remove(target);
    writes = 0;
    FilePlacement::InjectFaults(
        {.rename = {}, .write = [&](const QString&) { return ++writes == blocks ? ENOSPC : 0; }});
    EXPECT_EQ(FilePlacement::WriteInto(target, write, &why), FilePlacement::Outcome::DiskFull);
    FilePlacement::InjectFaults({});
    EXPECT_TRUE(everyPieceTaken) << "the last block goes as the file is finished";
    EXPECT_EQ(writes, blocks);
    EXPECT_TRUE(why.contains(QStringLiteral("'liste.pdf'"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QDir::toNativeSeparators(folder()))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("Der Datenträger ist voll"))) << why.toStdString();
    EXPECT_TRUE(entriesOf(folder()).isEmpty());
}

// Placing into a free name never replaces what stands there, a link
// included, and never writes through a link to a file that is not there
// yet; the file to be placed stays.
TEST_F(FilePlacementTest, AFreePlaceIsNeverTakenFromWhatStandsThere) {
    const QString source = env.file(QStringLiteral("neu.xml"));
    const QString target = folder() + QStringLiteral("/daten.xml");
    const QString missing = env.file(QStringLiteral("Buero/Neu.txt"));
    const struct {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"a file", [&] { writeFile(target, "alt"); }},
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(outside(), target)); }},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(missing, target)); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(target)); }},
        {"nothing", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(source, "neu");
        c.plant();
        const bool free = std::string(c.name) == "nothing";
        QString why;
        EXPECT_EQ(FilePlacement::MoveIntoFreePlace(source, target, &why),
                  free ? FilePlacement::Outcome::Placed : FilePlacement::Outcome::Taken);
        EXPECT_EQ(QFile::exists(source), !free);
        if (free) {
            EXPECT_EQ(contentOf(target), "neu");
        }
        EXPECT_FALSE(QFileInfo::exists(missing));
        EXPECT_EQ(contentOf(outside()), "Brief");
        if (QFileInfo(target).isDir() && !QFileInfo(target).isSymLink())
            QDir(target).removeRecursively();
        else
            QFile::remove(target);
    }
}

// What a run that ended left of its own folder is removed entry by entry,
// by name: a link goes, never what it names, and a folder inside (which no
// run of ours makes) keeps what it holds, and so the folder stays.
TEST_F(FilePlacementTest, AStaleFolderIsClearedByNameNotRecursively) {
    const qint64 endedProcess = SecondProcess::idOfAnEndedProcess();
    ASSERT_NE(endedProcess, 0);
    const QString stale =
        folder() + QStringLiteral("/.kopie.ruvoltmp-%1-%2-7").arg(LocalProcess::hostName()).arg(endedProcess);
    const QString clean =
        folder() + QStringLiteral("/.kopie.ruvoltmp-%1-%2-8").arg(LocalProcess::hostName()).arg(endedProcess);
    for (const QString& made : {stale, clean}) {
        ASSERT_TRUE(QDir().mkpath(made));
        writeFile(made + QStringLiteral("/kopie.db"), "halb");
        ASSERT_TRUE(QFile::link(env.file(QStringLiteral("Buero")), made + QStringLiteral("/Buero")));
    }
    ASSERT_TRUE(QDir().mkpath(stale + QStringLiteral("/innen")));
    writeFile(stale + QStringLiteral("/innen/fremd.txt"), "fremd");

    EXPECT_EQ(OwnTemporaryFiles::clearStale(folder()), 1);
    EXPECT_FALSE(QFileInfo::exists(clean));
    EXPECT_EQ(entriesOf(stale), QStringList{"innen"});
    EXPECT_EQ(contentOf(stale + QStringLiteral("/innen/fremd.txt")), "fremd");
    EXPECT_EQ(contentOf(outside()), "Brief");
}
