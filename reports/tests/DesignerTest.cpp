/*
 * Drives the report designer and the print options dialog without a user, then checks what reached
 * the project file or the printed report. Answers for dialogs and messages are queued on
 * interaction() first; the call under test then opens the dialog and the queued lambda edits it
 * from inside that call. Most designer tests afterwards load the project from disk, so they check
 * the saved state and not just the designer's memory. The chord tests need none of this and send
 * keys or calls to plain widgets.
 */
#include "PrintFixture.h"
#include "core/base/ProcessValues.h"
#include "core/ui/DesignerChord.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsLLDesign.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportProject.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace ReportEngine;

namespace {

// The text object starts at (120, 50) with size 80 x 6, the base for the rectangle expected after
// editing.
const QByteArray kEnvelope = R"({
  "format": "ruvol-report", "version": 1, "kind": "card", "title": "Kuvert",
  "page": {"width": 220, "height": 110},
  "objects": [{"type": "text", "x": 120, "y": 50, "w": 80, "h": 6, "expr": "Name"}]})";

} // namespace

TEST_F(PrintTest, DesignerMovesAnObjectAndTheSavedProjectPrintsTheSame) {
    const QString project = writeProject("kuvert.crd", kEnvelope);
    QStringList offered;
    // Must be queued before StartDesignCard, which runs the lambda while it is still on the stack;
    // that also keeps the captured list valid.
    interaction().answerDialog([&offered](QDialog& dialog) {
        auto* designer = qobject_cast<ReportDesigner*>(&dialog);
        EXPECT_NE(designer, nullptr);
        // EXPECT_NE does not stop the lambda, and ASSERT_NE cannot be used because the lambda
        // returns a value, so null needs its own exit.
        if (!designer)
            return int(QDialog::Rejected);
        // The wildcard search covers top-level items only; the names on offer are their children.
        for (QTreeWidgetItem* top : designer->findChild<QTreeWidget*>()->findItems("*", Qt::MatchWildcard))
            for (int i = 0; i < top->childCount(); ++i)
                offered.append(top->child(i)->text(0));
        EXPECT_EQ(designer->objects().size(), 1);
        designer->select(designer->objects().first());
        designer->moveSelected(-100, 10);
        designer->resizeSelected(90, 8);
        // Extends the selected object's expression instead of replacing it: "Name" becomes "Name &
        // Ort".
        designer->insertName("Ort");
        // A new object and its removal leave the project as it was otherwise.
        designer->addObject(ObjectKind::Rectangle);
        EXPECT_EQ(designer->objects().size(), 2);
        // Relies on addObject having selected the new rectangle. If the text were still selected,
        // it would be deleted and the checks on the saved object would fail.
        designer->deleteSelected();
        EXPECT_TRUE(designer->save());
        // The preview shows the first row with the edited object.
        EXPECT_EQ(designer->renderPreview()->pageTexts(0), QStringList{"Kunde 1Graz"});
        return int(QDialog::Accepted);
    });
    clsLLDesign design;
    design.StartDesignCard(PrintRequest{
        .project = project, .sql = "SELECT Name, Ort FROM DS ORDER BY KNR", .dataset = "Kunden"});
    EXPECT_TRUE(offered.contains("Name") && offered.contains("Ort") &&
                offered.contains("Firmenstamm.Firmenkopf1"));
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join("\n").toStdString();

    ReportProject saved;
    ASSERT_EQ(ReportProjectFile::load(project, saved), ReportProjectFile::Status::Ok);
    ASSERT_EQ(saved.objects.size(), 1);
    // Moving shifts the corner and keeps the size: 120 - 100 = 20 and 50 + 10 = 60. Resizing then
    // sets 90 x 8 and keeps the corner.
    EXPECT_EQ(saved.objects[0].rect, QRectF(20, 60, 90, 8));
    EXPECT_EQ(saved.objects[0].expression, "Name & Ort");

    // Printing asks twice and the answers are used in order: this one picks the medium, the next
    // merely accepts.
    interaction().answerDialog([](QDialog& dialog) {
        auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
        if (options)
            options->setMedium("PRV");
        return int(QDialog::Accepted);
    });
    interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    clsLLDesign print;
    ASSERT_EQ(print.DruckCard(PrintRequest{
                  .project = project, .sql = "SELECT Name, Ort FROM DS ORDER BY KNR", .dataset = "Kunden"}),
              0);
    ASSERT_EQ(print.LastReport()->pageCount(), 20);
    // ORDER BY KNR fixes which row lands on the first page. The & operator joins both fields
    // without a space.
    EXPECT_EQ(print.LastReport()->pageTexts(0), QStringList{"Kunde 1Graz"});
    EXPECT_EQ(print.LastReport()->pages[0][0].rect, QRectF(20, 60, 90, 8));
}

