/*
 * Checks how measurements turn into the texts of a report: first the two mean functions alone,
 * then MeasurementReport with data from the test database. The fixture creates one customer with
 * one installation, and each test adds its measurements by SQL. The tests then place a clsKDMD on
 * a measurement and construct the report from it. Textmarken returns pairs of bookmark and text,
 * which can be compared without a document; only the last test has a document written.
 */
#include "installations/MeasurementReport.h"

#include "installations/clsKDMD.h"
#include "installations/tests/support/InstallationFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST(MeasurementReportMeans, WholeNumbersRoundHalfToEven) {
    const struct {
        // The row count is passed separately because empty values count as rows: an empty value
        // and 3 over 2 rows give 1.5, which rounds to 2.
        QList<QVariant> values;
        int n;
        qint64 mean;
    } cases[] = {
        {{150.4, 150.6}, 2, 150}, // 150 + 151 = 301, 150.5 to even
        {{7.5}, 1, 8},
        {{2.5}, 1, 2},
        {{QVariant(), 3}, 2, 2}, // an empty value adds nothing but its row counts
        {{}, 0, 0},
    };
    // Each value is rounded before the sum, and the mean is rounded again; both times a half goes
    // to the even neighbour, so 7.5 gives 8 and 2.5 gives 2. No rows give 0 instead of a division
    // by zero.
    for (const auto& c : cases)
        EXPECT_EQ(MeasurementReport::GanzzahlMittel(c.values, c.n), c.mean);
    // 36.5 / 3 = 12.1666..., kept with two decimals.
    EXPECT_DOUBLE_EQ(MeasurementReport::DezimalMittel({12.5, 12.0, 12.0}, 3), 12.17);
}

class MeasurementReportTest : public InstallationFixture {
protected:
    // The lookup rows provide the entries with number 1 that the installation refers to. It gets
    // no Ort, which leaves that bookmark empty in the reports.
    void SetUp() override {
        addLookupRows();
        huber = addCustomer("4711", "Huber", {{"STR", "Gasse 1"}});
        installation = addInstallation(huber, 1, {{"Art", 1}, {"HAR", 1}, {"BAR", 1}, {"OEFG", 1}});
    }
    // The values text goes into the SQL as it is: seven values in the order MAT, Mav, Gerät, Mes,
    // OK, OEL, Aend. The day is fixed, so all measurements of a test fall on 12 March 2026.
    void addMeasurement(int nr, const QString& values) {
        exec(QString("INSERT INTO KDMessdaten (KDID, MDDat, Nr, MAT, Mav, Gerät, Mes, OK, OEL, Aend) "
                     "VALUES (%1, #03/12/2026#, %2, %3)")
                 .arg(installation)
                 .arg(nr)
                 .arg(values));
    }
    // The measurement class standing on the day's measurement with that number.
    void stand(clsKDMD& measurements, int nr) {
        // Both ids are set before Initialize, and Find comes last: its condition names only Nr,
        // which other installations may use too.
        measurements.KeID(installation);
        measurements.KundenID(huber);
        measurements.Initialize();
        ASSERT_TRUE(measurements.Find("Nr = " + QString::number(nr)));
    }
    static QString mark(const MeasurementReport::Bookmarks& marks, const QString& name) {
        QString text;
        bool found = false;
        for (const auto& [bookmark, value] : marks)
            if (bookmark == name) {
                text = value;
                found = true;
            }
        return found ? text : QStringLiteral("<none>");
    }
    long huber = 0;
    long installation = 0;
};

