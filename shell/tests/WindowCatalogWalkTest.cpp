// A walk through the program's windows as a new user meets them: every
// window opens with the cursor where typing starts, shows no stray "&", and
// every language text it asks for exists in German and Italian.
#include "CautiousInteraction.h"
#include "core/base/ProcessValues.h"
#include "core/lookup/frmKriterienauswahl.h"
#include "core/settings/clsFS.h"
#include "core/settings/frmOptions.h"
#include "core/tools/RemovableDrives.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/ResourceText.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowHelpers.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "customers/tests/support/CustomerFixture.h"
#include "findings/clsBefundAP.h"
#include "findings/clsBefundAnlage.h"
#include "findings/clsBefundFang.h"
#include "findings/clsBefundMaengel.h"
#include "reference/MasterEditor.h"
#include "reference/frmFirmenstamm.h"
#include "shell/CommandTable.h"
#include "shell/Subsystems.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace {

// While a routine opens its window: answers as CautiousInteraction does and
// visits the dialog the routine runs modally, answered meanwhile by the
// interaction of the test (a visit may script what the window asks).
class RoutineInteraction final : public Interaction {
public:
    explicit RoutineInteraction(std::function<void(QDialog&)> visit) : visit_(std::move(visit)) {}
    void duringVisits(Interaction& test) { test_ = &test; }

    int message(const QString& text, int style, const QString& title) override {
        return now().message(text, style, title);
    }
    std::optional<QString> inputText(const QString& prompt, const QString& title,
                                     const QString& defaultText) override {
        return now().inputText(prompt, title, defaultText);
    }
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override {
        return now().openFileName(caption, folder, filter);
    }
    QString saveFileName(const QString& caption, const QString& suggestion, const QString& filter) override {
        return now().saveFileName(caption, suggestion, filter);
    }
    QString folderName(const QString& caption, const QString& folder) override {
        return now().folderName(caption, folder);
    }
    bool printDialog(QPrinter& printer, const QString& title) override {
        return now().printDialog(printer, title);
    }
    int runModal(QDialog& dialog) override {
        if (visiting_)
            return now().runModal(dialog);
        visiting_ = true;
        visit_(dialog);
        visiting_ = false;
        return QDialog::Rejected;
    }
    bool startProgram(const QString& program, const QStringList& arguments, bool wait,
                      int* exitCode) override {
        return now().startProgram(program, arguments, wait, exitCode);
    }
    bool openDocument(const QString& path) override { return now().openDocument(path); }

private:
    Interaction& now() { return visiting_ && test_ ? *test_ : cautious_; }

    std::function<void(QDialog&)> visit_;
    Interaction* test_ = nullptr;
    CautiousInteraction cautious_;
    bool visiting_ = false;
};

