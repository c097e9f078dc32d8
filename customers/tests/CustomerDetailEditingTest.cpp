/*
 * Tests the rules and the saving behind the customer editor without opening its window.
 * Table-driven tests pass plain values to CustomerDetailRules; the CustomerDetailSave tests bind a
 * few text boxes to a clsDS, save through a CustomerDetailEditor and read the database back to see
 * what was written or undone. Questions are answered from a queue, so answers must be given in the
 * order in which the editor asks. Two tests start a second process on the same database, one that
 * holds a write and one that saves the same customer numbers. Language, hooks and busy wait
 * outlive a single test and are put back after use.
 */
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "customers/CustomerDetailEditor.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerDetailRules.h"
#include "customers/clsDS.h"
#include "customers/tests/support/CustomerFixture.h"
#include "testsupport/SecondProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <functional>

namespace {

using CustomerDetailRules::CustomerEntries;

// Entries that pass every check.
CustomerEntries validEntries() {
    // The tests start here and break one thing at a time. A new check in EingabenPruefen() needs a
    // passing value here, or every row of the table below gets a second message and fails.
    CustomerEntries e;
    // Selections count from 0, and -1 stands for nothing chosen, so 0 is a valid billing mode. The
    // number of advance payments may be 0 only because of this mode; with mode 2 it is refused.
    e.abrechnungsart = 0;
    e.anzahlAkonto = 0;
    // Form kind 0 would ask for bank code and account number; kind 1 does without them.
    e.formular = 1;
    e.geselle = 1;
    e.ortsklasse = 1;
    e.zahlungsbedingungRfk = 1;
    e.zahlungsbedingungArtikel = 1;
    e.knr = QStringLiteral("100");
    e.name = QStringLiteral("Maier");
    e.matchcode = QStringLiteral("MAIER");
    e.plz = QStringLiteral("8010");
    e.ort = QStringLiteral("Graz");
    // A position of "0" passes as long as the customer depends on no other.
    e.reihenfolge = QStringLiteral("0");
    return e;
}

// One row of the table: a change that breaks valid entries in a single respect, and the complete
// message expected for it in each language.
struct CheckCase {
    const char* what;
    std::function<void(CustomerEntries&)> change;
    const char* german;
    const char* italian;
};

// The whole list of messages is compared, so a change may trip one check only. Some rows rely on a
// value from validEntries(): "advance payments 0" changes just the mode, and the 0 already there
// becomes wrong. "No number" uses a blank, which counts as empty, and the trade/private choice is
// required only when it is shown.
const CheckCase kChecks[] = {
    {"no billing mode", [](CustomerEntries& e) { e.abrechnungsart = -1; },
     "> Keine Auswahl der Abrechnungsart!", "> Nessuna selezione del tipo di conteggio!"},
    {"advance payments not chosen",
     [](CustomerEntries& e) {
         // The mode has to ask for advance payments. The missing choice (-1) then gives only its
         // own message and not also the one about a number of 0.
         e.abrechnungsart = 1;
         e.anzahlAkonto = -1;
     },
     "> Keine Auswahl der Anzahl der Akontos!", "> Nessuna selezione del numero di acconti!"},
    {"advance payments 0", [](CustomerEntries& e) { e.abrechnungsart = 2; },
     "> Die Anzahl der Akontos muß bei Abrechnungsart \"Akontierung\" und \"Akontierung mit Endabrechung\" "
     "größer "
     "als 0 sein!",
     "> Il numero degli acconti deve esser superiore a 0 negli ambiti 'Acconti' e 'Acconti con conteggio "
     "finale'!"},
    {"no form kind", [](CustomerEntries& e) { e.formular = -1; }, "> Keine Auswahl der Formularart!",
     "> Nessuna selezione del tipo di modulo!"},
    {"bank collection without account",
     [](CustomerEntries& e) {
         // Only the bank code is filled in. One missing half is enough for the message.
         e.formular = 0;
         e.blz = QStringLiteral("12000");
     },
     "> Bei Bankeinzug müssen die BLZ und die Kontonummer des Kunden ausgefüllt werden!",
     "Sui mandati bancari devono essere inseriti le coordinate bancarie e il numero di conto del cliente!"},
    {"no journeyman", [](CustomerEntries& e) { e.geselle = -1; }, "> Keine Auswahl des Stammgesellen!",
     "> Nessuna selezione dell'operaio!"},
    {"no location class", [](CustomerEntries& e) { e.ortsklasse = -1; }, "> Keine Auswahl der Ortsklasse!",
     "> Nessuna selezione delle classi di residenza!"},
    {"no sweep payment term", [](CustomerEntries& e) { e.zahlungsbedingungRfk = -1; },
     "> Keine Auswahl der Zahlungsbedingungen für Rauchfangkehrerrechnungen!",
     "> Nessuna selezione delle condizioni di pagamento per le fatture di spazzatura camini!"},
    {"no article payment term", [](CustomerEntries& e) { e.zahlungsbedingungArtikel = -1; },
     "> Keine Auswahl der Zahlungsbedingungen für Artikelrechnungen!",
     "> Nessuna selezione delle condizioni di pagamento per le fatture articoli!"},
    {"trade/private shown, none chosen", [](CustomerEntries& e) { e.gewerbePrivatShown = true; },
     "> Keine Auswahl Privat/Gewerbe!", "> Nessuna selezione Privato/professionale!"},
    {"no number", [](CustomerEntries& e) { e.knr = QStringLiteral(" "); },
     "> Sie haben keine Kundennummer eingegeben!", "> Nessun codice cliente é stato inserito!"},
    {"no name", [](CustomerEntries& e) { e.name.clear(); }, "> Sie haben keinen Namen eingegeben!",
     "> Nessun nome é stato inserito!"},
    {"no matchcode", [](CustomerEntries& e) { e.matchcode.clear(); },
     "> Sie haben keinen Matchcode eingegeben!", "> Nessun matchcode é stato inserito!"},
    {"no postcode", [](CustomerEntries& e) { e.plz.clear(); },
     "> Sie haben keine Postleitzahl (PLZ) eingegeben!", "> Nessun CAP é stato inserito!"},
    {"no town", [](CustomerEntries& e) { e.ort.clear(); }, "> Sie haben keinen Ort eingegeben!",
     "> Nessun luogo é stato inserito!"},
    {"chained without position", [](CustomerEntries& e) { e.abhaengigVon = QStringLiteral("200"); },
     "> Sie haben dem verketteten Objekt keine Reihenfolge zugewiesen!",
     "> L'oggetto collegato non é stato inserito in alcuna sequenza!"},
    {"invoice street without invoice name",
     [](CustomerEntries& e) { e.rechStrasse = QStringLiteral("Gasse 1"); },
     "> Sie haben keinen Rechnungs-Namen eingegeben, obwohl der Rechnungs-Ort/PLZ ausgefüllt wurde!",
     "> Nessun nome a cui inviare la fattura é stato inserito sebbene il prospetto 'luogo/CAP-Fattura' sia "
     "stato "
     "compilato!"},
};

// The language is a global value, so the destructor sets it back to 0 (German); it runs after a
// failed check too.
class SaveChecks : public ::testing::TestWithParam<CheckCase> {
protected:
    ~SaveChecks() override { Globales::AktuelleSprache = 0; }
};

TEST_P(SaveChecks, EachFailedCheckGivesItsMessageInBothLanguages) {
    CustomerEntries entries = validEntries();
    GetParam().change(entries);
    Globales::AktuelleSprache = 0;
    // Comparing with a list of one element also proves that no other check has responded.
    EXPECT_EQ(CustomerDetailRules::EingabenPruefen(entries),
              QStringList{QString::fromUtf8(GetParam().german)});
    Globales::AktuelleSprache = 1;
    EXPECT_EQ(CustomerDetailRules::EingabenPruefen(entries),
              QStringList{QString::fromUtf8(GetParam().italian)});
}

// The tests are named by the index of their row, beginning with 0, so inserting a row shifts the
// names of those behind it.
INSTANTIATE_TEST_SUITE_P(Table, SaveChecks, ::testing::ValuesIn(kChecks));

TEST(SaveChecksTogether, ValidEntriesPassAndFailuresAreCollectedInOrder) {
    EXPECT_TRUE(CustomerDetailRules::EingabenPruefen(validEntries()).isEmpty());
    CustomerEntries entries = validEntries();
    entries.abhaengigVon = QStringLiteral("200"); // position "00" is not exactly "0"
    entries.reihenfolge = QStringLiteral("00");
    EXPECT_TRUE(CustomerDetailRules::EingabenPruefen(entries).isEmpty());
    // The name is broken first and the billing mode second, yet the message about the mode comes
    // first: the order is that of the checks, not that of the changes.
    entries.name.clear();
    entries.abrechnungsart = -1;
    const QStringList messages = CustomerDetailRules::EingabenPruefen(entries);
    ASSERT_EQ(messages.size(), 2);
    // Each message is followed by a line break, including the last one.
    EXPECT_EQ(CustomerDetailRules::JoinedMessages(messages), messages[0] + "\n" + messages[1] + "\n");
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Abrechnungsart")));
}

TEST(CustomerNumbers, IncrementKeepsTheWidthAndGrowsWhenNeeded) {
    struct Case {
        const char* knr;
        int step;
        const char* next;
    };
    // The result is filled up with zeros to the old width, so "00999" becomes "01000", and grows
    // only when the digits no longer fit, as from "99" to "100". Texts that are not purely digits,
    // and the empty text, come back unchanged.
    const Case cases[] = {{"00999", 1, "01000"}, {"0120", 10, "0130"}, {"00120", 10, "00130"},
                          {"99", 1, "100"},      {"K-12", 1, "K-12"},  {"", 1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CustomerDetailRules::IncrementedNumber(QString::fromLatin1(c.knr), c.step),
                  QString::fromLatin1(c.next))
            << c.knr;
}

TEST(CustomerNumbers, NextFreeNumberWalksInStepsPastTakenNumbers) {
    struct Case {
        const char* typed;
        QSet<qint64> taken;
        std::optional<qint64> proposal;
    };
    // In the first row 1000, 1010 and 1020 are taken, so the walk stops at 1030; that 1040 is
    // taken no longer matters. A typed text that is not a number gives no proposal at all.
    const Case cases[] = {
        {"1000", {1000, 1010, 1020, 1040}, 1030},
        {"1010", {1000, 1010, 1020}, 1030},
        // numbers not spaced by the step: the proposal is still free
        {"1000", {1000, 1005, 1010, 1020}, 1030},
        // "10000" sorts between "1000" and "1010" as text; it must not end the walk early
        {"1000", {1000, 10000, 1010}, 1020},
        {"ABC", {1000}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomerDetailRules::NextFreeNumber(QString::fromLatin1(c.typed), 10, c.taken), c.proposal)
            << c.typed;
}

TEST(CustomerNumbers, UpDownButtonsStayInTheirRange) {
    using CustomerDetailRules::Stepper;
    struct Case {
        Stepper stepper;
        const char* text;
        bool up;
        const char* next;
    };
    // Reihenfolge moves in tens between 0 and 100, so "95" up stops at 100. Zaehler moves by one
    // from 0 to 99, Teiler by one from 1 to 99. Unreadable text is replaced by a limit: for
    // Reihenfolge the one in the direction of the button, for Zaehler and Teiler the lower one in
    // the cases shown.
    const Case cases[] = {
        {Stepper::Reihenfolge, "95", true, "100"}, {Stepper::Reihenfolge, "30", true, "40"},
        {Stepper::Reihenfolge, "5", false, "0"},   {Stepper::Reihenfolge, "30", false, "20"},
        {Stepper::Reihenfolge, "x", true, "100"},  {Stepper::Reihenfolge, "x", false, "0"},
        {Stepper::Zaehler, "99", true, "99"},      {Stepper::Zaehler, "0", false, "0"},
        {Stepper::Zaehler, "7", true, "8"},        {Stepper::Zaehler, "", true, "0"},
        {Stepper::Teiler, "1", false, "1"},        {Stepper::Teiler, "4", false, "3"},
        {Stepper::Teiler, "99", true, "99"},       {Stepper::Teiler, "?", false, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomerDetailRules::SteppedValue(c.stepper, c.text, c.up), QString::fromLatin1(c.next))
            << c.text << (c.up ? " up" : " down");
}

TEST(Matchcode, RuleOnTheNameBox) {
    using CustomerDetailRules::MatchcodeAction;
    using CustomerDetailRules::MatchcodeOnLeavingName;
    // The matchcode is the first seven letters in capitals, and the umlaut counts as one letter. A
    // shorter name is used whole.
    EXPECT_EQ(CustomerDetailRules::MatchcodeOf(QStringLiteral("Müllerbauer")), QStringLiteral("MÜLLERB"));
    EXPECT_EQ(CustomerDetailRules::MatchcodeOf(QStringLiteral("Ox")), QStringLiteral("OX"));
    // An empty matchcode is filled without a question, even with both flags off. Otherwise the
    // question needs the last flag set and the third one clear, and it is left out when the name
    // would give the same matchcode again.
    EXPECT_EQ(MatchcodeOnLeavingName("Huber", "", false, false), MatchcodeAction::SetFromName);
    EXPECT_EQ(MatchcodeOnLeavingName("Huber", "MAIER", false, true), MatchcodeAction::Ask);
    EXPECT_EQ(MatchcodeOnLeavingName("Huber", "MAIER", true, true), MatchcodeAction::Keep);
    EXPECT_EQ(MatchcodeOnLeavingName("Huber", "MAIER", false, false), MatchcodeAction::Keep);
    EXPECT_EQ(MatchcodeOnLeavingName("Huber", "HUBER", false, true), MatchcodeAction::Keep);
    // The quotation mark in O'NEIL appears doubled in the question.
    EXPECT_EQ(CustomerDetailRules::MatchcodeQuestion("O'NEIL", "HUBER"),
              QStringLiteral("Wollen Sie den Matchcode 'O''NEIL' mit 'HUBER' überschreiben?"));
}

// The save on a few bound boxes, as the editor window hands them to clsDS.
class CustomerDetailSave : public CustomerFixture {
protected:
    CustomerDetailSave() {
        CustomerDetailHooks::Reset();
        // The customer's tariff is calculated up to December 2008. The marks tested below all lie
        // after that month.
        maier = addCustomer("100", "Maier", {{"TarifberJahr", 2008}, {"TarifberMonat", 12}});
        head = addCustomer("200", "Kopf");
        exec("INSERT INTO DLIst (ID, KundenNr, LNRNr) VALUES (1, " + QString::number(maier) + ", '0010');");
        // March, June and September 2009 are done but not marked as calculated. An "up to" month
        // of June must therefore take in the first two and leave out the third.
        for (int month : {3, 6, 9})
            exec(QStringLiteral(
                     "INSERT INTO DLIstDetail (ID_DLIst, Jahr, Monat, Durchgefuehrt, Tarifberechnet) "
                     "VALUES (1, 2009, %1, True, False);")
                     .arg(month));
        knr->setObjectName(QStringLiteral("txtKNR"));
        // The tag ties the box to its column, named in the third part. clsDS fills and saves the
        // boxes by these tags.
        knr->setProperty("tag", QStringLiteral("DB;DS;KNR;A"));
        name->setProperty("tag", QStringLiteral("DB;DS;Name1;A"));
        dependency->setProperty("tag", QStringLiteral("DB;DS;AbhaengigVon;A"));
        customers.FormControls({knr, name, dependency});
        customers.Requery(); // the class opened before the rows were added
        // The row has to be chosen before the boxes are filled. What FillForm() shows is also what
        // a later save compares with the stored row, to notice changes made elsewhere.
        customers.KundeID(maier);
        customers.FillForm();
    }
    ~CustomerDetailSave() override { CustomerDetailHooks::Reset(); }

    // Saves what is in the boxes at this moment, as the window would. The position is set to "10"
    // because a customer with a head would fail the check with "0". Through the callback the
    // editor can replace or empty the dependency box, which the chaining tests depend on.
    CustomerDetailEditor::SaveResult save(CustomerDetailEditor& editor) {
        CustomerEntries entries = validEntries();
        entries.knr = knr->text();
        entries.name = name->text();
        entries.abhaengigVon = dependency->text();
        entries.reihenfolge = QStringLiteral("10");
        return editor.KundeSpeichern(entries, {"12", "2009", "06", "2009"},
                                     [this](const QString& text) { dependency->setText(text); });
    }
    // Counts over the whole table, which works because only the fixture's three lines are in it.
    long markedLines() {
        return scalar("SELECT COUNT(*) FROM DLIstDetail WHERE Tarifberechnet = True;").toLongLong();
    }

    long maier = 0, head = 0;
    // Owns the three text boxes as their parent and must be declared before them. The clsDS comes
    // last, so it is destroyed first, while the boxes it was given still exist.
    QWidget form;
    QLineEdit* knr = new QLineEdit(&form);
    QLineEdit* name = new QLineEdit(&form);
    QLineEdit* dependency = new QLineEdit(&form);
    clsDS customers;
};

TEST_F(CustomerDetailSave, ChangedMarksAndTheRowAreWrittenTogether) {
    CustomerDetailEditor editor(customers, {.bundesland = 1});
    editor.CheckTariffUpTo("06", "2009");
    // June 2009 differs from the stored December 2008. This flag makes the save ask about the
    // marks.
    ASSERT_TRUE(editor.tariffChanged);
    name->setText(QStringLiteral("Maier-Neu"));
    interaction().answerMessage(MsgResult::Yes); // take the marks over
    EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::Saved);
    EXPECT_EQ(scalar("SELECT Name1 FROM DS WHERE ID = " + QString::number(maier)).toString(), "Maier-Neu");
    EXPECT_EQ(markedLines(), 2); // March and June, not September
    // The flag is cleared by a successful save, so the next one does not ask about the same marks
    // again.
    EXPECT_FALSE(editor.tariffChanged);
    EXPECT_TRUE(interaction().messageTexts().contains("Speichern erfolgreich!"));
}

TEST_F(CustomerDetailSave, FailedRowWriteTakesBackMarksAndHeadConversion) {
    CustomerDetailEditor editor(customers, {.bundesland = 1});
    editor.CheckTariffUpTo("06", "2009");
    dependency->setText(QStringLiteral("200"));
    editor.dependencyChanged = true;
    name->setText(QString(200, QLatin1Char('x'))); // longer than Name1 holds: the row write fails
    // The answers are taken in this order, head first and marks second. Swapped, each would go to
    // the wrong question.
    interaction().answerMessage(MsgResult::OK);    // the head becomes a group-invoice customer
    interaction().answerMessage(MsgResult::Yes);   // take the marks over
    EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::Failed);
    // Both questions were agreed to, yet neither change may remain: marks, head and row are kept
    // or undone together.
    EXPECT_EQ(markedLines(), 0);
    EXPECT_EQ(scalar("SELECT Grossrechnung FROM DS WHERE ID = " + QString::number(head)).toInt(), 0);
    EXPECT_EQ(scalar("SELECT Name1 FROM DS WHERE ID = " + QString::number(maier)).toString(), "Maier");
    EXPECT_TRUE(interaction().messageTexts().contains("Speichern NICHT erfolgreich!"));
    // After this failure the flag is no longer set, unlike after HeadMissing in the next test,
    // where it stays.
    EXPECT_FALSE(editor.dependencyChanged);
}

TEST_F(CustomerDetailSave, ChainingDecisions) {
    CustomerDetailEditor editor(customers, {.bundesland = 1});
    // a head that does not exist stops the save before anything is written
    dependency->setText(QStringLiteral("999"));
    editor.dependencyChanged = true;
    EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::HeadMissing);
    // The flag stays set so that the next save checks the head again.
    EXPECT_TRUE(editor.dependencyChanged);
    EXPECT_TRUE(interaction().messageTexts().last().contains("'999' existiert nicht"));

    // a plain head becomes a group-invoice customer outside federal state 4
    dependency->setText(QStringLiteral("200"));
    // The flag is still set from the refused save above, so the new head is checked without
    // setting it once more.
    EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::Saved);
    EXPECT_NE(scalar("SELECT Grossrechnung FROM DS WHERE ID = " + QString::number(head)).toInt(), 0);
    EXPECT_EQ(scalar("SELECT AbhaengigVon FROM DS WHERE ID = " + QString::number(maier)).toString(), "200");

