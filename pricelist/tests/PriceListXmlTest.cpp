/*
 * Runs the price list's XML import and export, clsPL::LoadXML and SaveXML, against the table PL of
 * the test database. The answers to the import's questions are queued first, then the file is
 * loaded, and the tests compare the message texts and the rows of PL. The fixture file holds three
 * rows for two numbers, 1000, 1100 and 1000 again, so even an empty list meets the overwrite
 * question. The export test feeds the written file back into the import, and the last test loads
 * files that must leave the list as it was.
 */
#include "core/db/RowsetXml.h"

#include "core/base/AppPath.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "pricelist/clsPL.h"
#include "pricelist/tests/support/PriceListFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Built from the path of this source, so the data folder is looked up beside the test and not
// beside the test program.
const QString kFixture =
    QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/preisliste-fixture.xml"));

class PriceListXmlTest : public PriceListFixture {
protected:
    // Every column of an entry, by name, without its ID.
    QVariantMap entry(const QString& lnr) {
        // An unknown number gives an empty map. value() on it returns an invalid QVariant, for
        // which isNull() is true as well.
        QVariantMap values;
        RecordsetPtr rs =
            db->GetConnection().Execute("SELECT * FROM PL WHERE LNR = '" + lnr + "' ORDER BY ID");
        if (rs->Eof())
            return values;
        // The ID is left out because the database assigns a new one on each import. Without it,
        // two maps of the same entry can be compared as a whole.
        for (int i = 0; i < rs->FieldCount(); ++i)
            if (rs->FieldAt(i).Name != "ID")
                values.insert(rs->FieldAt(i).Name, rs->FieldAt(i).Value);
        return values;
    }

    // The answers must be queued before LoadXML, since the questions come up inside that call. The
    // first answer belongs to the import question, the following ones to the overwrite questions
    // in the order of the rows.
    void importFile(clsPL& pl, const QString& file, QList<int> answers) {
        for (int answer : answers)
            interaction().answerMessage(answer);
        pl.LoadXML(file);
    }
};

TEST_F(PriceListXmlTest, ImportsTheRowsetIntoAnEmptyList) {
    clsPL pl;
    importFile(pl, kFixture, {MsgResult::Yes, MsgResult::No}); // import 3; keep the first 1000
    EXPECT_EQ(interaction().messageTexts().value(0), "Wollen Sie 3 Preislisteneinträge importieren?");
    EXPECT_EQ(interaction().messageTexts().value(1),
              QString::fromUtf8("Wollen Sie den bestehenden Preislisteneintrag 1000 überschreiben?"));
    // Three rows give two entries: the second 1000 meets the one just imported and is turned down.
    EXPECT_EQ(scalar("SELECT Count(*) FROM PL").toInt(), 2);

    const QVariantMap first = entry("1000");
    const struct {
        const char* column;
        QVariant value;
    } expected[] = {
        {"Code", "K"},
        {"Bezeichnung", "Kehrung & Reinigung"},
        {"Tariftext", "pulizia"},
        {"Einheit", "Stk."},
        {"Preis2", 13.75},
        {"Zuschlag3", 1.0},
        {"Objektgebuehr", 3.3},
        {"Preis3Neu", 15.5},
        {"Zuschlag1Neu", 0.55},
        {"BerechnungAbNeu", 3},
        {"SonderBauart", 4},
        {"Zeit2", 12.5},
        {"ZeitZuschlag3", 2.0},
        {"Kommentar", "Preis \"lt. Tarif\""},
    };
    // Compared as text, so that the numeric type a column comes back with does not matter: 3 and
    // 3.0 both read "3".
    for (const auto& e : expected)
        EXPECT_EQ(first.value(e.column).toString(), e.value.toString()) << e.column;
    // Compared as a date, because the text of a QVariant differs between a date and a date with a
    // time.
    EXPECT_EQ(first.value("GueltigAb").toDate(), QDate(2027, 4, 1));
    EXPECT_NE(first.value("Tarifposition").toInt(), 0);
    EXPECT_EQ(first.value("Teiler").toInt(), 0);
    EXPECT_NE(scalar("SELECT ID FROM PL WHERE LNR = '1000'").toInt(), 7); // the database numbers the entries

    const QVariantMap second = entry("1100");
    EXPECT_TRUE(second.value("Code").isNull());
    EXPECT_TRUE(second.value("GueltigAb").isNull());
    EXPECT_TRUE(second.value("Preis2").isNull());
    // the lookups know the new entries at once
    EXPECT_NE(pl.LeistungsnummerToID("1100"), 0);
}

