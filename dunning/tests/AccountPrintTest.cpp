// The account print window: its statements over print form, content, order
// and bank on a small firm, the report variables, the stored settings, and
// a print through the shipped project.
#include "accounts/SelectionCustomerRange.h"
#include "accounts/SelectionPeriod.h"
#include "accounts/SelectionPrint.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/frmInfo.h"
#include "dunning/AccountPrintChoice.h"
#include "dunning/frmKontendruck.h"
#include "dunning/tests/AccountPrintFixture.h"
#include "reports/PrintRequest.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariable.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "testsupport/PdfText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using Form = AccountPrintChoice::Form;
using Content = AccountPrintChoice::Content;
using Order = AccountPrintChoice::Order;

class AccountPrint : public AccountPrintFixture {
protected:
    // The printer set by a test captures that test's local variables by reference, and it is held
    // outside the fixture. Clearing it here keeps a later test from calling into variables that
    // are gone.
    ~AccountPrint() override { SelectionPrint::SetPrinter({}); }

    // "KNR:code" per row of the statement, or "KNR:sum" for sums.
    QStringList rowsOf(const QString& sql, const QString& second) {
        // Rows are kept in the order the statement returns them, so comparing the lists also
        // checks the sorting.
        QStringList rows;
        RecordsetPtr records = db->GetConnection().Execute(sql);
        for (; !records->Eof(); records->MoveNext()) {
            const QVariant value = records->Value(second);
            // The sums list has no customer number column; its rows then start with the bare
            // colon, as in ":-5".
            const QString first =
                records->FieldIndex("KNR") >= 0 ? records->Value("KNR").toString() : QString();
            // A null becomes "-", which keeps a customer without lines apart from one whose sum is
            // 0. Numbers go through double, so 78.50 reads "78.5" and 43.00 reads "43".
            rows.append(first + QLatin1Char(':') +
                        (value.isNull()                         ? QStringLiteral("-")
                         : value.typeId() == QMetaType::QString ? value.toString()
                                                                : QString::number(value.toDouble())));
        }
        return rows;
    }
};