class WindowWalk : public CustomerFixture {
protected:
    WindowWalk() {
        Subsystems::InstallAll();
        // Master-table editors come up through the host; keep them here.
        previousHost_ = WindowCatalog::setWindowHostHook(
            {[this](QWidget* window) { shown_.append(window); }, [](QWidget*) {}});
        customerId_ = addCustomer("00120", "Maier");
        // The backup and restore windows open on a medium, not on the
        // question for a folder.
        const QString medium = medium_.path();
        RemovableDrives::setSource([medium] { return QList<RemovableDrive>{{medium, QString(), false}}; });
    }
    ~WindowWalk() override {
        RemovableDrives::setSource({});
        WindowCatalog::setWindowHostHook(std::move(previousHost_));
        for (const QPointer<QWidget>& window : shown_)
            delete window.data();
        WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, {});
    }

    // Every window the catalog builds, and the windows its routines open:
    // through the host (the master and lookup tables) or modally (the info
    // lines, the firm settings).
    void walk(const std::function<void(const QString& name, QWidget& window)>& visit) {
        for (const QString& name : WindowCatalog::names()) {
            const WindowCatalog::Target* target = WindowCatalog::find(name);
            if (target && target->window) {
                std::unique_ptr<QWidget> window(target->window());
                if (window)
                    visit(name, *window);
            } else if (target && target->routine && opensAWindow(name)) {
                openThroughRoutine(name, target->routine, visit);
            }
        }
        clsDS customers;
        for (const bool isNew : {true, false}) {
            frmDSDetail detail;
            detail.BaseObject(&customers);
            detail.Neu(isNew);
            customers.KundeID(customerId_);
            detail.Load();
            visit(isNew ? QStringLiteral("frmDSDetail (neu)") : QStringLiteral("frmDSDetail"), detail);
        }
        clsFS firm;
        frmFirmenstamm firmSettings(&firm);
        visit(QStringLiteral("frmFirmenstamm"), firmSettings);
        frmKriterienauswahl criteria;
        visit(QStringLiteral("frmKriterienauswahl"), criteria);
        // The findings window's editors of a new chimney, installation,
        // defect and addressee, as its "+" buttons open them.
        clsBefundFang chimneys;
        clsBefundAnlage installations;
        clsBefundMaengel defects;
        for (FindingList* list : std::initializer_list<FindingList*>{&chimneys, &installations, &defects}) {
            list->KundeID(customerId_);
            openThroughRoutine(QString::fromLatin1(list->metaObject()->className()) + QStringLiteral(".ShowNeu"),
                               [list](int) { list->ShowNeu(); }, visit);
        }
        clsBefundAP addressees;
        openThroughRoutine(QStringLiteral("clsBefundAP.ShowNeu"), [&addressees](int) { addressees.ShowNeu(); },
                           visit);
    }

    // A routine opens a window when its name says so: a class's detail
    // window ("clsGS.ShowDetail") or the window's own name ("frmDIDetail",
    // "frmKDAA"). Routines named otherwise do work ("Globales.Schnellsicherung",
    // "frmMain.Beenden") and are not run.
    static bool opensAWindow(const QString& name) {
        return name.endsWith(QLatin1String(".ShowDetail")) ||
               (name.startsWith(QLatin1String("frm")) && !name.contains(QLatin1Char('.')));
    }

    // Runs the routine with cautious answers: a dialog it runs modally is
    // visited while it runs, the windows it hands to the host afterwards.
    void openThroughRoutine(const QString& name, const WindowCatalog::Routine& routine,
                            const std::function<void(const QString& name, QWidget& window)>& visit) {
        shown_.clear();
        auto* opening = new RoutineInteraction([&](QDialog& dialog) { visit(name, dialog); });
        std::unique_ptr<Interaction> test = Interaction::install(std::unique_ptr<Interaction>(opening));
        opening->duringVisits(*test);
        routine(0);
        Interaction::install(std::move(test));
        for (const QPointer<QWidget>& window : shown_)
            if (window)
                visit(name, *window);
        for (const QPointer<QWidget>& window : shown_)
            delete window.data();
        shown_.clear();
    }

    long customerId_ = 0;
    QTemporaryDir medium_;
    QList<QPointer<QWidget>> shown_;
    WindowCatalog::WindowHostHook previousHost_;
};

QString describe(const QWidget* control) {
    if (!control)
        return QStringLiteral("nothing");
    return QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') + control->objectName();
}

TEST_F(WindowWalk, EveryWindowOpensWithTheCursorWhereTypingStarts) {
    QStringList wrong;
    int windows = 0;
    walk([&](const QString& name, QWidget& window) {
        const QList<QWidget*> controls = window.findChildren<QWidget*>();
        if (std::none_of(controls.begin(), controls.end(), [&window](const QWidget* control) {
                return control->isVisibleTo(&window) && Globales::IsInputControl(control);
            }))
            return; // nothing to type into (the about box)
        ++windows;
        Globales::PrepareToShow(&window); // as the program shows a window
        if (!Globales::IsInputControl(window.focusWidget()))
            wrong << name + QStringLiteral(": ") + describe(window.focusWidget());
    });
    EXPECT_GT(windows, 20);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("\n")).toStdString();
}