TEST_F(PriceListXmlTest, ExportWritesTheRowsetAndNumbersItsName) {
    clsPL pl;
    importFile(pl, kFixture, {MsgResult::Yes, MsgResult::No});
    // Drops the import's questions, so that message 0 is the one of the export.
    interaction().clear();
    const QString first = pl.SaveXML(Globales::AppFile("preisliste.xml"));
    EXPECT_EQ(first, Globales::AppFile("preisliste.xml"));
    EXPECT_EQ(interaction().messageTexts().value(0),
              "Die Preisliste wurde erfolgreich exportiert nach: \n" + first);
    // Leaves an empty file under the first numbered name. With preisliste.xml and preisliste_1.xml
    // both taken, the second export has to go on to _2.
    QFile(Globales::AppFile("preisliste_1.xml")).open(QIODevice::WriteOnly);
    EXPECT_EQ(pl.SaveXML(Globales::AppFile("preisliste.xml")), Globales::AppFile("preisliste_2.xml"));

    QFile written(first);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const std::optional<RowsetXml::Table> table = RowsetXml::Read(written);
    // Must stop the test here, since the lines below dereference the table.
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->columns.size(), 38);
    ASSERT_EQ(table->rows.size(), 2);

    // Emptied and imported again, the list is the same.
    const QVariantMap before1000 = entry("1000");
    const QVariantMap before1100 = entry("1100");
    exec("DELETE FROM PL");
    // One answer is enough: the list is empty and the export holds each number once, so no
    // overwrite question follows.
    importFile(pl, first, {MsgResult::Yes});
    EXPECT_EQ(entry("1000"), before1000);
    EXPECT_EQ(entry("1100"), before1100);
}

TEST_F(PriceListXmlTest, ImportAsksBeforeItOverwrites) {
    addEntry("1000", {{"Bezeichnung", "Alt"}, {"Preis1", 1.0}});
    addEntry("1100", {{"Bezeichnung", "Eigene"}, {"Preis1", 2.0}});
    clsPL pl;
    // import; overwrite 1000; keep 1100; overwrite 1000 again with its duplicate
    importFile(pl, kFixture, {MsgResult::Yes, MsgResult::Yes, MsgResult::No, MsgResult::Yes});
    EXPECT_EQ(scalar("SELECT Count(*) FROM PL").toInt(), 2);
    // The rows are applied in file order, so the last 1000 wins. Its Null also replaces the Code
    // "K" that the first 1000 had brought.
    EXPECT_EQ(entry("1000").value("Bezeichnung").toString(), "Doppelt");
    EXPECT_EQ(entry("1000").value("Preis1").toDouble(), 99.0);
    EXPECT_TRUE(entry("1000").value("Code").isNull()); // a Null of the file is copied
    EXPECT_EQ(entry("1100").value("Bezeichnung").toString(), "Eigene");

    interaction().clear();
    importFile(pl, kFixture, {MsgResult::No}); // no import at all
    // A No to the first question ends the import before any entry is asked about.
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(entry("1000").value("Bezeichnung").toString(), "Doppelt");
}

TEST_F(PriceListXmlTest, FilesThatAreNoRowsetAreRefused) {
    addEntry("1000");
    clsPL pl;
    pl.LoadXML(env.file("fehlt.xml")); // no such file: nothing is said
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    // In turn: an empty file, broken XML, well-formed XML that is no rowset, and a proper rowset
    // with a word in a float column.
    const struct {
        const char* name;
        const char* content;
    } files[] = {
        {"leer.xml", ""},
        {"kaputt.xml", "<xml><s:Schema"},
        {"fremd.xml", "<?xml version='1.0'?><liste><eintrag LNR='1000'/></liste>"},
        {"falscher-wert.xml",
         "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-"
         "00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema "
         "id='RowsetSchema'><s:ElementType name='row'><s:AttributeType name='Preis1'><s:datatype "
         "dt:type='float'/></s:AttributeType></s:ElementType></s:Schema><rs:data><z:row "
         "Preis1='zwölf'/></rs:data></xml>"},
    };
    for (const auto& f : files) {
        QFile file(env.file(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.content);
        // Closed before loading, so that the buffered content is on disk when LoadXML opens the
        // file.
        file.close();
        interaction().clear();
        pl.LoadXML(file.fileName());
        EXPECT_EQ(interaction().messageTexts(),
                  QStringList{QString::fromUtf8(
                      "Die Importdatei enthält keine Daten oder konnte nicht geöffnet werden!")})
            << f.name;
    }
    // Entry 1000 from the start is still the only one, so a refused file adds nothing.
    EXPECT_EQ(scalar("SELECT Count(*) FROM PL").toInt(), 1);
}

} // namespace
