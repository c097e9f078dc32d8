/*
 * Tests the checks that find performed services still to be billed or without a date, and the
 * windows that print or open the customers concerned. Prints do not reach a printer: the fixture
 * records them, and the tests run the recorded SQL against the test database to see which
 * customers the list would show. Messages and dialogs are answered from a queue filled before the
 * window acts. The range tests call the statements directly, without a window.
 */
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "services/ServiceChecks.h"
#include "services/frmDLIstOhneDatum.h"
#include "services/frmDL_Ist.h"
#include "services/frmDL_IstTermin.h"
#include "services/frmUeberpruefungNAL.h"
#include "services/tests/support/RecordedPrints.h"
#include "services/tests/support/ServicesFixture.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

namespace {

class ServiceChecksTest : public ServicesFixture {
protected:
    // The customer numbers a statement gives, in its order.
    QStringList customersOf(const QString& sql) {
        // Runs the statement as the print would, so order and duplicates count: a customer listed
        // twice would appear twice here.
        QStringList knrs;
        RecordsetPtr rows = db->GetConnection().Execute(sql);
        for (; !rows->Eof(); rows->MoveNext())
            knrs << rows->Value("KNR").toString();
        return knrs;
    }
    // Adds a new performed line per call, so one customer can have several entries for the same
    // month without a clash.
    qint64 entry(qint64 customer, int year, int month, const QVariantMap& columns, const QString& code = "K") {
        return addPerformedMonth(addPerformed(customer, "1010"), year, month, code, columns);
    }
    // Catches the prints from the moment the fixture is built until a test installs another print.
    RecordedPrints recorded;
};

const QVariantMap kDone{{"Durchgefuehrt", true}};
const QVariantMap kCalculated{{"Durchgefuehrt", true}, {"Tarifberechnet", true}};

// An entry counts when it is done and at least one of the two flags, calculated or invoiced, is
// missing. Customer 300 holds the counterexamples, so it must not appear in the list.
TEST_F(ServiceChecksTest, NotBilledCountsDoneEntriesNotCalculatedOrNotInvoiced) {
    const qint64 a = addCustomer("100"), b = addCustomer("200"), c = addCustomer("300");
    entry(a, 2025, 2, kDone);                                                    // counted
    entry(a, 2025, 3, kCalculated);                                              // counted
    entry(b, 2025, 2, {{"Durchgefuehrt", true}, {"Fakturiert", true}});          // counted: not calculated
    entry(c, 2025, 2, {{"Durchgefuehrt", true}, {"Tarifberechnet", true}, {"Fakturiert", true}});
    entry(c, 2025, 0, kDone);  // month 0 lies outside every range
    entry(c, 2025, 2, {});     // not done
    entry(c, 2024, 2, kDone);  // other year
    entry(c, 2025, 4, kDone);  // after the range

    frmUeberpruefungNAL window;
    window.dtpVon->setDate(QDate(2025, 1, 1));
    // Only month and year of the dates matter: the first of March still takes in the whole of
    // March.
    window.dtpBis->setDate(QDate(2025, 3, 1));
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(window.Pruefen());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(interaction().messageTexts().first(),
              "Es wurden 3 Leistungen gefunden, die im Zeitraum 01/2025 - 03/2025 noch nicht "
              "tarifberechnet/fakturiert wurden. Wollen Sie die Kunden zu diesen Leistungen ausdrucken?");
    ASSERT_EQ(recorded.prints.size(), 1);
    const RecordedPrints::Print& print = recorded.prints.first();
    EXPECT_EQ(print.formKey, "Kundenliste einzeilig");
    EXPECT_EQ(print.dataset, "Kunden");
    EXPECT_FALSE(print.design);
    // Three entries were counted, but customer 100 has two of them, so the list has two rows.
    EXPECT_EQ(customersOf(print.sql), (QStringList{"100", "200"})); // one row per customer
    EXPECT_EQ(print.variables.value("KNRBereich00"), QString());
    EXPECT_EQ(print.variables.value("KNRBereich09"), QString());
    EXPECT_FALSE(print.fieldNames.contains("KNRBereich05"));
    EXPECT_EQ(print.variables.value("Infozeilen"), "F");
    EXPECT_EQ(print.variables.value("Leistungen"), "F");

    // Answering No prints nothing; the designer chord opens the designer next.
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(window.Pruefen());
    EXPECT_EQ(recorded.prints.size(), 1);
    // The chord holds for one print: the next one opens in the designer, and the window is
    // disarmed again afterwards.
    window.designer()->Arm();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(window.Pruefen());
    EXPECT_TRUE(recorded.prints.last().design);
    EXPECT_FALSE(window.designer()->Armed());
}

TEST_F(ServiceChecksTest, NotBilledRefusesTwoYearsAndSaysWhenNothingIsFound) {
    entry(addCustomer("100"), 2025, 2, kDone);
    frmUeberpruefungNAL window;
    // The first range crosses a year's end and is refused as such. The second lies within one year
    // but runs backwards, so it finds nothing although customer 100 has an entry in February.
    const struct {
        QDate from, to;
        const char* message;
    } cases[] = {
        {QDate(2024, 12, 1), QDate(2025, 3, 1), "Bitte Bereiche innerhalb einen Jahres auswählen!"},
        {QDate(2025, 3, 1), QDate(2025, 1, 1), "Es konnten keine Leistungen im angegebenen Zeitraum gefunden"},
    };
    for (const auto& c : cases) {
        // Forgets the message of the case before, so that exactly one is expected per case.
        interaction().clear();
        window.dtpVon->setDate(c.from);
        window.dtpBis->setDate(c.to);
        EXPECT_FALSE(window.Pruefen());
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().startsWith(QString::fromUtf8(c.message)));
    }
    EXPECT_TRUE(recorded.prints.isEmpty());
}

