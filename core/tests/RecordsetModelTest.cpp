/*
 * Checks a table model that pages rows out of a recordset, and the grids that show it. A fixture
 * fills a table with 300 rows, opens one recordset on it and hands the model a counting wrapper
 * around that recordset. The tests reach the same current row by two ways, through the model and
 * directly on the recordset, so they can tell whether painting moved it. Changes made directly on
 * the recordset have to be reported to the model afterwards. The last test leaves the fixture's
 * model aside and gives a grid with a frozen search row the same recordset.
 */
#include "core/binding/RecordsetModel.h"

#include "core/binding/FilterRowGrid.h"
#include "core/binding/FilterRowModel.h"

#include "core/base/Registry.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "core/ui/GridHelpers.h"
#include "testsupport/TestEnvironment.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QSignalSpy>
#include <QTableView>

namespace {

// Passes everything to the recordset it wraps and counts the field values
// read, so a test sees how many rows the model touched.
class CountingRecordset final : public Recordset {
public:
    explicit CountingRecordset(Recordset& inner) : inner_(inner) {}
    // Counts single field reads, not rows: a page of 64 rows with four fields adds 256. Reads made
    // directly on the wrapped recordset do not count.
    int valuesRead = 0;

    bool Eof() const override { return inner_.Eof(); }
    bool Bof() const override { return inner_.Bof(); }
    void MoveFirst() override { inner_.MoveFirst(); }
    void MoveLast() override { inner_.MoveLast(); }
    void MoveNext() override { inner_.MoveNext(); }
    void MovePrevious() override { inner_.MovePrevious(); }
    void Move(int rows) override { inner_.Move(rows); }
    int RecordCount() const override { return inner_.RecordCount(); }
    int AbsolutePosition() const override { return inner_.AbsolutePosition(); }
    void SetAbsolutePosition(int position) override { inner_.SetAbsolutePosition(position); }
    int FieldCount() const override { return inner_.FieldCount(); }
    Field FieldAt(int index) const override { return inner_.FieldAt(index); }
    int FieldIndex(const QString& name) const override { return inner_.FieldIndex(name); }
    QStringList FieldNames() const override { return inner_.FieldNames(); }
    QVariant Value(const QString& name) const override {
        // Value is const in the interface, so the counter is raised through a cast. This is
        // defined behaviour only while the wrapper itself is not a const object, as in the
        // fixture.
        ++const_cast<CountingRecordset*>(this)->valuesRead;
        return inner_.Value(name);
    }
    QVariant Value(int index) const override {
        ++const_cast<CountingRecordset*>(this)->valuesRead;
        return inner_.Value(index);
    }
    void SetValue(const QString& name, const QVariant& value) override { inner_.SetValue(name, value); }
    void AddNew() override { inner_.AddNew(); }
    void Update() override { inner_.Update(); }
    void CancelUpdate() override { inner_.CancelUpdate(); }
    void Delete() override { inner_.Delete(); }
    bool EditMode() const override { return inner_.EditMode(); }
    bool Find(const QString& criteria, int skipRows, bool forward) override {
        return inner_.Find(criteria, skipRows, forward);
    }
    void SetFilter(const QString& criteria) override { inner_.SetFilter(criteria); }
    QString Filter() const override { return inner_.Filter(); }
    void SetSort(const QString& orderBy) override { inner_.SetSort(orderBy); }
    QString Sort() const override { return inner_.Sort(); }
    void Requery() override { inner_.Requery(); }
    QVariant Bookmark() const override { return inner_.Bookmark(); }
    void SetBookmark(const QVariant& bookmark) override { inner_.SetBookmark(bookmark); }
    void Close() override { inner_.Close(); }
    bool IsOpen() const override { return inner_.IsOpen(); }
    QString Source() const override { return inner_.Source(); }

private:
    // Not owned: the wrapped recordset must outlive the wrapper. Both also share one current row,
    // since each move is passed on.
    Recordset& inner_;
};

// A fixture table in the program's own company database: rows "Name 001" ..,
// amounts 1000.5 + n, every tenth row with a colour.
class RecordsetModelTest : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        db = std::make_unique<clsDatabase>();
        ASSERT_TRUE(db->IsOpen());
        DbTest::run(db->GetConnection(), {"CREATE TABLE Probe (ID AUTOINCREMENT CONSTRAINT PK PRIMARY KEY, "
                                          "Name TEXT(50), Betrag DOUBLE, Farbe LONG)"});
        // One transaction holds all the inserts, so they do not commit one by one.
        db->GetConnection().BeginTrans();
        // The number is padded to three digits so that text order equals number order: 'Name 002'
        // sorts before 'Name 010'. Row 1 gets the amount 1001.5, and rows 10, 20 and so on up to
        // 300 get the colour 255.
        for (int n = 1; n <= kRows; ++n)
            DbTest::run(db->GetConnection(),
                        {QStringLiteral("INSERT INTO Probe (Name, Betrag, Farbe) VALUES ('Name %1', %2, %3)")
                             .arg(n, 3, 10, QLatin1Char('0'))
                             .arg(1000.5 + n)
                             .arg(n % 10 == 0 ? 255 : 0)});
        db->GetConnection().CommitTrans();
        // Ordered by ID, so grid row r holds ID r + 1 until a test sorts or changes the rows.
        rows = db->GetConnection().Execute(QStringLiteral("SELECT * FROM Probe ORDER BY ID"));
        counting = std::make_unique<CountingRecordset>(*rows);
        // The hidden key still takes column 0, so the tests address Name as column 1 and Betrag as
        // column 2.
        model.SetColumns({{.field = "ID", .header = "ID", .hidden = true},
                          {.field = "Name", .header = "Name"},
                          {.field = "Betrag", .header = "Betrag", .alignment = Qt::AlignRight, .width = 90}});
        model.SetKeyField("ID");
        // The model gets the wrapper and not the recordset itself; otherwise its reads would go
        // uncounted.
        model.SetRecordset(counting.get());
    }
    QString text(int row, int column) const { return model.index(row, column).data().toString(); }

    // More than four pages of 64 rows: the last 44 rows begin a fifth page, which lets a test jump
    // far from the first page.
    static constexpr int kRows = 300;
    // Members are destroyed in reverse order: the model goes first, then the wrapper it reads,
    // then the recordset, and the database last. Keep this order, as each one refers to the one
    // before it.
    std::unique_ptr<clsDatabase> db;
    RecordsetPtr rows;
    std::unique_ptr<CountingRecordset> counting;
    RecordsetModel model;
};

