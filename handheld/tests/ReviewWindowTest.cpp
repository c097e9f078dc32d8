/*
 * Tests the window that reviews staged handheld data and the dialog that asks about a changed
 * service. Rows are staged through the fixture before the window is built, and the tests then read
 * its labels and buttons, the SQL pieces it builds and the answers it gives. Dialog and message
 * answers are lined up before the call that opens them. The last test runs the whole path from a
 * staged change through the question to the company's plan and the refreshed counts.
 */
#include "handheld/frmElektronischeKKDetail.h"
#include "handheld/frmElektronischeKKNachfragen.h"
#include "handheld/tests/TakeOverFixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

using ReviewWindowTest = TakeOverFixture;

// Collects the label texts in the order of lblInfo, so an expected list also fixes which count
// stands where.
QStringList counts(const frmElektronischeKKDetail& window) {
    QStringList texts;
    for (QLabel* label : window.lblInfo)
        texts << label->text();
    return texts;
}

// Follows the order of cmdDetail, so that each entry can be compared with the count at the same
// position.
QList<bool> detailButtons(const frmElektronischeKKDetail& window) {
    QList<bool> enabled;
    for (QPushButton* button : window.cmdDetail)
        enabled << button->isEnabled();
    return enabled;
}

TEST_F(ReviewWindowTest, NothingStagedShowsSevenZerosWithTheirListsOff) {
    frmElektronischeKKDetail window;
    EXPECT_EQ(counts(window), QStringList(7, "0"));
    EXPECT_EQ(detailButtons(window), QList<bool>(7, false));
}

TEST_F(ReviewWindowTest, CountsTheStagedRowsAndListsThoseBehindACount) {
    const qint64 first = customer("1");
    const qint64 second = customer("2");
    stageCustomer(first, {{"Anmerkung", "Hund im Hof"}});
    stageCustomer(second);
    stageService(first, 10);
    stageService(first, 11, {{"Durchgefuehrt", false}});
    stageService(second, 12);
    stageRegisterLine(second, 1, 1, QDate(2026, 3, 12));
    frmElektronischeKKDetail window;
    // The counts start with the two customers and three services staged above.
    EXPECT_EQ(counts(window), (QStringList{"2", "3", "2", "1", "1", "1", "1"}));
    EXPECT_EQ(detailButtons(window), QList<bool>(7, true));

    // Starts at -1 so that a list that did not open cannot be mistaken for an empty one.
    int rows = -1;
    interaction().answerDialog([&rows](QDialog& dialog) {
        rows = dialog.findChild<QTableView*>()->model()->rowCount();
        return int(QDialog::Accepted);
    });
    // Button 3 belongs to a count of 1, so its list must have one row.
    window.cmdDetail[3]->click();
    EXPECT_EQ(rows, 1);
}

TEST_F(ReviewWindowTest, SortClausesFollowTheModeAndCriterion) {
    struct Row {
        const char* mode;
        int criterion;
        const char* clause;
    };
    // An unknown mode, criterion 0, or a criterion the mode does not offer gives an empty clause.
    // In mode GS_SIG criterion 4 sorts, while 7 gives nothing.
    const QList<Row> rows{{"", 1, "ORDER BY KNR "},
                          {"DS", 3, "ORDER BY NAME1, KNR"},
                          {"DS", 6, "ORDER BY Code2a, Code2b, Code2c, Code2d, Code2e, KNR"},
                          {"GS", 7, "ORDER BY GS.Geselle_Nummer, KNR"},
                          {"GS_SIG", 4, "ORDER BY GS.Geselle_Nummer, EKK_Signatur.jahr, EKK_Signatur.Monat, PLZ, KNR"},
                          {"GS_SIG", 7, ""},
                          {"XY", 1, ""},
                          {"", 0, ""}};
    for (const Row& r : rows)
        EXPECT_EQ(frmElektronischeKKDetail::SortierKlausel(r.mode, r.criterion), r.clause)
            << r.mode << " " << r.criterion;
    frmElektronischeKKDetail window;
    // Without a criterion argument the clause follows the selection in cmbSort1.
    window.cmbSort1->setCurrentIndex(4);
    EXPECT_EQ(window.SortierKlausel("GS"), "ORDER BY GS.Geselle_Nummer, STRASSE, KNR");
}

TEST_F(ReviewWindowTest, TheRangeConditionLeavesOpenEndsOut) {
    frmElektronischeKKDetail window;
    struct Row {
        const char *von, *bis, *condition;
    };
    // "[Erster]" and "[Letzter]" stand for open ends. One open end leaves a single comparison, two
    // leave no condition at all, and two numbers give a BETWEEN that includes both.
    const QList<Row> rows{{"[Erster]", "[Letzter]", ""},
                          {"[Erster]", "200", "(KNR <= '200')"},
                          {"100", "[Letzter]", "(KNR >= '100')"},
                          {"100", "200", "(KNR BETWEEN '100' AND '200')"}};
    for (const Row& r : rows) {
        window.txtKNRVon->setText(r.von);
        window.txtKNRBis->setText(r.bis);
        EXPECT_EQ(window.KNRBereichBedingung(), r.condition) << r.von << " " << r.bis;
    }
}

