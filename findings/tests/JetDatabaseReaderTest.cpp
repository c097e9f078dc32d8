/*
 * Round-trips small Jet 4 databases: JetFileWriter writes a file into a temporary folder and
 * JetDatabaseReader has to give back the same values. No expected values are stored; the checks
 * compute them again from the row number, so the formulas in writeFixture and those in the tests
 * have to change together. The same fixture also goes to the mdb command line tools and, cut or
 * altered, back to the reader to see how it refuses bad files.
 */
#include "findings/JetDatabaseReader.h"
#include "findings/tests/support/JetFileWriter.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using Type = JetFileWriter::Type;

// Built in UTC, so no time can fall into a daylight saving gap when days are added, and the
// comparison with the reader's value does not depend on the time zone of the machine.
QDateTime moment(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

class JetDatabaseReaderTest : public ::testing::Test {
protected:
    // Has to stay declared before path: members are initialised in this order, and path asks the
    // folder for its name. The directory is removed with the fixture.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("fixture.mdb"));

    // Two tables; the second with enough rows to fill several pages and
    // every kind of value the imports read, Nulls included.
    void writeFixture(int rows) {
        JetFileWriter writer;
        const int objects = writer.addTable(QStringLiteral("Objektstamm"), {{QStringLiteral("Nummer"), Type::Long},
                                                                           {QStringLiteral("Kundennummer"), Type::Text, 20}});
        writer.addRow(objects, {1, QStringLiteral("100")});
        const int chimneys = writer.addTable(QStringLiteral("Faenge"), {{QStringLiteral("Nummer"), Type::Long},
                                                                       {QStringLiteral("Fangnummer"), Type::Text, 10},
                                                                       {QStringLiteral("Höhe"), Type::Double},
                                                                       {QStringLiteral("PDatum"), Type::DateTime},
                                                                       {QStringLiteral("Gemauert"), Type::Boolean},
                                                                       {QStringLiteral("Anzahl"), Type::Integer},
                                                                       {QStringLiteral("Klasse"), Type::Byte},
                                                                       {QStringLiteral("MaengelText"), Type::Memo}});
        for (int i = 0; i < rows; ++i) {
            // Rows 3, 10, 17 and so on are the ones with Nulls. Nummer, Gemauert and Klasse keep a
            // value even there, so such a row can still be identified.
            const bool empty = i % 7 == 3;
            // The values are chosen to fit their columns: i % 256 stays within a byte (row 255
            // gives 255, row 256 gives 0), and i + 0.25 has an exact binary form, so nothing is
            // lost to rounding.
            writer.addRow(chimneys, {i, empty ? QVariant() : QVariant(QStringLiteral("%1a").arg(i)),
                                     empty ? QVariant() : QVariant(i + 0.25),
                                     empty ? QVariant() : QVariant(moment(2020, 1, 1, 10, 30).addDays(i)), i % 2 == 0,
                                     empty ? QVariant() : QVariant(-i), i % 256,
                                     empty ? QVariant() : QVariant(QStringLiteral("Rußaustritt über Dach %1").arg(i))});
        }
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on without a usable file.
        ASSERT_TRUE(writer.write(path));
    }
};

TEST_F(JetDatabaseReaderTest, ReadsEveryKindOfValueBackOverSeveralPages) {
    writeFixture(900);
    JetDatabaseReader reader;
    ASSERT_TRUE(reader.Open(path)) << reader.Error().toStdString();
    EXPECT_EQ(reader.Tables(), QStringList({QStringLiteral("Objektstamm"), QStringLiteral("Faenge")}));
    // Asked for in lower case although the table was written as "Faenge": names are found
    // regardless of case. The positions checked below are those of the table definition.
    const auto columns = reader.Columns(QStringLiteral("faenge"));
    ASSERT_TRUE(columns.has_value());
    EXPECT_EQ(columns->at(2).name, QStringLiteral("Höhe"));
    EXPECT_EQ(columns->at(3).type, JetDatabaseReader::Type::Date);

    int seen = 0;
    // Neither the order nor the case matches the table. Each row handed to the callback follows
    // this list, so row.at(0) is MaengelText and row.at(1) is Nummer; HÖHE also needs case folding
    // beyond ASCII.
    const QStringList wanted = {QStringLiteral("maengeltext"), QStringLiteral("Nummer"), QStringLiteral("Fangnummer"),
                                QStringLiteral("HÖHE"),        QStringLiteral("PDatum"), QStringLiteral("Gemauert"),
                                QStringLiteral("Anzahl"),      QStringLiteral("Klasse")};
    ASSERT_TRUE(reader.ReadRows(QStringLiteral("Faenge"), wanted, [&](const QVariantList& row) {
        const int i = row.at(1).toInt();
        EXPECT_EQ(i, seen) << "rows come in the order they were written";
        if (i % 7 == 3) {
            // The positions in the wanted list that were written as Null. They must arrive as
            // invalid variants, not as 0 or an empty text.
            for (int column : {0, 2, 3, 4, 6})
                EXPECT_FALSE(row.at(column).isValid()) << "row " << i << " column " << column;
        } else {
            EXPECT_EQ(row.at(0).toString(), QStringLiteral("Rußaustritt über Dach %1").arg(i));
            EXPECT_EQ(row.at(2).toString(), QStringLiteral("%1a").arg(i));
            EXPECT_DOUBLE_EQ(row.at(3).toDouble(), i + 0.25);
            EXPECT_EQ(row.at(4).toDateTime(), moment(2020, 1, 1, 10, 30).addDays(i));
            EXPECT_EQ(row.at(6).toInt(), -i);
        }
        EXPECT_EQ(row.at(5).toBool(), i % 2 == 0);
        EXPECT_EQ(row.at(7).toInt(), i % 256);
        ++seen;
        return true;
    })) << reader.Error().toStdString();
    // The checks inside the callback run only for rows that arrive, so this count is what catches
    // a read that ends early.
    EXPECT_EQ(seen, 900);
}

// The fixtures are read by the project's own reader; Debian's mdbtools are
// an implementation of the format that is not ours.
TEST_F(JetDatabaseReaderTest, OutsideToolsReadTheWrittenFixture) {
    writeFixture(300);
    QProcess tables;
    // The option -1 prints one table name per line, which the split below relies on.
    tables.start(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path});
    // Also false when the program could not be started at all, hence the hint about the package.
    ASSERT_TRUE(tables.waitForFinished()) << "mdb-tables (Debian package mdbtools) must be installed";
    EXPECT_EQ(QString::fromUtf8(tables.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              QStringList({QStringLiteral("Objektstamm"), QStringLiteral("Faenge")}));

    QProcess csv;
    csv.start(QStringLiteral("mdb-export"), {QStringLiteral("-T"), QStringLiteral("%d.%m.%Y %H:%M"), path,
                                             QStringLiteral("Faenge")});
    ASSERT_TRUE(csv.waitForFinished());
    const QStringList lines = QString::fromUtf8(csv.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // One header line and 300 rows, so line n holds row n - 1.
    ASSERT_EQ(lines.size(), 301) << qPrintable(QString::fromUtf8(csv.readAllStandardError()));
    EXPECT_EQ(lines.at(0), QStringLiteral("Nummer,Fangnummer,Höhe,PDatum,Gemauert,Anzahl,Klasse,MaengelText"));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("1,\"1a\",1.25")));
    // Row 1: one day after 1 January 2020, Gemauert 0 because 1 is odd, Anzahl -1, Klasse 1.
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("\"02.01.2020 10:30\",0,-1,1,\"Rußaustritt über Dach 1\"")))
        << lines.at(2).toStdString();
    EXPECT_EQ(lines.at(4), QStringLiteral("3,,,,0,,3,")) << "a row of Nulls";
    EXPECT_TRUE(lines.at(300).startsWith(QStringLiteral("299,\"299a\"")));
}

