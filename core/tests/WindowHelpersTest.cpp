// Window places, column widths, selected rows, status text, focus helpers,
// help and the system helpers.
#include "core/ui/WindowHelpers.h"

#include "core/base/Registry.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/QtTranslations.h"
#include "core/ui/SystemHelpers.h"
#include "core/util/AppError.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <optional>
#include <vector>

namespace {

// Registry section of the window places. A key is the window's object name plus a suffix:
// _WINDOW_L, _T, _W, _H or _STATE.
const QString kWindows = QStringLiteral("Fenster");

// A missing or unreadable value reads as 0, so a comparison with a place other than zero also
// fails when nothing was stored.
double stored(const QString& key) {
    return Registry::value(kWindows, key).toDouble();
}

// The object name becomes part of the keys under which column widths are stored, so two grids of
// the same name share their widths. The model belongs to the grid and goes with it; its five rows
// give the selection test something to select.
std::unique_ptr<QTableView> gridWithColumns(const QString& name, int columns) {
    auto grid = std::make_unique<QTableView>();
    grid->setObjectName(name);
    auto* model = new QStandardItemModel(5, columns, grid.get());
    grid->setModel(model);
    return grid;
}

// Returns nothing because the ASSERT macros need a void function. A failed open ends only this
// helper, not the test that called it. The file is closed, and so written out, when the QFile goes
// out of scope.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

using WindowPlaces = RuvolTest;

TEST_F(WindowPlaces, NormalWindowComesBackAtItsPlaceInTwips) {
    // Places are stored in twips, not pixels. At 96 dpi a pixel is 15 twips, so the left edge 40
    // is stored as 600 and the width 400 as 6000.
    const double twips = Globales::TwipsPerPixel();
    {
        QWidget form;
        form.setObjectName(QStringLiteral("frmBA"));
        form.setGeometry(40, 60, 400, 300);
        Globales::SaveWindowPos(&form);
    }
    // The state is stored as text: 0 is normal, and the next test uses 1 for minimised and 2 for
    // maximised.
    EXPECT_EQ(Registry::value(kWindows, QStringLiteral("frmBA_WINDOW_STATE")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("frmBA_WINDOW_L")), 40 * twips);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("frmBA_WINDOW_W")), 400 * twips);
    // A second window with the same object name finds the stored place. It starts at another
    // rectangle, so a restore that did nothing would be noticed.
    QWidget again;
    again.setObjectName(QStringLiteral("frmBA"));
    again.setGeometry(0, 0, 100, 100);
    Globales::RestoreWindowPos(&again);
    EXPECT_EQ(again.geometry(), QRect(40, 60, 400, 300));
}

TEST_F(WindowPlaces, MaximisedKeepsTheLastNormalRectangleMinimisedReopensNormal) {
    QWidget form;
    form.setObjectName(QStringLiteral("frmGS"));
    form.setGeometry(30, 30, 500, 400);
    Globales::SaveWindowPos(&form);
    form.showMaximized();
    // Saving while maximised changes the state to 2 but must keep the width 500 of the normal
    // window. Otherwise leaving the maximised state after reopening would have no smaller size to
    // return to.
    Globales::SaveWindowPos(&form);
    EXPECT_EQ(Registry::value(kWindows, QStringLiteral("frmGS_WINDOW_STATE")), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("frmGS_WINDOW_W")), 500 * Globales::TwipsPerPixel());

    QWidget reopened;
    reopened.setObjectName(QStringLiteral("frmGS"));
    Globales::RestoreWindowPos(&reopened);
    EXPECT_TRUE(reopened.windowState() & Qt::WindowMaximized);

    // Writes the minimised state directly. Such a window has to come back visible, at the normal
    // size 500 by 400 stored above.
    Registry::setValue(kWindows, QStringLiteral("frmGS_WINDOW_STATE"), QStringLiteral("1"));
    QWidget fromMinimised;
    fromMinimised.setObjectName(QStringLiteral("frmGS"));
    Globales::RestoreWindowPos(&fromMinimised);
    EXPECT_FALSE(fromMinimised.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    EXPECT_EQ(fromMinimised.size(), QSize(500, 400));
}

