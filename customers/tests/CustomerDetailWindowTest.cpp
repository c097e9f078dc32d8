/*
 * Checks the customer detail window frmDSDetail from outside: the tests open it on a database with
 * two customers, set its boxes or send it commands and keys, then read widgets, recorded messages
 * and database columns. The fixture supplies the rows and clears the process-wide hooks around
 * each test. Messages and dialogs are answered through interaction(), and an answer has to be
 * queued before the call that raises the question. Settings in FS and hooks are likewise put in
 * place before the window opens, because loading is when the window takes them in. The last tests
 * show the window and check its layout.
 */
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/RtfTextEdit.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailEditor.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerHooks.h"
#include "customers/Install.h"
#include "customers/clsDS.h"
#include "customers/clsDateiUpload.h"
#include "customers/frmDSDetail.h"
#include "customers/tests/support/CustomerFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Shared ground for the tests: one firm row in FS, one row each in ZB and GS, and the customers
// 00120 Maier and 00130 Huber. Tests that page or link addresses rely on Huber following Maier.
class CustomerDetailWindow : public CustomerFixture {
protected:
    // The hooks are static state, so they are cleared here as well as in the destructor. A test
    // then starts without hooks even if code that ran earlier in the process left some behind.
    CustomerDetailWindow() {
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
        // The ID 1 in this row and in the GS row matters: complete() and the expected presets of a
        // new customer refer to entries by the value 1.
        exec("INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES (1, 30, 8, 2);");
        exec("INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name, Geselle_Rufname) VALUES (1, 1, 'Gruber "
             "Franz', 'Franz');");
        // AbstandKNR is the step between proposed customer numbers: after 00120 comes 00130, after
        // that 140. State 1 with land 0 is the combination in which the four optional controls of
        // FirmDecidesWhichControlsAreShown stay hidden.
        exec("UPDATE FS SET Code_Bundesland = 1, Code_Land = 0, AbstandKNR = 10;");
        first = addCustomer("00120", "Maier", complete({{"Str", "Hauptplatz 1"}, {"KehrtourID", 0}}));
        second = addCustomer("00130", "Huber", complete({{"Str", "Gasse 2"}}));
    }
    // Runs after the test body, when its locals are gone. A hook that captured one of them by
    // reference, as the action hook test does, must not survive into the next test.
    ~CustomerDetailWindow() override {
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
    }

    // A customer that passes every check on save.
    static QVariantMap complete(QVariantMap columns) {
        // The values for columns the caller did not name. The year and month pairs are what the
        // processing label shows as "2009/12 - 2009/12", and the mark box test measures its
        // changes against them.
        const QVariantMap required = {
            {"MATCHCODE", "X"},    {"PLZ", "8010"},          {"ORT", "Graz"},        {"AbrechArt", 0},
            {"AnzAkonto", 0},      {"Rechnungsformular", 1}, {"Ortsklasse", 1},      {"ZahlBedRFK", 1},
            {"ZahlBedArtikel", 1}, {"StammGeselle", 1},      {"BehoerdeID", 1},      {"Reihenfolge", 0},
            {"FaktJahr", 2009},    {"FaktMonat", 12},        {"TarifberJahr", 2009}, {"TarifberMonat", 12}};
        // Fills gaps and leaves the caller's own entries alone, so a test can override a default
        // by passing that column itself.
        for (auto it = required.cbegin(); it != required.cend(); ++it)
            if (!columns.contains(it.key()))
                columns.insert(it.key(), it.value());
        return columns;
    }

    // Opens the editor on a customer (0: a new one) of a class over all customers.
    std::unique_ptr<frmDSDetail> open(clsDS& customers, long id) {
        // The order counts: the window gets its customer object, the new-customer flag and the ID
        // before Load() fills the widgets from them. For id 0 no ID is set. The window receives a
        // bare pointer, so callers declare the clsDS before the window, which is then destroyed
        // first.
        auto window = std::make_unique<frmDSDetail>();
        window->BaseObject(&customers);
        window->Neu(id == 0);
        if (id != 0)
            customers.KundeID(id);
        window->Load();
        return window;
    }

    // Reads straight from the table, past the window and its clsDS, so a check sees what was
    // really stored. The name is pasted into the SQL and must be a plain column name. A null comes
    // back as an empty string.
    QString column(const QString& name, long id) {
        return scalar("SELECT " + name + " FROM DS WHERE ID = " + QString::number(id) + ";").toString();
    }

    long first = 0, second = 0;
};