TEST_F(JetDatabaseReaderTest, RefusesWhatIsNoSoundJetFourFileAndNamesIt) {
    writeFixture(50);
    QFile good(path);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    good.close();

    QByteArray jet3 = bytes;
    jet3[0x14] = 0; // the 2 KB page format
    // Cutting 1000 bytes leaves a broken last page, while cutting 4096 takes away exactly one page
    // and leaves a length that looks regular. The message is only the part of the error text that
    // has to appear.
    const struct {
        const char* name;
        QByteArray content;
        const char* message;
    } cases[] = {
        {"text.mdb", QByteArray("KNR;Datum;LNR\r\n"), "ist keine Jet-Datenbank"},
        {"truncated.mdb", bytes.left(bytes.size() - 1000), "unvollständig oder beschädigt"},
        {"pages.mdb", bytes.left(bytes.size() - 4096), "beschädigt"},
        {"jet3.mdb", jet3, "keine Jet-4-Datenbank"},
    };
    for (const auto& c : cases) {
        const QString file = folder.filePath(QString::fromLatin1(c.name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        // A new reader for each file, so an error text cannot be left over from the case before.
        JetDatabaseReader reader;
        bool complete = reader.Open(file);
        if (complete) // a cut at a page boundary shows when the rows run short
            complete = reader.ReadRows(QStringLiteral("Faenge"), {QStringLiteral("Nummer")},
                                       [](const QVariantList&) { return true; });
        EXPECT_FALSE(complete) << c.name;
        EXPECT_TRUE(reader.Error().contains(QString::fromUtf8(c.message))) << reader.Error().toStdString();
        EXPECT_TRUE(reader.Error().contains(QString::fromLatin1(c.name))) << reader.Error().toStdString();
    }

    // The undamaged file again, now asked for names it lacks. Both reads use one reader, so the
    // second also shows that a failed read does not keep the next from giving its own reason.
    JetDatabaseReader reader;
    ASSERT_TRUE(reader.Open(path));
    auto ignore = [](const QVariantList&) { return true; };
    EXPECT_FALSE(reader.ReadRows(QStringLiteral("Feuerstaetten"), {QStringLiteral("Nummer")}, ignore));
    EXPECT_TRUE(reader.Error().contains(QStringLiteral("Tabelle Feuerstaetten fehlt")));
    EXPECT_FALSE(reader.ReadRows(QStringLiteral("Faenge"), {QStringLiteral("Nummer"), QStringLiteral("Lage")}, ignore));
    EXPECT_TRUE(reader.Error().contains(QStringLiteral("Spalte Lage fehlt in der Tabelle Faenge")));
}

} // namespace