TEST_F(ServiceChecksTest, CustomerRangesCompareAsTextAndTakeTypedQuotesAsText) {
    for (const char* knr : {"9", "10000", "10050", "10051", "O'Brien"})
        entry(addCustomer(knr), 2025, 2, kDone, "k");
    // Customer numbers sort as text: 10000, 10050, 10051, 9, O'Brien. A range from 10051 to the
    // last therefore includes 9. The placeholders for first and last are accepted in any case.
    // Typed text with quotes is just a bound: one starting with x sorts after all five numbers,
    // one starting with 0 before them, so both ranges are empty.
    const struct {
        const char *from, *to;
        QStringList customers;
    } cases[] = {
        {"[Erster]", "10050", {"10000", "10050"}},
        {"10051", "[Letzter]", {"10051", "9", "O'Brien"}},
        {"10000", "10050", {"10000", "10050"}},
        {"[erster]", "[LETZTER]", {"10000", "10050", "10051", "9", "O'Brien"}},
        {"O'Brien", "O'Brien", {"O'Brien"}},
        {"x' OR '1'='1", "[Letzter]", {}},
        {"[Erster]", "0' OR '1'='1", {}},
    };
    for (const auto& c : cases) {
        const ServiceChecks::Range range{c.from, c.to, {}};
        SCOPED_TRACE(std::string(c.from) + " - " + c.to);
        // The entries are done, unbilled and undated, so this statement and the one without a date
        // have to give the same customers for the same range.
        QStringList customers = customersOf(ServiceChecks::NotBilledCustomersStatement(range, 2025, 1, 12));
        EXPECT_EQ(customers, c.customers);
        customers = customersOf(ServiceChecks::WithoutDateStatement(range, 2025, 12, true));
        EXPECT_EQ(customers, c.customers);
    }
}

