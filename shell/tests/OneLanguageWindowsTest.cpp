// The findings, the handheld exchange and the calendar speak German whatever
// the firm's language: a walk over their windows for an Italian firm, as the
// office meets them (opened, typed into, left with Esc, their toolbars read,
// a message raised from their own work), hears German throughout, but for
// the few texts and windows that speak otherwise (the texts of the master
// tables given in both languages, the missing-form message of the catalogue,
// the month names of the series dialog, the English time-zone dialog). A
// window of another subsystem opened meanwhile speaks the firm's Italian.
#include "calendar/CalendarControl.h"
#include "calendar/CalendarReminders.h"
#include "calendar/CalendarStore.h"
#include "calendar/frmEditEvent.h"
#include "calendar/frmEditRecurrence.h"
#include "calendar/frmKalender.h"
#include "calendar/frmNotizen.h"
#include "calendar/frmOccurrenceSeriesChooser.h"
#include "calendar/frmReminders.h"
#include "calendar/frmTimeZone.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/ui/QtTranslations.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "findings/clsBefundAP.h"
#include "findings/clsBefundAnlage.h"
#include "findings/clsBefundFang.h"
#include "findings/clsBefundMaengel.h"
#include "findings/frmBefunde.h"
#include "handheld/TakeOverRun.h"
#include "handheld/frmElektronischeKK.h"
#include "handheld/frmElektronischeKKNachfragen.h"
#include "handheld/frmElektronischeKKVerwaltungDatum.h"
#include "reference/MasterEditor.h"
#include "shell/tests/ItalianFirmFixture.h"
#include "testsupport/SecondProcess.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

namespace {

const QString kProbe = QStringLiteral("Hinweis aus dem Fenster");

// Key names as an Italian firm's windows read them; a German window shows none.
const QRegularExpression kItalianKeys(QStringLiteral("\\((Invio|Canc|Ins|Home|Fine|Pag.|Ctrl\\+[^)]*)\\)"));
// Words of the project's Italian texts; a German message carries none.
const char* const kItalianWords[] = {"Salvare", "modifiche", " il ", " della ", " non ", "Errore", "è "};

// What a window said while it was walked.
struct Heard {
    QStringList captions; // its toolbar buttons
    QList<ScriptedInteraction::Request> requests;
};

class OneLanguageWindows : public ItalianFirmFixture {
public:
    OneLanguageWindows() { addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Name", "Geselle 1"}}); }
    ~OneLanguageWindows() override {
        // the pane the month overview attached itself to
        delete calendarPane(false);
    }

    CalendarStore& calendar() {
        if (!calendar_)
            calendar_ = std::make_unique<CalendarStore>();
        return *calendar_;
    }

protected:
    // The first field the office types into: one bound to a column where
    // the window has such, else any that takes text.
    static QWidget* typingField(QWidget& window) {
        QWidget* any = nullptr;
        for (QWidget* control : window.findChildren<QWidget*>()) {
            if (!control->isVisible() || !control->isEnabled())
                continue;
            const auto* box = qobject_cast<QLineEdit*>(control);
            const auto* text = qobject_cast<QPlainTextEdit*>(control);
            if (!(box && !box->isReadOnly()) && !(text && !text->isReadOnly()))
                continue;
            if (control->property("tag").toString().startsWith(QLatin1String("DB;")))
                return control;
            if (!any)
                any = control;
        }
        return any;
    }

    // Shows the window, reads its toolbars, lets its own work raise a
    // message, types into its first field and leaves it with Esc.
    Heard walkThrough(QWidget& shown) {
        QPointer<QWidget> window(&shown);
        Heard heard;
        interaction().clear();
        answerCarefully();
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        for (const QToolBar* bar : window->findChildren<QToolBar*>())
            for (const QAction* action : bar->actions())
                if (!action->text().isEmpty())
                    heard.captions << action->text();
        QTimer::singleShot(0, window,
                           [] { Globales::ShowMessage(kProbe, MsgStyle::Information, QString()); });
        QApplication::processEvents();
        if (QWidget* field = typingField(*window)) {
            field->setFocus();
            QTest::keyClicks(field, QStringLiteral("7"));
        }
        if (window)
            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window.data(), Qt::Key_Escape);
        QApplication::processEvents();
        heard.requests = interaction().requests();
        interaction().clear();
        if (window)
            window->hide();
        return heard;
    }