TEST_F(RecordsetModelTest, ReadsOnlyThePagesShownAndLeavesTheCurrentRow) {
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(counting->valuesRead, 0) << "nothing is read before a row is shown";
    // Absolute positions count from 1 and model rows from 0, so position 10 is the row that
    // CurrentRow gives as 9.
    rows->SetAbsolutePosition(10);

    EXPECT_EQ(text(0, 1), "Name 001");
    EXPECT_EQ(text(0, 2), "1.001,50");
    // The edit role gives the plain number, while the display role above gives it with a grouping
    // point, a decimal comma and two places.
    EXPECT_EQ(model.index(0, 2).data(Qt::EditRole).toDouble(), 1001.5);
    const int onePage = RecordsetModel::PageRows * 4; // three columns and the key
    EXPECT_EQ(counting->valuesRead, onePage);
    EXPECT_EQ(text(RecordsetModel::PageRows - 1, 1), "Name 064");
    EXPECT_EQ(counting->valuesRead, onePage) << "a row of the same page is not read again";

    EXPECT_EQ(text(kRows - 1, 1), "Name 300");
    EXPECT_EQ(model.KeyAt(kRows - 1).toInt(), 300);
    // An upper bound and not an exact count, because the last page may be short: 44 rows of four
    // fields make 176 reads instead of 256.
    EXPECT_LE(counting->valuesRead, 2 * onePage);
    EXPECT_EQ(rows->AbsolutePosition(), 10) << "reading for the grid never moves the form's row";
    EXPECT_EQ(model.CurrentRow(), 9);
}

TEST_F(RecordsetModelTest, SortsThroughTheRecordsetAndFindsRowsByKey) {
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(counting->Sort(), "[Name] DESC");
    EXPECT_EQ(text(0, 1), "Name 300");
    // Descending order starts 300, 299, 298, so key 298 is in row 2. A key that no row has gives
    // -1.
    EXPECT_EQ(model.RowOfKey(298), 2);
    EXPECT_EQ(model.RowOfKey(9999), -1);
    // Amounts rise with the ID, so this order equals the original one and row 4 is 'Name 005'
    // again.
    model.sort(2, Qt::AscendingOrder);
    EXPECT_EQ(text(0, 1), "Name 001");
    ASSERT_TRUE(model.MoveTo(4));
    EXPECT_EQ(rows->Value("Name").toString(), "Name 005");
}

