/*
 * Drives the windows for measurements without a user: the detail window frmKDMD, the overview
 * frmKDMDUeb and the export frmKDMDExport. The fixture supplies a customer and an installation
 * with target values. A detail test sets the ids on a clsKDMD, initialises it, moves it to a row
 * if one is to be edited, hands it over with BaseObject and then calls Load. Tests fill the fields
 * in code and call LeaveField for the checks that follow leaving a field. Answers to messages,
 * file choices and dialogs are set before the call that asks for them, and results are read back
 * by SQL.
 */
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "installations/Install.h"
#include "installations/clsKD.h"
#include "installations/clsKDMD.h"
#include "installations/frmKDMD.h"
#include "installations/frmKDMDExport.h"
#include "installations/frmKDMDUeb.h"
#include "installations/tests/support/InstallationFixture.h"
#include "testsupport/EditorKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QXmlStreamReader>

namespace {

class MeasurementWindowTest : public InstallationFixture {
protected:
    void SetUp() override {
        addLookupRows();
        huber = addCustomer(
            "4711", "Huber",
            {{"Vorname", "Anna"}, {"Name2", "Haus"}, {"STR", "Gasse 1"}, {"PLZ", "8010"}, {"Ort", "Graz"}});
        // CO2, RZ and AV are the targets the measurements are assessed against; HAR 1 refers to a
        // fuel kind of the lookup rows.
        installation = addInstallation(huber, 3, {{"HAR", 1}, {"CO2", 10.0}, {"RZ", 1}, {"AV", 9.0}});
    }
    // The date is a complete SQL literal with the month first, such as #11/02/2026# for 2
    // November. The last argument can add just one value, MAT, and must bring its own comma, as in
    // ", 150"; left out, MAT stays empty.
    void addMeasurement(const char* date, int nr, const char* more = "") {
        exec(QString("INSERT INTO KDMessdaten (KDID, MDDat, Nr, Mes, Gerät, OK%1) VALUES (%2, %3, %4, 1, 1, "
                     "True%5)")
                 .arg(QString::fromLatin1(more).isEmpty() ? QString() : QString::fromLatin1(", MAT"))
                 .arg(installation)
                 .arg(QString::fromLatin1(date))
                 .arg(nr)
                 .arg(QString::fromLatin1(more)));
    }
    // Selects no measurement: tests that edit one call Find afterwards, tests for a new one do
    // without.
    void open(clsKDMD& measurements) {
        measurements.KeID(installation);
        measurements.KundenID(huber);
        measurements.Initialize();
    }
    // Gives null if the column's field is not a line edit; the date fields and check boxes have
    // their own helpers below.
    static QLineEdit* box(frmKDMD& window, const char* column) {
        return qobject_cast<QLineEdit*>(window.Field(QString::fromLatin1(column)));
    }
    static DateInput* picker(frmKDMD& window, const char* column) {
        return qobject_cast<DateInput*>(window.Field(QString::fromLatin1(column)));
    }
    static QCheckBox* check(frmKDMD& window, const char* column) {
        return qobject_cast<QCheckBox*>(window.Field(QString::fromLatin1(column)));
    }
    long huber = 0;
    long installation = 0;
};

TEST_F(MeasurementWindowTest, DeadlineIsRoundedToWholeDays) {
    const struct {
        QTime time;
        QDate stored;
    } cases[] = {
        {QTime(0, 0), QDate(2026, 3, 12)},
        {QTime(0, 1), QDate(2026, 3, 12)}, // less than 0.001 day
        {QTime(0, 2), QDate(2026, 3, 13)},
        {QTime(14, 30), QDate(2026, 3, 13)},
    };
    // A started day counts as a whole one: 14:30 on the 12th becomes the 13th. One minute is
    // 1/1440 = 0.0007 day and is dropped, two minutes are 0.0014 day and already move the date.
    for (const auto& c : cases)
        EXPECT_EQ(frmKDMD::FristTag(QDateTime(QDate(2026, 3, 12), c.time)), c.stored)
            << c.time.toString().toStdString();
}

// A new measurement of an installation without measurements: number 1, the
// installation's customer, no paging; the first save inserts and the window
// then edits that row.
TEST_F(MeasurementWindowTest, NewMeasurementIsNumberedSavedAndThenEdited) {
    clsKDMD measurements;
    open(measurements);
    frmKDMD window;
    window.BaseObject(&measurements);
    // Set before Load, which then prepares an empty entry instead of showing a stored measurement.
    window.Neu(true);
    ASSERT_TRUE(window.Load());
    EXPECT_EQ(box(window, "Nr")->text(), "1");
    EXPECT_EQ(picker(window, "MDDat")->date(), QDate(2026, 12, 13));
    EXPECT_EQ(window.windowTitle(), "Messdaten Detail von Kunde: 4711 Huber Kessel: 3");
    // The first line joins surname, first name and second name, with four blanks before the last;
    // postcode and town are two blanks apart.
    EXPECT_EQ(window.AddressLabel()->text(), "Huber Anna    Haus\nGasse 1\n8010  Graz");
    EXPECT_TRUE(window.CustomerNumberBox()->isReadOnly());
    EXPECT_TRUE(window.CustomerPicker()->isEnabled());
    // Nothing is stored yet, so there is no measurement to page to.
    for (const char* key : {"PGUP", "PGDN", "SHIFTPGUP", "SHIFTPGDN"})
        EXPECT_FALSE(window.Action(key)->isEnabled()) << key;

    window.HeizperiodeBox(0)->setText("2025");
    // LeaveField returns true when the focus has to stay in the field. The two years belong
    // together: 2025 in the first box sets 2026 in the second, and further down the second box
    // sets the first in the same way.
    EXPECT_FALSE(window.LeaveField(window.HeizperiodeBox(0)));
    EXPECT_EQ(window.HeizperiodeBox(1)->text(), "2026");
    window.HeizperiodeBox(1)->setText("abc");
    EXPECT_TRUE(window.LeaveField(window.HeizperiodeBox(1))) << "no number keeps the focus";
    window.HeizperiodeBox(1)->setText("2026");
    EXPECT_FALSE(window.LeaveField(window.HeizperiodeBox(1)));
    EXPECT_EQ(window.HeizperiodeBox(0)->text(), "2025");

    box(window, "MAT")->setText("180");
    // Typed as text with a two-digit year, which the picker has to read as 12 March 2026.
    picker(window, "Frist")->setText("12.3.26");
    ASSERT_TRUE(window.Speichern());
    EXPECT_EQ(interaction().messageTexts().last(), "Speichern erfolgreich!");
    // After the insert the window is in edit mode: the customer is fixed and paging becomes
    // possible.
    EXPECT_FALSE(window.Neu());
    EXPECT_FALSE(window.CustomerPicker()->isEnabled());
    EXPECT_TRUE(window.Action("PGDN")->isEnabled());
    // The %1 stays open in this text, so each check below puts in its own column.
    const QString row = QString("SELECT %1 FROM KDMessdaten WHERE KDID = ") + QString::number(installation);
    EXPECT_EQ(scalar(row.arg("Frist")).toDate(), QDate(2026, 3, 12));
    EXPECT_EQ(scalar(row.arg("HeizP1")).toInt(), 2025);
    EXPECT_EQ(scalar(row.arg("Mes")).toInt(), 1) << "the first occasion";

    box(window, "MAT")->setText("190");
    ASSERT_TRUE(window.Speichern());
    EXPECT_EQ(scalar(row.arg("Count(*)")).toInt(), 1) << "the second save updates";
    EXPECT_DOUBLE_EQ(scalar(row.arg("MAT")).toDouble(), 190.0);
    // The deadline was stored as a whole day, so saving it again must not push it on to the next
    // one.
    EXPECT_EQ(scalar(row.arg("Frist")).toDate(), QDate(2026, 3, 12));
}

// The number follows the picked day; paging ends the entry of a new one, so
// a later save updates what is shown instead of inserting a copy.
TEST_F(MeasurementWindowTest, NumberPerDayAndPagingEndsNewEntry) {
    addMeasurement("#12/13/2026#", 1);
    addMeasurement("#12/13/2026#", 2);
    addMeasurement("#11/02/2026#", 1);
    clsKDMD measurements;
    open(measurements);
    frmKDMD window;
    window.BaseObject(&measurements);
    window.Neu(true);
    ASSERT_TRUE(window.Load());
    // Two measurements are stored for the proposed day, 13 December, so the new one gets number 3.
    EXPECT_EQ(box(window, "Nr")->text(), "3");
    // Changing the date is enough to renumber, without leaving the field: 3 November has no
    // measurement and gives 1, 2 November has one and gives 2.
    picker(window, "MDDat")->setDate(QDate(2026, 11, 3));
    EXPECT_EQ(box(window, "Nr")->text(), "1");
    picker(window, "MDDat")->setDate(QDate(2026, 11, 2));
    EXPECT_EQ(box(window, "Nr")->text(), "2");

    // Paging leaves the unsaved entry and shows the stored measurement of 2 November.
    EXPECT_TRUE(window.Blaettern(false, false));
    EXPECT_FALSE(window.Neu());
    EXPECT_EQ(picker(window, "MDDat")->date(), QDate(2026, 11, 2));
    box(window, "MAT")->setText("150");
    ASSERT_TRUE(window.Speichern());
    // Still the three rows from the beginning: the value went into the row shown.
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDMessdaten").toInt(), 3);
    EXPECT_DOUBLE_EQ(scalar("SELECT MAT FROM KDMessdaten WHERE MDDat = #11/02/2026#").toDouble(), 150.0);

    // Shift+Page Down on the last measurement saves it and stays
    EXPECT_FALSE(window.Blaettern(true, true));
    EXPECT_FALSE(window.Action("PGDN")->isEnabled());
    EXPECT_FALSE(window.Action("SHIFTPGDN")->isEnabled());
    // The measurement of 2 November is the last although it is the oldest: newer days come first,
    // so only paging up is left.
    EXPECT_TRUE(window.Action("PGUP")->isEnabled());
    EXPECT_EQ(picker(window, "MDDat")->date(), QDate(2026, 11, 2));
}

// The measured values are checked as they are left; the soot number, CO2
// and oil assess the measurement against the installation's targets.
TEST_F(MeasurementWindowTest, LeavingValuesCalculatesAndAssesses) {
    addMeasurement("#12/13/2026#", 1);
    clsKDMD measurements;
    open(measurements);
    // The class must stand on the measurement before Load, which shows the current row.
    ASSERT_TRUE(measurements.Find("Nr = 1"));
    frmKDMD window;
    window.BaseObject(&measurements);
    ASSERT_TRUE(window.Load());
    EXPECT_TRUE(check(window, "OK")->isChecked());
    // The window is never shown, so isVisible would be false in any case; isVisibleTo tells
    // whether the picture would appear with it.
    EXPECT_FALSE(window.WarningPicture()->isVisibleTo(&window));
    EXPECT_FALSE(window.CustomerPicker()->isEnabled());

    box(window, "MAT")->setText("180");
    box(window, "Mvt")->setText("20");
    box(window, "MCO2")->setText("12");
    // Leaving the CO2 field calculates the loss from 180, 20 and 12, the same figures that give
    // 7.8 for fuel kind 1 in the lookup tests. The CO2 value of 12 holds against the target 10, so
    // the measurement stays OK.
    EXPECT_FALSE(window.LeaveField(box(window, "MCO2")));
    EXPECT_EQ(box(window, "Mav")->text(), "7,8");
    EXPECT_EQ(box(window, "Luft")->text(), "0,83");
    EXPECT_TRUE(check(window, "OK")->isChecked());

    box(window, "RZ")->setText("12");
    // The entry is accepted but limited: 12 becomes 9, which is still above the target 1.
    EXPECT_FALSE(window.LeaveField(box(window, "RZ")));
    EXPECT_EQ(box(window, "RZ")->text(), "9");
    EXPECT_FALSE(check(window, "OK")->isChecked()) << "soot number above the target";
    EXPECT_TRUE(window.WarningPicture()->isVisibleTo(&window));
    // Back to the target value, which passes, so that the oil check below is the only reason left
    // to fail.
    box(window, "RZ")->setText("1");
    window.LeaveField(box(window, "RZ"));
    EXPECT_TRUE(check(window, "OK")->isChecked());
    // Ticking the box assesses at once, without a call of LeaveField.
    check(window, "OEL")->setChecked(true);
    EXPECT_FALSE(check(window, "OK")->isChecked()) << "oil fails";

    box(window, "CO")->setText("");
    EXPECT_TRUE(window.LeaveField(box(window, "CO"))) << "an empty value is refused";
    box(window, "CO")->setText("100");
    // 100 ppm become 125,00 mg, a factor of 1.25.
    window.PpmZuMg();
    EXPECT_EQ(box(window, "CO_mg")->text(), "125,00");
}

// Esc closes an untouched measurement at once; after a typed value it asks
// "Änderungen speichern?": Abbrechen stays with the value, Nein closes
// without storing it, Ja stores it and closes.
TEST_F(MeasurementWindowTest, EscAsksBeforeATypedValueIsLost) {
    addMeasurement("#12/13/2026#", 1, ", 150");
    const struct {
        const char* name;
        int answer; // 0: nothing typed, nothing asked
        bool open;
        double stored;
    } cases[] = {{"untouched", 0, false, 150.0},
                 {"stay", MsgResult::Cancel, true, 150.0},
                 {"discard", MsgResult::No, false, 150.0},
                 {"save", MsgResult::Yes, false, 180.0}};
    // Each case opens its own class and window on the same stored row. The case that saves comes
    // last, because the others expect the 150 still to be in the table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsKDMD measurements;
        open(measurements);
        ASSERT_TRUE(measurements.Find("Nr = 1"));
        frmKDMD window;
        window.BaseObject(&measurements);
        ASSERT_TRUE(window.Load());
        // The answer goes in with the call, which types, presses Esc and reports whether a
        // question came and whether the window stayed open.
        const EscOutcome esc = TypeAndPressEsc(interaction(), window, *box(window, "MAT"), "180", c.answer);
        EXPECT_EQ(esc.asked, c.answer != 0);
        EXPECT_EQ(esc.open, c.open);
        // Whether the typed value is still there matters only if the window stayed open.
        EXPECT_TRUE(!c.open || esc.typedKept);
        EXPECT_DOUBLE_EQ(
            scalar(QString("SELECT MAT FROM KDMessdaten WHERE KDID = %1").arg(installation)).toDouble(),
            c.stored);
    }
}