// A date is typed as the office writes it: every date field of every window
// takes "12.03.2026", "12.3.26" and "12032026" and refuses an impossible day.
// No date with a day is left to a spin box that only takes the arrow keys,
// and no date field is capped below its own size: a cut date loses its first
// digit and "08.12.2026" reads as "8.12.2026". A month or year picker is a
// TypedDateEdit: Qt's own drops a typed year when the whole text was selected
// or the cursor stood at an end. A picker of month names alone is left to
// Qt's, which matches a typed name.
TEST_F(WindowWalk, EveryDateFieldTakesATypedDate) {
    struct Typed {
        const char* text;
        QDate date; // invalid: refused
    };
    const Typed forms[] = {{"12.03.2026", QDate(2026, 3, 12)},
                           {"12.3.26", QDate(2026, 3, 12)},
                           {"12032026", QDate(2026, 3, 12)},
                           {"31.02.2026", QDate()}};
    QStringList spinBoxes;
    QStringList untypedPickers;
    QStringList cut;
    int fields = 0;
    walk([&](const QString& name, QWidget& window) {
        for (const QDateEdit* spin : window.findChildren<QDateEdit*>()) {
            const QString form = spin->displayFormat();
            if (form.contains(QLatin1Char('d')))
                spinBoxes << name + QStringLiteral(": ") + spin->objectName();
            else if ((form.contains(QLatin1Char('y')) || !form.contains(QLatin1String("MMM"))) &&
                     !qobject_cast<const TypedDateEdit*>(spin))
                untypedPickers << name + QStringLiteral(": ") + spin->objectName() + QLatin1Char(' ') + form;
        }
        for (DateInput* field : window.findChildren<DateInput*>()) {
            if (!field->showsDate() || field->isReadOnly())
                continue;
            ++fields;
            if (field->maximumWidth() < field->sizeHint().width())
                cut << QStringLiteral("%1: %2 %3 < %4")
                           .arg(name, field->objectName())
                           .arg(field->maximumWidth())
                           .arg(field->sizeHint().width());
            for (const Typed& typed : forms) {
                SCOPED_TRACE(QString(name + QLatin1Char(' ') + field->objectName() + QLatin1Char(' ') +
                                     QLatin1String(typed.text))
                                 .toStdString());
                field->setText(QLatin1String(typed.text));
                EXPECT_EQ(field->acceptInput(), typed.date.isValid());
                if (typed.date.isValid())
                    EXPECT_EQ(field->date(), typed.date);
                else
                    EXPECT_EQ(field->text(), QLatin1String(typed.text)); // kept for correcting
            }
        }
    });
    EXPECT_GT(fields, 30);
    EXPECT_TRUE(spinBoxes.isEmpty()) << spinBoxes.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(untypedPickers.isEmpty()) << untypedPickers.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
}

// Where the cursor stands matters more in the editors a firm starts with.
TEST_F(WindowWalk, EditorsChooseTheirFirstField) {
    clsDS customers;
    frmDSDetail fresh;
    fresh.BaseObject(&customers);
    fresh.Neu(true);
    fresh.Load();
    EXPECT_EQ(fresh.focusWidget(), fresh.box(QStringLiteral("txtKNR")));

    customers.KundeID(customerId_);
    frmDSDetail onFile;
    onFile.BaseObject(&customers);
    onFile.Neu(false);
    onFile.Load();
    EXPECT_EQ(onFile.focusWidget(), onFile.box(QStringLiteral("txtName")));

    clsFS firm;
    frmFirmenstamm firmSettings(&firm);
    EXPECT_EQ(firmSettings.focusWidget(), firmSettings.Control(QStringLiteral("Firmenkopf1")));

    // The journeymen of a new firm: an empty table opens ready for its first
    // row, with the cursor in the number.
    WindowCatalog::find(QStringLiteral("clsGS.ShowDetail"))->routine(0);
    ASSERT_EQ(shown_.size(), 1);
    auto* journeymen = qobject_cast<MasterEditor*>(shown_.first().data());
    ASSERT_NE(journeymen, nullptr);
    EXPECT_TRUE(journeymen->IsNewRow());
    EXPECT_EQ(journeymen->focusWidget(), journeymen->Control(QStringLiteral("Text1")));
}

