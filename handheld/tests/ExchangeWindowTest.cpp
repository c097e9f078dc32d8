/*
 * Drives the exchange window through its keys, menus and boxes and checks messages, registry,
 * journeyman file and office database. Questions and dialogs are answered by a scripted
 * interaction, so answers are queued before the command that asks. A handler instead of a fixed
 * answer runs while the question is open, which lets a test look at the window in the middle of a
 * run. Tests clear the interaction between steps, because they count messages and requests since
 * the last clearing.
 */
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/ui/WindowCatalog.h"
#include "handheld/ImportRun.h"
#include "handheld/RescueImport.h"
#include "handheld/frmElektronischeKK.h"
#include "handheld/frmElektronischeKKVerwaltung.h"
#include "handheld/tests/ExportFixture.h"
#include "handheld/tests/ImportFixture.h"
#include "handheld/tests/InstalledHandheld.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace {

// Some tests write to this section directly to stand in for stored settings, and others read what
// F11 put there.
const QString kSharedSettings = QStringLiteral("Controls\\Kehrunterlagen");

// Gives the tests a window they own, access to menu commands, a filled journeyman file and a
// readable view of the office's planned years.
class HandheldWindow : public ImportFixture {
protected:
    std::unique_ptr<frmElektronischeKK> open() {
        auto window = std::make_unique<frmElektronischeKK>();
        // The unique_ptr owns the window. With delete-on-close left on, close() would destroy it
        // as well and it would be freed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    }
    // The window's command with that caption in one of its toolbar menus.
    static QAction* menuEntry(frmElektronischeKK& window, const QString& caption) {
        // The caption has to match exactly, including the & of the mnemonic and trailing dots.
        // ADD_FAILURE is used because the fatal assertions cannot stand in a function that returns
        // a value.
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == caption)
                return action;
        ADD_FAILURE() << "no menu entry " << caption.toStdString();
        return nullptr;
    }
    // Customer n gets ID, number and name from n and one service. arg() replaces each %1 in the
    // text, so id 3 gives (3, '3', 'Kunde 3'). The remark is there to show that emptying the file
    // spares it.
    void fillJourneymanFile(int customers) {
        SqliteConnection file(this->file());
        for (int id = 1; id <= customers; ++id) {
            file.Execute(QStringLiteral("INSERT INTO Kunden (ID, KNR, Name) VALUES (%1, '%1', 'Kunde %1')").arg(id));
            file.Execute(QStringLiteral("INSERT INTO Leistungen (KundenID, LNR) VALUES (%1, '1203')").arg(id));
        }
        file.Execute(QStringLiteral("INSERT INTO Optionen (ID) VALUES (1)"));
        file.Execute(QStringLiteral("INSERT INTO Anmerkungen (ID, KundenID, Anmerkung) VALUES (7, 1, 'Hund')"));
    }
    // Lists each planned month as number/month:year, for example "100/5:2024". It is ordered by
    // customer and month, so a test can compare the whole state at once.
    QStringList erledigtJahre() {
        QStringList years;
        for (RecordsetPtr r = db->GetConnection().Execute(
                 "SELECT DS.KNR, DLSollDetail.Monat, DLSollDetail.ErledigtJahr FROM (DS INNER JOIN DLSoll ON DS.ID = "
                 "DLSoll.KundenNr) INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL ORDER BY DS.KNR, "
                 "DLSollDetail.Monat");
             !r->Eof(); r->MoveNext())
            years << QStringLiteral("%1/%2:%3").arg(r->Value(0).toString(), r->Value(1).toString(),
                                                   r->Value(2).toString());
        return years;
    }
};

