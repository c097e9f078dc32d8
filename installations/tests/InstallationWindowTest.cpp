/*
 * Drives the boiler detail window as a user would and checks what it shows, what it asks and what
 * ends up in KDKesseldaten. Most tests follow one path: a clsKD looks up an installation by ID,
 * the window takes it through SetBaseObject, Load fills the fields, and Speichern, paging or a key
 * handler acts on them. Messages and dialog answers run through interaction(), so an answer must
 * be registered before the call that opens the dialog. Stored values are read back with SQL rather
 * than from the window, which separates what is displayed from what was saved. The Leave methods
 * return true when the focus has to stay in the field.
 */
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "installations/clsKD.h"
#include "installations/frmKDDetail.h"
#include "installations/frmKDNummer.h"
#include "installations/tests/support/InstallationFixture.h"
#include "reports/PrintOptionsDialog.h"
#include "testsupport/EditorKeys.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

namespace {

// Gives each test one customer with two installations, so paging has somewhere to go and number
// clashes can occur within a single customer. The IDs are filled in SetUp, and the tests look up
// records by them and not by KeNr, which some tests change.
class InstallationWindowTest : public InstallationFixture {
protected:
    void SetUp() override {
        addLookupRows();
        // The burner list needs a second entry so that the first installation can show number 2
        // and a test can switch it to 1.
        exec("INSERT INTO KDBrennerarten VALUES (2, 'Atmosphärisch')");
        huber = addCustomer("4711", "Huber", {{"Vorname", "Anna"}, {"PLZ", "8010"}, {"Ort", "Graz"}});
        // The first installation carries real values, among them decimals and an inspection date.
        // The second has only its lookup numbers, so a value left over from the first would be
        // noticed after paging.
        first = addInstallation(huber, 1,
                                {{"BAR", 2},
                                 {"BFabr", "Weishaupt"},
                                 {"RH", 8.5},
                                 {"CO2", 10.5},
                                 {"Art", 1},
                                 {"Kar", 1},
                                 {"HAR", 1},
                                 {"Tar", 1},
                                 {"Ort", 1},
                                 {"SON", 1},
                                 {"PRDat", QDate(2025, 3, 1)}});
        second = addInstallation(
            huber, 2, {{"BAR", 1}, {"Art", 1}, {"Kar", 1}, {"HAR", 1}, {"Tar", 1}, {"Ort", 1}, {"SON", 1}});
    }
    // The cast gives null when the column's control is not a line edit, and the callers use the
    // result unchecked. Combo boxes go through list() and date fields are cast to DateInput where
    // they are needed.
    QLineEdit* box(frmKDDetail& window, const char* column) {
        return qobject_cast<QLineEdit*>(window.Field(QString::fromLatin1(column)));
    }
    QComboBox* list(frmKDDetail& window, const char* column) {
        return qobject_cast<QComboBox*>(window.Field(QString::fromLatin1(column)));
    }
    // Reads one value straight from the table, past the window and its clsKD. The column name is
    // pasted into the SQL, so it has to be a plain column name. Tests take an invalid QVariant to
    // mean that nothing is stored.
    QVariant column(const char* name, long id) {
        return scalar(
            QString("SELECT %1 FROM KDKesseldaten WHERE ID = %2").arg(QString::fromLatin1(name)).arg(id));
    }
    long huber = 0;
    long first = 0;
    long second = 0;
};

// Esc closes an untouched installation at once; after typing it asks
// "Änderungen speichern?": Abbrechen stays, Nein closes without storing,
// Ja stores and closes.
TEST_F(InstallationWindowTest, EscAsksBeforeATypedValueIsLost) {
    const struct {
        const char* name;
        int answer; // 0: nothing typed, nothing asked
        bool open;
        const char* stored;
    } cases[] = {{"untouched", 0, false, "Weishaupt"},
                 {"stay", MsgResult::Cancel, true, "Weishaupt"},
                 {"discard", MsgResult::No, false, "Weishaupt"},
                 {"save", MsgResult::Yes, false, "Buderus"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the same stored maker. The save case leaves Buderus behind,
        // so without this reset the cases would depend on their order.
        exec(QString("UPDATE KDKesseldaten SET BFabr = 'Weishaupt' WHERE ID = %1").arg(first));
        clsKD installations;
        ASSERT_TRUE(installations.Find("ID = " + QString::number(first)));
        frmKDDetail window;
        window.SetBaseObject(&installations);
        ASSERT_TRUE(window.Load());
        const EscOutcome esc =
            TypeAndPressEsc(interaction(), window, *box(window, "BFabr"), "Buderus", c.answer);
        // Answer 0 doubles as the marker for no question: the untouched case must close silently,
        // the other three must ask.
        EXPECT_EQ(esc.asked, c.answer != 0);
        EXPECT_EQ(esc.open, c.open);
        // Whether the typed text survived matters only while the window is still open, so a closed
        // window passes here without looking at typedKept.
        EXPECT_TRUE(!c.open || esc.typedKept);
        EXPECT_EQ(column("BFabr", first).toString(), QString::fromUtf8(c.stored));
    }
}

TEST_F(InstallationWindowTest, OpensEditsEachTabSavesAndReopens) {
    clsKD installations;
    // Find selects the record the window will work on. The clsKD is declared outside the inner
    // block because the second window further down loads from it again.
    ASSERT_TRUE(installations.Find("ID = " + QString::number(first)));
    {
        frmKDDetail window;
        window.SetBaseObject(&installations);
        ASSERT_TRUE(window.Load());
        // Adding or removing a bound field changes this count, so it has to be adjusted together
        // with the window.
        EXPECT_EQ(window.BoundControls().size(), 48);
        EXPECT_EQ(window.Tabs()->count(), 3);
        EXPECT_EQ(window.windowTitle(), "Kesseldaten Detail von Kunde: 4711 Huber Kessel: 1");
        EXPECT_EQ(window.CustomerNumberBox()->text(), "4711");
        EXPECT_TRUE(window.CustomerNumberBox()->isReadOnly());
        EXPECT_EQ(window.AddressLine()->text(), "Huber Anna, 8010 Graz");
        // An entry reads as name, number in brackets and a closing blank. The blank belongs to the
        // text, and the comparison fails without it.
        EXPECT_EQ(list(window, "BAR")->currentText(), "Atmosphärisch [2] ");
        EXPECT_EQ(box(window, "BFabr")->text(), "Weishaupt");
        // Stored 10.5 appears with a decimal comma, and typed numbers below use the comma as well:
        // "12,25" has to come back as 12.25.
        EXPECT_EQ(box(window, "CO2")->text(), "10,5");

        box(window, "BFabr")->setText("Buderus"); // tab 1
        box(window, "RH")->setText("12,25");      // tab 2
        box(window, "CO2")->setText("120");       // tab 3, above its range
        // A percentage above its range is cut to the limit instead of being refused: 120 turns
        // into 99,9 and the focus may move on. The interval fields behave differently, as the next
        // test shows.
        EXPECT_FALSE(window.LeaveField(box(window, "CO2")));
        EXPECT_EQ(box(window, "CO2")->text(), "99,9");
        // Chooses the entry by its lookup number and not by its position, so the order of the list
        // does not matter.
        list(window, "BAR")->setCurrentIndex(list(window, "BAR")->findData(1));
        ASSERT_TRUE(window.Speichern());
        EXPECT_EQ(interaction().messageTexts().last(), "Speichern erfolgreich!");
    }
    EXPECT_EQ(column("BFabr", first).toString(), "Buderus");
    EXPECT_DOUBLE_EQ(column("RH", first).toDouble(), 12.25);
    EXPECT_DOUBLE_EQ(column("CO2", first).toDouble(), 99.9);
    EXPECT_EQ(column("BAR", first).toInt(), 1);
    // Fields nobody touched must come through the save unchanged, here the number and the
    // inspection date.
    EXPECT_EQ(column("KeNr", first).toInt(), 1);
    EXPECT_EQ(column("PRDat", first).toDate(), QDate(2025, 3, 1));
    EXPECT_FALSE(column("DichtDatum", first).isValid()) << "an empty date stays empty";
    EXPECT_TRUE(column("Timestamp", first).isValid());

    // A new window shows that the values come back from a load and are not just remembered by the
    // controls of the first one.
    frmKDDetail again;
    again.SetBaseObject(&installations);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(box(again, "BFabr")->text(), "Buderus");
    EXPECT_EQ(box(again, "RH")->text(), "12,25");
    EXPECT_EQ(list(again, "BAR")->currentText(), "Gebläsebrenner [1] ");

    // paging: the last installation disables the way forward
    again.Blaettern(true, false);
    EXPECT_EQ(again.windowTitle(), "Kesseldaten Detail von Kunde: 4711 Huber Kessel: 2");
    EXPECT_FALSE(qobject_cast<DateInput*>(again.Field("PRDat"))->date().isValid())
        << "a missing date does not show the previous installation's";
    // Paging forward from installation 2 finds no further record: the window stays on 2 and the
    // forward action is switched off. Going back to 1 must switch it on again.
    again.Blaettern(true, false);
    EXPECT_FALSE(again.Action("PGDN")->isEnabled());
    EXPECT_EQ(box(again, "KeNr")->text(), "2");
    again.Blaettern(false, false);
    EXPECT_TRUE(again.Action("PGDN")->isEnabled());
    EXPECT_EQ(box(again, "KeNr")->text(), "1");
}

// Intervals take 0 to 120 months: beyond that a field refuses its value,
// naming itself, when it is left, and the save stores none of it, even from
// a field never left.
TEST_F(InstallationWindowTest, IntervalsBeyondTheirRangeAreRefused) {
    const struct {
        const char* column;
        const char* typed;
        const char* label;
    } refused[] = {
        {"Prf", "121003", "Prüf-Intervall (Monate)"},
        {"IntMess", "-1", "Mess-Intervall (Monate)"},
        {"Dicht", "121", "Dichtheitsprüfungs-Intervall (Monate)"},
    };
    clsKD installations;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.column);
        ASSERT_TRUE(installations.Find("ID = " + QString::number(first)));
        // The stored value is remembered per column, so the last check works whatever the record
        // held before.
        const QVariant before = column(c.column, first);
        frmKDDetail window;
        window.SetBaseObject(&installations);
        ASSERT_TRUE(window.Load());
        box(window, c.column)->setText(QString::fromUtf8(c.typed));
        // Messages are cleared before each step so that the count of one belongs to that step
        // alone.
        interaction().clear();
        EXPECT_TRUE(window.LeaveField(box(window, c.column)));
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromUtf8(c.label)));
        // The refused text stays in the box for correction; it is neither cut to 120 nor restored
        // to the old value.
        EXPECT_EQ(box(window, c.column)->text(), QString::fromUtf8(c.typed));
        interaction().clear();
        EXPECT_FALSE(window.Speichern());
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().startsWith("Speichern NICHT erfolgreich!"));
        EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromUtf8(c.label)));
        EXPECT_EQ(column(c.column, first), before);
    }

    ASSERT_TRUE(installations.Find("ID = " + QString::number(first)));
    frmKDDetail window;
    window.SetBaseObject(&installations);
    ASSERT_TRUE(window.Load());
    // The upper limit itself is valid: 120 in all three fields lets the focus go and the save
    // succeed.
    for (const char* interval : {"Prf", "IntMess", "Dicht"})
        box(window, interval)->setText(QStringLiteral("120"));
    EXPECT_FALSE(window.LeaveField(box(window, "Prf")));
    ASSERT_TRUE(window.Speichern());
    EXPECT_EQ(column("Prf", first).toInt(), 120);
    EXPECT_EQ(column("Dicht", first).toInt(), 120);
}