    // Walks the dialog a step of the office opens modally.
    Heard walkModal(const std::function<void()>& open) {
        Heard heard;
        interaction().answerDialog([&](QDialog& dialog) {
            heard = walkThrough(dialog);
            return int(QDialog::Rejected);
        });
        open();
        interaction().clear();
        return heard;
    }

    // Walks the windows a menu command hands to the main window.
    QList<Heard> walkHosted(const QString& routine) {
        hosted.clear();
        WindowCatalog::find(routine)->routine(0);
        QList<Heard> heard;
        for (const QPointer<QWidget>& window : hosted)
            if (window)
                heard << walkThrough(*window);
        return heard;
    }

    std::unique_ptr<CalendarStore> calendar_;
};

// Everything the window said is in `language`; a German one's texts carry
// no Italian words and its toolbars no Italian key names. Its own work was
// heard (the message it raised).
void expectSpoken(const QString& window, const Heard& heard, int language) {
    SCOPED_TRACE(window.toStdString());
    bool probed = false;
    for (const ScriptedInteraction::Request& request : heard.requests) {
        probed = probed || request.text == kProbe;
        EXPECT_EQ(request.textLanguage, language) << request.text.toStdString();
        if (language != Globales::German)
            continue;
        for (const char* word : kItalianWords)
            EXPECT_FALSE(request.text.contains(QString::fromUtf8(word))) << request.text.toStdString();
    }
    EXPECT_TRUE(probed) << "the window's own message was not heard";
    for (const QString& caption : heard.captions)
        EXPECT_FALSE(caption.contains(kItalianKeys)) << caption.toStdString();
}

bool asked(const Heard& heard, const QString& question) {
    return std::any_of(heard.requests.begin(), heard.requests.end(),
                       [&](const ScriptedInteraction::Request& r) { return r.text == question; });
}

struct WindowCase {
    const char* name;
    std::function<QWidget*(OneLanguageWindows&)> open; // a window the case owns
    const char* button = nullptr;                      // a toolbar caption it shows
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

QWidget* byName(const char* target) {
    return WindowCatalog::find(QString::fromLatin1(target))->window();
}

class OneLanguageWindow : public OneLanguageWindows, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(OneLanguageWindow, SpeaksGermanForAnItalianFirm) {
    const WindowCase& c = GetParam();
    QPointer<QWidget> window(c.open(*this));
    ASSERT_TRUE(window);
    const Heard heard = walkThrough(*window);
    expectSpoken(QString::fromLatin1(c.name), heard, Globales::German);
    if (c.button) {
        EXPECT_TRUE(heard.captions.contains(QString::fromUtf8(c.button)))
            << heard.captions.join('|').toStdString();
    }
    delete window.data();
}

INSTANTIATE_TEST_SUITE_P(
    FindingsHandheldCalendar, OneLanguageWindow,
    ::testing::Values(
        WindowCase{"frmBefunde",
                   [](OneLanguageWindows& t) -> QWidget* {
                       auto* window = new frmBefunde;
                       window->setProperty("Befunde", QStringLiteral("BEFU_BAUBEF"));
                       window->setProperty("KundenID", qlonglong(t.customer));
                       window->Load();
                       return window;
                   }},
        WindowCase{"frmBefundDruck", [](OneLanguageWindows&) { return byName("frmBefundDruck"); }},
        WindowCase{"frmEvidenz", [](OneLanguageWindows&) { return byName("frmEvidenz"); }},
        WindowCase{"frmEvidenzDruck", [](OneLanguageWindows&) { return byName("frmEvidenzDruck"); }},
        WindowCase{"frmLNRAusTVLErzeugen",
                   [](OneLanguageWindows&) { return byName("frmLNRAusTVLErzeugen"); }},
        WindowCase{"frmMaengelstatistik", [](OneLanguageWindows&) { return byName("frmMaengelstatistik"); }},
        WindowCase{"frmElektronischeKK", [](OneLanguageWindows&) { return byName("frmElektronischeKK"); }},
        WindowCase{"frmElektronischeKKDetail",
                   [](OneLanguageWindows&) { return byName("frmElektronischeKKDetail"); },
                   "Übernahme starten (Enter)"},
        WindowCase{"frmElektronischeKKLeistungen",
                   [](OneLanguageWindows&) { return byName("frmElektronischeKKLeistungen"); }},
        WindowCase{"frmElektronischeKKZeitWeg",
                   [](OneLanguageWindows&) { return byName("frmElektronischeKKZeitWeg"); }},
        WindowCase{"frmElektronischeKKDruck",
                   [](OneLanguageWindows&) { return byName("frmElektronischeKKDruck"); }},
        WindowCase{"frmElektronischeKKDruckModal",
                   [](OneLanguageWindows&) { return byName("frmElektronischeKKDruckModal"); }},
        WindowCase{"frmElektronischeKKVerwaltung",
                   [](OneLanguageWindows&) { return byName("frmElektronischeKKVerwaltung"); }},
        WindowCase{"frmElektronischeKKVerwaltungDatum",
                   [](OneLanguageWindows&) -> QWidget* { return new frmElektronischeKKVerwaltungDatum; }},
        WindowCase{"frmElektronischeKKNachfragen",
                   [](OneLanguageWindows&) -> QWidget* {
                       ServiceQuestion question;
                       question.Kunde_KNR = QStringLiteral("00120");
                       question.Leistung_LNR = QStringLiteral("0101");
                       question.Leistung_Monat = 3;
                       return new frmElektronischeKKNachfragen(question);
                   }},
        WindowCase{"frmKalender", [](OneLanguageWindows&) -> QWidget* { return new frmKalender; }},
        WindowCase{"frmNotizen", [](OneLanguageWindows&) -> QWidget* { return new frmNotizen; }},
        WindowCase{"frmMonatskalender",
                   [](OneLanguageWindows&) -> QWidget* { return new frmMonatskalender; }},
        WindowCase{"frmEditEvent",
                   [](OneLanguageWindows& t) -> QWidget* {
                       auto* editor = new frmEditEvent(t.calendar());
                       editor->NewEvent({});
                       return editor;
                   }}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// The locale a date field names months and weekdays in: that of the
// calendar it opens.
QLocale calendarLocale(QWidget& field) {
    if (auto* input = qobject_cast<DateInput*>(&field)) {
        input->showCalendar();
        QCalendarWidget* calendar = input->calendar();
        if (!calendar)
            return QLocale::c();
        const QLocale locale = calendar->locale();
        calendar->window()->close();
        return locale;
    }
    auto* edit = qobject_cast<QDateTimeEdit*>(&field);
    if (!edit || !edit->calendarPopup())
        return QLocale::c();
    QCalendarWidget* calendar = edit->calendarWidget();
    calendar->window()->show(); // as it opens for the office
    const QLocale locale = calendar->locale();
    calendar->window()->close();
    return locale;
}

// The date fields of the findings and the handheld exchange name months and
// weekdays in German for an Italian firm, whose language Qt's own widgets
// otherwise follow; a month picker shows the month's German name.
TEST_F(OneLanguageWindows, DateFieldsNameMonthsAndWeekdaysInGerman) {
    ASSERT_TRUE(Globales::LoadQtTranslations(Globales::Italian)); // as the main window does for the firm
    const auto restored = qScopeGuard([] { Globales::LoadQtTranslations(Globales::German); });
    const struct {
        const char* window;
        const char* field;
        const char* shown; // the month picker's text, where it names the month
    } cases[] = {
        {"frmEvidenz", "dtpMessgPrfDat", nullptr},
        {"frmEvidenz", "dtpBefDat1", nullptr},
        {"frmElektronischeKK", "dtpDatumVon", nullptr},
        {"frmElektronischeKKLeistungen", "dtpMonatVon", "01 (Jänner)"},
        {"frmElektronischeKKLeistungen", "dtpMonatBis", "12 (Dezember)"},
        {"frmElektronischeKKZeitWeg", "dtpZeitraumVon", nullptr},
        {nullptr, "dtpPlandatum", nullptr}, // the new planned date of the plan management
    };
    const QString germanMonth = QLocale(QLocale::German, QLocale::Austria).monthName(Clock::today().month());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window ? c.window : "frmElektronischeKKVerwaltungDatum") + "." + c.field);
        std::unique_ptr<QWidget> window(c.window ? byName(c.window) : new frmElektronischeKKVerwaltungDatum);
        ASSERT_TRUE(window);
        window->show();
        auto* field = window->findChild<QWidget*>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        if (qobject_cast<QDateTimeEdit*>(field)) {
            EXPECT_EQ(field->findChild<QCalendarWidget*>(), nullptr) << "the calendar is made when it opens";
        }
        const QLocale locale = calendarLocale(*field);
        EXPECT_EQ(locale.standaloneMonthName(12), QStringLiteral("Dezember"));
        EXPECT_EQ(locale.dayName(1), QStringLiteral("Montag"));
        if (c.shown) {
            auto* picker = qobject_cast<QDateTimeEdit*>(field);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->text(), QString::fromUtf8(c.shown));
            // what is no month is refused with an example in the same words
            interaction().clear();
            picker->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(picker, QStringLiteral("13"));
            QTest::keyClick(picker, Qt::Key_Return);
            const QString refusal = interaction().messageTexts().value(0);
            EXPECT_TRUE(refusal.contains(germanMonth)) << refusal.toStdString();
            QTest::keyClick(picker, Qt::Key_Escape);
        }
    }
}