TEST_F(HandheldWindow, BoxesAreCheckedWhenTheUserLeavesThem) {
    struct Case {
        // A pointer to member lets the table name a box before a window exists.
        QLineEdit* frmElektronischeKK::* box;
        QString von, bis; // the info-line boxes before
        QString typed;
        // The expected result of PruefeFeld: true means that the entry was refused and the user
        // stays in the box.
        bool keepsFocus;
        QString shown;
        QString bisAfter;
    };
    using W = frmElektronischeKK;
    // Info lines run from 001 to 999, are padded to three digits and may not end before they
    // start. Typing 5 as the start with 003 as the end gives 005 and lifts the end to 005, while 0
    // becomes 001 and 1200 becomes 999. A start that is no number is left as typed, and so is a
    // list with a bad piece.
    const Case cases[] = {
        {&W::txtInfoVon, "001", "003", "5", false, "005", "005"},
        {&W::txtInfoVon, "001", "003", "2", false, "002", "003"},
        {&W::txtInfoVon, "001", "003", "0", false, "001", "003"},
        {&W::txtInfoVon, "001", "003", "abc", true, "abc", "003"},
        {&W::txtInfoBis, "005", "009", "2", false, "005", "005"},
        {&W::txtInfoBis, "001", "003", "1200", false, "999", "999"},
        {&W::txtNichtDrucken, "001", "003", "1200-1300; 1401", false, "1200-1300; 1401", "003"},
        {&W::txtNichtDrucken, "001", "003", "1200-1300;14x", true, "1200-1300;14x", "003"},
        {&W::txtImmerDrucken, "001", "003", "", false, "", "003"},
        {&W::txtImmerDrucken, "001", "003", "a-b", true, "a-b", "003"},
    };
    auto window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // One window serves all cases, so both info boxes are set again each time. Otherwise a
        // case would start from what the one before left behind.
        window->txtInfoVon->setText(c.von);
        window->txtInfoBis->setText(c.bis);
        // unique_ptr offers no ->* operator, so the window is dereferenced first.
        QLineEdit* box = (*window).*c.box;
        box->setText(c.typed);
        interaction().clear();
        EXPECT_EQ(window->PruefeFeld(*box), c.keepsFocus);
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(window->txtInfoBis->text(), c.bisAfter);
        // A refused list names the piece that is wrong.
        if (c.keepsFocus && box != window->txtInfoVon) {
            ASSERT_EQ(interaction().messageTexts().size(), 1);
            // section(';', -1) takes the last piece: "1200-1300;14x" must be reported with "14x".
            // An entry without a semicolon is its own last piece.
            EXPECT_TRUE(interaction().messageTexts().first().contains(c.typed.section(';', -1)));
        }
    }
    // "bis" copies the start of the customer range, an open start as an open end.
    window->txtKNRVon->setText("1200");
    window->findChild<QPushButton*>("lblKNRBis")->click();
    EXPECT_EQ(window->txtKNRBis->text(), "1200");
    window->txtKNRVon->setText("[Erster]");
    window->findChild<QPushButton*>("lblKNRBis")->click();
    EXPECT_EQ(window->txtKNRBis->text(), "[Letzter]");
}

TEST_F(HandheldWindow, RestoredSettingsThatMakeNoSenseBecomeTheNearestSensibleOnes) {
    struct Case {
        QString infoVon, infoBis, sort; // null: not stored
        QString von, bis;
        int sortData;
    };
    // Unlike typed text, a stored value is never refused but replaced. "abc" falls back to 001,
    // 1500 is cut to 999, and an end below its start is lifted to it, as with 5 and 2. An unknown
    // sort number such as 9 becomes 1, while 3 and 6 are kept.
    const Case cases[] = {
        {{}, {}, {}, "001", "003", 1},
        {"abc", "2", "9", "001", "002", 1},
        {"5", "2", "3", "005", "005", 3},
        {"1500", "x", "6", "999", "999", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infoVon.toStdString() + "/" + c.infoBis.toStdString());
        // Without this, values stored for the previous case would still be there for keys this
        // case leaves out.
        Registry::removeSection(kSharedSettings);
        const std::pair<const char*, QString> stored[] = {
            {"InfoVon", c.infoVon}, {"InfoBis", c.infoBis}, {"Sortierkriterium", c.sort}};
        for (const auto& [key, value] : stored)
            if (!value.isNull())
                Registry::setValue(kSharedSettings, key, value);
        auto window = open();
        EXPECT_EQ(window->txtInfoVon->text(), c.von);
        EXPECT_EQ(window->txtInfoBis->text(), c.bis);
        EXPECT_EQ(window->cmbSort1->currentData().toInt(), c.sortData);
        // These two were not stored in any case, so they show the defaults.
        EXPECT_TRUE(window->optZeitraumMonat->isChecked());
        EXPECT_FALSE(window->chkDarf.at(0)->isChecked());
    }
}