TEST_F(WindowPlaces, FixedSizeDialogTakesOnlyThePosition) {
    const double twips = Globales::TwipsPerPixel();
    // Stores a place that asks for 900 by 900 and maximised. The dialog may take the position 70,
    // 80 from it but has to keep its own 320 by 240 and its normal state.
    for (const auto& [suffix, pixels] :
         {std::pair{"_WINDOW_L", 70}, {"_WINDOW_T", 80}, {"_WINDOW_W", 900}, {"_WINDOW_H", 900}}) {
        Registry::setValue(kWindows, QStringLiteral("frmFix") + QLatin1String(suffix),
                           QString::number(pixels * twips));
    }
    Registry::setValue(kWindows, QStringLiteral("frmFix_WINDOW_STATE"), QStringLiteral("2"));
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmFix"));
    dialog.setFixedSize(320, 240);
    Globales::RestoreWindowPos(&dialog);
    EXPECT_EQ(dialog.geometry(), QRect(70, 80, 320, 240));
    EXPECT_FALSE(dialog.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowPlaces, WindowNeverPlacedIsLeftToTheWindowSystem) {
    QWidget owner;
    owner.setGeometry(200, 150, 600, 400);
    QDialog dialog(&owner);
    dialog.setObjectName(QStringLiteral("frmNeverPlaced"));
    dialog.resize(300, 200);
    // Nothing is stored under this name, so the call must not even move the dialog to where it
    // already is, as that would count as a move.
    Globales::RestoreWindowPos(&dialog);
    // Qt centres a dialog over its owner only when nobody has moved it.
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_Moved));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
}

TEST_F(WindowPlaces, DamagedOrOutOfRangeValuesKeepTheCurrentPlace) {
    // The left value is no number, the top value is too large, and width and height are missing.
    // Each of the four parts then has to keep what the form already has.
    Registry::setValue(kWindows, QStringLiteral("frmX_WINDOW_L"), QStringLiteral("abc"));
    Registry::setValue(kWindows, QStringLiteral("frmX_WINDOW_T"), QStringLiteral("99999"));
    QWidget form;
    form.setObjectName(QStringLiteral("frmX"));
    form.setGeometry(15, 25, 200, 100);
    Globales::RestoreWindowPos(&form);
    EXPECT_EQ(form.geometry(), QRect(15, 25, 200, 100));
}

TEST_F(WindowPlaces, MainWindowPlaceAndChildInTheMainArea) {
    {
        QMainWindow main;
        main.setObjectName(QStringLiteral("frmMain"));
        main.setGeometry(20, 40, 700, 500);
        // The main window has its own pair of save and restore functions, but the check is the
        // same: a new window of the same name gets the rectangle back.
        Globales::SaveMDIWindowPos(&main);
    }
    QMainWindow main;
    main.setObjectName(QStringLiteral("frmMain"));
    Globales::RestoreMDIWindowPos(&main);
    EXPECT_EQ(main.geometry(), QRect(20, 40, 700, 500));

    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    // The window is shown before centring so that the area has its laid-out size, from which the
    // expected position is worked out.
    main.show();
    auto* child = new QWidget;
    child->setObjectName(QStringLiteral("frmChild"));
    // The area wraps the child in a sub-window, and that frame is what moves on the screen.
    // Centring and saving are given the child but have to act on the sub-window.
    QMdiSubWindow* sub = area->addSubWindow(child);
    sub->setGeometry(5, 5, 200, 100);
    sub->show();
    Globales::CenterInMainWindow(child, &main);
    EXPECT_EQ(sub->pos(), QPoint((area->width() - 200) / 2, (area->height() - 100) / 2));
    Globales::SaveWindowPos(child);
    // The stored width is the 200 of the sub-window, frame included, and not the narrower inside
    // of the child.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("frmChild_WINDOW_W")), 200 * Globales::TwipsPerPixel());
}