// The calendar pane's print and page-setup dialogs are Qt's own: for an
// Italian firm they speak German too, down to their buttons.
TEST_F(OneLanguageWindows, TheCalendarsPrintDialogsSpeakGerman) {
    ASSERT_TRUE(Globales::LoadQtTranslations(Globales::Italian)); // as the main window does for the firm
    const auto restored = qScopeGuard([] { Globales::LoadQtTranslations(Globales::German); });
    frmKalender pane;
    pane.show();
    const QMenu* menu = pane.findChild<QMenu*>(QStringLiteral("mnuContextNewEvent"));
    ASSERT_NE(menu, nullptr);
    const auto buttonsOf = [](const QDialog& dialog) {
        QStringList texts;
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            texts << button->text().remove(QLatin1Char('&'));
        return texts;
    };
    QStringList shown;
    const struct {
        const char* command;
        std::function<void()> answer;
    } cases[] = {
        {"Kalender &drucken",
         [&] {
             interaction().answerPrintWith([&](QPrinter& printer) {
                 QPrintDialog dialog(&printer); // what the print dialog shows
                 shown = buttonsOf(dialog);
                 return false;
             });
         }},
        {"&Kalender Druckeinstellungen",
         [&] {
             interaction().answerDialog([&](QDialog& dialog) {
                 shown = buttonsOf(dialog);
                 return int(QDialog::Rejected);
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const QList<QAction*> actions = menu->actions();
        const auto found = std::find_if(actions.begin(), actions.end(), [&c](const QAction* action) {
            return action->text() == QString::fromUtf8(c.command);
        });
        ASSERT_NE(found, actions.end());
        shown.clear();
        c.answer();
        QTimer::singleShot(0, &pane, [action = *found] { action->trigger(); }); // as the pane's menu runs it
        QApplication::processEvents();
        EXPECT_TRUE(shown.contains(QStringLiteral("Abbrechen"))) << shown.join('|').toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("Annulla"))) << shown.join('|').toStdString();
    }
    interaction().clear();
}

const char* const kWritingWorkstation = "RUVOL_ONE_LANGUAGE_WRITING_WORKSTATION";

// Runs only as the other workstation of the test below: holds a write on the
// company database until the first process lets it go.
TEST_F(OneLanguageWindows, WorkstationHoldingAWrite) {
    const QStringList held = qEnvironmentVariable(kWritingWorkstation).split(QLatin1Char('|'));
    if (held.size() != 2)
        GTEST_SKIP() << "runs only as the other workstation of the failed save below";
    SecondProcess::holdAWrite(held[0], held[1]);
}

// A save of the findings window that another workstation's write keeps out
// is told in German throughout, its frame as its cause and its buttons, and
// says that nothing was stored and the input stays.
TEST_F(OneLanguageWindows, AFailedSaveOfTheFindingsWindowIsToldInGermanThroughout) {
    const QString database = clsDatabase().FileName();
    const QString folder = QFileInfo(database).absolutePath() + QStringLiteral("/schreibt");
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess other;
    SecondProcess::start(other, kWritingWorkstation, database + QLatin1Char('|') + folder,
                         "OneLanguageWindows.WorkstationHoldingAWrite");
    ASSERT_TRUE(SecondProcess::waitUntilHeld(folder));
    const auto previousWait = DatabaseFile::SetBusyWait(std::chrono::milliseconds(500));

    frmBefunde window;
    window.setProperty("Befunde", QStringLiteral("BEFU_BAUBEF"));
    window.setProperty("KundenID", qlonglong(customer));
    window.Load();
    window.show();
    QApplication::setActiveWindow(&window);
    QCheckBox* ticked = nullptr;
    for (QCheckBox* box : window.findChildren<QCheckBox*>())
        if (!ticked && box->isVisible() && box->property("tag").toString().startsWith(QLatin1String("DB;")))
            ticked = box;
    ASSERT_NE(ticked, nullptr);
    ticked->setFocus();
    QTest::keyClick(ticked, Qt::Key_Space);
    ASSERT_TRUE(ticked->isChecked());
    interaction().clear();
    QTest::keyClick(&window, Qt::Key_F11);
    const QList<ScriptedInteraction::Request> said = interaction().requests();
    DatabaseFile::SetBusyWait(previousWait);
    SecondProcess::letGo(folder);
    EXPECT_TRUE(SecondProcess::passed(other));

    // The wait that ended without the database is told in the office's own
    // words alone, without the database error's frame.
    ASSERT_EQ(said.size(), 1);
    const ScriptedInteraction::Request& failed = said.first();
    EXPECT_EQ(failed.textLanguage, Globales::German);
    EXPECT_TRUE(failed.text.startsWith(QStringLiteral("Ein anderer Arbeitsplatz")))
        << failed.text.toStdString();
    EXPECT_TRUE(failed.text.contains(
        QStringLiteral("Es wurde nichts gespeichert; Ihre Eingaben bleiben im Fenster erhalten.")))
        << failed.text.toStdString();
    for (const char* word : kItalianWords) {
        EXPECT_FALSE(failed.title.contains(QString::fromUtf8(word))) << failed.title.toStdString();
        EXPECT_FALSE(failed.text.contains(QString::fromUtf8(word))) << failed.text.toStdString();
    }
    EXPECT_TRUE(ticked->isChecked()) << "the input stays";

    // Any other database error of the window is framed in its language too.
    WindowLanguage::SpeakingFor speaking(&window);
    const std::optional<clsErrHandler::Message> framed =
        clsErrHandler::MessageFor({.Number = -2147467259,
                                   .Description = QStringLiteral("Die Platte ist voll."),
                                   .Source = QStringLiteral("clsDatabase")});
    ASSERT_TRUE(framed.has_value());
    EXPECT_TRUE(framed->title.endsWith(QStringLiteral("Datenbankfehler"))) << framed->title.toStdString();
    EXPECT_TRUE(
        framed->text.startsWith(QStringLiteral("Beim Zugriff auf die Datenbank ist ein Fehler aufgetreten.")))
        << framed->text.toStdString();
    for (const char* word : kItalianWords)
        EXPECT_FALSE(framed->text.contains(QString::fromUtf8(word))) << framed->text.toStdString();
}

// A tool the exchange window opens from its menus shows access keys, not
// ampersands, on the labels of its customer range.
TEST_F(OneLanguageWindows, TheExchangeWindowsToolsShowAccessKeys) {
    ExchangeWindow::OpenModal(QStringLiteral("frmElektronischeKKLeistungen"),
                              QStringLiteral("Nicht durchgeführte Leistungen"));
    QPointer<QWidget> tool;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == QLatin1String("frmElektronischeKKLeistungen"))
            tool = window;
    ASSERT_TRUE(tool);
    QStringList stray;
    for (const QLabel* label : tool->findChildren<QLabel*>())
        if (label->text().contains(QLatin1Char('&')) && !label->buddy())
            stray << label->text();
    EXPECT_TRUE(stray.isEmpty()) << stray.join('|').toStdString();
    delete tool.data();
}

// The findings window's editors, as its buttons open them: Esc on typed work
// asks in German, their buttons name the keys in German.
TEST_F(OneLanguageWindows, TheFindingsEditorsAskAndNameTheirKeysInGerman) {
    clsBefundFang chimneys;
    clsBefundAnlage installations;
    clsBefundMaengel defects;
    for (FindingList* list : std::initializer_list<FindingList*>{&chimneys, &installations, &defects}) {
        list->KundeID(customer);
        const Heard heard = walkModal([list] { list->ShowNeu(); });
        const QString name = QString::fromLatin1(list->metaObject()->className());
        expectSpoken(name, heard, Globales::German);
        EXPECT_TRUE(heard.captions.contains(QStringLiteral("OK (Enter)"))) << name.toStdString();
        EXPECT_TRUE(asked(heard, QStringLiteral("Änderungen speichern?"))) << name.toStdString();
    }
    clsBefundAP addressees;
    const Heard heard = walkModal([&addressees] { addressees.ShowNeu(); });
    expectSpoken(QStringLiteral("frmBefundAP"), heard, Globales::German);
    EXPECT_TRUE(asked(heard, QStringLiteral("Änderungen speichern?")));
}

// The master tables of the findings speak German, but for the texts given in
// both languages: the frame's caption of a new row and, for the catalogue,
// the missing form, which an Italian firm reads in Italian, buttons and all.
TEST_F(OneLanguageWindows, TheFindingsMasterTablesSpeakGermanButForTheirTextsInBothLanguages) {
    for (const char* routine :
         {"clsEvidenzStamm.ShowDetail", "clsMangelGruppe.ShowDetail", "clsMangelStamm.ShowDetail"}) {
        const QList<Heard> heard = walkHosted(QString::fromLatin1(routine));
        ASSERT_EQ(heard.size(), 1) << routine;
        expectSpoken(QString::fromLatin1(routine), heard.first(), Globales::German);
    }
    hosted.clear();
    WindowCatalog::find(QStringLiteral("clsMangelStamm.ShowDetail"))->routine(0);
    ASSERT_EQ(hosted.size(), 1);
    auto* catalogue = qobject_cast<MasterEditor*>(hosted.first().data());
    ASSERT_NE(catalogue, nullptr);
    catalogue->show();
    interaction().clear();
    QTest::keyClick(catalogue, Qt::Key_F3);
    EXPECT_EQ(catalogue->Frame()->title(), QStringLiteral("righi nouvi"));
    QTest::keyClick(catalogue, Qt::Key_F4);
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_TRUE(interaction().requests()[0].text.startsWith(QStringLiteral("Non é stato trovato")));
    EXPECT_EQ(interaction().requests()[0].textLanguage, Globales::Italian);
}

// A menu command of the handheld exchange without a window of its own tells
// its result in German, buttons and all.
TEST_F(OneLanguageWindows, TheRepairOfTheJourneymanDatabasesTellsInGerman) {
    interaction().clear();
    WindowCatalog::find(QStringLiteral("Globales.GesellendatenbankenKomprimieren"))->routine(0);
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_TRUE(
        interaction().requests()[0].text.startsWith(QStringLiteral("Das Reparieren/Komprimieren war")));
    EXPECT_EQ(interaction().requests()[0].textLanguage, Globales::German);
}

// The series dialog shows the months in the firm's language and asks its one
// question in English; the time-zone dialog is English throughout.
TEST_F(OneLanguageWindows, TheCalendarDialogsSpeakAsTheirPartsHaveThem) {
    CalendarStore& store = calendar();
    frmEditEvent editor(store);
    editor.NewEvent({});
    editor.show();
    QString january;
    interaction().answerDialog([&](QDialog& dialog) {
        january = qobject_cast<frmEditRecurrence*>(&dialog)->cmbYearlyMonth->itemText(0);
        expectSpoken(QStringLiteral("frmEditRecurrence"), walkThrough(dialog), Globales::German);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(editor.btnRecurrence, Qt::LeftButton);
    EXPECT_EQ(january, QStringLiteral("gennaio"));

    frmOccurrenceSeriesChooser chooser;
    chooser.m_strEventSubject = QStringLiteral("Kehrung");
    expectSpoken(QStringLiteral("frmOccurrenceSeriesChooser"), walkModal([&chooser] { chooser.ask(); }),
                 Globales::German);

    QWidget owner;
    CalendarReminders reminders(store, &owner);
    frmReminders remindersWindow(reminders.watcher(), store);
    expectSpoken(QStringLiteral("frmReminders"), walkThrough(remindersWindow), Globales::German);

    frmKalender pane;
    frmTimeZone zones(pane.calendarControl().dayView());
    EXPECT_EQ(zones.windowTitle(), QStringLiteral("Time Zone"));
    expectSpoken(QStringLiteral("frmTimeZone"), walkThrough(zones), Globales::English);
}

// While a German window works, the office opens the customers and the
// invoice output: those windows speak Italian, as they are built and
// afterwards; the German window goes on in German.
TEST_F(OneLanguageWindows, WindowsOfOtherSubsystemsOpenedMeanwhileSpeakTheFirmsLanguage) {
    std::unique_ptr<QWidget> findings(byName("frmEvidenzDruck"));
    findings->show();
    QPointer<QWidget> customers;
    QPointer<QWidget> invoices;
    QString spokenAfter;
    QTimer::singleShot(0, findings.get(), [&] {
        customers = byName("frmDS");
        customers->show();
        invoices = byName("frmARDruck");
        invoices->show();
        spokenAfter = LangText{"Datei", "file"}.text();
    });
    QApplication::processEvents();
    ASSERT_TRUE(customers && invoices);
    EXPECT_EQ(spokenAfter, QStringLiteral("Datei"));
    EXPECT_EQ(invoices->windowTitle(), QStringLiteral("emissione fatture articolo"));
    expectSpoken(QStringLiteral("frmDS"), walkThrough(*customers), Globales::Italian);
    expectSpoken(QStringLiteral("frmARDruck"), walkThrough(*invoices), Globales::Italian);
    delete customers.data();
    delete invoices.data();
}

} // namespace