// Dates are typed into the empty date fields as the keyboard types them: a
// date moves on with Tab and is stored, an impossible one keeps the focus,
// an emptied field stores no date.
TEST_F(InstallationWindowTest, DatesAreTypedIntoEmptyFields) {
    // The last case empties this field, which proves something only if a date was stored
    // beforehand. The literal is written month first, so this is 20 May.
    exec("UPDATE KDKesseldaten SET DichtDatum = #05/20/2024# WHERE ID = " + QString::number(second));
    clsKD installations;
    ASSERT_TRUE(installations.Find("ID = " + QString::number(second)));
    frmKDDetail window;
    window.SetBaseObject(&installations);
    ASSERT_TRUE(window.Load());
    window.show();
    // A widget reports keyboard focus only in the active window. Without showing and activating
    // it, hasFocus() would be false even for a refused date, and each case would seem to move on.
    QApplication::setActiveWindow(&window);
    // Types like a user: clear the field, enter the text, press Tab. The result is true when the
    // focus has left. Clearing comes first because PRDat is used by three cases and still holds
    // the text of the one before.
    const auto typeAndTab = [&](const char* column, const char* typed) {
        auto* field = qobject_cast<DateInput*>(window.Field(QString::fromLatin1(column)));
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromLatin1(typed));
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
        return !field->hasFocus();
    };
    const struct {
        const char* column;
        const char* typed;
        bool movesOn;
        // The refused 31 February sits between two good PRDat entries. The later one replaces it,
        // so no impossible date is left in the window when it is saved.
        QDate stored; // null: no date
    } cases[] = {
        {"Datum", "15.03.2026", true, {2026, 3, 15}},
        {"PRDat", "15.3.26", true, {2026, 3, 15}},
        {"PRDat", "31.02.2026", false, {}},
        {"PRDat", "15032026", true, {2026, 3, 15}},
        {"DichtDatum", "", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        interaction().clear();
        EXPECT_EQ(typeAndTab(c.column, c.typed), c.movesOn);
        EXPECT_EQ(interaction().messageTexts().size(), c.movesOn ? 0 : 1);
    }
    ASSERT_TRUE(window.Speichern());
    for (const auto& c : cases) {
        // The save happens once, after all cases, so PRDat holds only the last entry. Its earlier
        // row still matches because 15.3.26 and 15032026 both mean 15 March 2026. The refused row
        // has nothing to compare.
        if (c.movesOn) {
            EXPECT_EQ(column(c.column, second).toDate(), c.stored) << c.column;
        }
    }
    EXPECT_FALSE(column("DichtDatum", second).isValid());
}

