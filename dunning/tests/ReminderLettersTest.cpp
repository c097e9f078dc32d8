// The reminder-letter window: the selection of letters (range, date, level
// boxes, printed state per output), the form key of each output, the switch
// variables, the three print flows and the marking of exactly what was
// printed; the default projects print through the report engine.
#include "dunning/ReminderLetters.h"

#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/settings/frmOptions.h"
#include "core/ui/DesignerChord.h"
#include "dunning/LetterOutput.h"
#include "dunning/frmMahnung.h"
#include "dunning/tests/DunningFixture.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/PrintRequest.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariable.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/PdfText.h"
#include "testsupport/SecondProcess.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Checks the reminder letters from the selection of the rows to the marks left in the table after
// printing. Most tests put letters into the table, set the options of the window and start the
// print, while a recorder in place of the print engine reads the rows and returns a chosen
// outcome. The marks are then read straight from the table, so they are judged apart from the
// selection code. The other tests let the engine print the default projects to PDF and search the
// text of the file. One test starts a second process that prints from the same database.
struct RecordedPrint {
    LetterOutput::Call call;
    bool optionsDialog;
    QString sql;
    QStringList variables;
    QList<qint64> letters; // the letters the print read
};

// Holds what the tests share: the default forms, a way to add letters, two ways to read them back
// and the recorder. A test that does not call recordPrints prints through the engine.
class ReminderLettersTest : public DunningFixture {
protected:
    // The dunning lines of the shipped seed with their default projects in
    // the program folder, registered as a first start does.
    ReminderLettersTest() {
        installForms({QStringLiteral("Mahnung "), QStringLiteral("Zahlungserinnerung ")});
    }
    // The recorder captures this fixture and must not stay behind when the fixture goes.
    ~ReminderLettersTest() override { LetterOutput::SetPrinter({}); }

    // A letter as the dunning run leaves it; returns its ID.
    qint64 letter(long customer, int level, const QVariantMap& columns = {}) {
        // Both printed flags start out false, so a plain letter is unprinted as a letter and as a
        // slip. The ATS amounts are the EUR amounts at the fixed rate of 13.7603, which makes
        // 688.02 of 50.
        QVariantMap values{
            {"KundenID", qint64(customer)}, {"ErstellungsDatum", kToday}, {"BankID", 3},
            {"Mahnstufe", level},           {"BetragEUR", 50.0},          {"BetragATS", 688.02},
            {"MahnspesenEUR", 5.0},         {"MahnspesenATS", 68.8},      {"VerzugszinsenEUR", 0.0},
            {"VerzugszinsenATS", 0.0},      {"Ausgegeben", false},        {"Bankbeleg", false}};
        // Given columns replace the defaults one by one. A test that changes an EUR amount
        // therefore keeps the default ATS amount beside it.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        return addRow("Mahnung", "ID", values).toLongLong();
    }

