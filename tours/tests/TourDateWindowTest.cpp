/*
 * Checks how the dates of one tour are adopted from a computed list, edited by hand, deleted and
 * printed, and how the customer editor lists them. The tests seed rows through the tour fixture,
 * drive clsKehrtourDatum directly or inside a MasterEditor, and compare the stored rows through
 * tourDates(), which writes an entry as year/month:date. Answers to message boxes are queued
 * before the call that asks, and the recorded texts then show what was asked. The customer tests
 * rely on hooks that their fixture resets and installs.
 */
#include "core/ui/DateInput.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerHooks.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "reference/MasterEditor.h"
#include "reports/clsFormulare.h"
#include "services/tests/support/RawSql.h"
#include "testsupport/PdfText.h"
#include "tours/Install.h"
#include "tours/clsKehrtourDatum.h"
#include "tours/tests/support/TourFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>

namespace {

class TourDateWindow : public TourFixture {
protected:
    // KehrtourID must be set before Initialize, which returns whether that tour has stored dates.
    // Callers hold the pointer in a local declared before the MasterEditor, so the object outlives
    // the editor built on it.
    std::shared_ptr<clsKehrtourDatum> datesOf(qint64 tour) {
        auto dates = std::make_shared<clsKehrtourDatum>();
        dates->KehrtourID(tour);
        dates->Initialize();
        return dates;
    }
    // Gives null when the named control is not a line edit; callers use the result unchecked, so
    // the name must be that of a line edit.
    QLineEdit* box(MasterEditor& editor, const char* name) {
        return qobject_cast<QLineEdit*>(editor.Control(QString::fromLatin1(name)));
    }
};

// The computed dates go in with the year and month of their own date; the
// answer No adds nothing.
TEST_F(TourDateWindow, AdoptsTheComputedDatesWhenAsked) {
    const qint64 tour = addTour("T1");
    // The dates lie 28 days apart across the turn of the year, so the stored rows must differ in
    // year as well: 2025/12 and 2026/1.
    const QList<QDate> computed{QDate(2025, 12, 17), QDate(2026, 1, 14)};
    auto dates = datesOf(tour);
    EXPECT_FALSE(dates->Initialize());
    dates->Termine(computed);
    interaction().answerMessage(MsgResult::No);
    dates->NeueTermine();
    EXPECT_EQ(tourDates(tour), "");
    interaction().answerMessage(MsgResult::Yes);
    dates->NeueTermine();
    EXPECT_EQ(tourDates(tour), "2025/12:17.12.2025 2026/1:14.01.2026");
    EXPECT_TRUE(dates->Initialize());
    interaction().clear();
    dates->Termine({});
    dates->NeueTermine(); // nothing to adopt: nothing asked
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

// A date that cannot be stored leaves none of the computed dates behind,
// and the error is told only after the transaction has ended.
TEST_F(TourDateWindow, AdoptsAllComputedDatesOrNone) {
    const qint64 tour = addTour("T1");
    // The trigger fails the third of four dates. January and February have been accepted by then,
    // so an empty table afterwards proves a rollback and not merely an early stop.
    RunRawSql("CREATE TRIGGER FailMarch BEFORE INSERT ON KehrtourDatum WHEN NEW.Monat = 3 BEGIN "
              "SELECT RAISE(ABORT, 'Schreibfehler'); END;");
    auto dates = datesOf(tour);
    dates->Termine({QDate(2025, 1, 15), QDate(2025, 2, 12), QDate(2025, 3, 12), QDate(2025, 4, 9)});
    interaction().answerMessage(MsgResult::Yes);
    // No row count can be -1, so the check for 0 below also fails if the handler is not run.
    qint64 storedWhileTold = -1;
    // The Yes above answers the question and this handler answers the error message. It counts the
    // rows while that message is open, so a rollback that came after the message would show up
    // here.
    interaction().answerMessageWith([&](const QString&) {
        storedWhileTold = count("KehrtourDatum");
        return int(MsgResult::OK);
    });
    dates->NeueTermine();
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts()[1].contains("Schreibfehler"))
        << qPrintable(interaction().messageTexts()[1]);
    EXPECT_EQ(storedWhileTold, 0);
    EXPECT_EQ(tourDates(tour), "");
    EXPECT_FALSE(dates->Initialize());
}

// Dates typed by hand keep the service year and month as typed; the
// weekday follows the date picked; F6 may delete every date.
TEST_F(TourDateWindow, EditsDatesByHandAndDeletesThemAll) {
    const qint64 tour = addTour("T1");
    const qint64 other = addTour("T2");
    addTourDate(other, 2025, 5, QDate(2025, 5, 6));
    // An invalid QDate is stored as no date and appears in tourDates() as "2025/3:" with nothing
    // after the colon.
    addTourDate(tour, 2025, 3, QDate());
    auto dates = datesOf(tour);
    MasterEditor editor(*dates, nullptr);
    QAbstractItemModel* grid = editor.Grid()->model();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->index(0, 3).data().toString(), ""); // no date
    EXPECT_EQ(editor.windowTitle(), "Kehrtour - Datumszuordnung");