// Load needs at least one row in these lookup tables and gives up with a single message otherwise.
// No installation is looked up first, and the lookup message is still the only one.
TEST_F(InstallationWindowTest, EmptyLookupTableRefusesToOpen) {
    exec("DELETE FROM KDKesselbauarten");
    clsKD installations;
    frmKDDetail window;
    window.SetBaseObject(&installations);
    EXPECT_FALSE(window.Load());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(
        "Sie haben noch keine Daten in der Tabelle Kesselbauarten. Um die Kesseldaten verwenden zu können, "
        "müssen "
        "Sie mindestens eine Kesselbauart anlegen."));
    EXPECT_TRUE(interaction().messageTexts().first().endsWith("\r\nDieses Fenster wird jetzt geschlossen!"));

    // A new firm with several empty tables learns of all of them at once.
    interaction().clear();
    // Kesselbauarten is still empty from above, so three tables are missing now. The message uses
    // display names, which can differ from the table: KDZusHeizungen is listed as Zusatzheizungen.
    // Brennerarten has rows and must not appear.
    exec("DELETE FROM KDAnlagenarten");
    exec("DELETE FROM KDZusHeizungen");
    frmKDDetail several;
    several.SetBaseObject(&installations);
    EXPECT_FALSE(several.Load());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    const QString all = interaction().messageTexts().first();
    for (const char* table : {"Anlagenarten", "Kesselbauarten", "Zusatzheizungen"})
        EXPECT_TRUE(all.contains(QStringLiteral("  - ") + table + "\r\n")) << table;
    EXPECT_FALSE(all.contains("Brennerarten"));
    EXPECT_TRUE(all.endsWith("\r\nDieses Fenster wird jetzt geschlossen!"));
}