    // a head depending on another: Yes takes the head's head
    const long third = addCustomer("300", "Dritter", {{"AbhaengigVon", "200"}, {"Grossrechnung", true}});
    Q_UNUSED(third);
    const long fourth = addCustomer("400", "Vierter");
    // The two customers were added behind the back of clsDS, which finds them only after a new
    // query. The third depends on 200 itself, so hanging the fourth below it would give a chain of
    // two steps.
    customers.Requery();
    customers.KundeID(fourth);
    customers.FillForm();
    dependency->setText(QStringLiteral("300"));
    editor.dependencyChanged = true;
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::Saved);
    // The editor has changed the box through the callback, from 300 to the head of 300.
    EXPECT_EQ(dependency->text(), "200");

    // a customer heading others cannot be chained: the box is emptied, the save goes on
    customers.KundeID(head);
    // The first customer has depended on this one since the second save above, so it is a head and
    // may not get one itself.
    customers.FillForm();
    dependency->setText(QStringLiteral("400"));
    editor.dependencyChanged = true;
    EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::Saved);
    // Saved is the result even though the wish was not granted; what was stored must agree with
    // the emptied box.
    EXPECT_EQ(dependency->text(), "");
    EXPECT_TRUE(
        scalar("SELECT AbhaengigVon FROM DS WHERE ID = " + QString::number(head)).toString().isEmpty());
}