using ColumnWidths = RuvolTest;

TEST_F(ColumnWidths, EmptyGridColumnsGetTheUsualWidthFilledOnesFitTheirText) {
    QTableView grid;
    grid.setObjectName(QStringLiteral("cgLeer"));
    // No rows yet, only headings, so the width cannot be taken from any cell text.
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Name")});
    grid.setModel(&model);
    Globales::LoadCoolGridColumnWidths(&grid);
    // nothing to measure yet: the first entries must not show cut off
    EXPECT_EQ(grid.columnWidth(1), Globales::DefaultColumnWidthTwips / 15);

    // the first rows arrive: the columns fit them, a long name is not cut
    const QString longName = QStringLiteral("Rauchfangkehrermeisterbetrieb Huber & Söhne, 8010 Graz");
    model.appendRow({new QStandardItem(QStringLiteral("1")), new QStandardItem(longName)});
    // The widths were loaded once, before the rows existed, and are not loaded again. The grid
    // must therefore react by itself when the first rows arrive: the column with the single digit
    // shrinks below the default width.
    EXPECT_LT(grid.columnWidth(0), Globales::DefaultColumnWidthTwips / 15);
    EXPECT_GE(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance(longName));

    QTableView filled;
    filled.setObjectName(QStringLiteral("cgVoll"));
    filled.setModel(&model);
    // Here the rows exist before loading, so the columns are fitted at once.
    Globales::LoadCoolGridColumnWidths(&filled);
    EXPECT_LT(filled.columnWidth(0), Globales::DefaultColumnWidthTwips / 15);
}

TEST_F(ColumnWidths, CoolGridSkipsTheDefaultFlexGridSavesAll) {
    ASSERT_TRUE(Globales::IsScreen96Dpi());
    // The expected numbers below use 15 twips per pixel, which holds only at 96 dpi; on another
    // screen the test stops here.
    auto cool = gridWithColumns(QStringLiteral("cgBA"), 3);
    // Whole pixels lose the remainder: 2000 / 15 is 133, and 133 * 15 is stored as 1995.
    cool->setColumnWidth(0, 2000 / 15);
    cool->setColumnWidth(1, 100); // exactly 1500 twips
    cool->setColumnWidth(2, 60);
    Globales::SaveCoolGridColumnWidths(cool.get());
    EXPECT_EQ(Registry::value(QStringLiteral("Spaltenbreiten"), QStringLiteral("cgBA_1")),
              QStringLiteral("1995"));
    // A column at the default width gets no entry. The keys of this kind of grid count from 1, so
    // _2 is the middle column.
    EXPECT_FALSE(Registry::contains(QStringLiteral("Spaltenbreiten"), QStringLiteral("cgBA_2")));
    EXPECT_EQ(Registry::value(QStringLiteral("Spaltenbreiten"), QStringLiteral("cgBA_3")),
              QStringLiteral("900"));

    // Narrowed from a stored 2000 to exactly 1500: the 2000 stays.
    Registry::setValue(QStringLiteral("Spaltenbreiten"), QStringLiteral("cgBA_2"), QStringLiteral("2000"));
    Globales::SaveCoolGridColumnWidths(cool.get());
    auto reopened = gridWithColumns(QStringLiteral("cgBA"), 3);
    Globales::LoadCoolGridColumnWidths(reopened.get());
    // The save skipped the default width and so did not overwrite the stored 2000, which a newly
    // opened grid now gets as 133 pixels.
    EXPECT_EQ(reopened->columnWidth(1), 2000 / 15);
    EXPECT_EQ(reopened->columnWidth(2), 60);

    auto flex = gridWithColumns(QStringLiteral("vsListe"), 2);
    flex->setColumnWidth(0, 100);
    flex->setColumnWidth(1, 80);
    // This kind of grid adds a suffix to its name, counts columns from 0 and stores the default
    // width too: 100 pixels become 1500, and 80 become 1200.
    Globales::SaveFlexGridColumnWidths(flex.get(), QStringLiteral("DS"));
    EXPECT_EQ(Registry::value(QStringLiteral("SpaltenVSFlex"), QStringLiteral("vsListe_DS0")),
              QStringLiteral("1500"));
    EXPECT_EQ(Registry::value(QStringLiteral("SpaltenVSFlex"), QStringLiteral("vsListe_DS1")),
              QStringLiteral("1200"));
    // One column more than was stored, so the last one has no width to load.
    auto flexAgain = gridWithColumns(QStringLiteral("vsListe"), 3);
    const QString heading = QStringLiteral("Eine recht lange Spaltenüberschrift");
    flexAgain->model()->setHeaderData(2, Qt::Horizontal, heading);
    Globales::LoadFlexGridColumnWidths(flexAgain.get(), QStringLiteral("DS"));
    EXPECT_EQ(flexAgain->columnWidth(1), 80);
    // no key: the column fits its heading, and that width is not stored until changed
    EXPECT_GE(flexAgain->columnWidth(2), flexAgain->fontMetrics().horizontalAdvance(heading));
    // Saving must tell a width the grid chose itself from one set afterwards. If the fitted width
    // were stored, the column would no longer follow its heading the next time.
    Globales::SaveFlexGridColumnWidths(flexAgain.get(), QStringLiteral("DS"));
    EXPECT_FALSE(Registry::contains(QStringLiteral("SpaltenVSFlex"), QStringLiteral("vsListe_DS2")));
    // A changed width differs from the fitted one and is stored: 90 * 15 is 1350.
    flexAgain->setColumnWidth(2, 90);
    Globales::SaveFlexGridColumnWidths(flexAgain.get(), QStringLiteral("DS"));
    EXPECT_EQ(Registry::value(QStringLiteral("SpaltenVSFlex"), QStringLiteral("vsListe_DS2")),
              QStringLiteral("1350"));
}