// A number its lookup table lacks is shown as unknown and stays on save.
TEST_F(InstallationWindowTest, UnknownLookupNumberIsShownAndKept) {
    exec("UPDATE KDKesseldaten SET HAR = 9 WHERE ID = " + QString::number(first));
    clsKD installations;
    ASSERT_TRUE(installations.Find("ID = " + QString::number(first)));
    frmKDDetail window;
    window.SetBaseObject(&installations);
    ASSERT_TRUE(window.Load());
    EXPECT_EQ(list(window, "HAR")->currentText(), "[unbekannt: 9]");
    ASSERT_TRUE(window.Speichern());
    EXPECT_EQ(column("HAR", first).toInt(), 9);
    // The second installation has HAR 1. The entry made up for 9 must vanish from the list on
    // paging, or it could be picked for a record it never belonged to.
    window.Blaettern(true, false);
    EXPECT_EQ(list(window, "HAR")->currentText(), "Heizöl EL [1] ");
    EXPECT_EQ(list(window, "HAR")->findText("[unbekannt: 9]"), -1);
}

TEST_F(InstallationWindowTest, NewInstallationTakesCustomerAndProposedNumber) {
    const long maier = addCustomer("815", "Maier");
    addInstallation(maier, 1);
    // Numbers 1 and 3 leave a gap. The proposal has to continue after the highest number, giving
    // 4, and not fill in the 2.
    addInstallation(maier, 3);
    clsKD installations;
    ASSERT_TRUE(installations.Find("ID = " + QString::number(first)));
    frmKDDetail window;
    window.SetBaseObject(&installations);
    // The window must know that it creates a record before Load runs. The customer comes from the
    // installation found above, but here the number stays editable.
    window.SetNeu(true);
    ASSERT_TRUE(window.Load());
    EXPECT_EQ(window.CustomerNumberBox()->text(), "4711");
    EXPECT_FALSE(window.CustomerNumberBox()->isReadOnly());
    const auto labels = window.findChildren<QLabel*>();
    const auto customerLabel = std::find_if(labels.begin(), labels.end(),
                                            [](const QLabel* label) { return label->text() == "&Kund.Nr."; });
    ASSERT_NE(customerLabel, labels.end());
    EXPECT_EQ((*customerLabel)->buddy(), window.CustomerNumberBox()); // shows "Kund.Nr.", Alt+K
    EXPECT_EQ(box(window, "KeNr")->text(), "0");
    // 0 becomes 1, which the customer has already
    EXPECT_TRUE(window.LeaveKeNr());
    EXPECT_EQ(box(window, "KeNr")->text(), "1");
    EXPECT_TRUE(
        interaction().messageTexts().last().startsWith("Es gibt bereits einen Kessel mit dieser Nummer für"));

    // An unknown customer number holds the focus. A known one replaces the customer behind
    // KundenID and proposes a number for that customer, so the 1 that clashed for 4711 becomes 4
    // for 815.
    window.CustomerNumberBox()->setText("999");
    EXPECT_TRUE(window.LeaveCustomerNumber());
    EXPECT_TRUE(interaction().messageTexts().last().startsWith("Es ist kein Kunde mit dieser Kundennummer"));
    window.CustomerNumberBox()->setText("815");
    EXPECT_FALSE(window.LeaveCustomerNumber());
    EXPECT_EQ(box(window, "KeNr")->text(), "4");
    EXPECT_EQ(box(window, "KundenID")->text(), QString::number(maier));
    EXPECT_FALSE(window.LeaveKeNr());

    ASSERT_TRUE(window.Speichern());
    // Saving turns the new record into an existing one: the customer can no longer be changed, and
    // the title names the customer and number chosen.
    EXPECT_FALSE(window.IsNeu());
    EXPECT_TRUE(window.CustomerNumberBox()->isReadOnly());
    // The highest ID is taken as the record just inserted. The columns checked after the number
    // were never entered, so they show the defaults a new installation receives.
    const long id = scalar("SELECT Max(ID) FROM KDKesseldaten").toLongLong();
    EXPECT_EQ(column("KundenID", id).toLongLong(), maier);
    EXPECT_EQ(column("KeNr", id).toInt(), 4);
    EXPECT_EQ(column("OEFG", id).toInt(), 0);
    EXPECT_EQ(column("BAR", id).toInt(), 1) << "the lowest number of the table";
    EXPECT_EQ(column("EinheitRF", id).toString(), "cm");
    EXPECT_EQ(window.windowTitle(), "Kesseldaten Detail von Kunde: 815 Maier Kessel: 4");
}