TEST_F(MeasurementWindowTest, EmptyOccasionTableClosesTheWindow) {
    // Deleted before Load, which needs at least one occasion to offer; otherwise it reports the
    // problem and returns false, with one message in all.
    exec("DELETE FROM KDAnlass");
    clsKDMD measurements;
    open(measurements);
    frmKDMD window;
    window.BaseObject(&measurements);
    EXPECT_FALSE(window.Load());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().endsWith("Dieses Fenster wird jetzt geschlossen!"));
}

// The class opens the installed windows: the overview, and from it a new
// measurement that is saved and then listed.
TEST_F(MeasurementWindowTest, OverviewOpensNewMeasurementAndDeletes) {
    // Connects the window classes, so that ShowUebersicht and the overview can open them.
    installations::install();
    addMeasurement("#11/02/2026#", 1);
    clsKD installationList;
    ASSERT_TRUE(installationList.Find("ID = " + QString::number(installation)));
    clsKDMD measurements;
    measurements.KeID(installation);
    measurements.KundenID(huber);
    // The class works with this list object, which has to stand on the installation and is
    // declared first so that it outlives it.
    measurements.KDObject(&installationList);
    // The handler runs while ShowUebersicht has the dialog open, so it must be set beforehand. The
    // casts are to references: if another window opened, they would throw instead of giving null.
    interaction().answerDialog([&](QDialog& dialog) {
        auto& overview = dynamic_cast<frmKDMDUeb&>(dialog);
        EXPECT_EQ(overview.windowTitle(), "Messdaten-Übersicht gewählter Kunde: 4711 Huber   Kessel: 3");
        EXPECT_EQ(overview.Grid()->model()->rowCount(), 1);
        // Set from inside the first handler, just before Neu opens the detail window on top of the
        // overview.
        interaction().answerDialog([](QDialog& detail) {
            auto& window = dynamic_cast<frmKDMD&>(detail);
            EXPECT_TRUE(window.Neu());
            return window.Speichern() ? QDialog::Accepted : QDialog::Rejected;
        });
        overview.Neu();
        EXPECT_EQ(overview.Grid()->model()->rowCount(), 2) << "the new measurement is listed";

        interaction().answerMessage(MsgResult::Yes);
        // No row is marked, so the call ends with the request to mark one and deletes nothing,
        // although a Yes was ready.
        overview.Loeschen();
        EXPECT_EQ(interaction().messageTexts().last(),
                  "Sie müssen vorher ein Messdatum markieren, das Sie löschen möchten!");
        // Row 1 is the second line. The new measurement of 13 December stands above the one of 2
        // November, so the older one goes.
        overview.Grid()->selectRow(1);
        interaction().answerMessage(MsgResult::Yes);
        overview.Loeschen();
        EXPECT_EQ(overview.Grid()->model()->rowCount(), 1);
        return int(QDialog::Rejected);
    });
    measurements.ShowUebersicht();
    EXPECT_EQ(scalar("SELECT Count(*) FROM KDMessdaten").toInt(), 1);
    EXPECT_EQ(scalar("SELECT MDDat FROM KDMessdaten").toDate(), QDate(2026, 12, 13))
        << "the older one was deleted";
}