// The dialogs of many pages open as large as their pages and tab captions
// need, within the smallest screen, not at their least size.
TEST_F(WindowWalk, PagedDialogsOpenLargeEnoughForTheirTabs) {
    clsFS firm;
    frmFirmenstamm firmSettings(&firm);
    frmOptions options;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget* dialog : {static_cast<QWidget*>(&firmSettings), static_cast<QWidget*>(&options)}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        const QTabWidget* tabs = dialog->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        // every tab caption readable, or as wide as the screen allows
        EXPECT_GE(dialog->width(), qMin(tabs->tabBar()->sizeHint().width(), screen.width() - 16));
        EXPECT_GT(dialog->height(), screen.height() * 3 / 4);
        EXPECT_LE(dialog->width(), screen.width());
        EXPECT_LE(dialog->height(), screen.height());
    }
}

// A label shows "&" only as an access key of its field; a label without a
// field would show the character itself.
TEST_F(WindowWalk, NoLabelShowsAnAmpersand) {
    const QRegularExpression strayKey(QStringLiteral("&\\w"));
    QStringList stray;
    walk([&](const QString& name, QWidget& window) {
        Globales::PrepareToShow(&window); // as the program shows a window
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            const QString text = label->text();
            // a hint of several lines is prose, where "&" is meant ("Drag&Drop")
            if (label->wordWrap())
                continue;
            // rich text (a link) shows every "&" as it stands, buddy or not
            if (Qt::mightBeRichText(text) || label->textFormat() == Qt::RichText) {
                if (QTextDocumentFragment::fromHtml(text).toPlainText().contains(strayKey))
                    stray << name + QStringLiteral(": ") + text;
                continue;
            }
            if (!label->buddy() && !Globales::AccessKeyOf(text).isEmpty())
                stray << name + QStringLiteral(": ") + text;
        }
    });
    EXPECT_TRUE(stray.isEmpty()) << stray.join(QStringLiteral("\n")).toStdString();
}

// No window shows the user a technical text: the old database driver, a
// drive letter or the old operating system's name.
TEST_F(WindowWalk, NoWindowShowsATechnicalText) {
    QStringList technical;
    const QRegularExpression driveLetter(QStringLiteral("\\b[A-Z]:\\\\"));
    walk([&](const QString& name, QWidget& window) {
        for (QWidget* control : window.findChildren<QWidget*>()) {
            if (!control->isVisibleTo(&window))
                continue;
            QString text;
            if (const auto* label = qobject_cast<QLabel*>(control))
                text = label->text();
            else if (const auto* edit = qobject_cast<QLineEdit*>(control))
                text = edit->text() + QLatin1Char(' ') + edit->placeholderText();
            else
                continue;
            if (text.contains(QLatin1String("Microsoft.Jet")) || text.contains(driveLetter) ||
                text.contains(QLatin1String("Windows")))
                technical << name + QStringLiteral(": ") + text;
        }
    });
    EXPECT_TRUE(technical.isEmpty()) << technical.join(QStringLiteral("\n")).toStdString();
}

