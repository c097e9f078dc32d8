// The open-item, dunning and collection lists and the open-item
// statistics: their selections, the variables handed to the reports, and
// the windows that print them.
#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/frmInfo.h"
#include "dunning/DunningFirm.h"
#include "dunning/OpenItemLists.h"
#include "dunning/OpenItemStatistics.h"
#include "dunning/frmMahnliste.h"
#include "dunning/frmOPStatistik.h"
#include "dunning/tests/DunningFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include "core/ui/DateInput.h"
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>

namespace {

using OpenItemLists::List;

// Checks which rows the list and statistics statements select, which variables reach a report, and
// how the two windows drive both. The fixture replaces the list printer with a recorder, so a
// print adds a job to a list the tests read instead of producing paper. Statement tests put items
// into the fixture's database, run the generated SQL and compare document numbers or cells. Window
// tests press keys or trigger actions and then look at the recorded jobs. Tests that switch the
// program language set it back themselves, as it is a global.
class OpenItemListsTest : public DunningFixture {
protected:
    // Install returns the printer it replaces, which is kept for the destructor. The recorder
    // answers true, so the calling code goes on as after a print that went through.
    OpenItemListsTest() {
        before_ = ListPrint::Install([this](const ListPrint::Job& job) {
            jobs.append(job);
            return true;
        });
    }
    // The recorder captures this fixture; left installed, it would append to a list that no longer
    // exists once the test is over.
    ~OpenItemListsTest() override { ListPrint::Install(before_); }

    // The document numbers of the rows of a statement.
    QSet<int> documents(const QString& sql, const char* column = "BelegNr") {
        // A set drops order and repetition, so these comparisons would not notice a document
        // returned twice or rows in another order.
        QSet<int> numbers;
        for (RecordsetPtr rows = db->GetConnection().Execute(sql); !rows->Eof(); rows->MoveNext())
            numbers << rows->Value(QString::fromLatin1(column)).toInt();
        return numbers;
    }
    // The number and the net due date are inserted after the extra columns and replace entries of
    // the same name there. The extra columns carry what a case needs beyond that, such as the
    // settled flag, the agency flag or the level.
    qint64 item(long customer, int belegNr, double betrag, const QDate& document, const QDate& due,
                const QVariantMap& columns = {}) {
        QVariantMap values = columns;
        values.insert("BelegNr", belegNr);
        values.insert("FaelligDatumnetto", due);
        return addItem(customer, "RR", {Cents::fromAmount(betrag), Cents()}, document, values);
    }
    static QString variable(const QList<ListPrint::Variable>& variables, const QString& name) {
        for (const ListPrint::Variable& v : variables)
            if (v.name == name)
                return v.value.toString();
        return QStringLiteral("<none>");
    }