// The range counts to the minute with both ends; the instrument is joined
// inner, and an existing file is never overwritten.
TEST_F(MeasurementWindowTest, ExportWritesTheRangeOnceAsRecordsetXml) {
    addMeasurement("#03/12/2026#", 1);
    addMeasurement("#03/13/2026#", 1);
    // A second measurement on 12 March, but without an instrument: the inner join leaves it out,
    // so the first range below yields one row and not two.
    exec(QString("INSERT INTO KDMessdaten (KDID, MDDat, Nr) VALUES (%1, #03/12/2026#, 2)").arg(installation));
    // Measurements lie at midnight of their day. The first range is that single minute and still
    // finds the row, as both ends count. The second starts at 8:00 on the 12th, too late for that
    // day, and reaches past midnight of the 13th. The third finds nothing.
    const struct {
        QDateTime from;
        QDateTime to;
        QStringList dates;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 12), QTime(0, 0)),
         QDateTime(QDate(2026, 3, 12), QTime(0, 0)),
         {"2026-03-12"}},
        {QDateTime(QDate(2026, 3, 12), QTime(8, 0)),
         QDateTime(QDate(2026, 3, 13), QTime(8, 0)),
         {"2026-03-13"}},
        {QDateTime(QDate(2026, 4, 1), QTime(0, 0)), QDateTime(QDate(2026, 4, 2), QTime(0, 0)), {}},
    };
    int index = 0;
    for (const auto& c : cases) {
        frmKDMDExport window;
        window.Von()->setDateTime(c.from);
        window.Bis()->setDateTime(c.to);
        // Every pass writes to its own file, since an existing one would be refused; export0.xml
        // is needed again at the end.
        const QString path = env.file(QString("export%1.xml").arg(index++));
        interaction().answerFile(path);
        ASSERT_EQ(window.Exportieren(), path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(xml.contains("<s:Schema")) << "the schema also without rows";
        QXmlStreamReader reader(xml);
        // Reading to the end proves the XML well-formed. The loop also ends at an error, which the
        // next check then reports.
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        // Compared with the exact number of expected dates, so surplus rows fail as well.
        EXPECT_EQ(xml.count("<z:row"), c.dates.size());
        // The closing quote is left out of the search text, so a time may follow the date.
        for (const QString& date : c.dates)
            EXPECT_TRUE(xml.contains("MDDat=\"" + date)) << date.toStdString();
        EXPECT_EQ(interaction().messageTexts().last(),
                  "Die Messdaten wurden unter " + path + " gespeichert.");
    }
    frmKDMDExport again;
    // The file from the first pass. The empty return value tells the caller that nothing was
    // written.
    interaction().answerFile(env.file("export0.xml"));
    EXPECT_TRUE(again.Exportieren().isEmpty()) << "an existing file stays";
}

} // namespace
