#include "core/ui/DateInput.h"
#include "testsupport/PdfText.h"
#include "tours/SweepPlanLists.h"
#include "tours/frmTerminplanDruck.h"
#include "tours/frmTerminplanMonatDruck.h"
#include "tours/tests/support/TourFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <functional>

namespace {

// The shipped layouts of the appointment prints, printed to PDF and read back.
class PlanLayoutTest : public TourFixture {
protected:
    // A customer with an appointment on the given day of each of the given
    // months of 2025, at the given time of day.
    void customerWithDates(const QString& knr, int months, QTime time = QTime(0, 0), int day = 10) {
        const qint64 customer = addCustomer(knr, {{"NAME1", QString("Kunde " + knr)}, {"STR", "Gasse 1"}});
        const qint64 soll = addPlanned(customer, "1010", {{"Gruppe", 0}, {"lfdNr", 0}, {"Z1", 1}});
        for (int month = 1; month <= months; ++month)
            addPlannedMonth(soll, month, "K",
                            {{"Datum", QDateTime(QDate(2025, month, day), time)}, {"Jahr", 2025}, {"Intervall", 1}});
    }
    // Registers the layout, runs the print into a PDF file and returns its text.
    QString printed(const char* formKey, const char* file, const std::function<bool()>& print) {
        registerShippedForm(QString::fromUtf8(formKey), QString::fromLatin1(file), false);
        const QString pdf = env.file(QStringLiteral("plan.pdf"));
        QFile::remove(pdf);
        printNextToPdf(pdf);
        EXPECT_TRUE(print()) << formKey;
        return PdfText::text(pdf);
    }
};

// The shipped letter and postcard print one customer's notice on pages of
// its own: a notice whose last page also starts the next customer's cannot
// be posted.

TEST_F(PlanLayoutTest, EachCustomersNoticeHasPagesOfItsOwn) {
    ASSERT_TRUE(PdfText::available());
    // A date a month fills a card; few dates leave room below them. Either
    // way the next customer's address came below the closing lines. Each
    // customer's appointments fall on a day of the month of its own.
    const QMap<QString, QString> dayOf{{"100", "10"}, {"200", "11"}, {"300", "12"}};
    customerWithDates("100", 12, QTime(0, 0), 10);
    customerWithDates("200", 1, QTime(0, 0), 11);
    customerWithDates("300", 4, QTime(0, 0), 12);
    const QRegularExpression appointment(QStringLiteral("(?<!Datum: )\\b(\\d\\d)\\.\\d\\d\\.2025"));
    const struct {
        const char* formKey;
        const char* file;
        const char* number; // how the page names the customer
        const char* closing;
    } notices[] = {
        {"Termin-/Kehrplan", "TerminKehrplan.lst", "Kundennummer: ", "Mit freundlichen Grüßen"},
        {"Termin-/Kehrplan Postkarte", "TerminKehrplanPostkarte.lst", "Kundennummer ",
         "Bitte sorgen Sie dafür, dass die Feuerstätten zugänglich sind."},
    };
    for (const auto& notice : notices) {
        frmTerminplanDruck window;
        window.DTPicker1->setDate(QDate(2025, 1, 1));
        window.chkKehrplan->setChecked(false);
        const QStringList pages =
            printed(notice.formKey, notice.file, [&] { return window.DruckeTerminplan(notice.formKey); })
                .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_GE(pages.size(), 3) << notice.formKey;
        QStringList owners; // the customer each page belongs to, in page order
        QString owner;
        const QRegularExpression named(QRegularExpression::escape(QString::fromUtf8(notice.number)) +
                                       QStringLiteral("(\\d+)"));
        for (const QString& page : pages) {
            QStringList numbers;
            for (auto match = named.globalMatch(page); match.hasNext();)
                numbers << match.next().captured(1);
            EXPECT_LE(numbers.size(), 1) << notice.formKey << ":\n" << page.toStdString();
            if (!numbers.isEmpty())
                owner = numbers.first();
            owners << owner;
            for (auto match = appointment.globalMatch(page); match.hasNext();)
                EXPECT_EQ(match.next().captured(1), dayOf.value(owner))
                    << notice.formKey << ", the page of " << owner.toStdString() << ":\n" << page.toStdString();
            EXPECT_TRUE(page.simplified().contains(QString::fromUtf8(notice.closing)))
                << notice.formKey << ":\n" << page.toStdString();
        }
        EXPECT_EQ(owners.first(), "100") << notice.formKey;
        owners.removeDuplicates();
        EXPECT_EQ(owners, QStringList({"100", "200", "300"})) << notice.formKey;
    }
}

// An appointment without a time of day (midnight) shows no time; one with
// a time shows it.
TEST_F(PlanLayoutTest, PlansShowATimeOnlyWhereTheAppointmentHasOne) {
    ASSERT_TRUE(PdfText::available());
    customerWithDates("100", 3);
    customerWithDates("200", 3, QTime(9, 30));
    frmTerminplanTagDruck day;
    day.DTPicker1->setDate(QDate(2025, 1, 1));
    day.txtMonatVon->setText("3");
    day.txtTagVon->setText("10");
    day.txtTagBis->setText("10");
    frmKehrplanDatum byDate;
    byDate.dtpVonDatum->setDate(QDate(2025, 3, 10));
    byDate.dtpBisDatum->setDate(QDate(2025, 3, 11));
    const struct {
        const char* formKey;
        const char* file;
        std::function<bool()> print;
    } plans[] = {
        {"Termin-Tagesplan ohne Leistungen", "TerminTagesplanOhneLeistungen.lst", [&] { return day.DruckeTagesplan(); }},
        {"Termin-Tagesplan", "TerminTagesplan.lst",
         [&] {
             day.chkLeistungen->setChecked(true);
             return day.DruckeTagesplan();
         }},
        {"Kehrliste Datum", "KehrlisteDatum.lst", [&] { return byDate.DruckeKehrplanliste(); }},
        {"Kehrliste Aushang Datum", "KehrlisteAushangDatum.lst", [&] { return byDate.DruckeKehraushang(); }},
    };
    for (const auto& plan : plans) {
        const QString text = printed(plan.formKey, plan.file, plan.print);
        EXPECT_TRUE(text.contains("Kunde 100") && text.contains("Kunde 200")) << plan.formKey << ":\n"
                                                                              << text.toStdString();
        EXPECT_TRUE(text.contains("09:30")) << plan.formKey << ":\n" << text.toStdString();
        EXPECT_FALSE(text.contains("00:00")) << plan.formKey << ":\n" << text.toStdString();
    }
}

} // namespace