// Runs each combination against the database and compares rows rather than SQL text, so a
// statement may be reworded as long as it yields the same lines in the same order.
TEST_F(AccountPrint, StatementsFollowFormContentOrderAndBank) {
    struct Case {
        Form form;
        Content content;
        Order order;
        const char* bank; // the combo's text, empty: no bank filter
        const char* column;
        QStringList rows;
        const char* formKey;
        const char* dataset;
    };
    const char* raiffeisen = "RB - Raiffeisen (32000)";
    // The list forms start at 01.02.2026, so Anna's invoice of January is missing there, while the
    // balance list counts it. The sums list has one row per kind of line, from "B" to "ZB": its
    // -3.5 is Anna's -2 and Carl's -1.5 under "S". With the bank "RB" Anna's balance is 100 - 50 -
    // 20 = 30. The balance list also ignores the content: asked for discounts, it still gives Anna
    // 43. Customer "99" follows "200" because numbers are compared as text.
    const Case cases[] = {
        // The account form takes every line up to the to-date, whatever the from-date.
        {Form::Kontenform,
         Content::None,
         Order::None,
         "",
         "BelegArt",
         {"100:R", "100:Z", "100:N", "100:BZ", "100:B", "100:RA", "100:S", "200:RR", "200:S", "99:ZB"},
         "Konten Kontenform",
         "Konten"},
        {Form::Kontenform,
         Content::Alles,
         Order::Betrag,
         "",
         "Betrag",
         {"100:-50", "100:-20", "100:-10", "100:-5", "100:-2", "200:-1.5", "99:-1", "100:30", "200:80",
          "100:100"},
         "Konten Kontenform",
         "Konten"},
        {Form::Kontenform,
         Content::None,
         Order::Kundenname,
         "",
         "BelegArt",
         {"100:R", "100:Z", "100:N", "100:BZ", "100:B", "100:RA", "100:S", "99:ZB", "200:RR", "200:S"},
         "Konten Kontenform",
         "Konten"},
        {Form::Listenform,
         Content::Zahlungen,
         Order::None,
         "",
         "BelegArt",
         {"100:Z", "100:N", "100:BZ", "99:ZB"},
         "Konten Listenform",
         "Konten"},
        // Cash-payer lines "B" are not cash payments "BZ".
        {Form::Listenform,
         Content::Barzahlungen,
         Order::None,
         "",
         "BelegArt",
         {"100:BZ"},
         "Konten Listenform",
         "Konten"},
        {Form::Listenform,
         Content::Nachlaesse,
         Order::None,
         "",
         "BelegArt",
         {"100:N"},
         "Konten Listenform",
         "Konten"},
        {Form::Listenform,
         Content::Rechnungen,
         Order::None,
         "",
         "BelegArt",
         {"100:RA", "200:RR"},
         "Konten Listenform",
         "Konten"},
        {Form::Listenform,
         Content::RfkRechnungen,
         Order::None,
         "",
         "BelegArt",
         {"200:RR"},
         "Konten Listenform",
         "Konten"},
        {Form::Listenform,
         Content::Sofortfakturen,
         Order::None,
         "",
         "BelegArt",
         {"100:RA"},
         "Konten Listenform",
         "Konten"},
        {Form::Listenform,
         Content::None,
         Order::None,
         raiffeisen,
         "BelegArt",
         {"100:Z", "100:BZ", "99:ZB"},
         "Konten Listenform",
         "Konten"},
        {Form::ListenformSumme,
         Content::Alles,
         Order::None,
         "",
         "SummevonBetrag",
         {":-5", ":-20", ":-10", ":30", ":80", ":-3.5", ":-50", ":-1"},
         "Konten Listenform Summe",
         "KontenSumme"},
        // Customers without lines are listed with an empty sum, unless a bank is chosen.
        {Form::Saldenliste,
         Content::Nachlaesse,
         Order::None,
         "",
         "SummeBetrag",
         {"100:43", "200:78.5", "300:-", "99:-1"},
         "Konten Saldenliste",
         "KontenSalden"},
        {Form::Saldenliste,
         Content::None,
         Order::Betrag,
         "",
         "SummeBetrag",
         {"300:-", "99:-1", "100:43", "200:78.5"},
         "Konten Saldenliste",
         "KontenSalden"},
        {Form::Saldenliste,
         Content::None,
         Order::None,
         raiffeisen,
         "SummeBetrag",
         {"100:30", "99:-1"},
         "Konten Saldenliste",
         "KontenSalden"},
    };
    for (const Case& c : cases) {
        AccountPrintChoice choice = baseChoice();
        choice.form = c.form;
        choice.content = c.content;
        choice.order = c.order;
        // The switch is set whenever the case names a bank, since the text alone does not turn the
        // filter on.
        choice.nurEineBank = *c.bank != 0;
        choice.bankText = QString::fromUtf8(c.bank);
        const auto plan = AccountPrintStatement::Print(choice);
        // Stops the test here, as the lines below reach into the plan.
        ASSERT_TRUE(plan);
        // Puts the statement into the message of any failure in this round, which tells the cases
        // apart.
        SCOPED_TRACE(plan->sql.toStdString());
        EXPECT_EQ(rowsOf(plan->sql, c.column), c.rows);
        EXPECT_EQ(plan->formKey, c.formKey);
        EXPECT_EQ(plan->dataset, c.dataset);
    }
    // Without a form there is no statement, and callers get an empty result they must test before
    // use.
    AccountPrintChoice none = baseChoice();
    none.form = Form::None;
    EXPECT_FALSE(AccountPrintStatement::Print(none));
}

