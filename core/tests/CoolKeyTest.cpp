/*
 * Drives clsCoolKey, which turns key presses on a QTableView into a search text for one marked
 * column. The helpers send key events straight to the grid, and the tests then read the search
 * text and column or what the callbacks recorded. Search columns count from 1 while Qt's header
 * sections and rows count from 0, so column 3 is section 2. SetCoolGrid chooses the starting
 * column, which is why the model and the hidden or excluded columns are set up before it.
 */
#include "core/ui/clsCoolKey.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// sendEvent delivers the event before it returns, so results can be checked at once without
// running an event loop.
bool pressOnGrid(QWidget& widget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                 const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

// For the letters, digits and punctuation used here, Qt's key code equals the upper-case character
// code, so no lookup table is needed.
void typeOnGrid(QWidget& widget, const QString& text) {
    for (const QChar c : text)
        pressOnGrid(widget, c.toUpper().unicode(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier,
                    QString(c));
}

// Of five columns, 2 is hidden and 4 excluded, which leaves 1, 3 and 5 for the search. Members are
// destroyed in reverse order, so key_ goes before the grid it is attached to, and the grid before
// its model.
class CoolKeyTest : public RuvolTest {
protected:
    void SetUp() override {
        model_.setColumnCount(5);
        model_.setRowCount(3);
        grid_.setModel(&model_);
        grid_.setColumnHidden(1, true); // search column 2
        key_.SetColumnSearchable(4, false);
        key_.SuchBegriffChanged = [this](QString& text, int column) { changes_.append({text, column}); };
        key_.QueryUnload = [this] { ++unloads_; };
        key_.Detailansicht = [this](int row) { details_.append(row); };
    }

    QStandardItemModel model_;
    QTableView grid_;
    clsCoolKey key_;
    QList<QPair<QString, int>> changes_;
    int unloads_ = 0;
    QList<int> details_;
};

TEST_F(CoolKeyTest, TabMovesTheSearchColumnOverEligibleColumnsAndWraps) {
    key_.SetCoolGrid(&grid_);
    EXPECT_EQ(key_.Suchspalte(), 1);
    EXPECT_EQ(key_.HeaderMark(1), clsCoolKey::SearchMark);
    EXPECT_FALSE(model_.headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());

    typeOnGrid(grid_, "ab");
    // Changing the column drops the typed "ab" and reports an empty text together with the new
    // column.
    pressOnGrid(grid_, Qt::Key_Tab);
    EXPECT_EQ(key_.Suchspalte(), 3); // 2 is hidden
    EXPECT_EQ(key_.Suchbegriff(), "");
    EXPECT_EQ(changes_.last(), qMakePair(QString(), 3));
    EXPECT_EQ(key_.HeaderMark(1), 0);
    EXPECT_TRUE(model_.headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_FALSE(model_.headerData(2, Qt::Horizontal, Qt::DecorationRole).isNull());

    pressOnGrid(grid_, Qt::Key_Tab);
    EXPECT_EQ(key_.Suchspalte(), 5); // 4 is excluded
    pressOnGrid(grid_, Qt::Key_Tab);
    EXPECT_EQ(key_.Suchspalte(), 1); // the last wraps to the first
    // Qt delivers Shift+Tab as its own key, Key_Backtab, not as Key_Tab with a modifier.
    pressOnGrid(grid_, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(key_.Suchspalte(), 5); // and back
    key_.SetSuchspalte(3);
    EXPECT_EQ(key_.HeaderMark(3), clsCoolKey::SearchMark);
    EXPECT_TRUE(model_.headerData(4, Qt::Horizontal, Qt::DecorationRole).isNull());
}

TEST_F(CoolKeyTest, AGridWithoutEligibleColumnsKeepsItsColumn) {
    for (int column = 1; column <= 5; ++column)
        key_.SetColumnSearchable(column, false);
    key_.SetCoolGrid(&grid_);
    // Column 0 means that there is no search column, and Tab must not leave that state or loop
    // forever looking for one.
    EXPECT_EQ(key_.Suchspalte(), 0);
    pressOnGrid(grid_, Qt::Key_Tab);
    EXPECT_EQ(key_.Suchspalte(), 0);
}

TEST_F(CoolKeyTest, KeysBuildTheSearchTextAndEachChangeIsReported) {
    key_.SetCoolGrid(&grid_);
    pressOnGrid(grid_, Qt::Key_M, Qt::ShiftModifier, "M");
    pressOnGrid(grid_, Qt::Key_Udiaeresis, Qt::NoModifier, QString::fromUtf8("ü"));
    EXPECT_EQ(key_.Suchbegriff(), QString::fromUtf8("Mü"));
    // The two forms differ: the callback receives "%", the SQL wildcard, while Suchbegriff returns
    // "*" for display.
    pressOnGrid(grid_, Qt::Key_Percent, Qt::ShiftModifier, "%");
    EXPECT_EQ(key_.Suchbegriff(), QString::fromUtf8("Mü*")); // "%" shows as "*"
    EXPECT_EQ(changes_.last().first, QString::fromUtf8("Mü%"));
    typeOnGrid(grid_, "1,-./");
    pressOnGrid(grid_, Qt::Key_7, Qt::KeypadModifier, "7");
    EXPECT_EQ(changes_.last().first, QString::fromUtf8("Mü%1,-./7"));
    pressOnGrid(grid_, Qt::Key_Backspace);
    EXPECT_EQ(changes_.last().first, QString::fromUtf8("Mü%1,-./"));
    const int reported = int(changes_.size());
    // Ctrl+A arrives with the control character 1 as its text, so a non-empty text alone does not
    // make a key part of the search.
    pressOnGrid(grid_, Qt::Key_A, Qt::ControlModifier, "\x01");
    pressOnGrid(grid_, Qt::Key_F5);
    pressOnGrid(grid_, Qt::Key_Plus, Qt::NoModifier, "+");
    EXPECT_EQ(changes_.size(), reported); // other keys change nothing

    // The first Escape clears the text and reports that one change. Only the second, with nothing
    // left to clear, calls QueryUnload, and it reports no change.
    pressOnGrid(grid_, Qt::Key_Escape);
    EXPECT_EQ(changes_.last().first, "");
    EXPECT_EQ(unloads_, 0);
    pressOnGrid(grid_, Qt::Key_Escape);
    EXPECT_EQ(unloads_, 1);
    EXPECT_EQ(changes_.size(), reported + 1);
}

TEST_F(CoolKeyTest, TheOwnerMayChangeTheSearchText) {
    key_.SetCoolGrid(&grid_);
    // The text is passed by reference, and what the callback leaves in it becomes the search text.
    // Typing "a" is cut to nothing and so is "b", while setting "xyz" leaves "xy".
    key_.SuchBegriffChanged = [](QString& text, int) { text.chop(1); }; // shortens until it matches
    typeOnGrid(grid_, "ab");
    EXPECT_EQ(key_.Suchbegriff(), "");
    key_.SetSuchbegriff("xyz");
    EXPECT_EQ(key_.Suchbegriff(), "xy");
}

TEST_F(CoolKeyTest, EnterOpensTheFirstSelectedRowAndIsSwallowedWithoutOne) {
    key_.SetCoolGrid(&grid_);
    grid_.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_.clearSelection();
    // Enter without a selection is still accepted but must not call Detailansicht.
    EXPECT_TRUE(pressOnGrid(grid_, Qt::Key_Return));
    EXPECT_TRUE(details_.isEmpty());
    grid_.selectRow(2);
    pressOnGrid(grid_, Qt::Key_Return);
    EXPECT_EQ(details_, QList<int>({2}));
}

// The owner re-queries on every change; here it finds the first row of its
// sorted list that starts with the search text and selects it.
TEST_F(CoolKeyTest, TypingFindsTheRowInTwentyThousand) {
    QStandardItemModel big(20000, 2);
    for (int row = 0; row < big.rowCount(); ++row) {
        big.setItem(row, 0, new QStandardItem(QString::number(row)));
        // Padding to five digits makes alphabetical order match row order, which the binary search
        // below relies on.
        big.setItem(row, 1, new QStandardItem(QStringLiteral("Name%1").arg(row, 5, 10, QChar(u'0'))));
    }
    QTableView grid;
    grid.setModel(&big);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    clsCoolKey key;
    key.SetCoolGrid(&grid);
    // Finds the first row whose text is not less than the search text, in about 15 steps for 20000
    // rows. "name1234" sorts just before "Name12340", which gives row 12340, and a further "5"
    // leads to 12345.
    key.SuchBegriffChanged = [&](QString& text, int column) {
        int low = 0, high = big.rowCount();
        while (low < high) {
            const int mid = (low + high) / 2;
            if (big.item(mid, column - 1)->text().compare(text, Qt::CaseInsensitive) < 0)
                low = mid + 1;
            else
                high = mid;
        }
        grid.selectRow(low);
    };
    // The search starts in column 1, which holds the bare numbers, so Tab is needed to reach the
    // names.
    pressOnGrid(grid, Qt::Key_Tab);
    EXPECT_EQ(key.Suchspalte(), 2);
    typeOnGrid(grid, "name1234");
    EXPECT_EQ(grid.currentIndex().row(), 12340);
    typeOnGrid(grid, "5");
    EXPECT_EQ(grid.currentIndex().row(), 12345);
}

} // namespace