// Changes a value on several tabs, saves once, and checks each value twice: in its column, then in
// a freshly opened window. A box that saves but does not load, or the reverse, is caught either
// way.
TEST_F(CustomerDetailWindow, EditsOnEveryTabAreSavedAndShownAgain) {
    clsDS customers;
    auto window = open(customers, first);
    EXPECT_EQ(window->box("txtKNR")->text(), "00120");
    EXPECT_TRUE(window->box("txtKNR")->isReadOnly());
    EXPECT_EQ(window->windowTitle(), "Kundenstammdaten Kunde:  00120 Maier , , Hauptplatz 1");
    window->box("txtTelefon1")->setText("0316 123"); // tab 0
    // The suffix counts from zero here, so _2 is the third position and lands in column Code2c.
    // txtZeitbedarf_3 below is different: its suffix matches the column ZeitBedarf03 directly.
    window->box("txtCode2_2")->setText("K");         // tab 0, code position 3
    window->box("txtZeitbedarf_3")->setText("45");   // tab 1
    window->check("chkKehrplan")->setChecked(true);  // tab 1
    window->box("Text3")->setText("A-17");           // tab 2
    // Selects by the stored value, not by the row in the list. If no entry carried the value 3,
    // findData would give -1, the box would be left without a selection, and the column check
    // below would fail.
    window->combo("cmbOrtsklasse")->setCurrentIndex(window->combo("cmbOrtsklasse")->findData(3));
    qobject_cast<RtfTextEdit*>(window->control("rtfAnmerkungen"))->setPlainText("Hund im Hof"); // tab 3
    window->box("txtFaenge")->setText("4");                                                     // tab 7
    window->combo("Combo1")->setCurrentIndex(window->combo("Combo1")->findData(3));

    window->Command("F11");
    EXPECT_EQ(interaction().messageTexts().last(), "Speichern erfolgreich!");
    EXPECT_EQ(column("TEL", first), "0316 123");
    EXPECT_EQ(column("Code2c", first), "K");
    // Compared as a number because the text form differs by place: typed as "45", it is shown
    // again as "45,00".
    EXPECT_EQ(column("ZeitBedarf03", first).toDouble(), 45.0);
    EXPECT_TRUE(scalar("SELECT KehrplanZuschicken FROM DS WHERE ID = " + QString::number(first)).toBool());
    EXPECT_EQ(column("KNRAlt", first), "A-17");
    EXPECT_EQ(column("Ortsklasse", first).toInt(), 3);
    EXPECT_EQ(column("AnzahlFaenge", first).toInt(), 4);
    EXPECT_EQ(column("ObjektTyp", first).toInt(), 3);
    EXPECT_FALSE(column("Timestamp", first).isEmpty());

    // Destroying the window and using a second clsDS makes sure the values below come from the
    // database and not from objects still in memory.
    window.reset();
    clsDS again;
    auto reopened = open(again, first);
    EXPECT_EQ(reopened->box("txtTelefon1")->text(), "0316 123");
    EXPECT_EQ(reopened->box("txtCode2_2")->text(), "K");
    EXPECT_EQ(reopened->box("txtZeitbedarf_3")->text(), "45,00");
    EXPECT_TRUE(reopened->check("chkKehrplan")->isChecked());
    EXPECT_EQ(reopened->combo("cmbOrtsklasse")->currentData().toInt(), 3);
    EXPECT_EQ(qobject_cast<RtfTextEdit*>(reopened->control("rtfAnmerkungen"))->toPlainText(), "Hund im Hof");
    EXPECT_EQ(reopened->combo("Combo1")->currentText(), "Bauernhaus");
}