    // Runs the statement the selection produces and sorts the IDs, since the expected lists name
    // the letters in the order they were added. Duplicates are kept, so a letter returned twice
    // fails the comparison.
    QList<qint64> selected(const ReminderLetters::Selection& selection) {
        QList<qint64> ids;
        RecordsetPtr rows = db->GetConnection().Execute(
            ReminderLetters::LetterIdSql(ReminderLetters::SelektionSQL(selection)));
        for (; !rows->Eof(); rows->MoveNext())
            ids << rows->Value(0).toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Asks the table directly, without the selection code, so a fault in the selection cannot hide
    // a wrong mark.
    QList<qint64> where(const QString& condition) {
        QList<qint64> ids;
        RecordsetPtr rows =
            db->GetConnection().Execute("SELECT ID FROM Mahnung WHERE " + condition + " ORDER BY ID");
        for (; !rows->Eof(); rows->MoveNext())
            ids << rows->Value(0).toLongLong();
        return ids;
    }

    // Records every print; each reads its rows as the engine would and
    // answers with the next outcome (printed to paper when none is left).
    void recordPrints(QList<LetterOutput::PrintOutcome> outcomes = {},
                      std::function<void()> duringFirstPrint = {}) {
        // The outcomes and the callback are copied into the recorder, which uses them up print by
        // print and is mutable for that reason. A further call installs a new recorder with fresh
        // outcomes but leaves the prints already collected.
        LetterOutput::SetPrinter([this, outcomes, duringFirstPrint](
                                     clsLLDesign&, PrintRequest& request, LetterOutput::Call call,
                                     bool optionsDialog, const LetterOutput::RowOpener& open) mutable {
            RecordedPrint print{call, optionsDialog, request.sql, {}, {}};
            // Only the names of the variables are kept, in the order in which the print received
            // them.
            for (const auto& item : request.variables->items())
                print.variables << item->Feldname;
            // The rows are opened through the function the output passes in and read to the end,
            // because the letters to be marked are those the print has read.
            RecordsetPtr rows = open(request.sql);
            for (; !rows->Eof(); rows->MoveNext())
                print.letters << rows->Value(QStringLiteral("Mahnung.ID")).toLongLong();
            // Runs after the rows are read and before the outcome is returned, that is, while the
            // letters are not marked yet. The exchange empties the function before calling it, so
            // later prints do not run it again.
            if (duringFirstPrint)
                std::exchange(duringFirstPrint, {})();
            prints.append(print);
            // The first value of an outcome is 0 for a print that went through and negative for
            // one that was cancelled or failed; the second says that it went to the preview.
            return outcomes.isEmpty() ? LetterOutput::PrintOutcome{0, false} : outcomes.takeFirst();
        });
    }

    // Every recorded print since the last clear; a test that runs several cases empties it itself.
    QList<RecordedPrint> prints;
};

TEST_F(ReminderLettersTest, SelectionByRangeDateLevelsAndPrintedStatePerOutput) {
    const long c1500 = dunnable("1500", "Anna");
    const long c99 = dunnable("99", "Bert");
    const long c250 = dunnable("250", "Cora");
    // Levels 0 to 5 without 4, spread over three customers. The last three letters differ in one
    // respect each from a fresh one: printed, printed with its slip, or created long before the
    // others.
    const qint64 l0 = letter(c1500, 0);
    const qint64 l1 = letter(c1500, 1);
    const qint64 l2 = letter(c99, 2);
    const qint64 l3 = letter(c99, 3);
    const qint64 l5 = letter(c250, 5);
    const qint64 printed = letter(c250, 1, {{"Ausgegeben", true}});
    const qint64 slipPrinted = letter(c250, 2, {{"Ausgegeben", true}, {"Bankbeleg", true}});
    const qint64 old = letter(c250, 1, {{"ErstellungsDatum", QDate(2026, 1, 1)}});

    using ReminderLetters::Selection;
    // The start date keeps out the letter of 1.1.2026, and the printed letters drop out because a
    // selection takes unprinted ones unless told otherwise. What remains depends on the level
    // boxes alone.
    const auto levels = [](bool one, bool two, bool three) {
        Selection s;
        s.levels = {one, two, three};
        s.datumVon = QDate(2026, 6, 1);
        return s;
    };
    struct Case {
        const char* name;
        Selection selection;
        QList<qint64> letters;
    };
    // For this output "unprinted" refers to the slip: the letter itself must be marked as printed,
    // and only its slip may still be missing.
    Selection slipForA4;
    slipForA4.output = ReminderLetters::SlipForA4Letter;
    Selection slipForA4All = slipForA4;
    // Without the restriction the letters whose slip is printed come too, but a letter that was
    // never printed still gets no slip.
    slipForA4All.onlyUnprinted = false;
    Selection everything;
    everything.onlyUnprinted = false;
    Selection range;
    range.knrVon = "100";
    range.knrBis = "200";
    Selection criteria;
    criteria.criteria = {"DS.Name1 = 'Bert'"};
    // Box 1 takes the levels 0 and 1, box 2 level 2, and box 3 level 3 and above, so level 5 comes
    // with box 3. With no box ticked the letter of level 5 is still selected, the only one above
    // level 3. In the range from 100 to 200 the number 1500 lies between the ends as text, while
    // 250 and 99 lie behind them.
    const Case cases[] = {
        {"boxes 1, 2, 3", levels(true, true, true), {l0, l1, l2, l3, l5}},
        {"boxes 1, 2", levels(true, true, false), {l0, l1, l2}},
        {"boxes 1, 3", levels(true, false, true), {l0, l1, l3, l5}},
        {"boxes 2, 3", levels(false, true, true), {l2, l3, l5}},
        {"box 1", levels(true, false, false), {l0, l1}},
        {"box 2", levels(false, true, false), {l2}},
        {"box 3", levels(false, false, true), {l3, l5}},
        {"no box", levels(false, false, false), {l5}},
        {"unprinted slips for printed letters", slipForA4, {printed}},
        {"slips for every printed letter", slipForA4All, {printed, slipPrinted}},
        {"any printed state since 1980", everything, {l0, l1, l2, l3, l5, printed, slipPrinted, old}},
        {"100 to 200 takes 1500 as text", range, {l0, l1}},
        {"criteria", criteria, {l2, l3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selected(c.selection), c.letters) << c.name;

    // With both ends open only a customer without number is left out; the
    // open ends count in any case.
    exec("UPDATE DS SET KNR = '' WHERE ID = " + QString::number(c99));
    // Both letters of the customer whose number was just emptied are missing from the result. The
    // old letter is in it, since no start date is set here.
    Selection open;
    open.knrVon = "[ERSTER]";
    open.knrBis = "[letzter]";
    EXPECT_EQ(selected(open), (QList<qint64>{l0, l1, l5, old}));
}

TEST_F(ReminderLettersTest, FormKeyFollowsTheOutputAndTheSlipOptions) {
    // The two option values as they are stored, and the form key they must lead to.
    struct Case {
        int output;
        int threePart, likeTwoPart;
        const char* key;
    };
    // The options matter for the payment slip alone: the A4 letter and its slip keep their keys
    // although the three-part option is set. "Like two-part" has an effect only together with
    // three-part, so 0 and 1 give the plain two-part form.
    const Case cases[] = {
        {ReminderLetters::A4Letter, 1, 1, "Mahnung A4"},
        {ReminderLetters::SlipForA4Letter, 1, 0, "Mahnung Zahlschein A4"},
        {ReminderLetters::PaymentSlip, 0, 1, "Mahnung Zahlschein 2-teilig"},
        {ReminderLetters::PaymentSlip, 1, 1, "Mahnung Zahlschein 3-teilig wie 2-teilig"},
        {ReminderLetters::PaymentSlip, 1, 0, "Mahnung Zahlschein 3-teilig"},
    };
    clsOption options;
    for (const Case& c : cases) {
        // The options are written through the same class that FormKey is given to read them from.
        options.LetCheckBoxRegistryValue(c.threePart, "3TeiligerZahlschein");
        options.LetCheckBoxRegistryValue(c.likeTwoPart, "Druckform2TeiligerZS");
        EXPECT_EQ(ReminderLetters::FormKey(c.output, options), c.key);
    }
    // Every key has its default project.
    clsFormulare forms;
    for (const Case& c : cases)
        EXPECT_TRUE(QFile::exists(forms.FormularName(c.key))) << c.key;
}

TEST_F(ReminderLettersTest, MarksExactlyTheLettersThePrintRead) {
    const long anna = dunnable("1000", "Anna");
    const long bert = dunnable("2000", "Bert");
    const qint64 a = letter(anna, 1);
    const qint64 b = letter(bert, 2);
    // One run of the window: the output, what the recorder answers to each print, and the calls
    // and marks that must follow. An empty list of marked letters means that neither column may be
    // set, and the column name is then not used.
    struct Case {
        const char* name;
        int output;
        QList<LetterOutput::PrintOutcome> outcomes;
        bool design;
        QList<LetterOutput::Call> calls;
        QList<bool> optionsDialogs;
        QList<qint64> marked;
        const char* column;
    };
    using Call = LetterOutput::Call;
    // A4 letters go out as one print for all letters, slips as one print per letter, with the
    // options dialog on the first only. Marks follow each print that reached paper; preview,
    // cancelling and the designer leave none.
    const Case cases[] = {
        {"A4 letters to paper",
         ReminderLetters::A4Letter,
         {},
         false,
         {Call::List},
         {true},
         {a, b},
         "Ausgegeben"},
        {"A4 letters to the preview",
         ReminderLetters::A4Letter,
         {{0, true}},
         false,
         {Call::List},
         {true},
         {},
         ""},
        {"A4 letters cancelled",
         ReminderLetters::A4Letter,
         {{-99, false}},
         false,
         {Call::List},
         {true},
         {},
         ""},
        {"A4 designer", ReminderLetters::A4Letter, {}, true, {Call::Design}, {true}, {}, ""},
        {"slips one per letter",
         ReminderLetters::PaymentSlip,
         {},
         false,
         {Call::List, Call::List},
         {true, false},
         {a, b},
         "Bankbeleg"},
        // The first letter went to the preview: the output ends there.
        {"slips to the preview",
         ReminderLetters::PaymentSlip,
         {{0, true}},
         false,
         {Call::List},
         {true},
         {},
         ""},
        // The second print fails: the first letter was printed and is marked.
        {"slips failing",
         ReminderLetters::PaymentSlip,
         {{0, false}, {-1, false}},
         false,
         {Call::List, Call::List},
         {true, false},
         {a},
         "Bankbeleg"},
        {"slip designer", ReminderLetters::PaymentSlip, {}, true, {Call::Design}, {true}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the same two letters, so the marks of the case before have to go first;
        // otherwise the selection of unprinted letters would be empty.
        exec("UPDATE Mahnung SET Ausgegeben = False, Bankbeleg = False, AusgabeDatum = Null");
        prints.clear();
        recordPrints(c.outcomes);
        // A new window for each case, so neither an armed designer nor a changed box carries over
        // to the next one.
        frmMahnung window;
        window.optAusgabe[c.output]->setChecked(true);
        if (c.design)
            window.designer()->Arm();
        window.MahnungenDrucken();
        QList<Call> calls;
        QList<bool> dialogs;
        for (const RecordedPrint& print : prints) {
            calls << print.call;
            dialogs << print.optionsDialog;
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(dialogs, c.optionsDialogs);
        // Whatever the output shows in the title while it runs, the title is back to normal
        // however the run ended.
        EXPECT_EQ(window.windowTitle(), "Mahnungen ausgeben");
        if (c.marked.isEmpty()) {
            EXPECT_EQ(where("Ausgegeben = True OR Bankbeleg = True"), QList<qint64>());
            continue;
        }
        EXPECT_EQ(where(QString(c.column) + " = True"), c.marked);
        if (QLatin1String(c.column) == QLatin1String("Ausgegeben")) {
            // Marking a letter as printed also enters today's date. The SQL literal has the month
            // first, so this is 13.12.2026.
            EXPECT_EQ(where("AusgabeDatum = #12/13/2026#"), c.marked);
        }
    }

    // A letter another workstation adds while the A4 letters print stays
    // unmarked: only the letters the print read are marked.
    exec("UPDATE Mahnung SET Ausgegeben = False, Bankbeleg = False");
    qint64 added = 0;
    // The new letter would match the selection as well, so marking by running the selection a
    // second time would catch it although it was never printed. The ID is written to the variable
    // outside, for the check below.
    recordPrints({}, [&] { added = letter(anna, 3); });
    frmMahnung window;
    window.optAusgabe[ReminderLetters::A4Letter]->setChecked(true);
    window.MahnungenDrucken();
    EXPECT_EQ(where("Ausgegeben = True"), (QList<qint64>{a, b}));
    // The letter added during the print is the only unmarked one and is found by the next run.
    EXPECT_EQ(where("Ausgegeben = False"), (QList<qint64>{added}));
    // The preview box clears and locks the marking.
    window.chkVorschau->setChecked(true);
    EXPECT_FALSE(window.chkMarkieren->isChecked());
    EXPECT_FALSE(window.chkMarkieren->isEnabled());
    window.chkVorschau->setChecked(false);
    EXPECT_TRUE(window.chkMarkieren->isChecked());
    EXPECT_TRUE(window.chkMarkieren->isEnabled());
}

// ---------------------------------------------------------------- two workstations

const char* const kPrintingWorkstation = "RUVOL_PRINTING_WORKSTATION";

// Runs only as the second workstation of the test below: prints the
// unprinted A4 letters of the given database and marks them, holding still
// inside its print until told to go on.
TEST_F(ReminderLettersTest, SecondWorkstationPrints) {
    // The variable holds the database and the folder, separated by a bar. Without it the split
    // yields a single empty part, so a normal test run skips this test.
    const QStringList arguments = qEnvironmentVariable(kPrintingWorkstation).split('|');
    if (arguments.size() != 2)
        GTEST_SKIP() << "runs only as the second workstation of the letter tests";
    const QString database = arguments[0], folder = arguments[1];
    // Makes this process work on the database of the first workstation; it has to be set before
    // the window is created.
    Registry::setValue("Options\\TextBox_Values", "DBDatenquelle01", database);
    // The print stops after it has read its rows and before anything is marked, which is the
    // moment the first workstation needs for its own attempt.
    recordPrints({}, [folder] { SecondProcess::holdAt(folder); });
    frmMahnung window;
    window.optAusgabe[ReminderLetters::A4Letter]->setChecked(true);
    window.MahnungenDrucken();
    ASSERT_EQ(prints.size(), 1);
    // All three letters were read here, so nothing was left over for the other workstation.
    EXPECT_EQ(prints[0].letters.size(), 3);
}

// Two workstations printing the unprinted letters at once: one prints and
// marks them, the other is told and prints nothing.
TEST_F(ReminderLettersTest, TwoWorkstationsPrintingAtOncePrintEachLetterOnce) {
    const long anna = dunnable("1000", "Anna");
    // The elements of the braces are evaluated from left to right, so the IDs are in the order in
    // which the letters were added and can be compared with the sorted result below.
    const QList<qint64> letters{letter(anna, 1), letter(anna, 2), letter(anna, 3)};
    const QString folder = env.file("second");
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess second;
    // Starts only the test above in a process of its own. It gets this test's database and the
    // folder through which the two processes signal each other.
    SecondProcess::start(second, kPrintingWorkstation, db->FileName() + "|" + folder,
                         "ReminderLettersTest.SecondWorkstationPrints");
    ASSERT_TRUE(second.waitForStarted());
    // Without this wait the window below could start first and print the letters itself.
    ASSERT_TRUE(SecondProcess::waitUntilHeld(folder));

    // This window records its prints too, so that an empty list proves that it printed nothing.
    recordPrints();
    frmMahnung window;
    window.optAusgabe[ReminderLetters::A4Letter]->setChecked(true);
    window.MahnungenDrucken();
    EXPECT_TRUE(prints.isEmpty());
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Ein anderer Arbeitsplatz druckt gerade Mahnungen. Bitte starten "
                                            "Sie den Druck erneut, wenn er fertig ist. Es wurde nichts "
                                            "gedruckt.")});
    SecondProcess::letGo(folder);
    // The marks are set by the other process, so the table is read only after that process has
    // finished and passed.
    ASSERT_TRUE(SecondProcess::passed(second));
    EXPECT_EQ(where("Ausgegeben = True"), letters);

    // Once the other workstation is done, the same selection finds nothing
    // left to print, and says so.
    interaction().clear();
    // The same window is used again: having been turned away does not keep it from a later
    // attempt.
    window.MahnungenDrucken();
    EXPECT_TRUE(prints.isEmpty());
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Mahnungen ausgeben: nichts zu tun.\r\nDie gewählten Kriterien ergeben keine "
                          "Mahnungen.\r\nAlle diese Mahnungen sind schon gedruckt (\"Nur bisher ungedruckte "
                          "ausgeben\")."});
}