TEST_F(CustomerDetailSave, FederalStateFourOnlyTellsAboutAPlainHead) {
    CustomerDetailEditor editor(customers, {.bundesland = 4});
    dependency->setText(QStringLiteral("200"));
    editor.dependencyChanged = true;
    EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::Saved);
    // The same steps with federal state 1 convert the head. Here it stays as it was and only a
    // message appears, while the save itself succeeds.
    EXPECT_EQ(scalar("SELECT Grossrechnung FROM DS WHERE ID = " + QString::number(head)).toInt(), 0);
    EXPECT_TRUE(
        interaction().messageTexts().join("|").contains("weder Grossrechnungskunde noch Hauptobjekt"));
}

TEST_F(CustomerDetailSave, MarksAreNotComparedForModeTwoOrNewCustomers) {
    CustomerDetailEditor editor(customers, {});
    // The customer is calculated up to this very month, so there is nothing to compare.
    editor.CheckTariffUpTo("12", "2008");
    EXPECT_FALSE(editor.tariffChanged);
    // Text that is no month is passed over without an error.
    editor.CheckTariffUpTo("x", "2009");
    EXPECT_FALSE(editor.tariffChanged);
    editor.Neu = true;
    editor.CheckTariffUpTo("01", "2009");
    EXPECT_FALSE(editor.tariffChanged);
    // Has to be cleared again; otherwise the flag for a new customer would hide whether the
    // billing mode has any effect.
    editor.Neu = false;
    exec("UPDATE DS SET AbrechArt = 2 WHERE ID = " + QString::number(maier));
    // The mode was changed directly in the database, and clsDS sees it only after a new query.
    customers.Requery();
    editor.CheckTariffUpTo("01", "2009");
    EXPECT_FALSE(editor.tariffChanged);
}