    // Jobs in the order they were printed. They pile up during a test, so a test clears the list
    // before the part it wants to count.
    QList<ListPrint::Job> jobs;

private:
    ListPrint::Printer before_;
};

// The open-item list takes unsettled items by document date whatever their
// agency flag; the dunning and collection lists take them by due date less
// the grace days, apart by the flag. Customer numbers compare as text.
TEST_F(OpenItemListsTest, ThreeListsSelectByTheirOwnRules) {
    // The numbers are chosen for text order: "100" sorts before "99", although 100 is the larger
    // number.
    const long anna = dunnable("100", "Anna");
    const long bert = dunnable("99", "Bert");
    item(anna, 1, 50, {2026, 11, 5}, {2026, 11, 20});
    item(anna, 2, 60, {2026, 11, 28}, {2026, 12, 5});
    item(anna, 3, -10, {2026, 11, 10}, {2026, 11, 10});
    item(anna, 4, -5, {2026, 12, 1}, {2026, 12, 10});
    item(anna, 5, 70, {2026, 11, 5}, {2026, 11, 20}, {{"AusgleichsKZ", true}});
    item(anna, 6, 80, {2026, 11, 5}, {2026, 11, 20}, {{"Inkasso", true}});
    item(anna, 7, 90, {2026, 10, 1}, {2026, 11, 2});
    item(anna, 8, 0, {2026, 11, 6}, {2026, 11, 21});
    item(bert, 9, 40, {2026, 11, 5}, {2026, 11, 20});

    // One selection: the list, the choices it is built from and the document numbers it must
    // return.
    struct Case {
        const char* name;
        List list;
        OpenItemLists::Choice choice;
        QSet<int> documents;
    };
    OpenItemLists::Choice all;
    all.datumVon = {2026, 11, 1};
    all.datumBis = kToday; // less 10 grace days: due up to 3.12.
    // Works on a copy of the common choice, so a case changes only what it names and the later
    // checks still find the original dates.
    const auto with = [&all](auto change) {
        OpenItemLists::Choice choice = all;
        change(choice);
        return choice;
    };
    // Item 2, due 5.12., falls behind the limit of 3.12. and is missing from the dunning list,
    // though its document date puts it into the open items. Item 7 is the reverse: its document of
    // 1.10. lies before the range, its due date of 2.11. inside. Item 5 is settled and appears
    // nowhere; item 6 has the agency flag and moves from the dunning to the collection list.
    const Case cases[] = {
        {"open items", List::OpenItems, all, {1, 2, 3, 4, 6, 8, 9}},
        {"dunning list", List::Dunning, all, {1, 3, 7, 8, 9}},
        {"collection list", List::Collection, all, {6}},
        {"amounts 0,00 to 0,00", List::OpenItems, with([](auto& c) { c.betrag = true; }), {8}},
        {"amounts -10 to 50", List::Dunning,
         with([](auto& c) {
             // Amounts are entered as text with a decimal comma. Both ends belong to the range:
             // item 3 with -10 and item 1 with 50 are found, item 7 with 90 is not.
             c.betrag = true;
             c.betragVon = "-10,00";
             c.betragBis = "50,00";
         }),
         {1, 3, 8, 9}},
        {"one customer", List::Dunning, with([](auto& c) { c.knrVon = c.knrBis = "100"; }), {1, 3, 7, 8}},
        {"up to 1000 as text", List::Dunning, with([](auto& c) { c.knrVon = "[ERSTER]", c.knrBis = "1000"; }),
         {1, 3, 7, 8}},
        {"a criterion", List::OpenItems, with([](auto& c) { c.criteria = {"DS.Name1 = 'Bert'"}; }), {9}},
        {"a quote in the range", List::OpenItems, with([](auto& c) { c.knrVon = c.knrBis = "100' OR 'x'='x"; }),
         {}},
    };
    // Read before the setting is emptied further down, so these cases run with the ten grace days.
    const DunningFirm firm = DunningFirm::Load(clsFS(*db));
    for (const Case& c : cases)
        EXPECT_EQ(documents(OpenItemLists::Sql(c.list, c.choice, firm)), c.documents) << c.name;

    // Without grace days in the firm the dunning list runs to "bis" itself;
    // nobody is told of the empty setting.
    setFirm({{"Ueberziehungstage", QVariant()}});
    // The firm is loaded again because the one above was read with the grace days still set. The
    // limit moves from 3.12. to 13.12., which brings in items 2 and 4, due on 5.12. and 10.12.
    EXPECT_EQ(documents(OpenItemLists::Sql(List::Dunning, all, DunningFirm::Load(clsFS(*db)))),
              (QSet<int>{1, 2, 3, 4, 7, 8, 9}));
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    // Each row's open amount in cents, for the list's sums.
    EXPECT_EQ(scalar("SELECT Sum(Offen) FROM (" + OpenItemLists::Sql(List::OpenItems, all, firm) + ")").toDouble(),
              215.0);
}

TEST_F(OpenItemListsTest, ListsHandTheirChoicesToTheReport) {
    OpenItemLists::Choice choice;
    choice.datumVon = {2026, 1, 1};
    choice.datumBis = kToday;
    choice.kundenadresse = true;
    choice.betragVon = "12,50";
    // Ten texts, one more than the report has variables for.
    for (int i = 1; i <= 10; ++i)
        choice.criteriaTexts << QStringLiteral("Kriterium %1").arg(i);
    const DunningFirm firm = DunningFirm::Load(clsFS(*db));
    const struct {
        List list;
        const char* title;
    } lists[] = {{List::OpenItems, "Offene Posten Liste"}, {List::Dunning, "Mahnliste"}, {List::Collection, "Inkassoliste"}};
    // The three lists share one form and one dataset; of the values compared here, only the title
    // tells them apart.
    for (const auto& l : lists) {
        const ListPrint::Job job = OpenItemLists::Job(l.list, choice, firm, false);
        EXPECT_EQ(job.formKey, "OP-Mahnliste");
        EXPECT_EQ(job.dataset, "Mahnliste");
        EXPECT_EQ(variable(job.variables, "Titel"), QString::fromUtf8(l.title));
    }
    const QList<ListPrint::Variable> v = OpenItemLists::Variables(List::Dunning, choice, firm);
    EXPECT_EQ(variable(v, "AdresseDrucken"), "T");
    EXPECT_EQ(variable(v, "RechnungsAdresseDrucken"), "F");
    // The amount range is switched off, yet its lower end is still handed over. It was entered as
    // "12,50" and arrives with a decimal point and no trailing zero.
    EXPECT_EQ(variable(v, "Betrag"), "F");
    EXPECT_EQ(variable(v, "BetragVon"), "12.5");
    EXPECT_EQ(variable(v, "Waehrung"), "1");
    EXPECT_EQ(variable(v, "MahnIntervall"), "14");
    // The customer range was left untouched, and its open start reaches the report as a readable
    // marker instead of an empty text.
    EXPECT_EQ(variable(v, "KundeVon"), "[Erster]");
    EXPECT_EQ(variable(v, "DatumBis"), QString::number(46369)); // 13.12.2026 as a day number
    EXPECT_EQ(variable(v, "Selektion01"), "Kriterium 1");
    EXPECT_EQ(variable(v, "Selektion09"), "Kriterium 9");
    // The variables end at the ninth criterion, so the tenth text is dropped.
    EXPECT_EQ(variable(v, "Selektion10"), "<none>");
    // With a single criterion the second variable still exists but is empty, so a form that names
    // it finds a value.
    choice.criteriaTexts = {"nur einer"};
    EXPECT_EQ(variable(OpenItemLists::Variables(List::Dunning, choice, firm), "Selektion02"), "");
}

// F4 prints the open-item list, its menu each of the three; the designer
// chord opens the designer once. The information window shows on the first
// activation only, never in Italian nor once switched off.
TEST_F(OpenItemListsTest, ListWindowPrintsTheChosenListAndInformsOnce) {
    const struct {
        int language;
        bool showSetting;
        int shown;
    } cases[] = {{0, true, 1}, {0, false, 0}, {1, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Globales::AktuelleSprache = c.language;
        clsOption().LetShowNextTime("Offene Posten/Mahnliste drucken", c.showSetting);
        interaction().clear();
        int shown = 0;
        // An answer is prepared only where the information window is due. The cast counts just
        // that window, so another dialog answered here would leave the count at 0.
        if (c.shown)
            interaction().answerDialog([&shown](QDialog& dialog) {
                shown += dynamic_cast<frmInfo*>(&dialog) != nullptr;
                return int(QDialog::Accepted);
            });
        frmMahnliste window;
        window.show();
        // Pending events are worked off after each show, so whatever the activation sets going has
        // happened before the count is checked. The second show must not raise it.
        QCoreApplication::processEvents();
        window.hide();
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, c.shown);
    }
    // The titles expected below are the German ones, and the language would otherwise stay changed
    // for later tests.
    Globales::AktuelleSprache = 0;

    frmMahnliste window;
    jobs.clear();
    window.press("F4");
    for (const char* key : {"F4ML", "F4IL", "F4OP"})
        window.findChild<QAction*>(key)->trigger();
    // The chord is armed for one print: the next F4 yields a job with the design flag, and
    // afterwards the chord is no longer armed.
    window.designer()->Arm();
    window.press("F4");
    QStringList titles;
    // A star marks a job that went to the designer, which lets one list check the order, the
    // titles and the design flag together.
    for (const ListPrint::Job& job : jobs)
        titles << variable(job.variables, "Titel") + (job.design ? "*" : "");
    EXPECT_EQ(titles, (QStringList{"Offene Posten Liste", "Mahnliste", "Inkassoliste", "Offene Posten Liste",
                                   "Offene Posten Liste*"}));
    EXPECT_FALSE(window.designer()->Armed());
    // The amount boxes count only while their box is ticked.
    EXPECT_FALSE(window.txtBetragVon->isEnabled());
    window.chkBetrag->setChecked(true);
    EXPECT_TRUE(window.txtBetragBis->isEnabled());
    // F11 keeps the choices for the next window.
    window.txtKNRVon->setText("100");
    window.press("F11");
    // Each temporary window reads the saved choices when it is constructed, which shows that they
    // outlive the window that saved them.
    EXPECT_EQ(frmMahnliste().txtKNRVon->text(), "100");
    EXPECT_TRUE(frmMahnliste().chkBetrag->isChecked());
}

// Adds nothing to the fixture; the separate class gives the statistics tests a suite name of their
// own.
class OpenItemStatisticsTest : public OpenItemListsTest {};

// Open or settled items of each document year by level 0 to 10; a level
// outside falls in no column.
TEST_F(OpenItemStatisticsTest, LevelCrosstabCountsPerYearAndLevel) {
    const long anna = dunnable("100", "Anna");
    // The two items of level 3 also share document number 13 and must still count as two.
    for (int level : {0, 3, 3, 12})
        item(anna, 10 + level, 10, {2025, 5, 1}, {2025, 5, 15}, {{"Mahnstufe", level}});
    item(anna, 30, 10, {2025, 5, 1}, {2025, 5, 15}, {{"Mahnstufe", 3}, {"AusgleichsKZ", true}});
    item(anna, 31, 10, {2024, 5, 1}, {2024, 5, 15}, {{"Mahnstufe", 1}});
    OpenItemStatistics::Choice choice;
    choice.datumVon = {2025, 1, 1};
    choice.datumBis = {2025, 12, 31};
    // A row is the year and then the levels 0 to 10. For the open items level 0 has one and level
    // 3 has two; the item of level 12 shows up nowhere. A level without items stays empty instead
    // of showing 0.
    const struct {
        int option;
        const char* row;
    } cases[] = {{0, "2025|1|||2|||||||"}, {1, "2025||||1|||||||"}};
    for (const auto& c : cases) {
        choice.option = c.option;
        RecordsetPtr rows = db->GetConnection().Execute(OpenItemStatistics::Sql(choice));
        ASSERT_FALSE(rows->Eof());
        QStringList cells{rows->Value("Jahr").toString()};
        for (int level = 0; level <= 10; ++level)
            cells << rows->Value(QString::number(level)).toString();
        EXPECT_EQ(cells.join('|'), c.row) << c.option;
        // One row is all there may be: the item of 2024 lies outside the dates and must not
        // produce a year of its own.
        rows->MoveNext();
        EXPECT_TRUE(rows->Eof());
    }
}

// Settled items paid at least n whole days after the due day; the document
// date stands in for a due date that holds the zero date.
TEST_F(OpenItemStatisticsTest, LatePaymentsCountWholeDaysFromTheDueDay) {
    const long anna = dunnable("100", "Anna");
    const QVariantMap settled{{"AusgleichsKZ", true}, {"Mahnstufe", 2}};
    // Books a settled item with its payment time; the level given here replaces the preset one.
    const auto paid = [&](int nr, const QDate& document, const QDate& due, const QVariant& on, int level = 2) {
        QVariantMap values = settled;
        values.insert("ZahlDatum", on);
        values.insert("Mahnstufe", level);
        item(anna, nr, 10, document, due, values);
    };
    paid(1, {2025, 1, 1}, {2025, 1, 1}, QDateTime({2025, 1, 8}, {9, 30}));  // 7 days
    // Almost seven times 24 hours have passed, but the time of day does not count: from 1.1. to
    // 7.1. it is 6 days.
    paid(2, {2025, 1, 1}, {2025, 1, 1}, QDateTime({2025, 1, 7}, {23, 0}));  // 6 days
    paid(3, {2025, 2, 1}, {1899, 12, 30}, QDate(2025, 2, 10));               // 9 from the document
    // Paid 59 days late, so only its level 5 keeps it out of the range 0 to 4.
    paid(4, {2025, 1, 1}, {2025, 1, 1}, QDate(2025, 3, 1), 5);               // level above the range
    item(anna, 5, 10, {2025, 1, 1}, {2025, 1, 1}, {{"ZahlDatum", QDate(2025, 3, 1)}}); // still open
    OpenItemStatistics::Choice choice;
    choice.option = 2;
    choice.datumVon = {2025, 1, 1};
    choice.datumBis = {2025, 12, 31};
    choice.mahnstufeVon = 0;
    choice.mahnstufeBis = 4;
    choice.differenztage = 7;
    EXPECT_EQ(documents(OpenItemStatistics::Sql(choice), "Belegnr"), (QSet<int>{1, 3}));
    RecordsetPtr rows = db->GetConnection().Execute(OpenItemStatistics::Sql(choice) + "");
    QStringList found;
    for (; !rows->Eof(); rows->MoveNext())
        found << rows->Value("TageDifferenz").toString() + "@" + rows->Value("FaelligNetto").toDate().toString("dd.MM.");
    // The rows are compared in order. For document 3 the due date shown is the document date that
    // replaced the zero date.
    EXPECT_EQ(found, (QStringList{"7@01.01.", "9@01.02."}));
    // One day less brings in document 2 with exactly 6 days, so the limit itself belongs to the
    // selection.
    choice.differenztage = 6;
    EXPECT_EQ(documents(OpenItemStatistics::Sql(choice), "Belegnr"), (QSet<int>{1, 2, 3}));
}

// The window opens on last year; the level and day boxes count for the
// late-payment list alone but reach the report with every option.
TEST_F(OpenItemStatisticsTest, WindowPresetsLastYearAndEnablesTheBoxesByOption) {
    frmOPStatistik window;
    EXPECT_EQ(window.dtDatumVon->date(), QDate(2025, 1, 1));
    EXPECT_EQ(window.dtDatumBis->date(), QDate(2025, 12, 31));
    window.txtMahnstufeVon->setText("2");
    window.txtMahnstufeBis->setText("5");
    const struct {
        int option;
        bool enabled;
        const char* formKey;
        const char* title;
    } cases[] = {{0, false, "OP-Statistik Mahnstufenliste", "Mahnstufenliste"},
                 {1, false, "OP-Statistik Mahnstufenliste", "Mahnstufenliste (historisch)"},
                 {2, true, "OP-Statistik Historische OPs mit Tagedifferenz", "<none>"}};
    for (const auto& c : cases) {
        // Emptied for each option, so that exactly one job belongs to the F4 below; the check on
        // the size stops the test before jobs[0] could reach into an empty list.
        jobs.clear();
        window.optListenart[c.option]->click();
        EXPECT_EQ(window.txtMahnstufeVon->isEnabled(), c.enabled);
        EXPECT_EQ(window.txtDifferenztage->isEnabled(), c.enabled);
        window.press("F4");
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(jobs[0].formKey, c.formKey);
        EXPECT_EQ(jobs[0].dataset, "OPStatistik");
        EXPECT_EQ(variable(jobs[0].variables, "Titel"), c.title);
        EXPECT_EQ(variable(jobs[0].variables, "MahnstufeVon"), "2");
        EXPECT_EQ(variable(jobs[0].variables, "MahnstufeBis"), "5");
        EXPECT_EQ(variable(jobs[0].variables, "KNRVon"), "[Erster]");
    }
    // F11 keeps the option and the boxes, not the dates.
    window.dtDatumVon->setDate({2020, 1, 1});
    window.press("F11");
    frmOPStatistik next;
    // Option 2 was the last one clicked in the loop, so it is the one F11 saved, and the new
    // window enables the level boxes to match it.
    EXPECT_TRUE(next.optListenart[2]->isChecked());
    EXPECT_TRUE(next.txtMahnstufeVon->isEnabled());
    EXPECT_EQ(next.txtMahnstufeBis->text(), "5");
    EXPECT_EQ(next.dtDatumVon->date(), QDate(2025, 1, 1));
}

} // namespace