TEST_F(ReminderLettersTest, SwitchVariablesCountAndMissingForm) {
    const long anna = dunnable("1000", "Anna");
    letter(anna, 1);
    letter(anna, 2);
    recordPrints();
    frmMahnung window;
    window.optAusgabe[ReminderLetters::A4Letter]->setChecked(true);
    // This print marks both letters, which the slips that follow depend on: they are printed only
    // for letters marked as printed.
    window.MahnungenDrucken();
    window.optAusgabe[ReminderLetters::SlipForA4Letter]->setChecked(true);
    window.chkUngedruckte->setChecked(false);
    window.MahnungenDrucken();
    // Both prints must be there before the list is accessed by index.
    ASSERT_EQ(prints.size(), 2);
    // A letter needs one switch variable, while the slip gets the whole set. Names and order are
    // compared, so a variable added or moved shows up here.
    EXPECT_EQ(prints[0].variables, QStringList{"KopfDrucken"});
    EXPECT_EQ(prints[1].call, LetterOutput::Call::Card);
    const QStringList slip{"BankfeldDrucken",       "ZSBankverbindungRechts", "ZSBankverbindungMitte",
                           "ZSBankverbindungLinks", "ZSEmpfängerRechts",      "ZSEmpfängerMitte",
                           "ZSEmpfängerLinks",      "ZSPostvermerk",          "ZSAbsender",
                           "BetragLinksDrucken",    "BetragEntwerten",        "LesezoneTiefDrucken",
                           "DruckBranche",          "LesezoneCode40drucken",  "LesezoneGanzBedrucken",
                           "LesezoneBedrucken",     "DruckAnschriftKuvert",   "DruckAbsender",
                           "LeistungenDetailliert", "NachlassText",           "SkontoText",
                           "KopfDrucken",           "GutschriftTruncation",   "UebergangsZS"};
    EXPECT_EQ(prints[1].variables, slip);

    // F7 counts the selection: both letters are printed now, so unprinted
    // ones are none.
    interaction().clear();
    // Counting looks at the same boxes as printing: with the restriction to unprinted letters the
    // result is 0, without it 2.
    window.optAusgabe[ReminderLetters::A4Letter]->setChecked(true);
    window.chkUngedruckte->setChecked(true);
    window.press("F7");
    window.chkUngedruckte->setChecked(false);
    window.press("F7");
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{"Die von Ihnen gewählten Kriterien ergeben 0 Mahnungen.",
                           "Die von Ihnen gewählten Kriterien ergeben 2 Mahnungen."}));

    // A key without a form: the message with what to do, nothing printed or
    // marked.
    interaction().clear();
    // Takes away the form registered for the two-part slip, the key used while no three-part
    // option is set.
    Registry::remove("Formulare", "Mahnung Zahlschein 2-teilig");
    // The marks of the earlier prints are cleared, so the last check can show that the refused
    // print set none.
    exec("UPDATE Mahnung SET Ausgegeben = False, Bankbeleg = False");
    prints.clear();
    window.optAusgabe[ReminderLetters::PaymentSlip]->setChecked(true);
    window.press("F4");
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{
                  "Es wurde kein Formularname für den Formulartyp 'Mahnung Zahlschein 2-teilig' hinterlegt! "
                  "Mit 'Extras' - 'Formulare initialisieren' ergänzen Sie die Formulare, die das Programm "
                  "mitliefert; unter 'Extras' - 'Formulare' können Sie selbst eines zuordnen."});
    EXPECT_TRUE(prints.isEmpty());
    EXPECT_EQ(where("Ausgegeben = True OR Bankbeleg = True"), QList<qint64>());

    // F12: the options dialog on its payment-slip page.
    QString page;
    // If another dialog appeared, the cast would give null and the page would stay empty, which
    // fails the comparison. The answer closes the dialog as cancelled.
    interaction().answerDialog([&page](QDialog& dialog) {
        auto* options = qobject_cast<frmOptions*>(&dialog);
        page = options ? options->Tabs()->tabText(options->Tabs()->currentIndex()) : QString();
        return int(QDialog::Rejected);
    });
    window.press("F12");
    EXPECT_EQ(page, "Zahlschein");
}