TEST_F(ColumnWidths, SelectedRowsByMode) {
    auto grid = gridWithColumns(QStringLiteral("vsOP"), 2);
    QItemSelectionModel* selection = grid->selectionModel();
    // Selects whole rows and adds to the selection, so the second call keeps the first row.
    const auto select = [&](int row) {
        selection->select(grid->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Selected in falling order to show that the result comes back sorted.
    select(3);
    select(1);
    EXPECT_EQ(Globales::GetSelectedRows(grid.get()), (QList<int>{1, 3}));

    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The selection itself is unchanged; only the mode differs. In the contiguous mode the rows
    // from the first to the last selected one are returned, so row 2 is filled in between 1 and 3.
    EXPECT_EQ(Globales::GetSelectedRows(grid.get()), (QList<int>{1, 2, 3}));

    grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Without a selection mode the result is empty, even though rows were selected before.
    EXPECT_TRUE(Globales::GetSelectedRows(grid.get()).isEmpty());
}

using FormHelpers = RuvolTest;

TEST_F(FormHelpers, StatusTextGoesToTheActiveChild) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    // The area is remembered beyond this call, and SetStatusText finds the active child through
    // it.
    Globales::SetMainArea(area);
    auto* child = new QMainWindow;
    auto* panel1 = new QLabel;
    auto* panel2 = new QLabel;
    child->statusBar()->addWidget(panel1);
    child->statusBar()->addWidget(panel2);
    area->addSubWindow(child)->show();
    // Makes the child active explicitly, since the status text goes to the active sub-window and
    // not simply to the last one added.
    area->setActiveSubWindow(area->subWindowList().first());

    // Panels are counted from 1, so 2 is the second label of the child's status bar.
    Globales::SetStatusText(QStringLiteral("Gespeichert"), 2);
    EXPECT_EQ(panel2->text(), QStringLiteral("Gespeichert"));
    // The text reset is not shown as such; it puts the word Status back into the panel.
    Globales::SetStatusText(QStringLiteral("reset"), 1);
    EXPECT_EQ(panel1->text(), QStringLiteral("Status"));
    // The area dies with the main window at the end of the test, so the remembered pointer has to
    // be cleared or later tests would use a dead widget.
    Globales::SetMainArea(nullptr);
}

TEST_F(FormHelpers, EnterMovesOnAndTextIsSelectedOnFocus) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(QStringLiteral("Huber"));
    auto* second = new QLineEdit(QStringLiteral("Wien"));
    layout->addWidget(first);
    layout->addWidget(second);
    form.show();
    // Focus checks such as hasFocus need an active window, so the form is activated before the
    // focus is set.
    QApplication::setActiveWindow(&form);
    first->setFocus();

    // 13 is the code of the Enter key. The key is passed by reference and set to 0 once handled,
    // so that the caller does not process it again; another key, such as 65, has to come back
    // unchanged.
    int key = 13;
    EXPECT_TRUE(Globales::EnterToTab(key, first));
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(second->hasFocus());
    int other = 65;
    EXPECT_FALSE(Globales::EnterToTab(other, second));
    EXPECT_EQ(other, 65);

    Globales::SelectAllText(second);
    EXPECT_EQ(second->selectedText(), QStringLiteral("Wien"));

    Globales::EnterAsTab(&form);
    Globales::SelectAllOnFocus(&form);
    second->setFocus();
    // A real key event replaces the direct call, to check what was installed on the form. The
    // second field is the last one, so the focus goes round to the first.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(second, &enter);
    EXPECT_TRUE(first->hasFocus());
    // The selection is read after pending events have run, so it may also be made after the focus
    // event itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(first->selectedText(), QStringLiteral("Huber"));
}