// The choice is changed step by step, and what is set earlier stays in force: the condition that
// leaves out Carl still holds for the balances at the end.
TEST_F(AccountPrint, RangeCriteriaAndAQuoteInTheBankNarrowTheLines) {
    AccountPrintChoice choice = baseChoice();
    choice.form = Form::Kontenform;
    choice.knrVon = "100";
    choice.knrBis = "[Letzter]";
    choice.criteriaWhere = " AND DS.Name1 <> 'Carl' ";
    // Compared as text, "99" lies above "100".
    EXPECT_EQ(rowsOf(AccountPrintStatement::Print(choice)->sql, "BelegArt"),
              (QStringList{"100:R", "100:Z", "100:N", "100:BZ", "100:B", "100:RA", "100:S", "99:ZB"}));
    choice.knrVon = "[Erster]";
    choice.nurEineBank = true;
    // The bank's short name is what stands before " - ", here with quotes in it. They must stay
    // part of the compared text, so no line matches; if the first one closed the SQL literal, the
    // OR behind it would let lines through.
    choice.bankText = "R' OR 'x'='x - Bank";
    EXPECT_TRUE(rowsOf(AccountPrintStatement::Print(choice)->sql, "BelegArt").isEmpty());
    // The balance list's export holds the customers the print of the same
    // choice lists, those its head names by their criteria.
    choice.form = Form::Saldenliste;
    // The odd bank text stays in the choice, but with the switch off it must no longer narrow
    // anything.
    choice.nurEineBank = false;
    const QStringList balances{"100:43", "300:-", "99:-1"};
    EXPECT_EQ(rowsOf(AccountPrintStatement::Print(choice)->sql, "SummeBetrag"), balances);
    // Print and export build their statements separately, so the same expected list is held
    // against both. Dora's empty sum remains null in the export statement as well.
    EXPECT_EQ(rowsOf(*AccountPrintStatement::Export(choice), "SummeBetrag"), balances);
}

// A bank named "ST" lists its own bookings; a cancellation carries "ST" as
// its mark, not as a bank.
TEST_F(AccountPrint, ABankNamedSTListsItsBookingsWithoutTheCancellations) {
    // The payment is a booking of the bank "ST", while the "N" line below with the same mark
    // stands for a cancellation. The filter therefore has to look at the kind of line as well as
    // at the bank field.
    line(dora, "Z", -40, {2026, 10, 1}, "ST");
    line(dora, "N", -25, {2026, 10, 2}, "ST");
    AccountPrintChoice choice = baseChoice();
    choice.nurEineBank = true;
    choice.bankText = QString::fromUtf8("ST - Steiermärkische (20815)");
    // Both forms have to drop the "N" line; a filter on the bank field alone would return two
    // rows.
    for (Form form : {Form::Kontenform, Form::Listenform}) {
        choice.form = form;
        EXPECT_EQ(rowsOf(AccountPrintStatement::Print(choice)->sql, "BelegArt"), QStringList{"300:Z"});
    }
    choice.form = Form::Saldenliste;
    // The sum is -40; with the cancellation counted it would be -65.
    EXPECT_EQ(rowsOf(AccountPrintStatement::Print(choice)->sql, "SummeBetrag"), QStringList{"300:-40"});
}