TEST_F(HandheldWindow, SettingsAreSavedOnlyByF11UnderTheNamesTheSweepDocumentsShare) {
    {
        auto window = open();
        EXPECT_EQ(window->cmbGeselle->currentText(), "1 - Geselle 1 (Hans1)");
        EXPECT_EQ(window->cmbSpeicherort->currentText(), "\\Ruvol");
        window->txtKNRVon->setText("1200");
        window->txtNichtDrucken->setText("1300-1399");
        window->chkDarf.at(2)->setChecked(true);
        window->optZeitraumDatumsbereich->setChecked(true);
        // The mode is set by code and not by a click, and the date boxes must follow all the same.
        EXPECT_FALSE(window->dtpMonat->isEnabled());
        EXPECT_TRUE(window->dtpDatumVon->isEnabled());
        // The month is changed although its box is disabled. It has to be saved too, so that it is
        // there when the user goes back to month mode.
        window->dtpMonat->setDate(QDate(2024, 5, 1));
        window->press("F11");
        // Changes made after F11 must be gone with the window, which shows that closing does not
        // save.
        window->txtKNRVon->setText("9999");
        window->chkDarf.at(2)->setChecked(false);
        window->close();
    }
    EXPECT_EQ(Registry::value(kSharedSettings, "KundeVon"), "1200");
    EXPECT_EQ(Registry::value(kSharedSettings, "Leistungsnummern"), "1300-1399");
    // The boxes count from 0 but their stored names from 1, so index 2 is "Darf3".
    EXPECT_EQ(Registry::value(kSharedSettings, "Darf3"), "1");

    auto window = open();
    EXPECT_EQ(window->txtKNRVon->text(), "1200");
    EXPECT_EQ(window->txtNichtDrucken->text(), "1300-1399");
    EXPECT_TRUE(window->chkDarf.at(2)->isChecked());
    EXPECT_TRUE(window->optZeitraumDatumsbereich->isChecked());
    // The enabled state is not only set by a choice in the running window; it must also fit the
    // restored mode.
    EXPECT_FALSE(window->dtpMonat->isEnabled());
    EXPECT_EQ(window->dtpMonat->date(), QDate(2024, 5, 1));
}

TEST_F(HandheldWindow, TheFirstShowingOffersTheReviewOfStagedCustomersOnce) {
    // The three counts cover no question, the singular wording and the plural wording.
    const qint64 staged[] = {0, 1, 3};
    for (const qint64 count : staged) {
        SCOPED_TRACE(count);
        exec("DELETE FROM EKK_KUNDEN");
        for (qint64 id = 1; id <= count; ++id)
            addRow("EKK_KUNDEN", "ID", {{"ID", id}, {"KNR", QString::number(id)}});
        interaction().clear();
        // An answer is queued only if a question is due, so none is left over for the next round.
        if (count > 0)
            interaction().answerMessage(MsgResult::No);
        auto window = open();
        window->show();
        // The window is shown, hidden and shown again with events processed after each showing.
        // The second showing must not ask again, hence the single message expected below.
        QApplication::processEvents();
        window->hide();
        window->show();
        QApplication::processEvents();
        const QStringList asked = interaction().messageTexts();
        if (count == 0) {
            EXPECT_TRUE(asked.isEmpty());
        } else {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked.first(), count == 1 ? "Es sind Bearbeitungsdaten von einem Kunden vorhanden. Wollen Sie "
                                                  "die Bearbeitung starten?"
                                                : "Es sind Bearbeitungsdaten von 3 Kunden vorhanden. Wollen Sie die "
                                                  "Bearbeitung starten?");
        }
    }
    // Yes opens the review, modal.
    WindowCatalog::registerWindow("frmElektronischeKKDetail", WindowPresentation::Modal, [] {
        // A bare dialog stands in for the review. Its object name is enough to prove which window
        // was opened.
        auto* review = new QDialog;
        review->setObjectName("frmElektronischeKKDetail");
        return review;
    });
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    QString shown;
    // The handler notes the name and rejects at once, as a modal dialog would otherwise hold up
    // the test.
    interaction().answerDialog([&shown](QDialog& dialog) {
        shown = dialog.objectName();
        return int(QDialog::Rejected);
    });
    // Called directly, without showing the window. The three customers staged by the last round of
    // the loop are still there, so the question has a reason to come.
    open()->BearbeitungAnbieten();
    WindowCatalog::unregister("frmElektronischeKKDetail");
    EXPECT_EQ(shown, "frmElektronischeKKDetail");
}

