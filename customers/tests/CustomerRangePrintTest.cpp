/*
 * Covers the choice of customers by number ranges, from the text and SQL of a single range to the
 * dialog that collects them and the files exported from the result. The first test compares the
 * built strings, and the others work on four stored customers, one of whom depends on another. In
 * the dialog, several ranges widen the choice and criteria narrow it. numbers() shows the effect
 * after each step by running the dialog's current statement.
 */
#include "core/db/clsDatabase.h"
#include "customers/CustomerRangeExports.h"
#include "customers/CustomerRangeQuery.h"
#include "customers/frmDSDrucken.h"
#include "customers/tests/support/CustomerFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

using CustomerRangeQuery::SortKey;

TEST(CustomerRangeQueryTest, RangesCriteriaAndSortKeys) {
    const auto both = CustomerRangeQuery::MakeRange("10", "2'0");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->text, "Kundennummer zwischen '10' und '2'0'");
    // The quote in 2'0 is doubled in the SQL but stays single in the text for the user. The second
    // half of the OR brings in customers who depend on a number within the range.
    EXPECT_EQ(both->fragment, "KNR between '10' AND '2''0' OR AbhaengigVon between '10' AND '2''0'");
    EXPECT_EQ(CustomerRangeQuery::MakeRange("5", "[letzter]")->fragment, "KNR >= '5' OR AbhaengigVon >= '5'");
    EXPECT_EQ(CustomerRangeQuery::MakeRange("[Erster]", "7")->text, "Kundennummer kleiner als '7'");
    // The placeholders mean an open end, in any mix of upper and lower case. Open at both ends
    // there is nothing to limit, so no range results.
    EXPECT_FALSE(CustomerRangeQuery::MakeRange("[ERSTER]", "[Letzter]"));

    EXPECT_EQ(CustomerRangeQuery::Condition({}, {}), QString());
    EXPECT_EQ(CustomerRangeQuery::Condition({"c1"}, {}), "WHERE ((c1))");
    EXPECT_EQ(CustomerRangeQuery::Condition({}, {"r1", "r2"}), "WHERE ((r1) OR (r2))");
    // Criteria are joined with AND and ranges with OR. The brackets around each part matter
    // because a range fragment contains an OR of its own.
    EXPECT_EQ(CustomerRangeQuery::Condition({"c1", "c2"}, {"r1", "r2"}),
              "WHERE (((c1) AND (c2)) AND ((r1) OR (r2)))");

    // A key is a column index and a flag for ascending, and index 0 ends the list of keys. In the
    // second case 0 follows the name, so the third key is ignored. Key 6 spreads over five code
    // columns, with the direction written once after the last.
    const struct {
        QList<SortKey> keys;
        const char* clause;
    } sorts[] = {
        {{{0, true}, {3, true}, {1, true}}, ""},                        // "[Ohne]" first: no sort at all
        {{{3, false}, {0, true}, {1, true}}, "ORDER BY DS.NAME1 DESC"}, // third only after a second
        {{{6, true}, {1, false}, {5, true}},
         "ORDER BY DS.Code2a, DS.Code2b, DS.Code2c, DS.Code2d, DS.Code2e ASC, DS.KNR DESC, DS.STR ASC"},
    };
    for (const auto& s : sorts)
        EXPECT_EQ(CustomerRangeQuery::SortClause(s.keys), QString::fromUtf8(s.clause));
}

class RangePrintDialog : public CustomerFixture {
protected:
    RangePrintDialog() {
        const long head = addCustomer("10", "Kopf", {{"ORT", "Graz"}, {"TEL2", "0664"}});
        // Depends on customer 10, so a range that covers just 10 has to find 55 too.
        addCustomer("55", "Unter", {{"AbhaengigVon", "10"}, {"ORT", "Graz"}});
        const long single = addCustomer("30", "Einzel", {{"ORT", "Graz"}, {"eMail", "e@x.at"}});
        addCustomer("40", "Fremd", {{"ORT", "Linz"}});
        addInfoLine(single, 10, "0316 1");
        addInfoLine(single, 16, "Eva");
        addInfoLine(head, 15, "kopf@x.at");
    }

