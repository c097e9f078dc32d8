/*
 * Checks the register list from three sides: the rows its SQL statement selects, the variables it
 * gives to the print, and what the window prints or sends to a measuring device. The first three
 * tests add customers and entries, describe the wish in a RegisterListPrint::Choice and compare
 * the IDs selected() reads back with a set counted by hand. The last two set the window's controls
 * instead and judge the text of the PDF or the bytes received. Dialog answers are queued before
 * the action that raises the dialog.
 */
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "core/ui/DateInput.h"
#include "findings/RegisterListPrint.h"
#include "findings/frmEvidenzDruck.h"
#include "findings/tests/RegisterFixture.h"
#include "installations/MruRecords.h"
#include "installations/tests/support/SerialPtyPair.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/PdfText.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>

namespace {

class RegisterList : public RegisterFixture {
protected:
    // The IDs of the entries the list selects, and the due dates of slot 1.
    QSet<qint64> selected(const RegisterListPrint::Choice& choice, QHash<qint64, QVariant>* due = nullptr) {
        // A set forgets order and repeats, so the comparisons test only which entries are
        // selected, not how often or in what sequence the rows come.
        QSet<qint64> ids;
        try {
            RecordsetPtr rows = db->GetConnection().Execute(RegisterListPrint::Statement(choice));
            for (; !rows->Eof(); rows->MoveNext()) {
                // The ID is read under its table's name because the statement also knows the
                // customers' columns, as criteria such as DS.KNR show.
                const qint64 id = rows->Value(QStringLiteral("Evidenz.ID")).toLongLong();
                ids.insert(id);
                if (due)
                    due->insert(id, rows->Value(QStringLiteral("Faellig1")));
            }
        } catch (const AppError& error) {
            // A statement the database refuses becomes a test failure with its message; the IDs
            // gathered so far are still returned and the test runs on.
            ADD_FAILURE() << error.what();
        }
        return ids;
    }
    // The flag picks the date that is compared with the year: true takes the due date, false the
    // check date itself. The last day belongs to the range: an entry checked on 31.12.2025 is
    // expected among those performed in 2025.
    static RegisterListPrint::Choice inYear(int year, bool due) {
        RegisterListPrint::Choice choice;
        choice.from = QDate(year, 1, 1);
        choice.to = QDate(year, 12, 31);
        choice.due = due;
        return choice;
    }
};

// A slot falls due at its check date moved on by its interval, the day
// carried over as DateSerial counts; an empty interval counts 0 (while the
// slot's Faellig column stays empty), a slot without a check date never.
TEST_F(RegisterList, DueAndPerformedChecksSelectTheHandCountedEntries) {
    const long kunde = addCustomer("1001", "Huber");
    // Check date and interval are variants so that either can be stored empty. The entries share
    // customer and running number, which is why the expectations go by ID.
    const auto entry = [&](const QVariant& checked, const QVariant& interval, const char* kind = "Kehrung") {
        return addEntry(kunde, 1, {{"PrfArt1", QString::fromUtf8(kind)}, {"BefDat1", checked}, {"IntMon1", interval}});
    };
    const qint64 twelve = entry(QDate(2025, 3, 15), 12);         // due 15.03.2026
    const qint64 twentyFour = entry(QDate(2024, 3, 15), 24);     // due 15.03.2026
    const qint64 none = entry(QDate(2026, 5, 20), 0);            // due on its check date
    // February 2026 has 28 days, so day 31 runs three days over into March. QDate::addMonths would
    // stop at 28.02. instead and cannot stand in for this rule.
    const qint64 thirtyFirst = entry(QDate(2025, 12, 31), 2);    // 31.02. is 03.03.2026
    const qint64 leapDay = entry(QDate(2024, 2, 29), 12);        // 29.02.2025 is 01.03.2025
    const qint64 noInterval = entry(QDate(2026, 4, 10), QVariant()); // due on its check date
    const qint64 neverChecked = entry(QVariant(), 12);
    const qint64 lastYear = entry(QDate(2025, 6, 1), 6, "Messung"); // due 01.12.2025

    QHash<qint64, QVariant> due;
    // The entry with the empty interval is selected by its check date of 10.04.2026 although its
    // Faellig1 column is null, so the selection cannot simply be a filter on that column.
    EXPECT_EQ(selected(inYear(2026, true), &due), (QSet<qint64>{twelve, twentyFour, none, thirtyFirst, noInterval}));
    EXPECT_EQ(due.value(thirtyFirst).toDate(), QDate(2026, 3, 3));
    EXPECT_EQ(due.value(twentyFour).toDate(), QDate(2026, 3, 15));
    EXPECT_TRUE(due.value(noInterval).isNull());
    EXPECT_EQ(selected(inYear(2025, true)), (QSet<qint64>{leapDay, lastYear}));
    // For performed checks the interval plays no part: only the two entries checked in 2026 itself
    // remain, while those merely due in that year drop out.
    EXPECT_EQ(selected(inYear(2026, false)), (QSet<qint64>{none, noInterval}));
    EXPECT_EQ(selected(inYear(2025, false)), (QSet<qint64>{twelve, thirtyFirst, lastYear}));

    RegisterListPrint::Choice messung = inYear(2025, true);
    // Of the two entries due in 2025 the leap day one is a "Kehrung", so the kind alone has to
    // remove it.
    messung.onlyKind = QStringLiteral("Messung");
    EXPECT_EQ(selected(messung), QSet<qint64>{lastYear});
    // Added only now because its check date in 2025 would otherwise join the sets counted above.
    // The apostrophe in the kind has to survive being put into the SQL text.
    const qint64 quoted = entry(QDate(2025, 2, 2), 0, "Prüfung d'Anlage");
    RegisterListPrint::Choice apostrophe = inYear(2025, false);
    apostrophe.onlyKind = QStringLiteral("Prüfung d'Anlage");
    EXPECT_EQ(selected(apostrophe), QSet<qint64>{quoted});
    (void)neverChecked;
}

// Every criterion narrows the list; the print shows the first nine.
TEST_F(RegisterList, AllCriteriaApplyNineArePrinted) {
    const long huber = addCustomer("1001", "Huber");
    const long maier = addCustomer("1002", "Maier");
    const qint64 kept = addEntry(huber, 1, {{"BefDat1", QDate(2026, 2, 2)}});
    addEntry(maier, 1, {{"BefDat1", QDate(2026, 2, 2)}});
    RegisterListPrint::Choice choice = inYear(2026, false);
    for (int i = 1; i <= 9; ++i) {
        // True for both customers, so these nine narrow nothing; only the tenth criterion below
        // shuts out Maier. If the statement stopped at nine as the print does, his entry would
        // appear as well.
        choice.criteria << QStringLiteral("DS.Name1 <> 'Nummer %1'").arg(i);
        choice.criteriaTexts << QStringLiteral("Kriterium %1").arg(i);
    }
    choice.criteria << QStringLiteral("DS.KNR <> '1002'");
    choice.criteriaTexts << QStringLiteral("Kriterium 10");
    EXPECT_EQ(selected(choice), QSet<qint64>{kept});

    clsLLVariablen variables;
    RegisterListPrint::AddVariables(variables, choice);
    // The variables are numbered with two digits from the position in criteriaTexts. The tenth
    // text gets no variable at all, so looking it up gives a null pointer.
    ASSERT_NE(variables.Item("Selektion09"), nullptr);
    EXPECT_EQ(variables.Item("Selektion09")->Feldinhalt.toString(), "Kriterium 9");
    EXPECT_EQ(variables.Item("Selektion10"), nullptr);
    // The two flags are the text "T" or "F" and exclude each other; here they follow from due
    // being false.
    EXPECT_EQ(variables.Item("Durchgefuehrt")->Feldinhalt.toString(), "T");
    EXPECT_EQ(variables.Item("Faellig")->Feldinhalt.toString(), "F");
}

// The customer numbers reach the statement as text literals: an apostrophe
// in a box is part of the number and selects nothing.
TEST_F(RegisterList, ARangeBoxWithAnApostropheSelectsNothing) {
    const long huber = addCustomer("1001", "Huber");
    const long maier = addCustomer("1002", "Maier");
    addEntry(huber, 1, {{"BefDat1", QDate(2026, 2, 2)}});
    const qint64 maiers = addEntry(maier, 1, {{"BefDat1", QDate(2026, 2, 2)}});
    RegisterListPrint::Choice choice = inYear(2026, false);
    choice.knrVon = QStringLiteral("[erster]");
    choice.knrBis = QStringLiteral("0' OR '1'='1");
    // "[erster]" leaves the lower side open, so only the upper bound is written, with each
    // apostrophe doubled to stay inside the literal. As text both "1001" and "1002" sort after a
    // value starting with "0", hence the empty result.
    EXPECT_EQ(RegisterListPrint::CustomerCondition(choice), QStringLiteral(" AND (DS.KNR <= '0'' OR ''1''=''1') "));
    EXPECT_TRUE(selected(choice).isEmpty());
    choice.knrVon = QStringLiteral("1002");
    choice.knrBis = QStringLiteral("[LETZTER]");
    // The lower bound includes its own number, and "[LETZTER]" in capitals opens the upper side
    // just as the small letters did for the lower one.
    EXPECT_EQ(selected(choice), QSet<qint64>{maiers});
}

// F4 prints the list through the shipped project (a missing form is said
// and nothing printed); the window's choices reach the print.
TEST_F(RegisterList, F4PrintsTheListOfTheWindowsChoice) {
    ASSERT_TRUE(PdfText::available());
    const long huber = addCustomer("1001", "Huber", {{"Vorname", "Anna"}, {"Ort", "Göstling"}});
    const long maier = addCustomer("1002", "Maier");
    // Slot 1 is due on 31.12.2026, the last day of the window's range, and brings the entry in.
    // Slot 2 was due on 01.01.2025, yet it is printed too: the range chooses entries, not single
    // slots.
    addEntry(huber, 3,
             {{"Anlage", "Heizraum"}, {"PrfArt1", "Kehrung"}, {"IntMon1", 12}, {"BefDat1", QDate(2025, 12, 31)},
              {"PrfArt2", "Messung"}, {"BefDat2", QDate(2024, 1, 1)}, {"IntMon2", 12}});
    // Due on 01.06.2025 and so outside December 2026; the name must not turn up in the PDF.
    addEntry(maier, 1, {{"Anlage", "Keller"}, {"PrfArt1", "Kehrung"}, {"IntMon1", 12}, {"BefDat1", QDate(2024, 6, 1)}});
    frmEvidenzDruck window;
    window.dtpVon->setDate(QDate(2026, 12, 1));
    window.dtpBis->setDate(QDate(2026, 12, 31));
    window.optFaellig->setChecked(true);
    // The empty seed has to come first; installForms() later replaces it with the shipped one, and
    // the same window then prints without being opened again.
    installNoForms();
    EXPECT_FALSE(window.EvidenzListeDrucken());
    ASSERT_EQ(interaction().requests().size(), 1) << qPrintable(interaction().messageTexts().join('|'));
    EXPECT_EQ(interaction().requests().first().text, QStringLiteral("Sie haben kein Formular für 'Prüf-Evidenz Liste' hinterlegt!"));
    EXPECT_EQ(interaction().requests().first().style, MsgStyle::Exclamation);
    interaction().clear();

    installForms();
    const QString pdf = env.file(QStringLiteral("liste.pdf"));
    answerPrintToPdf(pdf);
    EXPECT_TRUE(window.EvidenzListeDrucken());
    // Runs of white space and line breaks are folded into single blanks, so the expected phrases
    // do not depend on how the PDF splits its lines.
    const QString text = PdfText::text(pdf).simplified();
    for (const char* expected : {"fällige Kontrollen vom 01.12.2026 bis 31.12.2026", "1001", "Anna Huber", "Göstling",
                                 "Anl. 3", "Heizraum", "Kehrung (12 M.): 31.12.2025 / fällig 31.12.2026",
                                 "Messung (12 M.): 01.01.2024 / fällig 01.01.2025"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Maier"))) << qPrintable(text);
}

// F9 hands the register lines of the choice to the MRU device over its
// serial link, one entry per line and the closing entry.
TEST_F(RegisterList, F9SendsTheChoiceToTheMeasuringDevice) {
    SerialPtyPair pty;
    QString error;
    ASSERT_TRUE(pty.start(env.folder(), &error)) << error.toStdString();
    // The setting names the device the transfer is meant for, so it is stored before the window is
    // opened.
    Registry::setValue("Options\\TextBox_Values", "MessGeraet", "MRU");
    const long huber = addCustomer("1001", "Huber");
    const long maier = addCustomer("1002", "Maier");
    addEntry(huber, 2, {{"PrfArt1", "Kehrung"}, {"BefDat1", QDate(2026, 2, 2)}});
    addEntry(maier, 1, {{"PrfArt1", "Kehrung"}, {"BefDat1", QDate(2026, 3, 3)}});
    // Checked in 2024 and therefore left out, which makes two entries to send. None of the three
    // has an interval, so due date and check date coincide and the result is the same for either
    // option of the window.
    addEntry(maier, 4, {{"PrfArt1", "Kehrung"}, {"BefDat1", QDate(2024, 3, 3)}});
    frmEvidenzDruck window;
    window.dtpVon->setDate(QDate(2026, 1, 1));
    window.dtpBis->setDate(QDate(2026, 12, 31));
    interaction().answerMessage(MsgResult::Yes);
    bool sent = false;
    // The transfer is passed in as a callback so that the receiving side is ready while it runs.
    // Three lengths are awaited: two entries and the closing one, which is counted with the same
    // length.
    const QByteArray received = pty.receive(3 * MruRecords::customerEntryLength,
                                            [&] { sent = window.AnMessgeraetUebertragen(); });
    EXPECT_TRUE(sent);
    EXPECT_TRUE(interaction().messageTexts().value(0).contains(QStringLiteral(" 2 Kunden")))
        << qPrintable(interaction().messageTexts().join('|'));
    // The entries arrive by customer number, each with the running number of its register entry: 2
    // for Huber, 1 for Maier.
    EXPECT_EQ(received, MruRecords::customerEntry(QStringLiteral("1001"), 2) +
                            MruRecords::customerEntry(QStringLiteral("1002"), 1) + MruRecords::closingEntry());
}

} // namespace