TEST_F(RecordsetModelTest, RequeryKeepsTheCurrentRowByKey) {
    ASSERT_TRUE(model.MoveTo(4)); // ID 5
    // rows written elsewhere before it: it moves down a row
    DbTest::run(db->GetConnection(), {"DELETE FROM Probe WHERE ID = 1", "UPDATE Probe SET ID = 0 WHERE ID = 2",
                                      "INSERT INTO Probe (ID, Name) VALUES (-1, 'Neu')",
                                      "INSERT INTO Probe (ID, Name) VALUES (-2, 'Neu')"});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The IDs now start -2, -1, 0, 3, 4, 5, which puts ID 5 in row 5 instead of row 4. One row
    // deleted and two inserted make 301. Requery returns the new row of the key that was current.
    EXPECT_EQ(model.Requery(), 5);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), kRows + 1);
    EXPECT_EQ(rows->Value("ID").toInt(), 5);
    EXPECT_EQ(model.KeyAt(5).toInt(), 5);

    // a row that is gone: the first row becomes current
    DbTest::run(db->GetConnection(), {"DELETE FROM Probe WHERE ID = 5"});
    // With its key gone, the result is -1 although a row is current afterwards, so the return
    // value must not be taken for the current row.
    EXPECT_EQ(model.Requery(), -1);
    EXPECT_EQ(model.CurrentRow(), 0);
}