TEST_F(HandheldWindow, TheOtherWindowsAndTheLogAreReachedFromTheirKeysAndMenus) {
    // Whatever the subsystems registered before: here none of the windows
    // the exchange window opens is there.
    for (const char* target : {"frmElektronischeKKDetail", "frmElektronischeKKLeistungen", "frmElektronischeKKZeitWeg",
                               "frmElektronischeKKVerwaltung"})
        WindowCatalog::unregister(target);
    auto window = open();
    // The message names the command by its caption, so each key is paired with the caption
    // expected.
    const std::pair<QString, QString> notYet[] = {
        {"F4", "Nicht durchgeführte Leistungen"},
        {"ENTER", "Übersicht"},
    };
    for (const auto& [key, caption] : notYet) {
        interaction().clear();
        // press reports whether the window knows the key, which keeps a missing command apart from
        // a command without a message.
        ASSERT_TRUE(window->press(key));
        ASSERT_EQ(interaction().messageTexts().size(), 1) << key.toStdString();
        EXPECT_EQ(interaction().messageTexts().first(),
                  "Die Funktion \"" + caption + "\" ist in dieser Version noch nicht verfügbar.");
    }
    const std::pair<QString, QString> menus[] = {
        {"Zeit-Weg Übersicht drucken...", "Zeit-Weg Übersicht drucken"},
    };
    for (const auto& [entry, caption] : menus) {
        interaction().clear();
        menuEntry(*window, entry)->trigger();
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().contains("\"" + caption + "\""));
    }
    // Plan management opens as a dialog of its own.
    WindowCatalog::registerWindow("frmElektronischeKKVerwaltung", WindowPresentation::Modal,
                                  [] { return new frmElektronischeKKVerwaltung; });
    // The same check as for the review, but with the real plan window, which has to carry its own
    // name as object name.
    QString planWindow;
    interaction().answerDialog([&planWindow](QDialog& dialog) {
        planWindow = dialog.objectName();
        return int(QDialog::Rejected);
    });
    menuEntry(*window, "&Verwaltung")->trigger();
    WindowCatalog::unregister("frmElektronischeKKVerwaltung");
    EXPECT_EQ(planWindow, "frmElektronischeKKVerwaltung");
    // The key and the menu entry must do the same: ask once for the log to be opened. The loop
    // variable hides the fixture's open() inside the loop.
    for (const QString& open : {QStringLiteral("F10"), QStringLiteral("&Übersicht")}) {
        interaction().clear();
        if (open == "F10")
            window->press(open);
        else
            menuEntry(*window, open)->trigger();
        ASSERT_EQ(interaction().requests().size(), 1);
        EXPECT_EQ(interaction().requests().first().kind, "open document");
        EXPECT_EQ(interaction().requests().first().text, ExportRun::LogPath());
    }
}

TEST_F(HandheldWindow, EmptyingAJourneymanFileAsksWithTheCountAndDeletesAllOrNothing) {
    fillJourneymanFile(12);
    // The whole file is recorded, so that No can be shown to change nothing at all.
    const QStringList before = everything();
    auto window = open();

    interaction().answerMessage(MsgResult::No);
    window->press("F6");
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(interaction().messageTexts().first(),
              "Wollen Sie wirklich 12 Kunden und deren Leistungen aus der gewählten Gesellendatenbank löschen? Sie "
              "sollten vorher die bereits durchgeführten Arbeiten importieren (F9). Sie können das Löschen NICHT "
              "rückgängig machen!");
    EXPECT_EQ(everything(), before);

    // Another workstation adds a customer while the question is open: the
    // deletion would take one the user was not told of.
    interaction().clear();
    // The handler runs after the window has counted 12 customers and before it deletes. The
    // thirteenth is added in exactly that gap, and the answer is still Yes.
    interaction().answerMessageWith([this](const QString&) {
        SqliteConnection(file()).Execute("INSERT INTO Kunden (ID, KNR) VALUES (13, '13')");
        return int(MsgResult::Yes);
    });
    window->press("F6");
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts().last().contains("nichts gelöscht"));
    // All or nothing: the 12 known customers and their services are still there next to the new
    // one.
    EXPECT_EQ(rows("SELECT Count(*) FROM Kunden"), QStringList{"13"});
    EXPECT_EQ(rows("SELECT Count(*) FROM Leistungen"), QStringList{"12"});

    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    window->press("F6");
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    // The next attempt counts afresh and now names 13, so the same Yes goes through.
    EXPECT_TRUE(interaction().messageTexts().first().contains("wirklich 13 Kunden"));
    EXPECT_EQ(interaction().messageTexts().last(), "Es wurden 13 Datensätze aus der Gesellendatenbank gelöscht.");
    for (const char* table : {"Kunden", "Leistungen", "Optionen"})
        EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM ") + table), QStringList{"0"}) << table;
    // The remark outlives the emptying, although its customer is gone.
    EXPECT_EQ(rows("SELECT ID, Anmerkung FROM Anmerkungen"), QStringList{"7|Hund"});
}