TEST_F(CustomerDetailSave, TakenNumberOfANewCustomerProposesTheNextFreeOne) {
    addCustomer("1000", "A");
    addCustomer("1010", "B");
    addCustomer("1020", "C");
    addCustomer("1040", "D");
    // The step of 10 leads from 1000 over the taken 1010 and 1020 to 1030.
    CustomerDetailEditor editor(customers, {.abstandKNR = 10});
    QString typed = QStringLiteral("1000");
    interaction().answerMessage(MsgResult::No);
    EXPECT_EQ(editor.CheckNewNumber(typed), CustomerDetailEditor::NumberCheck::KeepFocus);
    // The question names the customer who has the number, here A.
    EXPECT_TRUE(interaction().messageTexts().last().contains("(A)"));
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(editor.CheckNewNumber(typed), CustomerDetailEditor::NumberCheck::Proposed);
    // On Yes the proposal is written into the variable passed in, as the window's number box would
    // receive it.
    EXPECT_EQ(typed, "1030");
    typed = QStringLiteral("1035");
    // A free number is accepted as typed, even if it does not fit the step of 10.
    EXPECT_EQ(editor.CheckNewNumber(typed), CustomerDetailEditor::NumberCheck::Accepted);
}

TEST_F(CustomerDetailSave, MatchcodeQuestionIsAskedOncePerCustomer) {
    CustomerDetailEditor editor(customers, {.nachfrageMatchcode = true});
    interaction().answerMessage(MsgResult::No);
    EXPECT_EQ(editor.MatchcodeAfterName("Huber", "MAIER"), "MAIER");
    EXPECT_EQ(editor.MatchcodeAfterName("Huber", "MAIER"), "MAIER"); // not asked again
    // Changing the customer allows the question again. Without this call the Yes below would never
    // be used.
    editor.CustomerChanged();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(editor.MatchcodeAfterName("Huber", "MAIER"), "HUBER");
    // Three calls but two questions, since the second call was silent.
    EXPECT_EQ(interaction().messageTexts().size(), 2);
}