TEST_F(RecordsetModelTest, RowColoursAlignmentAndRowsAddedOrDeleted) {
    model.SetRowColour([](const Recordset& row, int gridRow) {
        // The stored colour is tested before the stripes: row 9 is odd and would be gray, but
        // holds ID 10 with colour 255 and turns red. Row 0 meets neither test, and the invalid
        // value leaves it without a background.
        const qint64 colour = row.Value("Farbe").toLongLong();
        return colour != 0 ? QVariant(QColor(Qt::red)) : gridRow % 2 ? QVariant(QColor(Qt::gray)) : QVariant();
    });
    EXPECT_EQ(model.index(9, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(model.index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::gray));
    EXPECT_FALSE(model.index(0, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    rows->AddNew();
    rows->SetValue("Name", "Zuletzt");
    rows->Update();
    // The model is told only after Update, when the new row is the current one and CurrentRow
    // gives its place, here the end.
    model.RowAdded(model.CurrentRow());
    EXPECT_EQ(model.rowCount(), kRows + 1);
    EXPECT_EQ(text(kRows, 1), "Zuletzt");

    ASSERT_TRUE(model.MoveTo(0));
    rows->Delete();
    // Takes the row number the record had before it was deleted. Afterwards row 0 must show the
    // next record, not the text read earlier.
    model.RowDeleted(0);
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(text(0, 1), "Name 002");
}

TEST_F(RecordsetModelTest, ComputedAndCheckColumnsCombineFieldsOfTheRow) {
    model.SetColumns(
        {{.field = "ID", .header = "ID", .hidden = true},
         {.field = "Name",
          .header = "Name/Farbe",
          .compute = [](const Recordset& row) -> QVariant {
              // The explicit QString makes the joined text one value that a QVariant can hold,
              // even where + yields a string builder.
              return QString(row.Value("Name").toString() + u'/' + row.Value("Farbe").toString());
          }},
         {.header = "Farbig?",
          .compute = [](const Recordset& row) -> QVariant { return row.Value("Farbe").toInt() != 0; },
          .check = true},
         {.header = "Kaputt", .compute = [](const Recordset& row) { return row.Value("Gibtsnicht"); }},
         {.field = "Farbe", .header = "Farbe", .check = true, .coloured = false}});
    model.SetRowColour([](const Recordset&, int) { return QVariant(QColor(Qt::red)); });
    rows->SetAbsolutePosition(3);

    EXPECT_EQ(text(9, 1), "Name 010/255");
    EXPECT_EQ(model.index(9, 1).data(Qt::EditRole).toString(), "Name 010/255");
    EXPECT_EQ(model.index(9, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.index(8, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.index(9, 2).data().isValid()) << "a check column shows no text";
    EXPECT_FALSE(model.index(9, 1).data(Qt::CheckStateRole).isValid());
    EXPECT_EQ(text(9, 3), "") << "an unknown field empties the cell, not the row";
    EXPECT_EQ(model.index(9, 4).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.index(9, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    // The row colour function returns red for each row, so an empty background here comes from the
    // column's own coloured = false.
    EXPECT_FALSE(model.index(9, 4).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.Value(9, "Name").toString(), "Name 010") << "the field, not the computed text";
    // The compute functions ran on rows 8 and 9 in between, yet the recordset is back at position
    // 3.
    EXPECT_EQ(rows->AbsolutePosition(), 3);

    model.sort(1, Qt::DescendingOrder); // by the computed column's field
    EXPECT_EQ(counting->Sort(), "[Name] DESC");
    EXPECT_EQ(text(0, 1), "Name 300/255");
    model.sort(2, Qt::AscendingOrder); // no field: nothing changes
    EXPECT_EQ(counting->Sort(), "[Name] DESC");
}

TEST_F(RecordsetModelTest, ColumnsFitHeadingAndContentUnlessAWidthIsStored) {
    QTableView grid;
    // The stored widths are looked up under the object name, so the grid needs one before they are
    // loaded.
    grid.setObjectName("cgProbe");
    RecordsetModel::ShowIn(grid, model);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnWidth(2), 90); // a fixed width
    const int nameWidth = grid.fontMetrics().horizontalAdvance("Name 001");
    EXPECT_GE(grid.columnWidth(1), nameWidth);
    EXPECT_LT(grid.columnWidth(1), nameWidth + 60);

    // The number in the name counts columns from 1, so cgProbe_2 is model column 1. The stored
    // 3000 becomes 200 pixels, 15 units to a pixel. Betrag has no stored width and keeps its 90.
    Registry::setValue("Spaltenbreiten", "cgProbe_2", "3000"); // 200 pixels, stored by the user
    Globales::LoadCoolGridColumnWidths(&grid);
    EXPECT_EQ(grid.columnWidth(1), 200);
    EXPECT_EQ(grid.columnWidth(2), 90);
}

} // namespace

// A frozen search row stays over the top of the rows however far they
// scroll, a row brought into view never stops behind it, and what is typed
// into it reaches the grid's owner.
TEST_F(RecordsetModelTest, FrozenSearchRowStaysOnTopWhileTheRowsScroll) {
    FilterRowGrid grid;
    grid.recordsModel()->SetColumns(model.Columns());
    grid.recordsModel()->SetKeyField("ID");
    grid.recordsModel()->SetRecordset(rows.get());
    // Low enough that 300 rows cannot fit, so the grid has to scroll.
    grid.resize(400, 240);
    grid.FreezeSearchRow();
    grid.show();
    QTableView* frozen = grid.frozenSearchRow();
    ASSERT_NE(frozen, nullptr);
    const auto expectOnTop = [&] {
        EXPECT_TRUE(frozen->isVisible());
        EXPECT_EQ(frozen->geometry().top(), grid.viewport()->geometry().top());
        // Row 0 of the grid's own model is the search row as well; the frozen view covers it and
        // must match its height.
        EXPECT_EQ(frozen->height(), grid.rowHeight(0));
    };
    expectOnTop();

    grid.setCurrentIndex(grid.model()->index(250, 1));
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);
    expectOnTop();
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 0) << "the search row does not follow the cursor";
    EXPECT_EQ(frozen->indexAt(QPoint(2, 2)).row(), 0);
    // Scrolling up from row 250 would normally stop with row 20 at the very top edge, just where
    // the frozen row lies.
    grid.scrollTo(grid.model()->index(20, 1));
    EXPECT_GE(grid.visualRect(grid.model()->index(20, 1)).top(), grid.rowHeight(0))
        << "the row is not hidden behind the search row";

    // Typed into the frozen row, the text goes to its own editor, whole.
    QSignalSpy edited(&grid, &FilterRowGrid::searchRowEdited);
    // Without an active window no widget has the focus, and focusWidget below would return null.
    QApplication::setActiveWindow(&grid);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    frozen->setFocus();
    // The first key opens the editor and must also land in it; the remaining keys go to the editor
    // directly, which makes 'N' and 'ame 01' one text.
    QTest::keyClick(frozen, 'N');
    QWidget* editor = QApplication::focusWidget();
    // The editor has to belong to the frozen view and not to the grid beneath it. The assertion
    // also stops the test before a null editor is used.
    ASSERT_TRUE(editor && frozen->isAncestorOf(editor));
    QTest::keyClicks(editor, "ame 01");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor's commit
    QCoreApplication::processEvents(); // the search once the editor has closed
    ASSERT_EQ(edited.size(), 1);
    // The signal carries one text for each column, so index 1 is Name. value() gives an empty
    // string if the list is too short, which fails the comparison instead of crashing.
    EXPECT_EQ(edited.first().at(0).toStringList().value(1), "Name 01");
}