TEST_F(HandheldWindow, ResettingThePlannedDateMarksMonthsFromTheChosenOneInTheRange) {
    const qint64 inRange = customer("100");
    const qint64 outside = customer("300");
    // The months lie before, on and after May 2024, with years below, equal to and above the
    // chosen one. Customer 300 has a fitting month but lies outside the range 100 to 200.
    for (int month : {4, 5, 12})
        plan(inRange, month, "k", {{"ErledigtJahr", 2024}});
    plan(inRange, 6, "k", {{"ErledigtJahr", 2023}});
    plan(inRange, 7, "k", {{"ErledigtJahr", 2025}});
    plan(outside, 5, "k", {{"ErledigtJahr", 2024}});
    auto window = open();
    window->txtKNRVon->setText("100");
    window->txtKNRBis->setText("200");
    window->optZeitraumDatumsbereich->setChecked(true); // the month counts whatever the mode
    window->dtpMonat->setDate(QDate(2024, 5, 1));

    // First the refusal: the question names range and month, and No leaves the years as they are.
    interaction().answerMessage(MsgResult::No);
    menuEntry(*window, "Soll-Datum rücksetzen")->trigger();
    EXPECT_EQ(interaction().messageTexts().first(),
              "Wollen Sie die Soll-Leistungen der Kunden '100' bis '200' so Rücksetzen, dass Sie für 05/2024 wieder "
              "ausgegeben werden?");
    const QStringList untouched{"100/4:2024", "100/5:2024", "100/6:2023", "100/7:2025", "100/12:2024", "300/5:2024"};
    EXPECT_EQ(erledigtJahre(), untouched);

    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    menuEntry(*window, "Soll-Datum rücksetzen")->trigger();
    EXPECT_EQ(interaction().messageTexts().last(), "Die Soll-Leistungen wurden erfolgreich geändert!");
    // The year drops to 2023, one below the chosen 2024, for months 5 and 12 and also for month 7,
    // which stood at 2025. Month 4 lies before May and keeps 2024, month 6 already has 2023, and
    // customer 300 is not in the range.
    EXPECT_EQ(erledigtJahre(),
              (QStringList{"100/4:2024", "100/5:2023", "100/6:2023", "100/7:2023", "100/12:2023", "300/5:2024"}));
}

TEST_F(HandheldWindow, TheCountIsTheNumberOfCustomersTheExportTakes) {
    // Three plain customers due in March. The ones that follow are each special in a single
    // respect, so a wrong count points to its cause.
    for (const char* knr : {"100", "101", "102"})
        plan(customer(knr), 3, "K");
    plan(customer("103"), 4, "K");                    // not due in March
    plan(customer("104"), 3, "K", {}, {}, "1300");    // only an excluded service: taken all the same
    plan(customer("500"), 3, "K");                    // outside the range
    auto window = open();
    window->dtpMonat->setDate(QDate(2026, 3, 1));
    // Only the upper end is set; the start keeps the value the window opened with.
    window->txtKNRBis->setText("499");
    window->txtNichtDrucken->setText("1300");

    // Four are expected: 100, 101, 102 and 104. The export that follows must write exactly these,
    // so count and export cannot drift apart unnoticed.
    window->press("F7");
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(interaction().messageTexts().first(),
              "Mit der aktuellen Selektion werden 4 Kunden in die Gesellendatenbank exportiert!");
    interaction().clear();
    window->press("F8");
    EXPECT_EQ(rows("SELECT KNR FROM Kunden ORDER BY KNR"), (QStringList{"100", "101", "102", "104"}));

    // A list the selection refuses is named, nothing counted.
    window->txtNichtDrucken->setText("13x0");
    interaction().clear();
    window->press("F7");
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("13x0"));
}