TEST_F(CustomerDetailSave, ATakenNumberOfANewCustomerGivesOneQuestionAndWritesNothing) {
    CustomerDetailEditor editor(customers, {.bundesland = 1, .abstandKNR = 10});
    editor.Neu = true;
    customers.FillNeu();
    // The number is already taken, and the same customer is also entered as head. This brings up
    // both questions in one save.
    knr->setText(QStringLiteral("200")); // the head's number
    name->setText(QStringLiteral("Neu"));
    dependency->setText(QStringLiteral("200"));
    const QVariant customersBefore = scalar("SELECT Count(*) FROM DS;");
    const struct {
        int answer;
        // 200 plus the step of 10 gives 210, which is free.
        const char* proposal;
    } cases[] = {{MsgResult::No, ""}, {MsgResult::Yes, "210"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The messages are counted below, so each round must begin with an empty log.
        interaction().clear();
        // Set in each round, so that the question about the head comes up both times.
        editor.dependencyChanged = true;
        interaction().answerMessage(MsgResult::OK); // the head is made a group-invoice customer …
        interaction().answerMessage(c.answer);      // … the number is taken
        EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::NumberTaken);
        // The result is the same for both answers. On Yes the proposal is only made available;
        // nothing is saved under it yet.
        EXPECT_EQ(editor.NumberProposal(), c.proposal);
        const QStringList texts = interaction().messageTexts();
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts[1].startsWith("Es gibt bereits einen Kunden mit dieser Kundennummer (Kopf)."))
            << qPrintable(texts[1]);
        // Nothing half saved: no row, and the head is not converted.
        EXPECT_EQ(scalar("SELECT Count(*) FROM DS;"), customersBefore);
        EXPECT_EQ(scalar("SELECT Grossrechnung FROM DS WHERE ID = " + QString::number(head)).toInt(), 0);
    }
}

