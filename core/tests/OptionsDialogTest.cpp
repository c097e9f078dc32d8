/*
 * Drives the options dialog without showing it: the tests fill its controls by key, call its
 * actions directly and then look at what reached the registry, the password store or other
 * controls. The dialog reads settings, language and journeyman numbers while it is constructed, so
 * each test prepares them first. OK and Uebernehmen write the fields back, and a clsOption or a
 * second dialog checks that the stored form can be read again. Message, file and font dialogs are
 * answered through interaction(), whose answers must be set before the action that asks. The tests
 * also cover controls that enable, grey or hide each other, and the font setting on its own.
 */
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsOption.h"
#include "core/settings/frmOptions.h"
#include "testsupport/MemoryPasswordStore.h"
#include "testsupport/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

class OptionsDialogTest : public RuvolTest {
protected:
    // The company database must exist before a test body constructs its dialog, and the fixture's
    // constructor runs ahead of every body.
    OptionsDialogTest() { env.installCompanyDatabase(); }

    // Finds the control by its setting key. The cast gives null when the key belongs to another
    // kind of control, so the helper must match the control's type.
    static QLineEdit* edit(frmOptions& dialog, const char* key) {
        return qobject_cast<QLineEdit*>(dialog.Control(QString::fromUtf8(key)));
    }
    static QCheckBox* check(frmOptions& dialog, const char* key) {
        return qobject_cast<QCheckBox*>(dialog.Control(QString::fromUtf8(key)));
    }
    static QComboBox* combo(frmOptions& dialog, const char* key) {
        return qobject_cast<QComboBox*>(dialog.Control(QString::fromUtf8(key)));
    }
    static QString settingsFileText() {
        // Values just written may still be held in memory; syncing first makes the raw file show
        // what has really been stored.
        Registry::sync();
        QFile file(Registry::fileName());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
};

// A workstation without stored options shows every default, and OK stores
// each of them as the other windows read them back.
TEST_F(OptionsDialogTest, OkStoresTheDefaultsOfAnEmptyWorkstation) {
    {
        frmOptions dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Grundeinstellungen"));
        EXPECT_EQ(edit(dialog, "InfoVon")->text(), QStringLiteral("0"));
        EXPECT_EQ(edit(dialog, "GridSchriftart")->text(), QStringLiteral("Tahoma;8;Normal"));
        EXPECT_EQ(combo(dialog, "IconStil")->currentText(), QStringLiteral("Office 2007"));
        // This list has no default choice. Index -1 means no selection, which OK stores as an
        // empty text, as the table below expects.
        EXPECT_EQ(combo(dialog, "MessGeraet")->currentIndex(), -1);
        dialog.OK();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The dialog is gone by now, so whatever is read from here on comes from the store and not
    // from its controls.
    const clsOption option;
    // The flag checkBox picks the registry section, because check boxes and texts are kept apart
    // there.
    const struct {
        const char* key;
        bool checkBox;
        QString stored;
    } expected[] = {
        {"ErinnernTermine", true, "1"},
        {"Infozeilen", true, "0"},
        {"3teiligerZahlschein", true, "0"},
        {"SMTPServerAnmeldungNotwendig", true, "1"},
        {"GrosseIcons", true, "1"},
        {"SMTPServerPort", false, "25"},
        {"SMTPServerTimeout", false, "60000"},
        {"FTPUser", false, "anonymous"},
        {"mySQLTabelleTermine", false, "tblTermine"},
        {"PanelStil", false, "Office 2007 Panel"},
        {"ApplikationSkin", false, "Kein Style"},
        {"ApplikationColorScheme", false, "Keine Angabe"},
        {"TextNachlass", false, "Nachlaß"},
        {"DTADateiPfad", false, QDir::toNativeSeparators(QDir::homePath() + "/")}, // no drive letter
        {"DTABankKontaktTelefon", false, ""},
        {"MessGeraet", false, ""},
        {"InfoBis", false, "0"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        const QString section = e.checkBox ? QStringLiteral("Options\\CheckBox_Values")
                                           : QStringLiteral("Options\\TextBox_Values");
        // Some expected values are empty, so the key's presence is checked on its own; otherwise a
        // key never written could pass for a stored empty text.
        ASSERT_TRUE(Registry::contains(section, QString::fromUtf8(e.key)));
        EXPECT_EQ(Registry::value(section, QString::fromUtf8(e.key)), e.stored);
    }
    EXPECT_EQ(option.CheckBoxRegistryValue(QStringLiteral("Kopfdruck")), 1);
    // ShowNextTime takes its key by reference and may change it, so it needs a variable here.
    QString info = QStringLiteral("Kundendetails");
    EXPECT_TRUE(option.ShowNextTime(info));
    EXPECT_TRUE(Registry::contains(QStringLiteral("InfoFenster"), QStringLiteral("Kundendetails")));
    QFile log(env.file(QStringLiteral("Logfile.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("\nGrundeinstellungen geändert!")));
}

// Passwords go to the password store: never into the settings file, never
// into the list of active settings.
TEST_F(OptionsDialogTest, PasswordsStayOutOfTheSettingsAndTheList) {
    {
        frmOptions dialog;
        edit(dialog, "SMTPServerPassword")->setText(QStringLiteral("Geheim-1"));
        edit(dialog, "FTPPasswort")->setText(QStringLiteral("Geheim-2"));
        edit(dialog, "SMTPServerPort")->setText(QStringLiteral("587"));
        EXPECT_EQ(edit(dialog, "SMTPServerPassword")->echoMode(), QLineEdit::Password);
        // The list is built from the fields as they stand: it already shows port 587 although
        // nothing has been applied yet.
        const QString list = dialog.ListText();
        EXPECT_TRUE(
            list.startsWith(QStringLiteral("Folgende Grundeinstellungen sind im Moment aktiv: \n\n")));
        EXPECT_TRUE(list.contains(QStringLiteral("\n[Text]\tSMTPServerPort = \t587\n")))
            << list.toStdString();
        EXPECT_TRUE(list.contains(QStringLiteral("\n[Check]\tErinnernTermine = \t1\n")));
        EXPECT_TRUE(list.contains(QStringLiteral("\n[Text]\tSMTPServerPassword = \t********\n")));
        // An empty password is listed as empty and not masked, so the list still tells whether one
        // is set.
        EXPECT_TRUE(list.contains(QStringLiteral("\n[Text]\tmySQLPasswort = \t\n")));
        EXPECT_FALSE(list.contains(QStringLiteral("Geheim")));
        dialog.Liste();
        ASSERT_EQ(interaction().requests().size(), 1);
        EXPECT_EQ(interaction().requests().at(0).text, list);
        EXPECT_EQ(interaction().requests().at(0).style, 64);
        // Applying is enough to store; the checks below do not depend on OK.
        dialog.Uebernehmen();
    }
    EXPECT_EQ(env.passwords().read(QStringLiteral("SMTPServerPassword")), QStringLiteral("Geheim-1"));
    EXPECT_EQ(env.passwords().read(QStringLiteral("FTPPasswort")), QStringLiteral("Geheim-2"));
    // The field left empty makes no entry in the password store, so reading gives no value rather
    // than an empty one.
    EXPECT_FALSE(env.passwords().read(QStringLiteral("mySQLPasswort")).has_value());
    EXPECT_FALSE(settingsFileText().contains(QStringLiteral("Geheim")));
    EXPECT_EQ(clsOption().TextBoxRegistryValue(QStringLiteral("SMTPServerPort")), QStringLiteral("587"));

    // A new dialog has no link to the first one, so the password in its field can only have come
    // from the store.
    frmOptions again;
    EXPECT_EQ(edit(again, "SMTPServerPassword")->text(), QStringLiteral("Geheim-1"));
}

TEST_F(OptionsDialogTest, CancelStoresNothing) {
    frmOptions dialog;
    edit(dialog, "MessFirma")->setText(QStringLiteral("Huber"));
    dialog.Abbrechen();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The key is missing altogether: cancelling writes neither the typed text nor the field's
    // default.
    EXPECT_FALSE(Registry::contains(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("MessFirma")));
}

// Stored values that differ from the defaults come back; a list value the
// list does not hold leaves it without a selection and is stored empty.
TEST_F(OptionsDialogTest, StoredValuesAreShown) {
    // These values must be stored before the dialog is constructed, since that is when it fills
    // its controls.
    clsOption option;
    option.LetCheckBoxRegistryValue(0, QStringLiteral("ErinnernTermine"));
    option.LetCheckBoxRegistryValue(2, QStringLiteral("KTOPMahnlauf"));
    option.LetTextBoxRegistryValue(QStringLiteral("MRU"), QStringLiteral("MessGeraet"));
    option.LetTextBoxRegistryValue(QStringLiteral("COM9"), QStringLiteral("MessSchnittCOM"));
    option.LetTextBoxRegistryValue(QStringLiteral(""), QStringLiteral("InfoVon"));
    frmOptions dialog;
    EXPECT_FALSE(check(dialog, "ErinnernTermine")->isChecked());
    // A stored 2 means partially checked, while in Qt PartiallyChecked is 1 and Checked is 2. The
    // stored number therefore cannot simply be cast to a Qt::CheckState or back.
    EXPECT_EQ(check(dialog, "KTOPMahnlauf")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(combo(dialog, "MessGeraet")->currentText(), QStringLiteral("MRU"));
    EXPECT_EQ(combo(dialog, "MessSchnittCOM")->currentIndex(), -1);
    EXPECT_EQ(edit(dialog, "InfoVon")->text(), QStringLiteral("0")); // an empty field shows 0
    dialog.OK();
    EXPECT_EQ(option.TextBoxRegistryValue(QStringLiteral("MessSchnittCOM")), QString());
    EXPECT_EQ(option.CheckBoxRegistryValue(QStringLiteral("KTOPMahnlauf")), 2);
}

// Companies 1 and 99 and journeymen 3 and 12 give four rows; a row's path
// chosen by double click is stored under its key.
TEST_F(OptionsDialogTest, DatabaseGridListsCompaniesAndJourneymen) {
    QFile company99(env.file(QStringLiteral("Rv710099.db")));
    ASSERT_TRUE(company99.open(QIODevice::WriteOnly));
    company99.close();
    // The dialog asks for the journeyman numbers during construction. The source can be cleared
    // right after it, and the rows remain.
    clsOption::SetJourneymanNumbers([] { return QList<int>{3, 12}; });
    frmOptions dialog;
    clsOption::SetJourneymanNumbers({});
    QTableWidget* grid = dialog.DatabaseGrid();
    ASSERT_EQ(grid->rowCount(), 4);
    QStringList first;
    for (int row = 0; row < grid->rowCount(); ++row)
        first << grid->item(row, 0)->text();
    // Companies come first, then journeymen with the prefix GES, so row 2 is journeyman 3 and row
    // 3 is journeyman 12.
    EXPECT_EQ(first, (QStringList{"01", "99", "GES03", "GES12"}));
    // Nothing creates Ges03.db here: a journeyman's row shows the default path even when there is
    // no such file.
    EXPECT_EQ(grid->item(2, 1)->text(), env.file(QStringLiteral("Ges03.db")));

    // The answer is queued first because the file dialog is asked for inside
    // DatenbankZeileWaehlen. Row 3, counted from 0, is GES12.
    interaction().answerFile(env.file(QStringLiteral("Handheld/Ges12.db")));
    dialog.DatenbankZeileWaehlen(3);
    dialog.OK();
    const clsOption option;
    EXPECT_EQ(option.TextBoxRegistryValue(QStringLiteral("DBGesellen12")),
              env.file(QStringLiteral("Handheld/Ges12.db")));
    // OK stores the rows nobody touched as well, here company 99 with the path the grid showed.
    EXPECT_EQ(option.TextBoxRegistryValue(QStringLiteral("DBDatenquelle99")),
              env.file(QStringLiteral("Rv710099.db")));
}

// A setting has the form family;size;style. Each case is read into a font and written back, and
// must give the same text, so saving an unchanged font alters nothing. The size 9.5 shows that
// fractions survive, which is why pointSizeF is compared and not the whole-number pointSize.
TEST(GridFontSetting, StyleWordsStandForBoldAndItalic) {
    const struct {
        const char* setting;
        double size;
        bool bold, italic;
    } cases[] = {{"DejaVu Sans;8;Normal", 8, false, false},
                 {"DejaVu Sans;10;Fett", 10, true, false},
                 {"DejaVu Sans;9.5;Kursiv", 9.5, false, true},
                 {"DejaVu Sans;11;Fett Kursiv", 11, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const QFont font = GridFont::FromSetting(QString::fromUtf8(c.setting));
        EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(font.pointSizeF(), c.size);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(GridFont::Setting(font), QString::fromUtf8(c.setting));
    }
    // An empty setting gives the default font, the same text an empty workstation shows in its
    // field.
    EXPECT_EQ(GridFont::Setting(GridFont::FromSetting(QString())), QStringLiteral("Tahoma;8;Normal"));
}

// The font chosen in the font dialog goes into the field and the sample grid;
// cancelling leaves both.
TEST_F(OptionsDialogTest, FontChoiceGoesIntoTheFieldAndTheSample) {
    frmOptions dialog;
    QFont chosen;
    interaction().answerDialog([&chosen](QDialog& shown) {
        // If some other dialog came up, the cast gives null and it is rejected; the field then
        // keeps its old font and the checks below fail.
        auto* fonts = qobject_cast<QFontDialog*>(&shown);
        if (!fonts)
            return int(QDialog::Rejected);
        fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        // The font dialog may settle on another style than the one asked for, so the expected font
        // is read back from it.
        chosen = fonts->currentFont();
        return int(QDialog::Accepted);
    });
    dialog.SchriftartWaehlen();
    const QString setting = edit(dialog, "GridSchriftart")->text();
    EXPECT_TRUE(setting.startsWith(QStringLiteral("DejaVu Sans;12;"))) << setting.toStdString();
    EXPECT_EQ(setting, GridFont::Setting(chosen));
    EXPECT_EQ(dialog.SampleGrid()->font().pointSize(), 12);

    // The second call is cancelled, and the field must still hold the font chosen in the first.
    interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    dialog.SchriftartWaehlen();
    EXPECT_EQ(edit(dialog, "GridSchriftart")->text(), setting);
}

// The payment-slip mock-up and the boxes that depend on another.
TEST_F(OptionsDialogTest, SlipMockupFollowsTheCheckBoxes) {
    frmOptions dialog;
    dialog.ShowPage(5); // the frames of the other pages are disabled
    const QString grey = QStringLiteral("color: #C0C0C0;");
    QCheckBox* readingZone = check(dialog, "LesezoneBedrucken");
    ASSERT_TRUE(readingZone->isChecked());
    // With the three-part slip off, its default, the dependent box is disabled; checking it
    // enables the box at once.
    EXPECT_FALSE(check(dialog, "Druckform2teiligerZS")->isEnabled());
    check(dialog, "3teiligerZahlschein")->setChecked(true);
    EXPECT_TRUE(check(dialog, "Druckform2teiligerZS")->isEnabled());

    // Switching the reading zone off disables the three boxes that depend on it and greys the
    // matching parts of the mock-up.
    readingZone->setChecked(false);
    for (const char* key : {"LesezoneGanzBedrucken", "LesezoneCode40drucken", "LesezoneTiefDrucken"})
        EXPECT_FALSE(check(dialog, key)->isEnabled()) << key;
    for (const char* part : {"Codezeile", "Lesezone", "Code"})
        EXPECT_EQ(dialog.SlipPart(QString::fromUtf8(part))->styleSheet(), grey) << part;
    // Clicking a code part does nothing while the reading zone is off.
    QTest::mouseClick(dialog.SlipPart(QStringLiteral("Lesezone")), Qt::LeftButton);
    // The box is disabled at this point but keeps its check mark, so the earlier choice returns
    // when the zone is switched on again.
    EXPECT_TRUE(check(dialog, "LesezoneGanzBedrucken")->isChecked());
    // Clicking the code line switches it back on.
    QTest::mouseClick(dialog.SlipPart(QStringLiteral("Codezeile")), Qt::LeftButton);
    EXPECT_TRUE(readingZone->isChecked());
    EXPECT_NE(dialog.SlipPart(QStringLiteral("Lesezone"))->styleSheet(), grey);

    // The amount part mirrors BetragEntwerten: spaced digits while it is checked, ***1234,50 once
    // the click has cleared it.
    EXPECT_EQ(dialog.SlipPart(QStringLiteral("Betrag"))->text(), QStringLiteral("* * * 1  2  3  4  5  0"));
    QTest::mouseClick(dialog.SlipPart(QStringLiteral("Betrag")), Qt::LeftButton);
    EXPECT_FALSE(check(dialog, "BetragEntwerten")->isChecked());
    EXPECT_EQ(dialog.SlipPart(QStringLiteral("Betrag"))->text(), QStringLiteral("***1234,50"));
    EXPECT_EQ(dialog.SlipPart(QStringLiteral("Code"))->text(), QStringLiteral("40+"));
    // This one box changes two parts: the code goes from 40+ to 42+ and the bank field turns grey.
    check(dialog, "GutschriftTruncation")->setChecked(true);
    EXPECT_EQ(dialog.SlipPart(QStringLiteral("Code"))->text(), QStringLiteral("42+"));
    EXPECT_EQ(dialog.SlipPart(QStringLiteral("Bankfeld"))->styleSheet(), grey);

    // Page 6: the info line and its number fields follow their check box.
    dialog.ShowPage(6);
    check(dialog, "Infozeilen")->setChecked(true);
    edit(dialog, "InfoVon")->setText(QStringLiteral("2"));
    edit(dialog, "InfoBis")->setText(QStringLiteral("5"));
    // The dialog is never shown, so isVisible would be false for every control; isHidden reports
    // only what the dialog itself has hidden.
    EXPECT_FALSE(dialog.InfoLinePreview()->isHidden());
    EXPECT_EQ(dialog.InfoLinePreview()->text(), QStringLiteral("Infozeilen von Nr. 2 bis 5"));
    // Clearing the box hides the preview line and also disables the number fields, whose values
    // would have no effect.
    check(dialog, "Infozeilen")->setChecked(false);
    EXPECT_TRUE(dialog.InfoLinePreview()->isHidden());
    EXPECT_FALSE(edit(dialog, "InfoVon")->isEnabled());
    check(dialog, "Kopfdruck")->setChecked(false);
    EXPECT_TRUE(dialog.LetterHead()->isHidden());
}

TEST_F(OptionsDialogTest, PageCaptionsAndItalianPages) {
    {
        frmOptions dialog;
        EXPECT_EQ(dialog.Tabs()->tabText(0), QStringLiteral("Datenbank"));
        EXPECT_EQ(dialog.Tabs()->tabText(8), QStringLiteral("SMTP-Mail"));
        EXPECT_TRUE(dialog.Tabs()->isTabVisible(4));
    }
    Globales::AktuelleSprache = 1;
    frmOptions dialog;
    // The language is read during construction, so it can be set back at once while this dialog
    // keeps its Italian captions.
    Globales::AktuelleSprache = 0;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("presentazione motivi"));
    EXPECT_EQ(dialog.Tabs()->tabText(0), QStringLiteral("Banca dati"));
    EXPECT_FALSE(dialog.Tabs()->isTabVisible(4)); // payment slip
    EXPECT_FALSE(dialog.Tabs()->isTabVisible(6)); // direct-debit file
    // Pages are hidden, not removed, so the ones behind them keep their index: page 5 is still
    // found at 5 although 4 is hidden.
    EXPECT_TRUE(dialog.Tabs()->isTabVisible(5));
}

} // namespace