TEST_F(ReviewWindowTest, OptionsKeepOneServiceKindPrintedAndAnswerOnlyWhenNotAsking) {
    frmElektronischeKKDetail window;
    // Options 1 and 2 hold each other up: clearing one sets the other, so they cannot both be off.
    window.chkOptionen[1]->setChecked(false);
    EXPECT_TRUE(window.chkOptionen[2]->isChecked());
    window.chkOptionen[2]->setChecked(false);
    EXPECT_TRUE(window.chkOptionen[1]->isChecked());
    EXPECT_TRUE(window.chkOptionen[1]->isChecked() || window.chkOptionen[2]->isChecked());

    EXPECT_TRUE(window.chkLeistChanged->isChecked());
    EXPECT_FALSE(window.optSollIst[2]->isEnabled());
    // While the window is set to ask, the choice is disabled and the answer is 1.
    EXPECT_EQ(window.OptionAnswer(), 1);
    window.chkLeistChanged->setChecked(false);
    // Choice index 2 gives answer 3, so answers count from 1 here.
    window.optSollIst[2]->setChecked(true);
    EXPECT_TRUE(window.optSollIst[2]->isEnabled());
    EXPECT_EQ(window.OptionAnswer(), 3);
    // Turning the asking back on keeps the earlier choice checked.
    window.chkLeistChanged->setChecked(true);
    EXPECT_TRUE(window.optSollIst[2]->isChecked());
}

TEST_F(ReviewWindowTest, TheQuestionDialogShowsDifferencesInRedAndPreselectsTheLastAnswer) {
    // The months differ (0 and 5), so the moved month must be marked; the quantities are both 1
    // and stay black. A planned month of 0 is shown as "Neu".
    ServiceQuestion q{.Kunde_KNR = "1", .Kunde_Name = "Huber", .Leistung_Vorgabe = "k", .Leistung_VorgabeNeu = "k",
                      .Leistung_Menge = 1, .Leistung_MengeDurchgefuehrt = 1, .Leistung_Monat = 0,
                      .Leistung_MonatVerschoben = 5, .Ergebnis = 0};
    frmElektronischeKKNachfragen dialog(q);
    EXPECT_EQ(dialog.lblMonat->text(), "Neu");
    EXPECT_EQ(dialog.lblMonatVerschoben->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(dialog.lblMonatVerschoben->font().bold());
    EXPECT_EQ(dialog.lblMengeDurchgefuehrt->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(dialog.chkGemacht->text(), "<-");
    EXPECT_TRUE(dialog.optSollIst[3]->isChecked());
    // The preselected choice is not yet a result: Ergebnis keeps the 0 it was given until the
    // dialog is accepted.
    EXPECT_EQ(dialog.Ergebnis(), 0);
    dialog.optSollIst[4]->click();
    dialog.txtAnmerkung->setPlainText("geändert");
    dialog.accept();
    EXPECT_EQ(dialog.Ergebnis(), 4);
}

TEST_F(ReviewWindowTest, TheTakeOverAsksAboutAChangedServiceInTheDialogAndRefreshesTheCounts) {
    const qint64 id = customer("1");
    const qint64 soll = plan(id, 3, "k");
    // Planned for month 3 and returned with month 4; this difference is what makes the take-over
    // ask.
    stageService(id, soll, {{"MonatVerschoben", 4}});
    stageCustomer(id);
    frmElektronischeKKDetail window;
    ASSERT_EQ(window.lblInfo[0]->text(), "1");
    QString shownMonth;
    interaction().answerDialog([&shownMonth](QDialog& dialog) {
        auto& question = static_cast<frmElektronischeKKNachfragen&>(dialog);
        shownMonth = question.lblMonatVerschoben->text();
        question.optSollIst[0]->click(); // planned services only
        return int(QDialog::Accepted);
    });
    // Both answers must be ready before UebernahmeStarten, which would otherwise meet a dialog or
    // message without one.
    interaction().answerMessage(MsgResult::Yes);

    window.UebernahmeStarten();

    EXPECT_EQ(shownMonth, "4");
    // The plan has taken over month 4, and its "k" now reads "K".
    EXPECT_EQ(companyRows(QStringLiteral("SELECT Monat, SollVorgabe FROM DLSollDetail WHERE ID_DLSOLL = %1").arg(soll)),
              QStringList{"4|K"});
    // The window was not reopened, so the zeros show that the take-over cleared the staged rows
    // and refreshed the counts itself.
    EXPECT_EQ(counts(window), QStringList(7, "0"));
}

} // namespace