// Every language text a window asks for by its number exists in both
// languages, and both language files know the same numbers.
TEST_F(WindowWalk, EveryResourceNumberHasATextInBothLanguages) {
    EXPECT_EQ(ResourceText::Numbers(0), ResourceText::Numbers(1));
    for (const int number : ResourceText::Numbers(1))
        EXPECT_FALSE(ResourceText::Load(number, 1).trimmed().isEmpty()) << number;
    ResourceText::ClearMissing();
    for (const int language : {0, 1}) {
        Globales::AktuelleSprache = language;
        walk([](const QString&, QWidget&) {});
    }
    Globales::AktuelleSprache = 0;
    QStringList missing;
    for (const int number : ResourceText::Missing())
        missing << QString::number(number);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

// The connections of an object's signal, asked from outside: a button whose
// click reaches nobody does nothing.
class SignalReceivers : public QObject {
public:
    static int of(const QObject& object, const char* signal) {
        return (object.*(&SignalReceivers::receivers))(signal);
    }
};

// No window shows a button that does nothing when clicked (check boxes,
// option buttons and buttons of a group or with a menu work without a
// connection of their own).
TEST_F(WindowWalk, EveryButtonAWindowShowsDoesSomething) {
    QStringList idle;
    walk([&](const QString& name, QWidget& window) {
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(&window) || qobject_cast<const QCheckBox*>(button) ||
                qobject_cast<const QRadioButton*>(button) || button->group())
                continue;
            if (const auto* push = qobject_cast<const QPushButton*>(button); push && push->menu())
                continue;
            if (const auto* tool = qobject_cast<const QToolButton*>(button);
                tool && (tool->defaultAction() || tool->menu()))
                continue;
            int connections = 0;
            for (const char* signal :
                 {SIGNAL(clicked(bool)), SIGNAL(pressed()), SIGNAL(released()), SIGNAL(toggled(bool))})
                connections += SignalReceivers::of(*button, signal);
            if (connections == 0)
                idle << name + QStringLiteral(": ") + describe(button) + QStringLiteral(" \"") +
                            button->text() + QLatin1Char('"');
        }
    });
    EXPECT_TRUE(idle.isEmpty()) << idle.join(QStringLiteral("\n")).toStdString();
}

// Lets a window do what it left for the event loop: fill, lay out, paint,
// and free what it gave up.
void settle() {
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Every window the commands open comes up on a small firm, fills and paints,
// takes its page keys and Esc, and goes again. Under the sanitizers this
// drives what a walk through the program drives, window by window.
TEST_F(WindowWalk, EveryWindowFillsPaintsTakesItsKeysAndCloses) {
    for (int i = 1; i <= 40; ++i)
        addCustomer(QStringLiteral("%1").arg(200 + i, 5, 10, QLatin1Char('0')),
                    QStringLiteral("Kunde %1").arg(i));
    std::unique_ptr<Interaction> scripted = Interaction::install(std::make_unique<CautiousInteraction>());
    QStringList walked;
    walk([&](const QString& name, QWidget& window) {
        SCOPED_TRACE(name.toStdString());
        // The walk owns the window; one that deletes itself on closing would
        // be freed twice.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        Globales::PrepareToShow(&window);
        window.show();
        settle();
        EXPECT_FALSE(window.grab().isNull());
        for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Escape}) {
            // The key may close and free the control it was typed into.
            QPointer<QWidget> focus = window.focusWidget() ? window.focusWidget() : &window;
            QTest::keyPress(focus.data(), key);
            if (focus)
                QTest::keyRelease(focus.data(), key);
            settle();
            if (window.isVisible())
                window.grab();
        }
        window.close();
        settle();
        walked << name;
    });
    Interaction::install(std::move(scripted));
    EXPECT_GT(walked.size(), 100) << walked.join(QStringLiteral(", ")).toStdString();
}

// The first field of a window that takes typing: a field bound to a column
// of the window's table where there is one, else any box.
QLineEdit* firstTypingField(QWidget& window) {
    QLineEdit* first = nullptr;
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (!edit->isVisibleTo(&window) || !edit->isEnabled() || edit->isReadOnly() ||
            qobject_cast<QComboBox*>(edit->parentWidget()))
            continue;
        if (edit->property("tag").toString().startsWith(QLatin1String("DB;")))
            return edit;
        if (!first)
            first = edit;
    }
    return first;
}

