/*
 * Takes a row of seven master tables through its life in editor, combo box and grid: create, find,
 * list, change, refuse deletion while in use, delete. The differences between the tables sit in
 * kCases, and one parameterised test runs the same steps over them and checks the outcome by SQL.
 * The remaining tests cover untouched new rows, a row changed elsewhere during editing, saving
 * without a current row, and the layout. The form methods work on the fields of a MasterEditor, so
 * the editor is built on the table before they are called.
 */
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "reference/MasterEditor.h"
#include "reference/clsBA.h"
#include "reference/clsBanken.h"
#include "reference/clsBehoerde.h"
#include "reference/clsDLM.h"
#include "reference/clsGS.h"
#include "reference/clsKennungen.h"
#include "reference/clsZB.h"
#include "reference/tests/support/ReferenceFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <functional>

namespace {

// Enters text as a user would, in a combo box or a line edit; no other kind of control is
// expected. The ASSERT leaves only this helper, so after a missing control the test is marked as
// failed but the caller goes on.
void type(QWidget* control, const QString& text) {
    ASSERT_NE(control, nullptr);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(text);
    else
        qobject_cast<QLineEdit*>(control)->setText(text);
}

// Reads back from the same two kinds of control that type writes to. The control must exist.
QString shown(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    return qobject_cast<QLineEdit*>(control)->text();
}

// Column 0 holds the key, and it can be read from the model even when the view hides it. Comparing
// as text makes the integer type of the key irrelevant. Returns -1 when no row has the key.
int gridRowOf(QTableView& grid, const QVariant& key) {
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        if (grid.model()->index(row, 0).data().toString() == key.toString())
            return row;
    return -1;
}

// One table's input and expected results for the shared test. The last three fields belong
// together: either all are set, or all are null for a table without a delete guard.
struct TableCase {
    const char* name;
    std::function<std::shared_ptr<MasterTable>()> make;
    QList<std::pair<const char*, const char*>> entries; // typed into the editor for a new row
    // The combo entry of the new row, compared before the edit below is made.
    const char* comboText;
    const char* editControl; // changed and saved afterwards
    const char* editText;
    const char* editColumn;
    QVariant stored;     // the column's value after that save
    const char* useSql;  // puts the row in use ("%1" its key); null: no delete guard
    const char* refusal; // the start of the guard's message
    const char* freeSql; // ends that use
};

// Returns a factory instead of an object, because kCases is built at program start, before a
// fixture has set up the database. The table is opened only when the test calls the factory.
template <class T> std::function<std::shared_ptr<MasterTable>()> make() {
    return [] { return std::make_shared<T>(); };
}

// Entries are read back from the editor and compared literally, so they must be written the way
// the editor formats them, such as "1.234,50" with a German thousands point and decimal comma. The
// stored value is compared as a number: "2.000,25" typed becomes 2000.25 in the column.
const TableCase kCases[] = {
    {"BA",
     make<clsBA>(),
     {{"Text1", "7"}, {"Text2", "GS"}, {"Text4", "Gasfeuerung"}},
     "7 - Gasfeuerung (GS)",
     "Text4",
     "Gas",
     "BAText",
     QStringLiteral("Gas"),
     "INSERT INTO DLSoll (Bauart) VALUES (%1)",
     "Diese Bauart wird noch verwendet",
     "DELETE FROM DLSoll"},
    {"DLM",
     make<clsDLM>(),
     {{"Text1", "5"}, {"Text4", "Monatlich"}, {"txtMonat0", "X"}},
     "5 - Monatlich",
     "Text4",
     "Quartal",
     "DLMMustername",
     QStringLiteral("Quartal"),
     nullptr,
     nullptr,
     nullptr},
    {"ZB",
     make<clsZB>(),
     {{"Text1", "30"}, {"Text4", "8"}, {"Text2", "2,50"}},
     "30 Tage Netto, 8 Tage mit 2,50% Skonto",
     "Text2",
     "3",
     "Skonto",
     3.0,
     nullptr,
     nullptr,
     nullptr},
    {"GS",
     make<clsGS>(),
     {{"Text1", "7"},
      {"Text2", "Hans Huber"},
      {"Text4", "HH"},
      {"Text3", "1.234,50"},
      {"cmbSpeicherort", "SD Card"}},
     "Hans Huber (HH)",
     "Text3",
     "2.000,25",
     "Geselle_Istlohn",
     2000.25,
     "INSERT INTO DS (KNR, Stammgeselle) VALUES ('1', %1)",
     "Sie können den Gesellen nicht löschen, er ist als Stammgeselle bei 1 Kunden eingetragen!",
     "DELETE FROM DS"},
    {"Behoerde",
     make<clsBehoerde>(),
     {{"Text1", "2"}, {"Text2", "BH Graz"}},
     "2 - BH Graz", // no brackets without a contact person
     "Text6",
     "Graz",
     "Ort",
     QStringLiteral("Graz"),
     "INSERT INTO DS (KNR, BehoerdeID) VALUES ('1', %1)",
     "Diese Behörde wird noch verwendet",
     "DELETE FROM DS"},
    {"Kennungen",
     make<clsKennungen>(),
     {{"Text1", "1"}, {"Text4", "B"}, {"Text2", "Barzahlung"}, {"Text6", "2800"}},
     "B  - Barzahlung",
     "Text6",
     "2810",
     "KennungFibuKonto",
     2810,
     nullptr,
     nullptr,
     nullptr},
    {"Banken",
     make<clsBanken>(),
     {{"Text1", "1"}, {"Text4", "R"}, {"Text2", "Raiffeisen"}, {"Text3", "38000"}, {"Text5", "123456"}},
     "R  - Raiffeisen (38000)",
     "Text8",
     "RZOOAT2L",
     "BankBIC",
     QStringLiteral("RZOOAT2L"),
     nullptr,
     nullptr,
     nullptr},
};

// Adds the table case as parameter to the database fixture, so each case runs as a test of its
// own.
class MasterTableRows : public ReferenceFixture, public ::testing::WithParamInterface<TableCase> {};

TEST_P(MasterTableRows, CreateFindSaveListAndDelete) {
    const TableCase& c = GetParam();
    std::shared_ptr<MasterTable> table = c.make();
    ASSERT_TRUE(table->IsOpen());
    // Table and key names come from the definition, which lets the same SQL serve all cases.
    const QString name = QString::fromUtf8(table->Definition().table);
    const QString key = QString::fromUtf8(table->Definition().keyColumn);
    MasterEditor editor(*table, nullptr);

    table->FillNeu();
    for (const auto& [control, text] : c.entries)
        type(editor.Control(QString::fromUtf8(control)), QString::fromUtf8(text));
    ASSERT_TRUE(table->CreateFromForm());
    EXPECT_TRUE(table->Changed());
    table->Requery();
    // The new row is taken to be the one with the highest key. The row count would not do, since
    // Behoerde already holds an entry of its own.
    const QVariant id = scalar(QStringLiteral("SELECT Max(") + key + QStringLiteral(") FROM ") + name);

    // found again, the fields show what was typed
    table->FillNeu();
    // The fields were reset just before, so what they show after FillForm comes from the stored
    // row and is not left over from typing.
    ASSERT_TRUE(table->Find(key + QStringLiteral(" = ") + id.toString()));
    table->FillForm();
    for (const auto& [control, text] : c.entries)
        EXPECT_EQ(shown(editor.Control(QString::fromUtf8(control))), QString::fromUtf8(text)) << control;

    QComboBox combo;
    table->SetContainer(&combo);
    table->FillContainer();
    // Searched by key, since the list can hold other rows and the position is not known.
    const int item = combo.findData(id.toLongLong());
    ASSERT_GE(item, 0);
    EXPECT_EQ(combo.itemText(item), QString::fromUtf8(c.comboText));

    // Positions on the row again, so the save hits it whatever filling the list did to the current
    // row. The other fields still hold their values from FillForm, and only one is changed.
    ASSERT_TRUE(table->Find(key + QStringLiteral(" = ") + id.toString()));
    type(editor.Control(QString::fromUtf8(c.editControl)), QString::fromUtf8(c.editText));
    ASSERT_TRUE(table->SaveFromForm());
    EXPECT_EQ(scalar(QStringLiteral("SELECT ") + QString::fromUtf8(c.editColumn) + QStringLiteral(" FROM ") +
                     name + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ") + id.toString()),
              c.stored);
    // the class's rows show the stored value without being read again
    EXPECT_EQ(table->CurrentValue(QString::fromUtf8(c.editColumn)), c.stored);

    const QString count = QStringLiteral("SELECT Count(*) FROM ") + name + QStringLiteral(" WHERE ") + key +
                          QStringLiteral(" = ") + id.toString();
    QTableView grid;
    if (c.useSql) {
        // The use is entered while the table is already open, so the guard has to notice it at the
        // moment of deletion.
        exec(QString::fromUtf8(c.useSql).arg(id.toString()));
        table->SetContainer(&grid);
        table->FillContainer();
        table->DeleteRow(gridRowOf(grid, id));
        // A refused deletion must leave the row in the database and also in the grid.
        EXPECT_EQ(scalar(count).toInt(), 1);
        EXPECT_GE(gridRowOf(grid, id), 0);
        ASSERT_FALSE(interaction().messageTexts().isEmpty());
        // Only the start is compared, because a message can go on with a list of the places of
        // use, as the one for BA does.
        EXPECT_TRUE(interaction().messageTexts().last().startsWith(QString::fromUtf8(c.refusal)))
            << qPrintable(interaction().messageTexts().last());
        // With the use gone, the very same row must be deletable below.
        exec(QString::fromUtf8(c.freeSql));
    }
    // Set here again because tables without a guard skipped the block above and have no grid yet.
    table->SetContainer(&grid);
    table->FillContainer();
    table->DeleteRow(gridRowOf(grid, id));
    EXPECT_EQ(scalar(count).toInt(), 0);
    // The grid is not refilled after the deletion, so DeleteRow itself has to take the row out of
    // it.
    EXPECT_EQ(gridRowOf(grid, id), -1);
}

// The name becomes part of the test's name, so it must be unique and consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(SevenTables, MasterTableRows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A new row without typing stores "0" in its number fields and empty texts.
TEST_F(ReferenceFixture, NewRowWithoutTypingStoresZerosAndEmptyTexts) {
    auto zb = std::make_shared<clsZB>();
    MasterEditor editor(*zb, nullptr);
    // No field is touched between FillNeu and CreateFromForm, so the stored values are the ones a
    // new row starts with.
    zb->FillNeu();
    ASSERT_TRUE(zb->CreateFromForm());
    EXPECT_EQ(scalar(QStringLiteral("SELECT FaelligNetto + FaelligSkonto + Skonto FROM ZB")).toDouble(), 0.0);
    auto dlm = std::make_shared<clsDLM>();
    MasterEditor patterns(*dlm, nullptr);
    dlm->FillNeu();
    ASSERT_TRUE(dlm->CreateFromForm());
    EXPECT_EQ(scalar(QStringLiteral("SELECT DLMMustername FROM DLM")).toString(), QString());
}

// A row another workstation changed or deleted since the editor showed it
// is not overwritten without a word; the question comes before the write
// lock is taken.
TEST_F(ReferenceFixture, ARowChangedOrDeletedElsewhereIsNotOverwrittenSilently) {
    exec(QStringLiteral("INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES (1, 30, 8, 2)"));
    auto terms = std::make_shared<clsZB>();
    MasterEditor editor(*terms, nullptr);
    // The editor now shows 30, 8 and 2, the state against which a change made elsewhere has to be
    // noticed.
    ASSERT_TRUE(terms->Find(QStringLiteral("ID = 1")));
    terms->FillForm();
    type(editor.Control(QStringLiteral("Text2")), QStringLiteral("3"));
    // This changes a different field from the one being typed, and the save must ask all the same.
    exec(QStringLiteral("UPDATE ZB SET FaelligNetto = 14 WHERE ID = 1"));
    // The callback runs inside SaveFromForm while the question is open. The second connection
    // plays the other workstation, and its update would not go through if the save already held
    // the write lock.
    interaction().answerMessageWith([](const QString&) {
        clsDatabase other; // no lock is held while the question is open
        EXPECT_NE(other.ADORecordset(QStringLiteral("UPDATE ZB SET FaelligSkonto = 7 WHERE ID = 1")),
                  nullptr);
        return int(MsgResult::No);
    });
    // On No the save fails and the row is loaded again: the typed 3 is dropped, the net days show
    // 14 and the stored percentage stays 2.
    EXPECT_FALSE(terms->SaveFromForm());
    EXPECT_EQ(shown(editor.Control(QStringLiteral("Text1"))), QStringLiteral("14"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Skonto FROM ZB")).toDouble(), 2.0);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(QStringLiteral(
        "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert (Tage netto).")))
        << qPrintable(interaction().messageTexts().first());

    // The reload shows what was stored while the question was open too;
    // saved over that, nothing is asked.
    EXPECT_EQ(shown(editor.Control(QStringLiteral("Text4"))), QStringLiteral("7"));
    type(editor.Control(QStringLiteral("Text2")), QStringLiteral("3"));
    EXPECT_TRUE(terms->SaveFromForm());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Skonto FROM ZB")).toDouble(), 3.0);
    EXPECT_EQ(interaction().messageTexts().size(), 1);

    // Changed again elsewhere: overwritten on Yes.
    exec(QStringLiteral("UPDATE ZB SET Skonto = 1 WHERE ID = 1"));
    type(editor.Control(QStringLiteral("Text2")), QStringLiteral("4"));
    // The answer has to be set before the save, which asks while it runs. Yes puts the typed 4
    // over the 1 stored elsewhere.
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(terms->SaveFromForm());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Skonto FROM ZB")).toDouble(), 4.0);
    EXPECT_EQ(interaction().messageTexts().size(), 2);

    exec(QStringLiteral("DELETE FROM ZB"));
    // A deleted row is not inserted again, and the field keeps its 4, so the user's input is not
    // lost.
    EXPECT_FALSE(terms->SaveFromForm());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM ZB")).toInt(), 0);
    EXPECT_EQ(shown(editor.Control(QStringLiteral("Text2"))), QStringLiteral("4"));
    EXPECT_TRUE(interaction().messageTexts().last().contains(QStringLiteral("gelöscht")));
}

// Without a current row there is nothing to update.
TEST_F(ReferenceFixture, SaveWithoutCurrentRowWritesNothing) {
    clsBanken banks;
    MasterEditor editor(banks, nullptr);
    // Neither FillNeu nor Find has run, so the typed text belongs to no row.
    type(editor.Control(QStringLiteral("Text2")), QStringLiteral("Sparkasse"));
    EXPECT_FALSE(banks.SaveFromForm());
    EXPECT_FALSE(banks.Changed());
}

// A long label must not push the fields and their pickers out of a window of normal width.
TEST_F(ReferenceFixture, LongLabelLeavesTheFieldsTheirWidth) {
    clsGS journeymen;
    MasterEditor editor(journeymen, nullptr);
    editor.resize(800, 600);
    editor.show();
    // Lets the layout run for the shown window, as the widths read below are not settled before
    // that.
    QCoreApplication::processEvents();
    QWidget* folder = editor.Control(QStringLiteral("txtSycOrdner"));
    ASSERT_NE(folder, nullptr);
    // The picker button is found by the name of its field with "Picker" appended.
    auto* picker = editor.findChild<QPushButton*>(QStringLiteral("txtSycOrdnerPicker"));
    ASSERT_NE(picker, nullptr);
    // Measured against the actual width of the window: at 800 pixels the field needs at least 266.
    EXPECT_GE(folder->width(), editor.width() / 3);
    // The picker's right edge is converted to editor coordinates first, since its own position is
    // relative to its parent widget.
    EXPECT_LE(picker->mapTo(&editor, QPoint(picker->width(), 0)).x(), editor.width());
}

} // namespace