// A link label keeps its access key: the letter underlined, Alt+letter
// puts the cursor into its field, a click runs the link.
TEST_F(FormHelpers, LinkLabelShowsItsAccessKeyInsteadOfTheAmpersand) {
    struct Case {
        QString caption;
        QString shown;
        std::optional<Qt::Key> key;
    };
    // A doubled ampersand stands for a plain one and gives no access key. The label shows rich
    // text, so the ampersand and the angle brackets must be escaped or <C> would be taken for a
    // tag.
    const std::vector<Case> cases{
        {QStringLiteral("&Belegdatum von"), QStringLiteral("<u>B</u>elegdatum von"), Qt::Key_B},
        {QStringLiteral("bi&s"), QStringLiteral("bi<u>s</u>"), Qt::Key_S},
        {QStringLiteral("A && B <C>"), QStringLiteral("A &amp; B &lt;C&gt;"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* other = new QLineEdit;
        auto* field = new QLineEdit;
        int clicks = 0;
        QLabel* label = Globales::NewLinkLabel(c.caption, field, &form, [&clicks] { ++clicks; });
        layout->addWidget(other);
        layout->addWidget(label);
        layout->addWidget(field);
        EXPECT_TRUE(label->text().endsWith(c.shown + QStringLiteral("</a>"))) << label->text().toStdString();
        // The link's own underline is switched off only where there is an access key; otherwise
        // the underlined letter would not stand out.
        EXPECT_EQ(label->text().contains(QStringLiteral("text-decoration:none")), c.key.has_value());
        form.show();
        QApplication::setActiveWindow(&form);
        // The focus starts in the other field, so only the key can have moved it to the label's
        // field.
        other->setFocus();
        if (c.key) {
            QTest::keyClick(&form, *c.key, Qt::AltModifier);
            EXPECT_TRUE(field->hasFocus());
        }
        // Sends the link signal directly, which avoids having to hit the text with a mouse
        // position.
        emit label->linkActivated(QStringLiteral("#"));
        EXPECT_EQ(clicks, 1);
    }

    // Two ranges side by side with the same caption: the key takes turns.
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* mainField = new QLineEdit;
    auto* comparisonField = new QLineEdit;
    for (QLineEdit* field : {mainField, comparisonField}) {
        layout->addWidget(Globales::NewLinkLabel(QStringLiteral("&Belegdatum von"), field, &form, [] {}));
        layout->addWidget(field);
    }
    form.show();
    QApplication::setActiveWindow(&form);
    // Both labels claim Alt+B, which Qt treats as an ambiguous shortcut and offers to each in
    // turn. Which one comes first is left open, so the checks ask only that both fields are
    // reached and that the two presses differ.
    QTest::keyClick(&form, Qt::Key_B, Qt::AltModifier);
    const QWidget* first = QApplication::focusWidget();
    QTest::keyClick(&form, Qt::Key_B, Qt::AltModifier);
    const QWidget* second = QApplication::focusWidget();
    EXPECT_TRUE(first == mainField || first == comparisonField);
    EXPECT_TRUE(second == mainField || second == comparisonField);
    EXPECT_NE(first, second);
}

TEST_F(FormHelpers, PickerButtonSitsInsideTheTextBox) {
    QLineEdit box;
    box.resize(200, 24);
    QPushButton button(QStringLiteral("..."));
    Globales::PlaceButtonInTextBox(&button, &box);
    // The button becomes a child of the text box, so its position is measured from the box's left
    // edge.
    EXPECT_EQ(button.parentWidget(), &box);
    EXPECT_LE(button.geometry().right(), box.width());
    EXPECT_GT(button.x(), box.width() / 2);

    box.show();
    // The button has to follow the right edge. Left where the width of 200 put it, its x would be
    // below 200 and fail the check against 250.
    box.resize(500, 24); // a layout widens the box after the window is built
    EXPECT_LE(button.geometry().right(), box.width());
    EXPECT_GT(button.x(), box.width() / 2);
}

TEST_F(FormHelpers, HelpOpensTheTopicPageOrSaysItIsMissing) {
    // There is no help folder yet, so the call fails and leaves one recorded message instead of
    // opening a page.
    EXPECT_FALSE(Globales::ShowHelpTopic(158));
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().kind, QStringLiteral("message"));

    // Empties the record so that the count below covers only the pages opened from here on.
    interaction().clear();
    QDir(env.folder()).mkdir(QStringLiteral("Hilfe"));
    writeFile(env.file(QStringLiteral("Hilfe/158.html")), "<html></html>");
    writeFile(env.file(QStringLiteral("Hilfe/index.html")), "<html></html>");
    EXPECT_TRUE(Globales::ShowHelpTopic(158));
    // Topic 42 has no page of its own, so the index page is opened instead and the call still
    // succeeds.
    EXPECT_TRUE(Globales::ShowHelpTopic(42));
    ASSERT_EQ(interaction().requests().size(), 2);
    EXPECT_TRUE(interaction().requests().at(0).text.endsWith(QStringLiteral("Hilfe/158.html")));
    EXPECT_TRUE(interaction().requests().at(1).text.endsWith(QStringLiteral("Hilfe/index.html")));
}

using SystemHelpers = RuvolTest;

TEST_F(SystemHelpers, FilesAndFolders) {
    writeFile(env.file(QStringLiteral("a.lst")), "x");
    writeFile(env.file(QStringLiteral("b.lst")), "x");
    EXPECT_EQ(Globales::CountFiles(env.file(QStringLiteral("*.lst"))), 2);
    // The message belongs only to the search that finds nothing; a successful count stays silent.
    EXPECT_TRUE(interaction().requests().isEmpty());
    EXPECT_EQ(Globales::CountFiles(env.file(QStringLiteral("*.xyz"))), 0);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QStringLiteral("Keine Datei der Bezeichnung ") + env.file(QStringLiteral("*.xyz")) +
                          QStringLiteral(" gefunden!")});

    // A .ulst file replaces the .lst of the same name only if it has content. The invoice name is
    // therefore changed in place, the reminder keeps its name because its file is empty, and a
    // name without an extension is left alone.
    writeFile(env.file(QStringLiteral("Rechnung.ulst")), "layout");
    writeFile(env.file(QStringLiteral("Mahnung.ulst")), "");
    QString invoice = QStringLiteral("Rechnung.lst");
    QString reminder = QStringLiteral("Mahnung.lst");
    QString noExtension = QStringLiteral("Rechnung");
    Globales::UserLayoutFile(invoice);
    Globales::UserLayoutFile(reminder);
    Globales::UserLayoutFile(noExtension);
    EXPECT_EQ(invoice, QStringLiteral("Rechnung.ulst"));
    EXPECT_EQ(reminder, QStringLiteral("Mahnung.lst"));
    EXPECT_EQ(noExtension, QStringLiteral("Rechnung"));

    const QString system = Globales::SystemPath();
    // The system path ends in exactly one separator, so a file name can be appended directly. The
    // Windows folder has none, so a caller must add it.
    EXPECT_TRUE(system.endsWith(QDir::separator()));
    EXPECT_FALSE(system.endsWith(QString(2, QDir::separator())));
    EXPECT_FALSE(Globales::WindowsFolder().endsWith(QDir::separator()));
}