TEST_F(PrintTest, DesignerStartsNothingForAnEmptyQueryAndANewProjectOtherwise) {
    clsLLDesign design;
    // No row matches this query, so no answer is queued: neither a dialog nor a message may
    // appear.
    design.StartDesign(PrintRequest{
        .project = env.file("neu.lst"), .sql = "SELECT * FROM DS WHERE KNR = 'fehlt'", .dataset = "Kunden"});
    EXPECT_EQ(dialogRequests(), 0);
    EXPECT_TRUE(interaction().messageTexts().isEmpty());

    interaction().answerDialog([](QDialog& dialog) {
        auto* designer = qobject_cast<ReportDesigner*>(&dialog);
        if (!designer)
            return int(QDialog::Rejected);
        EXPECT_EQ(designer->project().kind, ProjectKind::List);
        const ReportDesigner::ObjectRef text = designer->addObject(ObjectKind::Text);
        designer->setSelectedExpression("Kunden.KNR");
        // The expression was set through the selection; reading it back by reference proves that
        // addObject selected the object it returned.
        EXPECT_EQ(designer->object(text)->expression, "Kunden.KNR");
        // Band 0 is the page header, where the new text also went. The fractional height shows
        // that the file keeps decimals.
        designer->setBandHeight(0, 22.5);
        EXPECT_TRUE(designer->isModified());
        designer->accept(); // closing asks whether to keep the changes
        return designer->result();
    });
    // Nothing in the lambda calls save(), so the project reaches the disk only through this
    // answer.
    interaction().answerMessage(MsgResult::Yes); // keep the changes when the designer closes
    design.StartDesign(
        PrintRequest{.project = env.file("neu.lst"), .sql = "SELECT * FROM DS", .dataset = "Kunden"});
    ReportProject saved;
    ASSERT_EQ(ReportProjectFile::load(env.file("neu.lst"), saved), ReportProjectFile::Status::Ok);
    // Stops the test before first() is called on an empty list.
    ASSERT_EQ(saved.bandsOf(BandKind::PageHeader).size(), 1);
    EXPECT_EQ(saved.bandsOf(BandKind::PageHeader).first()->objects.first().expression, "Kunden.KNR");
    EXPECT_EQ(saved.bandsOf(BandKind::PageHeader).first()->height, 22.5);
}

TEST_F(PrintTest, DesignerNamesBandsInGermanAndReturnAddsNoObject) {
    interaction().answerDialog([](QDialog& dialog) {
        auto* designer = qobject_cast<ReportDesigner*>(&dialog);
        if (!designer)
            return int(QDialog::Rejected);
        QStringList bands;
        // Found by type alone, so this depends on the band list being the combo box that findChild
        // returns.
        auto* bandBox = designer->findChild<QComboBox*>();
        for (int i = 0; i < bandBox->count(); ++i)
            bands.append(bandBox->itemText(i));
        // List positions match the band indexes used by setBandHeight and setBandCondition: 0 is
        // the page header, 1 the detail line.
        EXPECT_EQ(bands, (QStringList{"Seitenkopf", "Datenzeile", "Seitenfuß"}));

        designer->addObject(ObjectKind::Text);
        // Return in a QDialog can click a default button, but only a visible one, so the dialog
        // has to be shown before the key is sent.
        designer->show();
        QLineEdit* expression = nullptr;
        for (QLineEdit* edit : designer->findChildren<QLineEdit*>())
            if (edit->isEnabled() && !expression)
                expression = edit;
        EXPECT_NE(expression, nullptr);
        if (expression) {
            expression->setFocus();
            QTest::keyClick(expression, Qt::Key_Return);
        }
        // A second object would mean Return had triggered an add button; a hidden dialog would
        // mean it had closed the designer.
        EXPECT_EQ(designer->objects().size(), 1);
        EXPECT_TRUE(designer->isVisible());
        return int(QDialog::Rejected);
    });
    interaction().answerMessage(MsgResult::No); // drop the new object on closing
    clsLLDesign design;
    design.StartDesign(
        PrintRequest{.project = env.file("leer.lst"), .sql = "SELECT * FROM DS", .dataset = "Kunden"});
    EXPECT_EQ(dialogRequests(), 1);
}

