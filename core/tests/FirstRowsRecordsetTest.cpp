/*
 * Tests a recordset that reads the first rows of a query at once and runs the whole query only
 * when a caller needs more than those. The fixture's open() gives it a forward-only reader, the
 * number of first rows and a function that executes the same SQL and counts its runs in opens.
 * That counter tells the tests where an answer came from: 0 means the rows already read, 1 the
 * whole query. The last test puts the recordset under RecordsetModel and reaches the remaining
 * rows through fetching, sorting and a key search.
 */
#include "core/db/FirstRowsRecordset.h"

#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "core/util/AppError.h"
#include "testsupport/TestEnvironment.h"

#include <QSignalSpy>
#include <functional>

namespace {

// Rows "Name 001" .. "Name 300" in a table of the company database, opened
// with their first rows read and the whole query counted when it opens.
class FirstRowsRecordsetTest : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        db = std::make_unique<clsDatabase>();
        ASSERT_TRUE(db->IsOpen());
        DbTest::run(db->GetConnection(),
                    {"CREATE TABLE Probe (ID AUTOINCREMENT CONSTRAINT PK PRIMARY KEY, Name TEXT(50))"});
        // One transaction around the 300 inserts spares a commit for each row.
        db->GetConnection().BeginTrans();
        // Padding to three digits makes the order by name the same as the order by ID, on which
        // the sorting checks rely.
        for (int n = 1; n <= kRows; ++n)
            DbTest::run(db->GetConnection(), {QStringLiteral("INSERT INTO Probe (Name) VALUES ('Name %1')")
                                                  .arg(n, 3, 10, QLatin1Char('0'))});
        db->GetConnection().CommitTrans();
    }

    // ORDER BY ID gives both runs of the query the same order, so a position found in the first
    // rows means the same row in the whole query, and position n holds ID n. An empty readAhead
    // reads all fields of the first rows.
    std::unique_ptr<FirstRowsRecordset> open(int firstRows, const QString& where = QString(),
                                             const QStringList& readAhead = {}) {
        const QString sql =
            QStringLiteral("SELECT ID, Name FROM Probe ") + where + QStringLiteral(" ORDER BY ID");
        Connection& connection = db->GetConnection();
        // The function runs later, after open() has returned, so it keeps its own copy of the SQL
        // text. It also refers to the fixture and its connection, so the recordset must not
        // outlive them.
        return std::make_unique<FirstRowsRecordset>(connection.OpenForwardOnly(sql), firstRows,
                                                    [this, &connection, sql] {
                                                        ++opens;
                                                        return connection.Execute(sql);
                                                    }, readAhead);
    }

    static constexpr int kRows = 300;
    std::unique_ptr<clsDatabase> db;
    // Counts over all recordsets of a test, so the loops below set it back to 0 for each case.
    int opens = 0;
};

TEST_F(FirstRowsRecordsetTest, WalksItsFirstRowsAndOpensTheWholeQueryBeyondThem) {
    const auto rows = open(100);
    EXPECT_FALSE(rows->AllRowsKnown());
    EXPECT_EQ(rows->RowsKnown(), 100);
    EXPECT_EQ(rows->AbsolutePosition(), 1);
    EXPECT_EQ(rows->Value("name").toString(), "Name 001");
    EXPECT_EQ(rows->FieldAt(1).Value.toString(), "Name 001");
    EXPECT_EQ(rows->FieldIndex("NAME"), 1);
    rows->MovePrevious();
    EXPECT_TRUE(rows->Bof());
    // Before the first row there is no current row, and reading a field throws instead of giving
    // an empty value.
    EXPECT_THROW(rows->Value(0), AppError);
    // Steps from before the start back to row 1, and Move(49) then lands on 1 + 49 = 50.
    rows->MoveNext();
    rows->Move(49);
    EXPECT_EQ(rows->Value(1).toString(), "Name 050");
    rows->SetAbsolutePosition(100);
    EXPECT_EQ(rows->Value(0).toInt(), 100);
    EXPECT_EQ(opens, 0) << "the first rows are served from what was read";

    rows->MoveNext();
    EXPECT_EQ(opens, 0) << "a page ending with the first rows steps off them without reading more";
    rows->MovePrevious();
    EXPECT_EQ(rows->Value(0).toInt(), 100);
    rows->MoveNext();
    // The 100 rows read cannot tell whether there is a row 101, so by the time this is answered
    // the whole query has run and stands on that row.
    EXPECT_FALSE(rows->Eof());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(rows->AbsolutePosition(), 101);
    EXPECT_EQ(rows->Value("Name").toString(), "Name 101");
    EXPECT_TRUE(rows->AllRowsKnown());
    EXPECT_EQ(rows->RecordCount(), kRows);
    rows->MoveFirst();
    EXPECT_EQ(rows->Value("Name").toString(), "Name 001");
    // Going back to the first row uses the query already open and does not run it again.
    EXPECT_EQ(opens, 1);
}