TEST_F(CustomerDetailWindow, ClosingWithoutSavingLeavesTheTableUnchanged) {
    clsDS customers;
    auto window = open(customers, first);
    window->box("txtName")->setText("Anders");
    // Queued before ESC, since the question is raised inside Command(). Comparing the whole
    // message list afterwards also proves that it was asked exactly once.
    interaction().answerMessage(MsgResult::No); // throw the change away
    window->Command("ESC");
    EXPECT_EQ(interaction().messageTexts(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(column("Name1", first), "Maier");
}

TEST_F(CustomerDetailWindow, NewCustomerStartsWithTheFirmPresets) {
    // The firm values differ from what a new customer gets without them (form 2 instead of 1, for
    // example), so a preset that ignored FS would show up.
    exec("UPDATE FS SET StandardFormular = 2, StandardAkontoIntervall = 4, KehrplanZuschicken = True, "
         "Konto_ErloeseArtikel = 4010;");
    clsDS customers;
    auto window = open(customers, 0);
    EXPECT_FALSE(window->box("txtKNR")->isReadOnly());
    EXPECT_FALSE(window->button("F3")->isEnabled());
    EXPECT_FALSE(window->button("PGDN")->isEnabled());
    EXPECT_TRUE(window->button("F12")->isEnabled());
    EXPECT_EQ(window->combo("cmbFormular")->currentData().toInt(), 2);
    EXPECT_EQ(window->combo("cmbAkonto")->currentData().toInt(), 4);
    EXPECT_EQ(window->combo("cmbGeselle")->currentData().toInt(), 1);
    EXPECT_TRUE(window->check("chkMahnen")->isChecked());
    EXPECT_TRUE(window->check("chkKehrplan")->isChecked());
    EXPECT_EQ(window->box("txtKontoArtikelErloese")->text(), "4010");
    EXPECT_EQ(window->box("txtTeiler")->text(), "1");

    window->box("txtKNR")->setText("500");
    // setText() alone must update the matchcode box. It takes the first seven characters in
    // capitals: "Neubauer-Schmidt" gives "NEUBAUE".
    window->box("txtName")->setText("Neubauer-Schmidt");
    EXPECT_EQ(window->box("txtMatch")->text(), "NEUBAUE");
    window->box("txtPLZ")->setText("8020");
    window->box("txtOrt")->setText("Graz");
    // With false the window stays on the customer just saved: the new flag drops, the number
    // becomes read-only and F3 is enabled. With true it goes on to another new customer, as the
    // F12 test shows.
    ASSERT_TRUE(window->KundeSpeichern(false));
    const long id = scalar("SELECT ID FROM DS WHERE KNR = '500';").toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(column("Rechnungsformular", id).toInt(), 2);
    EXPECT_EQ(column("MATCHCODE", id), "NEUBAUE");
    EXPECT_FALSE(window->Neu());
    EXPECT_TRUE(window->box("txtKNR")->isReadOnly());
    EXPECT_TRUE(window->button("F3")->isEnabled());
}

// A new customer stores what the user typed and the presets of a new
// customer, and nothing else: no date, time or number nobody entered.
TEST_F(CustomerDetailWindow, NewCustomerStoresNoValueNobodyEntered) {
    clsDS customers;
    auto window = open(customers, 0);
    window->box("txtKNR")->setText("500");
    window->box("txtName")->setText("Neubauer");
    window->box("txtPLZ")->setText("8020");
    window->box("txtOrt")->setText("Graz");
    ASSERT_TRUE(window->KundeSpeichern(false));
    // The full list of columns allowed to hold a value. It is compared as a whole map, so both a
    // missing preset and an extra stored value fail the test.
    const QMap<QString, QString> expected = {
        // typed, and the matchcode made from the name
        {"KNR", "500"}, {"Name1", "Neubauer"}, {"MATCHCODE", "NEUBAUE"}, {"PLZ", "8020"}, {"ORT", "Graz"},
        // the presets of a new customer: first list entries, divisor 1, dunning on, the invoice form
        // of the federal state
        {"Rechnungsformular", "1"}, {"Ortsklasse", "1"}, {"StammGeselle", "1"}, {"ZahlBedRFK", "1"},
        {"ZahlBedArtikel", "1"}, {"BehoerdeID", "1"}, {"TE", "1"}, {"Mahnen", "-1"},
        // a new firm prints the sweep card of every new customer
        {"KehrkarteiDrucken", "-1"}};
    QMap<QString, QString> stored;
    // SELECT * makes the loop visit each column of DS, so a column added to the table later is
    // covered without changing this test.
    RecordsetPtr row = db->GetConnection().Execute(QStringLiteral("SELECT * FROM DS WHERE KNR = '500'"));
    ASSERT_FALSE(row->Eof());
    for (int i = 0; i < row->FieldCount(); ++i) {
        const Field field = row->FieldAt(i);
        const QString text = field.Value.toString();
        // Null, empty, 0 and false count as "nobody entered this". ID and Timestamp are left out
        // because the save itself fills them. Booleans are written as -1 so that they match the
        // notation in the expected list; a false one has already been dropped by the text
        // comparison.
        if (field.Value.isValid() && !text.isEmpty() && text != "0" && text != "false" && field.Name != "ID" &&
            field.Name != "Timestamp")
            stored.insert(field.Name, field.Type == AdoType::Boolean ? (field.Value.toBool() ? "-1" : "0") : text);
    }
    EXPECT_EQ(stored, expected);
    // Exact equality works only while Clock::now() gives the same moment at the save and here, so
    // this check depends on a clock that stands still during the test.
    const QDateTime saved = scalar("SELECT Timestamp FROM DS WHERE KNR = '500'").toDateTime();
    EXPECT_EQ(saved, Clock::now()) << "the moment of the save, with its time";
}

TEST_F(CustomerDetailWindow, F12PreparesTheNextNumberFromTheSavedCustomer) {
    clsDS customers;
    auto window = open(customers, first);
    window->box("txtTelefon1")->setText("0316 1");
    window->box("txtRechName")->setText("Rechnung");
    // Saves Maier and turns the window into a new customer at the next number, 120 + 10 = 00130.
    // The street is carried over, while name, matchcode, phone and invoice name are emptied and
    // the invoicing year goes from 2009 to 0.
    ASSERT_TRUE(window->KundeSpeichern(true));
    EXPECT_TRUE(window->Neu());
    EXPECT_EQ(window->box("txtKNR")->text(), "00130");
    EXPECT_FALSE(window->box("txtKNR")->isReadOnly());
    EXPECT_EQ(window->box("txtStrasse")->text(), "Hauptplatz 1");
    EXPECT_EQ(window->box("txtName")->text(), "");
    EXPECT_EQ(window->box("txtMatch")->text(), "");
    EXPECT_EQ(window->box("txtTelefon1")->text(), "");
    EXPECT_EQ(window->box("txtRechName")->text(), "");
    EXPECT_EQ(window->box("txtFakturJahr")->text(), "0");
    EXPECT_FALSE(window->button("PGUP")->isEnabled());

    // the proposed number is taken: leaving the box offers the next free one
    interaction().answerMessage(MsgResult::Yes);
    // 00130 belongs to Huber, so leaving the box asks. Yes replaces it with 130 + 10 = 140,
    // written without leading zeros, unlike the first proposal.
    EXPECT_TRUE(window->LeaveKNR());
    EXPECT_EQ(window->box("txtKNR")->text(), "140");
}

TEST_F(CustomerDetailWindow, ATakenNumberGivesOneMessageAndTheBoxAsksOnlyWhenTheUserLeavesIt) {
    clsDS customers;
    auto window = open(customers, 0);
    QLineEdit* knr = window->box("txtKNR");
    knr->setText("00120"); // Maier's
    window->box("txtName")->setText("Neubauer");
    window->box("txtPLZ")->setText("8020");
    window->box("txtOrt")->setText("Graz");
    // Yes accepts another number but does not complete the save: KundeSpeichern() still returns
    // false, the window stays on a new customer and DS keeps its two rows. 130 is Huber's, so the
    // box moves from 00120 to 140.
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_FALSE(window->KundeSpeichern(false));
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(
        "Es gibt bereits einen Kunden mit dieser Kundennummer (Maier)."));
    EXPECT_EQ(knr->text(), "140");
    EXPECT_TRUE(window->Neu());
    EXPECT_EQ(scalar("SELECT Count(*) FROM DS;").toInt(), 2);

    // A message or another window taking the focus for a moment asks nothing;
    // the user leaving the box does.
    knr->setText("00120");
    // Empties the record of the failed save, so the checks that follow count only what the focus
    // events cause.
    interaction().clear();
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::OtherFocusReason}) {
        // sendEvent() delivers at once, so the effect can be checked on the next lines without
        // running the event loop. The focus reason is what separates these cases from the Tab key
        // below.
        QFocusEvent away(QEvent::FocusOut, reason);
        QApplication::sendEvent(knr, &away);
    }
    EXPECT_TRUE(interaction().requests().isEmpty());
    // No leaves the taken number in the box. The user is warned once and may still correct it by
    // hand.
    interaction().answerMessage(MsgResult::No);
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(knr, &tab);
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(knr->text(), "00120");

    // Saved with a free number, the new customer is there once.
    knr->setText("140");
    interaction().clear();
    EXPECT_TRUE(window->KundeSpeichern(false));
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Speichern erfolgreich!"});
    EXPECT_EQ(scalar("SELECT Count(*) FROM DS WHERE KNR = '140';").toInt(), 1);
}