TEST_F(ReminderLettersTest, DefaultProjectsPrintTheLettersWithTheirLines) {
    if (!PdfText::available())
        GTEST_FAIL() << "poppler-utils missing";
    setFirm({{"Code_Mahnspesen", 0}});
    // The name and address are filled in because the printed letter is searched for them.
    const long anna = dunnable(
        "1000", "Gruber", {{"Vorname", "Anna"}, {"Str", "Hauptplatz 1"}, {"PLZ", "8010"}, {"Ort", "Graz"}});
    const QDate lastMonth = kToday.addMonths(-1);
    // Two claims of one customer, 123,45 and 60,00. The run combines them into one letter with a
    // sum of 183,45. The total of 189,36 is 5,91 higher, which is what the run added for fees and
    // interest.
    claim(anna, 12345, lastMonth, lastMonth);
    claim(anna, 6000, lastMonth.addDays(1), lastMonth);
    // One customer gives one letter, however many claims are open.
    ASSERT_EQ(run(), 1);
    struct Case {
        int output;
        QStringList texts;
    };
    // The texts are those a new firm gets for the first level.
    const Case cases[] = {
        {ReminderLetters::A4Letter,
         {"Anna Gruber", "Hauptplatz 1", "123,45", "60,00", "183,45", "189,36",
          "Bei der Durchsicht unserer Buchhaltung haben wir festgestellt"}},
        {ReminderLetters::PaymentSlip,
         {"Anna Gruber", "123,45", "60,00", "189,36", "Kd. 1000",
          "binnen 14 Tagen zu überweisen. Sollten Sie inzwischen bezahlt haben"}},
        {ReminderLetters::SlipForA4Letter, {"Anna Gruber", "189,36", "32000", "Kd. 1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // The slip for an A4 letter belongs to a letter printed already.
        exec(QStringLiteral("UPDATE Mahnung SET Ausgegeben = %1")
                 .arg(c.output == ReminderLetters::SlipForA4Letter ? "True" : "False"));
        const QString pdf = env.file(QStringLiteral("Mahnung%1.pdf").arg(c.output));
        answerPrintToPdf(pdf);
        frmMahnung window;
        window.chkUngedruckte->setChecked(false);
        window.optAusgabe[c.output]->setChecked(true);
        window.MahnungenDrucken();
        // Line breaks and runs of blanks become single blanks, so that a sentence is found even
        // where the layout wraps it.
        const QString text = PdfText::text(pdf).simplified();
        for (const QString& expected : c.texts)
            EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
        // The preview marks nothing.
        EXPECT_EQ(where("AusgabeDatum Is Not Null OR Bankbeleg = True"), QList<qint64>());
    }
}

// The letters and their slips name the firm's bank by what was entered for
// it. A bank known only by IBAN and BIC shows no bank code or account, and a
// slip leaves out its code line, which would carry zeros; a bank known by
// its code and account shows them, and the code line carries them.
TEST_F(ReminderLettersTest, LettersAndSlipsShowTheBankAsEntered) {
    if (!PdfText::available())
        GTEST_FAIL() << "poppler-utils missing";
    Registry::setValue("Options\\CheckBox_Values", "GutschriftTruncation", "1");
    const long anna = dunnable("1000", "Gruber");
    claim(anna, 12345, kToday.addMonths(-1), kToday.addMonths(-1));
    ASSERT_EQ(run(), 1);
    const QString iban = "AT483200000001234567", bic = "RLNWATWW";
    // The SET clause for the bank table, the way the letter must name the bank, and the texts that
    // must or must not appear on the page.
    const struct {
        const char* bank;
        QString line; // as a letter names the bank
        // The IBAN itself contains the digits 32000 and 1234567, so the missing bank code and
        // account are recognised by their labels instead. The IBAN has no run of eleven zeros, so
        // finding one would mean an empty code line was printed.
        QStringList texts, absent;
    } banks[] = {
        {"BankBLZ = Null, BankKontonummer = Null, BankIBAN = 'AT483200000001234567', BankBIC = 'RLNWATWW'",
         "Raiffeisenbank, IBAN " + iban + ", BIC " + bic,
         {iban, bic},
         {"BLZ", "Konto", "00000000000"}},
        {"BankIBAN = Null, BankBIC = Null, BankBLZ = 32000, BankKontonummer = '1234567'",
         "Raiffeisenbank, BLZ 32000, Konto 1234567",
         {"32000", "1234567"},
         {iban, bic}},
    };
    // Every layout is printed with both banks. The two characters of the slip form are the values
    // of the two options, so "10" is the three-part slip and "11" the three-part slip printed like
    // the two-part one.
    const struct {
        const char* prefix;
        int output;
        const char* slipForm; // "3TeiligerZahlschein", "Druckform2TeiligerZS"
    } layouts[] = {
        {"Mahnung", ReminderLetters::A4Letter, "00"},
        {"Mahnung", ReminderLetters::PaymentSlip, "00"},
        {"Mahnung", ReminderLetters::PaymentSlip, "10"},
        {"Mahnung", ReminderLetters::PaymentSlip, "11"},
        {"Mahnung", ReminderLetters::SlipForA4Letter, "00"},
        {"Zahlungserinnerung", ReminderLetters::A4Letter, "00"},
        {"Zahlungserinnerung", ReminderLetters::PaymentSlip, "00"},
        {"Zahlungserinnerung", ReminderLetters::PaymentSlip, "10"},
        {"Zahlungserinnerung", ReminderLetters::PaymentSlip, "11"},
    };
    // Gives each print a file of its own, so a failed print cannot be mistaken for the result of
    // the one before.
    int n = 0;
    for (const auto& layout : layouts)
        for (const auto& bank : banks) {
            Registry::setValue("Options\\CheckBox_Values", "3TeiligerZahlschein",
                               QString(QChar(layout.slipForm[0])));
            Registry::setValue("Options\\CheckBox_Values", "Druckform2TeiligerZS",
                               QString(QChar(layout.slipForm[1])));
            // The options are read anew after they were set. The prefix takes the place of
            // "Mahnung" at the start of the key and so leads to the projects of the payment
            // reminder.
            const QString formKey = ReminderLetters::FormKey(layout.output, clsOption(), layout.prefix);
            SCOPED_TRACE(QString(formKey + ": " + bank.bank).toStdString());
            // There is no condition, so whichever bank the letter refers to has these values.
            exec(QStringLiteral("UPDATE Banken SET ") + bank.bank);
            const QString pdf = env.file(QStringLiteral("brief%1.pdf").arg(++n));
            answerPrintToPdf(pdf);
            // Prints without the window and its selection: the condition names the customer, so
            // the slip for an A4 letter comes although the letter was never marked as printed.
            // Without marking, the same letter serves for every layout.
            const LetterOutput::Outcome outcome =
                LetterOutput::Print({.output = layout.output,
                                     .formKey = formKey,
                                     .where = QStringLiteral(" WHERE DS.ID = %1").arg(anna),
                                     .marking = false});
            EXPECT_EQ(outcome.letters, 1);
            EXPECT_FALSE(interaction().messageTexts().join("\n").contains("Fehler"))
                << qPrintable(interaction().messageTexts().join("\n"));
            const QString text = PdfText::text(pdf).simplified();
            QStringList expected = bank.texts;
            // The sentence naming the bank is expected on the letter and on the slips that are
            // printed with it, but not on the slip that accompanies a separate A4 letter.
            if (layout.output != ReminderLetters::SlipForA4Letter)
                expected << "Bitte überweisen Sie auf: " + bank.line;
            // Only the bank known by its account has a code line, and only slips carry one. The
            // account is padded to eleven digits there; the sign after it tells it apart from the
            // same digits inside an IBAN.
            if (layout.output != ReminderLetters::A4Letter && !bank.texts.contains(iban))
                expected << "00001234567>"; // the account in the code line
            // The result is empty when all expected texts were found and none of the unwanted ones
            // was.
            EXPECT_EQ(PdfText::Mismatches(text, expected, bank.absent).join('\n').toStdString(), "")
                << qPrintable(text);
        }
}

// Every slip's code line asks what its box shows: a dunning slip the open
// amount with the letter's fees and interest, a payment reminder's slip the
// open amount alone, which is all its box shows.
TEST_F(ReminderLettersTest, EverySlipsCodeLineAsksWhatItsBoxShows) {
    if (!PdfText::available())
        GTEST_FAIL() << "poppler-utils missing";
    Registry::setValue("Options\\CheckBox_Values", "GutschriftTruncation", "1");
    const long anna = dunnable("1000", "Gruber");
    // The open amount of 225,74 with 5,00 in fees and 2,88 in interest makes 233,62, the amount
    // due on a dunning slip. The three values differ, so a missing part would show in the sum.
    letter(anna, 1,
           {{"BetragEUR", 225.74}, {"MahnspesenEUR", 5.0}, {"VerzugszinsenEUR", 2.88}, {"Ausgegeben", true}});
    // The box has the amount filled up with stars, and the code line has it in cents behind a plus
    // sign: 233,62 becomes +23362. The third text is the amount that belongs to the other kind of
    // letter and must not appear.
    const struct {
        const char* prefix;
        int output;
        const char* slipForm;               // "3TeiligerZahlschein", "Druckform2TeiligerZS"
        QString box, codeLine, otherAmount; // the box, the code line's amount, the other amount
    } slips[] = {
        {"Mahnung", ReminderLetters::PaymentSlip, "00", "******233,62", "+23362", "+22574"},
        {"Mahnung", ReminderLetters::PaymentSlip, "10", "******233,62", "+23362", "+22574"},
        {"Mahnung", ReminderLetters::PaymentSlip, "11", "******233,62", "+23362", "+22574"},
        {"Mahnung", ReminderLetters::SlipForA4Letter, "00", "******233,62", "+23362", "+22574"},
        {"Zahlungserinnerung", ReminderLetters::PaymentSlip, "00", "******225,74", "+22574", "+23362"},
        {"Zahlungserinnerung", ReminderLetters::PaymentSlip, "10", "******225,74", "+22574", "+23362"},
        {"Zahlungserinnerung", ReminderLetters::PaymentSlip, "11", "******225,74", "+22574", "+23362"},
    };
    int n = 0;
    for (const auto& slip : slips) {
        Registry::setValue("Options\\CheckBox_Values", "3TeiligerZahlschein",
                           QString(QChar(slip.slipForm[0])));
        Registry::setValue("Options\\CheckBox_Values", "Druckform2TeiligerZS",
                           QString(QChar(slip.slipForm[1])));
        // Built after both options are set, since the key depends on them and on the prefix.
        const QString formKey = ReminderLetters::FormKey(slip.output, clsOption(), slip.prefix);
        SCOPED_TRACE(formKey.toStdString());
        const QString pdf = env.file(QStringLiteral("zahlschein%1.pdf").arg(++n));
        answerPrintToPdf(pdf);
        const LetterOutput::Outcome outcome =
            LetterOutput::Print({.output = slip.output,
                                 .formKey = formKey,
                                 .where = QStringLiteral(" WHERE DS.ID = %1").arg(anna),
                                 .marking = false});
        EXPECT_EQ(outcome.letters, 1);
        const QString text = PdfText::text(pdf).simplified();
        // Box and code line are checked together, so a slip that shows one amount and asks for the
        // other fails.
        EXPECT_EQ(
            PdfText::Mismatches(text, {slip.box, slip.codeLine}, {slip.otherAmount}).join('\n').toStdString(),
            "")
            << qPrintable(text);
    }
}

// Payment slips print one job per letter; sent to a PDF file they go into
// one file, named once, and are marked once it is written.
TEST_F(ReminderLettersTest, PaymentSlipsToAPdfFileGoIntoOneFile) {
    if (!PdfText::available())
        GTEST_FAIL() << "poppler-utils missing";
    // Three letters, so the output consists of three print jobs.
    for (const auto& [knr, name] : {std::pair{"1000", "Gruber"}, {"2000", "Huber"}, {"3000", "Moser"}})
        letter(dunnable(knr, name), 1);
    // Chooses the PDF medium in the print options. Any other dialog is rejected, so it cannot pass
    // for the options dialog.
    interaction().answerDialog([](QDialog& dialog) {
        auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
        if (options)
            options->setMedium("PDF");
        return int(options ? QDialog::Accepted : QDialog::Rejected);
    });
    const QString pdf = env.file("Zahlscheine.pdf");
    interaction().answerFile(pdf);
    frmMahnung window;
    window.optAusgabe[ReminderLetters::PaymentSlip]->setChecked(true);
    window.MahnungenDrucken();

    // Counts how often a file name was asked for. One question for three jobs shows that the later
    // jobs reuse the first answer.
    int saves = 0;
    for (const auto& request : interaction().requests())
        saves += request.kind == "save" ? 1 : 0;
    EXPECT_EQ(saves, 1);
    const QString text = PdfText::text(pdf);
    for (const char* name : {"Gruber", "Huber", "Moser"})
        EXPECT_TRUE(text.contains(name)) << name << "\n" << qPrintable(text);
    // Unlike the preview, a written PDF file counts as printed, and each of the three slips is
    // marked.
    EXPECT_EQ(where("Bankbeleg = True").size(), 3);
    // The print ends saying what it did; printed again, nothing is left.
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Mahnungen ausgegeben: 3\r\nAls gedruckt markiert: 3"});
    interaction().clear();
    window.MahnungenDrucken();
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Mahnungen ausgeben: nichts zu tun.\r\nDie gewählten Kriterien ergeben keine "
                          "Mahnungen.\r\nAlle diese Mahnungen sind schon gedruckt (\"Nur bisher ungedruckte "
                          "ausgeben\")."});
}