// Measurements 1 and 4 of a day: the fourth is the third row and gives the
// result values; both count for the means.
TEST_F(MeasurementReportTest, ThirdRowGivesResultsAndRowsCountForMeans) {
    addMeasurement(1, "150.4, 7.35, 1, 1, True, False, False");
    addMeasurement(4, "150.6, 7.4, 0, 7, False, True, True");
    clsKDMD measurements;
    // The class stands on measurement 1, yet the results below come from measurement 4: the report
    // gathers the day's rows itself.
    stand(measurements, 1);
    const MeasurementReport report(measurements);
    EXPECT_EQ(report.TemplateKey(MeasurementReport::Kind::Brennstoff), "WordOelMessTemplate");
    const MeasurementReport::Bookmarks marks = report.Textmarken(MeasurementReport::Kind::Brennstoff);
    EXPECT_EQ(mark(marks, "KNR"), "4711");
    EXPECT_EQ(mark(marks, "MDDat"), "12.03.2026");
    EXPECT_EQ(mark(marks, "Mat3"), "150,6");
    // 100 - 7.35 = 92.65, the Mav of measurement 1; the 7.4 of measurement 4 would give 92.6.
    EXPECT_EQ(mark(marks, "MDWirk"), "92,65");
    EXPECT_EQ(mark(marks, "HAR"), "Heizöl EL");
    EXPECT_EQ(mark(marks, "BAR"), "Gebläsebrenner");
    EXPECT_EQ(mark(marks, "Ort"), "") << "no location";
    EXPECT_EQ(mark(marks, "MDGerät"), "") << "instrument 0 of the third row";
    EXPECT_EQ(mark(marks, "MDMes"), "") << "an occasion the table lacks";
    EXPECT_EQ(mark(marks, "MDOK"), "nein");
    EXPECT_EQ(mark(marks, "MDOEL"), "ja");
    EXPECT_EQ(mark(marks, "MDAend"), "ja");
    EXPECT_EQ(mark(marks, "MATds"), "150");
    // (7.35 + 7.4) / 2 = 7.375, shown with two decimals.
    EXPECT_EQ(mark(marks, "MavDs"), "7,38");
    EXPECT_EQ(mark(marks, "Zug"), "<none>") << "only the inspection book averages the pollutants";
}

// Only measurement 1: its own results and lookups, means of one row.
TEST_F(MeasurementReportTest, FirstRowAloneGivesResultsAndLookups) {
    addMeasurement(1, "180.5, 7.35, 1, 1, True, False, False");
    clsKDMD measurements;
    stand(measurements, 1);
    const MeasurementReport report(measurements);
    const MeasurementReport::Bookmarks marks = report.Textmarken(MeasurementReport::Kind::Pruefbuch);
    // Instrument and occasion are stored as number 1 and appear as the texts of their lookup
    // tables.
    EXPECT_EQ(mark(marks, "MDGerät"), "Messkoffer MK1");
    EXPECT_EQ(mark(marks, "MDMes"), "Regelmessung");
    EXPECT_EQ(mark(marks, "MDOK"), "ja");
    EXPECT_EQ(mark(marks, "MATds"), "180") << "180.5 to even";
    EXPECT_EQ(mark(marks, "STR_a"), "Gasse 1");
    EXPECT_EQ(mark(marks, "Titel_a"), "<none>") << "an empty title sets nothing";
    // No measurement here has a Zug value. The inspection book still sets the bookmark, and the
    // mean of nothing but empty values is 0.
    EXPECT_EQ(mark(marks, "Zug"), "0");
}

// An installation without fuel group: the fuel's report stops with the
// message, the inspection book is written beside its template and listed
// with the customer's files.
TEST_F(MeasurementReportTest, UnknownFuelStopsOnlyTheFuelReport) {
    exec("UPDATE KDKesseldaten SET OEFG = 0");
    addMeasurement(1, "180, 7, 1, 1, True, False, False");
    // The path starts from this source file, so the templates are found whatever the working
    // directory is.
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../forms")));
    // The report is written into the folder of its template, so a copy in the test folder keeps
    // the output out of the forms folder.
    ASSERT_TRUE(QFile::copy(forms.filePath("Pruefbuch.docx"), env.file("Pruefbuch.docx")));
    clsKDMD measurements;
    stand(measurements, 1);
    MeasurementReport report(measurements);
    // An empty path means that no document was made. The same report object is used again below,
    // so the refusal must not spoil it.
    EXPECT_TRUE(report.Erstellen(MeasurementReport::Kind::Brennstoff, "4711").isEmpty());
    EXPECT_EQ(interaction().messageTexts().last(),
              "Sie müssen zuerst bei den Kesselstammdaten die Brennstoffart eintragen !");

    const QString written = report.Erstellen(MeasurementReport::Kind::Pruefbuch, "4711");
    // The name carries the customer number and 20261213, not the day of the measurement, 12 March.
    EXPECT_EQ(written, env.file("Messbefund 4711 20261213 1000.docx"));
    EXPECT_TRUE(QFileInfo::exists(written));
    // KundenNr is compared with the value addCustomer returned, not with the number 4711 that was
    // handed to Erstellen.
    EXPECT_EQ(scalar("SELECT Pfad FROM Dateien WHERE KundenNr = " + QString::number(huber)).toString(),
              written);
}

} // namespace