    editor.NeueZeile();
    EXPECT_EQ(box(editor, "Text3")->text(), QString::number(tour));
    // Year and month are typed as 2025 and 3 although the date picked is 2 April, so the stored
    // "2025/3:02.04.2025" shows that they are not derived from the date. The tour then has two
    // rows for the same year and month, which is allowed.
    box(editor, "Text4")->setText("2025");
    box(editor, "Text1")->setText("3");
    qobject_cast<DateInput*>(editor.Control("DTPicker1"))->setDate(QDate(2025, 4, 2));
    EXPECT_EQ(box(editor, "Text2")->text(), "Mittwoch");
    editor.Speichern();
    EXPECT_EQ(tourDates(tour), "2025/3: 2025/3:02.04.2025");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->index(1, 3).data().toString(), "02.04.2025");

    // The editor still stands on the row just saved, so a refused save must leave that row with
    // month 3.
    box(editor, "Text1")->setText("13");
    editor.Speichern();
    EXPECT_EQ(interaction().messageTexts().size(), 1); // a month is 1 to 12
    EXPECT_EQ(tourDates(tour), "2025/3: 2025/3:02.04.2025");
    interaction().clear();

    QItemSelectionModel* selection = editor.Grid()->selectionModel();
    // Select without clearing adds to the selection, so the second call leaves both rows chosen;
    // one question then covers the two.
    selection->select(grid->index(0, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(grid->index(1, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    interaction().answerMessage(MsgResult::Yes);
    editor.Loeschen();
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Wollen Sie dieses Kehrtour-Datum wirklich löschen?")});
    EXPECT_EQ(tourDates(tour), "");
    EXPECT_EQ(tourDates(other), "2025/5:06.05.2025");
    interaction().clear();
    editor.Loeschen(); // nothing chosen: nothing asked
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

// F4 prints the dates of the window's tour only.
TEST_F(TourDateWindow, PrintsTheDatesOfItsTour) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    const qint64 tour = addTour("T1", "Nordtour");
    addTourDate(tour, 2025, 3, QDate(2025, 4, 2));
    addTourDate(addTour("T2", QString::fromUtf8("Südtour")), 2025, 5, QDate(2025, 5, 6));
    // The path is built from this source file's location, so the form is found whatever the
    // working directory is.
    clsFormulare().Add("KehrTourDatum",
                       QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms/KehrTourDatum.lst"));
    auto dates = datesOf(tour);
    MasterEditor editor(*dates, nullptr);
    const QString pdf = env.file("termine.pdf");
    answerPrintToPdf(pdf);
    editor.Drucken();
    const QString text = PdfText::text(pdf);
    EXPECT_TRUE(text.contains("Nordtour") && text.contains("02.04.2025") && text.contains("Mittwoch"))
        << qPrintable(text);
    EXPECT_FALSE(text.contains("06.05.2025")) << qPrintable(text);
}

class CustomerTourDates : public TourFixture {
protected:
    // The hooks are static and outlast a test, so they are reset before installing; the destructor
    // resets them again to keep them out of later tests.
    CustomerTourDates() {
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
        tours::install();
    }
    ~CustomerTourDates() override {
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
    }
    // Opens a customer in the editor and returns its tour dates as "year month date" lines.
    // KundeID is set between Neu and Load, so that Load shows this customer.
    QStringList listed(qint64 customer) {
        clsDS customers;
        frmDSDetail editor;
        editor.BaseObject(&customers);
        editor.Neu(false);
        customers.KundeID(static_cast<long>(customer));
        editor.Load();
        QStringList lines;
        for (int i = 0; i < editor.lvKehrtourDatum->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = editor.lvKehrtourDatum->topLevelItem(i);
            lines << item->text(0) + QLatin1Char(' ') + item->text(1) + QLatin1Char(' ') + item->text(2);
        }
        // This has to be an EXPECT: an ASSERT returns without a value and does not compile in a
        // function that returns a list.
        EXPECT_EQ(editor.lvKehrtourDatum->headerItem()->text(0), "Jahr");
        return lines;
    }
};

// The customer editor lists the dates of the customer's tour in year and
// month order, "-" for a date not set; a customer without tour none.
TEST_F(CustomerTourDates, TheCustomerEditorListsTheTourDates) {
    const qint64 tour = addTour("T1");
    // The rows go in out of order, so the sorted result cannot come from insertion order. Month 3
    // is listed as "03", and the date of T2 must not appear.
    addTourDate(tour, 2026, 1, QDate(2026, 1, 14));
    addTourDate(tour, 2025, 12, QDate(2025, 12, 17));
    addTourDate(tour, 2025, 3, QDate());
    addTourDate(addTour("T2"), 2025, 1, QDate(2025, 1, 8));
    EXPECT_EQ(listed(addCustomer("100", {{"KehrtourID", tour}})),
              (QStringList{"2025 03 -", "2025 12 17.12.2025", "2026 01 14.01.2026"}));
    EXPECT_EQ(listed(addCustomer("101")), QStringList{});
}

} // namespace