TEST_F(CustomerDetailSave, ARowChangedAtAnotherWorkstationIsNotOverwrittenWithoutAWord) {
    CustomerDetailEditor editor(customers, {.bundesland = 1});
    const QString stored = "SELECT Name1 FROM DS WHERE ID = " + QString::number(maier);
    name->setText(QStringLiteral("Maier-Neu"));
    // Changes the row past clsDS, as another workstation would, after the boxes were filled with
    // the old name.
    exec("UPDATE DS SET Name1 = 'Maier-Andere' WHERE ID = " + QString::number(maier) + ";");
    interaction().answerMessage(MsgResult::No); // show the stored row
    EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::NotSaved);
    // On No the box shows the other workstation's name, and the text typed here is given up. From
    // now on this row counts as the known one.
    EXPECT_EQ(name->text(), "Maier-Andere");
    EXPECT_EQ(scalar(stored).toString(), "Maier-Andere");
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(
        "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert (Name1)."));

    // Changed over what it now shows: saved without a question.
    interaction().clear();
    name->setText(QStringLiteral("Maier-Neu"));
    EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::Saved);
    EXPECT_EQ(scalar(stored).toString(), "Maier-Neu");
    // The comparison with a list of one proves that no question came before the success message.
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Speichern erfolgreich!"});

    // Deleted meanwhile: said so, nothing written, the input stays.
    exec("DELETE FROM DS WHERE ID = " + QString::number(maier) + ";");
    interaction().clear();
    EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::NotSaved);
    EXPECT_EQ(name->text(), "Maier-Neu");
    // The deleted customer must not come back as a new row through the save.
    EXPECT_EQ(scalar("SELECT Count(*) FROM DS WHERE Name1 = 'Maier-Neu';").toInt(), 0);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("gelöscht"));
}