// The text of a button or action without its access key and key caption:
// "&Speichern (F11)" reads "Speichern".
QString plainCaption(QString caption) {
    caption.remove(QLatin1Char('&'));
    return caption.section(QStringLiteral(" ("), 0, 0).trimmed();
}

// A window that stores what is typed into it: it has a save (a toolbar
// button or button whose caption says "speichern": "Speichern (F11)",
// "Änderungen speichern") and fields bound to the columns of a table
// ("DB;..."), the first of which the walk types into. A window whose save
// keeps its settings for the next time (a print window: "Einstellungen
// speichern", fields bound to the settings "RG;...") is none: it loses no
// typed work. A window without bound fields (the performed services, whose
// first box only looks for a customer) edits through controls of its own,
// which the walk cannot tell from a search box; its own tests ask there.
bool savesTypedWork(QWidget& window) {
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    const bool bound = std::any_of(controls.begin(), controls.end(), [](const QWidget* control) {
        return control->property("tag").toString().startsWith(QLatin1String("DB;"));
    });
    if (!bound)
        return false;
    const auto says = [](const QString& caption) {
        return plainCaption(caption).contains(QLatin1String("speichern"), Qt::CaseInsensitive);
    };
    const QList<QAction*> actions = window.findChildren<QAction*>();
    const QList<QAbstractButton*> buttons = window.findChildren<QAbstractButton*>();
    // A toolbar's "OK" (its key Enter) stores what the editor holds, too.
    const auto stores = [&says](const QAction* a) {
        return says(a->text()) || a->objectName() == QLatin1String("ENTER");
    };
    return std::any_of(actions.begin(), actions.end(), stores) ||
           std::any_of(buttons.begin(), buttons.end(), [&](const QAbstractButton* b) { return says(b->text()); });
}

// A window whose fields stay locked until a row is chosen or begun (the info
// lines of no customer) is changed in a row it begins itself: its command
// "Neu" (F3), as a user would.
QLineEdit* fieldOfANewRow(QWidget& window) {
    for (QAction* action : window.findChildren<QAction*>())
        if (action->objectName() == QLatin1String("F3") &&
            plainCaption(action->text()).startsWith(QLatin1String("Neu"))) {
            action->trigger();
            settle();
            return firstTypingField(window);
        }
    return nullptr;
}

// Every editor the commands open (the windows that store what is typed into
// them, found by their save) asks before Esc throws typed values away:
// stay keeps the window and what was typed, "Nein" throws it away.
// Untouched, Esc closes them at once. The firm has a journeyman (the cash
// payments need one to open), and a window that shows one customer's
// records gets the walk's customer as its "KundenID", as the customer
// editor hands it over.
TEST_F(WindowWalk, EditorsAskBeforeEscThrowsAChangeAway) {
    exec(QStringLiteral("INSERT INTO GS (Geselle_Nummer, Geselle_Rufname) VALUES (1, 'Hans')"));
    const auto pressEsc = [](QWidget& window) {
        QPointer<QWidget> focus = window.focusWidget() ? window.focusWidget() : &window;
        QTest::keyClick(focus.data(), Qt::Key_Escape);
        settle();
    };
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "changed" : "unchanged");
        QStringList found;
        QStringList wrong;
        walk([&](const QString& name, QWidget& window) {
            if (!savesTypedWork(window))
                return;
            found << name;
            window.setAttribute(Qt::WA_DeleteOnClose, false);
            window.setProperty("KundenID", QVariant::fromValue(qint64(customerId_)));
            interaction().clear();
            Globales::PrepareToShow(&window);
            window.show();
            settle();
            // A window that closes itself as it opens, for want of what only its
            // opener hands over (the findings form without the form picked in the
            // customer editor's F5 menu), holds nothing to lose: it goes without
            // a question.
            if (!window.isVisible()) {
                if (!interaction().messageTexts().isEmpty())
                    wrong << name + QStringLiteral(": closing itself asked ") +
                                 interaction().messageTexts().join(QStringLiteral(" / "));
                return;
            }
            QLineEdit* field = firstTypingField(window);
            if (!field)
                field = fieldOfANewRow(window);
            if (!field) {
                wrong << name + QStringLiteral(": no field to type into");
                return;
            }
            interaction().clear();
            if (change) {
                field->setFocus();
                QTest::keyClicks(field, QStringLiteral("7"));
                interaction().answerMessage(MsgResult::Cancel); // stay
            }
            const QString typed = field->text();
            pressEsc(window);
            const QStringList asked = interaction().messageTexts();
            if (asked != (change ? QStringList{QStringLiteral("Änderungen speichern?")} : QStringList{}))
                wrong << name + QStringLiteral(": asked ") + asked.join(QStringLiteral(" / "));
            if (window.isVisible() != change)
                wrong << name + (change ? QStringLiteral(": closed") : QStringLiteral(": stayed open"));
            if (!change || !window.isVisible())
                return;
            if (field->text() != typed)
                wrong << name + QStringLiteral(": lost what was typed");
            interaction().answerMessage(MsgResult::No); // throw it away
            pressEsc(window);
            if (window.isVisible())
                wrong << name + QStringLiteral(": stayed after throwing the change away");
        });
        // The save is recognised: the editors of each kind of opening are among them.
        for (const char* editor :
             {"clsGS.ShowDetail", "frmKDAA", "frmDIDetail", "frmEvidenz", "clsFS.ShowDetail", "frmDSDetail",
              "clsBefundFang.ShowNeu", "clsBefundAnlage.ShowNeu", "clsBefundMaengel.ShowNeu", "clsBefundAP.ShowNeu"})
            EXPECT_TRUE(found.contains(QLatin1String(editor)))
                << editor << ": " << found.join(u' ').toStdString();
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("\n")).toStdString();
    }
}

