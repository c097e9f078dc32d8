/*
 * Tests two tools on a company database set up for each test: the list of records changed between
 * two dates, and the conversion of payment slip layout files. clsTimestamp takes the dates, does
 * its work in Initialize and leaves the result as text and as a record set; frmTimestamp shows
 * that text and prints it, on request once in design mode. The conversion window gets its layout
 * paths from an installed hook, rewrites matching lines and keeps earlier states beside the
 * converted file.
 */
#include "core/db/clsDatabase.h"
#include "core/tools/EuroLayoutConversion.h"
#include "core/tools/clsTimestamp.h"
#include "core/tools/frmEuroZSKonvertieren.h"
#include "core/tools/frmTimestamp.h"
#include "core/ui/MyRichTextBox.h"
#include "core/ui/RtfPrintHook.h"
#include "core/base/Clock.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include "core/ui/DateInput.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProgressBar>

namespace {

class ChangeList : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        db_ = std::make_unique<clsDatabase>();
        // Dates between # are month first, so this is 5 December. MAIER's own row below dates from
        // 1 November, before every range used in the tests, so only his service can make him
        // appear.
        run("INSERT INTO DS (ID, KNR, MATCHCODE, NAME1, PLZ, ORT, [Timestamp]) "
            "VALUES (1, '0815', 'HUBER', 'Huber', '8010', 'Graz', #12/05/2026#)");
        run("INSERT INTO DS (ID, KNR, MATCHCODE, NAME1, PLZ, ORT, [Timestamp]) "
            "VALUES (2, '0900', 'MAIER', 'Maier', NULL, 'Wien', #11/01/2026#)");
        run("INSERT INTO DI (KundenNr, NR, [Text], [Timestamp]) VALUES (1, 7, 'Hund im Hof', #12/06/2026#)");
        // The time of 17:45 matters: a range ending at midnight at the start of 10 December would
        // lose this row.
        run("INSERT INTO DLSoll (KundenNr, Gruppe, LNR, lfdNr, [Timestamp]) "
            "VALUES (2, 3, '120', 1, #17:45 12/10/2026#)");
    }
    void run(const QString& sql) { db_->GetConnection().Execute(sql); }

    std::unique_ptr<clsDatabase> db_;
};

TEST_F(ChangeList, ListsChangedRowsOrderedByCustomerAndKindWithTheWholeLastDay) {
    clsTimestamp changes;
    changes.SetDatum(QDate(2026, 12, 1));
    changes.SetDatumBis(QDate(2026, 12, 10)); // the service changed in the evening of that day
    changes.Initialize();
    // HUBER's lines come first, kind A before kind C. The info line's number 7 is padded to 007,
    // and MAIER's missing PLZ leaves two spaces before Wien.
    EXPECT_EQ(changes.Ergebnis(),
              QStringLiteral("0815 HUBER Huber 8010 Graz\tA-Kunde:   (05.12.2026)\r\n"
                             "0815 HUBER Huber 8010 Graz\tC-Infozeile: 007: Hund im Hof "
                             "(06.12.2026)\r\n"
                             "0900 MAIER Maier  Wien\tB-Leistung: 3 120 1 (10.12.2026)\r\n"));
    ASSERT_NE(changes.ErgebnisRS(), nullptr);
    EXPECT_EQ(changes.ErgebnisRS()->RecordCount(), 3);

    // The same object runs again: 9 December alone matches nothing, so Initialize must replace the
    // earlier text with an empty one and not draw in the service of the 10th.
    changes.SetDatum(QDate(2026, 12, 9));
    changes.SetDatumBis(QDate(2026, 12, 9));
    changes.Initialize();
    EXPECT_EQ(changes.Ergebnis(), QString());
}