// Carries the path of the database to the second process. Whether it is set decides between
// skipping and holding the write.
const char* const kHolderDatabase = "RUVOL_CUSTOMER_WRITE_HOLDER";

// The folder through which the two processes signal each other. Both derive it from the path of
// the database, so nothing else has to be passed on.
QString holdFolder(const QString& database) {
    return QFileInfo(database).absolutePath() + QStringLiteral("/haelt");
}

// Runs only as the other workstation of the test below: holds a write
// until the first process lets it go.
TEST_F(CustomerDetailSave, WorkstationHoldingAWrite) {
    const QString database = qEnvironmentVariable(kHolderDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "runs only as the other workstation of the test below";
    SecondProcess::holdAWrite(database, holdFolder(database));
}

// A save that waited in vain for another workstation is told once, in the
// office's words, which say already that nothing was saved.
TEST_F(CustomerDetailSave, ASaveThatWaitedInVainIsToldOnce) {
    const QString database = db->FileName();
    // The folder must exist before the second process starts, because both sides use it at once.
    ASSERT_TRUE(QDir().mkpath(holdFolder(database)));
    QProcess other;
    // The last argument names the test above as text. If the fixture or that test is renamed, this
    // has to follow.
    SecondProcess::start(other, kHolderDatabase, database, "CustomerDetailSave.WorkstationHoldingAWrite");
    // Without this wait the save could come before the other process has its write, and would then
    // succeed.
    ASSERT_TRUE(SecondProcess::waitUntilHeld(holdFolder(database)));
    // One second is enough, since the other process does not let go in the meantime and the wait
    // is bound to be in vain.
    const auto previousWait = DatabaseFile::SetBusyWait(std::chrono::milliseconds(1000));
    // Also runs when an ASSERT leaves the test early. It is declared after the process object and
    // so runs before that is destroyed; the other side is released first.
    const auto restore = qScopeGuard([&] {
        DatabaseFile::SetBusyWait(previousWait);
        SecondProcess::letGo(holdFolder(database));
    });
    CustomerDetailEditor editor(customers, {.bundesland = 1});
    name->setText(QStringLiteral("Maier-Neu"));
    interaction().answerMessage(MsgResult::Yes); // take the marks over
    EXPECT_EQ(save(editor), CustomerDetailEditor::SaveResult::Failed);
    // Besides the question about the marks, asked before the write.
    const QString said = interaction().messageTexts().join('\n');
    // Counted and not just searched for, because the message must not appear a second time.
    EXPECT_EQ(said.count(QStringLiteral("Ein anderer Arbeitsplatz speichert gerade")), 1) << said.toStdString();
    // The general failure message and the technical error text must not be added to it.
    EXPECT_TRUE(said.contains(QStringLiteral("Es wurde nichts gespeichert")) &&
                !said.contains(QStringLiteral("Speichern NICHT erfolgreich!")) &&
                !said.contains(QStringLiteral("Fehlernummer")))
        << said.toStdString();
    // The input stays in the box, so the user can simply save again.
    EXPECT_EQ(name->text(), QStringLiteral("Maier-Neu"));
    // The other process has to be released before its result is awaited. The guard calls this a
    // second time on leaving, which must do no harm.
    SecondProcess::letGo(holdFolder(database));
    EXPECT_TRUE(SecondProcess::passed(other));
}

// New customers numbered 5001 to 5000 + kNewCustomers, saved one after
// the other through the editor as a workstation saves them; a taken number
// is declined. Each save shows exactly one message. Returns how many
// were saved.
constexpr int kNewCustomers = 30;

// Checks with EXPECT throughout, because ASSERT cannot be used in a function that returns a value;
// a failed round therefore does not stop the following ones.
int saveNewCustomers(ScriptedInteraction& interaction, const QString& who) {
    QWidget form;
    auto* knr = new QLineEdit(&form);
    auto* name = new QLineEdit(&form);
    knr->setObjectName(QStringLiteral("txtKNR"));
    knr->setProperty("tag", QStringLiteral("DB;DS;KNR;A"));
    name->setProperty("tag", QStringLiteral("DB;DS;Name1;A"));
    clsDS customers;
    customers.FormControls({knr, name});
    CustomerDetailEditor editor(customers, {.bundesland = 1});
    int saved = 0;
    for (int i = 1; i <= kNewCustomers; ++i) {
        // Each round begins a new customer afresh, whether the one before was saved or refused.
        editor.Neu = true;
        customers.FillNeu();
        knr->setText(QString::number(5000 + i));
        name->setText(who);
        CustomerEntries entries = validEntries();
        entries.knr = knr->text();
        entries.name = who;
        const int before = int(interaction.messageTexts().size());
        // Queued in each round although the question may not come. Answers left over do no harm,
        // as all of them are No.
        interaction.answerMessage(MsgResult::No); // the number question, should it come
        // The empty callback is enough here: no head is entered, so there is no dependency box to
        // change.
        const auto result = editor.KundeSpeichern(entries, {}, {});
        EXPECT_TRUE(result == CustomerDetailEditor::SaveResult::Saved ||
                    result == CustomerDetailEditor::SaveResult::NumberTaken)
            << i;
        // Either the success message or the question about the number, never both and never
        // neither.
        EXPECT_EQ(interaction.messageTexts().size(), before + 1) << i;
        if (result == CustomerDetailEditor::SaveResult::Saved)
            ++saved;
        else
            EXPECT_TRUE(interaction.messageTexts().last().startsWith("Es gibt bereits einen Kunden")) << i;
    }
    return saved;
}

// Carries the path of the database file to the second workstation; unset in a normal run.
const char* const kSecondWorkstation = "RUVOL_NEW_CUSTOMERS_FILE";

// Adds no customers of its own, so the numbers above 5000 come only from the two processes.
class NewCustomersProcess : public CustomerFixture {};

// Runs only as the second workstation of the test below.
TEST_F(NewCustomersProcess, SecondWorkstation) {
    const QString file = qEnvironmentVariable(kSecondWorkstation);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the second workstation of TwoWorkstationsSaveTheSameNumbers";
    // Points this process to the first one's database. It has to happen before saveNewCustomers()
    // creates its clsDS.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), file);
    // The number saved is not passed back; the first process counts the rows of both in the
    // database.
    saveNewCustomers(interaction(), QStringLiteral("zwei"));
}

TEST_F(NewCustomersProcess, TwoWorkstationsSaveTheSameNumbers) {
    QProcess second;
    SecondProcess::start(second, kSecondWorkstation, db->FileName(), "NewCustomersProcess.SecondWorkstation");
    ASSERT_TRUE(second.waitForStarted());
    // Start once the other workstation is at work, so the two overlap.
    for (int wait = 0; wait < 3000 && scalar("SELECT Count(*) FROM DS WHERE Name1 = 'zwei';").toInt() == 0;
         ++wait)
        QThread::msleep(10);
    // The wait above gives up after 3000 rounds of 10 ms, about 30 seconds, and the test then runs
    // on. The last check depends on the other workstation having been first.
    const int saved = saveNewCustomers(interaction(), QStringLiteral("eins"));
    ASSERT_TRUE(SecondProcess::passed(second));
    // Each number from 5001 to 5030 must be there, whoever saved it. The comparison is with a
    // text, which is sufficient because all these numbers have four digits.
    EXPECT_EQ(scalar("SELECT Count(*) FROM DS WHERE KNR > '5000';").toInt(), kNewCustomers);
    // 30 rows and 30 different numbers together mean that no number was given twice.
    EXPECT_EQ(scalar("SELECT Count(*) FROM (SELECT DISTINCT KNR FROM DS WHERE KNR > '5000');").toInt(),
              kNewCustomers);
    // What the editor reported as saved must agree with the rows actually stored under this name.
    EXPECT_EQ(scalar("SELECT Count(*) FROM DS WHERE Name1 = 'eins';").toInt(), saved);
    // The wait saw a row of the other workstation, which starts with 5001, before this one began.
    // At least that number was refused here.
    EXPECT_LT(saved, kNewCustomers) << "the first number was the other's";
}

} // namespace