TEST_F(CustomerDetailWindow, PagingKeepsTheSidePanesWithTheShownCustomer) {
    // Contacts and files are tied to the customer by the ID of the DS row, not by the customer
    // number, even where the column is called KundenNr.
    exec("INSERT INTO DSAnsprechpartner (IDDS, APName) VALUES (" + QString::number(first) +
         ", 'Hausmeister Maier');");
    exec("INSERT INTO DSAnsprechpartner (IDDS, APName) VALUES (" + QString::number(second) +
         ", 'Verwalterin Huber');");
    exec("INSERT INTO Dateien (KundenNr, Dateiname, Pfad) VALUES (" + QString::number(second) +
         ", 'plan.pdf', '/nirgends/plan.pdf');");
    clsDS customers;
    auto window = open(customers, first);
    ASSERT_EQ(window->VSFlexGridAP->rowCount(), 1);
    EXPECT_EQ(window->VSFlexGridAP->item(0, 2)->text(), "Hausmeister Maier");
    EXPECT_EQ(window->lvDateien->topLevelItemCount(), 0);
    EXPECT_FALSE(window->button("DATEIEN")->isEnabled());

    // Besides the boxes, paging must reload the contact grid, the file list, the title and the
    // state of the buttons. Maier has no file and Huber has one, so the DATEIEN button has to
    // change with the page.
    EXPECT_TRUE(window->NaechsterKunde());
    EXPECT_EQ(window->box("txtName")->text(), "Huber");
    EXPECT_EQ(window->VSFlexGridAP->item(0, 2)->text(), "Verwalterin Huber");
    ASSERT_EQ(window->lvDateien->topLevelItemCount(), 1);
    EXPECT_EQ(window->lvDateien->topLevelItem(0)->text(0), "plan.pdf");
    EXPECT_TRUE(window->button("DATEIEN")->isEnabled());
    EXPECT_TRUE(window->windowTitle().contains("00130 Huber"));

    // At the end of the list the call returns false and the shown customer stays in place, with
    // PGDN disabled. Paging back must enable it again.
    EXPECT_FALSE(window->NaechsterKunde()); // past the last: stays
    EXPECT_EQ(window->box("txtName")->text(), "Huber");
    EXPECT_FALSE(window->button("PGDN")->isEnabled());
    EXPECT_TRUE(window->button("PGUP")->isEnabled());

    EXPECT_TRUE(window->VorherigerKunde());
    EXPECT_EQ(window->VSFlexGridAP->item(0, 2)->text(), "Hausmeister Maier");
    EXPECT_TRUE(window->button("PGDN")->isEnabled());
}