// Checks what the report project can refer to: name, content, type, and whether an entry is
// offered as a variable, a field or both. The shipped projects address these by name, so a renamed
// entry would leave them without its value.
TEST_F(AccountPrint, VariablesOfThePrint) {
    AccountPrintChoice choice = baseChoice();
    choice.form = Form::Saldenliste;
    choice.content = Content::Nachlaesse;
    choice.order = Order::Kundenname;
    choice.nurEineBank = true;
    choice.bankText = "RB - Raiffeisen (32000)";
    choice.criteriaTexts = {"PLZ gleich 6020"};
    clsLLVariablen variables;
    AccountPrintStatement::AddVariables(variables, choice);
    using namespace ReportEngine;
    // The two flags are independent: the title is a variable only, the address switch of the
    // balance list a field only, and the bank name is both.
    struct Expected {
        const char* name;
        QVariant value;
        int type;
        bool variable;
        bool field;
    };
    const Expected expected[] = {
        {"Selektion01", "PLZ gleich 6020", ValueType::Text, true, false},
        {"Selektion09", "", ValueType::Text, true, false},
        {"NurEineBank", "T", ValueType::Boolean, true, true},
        {"Bankname", "RB - Raiffeisen (32000)", ValueType::Text, true, true},
        {"Druckinhalt", QString::fromUtf8("nur Nachlässe"), ValueType::Text, true, true},
        {"Sortierung", "Kundenname", ValueType::Text, true, true},
        {"DatumVon", QDate(2026, 2, 1), ValueType::Date, true, false},
        {"DatumBis", QDate(2026, 11, 30), ValueType::Date, true, false},
        {"KNRVon", "[Erster]", ValueType::Text, true, true},
        {"KNRBis", "[Letzter]", ValueType::Text, true, true},
        {"AdresseDrucken", "T", ValueType::Boolean, false, true},
        {"Titel", "Saldenliste", ValueType::Text, true, false},
    };
    // Nine selection texts and ten further entries make 19. The table above lists just two of the
    // selection texts, so the count vouches for the presence of the others.
    ASSERT_EQ(variables.Count(), 19);
    for (const Expected& e : expected) {
        std::shared_ptr<clsLLVariable> item;
        for (const auto& candidate : variables.items())
            if (candidate->Feldname == QLatin1String(e.name))
                item = candidate;
        // Ends the test when a name is not found, because the checks below follow the pointer.
        ASSERT_TRUE(item) << e.name;
        EXPECT_EQ(item->Feldinhalt, e.value) << e.name;
        EXPECT_EQ(item->FeldArt, e.type) << e.name;
        EXPECT_EQ(item->DefiniereVariable, e.variable) << e.name;
        EXPECT_EQ(item->DefiniereFeld, e.field) << e.name;
    }
    // The account form also defines the address switch as a variable.
    choice.form = Form::Kontenform;
    // A fresh collection, as the first one already holds the 19 entries of the balance list.
    clsLLVariablen account;
    AccountPrintStatement::AddVariables(account, choice);
    for (const auto& item : account.items()) {
        if (item->Feldname == QLatin1String("AdresseDrucken")) {
            EXPECT_TRUE(item->DefiniereVariable);
        }
    }
    EXPECT_EQ(AccountPrintStatement::Title(Form::Kontenform), "Kontendruck Konten");
}