TEST_F(InstallationWindowTest, SalzburgOnlyWarnsOfANumberTakenElsewhere) {
    // With this state code a number counts as taken even when another customer holds it, but the
    // message is only a warning. Number 1 belongs to Huber, and Maier may still save it.
    exec("UPDATE FS SET Code_Bundesland = 5");
    const long maier = addCustomer("815", "Maier");
    clsKD installations;
    frmKDDetail window;
    window.SetBaseObject(&installations);
    window.SetNeu(true);
    ASSERT_TRUE(window.Load());
    window.CustomerNumberBox()->setText("815");
    EXPECT_FALSE(window.LeaveCustomerNumber());
    box(window, "KeNr")->setText("1");
    EXPECT_FALSE(window.LeaveKeNr()) << "the focus may leave";
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(
        "Es gibt bereits einen Kessel mit dieser Nummer.\r\n"));
    ASSERT_TRUE(window.Speichern());
    // Huber's first installation and Maier's new one now share number 1. The next query leaves out
    // Huber to prove that the other one is Maier's.
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDKesseldaten WHERE KeNr = 1").toInt(), 2);
    EXPECT_EQ(
        scalar("SELECT KundenID FROM KDKesseldaten WHERE KeNr = 1 AND KundenID <> " + QString::number(huber))
            .toLongLong(),
        maier);
}

