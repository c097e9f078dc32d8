// The language is the window's: a window that speaks one language only
// declares it once, and what runs for it (its building, its events, a nested
// event loop of its progress, the boxes it opens) speaks it, while a window
// of the firm's handled meanwhile speaks the firm's.
#include "core/ui/WindowLanguage.h"

#include "core/base/LangText.h"
#include "core/ui/HeldMessages.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace {

const QEvent::Type kWork = QEvent::Type(QEvent::User + 31);

// A window that notes the language of its texts as it is built and whenever
// an event of ours reaches it, and then does what the test gives it to do. A
// window of the firm's declares nothing.
class Window : public QWidget {
public:
    Window() { built = LangText{"Datei", "file"}.text(); }
    explicit Window(int declared) {
        const WindowLanguage::Speaks speaks(this, declared);
        built = LangText{"Datei", "file"}.text();
    }

    QString built;
    QStringList handled;
    std::function<void()> work;

protected:
    bool event(QEvent* event) override {
        if (event->type() != kWork)
            return QWidget::event(event);
        handled << LangText{"Datei", "file"}.text();
        if (work)
            work();
        handled << LangText{"Datei", "file"}.text();
        return true;
    }
};

void handOver(QObject& receiver) {
    QEvent work(kWork);
    QCoreApplication::sendEvent(&receiver, &work);
}

class WindowLanguageTest : public RuvolTest {
protected:
    WindowLanguageTest() { Globales::AktuelleSprache = Globales::Italian; }
    ~WindowLanguageTest() override { Globales::AktuelleSprache = Globales::German; }
};

TEST_F(WindowLanguageTest, AWindowSpeaksItsLanguageWhileBuiltAndWhileItsEventsAreHandled) {
    Window german(Globales::German);
    Window firms;
    EXPECT_EQ(german.built, QStringLiteral("Datei"));
    EXPECT_EQ(firms.built, QStringLiteral("file"));
    handOver(german);
    handOver(firms);
    EXPECT_EQ(german.handled, QStringList({"Datei", "Datei"}));
    EXPECT_EQ(firms.handled, QStringList({"file", "file"}));
    EXPECT_EQ(LangText({"Datei", "file"}).text(), QStringLiteral("file"))
        << "the language ended with the event";
    EXPECT_EQ(WindowLanguage::Of(&firms), Globales::FirmLanguage);
    auto* child = new QWidget(&german);
    EXPECT_EQ(WindowLanguage::Of(child), Globales::German) << "what the window holds speaks as it does";
}

// The German window's progress lets the other windows work: the firm's window
// handled meanwhile speaks the firm's language, and the German work goes on
// in German afterwards. A run without a window that holds a language of its
// own gives way to the windows in the same way.
TEST_F(WindowLanguageTest, AWindowOfTheFirmHandledDuringAnotherWindowsProgressSpeaksTheFirmsLanguage) {
    Window german(Globales::German);
    Window firms;
    german.work = [&firms] {
        QCoreApplication::postEvent(&firms, new QEvent(kWork));
        QCoreApplication::processEvents();
    };
    handOver(german);
    EXPECT_EQ(german.handled, QStringList({"Datei", "Datei"}));
    EXPECT_EQ(firms.handled, QStringList({"file", "file"}));

    firms.handled.clear();
    {
        const Globales::TextLanguageScope run(Globales::German);
        QCoreApplication::postEvent(&firms, new QEvent(kWork));
        QCoreApplication::processEvents();
        EXPECT_EQ(LangText({"Datei", "file"}).text(), QStringLiteral("Datei"));
    }
    EXPECT_EQ(firms.handled, QStringList({"file", "file"}));
}

// A box or dialog of the shared pieces that a window opens speaks as the
// window does; another subsystem's window opened by name from it speaks its
// own, the firm's, as it is built and afterwards.
TEST_F(WindowLanguageTest, WhatAWindowOpensSpeaksAsItDoesButAnotherSubsystemsWindowSpeaksItsOwn) {
    Window german(Globales::German);
    QPointer<QDialog> box;
    QPointer<Window> other;
    WindowCatalog::registerWindow(QStringLiteral("OtherSubsystemsWindow"), WindowPresentation::Modeless,
                                  [] { return new Window; });
    german.work = [&] {
        box = new QDialog;
        box->show();
        other = static_cast<Window*>(WindowCatalog::find(QStringLiteral("OtherSubsystemsWindow"))->window());
        other->show();
    };
    handOver(german);
    WindowCatalog::unregister(QStringLiteral("OtherSubsystemsWindow"));
    ASSERT_TRUE(box && other);
    EXPECT_EQ(WindowLanguage::Of(box), Globales::German);
    EXPECT_EQ(other->built, QStringLiteral("file"));
    handOver(*other);
    EXPECT_EQ(other->handled, QStringList({"file", "file"}));
    delete box;
    delete other;
}

// The frames the main window puts around its windows speak as the window
// they hold: closing a German window's frame asks in German.
TEST_F(WindowLanguageTest, AFrameOfTheMainWindowSpeaksAsTheWindowItHolds) {
    QMdiArea workspace;
    QMdiSubWindow* germanFrame = workspace.addSubWindow(new Window(Globales::German));
    QMdiSubWindow* firmsFrame = workspace.addSubWindow(new Window);
    QDockWidget pane;
    pane.setWidget(new Window(Globales::German));
    EXPECT_EQ(WindowLanguage::Of(germanFrame), Globales::German);
    EXPECT_EQ(WindowLanguage::Of(&pane), Globales::German);
    EXPECT_EQ(WindowLanguage::Of(firmsFrame), Globales::FirmLanguage);
}

// A message raised while this thread writes is shown once the write has
// ended: in the language spoken where it was raised, its button too.
TEST_F(WindowLanguageTest, AHeldMessageKeepsTheLanguageItWasRaisedIn) {
    interaction().clear();
    HeldMessages::WriteBegun();
    {
        const Globales::TextLanguageScope german(Globales::German);
        Globales::ShowMessage(QStringLiteral("Gespeichert."), MsgStyle::Information, QString());
    }
    HeldMessages::WriteEnded();
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests()[0].textLanguage, Globales::German);
}

// A text given in both languages by a window that speaks one follows the
// firm, and a message with it is shown whole in the firm's language; a text
// without an Italian one is German, its message too.
TEST_F(WindowLanguageTest, ATextOfTheFirmAndAGermanOnlyTextCarryTheirOwnLanguage) {
    const Globales::TextLanguageScope german(Globales::German);
    const LangText firms{"Neue Zeile", "righi nuovi", LangText::Firm};
    EXPECT_EQ(firms.text(), QStringLiteral("righi nuovi"));
    interaction().clear();
    Globales::ShowMessage(firms, MsgStyle::Information, QString());
    {
        const Globales::TextLanguageScope italian(Globales::Italian);
        Globales::ShowMessage(LangText{"Nur deutsch."}, MsgStyle::Information, QString());
    }
    ASSERT_EQ(interaction().requests().size(), 2);
    EXPECT_EQ(interaction().requests()[0].textLanguage, Globales::Italian);
    EXPECT_EQ(interaction().requests()[1].textLanguage, Globales::German);
}

} // namespace
