/*
 * Checks the RTF protocol made from a writer's debits and the dialog flow that prints it. The
 * fixture fills a writer with one euro and one schilling group and installs a print hook that
 * records the RTF text and the flag handed over. One test compares the whole RTF text; the other
 * queues an answer before each print call and watches the designer flag, the clipboard and the
 * hook.
 */
#include "billing/DatentraegerProtokoll.h"

#include "billing/DirDebWriter.h"
#include "core/ui/Interaction.h"
#include "core/ui/RtfPrintHook.h"
#include "testsupport/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class DatentraegerProtokollTest : public RuvolTest {
protected:
    // The fixed UTC moment gives the reference 261214093005 in the heading. Currency 1 comes out
    // as EUR and 0 as ATS.
    DatentraegerProtokollTest() : writer(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5), Qt::UTC)) {
        DirDebAuftrag& first = writer.NeuerAuftrag("SCV", 1, "Firma", "Adresse");
        first.Lastschriften().Add("#0", Cents::fromCents(123456), 1, "", "1", "Huber {GmbH} \\ Söhne", "1001",
                                  "2");
        first.Lastschriften().Add("#1", Cents::fromCents(5), 1, "", "1", "Berger", "1002", "2");
        DirDebAuftrag& second = writer.NeuerAuftrag("SCV", 0, "Firma", "Adresse");
        second.Lastschriften().Add("#0", Cents::fromCents(10000), 0, "", "1", "Gruber", "1003", "2");
        RtfPrintHook::Install([this](const QString& rtf, bool design) { printed.append({rtf, design}); });
    }
    // The hook captured this fixture, so it has to go before the list it fills does.
    ~DatentraegerProtokollTest() override { RtfPrintHook::Install({}); }

    DirDebWriter writer;
    QList<QPair<QString, bool>> printed;
};

TEST_F(DatentraegerProtokollTest, ListsEveryDebitAndTheTotalsPerGroup) {
    // The sum starts anew per group (1.234,56 + 0,05 = 1.234,61, then 100,00), while the count
    // runs on from 2 to 3. Braces and the backslash in a name are escaped, and umlauts become hex
    // codes.
    const QString expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss Tahoma;}{\\f1\\froman\\fcharset2"
        "{\\*\\fname Symbol;}Symbol (SWA);}{\\f2\\fswiss Arial;}{\\f3\\fswiss "
        "Arial;}}{\\colortbl\\red0\\green0"
        "\\blue0;}\\deflang1031\\horzdoc{\\*\\fchars}{\\*\\lchars}\\pard\\plain\\f2\\fs32\\bAusgabeprotokoll "
        "Datentr\\'e4ger 261214093005/1\\par\\par\\plain\\f2\\fs20 "
        "1001\\tab Huber \\{GmbH\\} \\\\ S\\'f6hne\\tab EUR 1.234,56\r\n\\par "
        "1002\\tab Berger\\tab EUR 0,05\r\n\\par "
        "\\par\\par Summe: \\tab\\tab 1.234,61\\par Anzahl der Ums\\'e4tze: \\tab 2"
        "1003\\tab Gruber\\tab ATS 100,00\r\n\\par "
        "\\par\\par Summe: \\tab\\tab 100,00\\par Anzahl der Ums\\'e4tze: \\tab 3"
        "\\par }";
    EXPECT_EQ(DatentraegerProtokoll::RtfText(writer), expected);
}

TEST_F(DatentraegerProtokollTest, PrintsOnlyWhenAskedAndClearsTheDesignerFlag) {
    bool designer = true;
    interaction().answerMessage(MsgResult::No);
    Globales::DatentraegerProtokollDrucken(writer, designer);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(designer) << "nothing was designed";

    interaction().answerMessage(MsgResult::Yes);
    Globales::DatentraegerProtokollDrucken(writer, designer);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].second) << "the designer opens on the form";
    EXPECT_FALSE(designer);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), printed[0].first);

    interaction().answerMessage(MsgResult::Yes);
    Globales::DatentraegerProtokollDrucken(writer, designer);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_FALSE(printed[1].second);
}

} // namespace