// The month is typed as a whole, the keyboard still in the box when the
// export's key is pressed: the year typed is the year exported, and a month
// that does not exist exports nothing and says so.
TEST_F(HandheldWindow, ATypedMonthIsTheMonthExported) {
    plan(customer("100"), 3, "K");
    auto window = open();
    window->show();
    // A box can only take the keyboard focus in the active window, so the typing below depends on
    // this.
    QApplication::setActiveWindow(window.get());
    window->optZeitraumMonat->setChecked(true);
    // Selecting all first makes the typed text replace the old month. F8 is pressed without
    // leaving the box, so the window itself has to take over the unfinished entry.
    const auto type = [&window](const char* typed) {
        window->dtpMonat->setFocus();
        window->dtpMonat->selectAll();
        QTest::keyClicks(window->dtpMonat, QString::fromLatin1(typed));
        window->press("F8");
    };

    type("2027/13");
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith("\"2027/13\" ist kein gültiges Datum"));
    // The refused month must not fall back to the one shown before: nothing has been exported.
    EXPECT_EQ(rows("SELECT Count(*) FROM Kunden"), QStringList{"0"});

    interaction().clear();
    type("2027/03");
    // The typed year and month both arrive in the file. The plan itself is made for month 3
    // without a year, so it is due in 2027 too.
    EXPECT_EQ(rows("SELECT Jahr, Monat FROM Signatur"), QStringList{"2027|3"});
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Export beendet.\nGeselle 1: 1 Kunden mit 1 Leistungen exportiert."});
}

TEST_F(HandheldWindow, EachToolbarButtonNamesTheKeyThatDoesTheSame) {
    auto window = open();
    const std::pair<const char*, const char*> shown[] = {
        {"F1", "Hilfe (F1)"},
        {"ESC", "Abbrechen (Esc)"},
        {"F8", "Exportieren (F8)"},
        {"F9", "Importieren (F9)"},
        {"F11", "Einstellungen speichern (F11)"},
        {"ENTER", "Übersicht"}, // Enter types into the boxes; the button has no key
    };
    for (const auto& [key, caption] : shown) {
        // The buttons carry their key as object name, which is how they are found here.
        const auto* button = window->findChild<QToolButton*>(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    }
    // The tooltip holds the caption alone, without the key in brackets.
    EXPECT_EQ(window->button("F8")->toolTip(), "Exportieren");
}

// Without a journeyman the window has nothing to show: it does not open, and
// a new office is told where journeymen are entered instead of seeing nothing.
TEST_F(HandheldWindow, WithoutAJourneymanTheCommandSaysWhereToEnterOne) {
    // Held in a named variable so that it lasts until the end of the test and not just for this
    // statement.
    const InstalledHandheld installed;
    const WindowCatalog::Target* command = WindowCatalog::find(QStringLiteral("frmElektronischeKK"));
    ASSERT_TRUE(command && command->window);
    // The command hands over a raw pointer, so the caller has to delete the window.
    QWidget* window = command->window();
    EXPECT_NE(window, nullptr);
    delete window;
    EXPECT_TRUE(interaction().messageTexts().isEmpty());

    exec("DELETE FROM GS");
    // With no journeyman left the command returns null instead of a window, so its callers have to
    // expect that.
    EXPECT_EQ(command->window(), nullptr);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("Extras - Stammdaten - Gesellenstamm"));
}

TEST_F(HandheldWindow, WhileAnExportRunsNoOtherCommandStartsAndTheWindowStaysOpen) {
    plan(customer("100"), 3, "K");
    auto window = open();
    window->dtpMonat->setDate(QDate(2026, 3, 1));
    // A rule without "=" is told at the end of the run, while it still runs.
    window->txtBarzahlerkennung->setText("Unsinn");
    // The expectations inside the handler count only if it was called. This flag makes the test
    // fail if the message never comes.
    bool checked = false;
    interaction().answerMessageWith([&](const QString&) {
        checked = true;
        EXPECT_TRUE(window->Laeuft());
        EXPECT_TRUE(window->frameFortschritt->isEnabled());
        EXPECT_FALSE(window->button("F7")->isEnabled());
        EXPECT_FALSE(window->button("F9")->isEnabled());
        // If the key were still working during the run, a second message would appear and break
        // the count checked further down.
        window->press("F7"); // would ask another message
        // close() returns false when the window refuses to close, which it must do as long as the
        // run is using it.
        EXPECT_FALSE(window->close());
        return int(MsgResult::OK);
    });
    window->show();
    window->press("F8");
    EXPECT_TRUE(checked);
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(rows("SELECT KNR FROM Kunden"), QStringList{"100"});
    // After the run everything is released again: the progress frame is off, the buttons work and
    // the window closes.
    EXPECT_FALSE(window->Laeuft());
    EXPECT_FALSE(window->frameFortschritt->isEnabled());
    EXPECT_TRUE(window->button("F7")->isEnabled());
    EXPECT_TRUE(window->close());
}