// Whatever needs every row opens the whole query once, on the row the
// recordset stood on.
TEST_F(FirstRowsRecordsetTest, WhatNeedsEveryRowOpensTheWholeQuery) {
    struct Case {
        const char* what;
        std::function<QString(Recordset&)> act;
        QString expected;
    };
    const Case cases[] = {
        {"RecordCount", [](Recordset& r) { return QString::number(r.RecordCount()); }, "300"},
        {"MoveLast",
         [](Recordset& r) {
             r.MoveLast();
             return r.Value("Name").toString();
         },
         "Name 300"},
        {"Find",
         [](Recordset& r) {
             r.Find("Name = 'Name 250'");
             return QString::number(r.AbsolutePosition());
         },
         "250"},
        {"Sort",
         [](Recordset& r) {
             // Sorting just the 10 first rows would bring Name 010 to the top, so Name 300 proves
             // that all rows took part.
             r.SetSort("Name DESC");
             r.MoveFirst();
             return r.Value("Name").toString();
         },
         "Name 300"},
        {"Filter",
         [](Recordset& r) {
             // IDs 296 to 300 remain, five rows, none of which is among the first ten.
             r.SetFilter("ID > 295");
             return QString::number(r.RecordCount());
         },
         "5"},
        {"a row beyond",
         [](Recordset& r) {
             r.SetAbsolutePosition(150);
             return r.Value("Name").toString();
         },
         "Name 150"},
        {"Move beyond",
         [](Recordset& r) {
             // Counted from the row the test has moved to: 5 + 20 = 25.
             r.Move(20);
             return r.Value("Name").toString();
         },
         "Name 025"},
        {"Bookmark",
         [](Recordset& r) {
             // The mark and the row it leads back to lie within the first ten rows, yet using a
             // bookmark still takes the whole query.
             const QVariant mark = r.Bookmark();
             r.MoveFirst();
             r.SetBookmark(mark);
             return r.Value("Name").toString();
         },
         "Name 005"},
    };
    for (const Case& c : cases) {
        opens = 0;
        const auto rows = open(10);
        rows->SetAbsolutePosition(5);
        EXPECT_EQ(c.act(*rows), c.expected) << c.what;
        // Exactly one run, although several of the cases go on to read or move afterwards.
        EXPECT_EQ(opens, 1) << c.what;
        EXPECT_TRUE(rows->AllRowsKnown()) << c.what;
    }
}