TEST_F(CustomerDetailWindow, ProcessingMarkBoxesAreCheckedWhenLeft) {
    clsDS customers;
    auto window = open(customers, first);
    QLineEdit* month = window->box("txtTarifMonat");
    // Out of range values are pulled to the nearest bound: 13 becomes 12. That equals the stored
    // month, so the change flag must compare the corrected value, not the typed one.
    month->setText("13");
    EXPECT_TRUE(window->LeaveMarkBox(month));
    EXPECT_EQ(month->text(), "12"); // the bound, and no change against 12/2009
    EXPECT_FALSE(window->editor()->tariffChanged);
    // A valid month is padded to two digits, and since 06 differs from 12 the flag is set and the
    // second half of the label follows.
    month->setText("6");
    EXPECT_TRUE(window->LeaveMarkBox(month));
    EXPECT_EQ(month->text(), "06");
    EXPECT_TRUE(window->editor()->tariffChanged);
    EXPECT_EQ(window->lblVerarbeitung->text(), "2009/12 - 2009/06");
    QLineEdit* year = window->box("txtFakturJahr");
    year->clear();
    // The return value says whether the box may be left. An empty year is refused, while a year
    // that is too low is accepted after correction: 1980 becomes 1990, which differs from 2009 and
    // sets the other flag.
    EXPECT_FALSE(window->LeaveMarkBox(year)); // an empty year cannot be left
    year->setText("1980");
    EXPECT_TRUE(window->LeaveMarkBox(year));
    EXPECT_EQ(year->text(), "1990");
    EXPECT_TRUE(window->editor()->invoicedChanged);
    EXPECT_TRUE(window->NaechsterKunde()); // paging forgets both
    EXPECT_FALSE(window->editor()->tariffChanged);
    EXPECT_FALSE(window->editor()->invoicedChanged);
}