TEST_F(SystemHelpers, WindowsErrorNumberAndWaiting) {
    try {
        Globales::RaiseIfWindowsError(2);
        FAIL() << "no error raised";
    } catch (const AppError& error) {
        // The error number is the Windows number plus a fixed negative offset: 2 becomes
        // -2147192502. Code that handles the error has to allow for the offset.
        EXPECT_EQ(error.err.Number, 2 - 2147192504L);
        EXPECT_TRUE(error.err.Source.endsWith(QStringLiteral(".Windows")));
        EXPECT_FALSE(error.err.Description.isEmpty());
    }
    EXPECT_NO_THROW(Globales::RaiseIfWindowsError(0));

    // The answers are used in order: the first process starts and ends with code 3, the second
    // cannot be started.
    interaction().answerStart(true, 3);
    interaction().answerStart(false);
    EXPECT_EQ(Globales::WaitForProcess(QStringLiteral("messgeraet"), {QStringLiteral("/import")}, true), 3);
    // A process that does not start gives -1, while one that ran gives its own exit code.
    EXPECT_EQ(Globales::WaitForProcess(QStringLiteral("fehlt"), {}, false), -1);
    EXPECT_EQ(interaction().requests().first().arguments, QStringList{QStringLiteral("/import")});

    QElapsedTimer timer;
    timer.start();
    Globales::WaitMs(50);
    EXPECT_GE(timer.elapsed(), 50);
}

