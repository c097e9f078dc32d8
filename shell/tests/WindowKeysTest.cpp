// The keys the windows give their users, whatever control has the focus:
// one row per window, key and what the key must do.
#include "core/settings/clsFS.h"
#include "core/ui/DateInput.h"
#include "core/ui/WindowCatalog.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "customers/tests/support/CustomerFixture.h"
#include "installations/frmKDEvidenz.h"
#include "reference/frmFirmenstamm.h"
#include "shell/CommandBars.h"
#include "shell/CommandTable.h"
#include "shell/Subsystems.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

namespace {

class WindowKeys : public CustomerFixture {
protected:
    WindowKeys() {
        addCustomer("00120", "Maier");
        addCustomer("00130", "Huber");
    }

    // Shows the window of a control, gives the control the focus and presses
    // the key there, as a user would.
    static void press(QWidget* focus, int key, Qt::KeyboardModifiers modifiers) {
        QWidget* window = focus->window();
        window->show();
        QApplication::setActiveWindow(window);
        focus->setFocus();
        QApplication::processEvents();
        QTest::keyClick(focus, Qt::Key(key), modifiers);
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<clsDS> customers;
    std::unique_ptr<clsFS> firm;
};

struct KeyCase {
    const char* window;
    const char* key;
    int code;
    Qt::KeyboardModifiers modifiers;
    // Opens the window and answers the control that has the focus.
    std::function<QWidget*(WindowKeys&, std::unique_ptr<QWidget>&)> open;
    // What the key must have done.
    std::function<void(QWidget& window)> check;
};

frmDSDetail& detail(QWidget& window) {
    return static_cast<frmDSDetail&>(window);
}

TEST_F(WindowKeys, EachKeyDoesWhatTheWindowPromises) {
    const auto openDetail = [this](WindowKeys&, std::unique_ptr<QWidget>& held) -> QWidget* {
        customers = std::make_unique<clsDS>();
        auto* editor = new frmDSDetail;
        held.reset(editor);
        editor->BaseObject(customers.get());
        editor->Neu(false);
        customers->MoveFirst();
        editor->Load();
        return editor->box(QStringLiteral("txtName"));
    };
    const auto openFirm = [this](WindowKeys&, std::unique_ptr<QWidget>& held) -> QWidget* {
        firm = std::make_unique<clsFS>();
        auto* editor = new frmFirmenstamm(firm.get());
        held.reset(editor);
        return editor->Control(QStringLiteral("Firmenkopf1"));
    };
    const KeyCase cases[] = {
        // Page Down pages although the field sits in a scroll area.
        {"frmDSDetail", "PgDn", Qt::Key_PageDown, Qt::NoModifier, openDetail,
         [](QWidget& w) {
             EXPECT_EQ(detail(w).box(QStringLiteral("txtKNR"))->text(), QStringLiteral("00130"));
         }},
        // Tab follows the address as it stands: from the town to the salutation.
        {"frmDSDetail", "Tab from Ort", Qt::Key_Tab, Qt::NoModifier,
         [openDetail](WindowKeys& fixture, std::unique_ptr<QWidget>& held) -> QWidget* {
             openDetail(fixture, held);
             return detail(*held).box(QStringLiteral("txtOrt"));
         },
         [](QWidget& w) {
             EXPECT_EQ(QApplication::focusWidget(), detail(w).box(QStringLiteral("txtBriefanrede")));
         }},
        // Alt with a tab's digit goes to the tab, not to a label with that digit.
        {"frmDSDetail", "Alt+3", Qt::Key_3, Qt::AltModifier, openDetail,
         [](QWidget& w) { EXPECT_EQ(detail(w).SSTabDS->currentIndex(), 2); }},
        {"frmFirmenstamm", "Alt+2", Qt::Key_2, Qt::AltModifier, openFirm,
         [](QWidget& w) { EXPECT_EQ(static_cast<frmFirmenstamm&>(w).Tabs()->currentIndex(), 1); }},
        {"frmFirmenstamm", "Alt+1 from page 3", Qt::Key_1, Qt::AltModifier,
         [openFirm](WindowKeys& fixture, std::unique_ptr<QWidget>& held) {
             openFirm(fixture, held);
             static_cast<frmFirmenstamm&>(*held).Tabs()->setCurrentIndex(2);
             return static_cast<frmFirmenstamm&>(*held).Tabs()->currentWidget();
         },
         [](QWidget& w) { EXPECT_EQ(static_cast<frmFirmenstamm&>(w).Tabs()->currentIndex(), 0); }},
        // F4 prints while a list has the focus (a list opens on F4).
        {"frmKDEvidenz", "F4", Qt::Key_F4, Qt::NoModifier,
         [](WindowKeys&, std::unique_ptr<QWidget>& held) -> QWidget* {
             auto* list = new frmKDEvidenz;
             held.reset(list);
             return list->cmbListenart;
         },
         [this](QWidget& w) {
             EXPECT_FALSE(static_cast<frmKDEvidenz&>(w).cmbListenart->view()->isVisible());
             // the print ran: no form is registered here, which it says
             EXPECT_TRUE(
                 interaction().messageTexts().join(u'|').contains(QStringLiteral("KDMD Evidenzliste")))
                 << interaction().messageTexts().join(u'|').toStdString();
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.key);
        interaction().clear();
        QWidget* focus = c.open(*this, window);
        ASSERT_NE(focus, nullptr);
        press(focus, c.code, c.modifiers);
        c.check(*window);
        window.reset();
    }
}

// Ctrl+W switches the company also while a child window is open: the child
// frame's own Ctrl+W must not take the key.
TEST_F(WindowKeys, CtrlWSwitchesTheCompanyWithAChildWindowOpen) {
    frmMain main([] { return FirmFacts{}; });
    main.setExitRoutine([] {});
    ASSERT_TRUE(main.Initialize());
    main.Load();
    auto* child = new QLineEdit;
    main.ShowMdiChild(child);
    bool asked = false;
    interaction().answerDialog([&asked](QDialog&) {
        asked = true;
        return int(QDialog::Rejected);
    });
    press(child, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(asked);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1); // cancelled: the child stays
}

// Every command key of the main window runs its command whatever kind of
// control in a child window has the focus: a text box that edits with the
// same key (Ctrl+A selects all, Ctrl+K deletes to the line's end) must not
// swallow it.
TEST_F(WindowKeys, CommandKeysWinOverTheFocusedControl) {
    frmMain main([] { return FirmFacts{}; });
    main.setExitRoutine([] {});
    ASSERT_TRUE(main.Initialize());
    main.Load();
    // Only which command a key raises is looked at here, not what it opens.
    QObject::disconnect(&main.commandBars(), &CommandBars::commandTriggered, &main, nullptr);
    QList<int> raised;
    QObject::connect(&main.commandBars(), &CommandBars::commandTriggered, &main,
                     [&raised](int id) { raised << id; });
    struct ControlKind {
        const char* name;
        std::function<QWidget*()> make;
    };
    const ControlKind kinds[] = {
        {"line edit", [] { return new QLineEdit(QStringLiteral("Text")); }},
        {"date field", [] { return new DateInput(QDate(2026, 3, 12), nullptr); }},
        {"text box", [] { return new QPlainTextEdit(QStringLiteral("Text")); }},
        {"editable list",
         [] {
             auto* list = new QComboBox;
             list->setEditable(true);
             list->setEditText(QStringLiteral("Text"));
             return list;
         }},
        {"number box", [] { return new QSpinBox; }},
    };
    int keys = 0;
    for (const ControlKind& kind : kinds) {
        QWidget* control = kind.make();
        main.ShowMdiChild(control);
        for (const CommandEntry& entry : CommandTable::entries()) {
            const QAction* action = entry.key ? main.commandBars().action(entry.id) : nullptr;
            if (!action || !action->isEnabled())
                continue; // not bound for this firm
            SCOPED_TRACE(std::string(kind.name) + " " + entry.key);
            const QKeyCombination key = QKeySequence(QString::fromLatin1(entry.key))[0];
            raised.clear();
            press(control, key.key(), key.keyboardModifiers());
            EXPECT_EQ(raised, QList<int>{entry.id});
            ++keys;
        }
        main.mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(keys, 0);
}

// Esc closes a child window of the main window, frame and all: the customer
// list without a selection, the installation list and the direct query.
TEST_F(WindowKeys, EscClosesTheChildWindowWithItsFrame) {
    Subsystems::InstallAll();
    const auto uninstall =
        qScopeGuard([] { WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, {}); });
    frmMain main([] { return FirmFacts{}; });
    main.setExitRoutine([] {});
    ASSERT_TRUE(main.Initialize());
    main.Load();
    for (const int command : {110, 810, 1230}) {
        SCOPED_TRACE(command);
        main.Execute(command);
        ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
        QWidget* child = main.mdiArea()->subWindowList().first()->widget();
        ASSERT_NE(child, nullptr);
        press(child->focusWidget() ? child->focusWidget() : child, Qt::Key_Escape, Qt::NoModifier);
        for (int round = 0; round < 3; ++round) { // the window, then its frame, go when the loop turns
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    }
}

} // namespace
