#include "reports/MessageBoxPrinting.h"

#include "PrintFixture.h"
#include "core/base/Registry.h"
#include "core/ui/frmMsgBox.h"
#include "reports/engine/ReportPreview.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

class MessageBoxPrintingTest : public RuvolTest {
protected:
    void TearDown() override { frmMsgBox::SetPrinter(nullptr); }
};

TEST_F(MessageBoxPrintingTest, WithoutTheRtfFormThePrintButtonSaysSo) {
    QFile seed(env.file("Formulare.txt"));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.close();
    MessageBoxPrinting::Install();

    frmMsgBox box;
    box.setMsgTitle("Hinweis");
    box.setMsgText("Die Sicherung ist fertig.");
    box.setMsgButtons(0);
    box.printButton()->click();

    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("kein Formular für 'RTF Dokument'"));
    EXPECT_EQ(box.msgResult(), 0); // the window stays open
}

namespace {

// Watches the progress boxes while a print runs: keeps each text they show
// and presses "Abbrechen" once one shows `stopAt` (never when it is empty).
class ProgressWatch {
public:
    explicit ProgressWatch(const QString& stopAt) : stopAt_(stopAt) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    QStringList seen;
    bool cancelled = false;

private:
    void look() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(window)) {
                const QString text = progress->labelText();
                if (seen.isEmpty() || seen.last() != text)
                    seen.append(text);
                if (!stopAt_.isEmpty() && !cancelled && text.contains(stopAt_)) {
                    cancelled = true;
                    progress->cancel();
                }
            }
    }

    QString stopAt_;
    QTimer timer_;
};

} // namespace

class LongMessagePrinting : public PrintTest {
protected:
    void TearDown() override {
        frmMsgBox::SetPrinter(nullptr);
        PrintTest::TearDown();
    }
};

// A message of 100,000 lines printed from its box to a PDF file (through
// the preview): laying out its pages and writing them show how far they got
// and stop at "Abbrechen", leaving no file behind.
TEST_F(LongMessagePrinting, ShowsItsProgressAndStopsAtAbbrechen) {
    Registry::setValue(QStringLiteral("Formulare"), QStringLiteral("RTF Dokument"), shippedForm("RTFDokument.lst"));
    Registry::setValue(QStringLiteral("FormulareVorschau"), QStringLiteral("RTF Dokument"), QStringLiteral("True"));
    MessageBoxPrinting::Install();
    QStringList lines;
    for (int i = 1; i <= 100000; ++i)
        lines.append(QStringLiteral("Zahlung %1 gebucht").arg(i));
    frmMsgBox box;
    box.setMsgTitle(QStringLiteral("Ruvol 7100"));
    box.setMsgText(lines.join(QStringLiteral("\r\n")));
    box.setMsgButtons(0);
    const struct {
        const char* name;
        QString stopAt;      // the progress text at which the user presses "Abbrechen"
        bool reachesPreview; // the pages were laid out and the preview exports them
    } cases[] = {
        {"stopped while its pages are laid out", QStringLiteral("Drucke RTF-Text\nSeite "), false},
        {"stopped while the file is written", QStringLiteral(" von "), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = outputFile(QStringLiteral("lange-meldung.pdf"));
        QFile::remove(pdf);
        interaction().clear();
        bool exported = false;
        if (c.reachesPreview)
            interaction().answerDialog([&pdf, &exported](QDialog& dialog) {
                auto* preview = qobject_cast<ReportEngine::ReportPreview*>(&dialog);
                exported = preview && preview->exportTo(pdf);
                return int(QDialog::Accepted);
            });
        ProgressWatch watch(c.stopAt);
        box.printButton()->click();
        EXPECT_TRUE(watch.cancelled) << watch.seen.join(" | ").toStdString();
        EXPECT_TRUE(watch.seen.value(0).startsWith(QStringLiteral("Drucke RTF-Text")))
            << watch.seen.join(" | ").toStdString();
        EXPECT_EQ(dialogRequests(), c.reachesPreview ? 1 : 0);
        EXPECT_FALSE(exported);
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_TRUE(interaction().messageTexts().isEmpty()) << interaction().messageTexts().join('\n').toStdString();
        EXPECT_EQ(box.msgResult(), 0); // the box stays open
    }
}
