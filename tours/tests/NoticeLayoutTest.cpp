#include "testsupport/PdfText.h"
#include "tours/frmTerminplanDruck.h"
#include "tours/tests/support/TourFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QRegularExpression>

namespace {

// The shipped letter and postcard print one customer's notice on pages of
// its own: a notice whose last page also starts the next customer's cannot
// be posted.
class NoticeLayoutTest : public TourFixture {
protected:
    // A customer with an appointment in each of the given months of 2025.
    void customerWithDates(const QString& knr, int months) {
        const qint64 customer = addCustomer(knr, {{"NAME1", QString("Kunde " + knr)}, {"STR", "Gasse 1"}});
        const qint64 soll = addPlanned(customer, "1010", {{"Gruppe", 0}, {"lfdNr", 0}, {"Z1", 1}});
        for (int month = 1; month <= months; ++month)
            addPlannedMonth(soll, month, "K",
                            {{"Datum", QDateTime(QDate(2025, month, 10), QTime())}, {"Jahr", 2025}, {"Intervall", 1}});
    }
};

TEST_F(NoticeLayoutTest, EachCustomersNoticeHasPagesOfItsOwn) {
    ASSERT_TRUE(PdfText::available());
    // Few and many dates: the closing lines of the one and the address of the
    // next shared a page either way.
    customerWithDates("100", 1);
    customerWithDates("200", 4);
    customerWithDates("300", 12);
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
        registerShippedForm(notice.formKey, notice.file, false);
        frmTerminplanDruck window;
        window.DTPicker1->setDate(QDate(2025, 1, 1));
        window.chkKehrplan->setChecked(false);
        const QString pdf = env.file(QStringLiteral("notice.pdf"));
        QFile::remove(pdf);
        printNextToPdf(pdf);
        ASSERT_TRUE(window.DruckeTerminplan(notice.formKey)) << notice.formKey;
        const QStringList pages = PdfText::text(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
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
            EXPECT_TRUE(page.simplified().contains(QString::fromUtf8(notice.closing)))
                << notice.formKey << ":\n" << page.toStdString();
        }
        EXPECT_EQ(owners.first(), "100") << notice.formKey;
        owners.removeDuplicates();
        EXPECT_EQ(owners, QStringList({"100", "200", "300"})) << notice.formKey;
    }
}

} // namespace