TEST_F(ChangeList, WindowListsPrintsAndArmsTheDesignerOnce) {
    frmTimestamp window;
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Änderungen an Kunden, Infozeilen und Solleistungen anzeigen"));
    EXPECT_EQ(window.DTPicker2()->date(), Clock::today());
    // Fourteen days before 13 December is 29 November, so the default range takes in all rows but
    // MAIER's own.
    EXPECT_EQ(window.DTPicker1()->date(), Clock::today().addDays(-14));
    window.press(QStringLiteral("ENTER")); // the fixed clock's today is 13.12.2026
    EXPECT_TRUE(window.text1()->Text(MyRichTextBox::PlainText).startsWith(QStringLiteral("0815 HUBER")));
    EXPECT_EQ(window.text1()->Text(MyRichTextBox::PlainText).count(QLatin1Char('\n')), 3);

    // Brings the start date to the end date, leaving a range of one day.
    window.clickLabel(true);
    EXPECT_EQ(window.DTPicker1()->date(), window.DTPicker2()->date());

    QList<bool> designs;
    // Receives each print as RTF with a flag for design mode. It captures designs by reference, so
    // it is taken out again at the end of the test.
    RtfPrintHook::Install([&designs](const QString& rtf, bool design) {
        EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf")));
        designs << design;
    });
    // Sent twice, since arming a window that is already armed must leave a single prefix in the
    // title.
    for (int i = 0; i < 2; ++i) {
        // Pressing Alt while Ctrl and Shift are held.
        QKeyEvent keys(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::sendEvent(&window, &keys);
    }
    EXPECT_EQ(
        window.windowTitle(),
        QStringLiteral("FORMULARDESIGNER! Änderungen an Kunden, Infozeilen und Solleistungen anzeigen"));
    // The first print uses up the design mode: the second is an ordinary one, and the title has
    // lost its prefix.
    window.text1()->press(QStringLiteral("PRINT"));
    window.text1()->press(QStringLiteral("PRINT"));
    EXPECT_EQ(designs, (QList<bool>{true, false}));
    EXPECT_FALSE(window.windowTitle().startsWith(QStringLiteral("FORMULARDESIGNER")));
    RtfPrintHook::Install(nullptr);
}

// Mixes conditions that change with lines that must stay: the one on Rechnung.Betrag names
// LesezoneCode40drucken but lacks AngezeigteWaehrung=0. The single byte 0x80 is not valid UTF-8,
// so it would not survive decoding the file as such.
const QByteArray kSlipProject = "[Line]\r\n"
                                "Condition=BetragEntwerten AND Firmenstamm.AngezeigteWaehrung=0\r\n"
                                "Condition=LesezoneCode40drucken AND Firmenstamm.AngezeigteWaehrung=0.\r\n"
                                "Condition=LesezoneCode40drucken AND Rechnung.Betrag>0\r\n"
                                "Condition=BetragEntwerten AND LesezoneCode40drucken AND UebergangsZS.\r\n"
                                "Text=\"Betrag \x80\"\r\n";

TEST_F(ChangeList, PaymentSlipLayoutsAreConvertedOnceAndKeepTheirCopies) {
    // Holds the keywords of both rules. The first puts its addition right behind
    // AngezeigteWaehrung=0 and leaves the closing dot; the other, seen in the expected file below,
    // also turns the dot after =0 into a comma between spaces.
    QString line =
        QStringLiteral("BetragEntwerten LesezoneCode40drucken Firmenstamm.AngezeigteWaehrung=0 X.");
    EXPECT_TRUE(EuroLayoutConversion::ConvertLine(line)); // only the first rule applies
    EXPECT_EQ(line,
              QStringLiteral("BetragEntwerten LesezoneCode40drucken Firmenstamm.AngezeigteWaehrung=0 AND NOT "
                             "UebergangsZS X."));

    const QString slip = env.file(QStringLiteral("Zahlschein.lst"));
    const QString card = env.file(QStringLiteral("Mahnung.crd"));
    // Each file is closed at the end of its pass, so its bytes are written out before the window
    // reads it.
    for (const QString& path : {slip, card}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kSlipProject);
    }
    // Two keys lead to existing files, one to a file that does not exist and the rest to an empty
    // path; the run must still end with the success message.
    frmEuroZSKonvertieren::InstallLayoutPathHook([&](const QString& key) {
        if (key == QLatin1String("Zahlschein 2-teilig"))
            return slip;
        if (key == QLatin1String("Mahnung Zahlschein A4"))
            return card;
        if (key == QLatin1String("Zahlschein 3-teilig"))
            return env.file(QStringLiteral("Fehlt.lst"));
        return QString();
    });
    frmEuroZSKonvertieren window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("EURO € Übergangs-Zahlscheine"));
    window.press(QStringLiteral("ENTER"));
    EXPECT_EQ(
        interaction().messageTexts().last(),
        QStringLiteral("Die Zahlscheine wurden erfolgreich konvertiert! Es wurden 6 Zeilen überarbeitet!"));
    EXPECT_EQ(window.pbFiles()->maximum(), 8);
    EXPECT_FALSE(window.pbFiles()->isEnabled());

    QFile converted(slip);
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so the CRLF line ends and the 0x80 must come through the rewriting as
    // well.
    EXPECT_EQ(
        converted.readAll(),
        QByteArray(
            "[Line]\r\n"
            "Condition=BetragEntwerten AND Firmenstamm.AngezeigteWaehrung=0 AND NOT UebergangsZS\r\n"
            "Condition=LesezoneCode40drucken AND Firmenstamm.AngezeigteWaehrung=0 AND NOT UebergangsZS , \r\n"
            "Condition=LesezoneCode40drucken AND Rechnung.Betrag>0\r\n"
            "Condition=BetragEntwerten AND LesezoneCode40drucken AND UebergangsZS.\r\n"
            "Text=\"Betrag \x80\"\r\n"));
    // The .sav copy holds the bytes from before the conversion, not the converted text.
    QFile original(slip + QStringLiteral(".sav"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), kSlipProject);
    EXPECT_TRUE(QFileInfo::exists(card + QStringLiteral(".sav")));

    // A second run keeps the first copy, moves the converted file aside and
    // finds only the line that still lacks the switch.
    window.press(QStringLiteral("ENTER"));
    EXPECT_EQ(
        interaction().messageTexts().last(),
        QStringLiteral("Die Zahlscheine wurden erfolgreich konvertiert! Es wurden 2 Zeilen überarbeitet!"));
    // A run that copied the file anew would put converted text here and lose the only original.
    QFile kept(slip + QStringLiteral(".sav"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), kSlipProject);
    EXPECT_TRUE(QFileInfo::exists(slip + QStringLiteral(".tmp")));
    window.press(QStringLiteral("ENTER")); // an older .tmp copy is replaced
    EXPECT_TRUE(QFileInfo::exists(slip + QStringLiteral(".tmp")));
    frmEuroZSKonvertieren::InstallLayoutPathHook(nullptr);
}

} // namespace