// A selection without letters prints nothing and says which choice left
// none, in the order the window shows them; a slip for an A4 letter whose
// letter is not marked printed yet tells to print and mark the letter first.
TEST_F(ReminderLettersTest, AnEmptySelectionSaysWhichChoiceLeftNoLetter) {
    using ReminderLetters::Selection;
    constexpr int kSlip = ReminderLetters::SlipForA4Letter;
    // Asks for the reason with the same selection that is run below, so both see the same choices.
    const auto reason = [this](const Selection& selection) {
        return ReminderLetters::WhyEmpty(db->GetConnection(), selection);
    };
    // The table has no letter yet, so this reason comes before any of the choices is looked at.
    EXPECT_TRUE(reason(Selection{}).startsWith("Es gibt noch keine Mahnung")) << qPrintable(reason({}));
    // One letter that is printed along with its slip and one that is not printed at all: between
    // them they cover each printed state the cases need.
    letter(dunnable("1000", "Anna"), 1, {{"Ausgegeben", true}, {"Bankbeleg", true}});
    letter(dunnable("2000", "Bert"), 2);
    const QString unprinted = "(\"Nur bisher ungedruckte ausgeben\").";
    // Each case passes the earlier choices and fails at the one it is named after. With the third
    // box alone, for example, the letter of customer 2000 is in range and unprinted but has level
    // 2, so the levels are given as the reason. An open end of the range appears as "[Letzter]". A
    // start date of 14.12. is one day after the letters were created.
    const struct {
        const char* name;
        Selection selection;
        QString reason;
    } cases[] = {
        {"range",
         {.knrVon = "3000"},
         "Im Kundennummernbereich von \"3000\" bis \"[Letzter]\" liegt keine Mahnung."},
        {"date",
         {.datumVon = kToday.addDays(1)},
         "Keine dieser Mahnungen ist am 14.12.2026 oder später erstellt (\"Mahnungsdatum ab\")."},
        {"letter printed", {.knrBis = "1000"}, "Alle diese Mahnungen sind schon gedruckt " + unprinted},
        {"levels",
         {.levels = {false, false, true}},
         "Keine dieser Mahnungen hat eine der angehakten Mahnstufen."},
        {"criteria",
         {.criteria = {"DS.KNR = '1'"}},
         "Die mit F5 gewählten Kriterien schließen alle diese Mahnungen aus."},
        {"slip before its letter",
         {.knrVon = "2000", .output = kSlip},
         "Keine dieser Mahnungen ist als gedruckt markiert. Der Zahlschein für eine A4-Mahnung gehört zu "
         "einer "
         "gedruckten Mahnung: drucken Sie zuerst die A4-Mahnungen mit \"Als gedruckt markieren\", dann ihre "
         "Zahlscheine."},
        {"slip printed",
         {.knrBis = "1000", .output = kSlip},
         "Alle diese Mahnungen haben ihren Zahlschein schon " + unprinted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A reason makes sense only for a selection that is really empty, so this is made sure of
        // first.
        ASSERT_TRUE(selected(c.selection).isEmpty());
        EXPECT_EQ(reason(c.selection), c.reason);
    }
    // The language is switched only while the text is fetched and is back before the check, so
    // later tests run in German again.
    Globales::AktuelleSprache = 1;
    const QString italian = reason({.knrVon = "2000", .output = kSlip});
    Globales::AktuelleSprache = 0;
    EXPECT_TRUE(italian.startsWith("Nessuno di questi solleciti è segnato come stampato."))
        << qPrintable(italian);
}

// The slips for A4 letters of letters not yet marked printed: the window
// says so instead of a print error. Printed and marked, the letters then
// get their slips, and the window tells how many it printed.
TEST_F(ReminderLettersTest, SlipsForA4LettersBeforeTheirLettersSayWhatIsMissing) {
    ASSERT_TRUE(PdfText::available());
    const QDate lastMonth = kToday.addMonths(-1);
    // These letters come from a real dunning run, which leaves them unmarked; that is the state in
    // which their slips are not available yet.
    for (const auto& [knr, name] : {std::pair{"1000", "Gruber"}, {"2000", "Huber"}})
        claim(dunnable(knr, name), 12345, lastMonth, lastMonth);
    ASSERT_EQ(run(), 2);
    frmMahnung window;
    window.optAusgabe[ReminderLetters::SlipForA4Letter]->setChecked(true);
    window.press("F4");
    // One message, no print error.
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    const QString said = interaction().messageTexts().first();
    EXPECT_TRUE(said.startsWith("Mahnungen ausgeben: nichts zu tun.\r\nDie gewählten Kriterien ergeben keine "
                                "Mahnungen.\r\nKeine dieser Mahnungen ist als gedruckt markiert."))
        << qPrintable(said);

    // The order matters: printing the A4 letters marks them, and only then does the second pass
    // find letters to print slips for.
    for (const int output : {ReminderLetters::A4Letter, ReminderLetters::SlipForA4Letter}) {
        SCOPED_TRACE(output);
        interaction().clear();
        const QString pdf = env.file(QStringLiteral("Ausgabe%1.pdf").arg(output));
        // Prints into a file, which counts as printed and sets the marks, unlike the preview used
        // for the PDF checks further up.
        answerPrintToPdfFile(pdf);
        window.optAusgabe[output]->setChecked(true);
        window.press("F4");
        EXPECT_EQ(interaction().messageTexts(),
                  QStringList{"Mahnungen ausgegeben: 2\r\nAls gedruckt markiert: 2"});
        const QString text = PdfText::text(pdf);
        EXPECT_EQ(PdfText::pageCount(pdf), 2) << qPrintable(text); // a page for each letter
        EXPECT_EQ(PdfText::Mismatches(text, {"Gruber", "Huber"}, {}), QStringList()) << qPrintable(text);
    }
    // Both columns are set for both letters: the first pass marked the letter, the second its
    // slip.
    EXPECT_EQ(where("Ausgegeben = True AND Bankbeleg = True").size(), 2);
}

} // namespace
