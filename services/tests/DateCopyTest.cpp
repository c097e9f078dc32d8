/*
 * Exercises the two ways planned dates are moved, together with the holiday list they depend on.
 * The first tests cover clsFeiertage: computing Easter, writing a text file per year and reading
 * it back after edits. The shift tests then use that list to correct a moved date, first as a
 * plain calculation and then through the window that changes the database. The last tests copy
 * planned dates into performed months, again through the core routine first and the window second.
 * Holiday files are real files at the application path, so their content is compared byte for
 * byte, line ends included.
 */
#include "core/base/AppPath.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/util/AppError.h"
#include "services/PlanToPerformedCopy.h"
#include "services/PlannedDateShift.h"
#include "services/clsFeiertage.h"
#include "services/frmSollTermineKopieren.h"
#include "services/frmTermineKopierenSoll.h"
#include "services/tests/support/ServicesFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

// A file that can't be opened reads as an empty string, so a missing file shows up as a failed
// comparison. It is opened without text mode, which keeps the \\r\\n line ends that the tests look
// for.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// UTC keeps summer time out of the day arithmetic: a date moved across a clock change keeps its
// hour.
QDateTime at(int y, int m, int d, int hour = 0) {
    return QDateTime(QDate(y, m, d), QTime(hour, 0), Qt::UTC);
}

// Both helpers read the date straight from the table, past the code under test. They return text
// so that a failed comparison shows a readable date.
class DateCopyTest : public ServicesFixture {
protected:
    QString plannedDate(qint64 detail) {
        return scalar(QStringLiteral("SELECT Datum FROM DLSollDetail WHERE ID_DLSollDetail = %1").arg(detail))
            .toDateTime()
            .toString("dd.MM.yyyy HH:mm");
    }
    // A Null date comes back as \"-\", which keeps \"no date\" distinct from a value that fails to
    // convert.
    QString performedDate(qint64 detail) {
        const QVariant value =
            scalar(QStringLiteral("SELECT Datum FROM DLIstDetail WHERE ID_DLDetail = %1").arg(detail));
        return value.isNull() ? QStringLiteral("-") : value.toDateTime().toString("dd.MM.yyyy");
    }
};

// Easter and the holidays that hang on it for every year an office enters
// dates in, also the last ones; the rows include the earliest and latest
// Easter Sundays and the years where older short-cut rules need exceptions.
TEST_F(DateCopyTest, EasterIsRightInEveryOfficeYear) {
    const struct {
        int year;
        QDate easter;
    } years[] = {
        {1900, {1900, 4, 15}}, {1954, {1954, 4, 18}}, {1981, {1981, 4, 19}}, {2008, {2008, 3, 23}},
        {2025, {2025, 4, 20}}, {2038, {2038, 4, 25}}, {2049, {2049, 4, 18}}, {2078, {2078, 4, 3}},
        {2079, {2079, 4, 23}}, {2095, {2095, 4, 24}}, {2100, {2100, 3, 28}},
    };
    for (const auto& row : years)
        EXPECT_EQ(clsFeiertage::Ostersonntag(row.year), row.easter) << row.year;

    // Whit Sunday is 49 days after Easter, so 24 April 2095 leads to 12 June. The shifts of +2 on
    // Easter Sunday and +1 on Easter Monday both end on the Tuesday.
    clsFeiertage holidays;
    holidays.Jahr(2095);
    holidays.FillFeiertage();
    const QString file = readFile(Globales::AppFile("Feiertage2095.txt"));
    EXPECT_TRUE(file.contains("24.04.2095;Ostern;+2\r\n25.04.2095;Ostermontag;+1\r\n")) << qPrintable(file);
    EXPECT_TRUE(file.contains("12.06.2095;Pfingstsonntag;+2\r\n")) << qPrintable(file);
}