// Follows the window from its opening state to the request it gives the printer, without printing.
// The first print uses the list form, the second the balance list, and the recorded requests are
// compared afterwards.
TEST_F(AccountPrint, WindowHandsStatementDatasetKeyAndVariablesToThePrint) {
    QList<PrintRequest> seen;
    QStringList druckinhalt;
    // Replaces the real printer and records what it is given. The result 0 is what the window gets
    // back for each print.
    SelectionPrint::SetPrinter([&](PrintRequest& request, bool) {
        seen.append(request);
        // Entry 11 is the content text, after the nine selection texts, the bank switch and the
        // bank name. It is copied out now because the recorded request holds the variables through
        // a pointer, not as a copy of their values.
        druckinhalt.append(request.variables->items().at(11)->Feldinhalt.toString());
        return 0;
    });
    clsFormulare().Add("Konten Listenform", env.file("KontenListenform.lst"));
    frmKontendruck window;
    // Opening: every line up to today, the list form chosen by default.
    EXPECT_EQ(window.dtDatumVon->date(), QDate(1899, 12, 30));
    EXPECT_EQ(window.dtDatumBis->date(), QDate(2026, 12, 13));
    EXPECT_TRUE(window.optForm[1]->isChecked());
    EXPECT_EQ(window.cmbBank->currentText(), "RB - Raiffeisen (32000)");
    window.Drucken();
    // No content chosen: everything, and the window says so.
    EXPECT_TRUE(window.optForm[4]->isChecked());
    // A click, as a user would do it, so that the window also adapts its other controls: a balance
    // is struck per one day, hence no from-date, no content and the label "per".
    window.optForm[5]->click();
    EXPECT_FALSE(window.fraDruckinhalt->isEnabled());
    EXPECT_TRUE(window.dtDatumVon->isHidden());
    EXPECT_EQ(window.lblDatumBis->text(), "&per");
    window.Drucken();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].dataset, "Konten");
    EXPECT_TRUE(seen[0].project.endsWith("KontenListenform.lst")) << qPrintable(seen[0].project);
    EXPECT_EQ(seen[0].year, 2003);
    // All the lines of the firm: eight of Anna, two of Carl and one of Bert. The window's range
    // runs up to 13.12.2026 and so includes Anna's 999 of 05.12., which the other tests leave out.
    EXPECT_EQ(rowsOf(seen[0].sql, "BelegArt").size(), 11);
    EXPECT_EQ(seen[1].dataset, "KontenSalden");
    // One row for each of the four customers, Dora with her empty sum among them.
    EXPECT_EQ(rowsOf(seen[1].sql, "SummeBetrag").size(), 4);
    EXPECT_EQ(druckinhalt, (QStringList{"Alles", "Alles"}));
}

// Each round stores the settings from one window, destroys it and opens a second one. Some options
// are deliberately not restored, and the flags of the case tell which, while the bank, the
// customer range and the address switch come back in every round.
TEST_F(AccountPrint, SettingsStoredWithF11ComeBackOnReopening) {
    struct Case {
        int form;
        int content;
        bool formSelected;    // a print form is chosen after reopening
        bool contentSelected; // the content option is chosen after reopening
        bool contentEnabled;
    };
    const Case cases[] = {
        {0, 3, true, true, true},    // Kontenform, nur Zahlungen
        {1, 7, true, false, true},   // Listenform, nur Nachlässe: not kept
        {5, 2, false, true, false},  // Saldenliste: not kept
        {13, 6, false, true, false}, // Listenform nur Summe: not kept
    };
    for (const Case& c : cases) {
        {
            frmKontendruck window;
            window.optForm[c.form]->click();
            // setChecked and not click, because the content frame is disabled under the balance
            // list and the sums list, and a disabled button ignores a click.
            window.optForm[c.content]->setChecked(true);
            window.period().option(1)->setChecked(true);
            window.range().txtKNRVon->setText("100");
            window.chkBank->setChecked(true);
            window.chkAdresseDrucken->setChecked(false);
            window.cmbBank->setCurrentIndex(1);
            window.Speichern();
            EXPECT_EQ(interaction().messageTexts().value(0),
                      QString::fromUtf8("Die Einstellungen für den Kontendruck wurden gespeichert."));
            // Empties the record of messages, so that the first message of the next round is that
            // round's own.
            interaction().clear();
        }
        frmKontendruck again;
        SCOPED_TRACE(c.form);
        // The forms 5 and 13 come back unchecked, yet the frame and the from-date still have the
        // state belonging to them; the checks below hold both facts together.
        EXPECT_EQ(again.optForm[c.form]->isChecked(), c.formSelected);
        EXPECT_EQ(again.optForm[c.content]->isChecked(), c.contentSelected);
        EXPECT_EQ(again.fraDruckinhalt->isEnabled(), c.contentEnabled);
        EXPECT_EQ(again.dtDatumVon->isHidden(), !c.contentEnabled);
        // The period option comes back; the dates are reset all the same.
        EXPECT_TRUE(again.period().option(1)->isChecked());
        EXPECT_EQ(again.dtDatumVon->date(), QDate(1899, 12, 30));
        EXPECT_EQ(again.range().txtKNRVon->text(), "100");
        EXPECT_EQ(again.range().txtKNRBis->text(), "[Letzter]");
        EXPECT_TRUE(again.chkBank->isChecked());
        EXPECT_FALSE(again.chkAdresseDrucken->isChecked());
        EXPECT_EQ(again.cmbBank->currentIndex(), 1);
        // Nothing to print without a form.
        if (!c.formSelected) {
            int printed = 0;
            // Counts the call and then returns 0 by way of the comma operator.
            SelectionPrint::SetPrinter([&](PrintRequest&, bool) { return ++printed, 0; });
            again.Drucken();
            EXPECT_EQ(printed, 0);
            // The counter goes out of scope right after this, and the next round's window must not
            // reach it through the printer.
            SelectionPrint::SetPrinter({});
        }
    }
}