TEST_F(ServiceChecksTest, WithoutDatePrintsMonthsWithoutADateWhateverTheirState) {
    const qint64 a = addCustomer("100"), b = addCustomer("200"), c = addCustomer("300");
    // Month 0 falls within "up to March" here, unlike in the check for unbilled services.
    entry(a, 2025, 0, {}, "o");
    entry(b, 2025, 3, kCalculated);
    entry(c, 2025, 3, {{"Datum", QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC)}});
    // Undated, but after March. With the dated March entry above, customer 300 stays off the list.
    entry(c, 2025, 4, {});
    const qint64 zeroDate = addCustomer("400");
    // 30 December 1899 is the zero of the OLE date type, so a stored date with this value counts
    // as no date.
    entry(zeroDate, 2025, 2, {{"Datum", QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)}});

    frmDLIstOhneDatum window;
    window.optJahrBisMonat->setChecked(true);
    window.dtpDLIstJahrBisMonat->setDate(QDate(2025, 3, 1));
    EXPECT_TRUE(window.Drucken());
    ASSERT_EQ(recorded.prints.size(), 1);
    RecordedPrints::Print print = recorded.prints.first();
    EXPECT_EQ(print.formKey, "Kunden IST-Leistung ohne Datum");
    EXPECT_EQ(print.dataset, "Kunden");
    EXPECT_TRUE(print.msDate);
    EXPECT_EQ(customersOf(print.sql), (QStringList{"100", "200", "400"}));
    EXPECT_EQ(print.variables.value("Monat"), "3");
    EXPECT_EQ(print.variables.value("Jahr"), "2025");
    EXPECT_EQ(print.variables.value("Infozeilen"), "T");
    EXPECT_EQ(print.variables.value("InfozeilenAnzahl").toInt(), 1);
    EXPECT_EQ(print.variables.value("Leistungen"), "F");

    // The other option takes the one month instead of all up to it, so month 0 of customer 100 and
    // February of customer 400 drop out.
    window.optJahrMonat->setChecked(true);
    window.dtpDLIstJahrMonat->setDate(QDate(2025, 3, 1));
    // The key prints just as the direct call to Drucken() does.
    window.press("F4");
    ASSERT_EQ(recorded.prints.size(), 2);
    EXPECT_EQ(customersOf(recorded.prints.last().sql), QStringList{"200"});
}

TEST_F(ServiceChecksTest, WithoutDateWarnsWhenItsFormIsNotRegistered) {
    ServicePrint::Install({}); // the engine's print, which looks the form up
    QFile registry(env.file("Formulare.txt"));
    // Opening for writing leaves an empty file, so the lookup finds a registry without any form in
    // it.
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    registry.close();
    frmDLIstOhneDatum window;
    EXPECT_FALSE(window.Drucken());
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Sie haben kein Formular für 'Kunden IST-Leistung ohne Datum' hinterlegt!")});
}

TEST_F(ServiceChecksTest, DateCheckOpensTheEditorOnTheCustomerOfOneRow) {
    const QVariantMap needsDate{{"IstDatumErforderlich", true}};
    const qint64 a = addCustomer("100", needsDate), b = addCustomer("200", needsDate);
    entry(a, 2025, 2, kCalculated);
    entry(b, 2025, 2, kCalculated);
    entry(addCustomer("300"), 2025, 2, kCalculated); // dates not required

    frmDL_IstTermin window;
    ASSERT_EQ(window.CoolGrid1->model()->rowCount(), 2);
    QVariant opened;
    // Notes which customer the editor was given and closes it at once. Dialogs of another type
    // leave opened empty, and the comparison below would then fail.
    interaction().answerDialog([&opened](QDialog& dialog) {
        if (qobject_cast<frmDL_Ist*>(&dialog))
            opened = dialog.property("KundenID");
        return int(QDialog::Rejected);
    });
    // Rows count from 0, so this is the second customer, 200.
    window.CoolGrid1->selectRow(1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the window, so its own key handling is tested without needing keyboard
    // focus.
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_EQ(opened.toLongLong(), b);

    // Two rows selected: Enter does nothing.
    interaction().clear();
    window.CoolGrid1->selectAll();
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(interaction().requests().isEmpty());
    // The grid has two rows, so row 5 does not exist and the call reports failure.
    EXPECT_FALSE(window.KundeOeffnen(5));
}

} // namespace