TEST_F(CustomerDetailWindow, ALinkedInvoiceAddressIsOfferedWhenItsSourceChanged) {
    // Links Maier's invoice address to Huber but stores an outdated name, "Huber alt" against
    // "Huber". That difference is what triggers the offer.
    exec("UPDATE DS SET RechnungsKNR = '00130', RechName1 = 'Huber alt' WHERE ID = " +
         QString::number(first));
    clsDS customers;
    // Queued before open() because the question already comes up while the window loads.
    interaction().answerMessage(MsgResult::Yes);
    auto window = open(customers, first);
    EXPECT_TRUE(interaction().messageTexts().last().startsWith("Die Quell-Adresse der Rechnungsadresse"));
    EXPECT_EQ(window->box("txtRechName")->text(), "Huber");
    EXPECT_EQ(window->box("txtRechStrasse")->text(), "Gasse 2");
    EXPECT_EQ(column("RechName1", first), "Huber alt"); // not saved by itself
    window->RechnungsadresseAbgleichen();               // now equal: nothing asked
    EXPECT_EQ(interaction().messageTexts().size(), 1);
}

TEST_F(CustomerDetailWindow, KeysSaveAndPageAndTheOwnerAddressIsCopied) {
    clsDS customers;
    auto window = open(customers, first);
    window->box("txtEigentuemerHolenVon")->setText("00130");
    window->EigentuemeradresseHolen();
    EXPECT_EQ(window->box("txtEigentuemerName")->text(), "Huber");
    EXPECT_EQ(window->box("txtEigentuemerStrasse")->text(), "Gasse 2");
    EXPECT_TRUE(window->button("EIGENTUEMER")->isEnabled());

    // Shift with Page Down saves without asking and then pages. The owner's name must therefore be
    // in Maier's row while the window already shows Huber.
    QKeyEvent shiftPageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::ShiftModifier);
    QApplication::sendEvent(window.get(), &shiftPageDown);
    EXPECT_EQ(column("EigentuemerName1", first), "Huber");
    EXPECT_EQ(window->box("txtName")->text(), "Huber"); // saved, then paged on

    window->box("txtTelefon2")->setText("0664 2");
    // Sent after paging, so the phone number has to reach the second customer. This catches a save
    // that still points at the customer shown first.
    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &f11);
    EXPECT_EQ(column("TEL2", second), "0664 2");
}

TEST_F(CustomerDetailWindow, AMissingLinkedFileIsRestoredBeforeItOpens) {
    const QString path = env.file("Befund.txt");
    {
        // The block closes the file before the upload reads it, so the content is fully written by
        // then.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Befund 2026");
    }
    clsDateiUpload upload;
    // Customer and file name must be set before SaveInDB(), and the file must still exist at that
    // moment. It is deleted further down, after which the copy in the database is the one left to
    // restore from.
    upload.KundenID(first);
    upload.Dateiname(path);
    ASSERT_TRUE(upload.SaveInDB());
    exec("INSERT INTO Dateien (KundenNr, Dateiname, Pfad) VALUES (" + QString::number(first) +
         ", 'Befund.txt', '" + path + "');");
    QFile::remove(path);
    clsOption().LetTextBoxRegistryValue(env.file("Ablage"), "KundendateienOrdner");

    clsDS customers;
    auto window = open(customers, first);
    ASSERT_EQ(window->lvDateien->topLevelItemCount(), 1);
    interaction().answerMessage(MsgResult::No); // do not store changes
    // Emits the signal directly, so the window need not be shown or receive mouse events.
    Q_EMIT window->lvDateien->itemDoubleClicked(window->lvDateien->topLevelItem(0), 0);
    // The restored file goes into the configured folder, in a subfolder named after the customer's
    // ID, and not back to the path it was uploaded from.
    const QString restored = env.file("Ablage") + "/" + QString::number(first) + "/Befund.txt";
    ASSERT_FALSE(interaction().requests().isEmpty());
    // Searches the whole record, because other requests such as the question about saving may be
    // listed beside the opened document.
    EXPECT_TRUE(std::any_of(
        interaction().requests().cbegin(), interaction().requests().cend(),
        [&](const auto& request) { return request.kind == "open document" && request.text == restored; }));
    QFile file(restored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "Befund 2026");
}

