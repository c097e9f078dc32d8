// The selection controls shared by the account print and the statistics
// windows: the period options, the customer-number range as a condition on
// DS.KNR, the criteria with their report variables, the designer chord and
// the print call.
#include "accounts/SelectionCriteria.h"
#include "accounts/SelectionCustomerRange.h"
#include "accounts/SelectionPeriod.h"
#include "accounts/SelectionPrint.h"
#include "core/base/Clock.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "customers/tests/support/CustomerFixture.h"
#include "reports/PrintRequest.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariable.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include "core/ui/DateInput.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

namespace {

// A window that embeds the controls as the print windows do.
struct SelectionHost : QWidget {
    // Binding comes before loading: LoadControlsFromRegistry runs once over the host's controls,
    // so the period options and the range boxes need their registry names by then. A host
    // therefore shows stored values as soon as it is built, which the reopening test relies on.
    SelectionHost() {
        from = new DateInput(this);
        to = new DateInput(this);
        period = new SelectionPeriod(this, from, to, SelectionPeriod::Captions::AccountPrint,
                                     {0, 1, 2, 3, 4, 5, 6});
        period->BindToRegistry(QStringLiteral("Controls\\AuswahlTest"),
                               [](int i) { return QStringLiteral("optZeitraum%1_1").arg(i); });
        range = new SelectionCustomerRange(this);
        range->BindToRegistry(QStringLiteral("Controls\\AuswahlTest"), QStringLiteral("KundeVon"),
                              QStringLiteral("KundeBis"));
        list = new QListWidget(this);
        criteria = SelectionCriteria(list);
        setWindowTitle(QStringLiteral("Kontendruck"));
        Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
        chord = new DesignerChord(*this);
    }
    DateInput* from;
    DateInput* to;
    SelectionPeriod* period;
    SelectionCustomerRange* range;
    QListWidget* list;
    SelectionCriteria criteria;
    DesignerChord* chord;
};

class SelectionControls : public CustomerFixture {
protected:
    // The printer set through SelectionPrint is static state that outlives a test, and lambdas set
    // below capture locals by reference. Clearing it after each test keeps a later one from
    // calling into a dead stack frame.
    ~SelectionControls() override { SelectionPrint::SetPrinter({}); }