// Every caption a window shows: its title, labels, buttons, frames and
// toolbar buttons, in the order the window made them.
QStringList captionsOf(QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (const QObject* child : window.findChildren<QObject*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(child))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(child))
            texts << button->text();
        else if (const auto* frame = qobject_cast<const QGroupBox*>(child))
            texts << frame->title();
        else if (const auto* toolbar = qobject_cast<const QToolBar*>(child))
            for (const QAction* action : toolbar->actions())
                texts << action->text();
    }
    return texts;
}

// The checks, the mass changes and the batch flat-rate contract print speak
// the firm's language in every caption: for an Italian firm none of them
// shows a German word (captions without words, such as "0,5 (143,50)", are
// the same in both languages).
TEST_F(WindowWalk, ItalianFirmsReadEveryCaptionOfTheseWindowsInItalian) {
    const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
    QStringList german;
    for (const char* name : {"frmUeberpruefungNAL", "frmDL_IstTermin", "frmDLIstOhneDatum", "frmAENDER",
                             "frmAENDERIst", "frmPauschalvertragDruck"}) {
        SCOPED_TRACE(name);
        const WindowCatalog::Target* target = WindowCatalog::find(QString::fromLatin1(name));
        ASSERT_TRUE(target && target->window);
        QStringList captions[2];
        for (const int language : {0, 1}) {
            // A window that reads the firm's settings takes the language from them.
            exec(QStringLiteral("UPDATE FS SET Code_Sprache = %1").arg(language));
            Globales::AktuelleSprache = language;
            std::unique_ptr<QWidget> window(target->window());
            captions[language] = captionsOf(*window);
        }
        exec(QStringLiteral("UPDATE FS SET Code_Sprache = 0"));
        Globales::AktuelleSprache = 0;
        ASSERT_EQ(captions[0].size(), captions[1].size());
        for (qsizetype i = 0; i < captions[0].size(); ++i)
            if (captions[0][i] == captions[1][i] && captions[0][i].contains(word))
                german << QString::fromLatin1(name) + QStringLiteral(": ") + captions[0][i];
    }
    EXPECT_TRUE(german.isEmpty()) << german.join(QStringLiteral("\n")).toStdString();
}

} // namespace