TEST_F(CustomerDetailWindow, FirmDecidesWhichControlsAreShown) {
    struct Case {
        int land;
        int bundesland;
        bool tax, trade, mainBuilding, divisor;
    };
    // Land 1 shows the tax frame and the trade box whatever the state rows say. With land 0 the
    // state decides: 6 shows the trade box, 4 the main building mark and the divisor, and 1 none
    // of them.
    const Case cases[] = {{1, 1, true, true, false, false},
                          {0, 6, false, true, false, false},
                          {0, 4, false, false, true, true},
                          {0, 1, false, false, false, false}};
    for (const Case& c : cases) {
        exec(QStringLiteral("UPDATE FS SET Code_Land = %1, Code_Bundesland = %2;")
                 .arg(c.land)
                 .arg(c.bundesland));
        // A new customer object and window for each case, since the controls are arranged from the
        // firm row while the window is opened.
        clsDS customers;
        auto window = open(customers, first);
        SCOPED_TRACE(testing::Message() << "land " << c.land << ", state " << c.bundesland);
        // isHidden() is used because the window is never shown here. isVisible() would be false
        // for each control, including those meant to appear.
        EXPECT_EQ(!window->findChild<QGroupBox*>("fraSteuernummerSprache")->isHidden(), c.tax);
        EXPECT_EQ(!window->combo("cmbGewerbePrivat")->isHidden(), c.trade);
        EXPECT_EQ(!window->check("chkHauptNeben")->isHidden(), c.mainBuilding);
        EXPECT_EQ(!window->box("txtTeiler")->isHidden(), c.divisor);
    }
}

TEST_F(CustomerDetailWindow, TabCaptionsAndBalanceDisplay) {
    // The hook stands in for the module that knows balances. A balance of 12.5 is shown with a
    // decimal comma and enables the SALDO button; the empty result further down gives 0,00 and
    // disables it.
    CustomerHooks::SetBalanceHook([](Connection&, long) { return CustomerHooks::Balances{12.5, 0.0}; });
    clsDS customers;
    auto window = open(customers, first);
    EXPECT_EQ(window->SSTabDS->count(), 9);
    EXPECT_EQ(window->SSTabDS->tabText(0), "Stammdaten (&1)");
    EXPECT_EQ(window->SSTabDS->tabText(8), "Skizze (&9)");
    EXPECT_EQ(window->txtSaldo->text(), "12,50");
    EXPECT_EQ(window->lblOffenerSaldo->text(), "EUR 12,50");
    EXPECT_TRUE(window->button("SALDO")->isEnabled());
    EXPECT_EQ(window->lblVerarbeitung->text(), "2009/12 - 2009/12");

    exec("UPDATE FS SET Code_Sprache = 1;"); // the firm settings carry the language
    CustomerHooks::SetBalanceHook([](Connection&, long) { return CustomerHooks::Balances{}; });
    clsDS italian;
    auto other = open(italian, first);
    EXPECT_EQ(other->SSTabDS->tabText(0), "Dati anagrafici (&1)");
    EXPECT_EQ(other->combo("cmbAbrechnung")->itemText(1), "1 - Acconti");
    // The language is global and outlasts the window, so it is set back to 0 for the tests that
    // expect German texts.
    Globales::AktuelleSprache = 0;
    EXPECT_EQ(other->txtSaldo->text(), "0,00");
    EXPECT_EQ(other->lblOffenerSaldo->text(), "EUR 0,00");
    EXPECT_FALSE(other->button("SALDO")->isEnabled());
}

TEST_F(CustomerDetailWindow, ToolbarCommandsOfOtherWindowsGoToTheHooks) {
    QStringList asked;
    // The lambda refers to a local list. The list is declared before the window and so outlives
    // it, and the fixture removes the hook afterwards.
    CustomerDetailHooks::AddActionHook([&asked](frmDSDetail&, const QString& key) {
        asked << key;
        return true;
    });
    clsDS customers;
    auto window = open(customers, first);
    window->Command("F8");
    window->Command("STAN");
    // No balance hook is set here, so the button is disabled, and Command() must ignore the key of
    // a disabled button just as a click would be ignored.
    window->Command("SALDO"); // disabled without a balance
    EXPECT_EQ(asked, QStringList({"F8", "STAN"}));
}