TEST_F(InstallationWindowTest, RenumberKeepsNumbersUnique) {
    clsKD installations;
    ASSERT_TRUE(installations.Find("ID = " + QString::number(first)));
    frmKDDetail window;
    window.SetBaseObject(&installations);
    ASSERT_TRUE(window.Load());
    // Sets the reply for the number dialog that NummerAendern opens, so it has to run first. The
    // cast to a reference throws if a different dialog appears. The dialog must offer 1 both
    // times, because the first attempt is refused and changes nothing.
    const auto answerNumber = [this](const char* number) {
        interaction().answerDialog([number](QDialog& dialog) {
            auto& asked = dynamic_cast<frmKDNummer&>(dialog);
            EXPECT_EQ(asked.Box()->text(), "1");
            asked.Box()->setText(QString::fromLatin1(number));
            return asked.Uebernehmen() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    };
    answerNumber("2");
    window.NummerAendern();
    EXPECT_EQ(column("KeNr", first).toInt(), 1) << "the customer's installation 2 keeps its number";
    EXPECT_EQ(box(window, "KeNr")->text(), "1");
    EXPECT_TRUE(interaction().messageTexts().last().startsWith("Speichern NICHT erfolgreich!"));

    // No installation of this customer has 7. The new number is in the table right after the call,
    // without a separate Speichern.
    answerNumber("7");
    window.NummerAendern();
    EXPECT_EQ(column("KeNr", first).toInt(), 7);
    EXPECT_EQ(window.windowTitle(), "Kesseldaten Detail von Kunde: 4711 Huber Kessel: 7");
}

TEST_F(InstallationWindowTest, InspectionDateIsCopiedWithF9) {
    clsKD installations;
    ASSERT_TRUE(installations.Find("ID = " + QString::number(first)));
    frmKDDetail window;
    window.SetBaseObject(&installations);
    ASSERT_TRUE(window.Load());
    // The record already has a stored inspection date, yet the call reports that none is set: a
    // loaded date does not count, only one entered in the window.
    window.PruefdatumUebernehmen();
    EXPECT_TRUE(interaction().messageTexts().last().startsWith("Sie haben noch kein Prüfdatum gesetzt."));
    EXPECT_FALSE(column("PRDat", second).isValid());

    qobject_cast<DateInput*>(window.Field("PRDat"))->setDate(QDate(2026, 12, 10));
    // Paging forward drops the unsaved date on the first installation, but the window still
    // remembers it for copying.
    window.Blaettern(true, false);
    const int messages = int(interaction().messageTexts().size());
    window.PruefdatumUebernehmen();
    // The copy is written to the second installation at once, with no Speichern in between.
    EXPECT_EQ(column("PRDat", second).toDate(), QDate(2026, 12, 10));
    EXPECT_EQ(column("PRDat", first).toDate(), QDate(2025, 3, 1)) << "the first was not saved";
    EXPECT_EQ(interaction().messageTexts().size(), messages) << "no success message";
}

// F4 prints the shipped one-line list of the installation in hand.
TEST_F(InstallationWindowTest, PrintFindsTheShippedListProject) {
    // The form is located relative to this source file, so the test needs the source tree in place
    // when it runs. From installations/tests, two levels up lead to forms.
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../forms")));
    ASSERT_TRUE(
        QFile::copy(forms.filePath("KessellisteEinzeilig.lst"), env.file("KessellisteEinzeilig.lst")));
    // The list of forms pairs a title with a file name, separated by a semicolon. Drucken is
    // called with the title and has to find the copied file through this line. Closing the file
    // first makes sure the line is written.
    QFile seed(env.file("Formulare.txt"));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write("Kesselliste einzeilig;KessellisteEinzeilig.lst\n");
    seed.close();
    clsKD installations;
    ASSERT_TRUE(installations.Find("ID = " + QString::number(first)));
    frmKDDetail window;
    window.SetBaseObject(&installations);
    ASSERT_TRUE(window.Load());
    // Set only inside the reply, so it stays false if no dialog opens or if a different one does.
    // Rejecting ends the print before anything is produced.
    bool optionsAsked = false;
    interaction().answerDialog([&optionsAsked](QDialog& dialog) {
        optionsAsked = qobject_cast<PrintOptionsDialog*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    window.Drucken("Kesselliste einzeilig");
    EXPECT_TRUE(optionsAsked);
    // cancelled in the options dialog: the only message is the cancel
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("-99"));
}

} // namespace
