#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/GuiInteraction.h"
#include "core/ui/InputWhileWriting.h"
#include "core/ui/Interaction.h"
#include "core/base/AppPath.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A window of the office beside a run's progress, and the company database
// whose write lock the run holds.
class InputWhileWritingTest : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        db = std::make_unique<clsDatabase>();
        ASSERT_TRUE(db->IsOpen());
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Löschen"), &window);
        box = new QLineEdit(&window);
        layout->addWidget(button);
        layout->addWidget(box);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Clicks the button and types into the box, as the office would.
    void work() {
        QTest::mouseClick(button, Qt::LeftButton);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("7"));
    }

    std::unique_ptr<clsDatabase> db;
    QWidget window;
    QPushButton* button = nullptr;
    QLineEdit* box = nullptr;
    int clicks = 0;
};

QString logText() {
    QFile file(Globales::AppFile(QStringLiteral("Logfile.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// While a run holds the write lock and lets the windows paint, a click or a
// key in another window starts nothing; the progress's cancel still works,
// and once the lock is given back the window takes input again.
TEST_F(InputWhileWritingTest, OnlyTheProgressCancelTakesInputWhileAWriteIsOpen) {
    QProgressDialog progress(QStringLiteral("Läuft ..."), QStringLiteral("Abbrechen"), 0, 10);
    progress.setMinimumDuration(0);
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    auto* cancel = progress.findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    {
        TransactionScope write(db->GetConnection());
        work();
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(box->text(), QString());
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_TRUE(progress.wasCanceled());
    }
    work();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(box->text(), QStringLiteral("7"));
}

// Whatever the office does meanwhile and is dropped beeps, so it knows it
// was not taken: a click, a key, Esc, a shortcut, the close button. A key
// held down beeps once, and the window stays open.
TEST_F(InputWhileWritingTest, DroppedInputBeepsOnce) {
    int beeps = 0;
    InputWhileWriting::SetBeep([&beeps] { ++beeps; });
    auto systemBeep = qScopeGuard([] { InputWhileWriting::SetBeep(nullptr); });
    int saved = 0;
    auto* save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), &window);
    QObject::connect(save, &QShortcut::activated, [&saved] { ++saved; });
    struct Case {
        const char* input;
        std::function<void()> give;
        int beeps;
    };
    const Case cases[] = {
        {"click", [this] { QTest::mouseClick(button, Qt::LeftButton); }, 1},
        {"key", [this] { QTest::keyClick(box, Qt::Key_7); }, 1},
        {"Esc", [this] { QTest::keyClick(box, Qt::Key_Escape); }, 1},
        {"shortcut", [this] { QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier); }, 1},
        {"key held down",
         [this] {
             QKeyEvent repeated(QEvent::KeyPress, Qt::Key_8, Qt::NoModifier, QStringLiteral("8"), true);
             QApplication::sendEvent(box, &repeated);
         },
         0},
        {"close button",
         [this] {
             QCloseEvent close;
             QSpontaneKeyEvent::setSpontaneous(&close);
             QApplication::instance()->notify(&window, &close); // as the window system hands it on
             EXPECT_FALSE(close.isAccepted());
         },
         1},
    };
    box->setFocus();
    TransactionScope write(db->GetConnection());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        beeps = 0;
        c.give();
        EXPECT_EQ(beeps, c.beeps);
    }
    write.rollback();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(box->text(), QString());
    EXPECT_TRUE(window.isVisible());
}

// What reaches the program's own dialogs inside a write anyway is answered
// as cancelled at once, without a window, and written to the log.
TEST_F(InputWhileWritingTest, TheWindowSeamAsksNothingWhileAWriteIsOpen) {
    bool shown = false;
    QTimer closer; // never hang: a window shown is noted and closed
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    closer.start(100);
    GuiInteraction gui;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Auswahl"));
    TransactionScope write(db->GetConnection());
    EXPECT_EQ(gui.message(QStringLiteral("Änderungen speichern?"), MsgStyle::YesNoCancel, QStringLiteral("T")),
              MsgResult::Cancel);
    EXPECT_EQ(gui.message(QStringLiteral("Wirklich löschen?"), MsgStyle::YesNo, QStringLiteral("T")),
              MsgResult::None);
    EXPECT_FALSE(gui.inputText(QStringLiteral("Nummer?"), QStringLiteral("T"), QString()).has_value());
    EXPECT_TRUE(gui.openFileName(QStringLiteral("Datei wählen"), QString(), QString()).isEmpty());
    EXPECT_EQ(gui.runModal(dialog), QDialog::Rejected);
    write.rollback();
    EXPECT_FALSE(shown);
    for (const char* asked : {"Änderungen speichern?", "Wirklich löschen?", "Nummer?", "Datei wählen", "Auswahl"})
        EXPECT_TRUE(logText().contains(QString::fromUtf8(asked))) << asked;
}
