/*
 * Checks the editor of the firm settings against the single row of the table FS. The fixture seeds
 * that row, open() loads a clsFS from it and puts a frmFirmenstamm on top, and the tests change
 * controls found by column name, press a key and compare messages, the row and the clsFS object. A
 * test that needs other stored values changes the row by SQL before it calls open(), since an
 * editor that is already open would not show them. The last two tests cover the designer, the
 * print and the command that opens the window modal.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/DateInput.h"
#include "core/ui/MyRichTextBox.h"
#include "core/ui/WindowCatalog.h"
#include "reference/Install.h"
#include "reference/frmFirmenstamm.h"
#include "reference/tests/support/ReferenceFixture.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsFormulare.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/ReportPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace {

// Holds the settings object and its editor for one test. The editor works on a plain pointer to
// firm, so firm has to outlive it wherever either is replaced.
class FirmSettingsEditorTest : public ReferenceFixture {
protected:
    FirmSettingsEditorTest() {
        // Two types, so the list bound to ZuschlagBauart must have exactly two entries.
        exec("INSERT INTO BA (ID, BANummer, BAKurzText, BAText) VALUES (1, '1', 'GS', 'Gas'), (2, '2', 'OL', "
             "'Öl')");
        // An UPDATE, so the row of FS must exist already. Later SELECTs need no WHERE because
        // there is just this row.
        exec("UPDATE FS SET Firmenkopf1 = 'Huber', Code_Land = 1, Code_Bundesland = 6, Mehrwertsteuer = 20, "
             "ZuschlagBauart = 1, Euro_Ausweisen = False, RechnungArtikelEigenerNummernKreis = False");
    }
    // Editor first, then the settings it points to.
    ~FirmSettingsEditorTest() override {
        editor.reset();
        firm.reset();
    }

    frmFirmenstamm& open() {
        // The old editor goes before the assignment below destroys the clsFS it still points to.
        // Both are built anew, so each open() shows the row as it is stored now, and changes not
        // saved are dropped.
        editor.reset();
        firm = std::make_unique<clsFS>();
        editor = std::make_unique<frmFirmenstamm>(firm.get());
        return *editor;
    }
    // Gives null when the control of that column has another type than T, so a test must name the
    // right widget class.
    template <typename T> T* control(const char* column) {
        return qobject_cast<T*>(editor->Control(QString::fromUtf8(column)));
    }
    void press(Qt::Key key) { QTest::keyClick(editor->Tabs(), key); }
    // Chooses by the stored code and not by the position in the list. A code that is not in the
    // list gives index -1 and leaves nothing selected.
    static void choose(QComboBox* combo, int data) { combo->setCurrentIndex(combo->findData(data)); }

    std::unique_ptr<clsFS> firm;
    std::unique_ptr<frmFirmenstamm> editor;
};

// One field of each binding kind, saved with F11 and read back from the row.
TEST_F(FirmSettingsEditorTest, F11SavesEveryKindOfField) {
    open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Firmenstamm"));
    EXPECT_EQ(control<QComboBox>("Code_Land")->currentText(), QStringLiteral("Italien"));
    EXPECT_EQ(control<QComboBox>("ZuschlagBauart")->count(), 2);
    EXPECT_EQ(control<QLineEdit>("Firmenkopf1")->text(), QStringLiteral("Huber"));

    control<QLineEdit>("Firmenkopf1")->setText(QStringLiteral("Rauchfangkehrermeister Huber"));
    control<QLineEdit>("Mehrwertsteuer")->setText(QStringLiteral("22"));
    choose(control<QComboBox>("Code_Runden"), 2);
    choose(control<QComboBox>("ZuschlagBauart"), 2);
    control<QCheckBox>("Euro_Ausweisen")->setChecked(true);
    // Typed without dots and read as day, month and year: 01 03 2026 is 1 March 2026.
    control<DateInput>("PruefOrgan_BescheidDatum")->setText("01032026");
    control<QPlainTextEdit>("Mahntext1Lang")->setPlainText(QStringLiteral("Bitte zahlen Sie."));
    control<QTextEdit>("Befundkopf")->setPlainText(QStringLiteral("Kopf der Befunde"));
    press(Qt::Key_F11);

    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QStringLiteral("Speichern des Firmenstamms war erfolgreich!")});
    // Changed() tells the owner of the settings that something was stored; after a refused save it
    // stays false.
    EXPECT_TRUE(firm->Changed());
    EXPECT_EQ(scalar("SELECT Firmenkopf1 FROM FS").toString(),
              QStringLiteral("Rauchfangkehrermeister Huber"));
    EXPECT_DOUBLE_EQ(scalar("SELECT Mehrwertsteuer FROM FS").toDouble(), 22.0);
    EXPECT_EQ(scalar("SELECT Code_Runden FROM FS").toInt(), 2);
    EXPECT_EQ(scalar("SELECT ZuschlagBauart FROM FS").toInt(), 2);
    // Compared with zero and not with one, since a database may give True back as another non-zero
    // number.
    EXPECT_NE(scalar("SELECT Euro_Ausweisen FROM FS").toInt(), 0);
    EXPECT_EQ(scalar("SELECT PruefOrgan_BescheidDatum FROM FS").toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(scalar("SELECT Mahntext1Lang FROM FS").toString(), QStringLiteral("Bitte zahlen Sie."));
    // The rich text column may hold formatting around the words, so just the words are looked for
    // here. The exact plain text is compared after the second opening.
    EXPECT_TRUE(scalar("SELECT Befundkopf FROM FS").toString().contains(QStringLiteral("Kopf der Befunde")));
    EXPECT_EQ(scalar("SELECT Code_Land FROM FS").toInt(), 1); // unchanged, written back
    // The settings object in use has the new rate without being loaded again.
    EXPECT_EQ(firm->Mehrwertsteuer(), 22.0);

    open(); // a second opening shows what was saved
    EXPECT_EQ(control<QComboBox>("ZuschlagBauart")->currentData().toInt(), 2);
    EXPECT_EQ(control<DateInput>("PruefOrgan_BescheidDatum")->date(), QDate(2026, 3, 1));
    EXPECT_EQ(control<QTextEdit>("Befundkopf")->toPlainText(), QStringLiteral("Kopf der Befunde"));
}

// What a federal state shows: the two state groups and the minimum object fee.
TEST_F(FirmSettingsEditorTest, FitsTheSmallestScreen) {
    open().show();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Both heights count: the hint is what the layout asks for at the least, and the frame
    // includes the title bar, which has to fit on the screen as well.
    EXPECT_LE(editor->minimumSizeHint().height(), available.height());
    EXPECT_LE(editor->frameGeometry().height(), available.height());
}

// The VAT rate and the VAT account share a caption on one page; each has
// an access key of its own, so Alt with the key reaches the field it names.
TEST_F(FirmSettingsEditorTest, TheTwoVatFieldsHaveAnAccessKeyEach) {
    open();
    // Collects the letter after the first & in each label whose buddy is one of the two fields: a
    // caption "M&wSt" would give "w". Lower case, because Alt takes no notice of the case.
    QStringList keys;
    for (const char* column : {"Mehrwertsteuer", "Konto_Mehrwertsteuer"})
        for (const QLabel* label : editor->findChildren<QLabel*>())
            if (label->buddy() == editor->Control(QLatin1String(column)))
                keys << label->text().section(QLatin1Char('&'), 1).left(1).toLower();
    // Exactly one label for each field; a missing or a second one would make the comparison below
    // meaningless.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_NE(keys[0], keys[1]);
}

TEST_F(FirmSettingsEditorTest, FederalStateShowsItsGroups) {
    // State 4 shows the Upper Austrian group and the minimum fee, 5 the fee alone, 6 the Tyrolean
    // group alone. The states 0, 1 and 10 show none of the three.
    const struct {
        int state;
        bool upperAustria, tyrol, minimumFee;
    } cases[] = {
        {0, false, false, false}, {1, false, false, false}, {4, true, false, true},
        {5, false, false, true},  {6, false, true, false},  {10, false, false, false},
    };
    // Asks for isHidden() because the window is not shown in this test: isVisible() would be false
    // for every child, whatever the state. The fee's label is checked too, so no caption is left
    // without its field.
    auto shown = [this](bool upperAustria, bool tyrol, bool minimumFee) {
        EXPECT_EQ(!editor->UpperAustriaGroup()->isHidden(), upperAustria);
        EXPECT_EQ(!editor->TyrolGroup()->isHidden(), tyrol);
        EXPECT_EQ(!editor->Control(QStringLiteral("Mindestobjektgebuehr"))->isHidden(), minimumFee);
        EXPECT_EQ(!editor->LabelOf(QStringLiteral("Mindestobjektgebuehr"))->isHidden(), minimumFee);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Each state is tested on two ways: stored before the window opens, and chosen in the open
        // window.
        exec(QStringLiteral("UPDATE FS SET Code_Bundesland = %1").arg(c.state));
        open(); // the stored state
        shown(c.upperAustria, c.tyrol, c.minimumFee);
        // 0 is no entry of the list, so nothing is selected, and there is nothing to choose in the
        // second half either.
        if (c.state == 0) {
            EXPECT_EQ(control<QComboBox>("Code_Bundesland")->currentIndex(), -1);
        }
        // State 2 shows none of the three, so whatever appears after the choice below was brought
        // by the choice and not left over from opening.
        exec("UPDATE FS SET Code_Bundesland = 2");
        open(); // the chosen state
        shown(false, false, false);
        if (c.state > 0) {
            choose(control<QComboBox>("Code_Bundesland"), c.state);
            shown(c.upperAustria, c.tyrol, c.minimumFee);
        }
    }
}

TEST_F(FirmSettingsEditorTest, OwnNumberRangeEnablesTheArticleInvoiceNumber) {
    open();
    // The fixture stores the check box as off, so the number and its label start disabled.
    EXPECT_FALSE(editor->Control(QStringLiteral("RechnungArtikelNummer"))->isEnabled());
    EXPECT_FALSE(editor->LabelOf(QStringLiteral("RechnungArtikelNummer"))->isEnabled());
    // The tick alone has to enable the field; no save comes in between.
    control<QCheckBox>("RechnungArtikelEigenerNummernkreis")->setChecked(true);
    EXPECT_TRUE(editor->Control(QStringLiteral("RechnungArtikelNummer"))->isEnabled());
    EXPECT_TRUE(editor->LabelOf(QStringLiteral("RechnungArtikelNummer"))->isEnabled());
}

// Letters in a number field or a text too long for its column: a message,
// the failure message, and the row stays as it was.
TEST_F(FirmSettingsEditorTest, BadInputIsRefusedAndNothingIsStored) {
    const struct {
        const char* column;
        QString typed;
    } cases[] = {
        {"Mehrwertsteuer", QStringLiteral("zwanzig")},
        {"Firmenkopf1", QString(41, QLatin1Char('x'))}, // the column holds 40
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        interaction().clear();
        open();
        // A valid change beside the bad one. It must not be stored either, which shows that the
        // save takes all fields or none.
        control<QLineEdit>("Firmenkopf2")->setText(QStringLiteral("geändert"));
        control<QLineEdit>(c.column)->setText(c.typed);
        press(Qt::Key_F11);
        const QStringList messages = interaction().messageTexts();
        // Two messages: the first gives the reason, the second says that the save failed. The
        // assertion guards the access to the second.
        ASSERT_EQ(messages.size(), 2) << messages.join("\n").toStdString();
        EXPECT_EQ(messages.at(1), QStringLiteral("Speichern des Firmenstamms war NICHT erfolgreich!"));
        // The fixture does not fill this column, so NULL means that the valid change was not
        // written.
        EXPECT_TRUE(scalar("SELECT Firmenkopf2 FROM FS").isNull());
        EXPECT_EQ(scalar("SELECT Firmenkopf1 FROM FS").toString(), QStringLiteral("Huber"));
        EXPECT_DOUBLE_EQ(scalar("SELECT Mehrwertsteuer FROM FS").toDouble(), 20.0);
        EXPECT_FALSE(firm->Changed());
    }
}

// A changed user code is said to take effect at once (windows open already
// take it when opened again).
TEST_F(FirmSettingsEditorTest, SaysThatChangedUserCodesTakeEffectAtOnce) {
    open();
    control<QLineEdit>("UserCode03")->setText(QStringLiteral("65"));
    press(Qt::Key_F11);
    // One message, not two: the note on the user codes is appended to the success text after a
    // line break.
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{
                  QString::fromUtf8("Speichern des Firmenstamms war erfolgreich!\nDie geänderten User-Codes "
                                    "gelten ab sofort; ein bereits geöffnetes Fenster übernimmt sie, wenn es "
                                    "neu geöffnet wird.")});
    // Asked of the same clsFS that was open during the save, so the new code counts without
    // loading the settings again.
    EXPECT_TRUE(firm->IsUserCode(65));
}

// A save writes what the user changed and nothing else: the date of the
// last notice, unselected lists and untouched numbers keep what is stored.
TEST_F(FirmSettingsEditorTest, ASaveStoresOnlyWhatWasChanged) {
    // Values that a careless save would alter: a state and a date that are not set, and a rate
    // with four decimals that would suffer if a rounded display were written back.
    exec("UPDATE FS SET Code_Bundesland = NULL, PruefOrgan_BescheidDatum = NULL, Euro_Kurs = 13.7603");
    // Lists each column as name=value except Firmenkopf2, the one this test changes, so a column
    // added to FS later is covered without touching the test.
    const auto row = [this] {
        QStringList values;
        RecordsetPtr fs = db->GetConnection().Execute(QStringLiteral("SELECT * FROM FS"));
        for (int i = 0; i < fs->FieldCount(); ++i)
            if (fs->FieldAt(i).Name != QLatin1String("Firmenkopf2"))
                values << fs->FieldAt(i).Name + QLatin1Char('=') + fs->FieldAt(i).Value.toString();
        return values;
    };
    const QStringList before = row();
    open();
    EXPECT_EQ(control<QComboBox>("AngezeigteWaehrung")->currentText(), QStringLiteral("EUR"));
    // A date that is not stored has to show as empty, not as today, or the next save could store
    // it.
    EXPECT_TRUE(control<DateInput>("PruefOrgan_BescheidDatum")->isEmpty());
    control<QLineEdit>("Firmenkopf2")->setText(QStringLiteral("Meisterbetrieb"));
    press(Qt::Key_F11);
    EXPECT_EQ(scalar("SELECT Firmenkopf2 FROM FS").toString(), QStringLiteral("Meisterbetrieb"));
    EXPECT_EQ(row(), before);
    // row() turns values into text, where NULL and an empty value look alike, so the two columns
    // set to NULL are asked separately.
    EXPECT_TRUE(scalar("SELECT PruefOrgan_BescheidDatum FROM FS").isNull());
    EXPECT_TRUE(scalar("SELECT Code_Bundesland FROM FS").isNull());
    EXPECT_EQ(firm->AngezeigteWaehrung(), QStringLiteral("EUR"));
}

// Whole-number columns take whole numbers, percentages 0 to 100: anything
// else is refused rather than stored as something the field does not show.
TEST_F(FirmSettingsEditorTest, WholeNumbersAndPercentagesAreChecked) {
    // Numbers are read in the German way, with the dot for thousands and the comma for decimals.
    // So "1.235" is 1235 and is stored, "1.234,50" is 1234.5 and not whole, and "1.030" is 1030,
    // far above 100 per cent, not 1.03. The message names the field by its caption, which for
    // UserCode01 is just "01".
    const struct {
        const char* column;
        const char* typed;
        const char* refusal; // nullptr: stored
        double stored;
    } cases[] = {
        {"RechnungNummer", "1.234,50", "Im Feld \"Letzte Rfk-Rechnungsnr.\" ist nur eine ganze Zahl möglich.", 0},
        {"RechnungNummer", "1.235", nullptr, 1235},
        {"Mehrwertsteuer", "1.030", "Im Feld \"Mehrwertsteuer\" sind nur Werte von 0 bis 100 möglich.", 0},
        {"Mehrwertsteuer", "20,5", nullptr, 20.5},
        {"UserCode01", "300", "Im Feld \"01\" sind nur Werte von 0 bis 255 möglich.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        interaction().clear();
        open();
        // Read before the save, so a refusal can be checked against whatever the column held, NULL
        // included.
        const QVariant before = scalar(QStringLiteral("SELECT %1 FROM FS").arg(c.column));
        control<QLineEdit>(c.column)->setText(QString::fromUtf8(c.typed));
        press(Qt::Key_F11);
        const QVariant after = scalar(QStringLiteral("SELECT %1 FROM FS").arg(c.column));
        if (c.refusal) {
            // Compares the first message, the one with the reason; the general failure message
            // comes after it.
            EXPECT_EQ(interaction().messageTexts().value(0), QString::fromUtf8(c.refusal));
            EXPECT_EQ(after, before);
        } else {
            EXPECT_DOUBLE_EQ(after.toDouble(), c.stored);
        }
    }
}

// A number box is checked when it is left, by the save's rules: a refused
// value is named in a message, the box keeps the keyboard and no other box
// looks as if it had it; an empty box is no number the save would refuse.
TEST_F(FirmSettingsEditorTest, ANumberBoxThatRefusesItsValueSaysWhyAndKeepsTheKeyboard) {
    // page is the tab that holds both boxes, and next is the box that Tab reaches from column. The
    // empty text is taken where "abc" is refused, because an empty box holds no number to check.
    const struct {
        const char* column;
        const char* next;
        int page;
        const char* typed;
        const char* refusal; // nullptr: taken
    } cases[] = {
        {"UserCode01", "UserCode02", 3, "", nullptr},
        {"UserCode01", "UserCode02", 3, "abc", "Bitte geben Sie im Feld \"01\" eine Zahl ein."},
        {"Mehrwertsteuer", "RechnungNummer", 1, "150",
         "Im Feld \"Mehrwertsteuer\" sind nur Werte von 0 bis 100 möglich."},
        {"Mehrwertsteuer", "RechnungNummer", 1, "20", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " '" + c.typed + "'");
        interaction().clear();
        open();
        editor->show();
        // hasFocus() is true only in the active window, so the editor must be shown and made
        // active before the keyboard can be followed.
        QApplication::setActiveWindow(editor.get());
        // A widget on a hidden page cannot take the focus, so the page is turned first.
        editor->Tabs()->setCurrentIndex(c.page);
        QLineEdit* box = control<QLineEdit>(c.column);
        QLineEdit* next = control<QLineEdit>(c.next);
        box->setFocus();
        box->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(box, Qt::Key_Tab);
        // Lets anything posted while leaving the box run before the focus is judged.
        QApplication::processEvents();
        if (c.refusal) {
            EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_TRUE(box->hasFocus());
            // A line edit reached by Tab selects its text, so a selection left in the next box
            // would make it look like the one being typed in.
            EXPECT_FALSE(next->hasSelectedText());
            // what is typed now goes into the refused box
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
            EXPECT_TRUE(box->text().endsWith(QLatin1Char('7')));
        } else {
            EXPECT_TRUE(interaction().messageTexts().isEmpty());
            // An accepted value lets the focus go on as usual, without a message.
            EXPECT_TRUE(next->hasFocus());
        }
    }
}

// Esc (and closing) with changes not yet saved asks whether to save them,
// throw them away or stay; without changes the window closes at once.
TEST_F(FirmSettingsEditorTest, EscAfterAChangeAsksBeforeTheChangeIsLost) {
    // The saving case stands last because it changes the stored name; the cases before it expect
    // "Huber" still in the row.
    const struct {
        const char* what;
        bool change;
        int answer; // 0: no question expected
        bool stays;
        const char* stored;
    } cases[] = {
        {"unchanged", false, 0, false, "Huber"},
        {"stay", true, MsgResult::Cancel, true, "Huber"},
        {"discard", true, MsgResult::No, false, "Huber"},
        {"save", true, MsgResult::Yes, false, "Huber & Sohn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        interaction().clear();
        open();
        editor->show();
        if (c.change)
            control<QLineEdit>("Firmenkopf1")->setText(QStringLiteral("Huber & Sohn"));
        // Queued before Esc, as the question is asked while the key is handled. Without a change
        // no answer is prepared, and no message may come.
        if (c.answer)
            interaction().answerMessage(c.answer);
        press(Qt::Key_Escape);
        const QStringList messages = interaction().messageTexts();
        if (c.answer) {
            ASSERT_FALSE(messages.isEmpty());
            // Just the first message is compared, since saving may add its own after the question.
            EXPECT_EQ(messages.first(), QStringLiteral("Änderungen speichern?"));
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
        // Cancel alone keeps the window open; Yes and No both close it, and the stored name tells
        // them apart.
        EXPECT_EQ(editor->isVisible(), c.stays);
        EXPECT_EQ(scalar("SELECT Firmenkopf1 FROM FS").toString(), QString::fromUtf8(c.stored));
    }
}

// F4 after Shift+Ctrl+Alt opens the designer once; the next F4 prints.
TEST_F(FirmSettingsEditorTest, PrintsOrDesignsTheFirmSettingsForm) {
    // The path starts at this source file: two directories up from reference/tests and then into
    // forms. The test therefore needs the source tree where it was compiled.
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../forms")));
    clsFormulare().Add(QStringLiteral("Firmenstamm"), forms.filePath(QStringLiteral("Firmenstamm.lst")));
    open();
    QTest::keyClick(editor->Tabs(), Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("FORMULARDESIGNER! Firmenstamm"));
    bool designed = false;
    // Tells by the dialog's class whether the designer came up, and leaves it by Rejected.
    interaction().answerDialog([&designed](QDialog& dialog) {
        designed = qobject_cast<ReportEngine::ReportDesigner*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    press(Qt::Key_F4);
    EXPECT_TRUE(designed);
    // Title and mode are back to normal after one use, so the second F4 below takes the way of
    // printing.
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Firmenstamm"));
    EXPECT_FALSE(editor->IsDesignerArmed());

    // Two answers are queued in the order in which the dialogs come: the print options, where PRV
    // sends the output to the preview, and then the preview itself. If another dialog comes first,
    // it is rejected and previewed stays false.
    interaction().answerDialog([](QDialog& dialog) {
        auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
        if (options)
            options->setMedium(QStringLiteral("PRV"));
        return int(options ? QDialog::Accepted : QDialog::Rejected);
    });
    bool previewed = false;
    interaction().answerDialog([&previewed](QDialog& dialog) {
        previewed = qobject_cast<ReportEngine::ReportPreview*>(&dialog) != nullptr;
        return int(QDialog::Accepted);
    });
    press(Qt::Key_F4);
    EXPECT_TRUE(previewed) << interaction().messageTexts().join("\n").toStdString();
}

// Command 926 runs clsFS.ShowDetail, which opens the editor modal.
TEST_F(FirmSettingsEditorTest, CommandOpensTheEditorModal) {
    // Registers the window targets; without it the lookup below would find nothing.
    reference::install();
    const WindowCatalog::Target* target = WindowCatalog::find(QStringLiteral("clsFS.ShowDetail"));
    ASSERT_NE(target, nullptr);
    QString shown;
    interaction().answerDialog([&shown](QDialog& dialog) {
        auto* window = qobject_cast<frmFirmenstamm*>(&dialog);
        // The title is taken only if the dialog is the firm settings window and has its settings
        // object, so an empty text means that one of the two was missing.
        shown = window && window->BaseObject() ? window->windowTitle() : QString();
        return int(QDialog::Rejected);
    });
    // Returns when the modal window is closed, which the queued answer does, so shown is filled by
    // the next line.
    target->routine(926);
    EXPECT_EQ(shown, QStringLiteral("Firmenstamm"));
}

} // namespace