    // The condition is pasted after WHERE 1 = 1, so it has to be empty or begin with AND. KNR is
    // sorted as text, which puts 99 after 200 in the expected lists.
    QStringList numbersIn(const QString& condition) {
        QStringList numbers;
        RecordsetPtr rows = db->GetConnection().Execute(QStringLiteral("SELECT KNR FROM DS WHERE 1 = 1 ") +
                                                        condition + QStringLiteral(" ORDER BY KNR"));
        for (; !rows->Eof(); rows->MoveNext())
            numbers.append(rows->Value(0).toString());
        return numbers;
    }
};

TEST_F(SelectionControls, PeriodOptionsSetAndLockTheDates) {
    struct Case {
        QDate today;
        int option;
        QDate from;
        QDate to;
    };
    // Options 2, 3 and 6 are tried where the step back crosses a year: the quarter before 15
    // February 2024 is October to December 2023, the month before 20 January 2026 is December
    // 2025, and two months before 10 February 2026 is that December too. Options 0, 1 and 5 give
    // the whole year two back, one back and the current one.
    const Case cases[] = {
        {{2024, 2, 15}, 2, {2023, 10, 1}, {2023, 12, 31}}, {{2024, 5, 3}, 2, {2024, 1, 1}, {2024, 3, 31}},
        {{2026, 1, 20}, 3, {2025, 12, 1}, {2025, 12, 31}}, {{2026, 2, 10}, 6, {2025, 12, 1}, {2025, 12, 31}},
        {{2026, 3, 9}, 0, {2024, 1, 1}, {2024, 12, 31}},   {{2026, 3, 9}, 1, {2025, 1, 1}, {2025, 12, 31}},
        {{2026, 3, 9}, 5, {2026, 1, 1}, {2026, 12, 31}},
    };
    for (const Case& c : cases) {
        // The clock is fixed before the host exists, so whatever the controls work out from today,
        // at construction or at a click, uses the case's date.
        Clock::fix(Clock::wallClock(c.today));
        SelectionHost host;
        // Nothing stored: "own period" is chosen and leaves the dates open.
        ASSERT_EQ(host.period->Selected(), 4);
        // A date that no case expects, so a match below can only come from choosing the option.
        host.from->setDate({2000, 1, 1});
        host.period->option(c.option)->setChecked(true);
        EXPECT_EQ(host.from->date(), c.from) << c.option;
        EXPECT_EQ(host.to->date(), c.to) << c.option;
        EXPECT_FALSE(host.from->isEnabled());
        EXPECT_FALSE(host.to->isEnabled());
        host.period->option(4)->setChecked(true);
        EXPECT_TRUE(host.from->isEnabled());
        EXPECT_EQ(host.from->date(), c.from) << "own period keeps the dates";
    }
    EXPECT_EQ(SelectionPeriod::Caption(SelectionPeriod::Captions::Statistics, 4), "Anderes...");
}

TEST_F(SelectionControls, StoredOptionAndRangeComeBackAtOpening) {
    {
        // The inner scope destroys the first host before the second is built, so what the second
        // shows has to have travelled through the registry.
        SelectionHost host;
        host.period->option(1)->setChecked(true);
        host.range->txtKNRVon->setText("100");
        Globales::SaveControlsToRegistry(Globales::ControlsOf(&host));
    }
    SelectionHost again;
    EXPECT_EQ(again.period->Selected(), 1);
    EXPECT_FALSE(again.from->isEnabled());
    EXPECT_EQ(again.from->date(), QDate(2025, 1, 1));
    EXPECT_EQ(again.range->txtKNRVon->text(), "100");
    EXPECT_EQ(again.range->txtKNRBis->text(), "[Letzter]");
}

TEST_F(SelectionControls, CustomerRangeComparesNumbersAsTextWithBoundValues) {
    for (const char* knr : {"99", "100", "150", "200", "O'Neil"})
        addCustomer(QString::fromUtf8(knr), QStringLiteral("Kunde"));
    struct Case {
        const char* von;
        const char* bis;
        const char* condition;
        QStringList numbers;
    };
    // Read as text, the lower bound 100 keeps 99 and O'Neil, while the upper bound 150 drops both
    // 99 and 200. The markers leave out their side of the comparison whatever their case. In the
    // last two rows the doubled quotes keep the whole input inside one literal: it starts with 0,
    // below every stored number, or the range runs from 5 to 6, where none lies, so no row
    // matches.
    const Case cases[] = {
        {"[Erster]", "[Letzter]", "", {"100", "150", "200", "99", "O'Neil"}},
        {"[erster]", "[LETZTER]", "", {"100", "150", "200", "99", "O'Neil"}},
        {"100", "[Letzter]", " AND (DS.KNR >= '100') ", {"100", "150", "200", "99", "O'Neil"}},
        {"[Erster]", "150", " AND (DS.KNR <= '150') ", {"100", "150"}},
        {"100", "150", " AND (DS.KNR BETWEEN '100' AND '150') ", {"100", "150"}},
        // A quote is a character of the number, never part of the statement.
        {"O'Neil", "O'Neil", " AND (DS.KNR BETWEEN 'O''Neil' AND 'O''Neil') ", {"O'Neil"}},
        {"[Erster]", "0' OR '1'='1", " AND (DS.KNR <= '0'' OR ''1''=''1') ", {}},
        {"5' OR 'x'='x", "6", " AND (DS.KNR BETWEEN '5'' OR ''x''=''x' AND '6') ", {}},
    };
    for (const Case& c : cases) {
        const QString condition = SelectionCustomerRange::KNRBereichSQL(c.von, c.bis);
        EXPECT_EQ(condition, QString::fromUtf8(c.condition)) << c.von << " " << c.bis;
        EXPECT_EQ(numbersIn(condition), c.numbers) << c.von << " " << c.bis;
    }
}

TEST_F(SelectionControls, BisLabelMakesTheRangeOneCustomer) {
    SelectionHost host;
    struct Case {
        const char* von;
        const char* bis;
    };
    const Case cases[] = {{"[Erster]", "[Letzter]"}, {"4711", "4711"}, {"", ""}};
    for (const Case& c : cases) {
        host.range->txtKNRVon->setText(QString::fromUtf8(c.von));
        host.range->txtKNRBis->setText("999");
        // Emitting the label's signal takes the place of a click on its link. The upper box takes
        // over the lower one, replacing 999, except that [Erster] turns into [Letzter], so an open
        // lower bound gives an open range; an empty box is copied as empty.
        emit host.range->lblBis->linkActivated("bis");
        EXPECT_EQ(host.range->txtKNRBis->text(), QString::fromUtf8(c.bis)) << c.von;
    }
}

TEST_F(SelectionControls, ElevenCriteriaGiveElevenConditionsAndNineVariables) {
    SelectionCriteria criteria;
    // Eleven is two more than the number of report variables, so the loop shows that the WHERE
    // text takes every criterion while the variables stop at the ninth.
    for (int i = 1; i <= 11; ++i) {
        criteria.ColWhere().Add(QStringLiteral("#%1").arg(i), QStringLiteral("DS.PLZ <> '%1'").arg(i));
        criteria.ColText().Add(QStringLiteral("#%1").arg(i),
                               {QStringLiteral("PLZ ungleich %1").arg(i), i, {}});
    }
    const QString where = criteria.WhereText();
    EXPECT_TRUE(where.startsWith(" AND DS.PLZ <> '1'  AND DS.PLZ <> '2' "));
    EXPECT_TRUE(where.endsWith(" AND DS.PLZ <> '11' "));
    // Each condition brings its own leading AND and its own spaces, hence the double space between
    // two of them.
    EXPECT_EQ(where.count(" AND "), 11);
    clsLLVariablen variables;
    criteria.AddVariables(variables);
    ASSERT_EQ(variables.Count(), 9);
    for (int i = 1; i <= 9; ++i) {
        // Items are counted from 1, and the number in the name is padded to two digits: 1 gives
        // Selektion01.
        const auto item = variables.Item(i);
        EXPECT_EQ(item->Feldname, QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(item->Feldinhalt.toString(), QStringLiteral("PLZ ungleich %1").arg(i));
        EXPECT_EQ(item->FeldArt, ReportEngine::ValueType::Text);
        EXPECT_TRUE(item->DefiniereVariable);
        EXPECT_FALSE(item->DefiniereFeld);
    }
    // Two criteria: the other seven names are there, empty.
    clsLLVariablen few;
    SelectionCriteria::AddVariables(few, {"a", "b"});
    ASSERT_EQ(few.Count(), 9);
    EXPECT_EQ(few.Item(2)->Feldinhalt.toString(), "b");
    EXPECT_EQ(few.Item(9)->Feldname, "Selektion09");
    EXPECT_TRUE(few.Item(9)->Feldinhalt.toString().isEmpty());
    EXPECT_TRUE(SelectionCriteria().WhereText().isEmpty());
}

TEST_F(SelectionControls, ChordTwiceArmsTheDesignerOnceForTheNextPrint) {
    clsFormulare().Add("Auswahl Test", env.file("AuswahlTest.lst"));
    SelectionHost host;
    host.show();
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(host.range->txtKNRVon, Qt::Key_D,
                        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(host.windowTitle(), "FORMULARDESIGNER! Kontendruck");
    struct Seen {
        QString project, sql, dataset;
        bool design;
        qint16 year;
    };
    QList<Seen> seen;
    // The printer here only records what it is handed; its return value comes back as the result
    // of Print.
    SelectionPrint::SetPrinter([&](PrintRequest& request, bool design) {
        seen.append({request.project, request.sql, request.dataset, design, request.year});
        return 0;
    });
    clsLLVariablen variables;
    const SelectionPrint::Job job{
        .formKey = "Auswahl Test", .sql = "SELECT * FROM DS", .dataset = "Konten", .variables = &variables};
    // The first Print uses up the armed state: it asks for the designer and the title loses its
    // prefix, so the second call with the same chord prints normally.
    EXPECT_EQ(SelectionPrint::Print(job, host.chord), 0);
    EXPECT_EQ(host.windowTitle(), "Kontendruck");
    EXPECT_EQ(SelectionPrint::Print(job, host.chord), 0);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].design);
    EXPECT_FALSE(seen[1].design);
    EXPECT_TRUE(seen[1].project.endsWith("AuswahlTest.lst"));
    EXPECT_EQ(seen[1].sql, "SELECT * FROM DS");
    EXPECT_EQ(seen[1].dataset, "Konten");
    EXPECT_EQ(seen[1].year, 2003);
}

TEST_F(SelectionControls, KeyWithoutFormShowsTheMessageWhenAsked) {
    clsFormulare().Add("Auswahl Test", env.file("AuswahlTest.lst"));
    interaction().clear(); // the empty registry's seeding finds no Formulare.txt here
    int printed = 0;
    SelectionPrint::SetPrinter([&](PrintRequest&, bool) { return ++printed, 0; });
    const QString message = SelectionPrint::MissingFormMessage("Umsatzstatistik");
    EXPECT_EQ(message, "Für den Druck 'Umsatzstatistik' wurde noch kein Formular hinterlegt!");
    // The key has no entry in clsFormulare, so with a message given Print shows it, returns -1 and
    // leaves the printer uncalled. A null chord is accepted here.
    EXPECT_EQ(SelectionPrint::Print({.formKey = "Umsatzstatistik", .missingFormMessage = message}, nullptr),
              -1);
    EXPECT_EQ(interaction().messageTexts(), QStringList{message});
    EXPECT_EQ(printed, 0);
    // Without the check the key goes on, with no project.
    SelectionPrint::SetPrinter(
        [&](PrintRequest& request, bool) { return request.project.isEmpty() ? -1 : 0; });
    EXPECT_EQ(SelectionPrint::Print({.formKey = "Umsatzstatistik"}, nullptr), -1);
}

} // namespace