TEST(WindowFit, PlacesAreMovedAndShrunkIntoTheArea) {
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        QRect place;
        QRect fitted;
    };
    // A place that fits is left alone. Otherwise it is pushed back by its overhang: 900 + 400
    // passes 1024, so the left edge becomes 1024 - 400 = 624, and the top becomes 768 - 300 = 468.
    // A place larger than the area is shrunk first and then starts at its corner.
    for (const Case& c : {
             Case{{100, 50, 800, 600}, {100, 50, 800, 600}},   // fits as stored
             Case{{900, 700, 400, 300}, {624, 468, 400, 300}}, // past the right and bottom edge
             Case{{-200, -50, 300, 200}, {0, 0, 300, 200}},    // left of and above the screen
             Case{{300, 200, 1600, 1200}, {0, 0, 1024, 768}},  // saved on a larger screen
         }) {
        EXPECT_EQ(Globales::FitIntoArea(c.place, screen), c.fitted) << c.place.x() << "," << c.place.y();
    }
    // An empty area gives nothing to fit into, so the place is returned unchanged instead of being
    // shrunk to nothing.
    EXPECT_EQ(Globales::FitIntoArea(QRect(10, 10, 50, 50), QRect()), QRect(10, 10, 50, 50));
}

TEST_F(WindowPlaces, PlaceSavedOnALargerScreenIsRestoredWithinReach) {
    const double twips = Globales::TwipsPerPixel();
    for (const auto& [suffix, pixels] :
         {std::pair{"_WINDOW_L", 1500}, {"_WINDOW_T", 900}, {"_WINDOW_W", 1400}, {"_WINDOW_H", 1000}}) {
        Registry::setValue(kWindows, QStringLiteral("frmWide") + QLatin1String(suffix),
                           QString::number(pixels * twips));
        // Stored under both names, so the ordinary restore and the one for the main window are
        // checked against the same oversized place.
        Registry::setValue(kWindows, QStringLiteral("frmMain") + QLatin1String(suffix),
                           QString::number(pixels * twips));
    }
    QWidget form;
    form.setObjectName(QStringLiteral("frmWide"));
    Globales::RestoreWindowPos(&form);
    QMainWindow main;
    main.setObjectName(QStringLiteral("frmMain"));
    Globales::RestoreMDIWindowPos(&main);
    // Measured on the actual screen, so the test does not depend on a certain resolution.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QWidget* window : {static_cast<const QWidget*>(&form), static_cast<const QWidget*>(&main)})
        EXPECT_TRUE(available.contains(window->geometry())) << window->objectName().toStdString();
}

