#include "reports/MessageBoxPrinting.h"

#include "core/ui/frmMsgBox.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <QPushButton>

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