// Only the fields a grid shows are read with the first rows; another field
// of a row opens the whole query on that row.
TEST_F(FirstRowsRecordsetTest, AFieldNotReadAheadIsReadFromTheWholeQuery) {
    const std::pair<const char*, std::function<QString(Recordset&)>> reads[] = {
        {"Value by name", [](Recordset& r) { return r.Value("Name").toString(); }},
        {"Value by index", [](Recordset& r) { return r.Value(1).toString(); }},
        {"FieldAt", [](Recordset& r) { return r.FieldAt(1).Value.toString(); }},
    };
    for (const auto& [what, read] : reads) {
        opens = 0;
        // The names to read ahead are matched without regard to case, and one the query does not
        // have is ignored.
        const auto rows = open(10, QString(), {"id", "NoSuchField"});
        rows->SetAbsolutePosition(7);
        EXPECT_EQ(rows->Value("ID").toInt(), 7) << what;
        EXPECT_EQ(rows->FieldAt(0).Value.toInt(), 7) << what;
        EXPECT_EQ(opens, 0) << what << ": a field read ahead is served from what was read";
        // Name was not read ahead, so this read runs the whole query, which has to be placed on
        // row 7 before the value is taken.
        EXPECT_EQ(read(*rows), "Name 007") << what;
        EXPECT_EQ(opens, 1) << what;
        EXPECT_EQ(rows->AbsolutePosition(), 7) << what;
    }
}

TEST_F(FirstRowsRecordsetTest, AQueryOfFewerRowsIsKnownWhole) {
    const auto few = open(100, QStringLiteral("WHERE ID <= 3"));
    // Reading met the end of the query before 100 rows, so the count and the last row are known
    // without a second run.
    EXPECT_TRUE(few->AllRowsKnown());
    EXPECT_EQ(few->RecordCount(), 3);
    few->MoveLast();
    EXPECT_EQ(few->Value("Name").toString(), "Name 003");
    few->MoveNext();
    EXPECT_TRUE(few->Eof());
    // One step past the last row is allowed and gives Eof, a further one throws. From there
    // Move(-2) counts back over row 3 to row 2.
    EXPECT_THROW(few->MoveNext(), AppError);
    few->Move(-2);
    EXPECT_EQ(few->Value("Name").toString(), "Name 002");

    const auto none = open(100, QStringLiteral("WHERE ID < 0"));
    EXPECT_TRUE(none->Eof());
    EXPECT_TRUE(none->Bof());
    EXPECT_EQ(none->RecordCount(), 0);
    // Holds for both recordsets above, including the empty one, which is at its beginning and its
    // end at once.
    EXPECT_EQ(opens, 0);
}

// The grid shows the first rows at once; scrolling to their end (the view's
// fetchMore), sorting or a key search show them all.
TEST_F(FirstRowsRecordsetTest, GridShowsTheFirstRowsAndTheRestWhenItNeedsThem) {
    const auto rows = open(2 * RecordsetModel::PageRows);
    RecordsetModel model;
    model.SetColumns({{.field = "ID"}, {.field = "Name"}});
    model.SetKeyField("ID");
    // The model is given a plain pointer, and ownership stays with the test's unique_ptr.
    model.SetRecordset(rows.get());
    EXPECT_EQ(model.rowCount(), 2 * RecordsetModel::PageRows);
    // Model rows count from 0, so row 127 is the last of the 128 first rows and holds ID 128.
    EXPECT_EQ(model.index(127, 1).data().toString(), "Name 128");
    EXPECT_TRUE(model.canFetchMore({}));
    EXPECT_EQ(opens, 0);

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.fetchMore({});
    // The remaining rows arrive as one insertion, from row 128 to row 299, so the rows already
    // shown stay in place and the view need not start over.
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 128);
    EXPECT_EQ(inserted[0][2].toInt(), kRows - 1);
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.index(kRows - 1, 1).data().toString(), "Name 300");
    EXPECT_EQ(model.index(0, 1).data().toString(), "Name 001");

    const auto sorted = open(2 * RecordsetModel::PageRows);
    model.SetRecordset(sorted.get());
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(model.rowCount(), kRows);
    // With only the first rows sorted, Name 128 would stand here.
    EXPECT_EQ(model.index(0, 1).data().toString(), "Name 300");

    const auto searched = open(2 * RecordsetModel::PageRows);
    model.SetRecordset(searched.get());
    // Key 290 lies beyond the 128 rows read, so the search has to bring in the rest. It returns
    // the row counted from 0.
    EXPECT_EQ(model.RowOfKey(290), 289);
    EXPECT_EQ(model.rowCount(), kRows);
}

} // namespace