TEST_F(PrintTest, PrintOptionsButtonsSpeakTheUsersLanguage) {
    const struct {
        int language;
        QString cancel;
    } cases[] = {{0, "Abbrechen"}, {1, "Annulla"}};
    for (const auto& c : cases) {
        // Set before the dialog is constructed, so that its buttons are built in this language.
        Globales::AktuelleSprache = c.language;
        PrintOptionsDialog dialog("Bauarten", "PRV", 1);
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), c.cancel);
    }
    // The language is global and outlives this test; left at 1, it would give later tests Italian
    // texts.
    Globales::AktuelleSprache = 0;
}

TEST(DesignerChordTest, ChordOnAnyChildArmsOnceAndDisarmTakesThePrefixOff) {
    QWidget window;
    window.setWindowTitle("Liste");
    auto* field = new QLineEdit(&window);
    DesignerChord chord(window);
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_FALSE(chord.Armed());
    EXPECT_EQ(field->text(), "a"); // plain keys pass
    // Pressing the chord twice must still leave a single prefix in the title.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(field, Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(chord.Armed());
    EXPECT_EQ(window.windowTitle(), "FORMULARDESIGNER! Liste");
    EXPECT_EQ(field->text(), "a"); // the chord's key does not reach the field
    QTest::keyClick(field, Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(window.windowTitle(), "FORMULARDESIGNER! Liste");
    chord.Disarm();
    EXPECT_FALSE(chord.Armed());
    EXPECT_EQ(window.windowTitle(), "Liste");
}

TEST(DesignerChordTest, OwnerOfADialogKeepsItsCaption) {
    QWidget owner;
    owner.setWindowTitle("Ruvol 7100");
    QDialog dialog(&owner);
    dialog.setWindowTitle("Kundenliste drucken");
    // The chord gets the dialog, not its parent, so only the dialog's title may change.
    DesignerChord chord(dialog);
    chord.Arm();
    EXPECT_EQ(dialog.windowTitle(), "FORMULARDESIGNER! Kundenliste drucken");
    EXPECT_EQ(owner.windowTitle(), "Ruvol 7100");
}

TEST_F(PrintTest, DesignerGivesDetailBandsTheirLineKindAndObjectsTheirTotal) {
    const QString project = env.file("zeilenarten.lst");
    interaction().answerDialog([&project](QDialog& dialog) {
        auto* designer = qobject_cast<ReportDesigner*>(&dialog);
        if (!designer)
            return int(QDialog::Rejected);
        // Expected to have no effect: the saved condition of band 0 is checked to be empty.
        designer->setBandCondition(0, "ZeilenArt = \"K\""); // a page header has no line kind
        designer->setBandCondition(1, "ZeilenArt = \"K\"");
        // The new band goes directly after band 1, giving index 2 and pushing the page footer from
        // 2 to 3.
        const int subtotal = designer->addDetailBand(1);
        EXPECT_EQ(subtotal, 2);
        designer->setBandCondition(subtotal, "ZeilenArt = \"S\"");
        // Choosing the band in the list makes it the target of addObject; otherwise the text would
        // not land in the subtotal band.
        designer->findChild<QComboBox*>()->setCurrentIndex(subtotal);
        designer->addObject(ObjectKind::Text);
        designer->setSelectedExpression("Kunden.Betrag");
        designer->setSelectedAggregate(Aggregate::Sum);
        QStringList bands;
        auto* bandBox = designer->findChild<QComboBox*>();
        for (int i = 0; i < bandBox->count(); ++i)
            bands.append(bandBox->itemText(i));
        EXPECT_EQ(bands, (QStringList{"Seitenkopf", "Datenzeile [ZeilenArt = \"K\"]",
                                      "Datenzeile [ZeilenArt = \"S\"]", "Seitenfuß"}));
        EXPECT_TRUE(designer->save());
        return int(QDialog::Accepted);
    });
    clsLLDesign design;
    design.StartDesign(PrintRequest{.project = project, .sql = "SELECT * FROM DS", .dataset = "Kunden"});
    ReportProject saved;
    ASSERT_EQ(ReportProjectFile::load(project, saved), ReportProjectFile::Status::Ok);
    // Page header, two detail bands and page footer; the indexed checks below need all four.
    ASSERT_EQ(saved.bands.size(), 4);
    EXPECT_EQ(saved.bands[0].condition, QString());
    EXPECT_EQ(saved.bands[1].condition, "ZeilenArt = \"K\"");
    EXPECT_EQ(saved.bands[2].condition, "ZeilenArt = \"S\"");
    ASSERT_EQ(saved.bands[2].objects.size(), 1);
    EXPECT_EQ(saved.bands[2].objects[0].aggregate, Aggregate::Sum);
}