    QStringList numbers(frmDSDrucken& dialog) {
        QStringList result;
        RecordsetPtr rs = db->GetConnection().OpenRecordset(dialog.Statement());
        for (; !rs->Eof(); rs->MoveNext())
            result << rs->Value("KNR").toString();
        return result;
    }
};

TEST_F(RangePrintDialog, RangesTakeInDependantsAndCriteriaNarrow) {
    frmDSDrucken dialog;
    dialog.cmbSort[0]->setCurrentIndex(3); // Name
    // Without a range everybody is listed, by name: Einzel, Fremd, Kopf, Unter.
    EXPECT_EQ(numbers(dialog), (QStringList{"30", "40", "10", "55"}));
    dialog.txtKNRVon->setText("10");
    dialog.txtKNRBis->setText("10");
    dialog.Hinzufuegen();
    dialog.txtKNRVon->setText("30");
    dialog.txtKNRBis->setText("[Letzter]");
    dialog.Hinzufuegen();
    // The two ranges, 10 alone and everything from 30, together cover all four customers again; 55
    // meets both and is still listed once.
    EXPECT_EQ(numbers(dialog), (QStringList{"30", "40", "10", "55"}));
    dialog.ColWhere().Add("#1", "DS.ORT = 'Graz'");
    // The criterion applies on top of the ranges and removes 40, who lives in Linz.
    EXPECT_EQ(numbers(dialog), (QStringList{"30", "10", "55"}));

    dialog.lstKNR->setCurrentRow(-1);
    dialog.lstKNR->clearSelection();
    dialog.Entfernen();
    EXPECT_EQ(interaction().messageTexts().value(0),
              "Wählen Sie bitte vorher einen Eintrag in der Liste aus, den Sie wieder entfernen wollen!");
    dialog.lstKNR->setCurrentRow(1);
    dialog.Entfernen(); // "from 30" goes
    // The range on 10 remains, and 55 stays through its dependence on that number.
    EXPECT_EQ(numbers(dialog), (QStringList{"10", "55"}));
}

TEST_F(RangePrintDialog, ExportsInTheirColumns) {
    clsDatabase database;
    const QString sql = "SELECT DS.* FROM DS WHERE KNR IN ('10', '30') ORDER BY KNR";
    const QString path = env.file("export.txt");
    auto written = [&](CustomerRangeExports::Kind kind) {
        RecordsetPtr rs = database.GetConnection().OpenRecordset(sql);
        EXPECT_TRUE(CustomerRangeExports::Write(kind, *rs, database.GetConnection(), path));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QList<QByteArray> lines = written(CustomerRangeExports::Kind::Organizer).split('\n');
    // The fourth part is the empty rest after the last line break. Splitting at \n leaves the \r
    // at the end of each line, which is why the expected lines carry it.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("KNR\tName\tAdr2\tPLZOrt\tPLZ\tStrasse\tTelefon1\tTelefax1\tTelefon2\t"));
    EXPECT_EQ(lines[1], "10\t10 Kopf \t\t Graz\t\t\t\t\t0664\t\t\t\t\tkopf@x.at\t\t\r");
    EXPECT_EQ(lines[2], "30\t30 Einzel  u. Eva\t\t Graz\t\t\t\t\t0316 1\t\t\t\t\te@x.at\tEva\t\r");

    lines = written(CustomerRangeExports::Kind::Telephone).split('\n');
    EXPECT_EQ(lines[0], "Name\tVorname\tFirma\tTel\tFax\tStrasse\tPLZ\tOrt\teMail\r");
    // This export leaves Kopf's telephone and mail columns empty, although TEL2 and an info line
    // hold such data.
    EXPECT_EQ(lines[1], "Kopf\t\t\t\t\t\t\tGraz\t\r");

    lines = written(CustomerRangeExports::Kind::Standard).split('\n');
    EXPECT_TRUE(lines[0].startsWith("ID\tKNR\t"));
    EXPECT_TRUE(lines[1].contains("\t10\t \t")) << lines[1].constData(); // Null as a blank

    // For these customers the Extra export writes an empty file without even a header, and Write
    // still reports success.
    EXPECT_EQ(written(CustomerRangeExports::Kind::Extra), QByteArray());
}

} // namespace