TEST_F(AccountPrint, InformationWindowOncePerWindow) {
    int shown = 0;
    interaction().answerDialog([&shown](QDialog& dialog) {
        // The cast yields null for any other dialog, so the comparison adds 1 for the information
        // window and 0 otherwise.
        shown += dynamic_cast<frmInfo*>(&dialog) != nullptr;
        return int(QDialog::Accepted);
    });
    frmKontendruck window;
    window.show();
    // Lets events posted on showing run before the window is hidden, so that an opening delayed
    // through the event loop is counted as well.
    QCoreApplication::processEvents();
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    // Even the direct call must not open the information a second time; the count stays at 1 after
    // two showings and this call.
    window.ErsteAktivierung();
    EXPECT_EQ(shown, 1);
}

// Prints to PDF through the real project files and reads the text back, which covers what the
// statement tests cannot: the projects' own totals and carried balances.
TEST_F(AccountPrint, EachFormPrintsThroughItsShippedProject) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    // Found from this source file's place, two directories up, so the test needs the source tree
    // when it runs.
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    struct Case {
        int form;
        const char* key;
        const char* file;
        QStringList texts;
    };
    // From March to November the list adds up to -10 - 20 - 5 + 30 - 2 for Anna, -1.5 for Carl and
    // -1 for Bert, together -9.50, and the sums list must reach the same total. The balance list
    // gives 43 + 78.50 - 1 = 120.50, since Dora adds nothing.
    const Case cases[] = {
        // Anna: 100 − 50 brought forward, then her lines from March on.
        {0,
         "Konten Kontenform",
         "KontenKontenform.lst",
         {"Kontendruck Konten", "Saldovortrag 50,00", "Saldo 43,00", "Saldo 78,50"}},
        {1, "Konten Listenform", "KontenListenform.lst", {"Kontendruck Liste", "Summe -9,50"}},
        {13,
         "Konten Listenform Summe",
         "KontenListenformSumme.lst",
         {"Kontendruck Liste Summe", "RA 30,00", "Summe -9,50"}},
        {5, "Konten Saldenliste", "KontenSaldenliste.lst", {"Saldenliste", "Summe 120,50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        clsFormulare().Add(c.key, forms.filePath(c.file));
        frmKontendruck window;
        window.optForm[c.form]->click();
        // The balance list hides this date and does not use it; its total still contains the lines
        // of January and February.
        window.dtDatumVon->setDate({2026, 3, 1});
        window.dtDatumBis->setDate({2026, 11, 30});
        const QString pdf = env.file(QStringLiteral("konten%1.pdf").arg(c.form));
        answerPrintToPdf(pdf);
        window.Drucken();
        // Columns leave runs of blanks and line breaks in the extracted text. Reduced to single
        // blanks, a caption and its amount can be searched for as one string, such as "Summe
        // -9,50".
        const QString text = PdfText::text(pdf).simplified();
        for (const QString& expected : c.texts)
            EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << " in " << qPrintable(text);
    }
}

} // namespace