// A window's place is its inner rectangle; the window system adds its frame
// (title bar and borders) around it. A window restored at the screen's edge
// or centred on the screen shows its whole frame on the screen, the main
// window already open showing how thick frames are here.
TEST_F(WindowPlaces, ARestoredOrCentredWindowShowsItsWholeFrame) {
    QWidget main;
    main.resize(400, 300);
    main.show();
    // The frame is known only once the window system has shown the window, so its size must not be
    // read earlier.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Without a frame both rectangles are equal, and the checks below could not tell right from
    // wrong.
    ASSERT_NE(main.frameGeometry(), main.geometry()) << "the platform draws no frame to test with";
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const double twips = Globales::TwipsPerPixel();
    // The inner rectangle would end one pixel before the right and bottom edges: it fits by
    // itself, but a frame around it would reach past the screen.
    for (const auto& [suffix, pixels] : {std::pair{"_WINDOW_L", available.right() - 300},
                                         {"_WINDOW_T", available.bottom() - 200},
                                         {"_WINDOW_W", 300},
                                         {"_WINDOW_H", 200}})
        Registry::setValue(kWindows, QStringLiteral("frmUnten") + QLatin1String(suffix),
                           QString::number(pixels * twips));
    QWidget restored;
    restored.setObjectName(QStringLiteral("frmUnten"));
    restored.resize(300, 200);
    Globales::RestoreWindowPos(&restored);
    QWidget centred;
    // Only two pixels smaller than the screen each way, so with a thicker frame centring alone is
    // not enough and the window has to give up some size.
    centred.resize(available.width() - 2, available.height() - 2);
    Globales::CenterOnScreen(&centred);
    for (QWidget* window : {&restored, &centred}) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << window->objectName().toStdString() << " " << window->frameGeometry().bottom() << " > "
            << available.bottom();
    }
}

TEST(QtTranslations, QtsOwnButtonsSpeakTheFirmsLanguage) {
    // Italian is loaded before German, so the second pass also shows that a new language replaces
    // the one before it.
    for (const auto& [language, cancel] : {std::pair{1, "Annulla"}, {0, "Abbrechen"}}) {
        ASSERT_TRUE(Globales::LoadQtTranslations(language)) << "Qt's translation files are missing";
        // Built after loading, and anew in each pass, so the button takes its text from the
        // translation just loaded.
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        // The text may contain an ampersand for the access key, which is removed before comparing.
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                  QString::fromUtf8(cancel));
    }
}