TEST_F(CustomerDetailWindow, TheCustomerClassOpensTheEditorOnceInstalled) {
    customers::install();
    clsDS customers;
    customers.KundeID(second);
    // The callback runs in place of the user while ShowDetail() waits for the dialog. The cast to
    // a reference throws if some other dialog was opened, so the test cannot pass on the wrong
    // window.
    interaction().answerDialog([](QDialog& dialog) {
        auto& window = dynamic_cast<frmDSDetail&>(dialog);
        EXPECT_EQ(window.box("txtName")->text(), "Huber");
        window.box("txtName2")->setText("Zweite Zeile");
        window.Command("F11");
        return int(QDialog::Accepted);
    });
    customers.ShowDetail(-1);
    EXPECT_EQ(column("Name2", second), "Zweite Zeile");
    // Tells the caller of ShowDetail() that something was saved, so it can refresh its own view.
    EXPECT_TRUE(customers.Changed());
    // The window catalog is shared by the whole process. Removing the entries keeps later tests
    // from depending on this one having run.
    WindowCatalog::unregister(QStringLiteral("frmDS"));
    WindowCatalog::unregister(QStringLiteral("frmDIDetail"));
}

} // namespace

namespace {

// The office's smallest screen (1024×768) shows the whole window: the tabs
// scroll instead of pushing the window off the screen.
TEST_F(CustomerDetailWindow, FitsTheSmallestScreen) {
    clsDS customers;
    auto window = open(customers, first);
    // The frame geometry has real values only once the window is shown. The minimum size hint is
    // checked as well, because a layout cannot be made smaller than that on a real screen.
    window->show();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(window->frameGeometry().height(), available.height());
    EXPECT_LE(window->frameGeometry().width(), available.width());
    EXPECT_LE(window->minimumSizeHint().height(), available.height());
}

// The pages not shown yet are not measured when the window opens; the tabs
// still propose the size Qt would: the largest of the pages, each bounded at
// 36 x 24 lines by its scroll area.
TEST_F(CustomerDetailWindow, TabsProposeTheSizeOfTheirPagesBeforeTheyAreShown) {
    clsDS customers;
    auto window = open(customers, first);
    window->show();
    QTabWidget* tabs = window->SSTabDS;
    // Gives null for a page that is not wrapped in a scroll area, which the assertion in the first
    // loop catches before anything is dereferenced.
    const auto scroller = [tabs](int i) { return qobject_cast<QScrollArea*>(tabs->widget(i)); };
    const auto measured = [](QScrollArea* area) {
        // The bound grows with the font: at a line height of 16 pixels a page counts for at most
        // 576 x 384. Smaller pages keep their own size.
        const int line = area->fontMetrics().height();
        return area->widget()->sizeHint().boundedTo(QSize(36 * line, 24 * line));
    };
    // Starts as an invalid size of -1 x -1, so the first page replaces it. The proposals are
    // gathered in a loop of their own, before the test asks any page for its size, because that
    // request must not influence them.
    QSize proposed;
    for (int i = 0; i < tabs->count(); ++i) {
        ASSERT_NE(scroller(i), nullptr);
        proposed = proposed.expandedTo(scroller(i)->sizeHint());
    }
    QSize pages;
    for (int i = 0; i < tabs->count(); ++i)
        pages = pages.expandedTo(measured(scroller(i)));
    EXPECT_EQ(proposed, pages);
    const int last = int(tabs->count()) - 1;
    // Showing a page for the first time must not change what it proposes, otherwise the window
    // would jump when the user switches tabs.
    tabs->setCurrentIndex(last);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroller(last)->sizeHint(), measured(scroller(last)));
}

TEST_F(CustomerDetailWindow, FramesOfTheWholeWidthTabsFillTheirTab) {
    clsDS customers;
    auto window = open(customers, first);
    window->show();
    auto* tabs = window->findChild<QTabWidget*>("SSTabDS");
    ASSERT_NE(tabs, nullptr);
    for (const char* frame : {"fraDateien", "fraEKK", "fraSkizze"}) {
        auto* box = window->findChild<QWidget*>(frame);
        ASSERT_NE(box, nullptr) << frame;
        // Finds the tab that holds the frame and brings it to the front. A page gets its final
        // width once it is shown and laid out, hence also the event processing before measuring.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(box))
                tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        // More than four fifths of the tab: on a page 1000 pixels wide the frame needs over 800.
        // The margin leaves room for borders and spacing.
        EXPECT_GT(box->width(), tabs->currentWidget()->width() * 8 / 10) << frame;
    }
}

TEST_F(CustomerDetailWindow, ContactGridKeepsItsColumnWidths) {
    clsDS customers;
    auto window = open(customers, first);
    window->VSFlexGridAP->setColumnWidth(2, 180);
    // The first window still exists when the second one opens, so the widths must be stored by the
    // time reject() returns; storing them in the destructor would be too late.
    window->reject();
    auto reopened = open(customers, first);
    EXPECT_EQ(reopened->VSFlexGridAP->columnWidth(2), 180);
}

} // namespace