// The first FillFeiertage for a year without a file writes the default list. Later calls read the
// file, so edits persist.
TEST_F(DateCopyTest, HolidayFileIsWrittenWithTheDefaultListAndKeepsEditsInTheRightYear) {
    clsFeiertage holidays;
    EXPECT_EQ(holidays.Jahr(), 2027); // the next year
    holidays.Jahr(2025);
    holidays.FillFeiertage();
    ASSERT_EQ(holidays.Count(), 15);
    const QString file = readFile(Globales::AppFile("Feiertage2025.txt"));
    EXPECT_TRUE(file.startsWith("01.01.2025;Neujahr;+1\r\n06.01.2025;Heilige Drei Könige;+1\r\n"
                                "20.04.2025;Ostern;+2\r\n21.04.2025;Ostermontag;+1\r\n"))
        << qPrintable(file);
    EXPECT_TRUE(file.contains("08.12.2025;Maria Empfängnis;-1\r\n"));
    EXPECT_EQ(holidays.Item(clsFeiertage::KeyOf(QDate(2025, 6, 19)))->Beschreibung, "Fronleichnam");
    // The key is \"#\" and the day number counted from 30 December 1899, the scale of OLE dates: 1
    // January 2025 is day 45658. The time of day plays no part in it.
    EXPECT_EQ(clsFeiertage::KeyOf(QDate(2025, 1, 1)), "#45658");
    EXPECT_EQ(holidays.Item(clsFeiertage::KeyOf(QDate(2025, 12, 8)))->Tage(), -1);

    // A holiday goes into the file of its own year; a date twice adds nothing.
    ASSERT_TRUE(holidays.Add("+1", "Betriebsurlaub", QDate(2025, 8, 14), clsFeiertage::KeyOf(QDate(2025, 8, 14))));
    // The object is still set to 2025, yet the date's own year picks the file. The 2026 file then
    // holds this single line, without the default list.
    ASSERT_TRUE(holidays.Add("-2", "Silvester", QDate(2026, 12, 31), clsFeiertage::KeyOf(QDate(2026, 12, 31))));
    EXPECT_FALSE(holidays.Add("+3", "Doppelt", QDate(2025, 1, 1), clsFeiertage::KeyOf(QDate(2025, 1, 1))));
    EXPECT_TRUE(readFile(Globales::AppFile("Feiertage2025.txt")).endsWith("14.08.2025;Betriebsurlaub;+1\r\n"));
    EXPECT_EQ(readFile(Globales::AppFile("Feiertage2026.txt")), "31.12.2026;Silvester;-2\r\n");

    // Removing must reach the file as well, because the FillFeiertage below loads the list from it
    // again. An unknown key raises an AppError instead of being ignored.
    holidays.Remove(clsFeiertage::KeyOf(QDate(2025, 1, 6)));
    EXPECT_THROW(holidays.Remove("#1"), AppError);
    holidays.FillFeiertage();
    EXPECT_EQ(holidays.Count(), 15); // 15 - Dreikönig + Betriebsurlaub (Silvester is a 2026 holiday)
    EXPECT_FALSE(holidays.Item(clsFeiertage::KeyOf(QDate(2025, 1, 6))));
    EXPECT_FALSE(holidays.Item(clsFeiertage::KeyOf(QDate(2026, 12, 31))));

    // Older files in the Windows code page read as well; a bad line is skipped and logged.
    QFile old(Globales::AppFile("Feiertage2024.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The byte \\xe4 is ä in the Windows code page and is not valid UTF-8 before an n, so it
    // forces the fallback. The escape ends at the n because that is no hex digit. Of the four
    // lines, the second has an impossible date and the third has no fields.
    old.write("01.11.2024;Allerheiligen;+1\r\n32.13.2024;Kaputt;+1\r\nkeine Zeile\r\n08.12.2024;Maria Empf\xe4ngnis;-1\r\n");
    old.close();
    holidays.Jahr(2024);
    holidays.FillFeiertage();
    ASSERT_EQ(holidays.Count(), 2);
    // Positions count from 1, and skipped lines take none: the fourth line of the file is item 2.
    // The log entry, by contrast, names the line number in the file.
    EXPECT_EQ(holidays.Item(2)->Beschreibung, "Maria Empfängnis");
    EXPECT_TRUE(readFile(Globales::AppFile("Logfile.log")).contains("Feiertage: Zeile 2 der Datei"));
}

TEST_F(DateCopyTest, HolidaysTheFileCannotHoldAreRefusedAndARepeatedDateLoadsOnce) {
    clsFeiertage holidays;
    holidays.Jahr(2025);
    holidays.FillFeiertage();
    const QString before = readFile(Globales::AppFile("Feiertage2025.txt"));
    // A shift needs a sign followed by a whole number other than zero. A semicolon or a line break
    // in the name would split the record, since these separate the fields and lines of the file.
    const struct {
        const char* shift;
        const char* name;
        bool added;
    } cases[] = {
        {"+1", "Betriebsurlaub", true}, {"-12", "Inventur", true}, {"+0", "Null", false},
        {"1", "ohne Richtung", false},  {"+x", "keine Zahl", false}, {"+1.5", "Bruch", false},
        {"+-1", "zwei Zeichen", false}, {"+", "leer", false},       {"+1", "mit;Strichpunkt", false},
        {"+1", "mit\nZeile", false},    {"+1", "mit\rZeile", false},
    };
    // The date advances before each attempt, refused ones included, so the eleven cases use 2 to
    // 12 August. A refusal can then not come from a date entered by an earlier case.
    QDate date(2025, 8, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift + std::string(" ") + c.name);
        // Clearing first makes the message count below belong to this case alone: none when added,
        // one when refused.
        interaction().clear();
        date = date.addDays(1);
        EXPECT_EQ(holidays.Add(c.shift, QString::fromUtf8(c.name), date, clsFeiertage::KeyOf(date)) != nullptr, c.added);
        EXPECT_EQ(interaction().messageTexts().size(), c.added ? 0 : 1);
    }
    // The two accepted entries follow the old content unchanged, and the refused ones have left no
    // trace in the file.
    EXPECT_EQ(readFile(Globales::AppFile("Feiertage2025.txt")),
              before + "02.08.2025;Betriebsurlaub;+1\r\n03.08.2025;Inventur;-12\r\n");

    // A hand-edited file with a date twice: the first line counts.
    QFile edited(Globales::AppFile("Feiertage2031.txt"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("24.12.2031;Heiliger Abend;+1\r\n24.12.2031;Zweimal;-1\r\n");
    edited.close();
    holidays.Jahr(2031);
    holidays.FillFeiertage();
    ASSERT_EQ(holidays.Count(), 1);
    EXPECT_EQ(holidays.Item(clsFeiertage::KeyOf(QDate(2031, 12, 24)))->Beschreibung, "Heiliger Abend");
}

// The order of the steps matters: the day distance first, then the holiday shift, then the weekend
// correction on the result. 26 December 2025 plus 365 days is the holiday 26 December 2026, +1
// gives Sunday the 27th, and the correction gives Monday the 28th.
TEST_F(DateCopyTest, ShiftMovesByTheDistanceAndThenByHolidaysAndWeekdays) {
    clsFeiertage holidays;
    holidays.Jahr(2026);
    holidays.FillFeiertage();
    const struct {
        QDateTime moment;
        qint64 days;
        bool weekday;
        QDateTime expected;
        // The two corrections are reported separately and with a sign, negative for an earlier
        // day. The plain distance is in neither.
        int holiday, weekdayDays;
    } cases[] = {
        {at(2025, 12, 25), 365, false, at(2026, 12, 27), 2, 0},   // Christtag +2
        {at(2025, 12, 8), 365, false, at(2026, 12, 7), -1, 0},    // Maria Empfängnis -1
        {at(2025, 3, 7), 365, true, at(2026, 3, 6), 0, -1},       // onto a Saturday: the Friday
        {at(2025, 3, 8), 365, true, at(2026, 3, 9), 0, 1},        // onto a Sunday: the Monday
        {at(2025, 3, 8), 365, false, at(2026, 3, 8), 0, 0},       // no correction asked
        {at(2026, 12, 24, 14), 0, false, at(2026, 12, 24, 14), 0, 0}, // 14:00 on the 24th stays
        {at(2025, 5, 14, 8), 365, true, at(2026, 5, 15, 8), 1, 0},   // Ascension (Thursday) +1: Friday
        {at(2025, 12, 26), 365, true, at(2026, 12, 28), 1, 1},    // Stephanitag +1 is a Sunday: Monday
    };
    for (const auto& c : cases) {
        const auto shifted = PlannedDateShift::Shift(c.moment, c.days, holidays, c.weekday);
        EXPECT_EQ(shifted.moment, c.expected) << qPrintable(c.moment.toString());
        EXPECT_EQ(shifted.holidayDays, c.holiday) << qPrintable(c.moment.toString());
        EXPECT_EQ(shifted.weekdayDays, c.weekdayDays) << qPrintable(c.moment.toString());
    }
}

TEST_F(DateCopyTest, WindowMovesThePlannedDatesAndReportsTheRuleMoves) {
    const qint64 customer = addCustomer("100", {{"Name1", "Maier"}});
    const qint64 soll = addPlan(customer, "1010", {});
    // Four planned months cover the selection: a date that meets a holiday, one that doesn't, one
    // outside the chosen period and one without a date. Two of them should move.
    const qint64 christmas = addPlannedMonth(soll, 12, "K", {{"Datum", at(2025, 12, 25, 9)}});
    const qint64 plain = addPlannedMonth(soll, 3, "K", {{"Datum", at(2025, 3, 4)}});
    const qint64 outside = addPlannedMonth(soll, 6, "K", {{"Datum", at(2024, 6, 4)}});
    addPlannedMonth(soll, 7, "K"); // no date

    frmTermineKopierenSoll window;
    EXPECT_EQ(window.List1->count(), 15); // the holidays of next year (2027)
    EXPECT_EQ(window.List1->item(0)->text(), "2027-01-01 Neujahr (+1)");
    // Origin and target are 365 days apart, and that distance is what gets added. Setting the
    // target date also switches the list from 2027 to the holidays of 2026.
    window.dtpVon->setDate(QDate(2025, 1, 1));
    window.dtpDatumZiel->setDate(QDate(2026, 1, 1));
    EXPECT_EQ(window.List1->item(13)->text(), "2026-12-25 Christtag (+2)");
    window.chkZwischenDatum->setChecked(true);
    window.dtpSelVon->setDate(QDate(2025, 1, 1));
    window.dtpSelBis->setDate(QDate(2025, 12, 31));

    // The answer is queued before the call because the question appears inside it. After a No the
    // result is -1, which differs from 0 moved dates, and the table is untouched.
    interaction().answerMessage(MsgResult::No);
    EXPECT_EQ(window.TermineVerschieben(), -1);
    EXPECT_EQ(plannedDate(plain), "04.03.2025 00:00");
    // The question from the declined run is dropped, so the two messages checked further down come
    // from the second run.
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(window.TermineVerschieben(), 2);
    EXPECT_EQ(plannedDate(plain), "04.03.2026 00:00");
    EXPECT_EQ(plannedDate(christmas), "27.12.2026 09:00");
    EXPECT_EQ(plannedDate(outside), "04.06.2024 00:00");
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_EQ(interaction().messageTexts()[0],
              QString::fromUtf8("Es werden 2 Soll-Termine geändert. Wollen Sie das wirklich? Sie können diese Änderung "
                                "nicht mehr rückgängig machen!"));
    // The report lists dates moved by the rules, not those that merely took the distance.
    // Christmas Day lands on 25 December 2026 and goes on to the 27th, shown as (2), while the
    // March date is counted but not listed.
    EXPECT_EQ(interaction().messageTexts()[1],
              "Es wurden 2 Termine geändert. Davon wurden 0 Termine durch die Feiertags-/Wochentagsregel nach vorne "
              "verlegt und 1 Termin auf einen späteren Tag verlegt:\r\n\r\n100 Maier 1010 von 25.12.2025 09:00:00 "
              "auf 27.12.2026 09:00:00 (2)");
}

TEST_F(DateCopyTest, WindowAddsAndRemovesHolidaysOfTheTargetYear) {
    frmTermineKopierenSoll window;
    // The target year is set first, so that the list on screen and the new holiday belong to the
    // same year.
    window.dtpDatumZiel->setDate(QDate(2026, 1, 1));
    window.dtpDatumVerschiebung->setDate(QDate(2026, 8, 14));
    window.txtBeschreibung->setText("Betriebsurlaub");
    window.txtTage->setText("3");
    EXPECT_FALSE(window.FeiertagHinzufuegen()); // no direction chosen
    window.txtTage->setText("x");
    // With this choice made, the text \"x\" is the remaining reason for the refusal. The same
    // index later turns the 3 into +3.
    window.cmbVerschiebung->setCurrentIndex(1);
    EXPECT_FALSE(window.FeiertagHinzufuegen()); // not a whole number
    EXPECT_EQ(interaction().messageTexts().size(), 2);
    window.txtTage->setText("3");
    EXPECT_TRUE(window.FeiertagHinzufuegen());
    EXPECT_EQ(window.List1->count(), 16);
    // A new holiday goes to the end of the list, not into date order: August stands after
    // December, at index 15.
    EXPECT_EQ(window.List1->item(15)->text(), "2026-08-14 Betriebsurlaub (+3)");
    EXPECT_FALSE(window.FeiertagLoeschen()); // nothing selected
    window.List1->setCurrentRow(0);
    EXPECT_TRUE(window.FeiertagLoeschen());
    EXPECT_EQ(window.List1->count(), 15);
    EXPECT_FALSE(readFile(Globales::AppFile("Feiertage2026.txt")).contains("Neujahr"));
}

// Both services have a planned date in March, so matching by month alone could mix them up. The
// link is Soll_ID, from the performed line to its plan.
TEST_F(DateCopyTest, PlannedDatesGoToThePerformedMonthsOfTheirOwnService) {
    const qint64 customer = addCustomer("100");
    const qint64 sweep = addPlan(customer, "1010", {});
    addPlannedMonth(sweep, 3, "K", {{"Datum", at(2026, 3, 2)}});
    const qint64 check = addPlan(customer, "2020", {});
    addPlannedMonth(check, 3, "K", {{"Datum", at(2026, 3, 20)}});
    const qint64 sweepLine = addPerformed(customer, "1010", {{"Soll_ID", sweep}});
    const qint64 checkLine = addPerformed(customer, "2020", {{"Soll_ID", check}});
    // The three performed months differ in what may hold a write back: no date yet, a date already
    // present, and no date but invoiced.
    const qint64 sweepMarch = addPerformedMonth(sweepLine, 2026, 3, "K");
    const qint64 checkMarch = addPerformedMonth(checkLine, 2026, 3, "K", {{"Datum", at(2026, 3, 1)}});
    const qint64 invoiced = addPerformedMonth(checkLine, 2026, 3, "K", {{"Fakturiert", true}});

    PlanToPerformedCopy::Request request{QDate(2026, 1, 1), QDate(2026, 12, 31), 2026,
                                         PlanToPerformedCopy::Overwrite::Never};
    // Never means that existing dates stay, so the two empty months qualify. The invoiced one is
    // among them, as its date is still missing. Count must predict what Copy reports.
    EXPECT_EQ(PlanToPerformedCopy::Count(request), 2);
    EXPECT_EQ(PlanToPerformedCopy::Copy(request), 2);
    EXPECT_EQ(performedDate(sweepMarch), "02.03.2026");
    EXPECT_EQ(performedDate(checkMarch), "01.03.2026"); // kept
    EXPECT_EQ(performedDate(invoiced), "20.03.2026");

    // Dates may now be replaced, but not on invoiced months. That leaves the sweep line, which
    // gets the same date again and still counts, and the check line, which moves from 1 to 20
    // March.
    request.overwrite = PlanToPerformedCopy::Overwrite::OnlyIf;
    request.notInvoiced = true;
    EXPECT_EQ(PlanToPerformedCopy::Copy(request), 2);
    EXPECT_EQ(performedDate(checkMarch), "20.03.2026");
    // From April on there is no planned date, so even the widest overwrite setting finds nothing.
    EXPECT_EQ(PlanToPerformedCopy::Count({QDate(2026, 4, 1), QDate(2026, 12, 31), 2026,
                                          PlanToPerformedCopy::Overwrite::All}),
              0);

    // A cancel changes nothing.
    exec("UPDATE DLIstDetail SET Datum = Null");
    request.overwrite = PlanToPerformedCopy::Overwrite::All;
    // The callback asks to stop by returning false. The result is -1, and no date written before
    // the stop may remain.
    EXPECT_EQ(PlanToPerformedCopy::Copy(request, [](int, int) { return false; }), -1);
    EXPECT_EQ(performedDate(sweepMarch), "-");
}

TEST_F(DateCopyTest, CopyWindowCountsRefusesABadYearAndCopies) {
    const qint64 customer = addCustomer("100");
    const qint64 sweep = addPlan(customer, "1010", {});
    addPlannedMonth(sweep, 3, "K", {{"Datum", at(2026, 3, 2)}});
    const qint64 month = addPerformedMonth(addPerformed(customer, "1010", {{"Soll_ID", sweep}}), 2026, 3, "K");
    frmSollTermineKopieren window;
    window.dtpVonDatum->setDate(QDate(2026, 1, 1));
    window.dtpBisDatum->setDate(QDate(2026, 12, 31));
    // The year field has followed the dates without being typed in.
    EXPECT_EQ(window.txtIstLeistungsJahr->text(), "2026");
    // The text begins with a valid year, so a check of the first four characters would accept it.
    // The field must consist of four digits and nothing else.
    window.txtIstLeistungsJahr->setText("2026) OR (1=1");
    EXPECT_EQ(window.AnzahlErmitteln(), -1);
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Bitte geben Sie das Ist-Leistungs-Jahr vierstellig ein!"});
    interaction().clear();
    window.txtIstLeistungsJahr->setText("2026");
    EXPECT_EQ(window.AnzahlErmitteln(), 1);
    EXPECT_EQ(window.TermineKopieren(), 1);
    // Counting and copying leave one message apiece, in the order of the calls. The refusal was
    // cleared before.
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{"Mit den aktuellen Einstellungen werden 1 Ist-Leistungen geändert.",
                           "Es wurden 1 Ist-Leistungen geändert!"}));
    EXPECT_EQ(performedDate(month), "02.03.2026");
}

} // namespace