TEST_F(HandheldWindow, TheImportsRunFromTheirKeysAndOfferTheReviewOfWhatCameIn) {
    // Two customers go out with the numbers 100 and 101. The first comes back through the normal
    // import and the second through a returned file.
    const QList<qint64> ids = exportCustomers(geselle, 2, 100);
    HandheldPlayer player(1);
    // Only the first customer is finished on the handheld, so the import may fetch only him.
    player.finish(ids.at(0));
    const QDateTime changed = Clock::wallClock(QDate(2026, 3, 9), QTime(7, 30));
    player.recordClockChange(2, changed);
    auto window = open();

    // The handheld's clock change is told while the import runs.
    interaction().answerMessageWith([&](const QString& text) {
        EXPECT_EQ(text, ImportRun::Zeitmanipulation(1, 2, changed));
        EXPECT_TRUE(window->Laeuft());
        EXPECT_FALSE(window->button("F8")->isEnabled());
        return int(MsgResult::OK);
    });
    interaction().answerMessage(MsgResult::No);
    window->press("F9");
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_EQ(interaction().messageTexts().last(),
              "Es sind Bearbeitungsdaten von einem Kunden vorhanden. Wollen Sie die Bearbeitung starten?");
    EXPECT_EQ(stagedCount("EKK_KUNDEN"), 1);
    // The finished customer has left the journeyman's file and is staged in the office, while the
    // unfinished one stays.
    EXPECT_EQ(column(1, "SELECT ID FROM Kunden ORDER BY ID"), QList<qint64>{ids.at(1)});
    EXPECT_FALSE(window->Laeuft());

    // Shift+F9: the other customer comes back in a returned file, which is
    // filed away.
    QDir().mkpath(env.file("Rueckgabe"));
    const QString returned = env.file("Rueckgabe/kunde101.xml");
    {
        // The block closes the file, so that its content is on disk and the import can move it.
        QFile out(returned);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The file holds just what identifies the customer and marks him as finished: his ID, the
        // journeyman, the number and the name.
        out.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Daten><Kunde><Kundendaten id=\"%1\" "
                                 "erledigt=\"true\" geselleid=\"%2\" knr=\"101\" name=\"Kunde101\"/></Kunde></Daten>\n")
                      .arg(ids.at(1))
                      .arg(geselle)
                      .toUtf8());
    }
    interaction().clear();
    interaction().answerDialog([&returned](QDialog& dialog) {
        // The handler is given a plain QDialog, and selectFile needs the file dialog it really is.
        // The cast holds because this command opens nothing else before the file is chosen.
        static_cast<QFileDialog&>(dialog).selectFile(returned);
        return int(QDialog::Accepted);
    });
    interaction().answerMessage(MsgResult::No);
    // A real key event is sent here, because the Shift key is what tells this import from the one
    // on F9.
    QTest::keyClick(window.get(), Qt::Key_F9, Qt::ShiftModifier);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(interaction().messageTexts().first(),
              "Es sind Bearbeitungsdaten von 2 Kunden vorhanden. Wollen Sie die Bearbeitung starten?");
    // The first customer is still staged, so the question now speaks of two.
    EXPECT_EQ(stagedCount("EKK_KUNDEN"), 2);
    EXPECT_FALSE(QFile::exists(returned));
    EXPECT_TRUE(QFile::exists(QDir(RescueImport::SicherungsOrdner()).filePath("kunde101.xml")));
    // With the second customer taken in as well, nobody is left in the journeyman's file.
    EXPECT_TRUE(column(1, "SELECT ID FROM Kunden").isEmpty());

    // Cancelling the file dialog ends the command without a word.
    interaction().clear();
    interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    menuEntry(*window, "Rettungsimport (XML)")->trigger();
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    // The one request is the file dialog itself.
    EXPECT_EQ(interaction().requests().size(), 1);
}

} // namespace
