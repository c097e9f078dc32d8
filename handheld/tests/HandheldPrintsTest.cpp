/*
 * Checks the handheld prints at three depths: the rows their SQL selects from a fixture database,
 * the form key, variables and SQL that reach the print while a RecordedPrints stands by, and the
 * text of a PDF made with the shipped forms. The base fixture fills the tables of taken-over
 * results and the derived one the staged EKK tables. Recording tests create the recorder before
 * they print. PDF tests skip without pdftotext, register the shipped forms, since the seed is
 * empty, and then read the output through printedText().
 */
#include "core/db/clsDatabase.h"
#include "core/lookup/clsTextItem.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "handheld/HandheldPrints.h"
#include "handheld/frmElektronischeKKDetail.h"
#include "handheld/frmElektronischeKKDruck.h"
#include "handheld/frmElektronischeKKLeistungen.h"
#include "handheld/frmElektronischeKKZeitWeg.h"
#include "reports/clsFormulare.h"
#include "services/tests/support/RecordedPrints.h"
#include "services/tests/support/ServicesFixture.h"
#include "testsupport/PdfText.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

namespace {

// The format is named explicitly because a buffer has no file suffix from which QImage could
// derive it. QBuffer writes straight into `bytes`, so the array is complete once save() returns.
QByteArray picture(const char* format) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The company database after take-overs: journeymen, customers, their
// signatures and proof of service, and staged results not yet taken over.
class HandheldPrintsTest : public ServicesFixture {
protected:
    // Opening for writing is enough to create the empty file, and the QFile closes itself at the
    // end of the scope. With nothing seeded, a form is found only after registerShippedForms();
    // PrintsWithoutTheirFormSayWhichIsMissing depends on that. EXPECT is used because GoogleTest's
    // ASSERT macros cannot stand in a constructor.
    HandheldPrintsTest() {
        QFile seed(env.file("Formulare.txt")); // the form registry's seed, empty here
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
    }
    // The map is taken by value so that the name can be added without touching the caller's. A
    // Name1 already among the columns is replaced by `name`.
    qint64 customer(const QString& knr, const QString& name, QVariantMap columns = {}) {
        columns.insert("Name1", name);
        return addCustomer(knr, columns);
    }
    // Returns the row's ID, not `number`; proof lines and plans refer to the journeyman by that
    // ID. The number is worked into both names so that printed text can be told apart: number 1
    // gives "Geselle 1" and "Hans1".
    qint64 journeyman(int number) {
        return addRow("GS", "ID",
                      {{"Geselle_Nummer", number},
                       {"Geselle_Name", QStringLiteral("Geselle %1").arg(number)},
                       {"Geselle_Rufname", QStringLiteral("Hans%1").arg(number)}})
            .toLongLong();
    }
    // Returns SIGNATURID, the key that proof() needs; the ID column is 1 in each row and
    // identifies nothing. Year and month are derived from `when`, so they cannot disagree with the
    // timestamp. The row names no journeyman: that link exists only through the proof lines.
    qint64 signature(qint64 customer, const QDateTime& when, const QByteArray& bytes = {},
                     const QString& remark = {}) {
        QVariantMap values{{"ID", 1}, {"KundenID", customer}, {"Jahr", when.date().year()},
                           {"Monat", when.date().month()}, {"Timestamp", when}};
        // Empty bytes or an empty remark leave the column out of the insert altogether, so the row
        // differs from one that stores an empty value.
        if (!bytes.isEmpty())
            values.insert("Unterschrift", bytes);
        if (!remark.isEmpty())
            values.insert("Anmerkung", remark);
        return addRow("SIGNATUR", "SIGNATURID", values).toLongLong();
    }
    // Pass 0 as `signaturId` for a line without a signature; otherwise call signature() first to
    // get the key. `done` sets two columns together, the code in Vorgabe ("K" or "k") and
    // Durchgefuehrt, so that a line never contradicts itself.
    void proof(qint64 customer, qint64 geselle, qint64 signaturId, int jahr, int monat, const QString& lnr,
               bool done = true) {
        addRow("LEISTUNGSNACHWEIS", "ID",
               {{"KundenID", customer}, {"GeselleID", geselle}, {"SignaturID", signaturId}, {"BauartID", 0},
                {"DLSollID", 0}, {"Jahr", jahr}, {"Monat", monat}, {"Gruppe", 1}, {"LNR", lnr}, {"lfdNr", 0},
                {"Vorgabe", done ? "K" : "k"}, {"Menge", 1}, {"Preis", 20}, {"Durchgefuehrt", done}});
    }
    // One column of every row of a statement, in its order.
    QStringList column(const QString& sql, const QString& name) {
        // Rows keep the order in which the database returns them, so a caller who compares the
        // list also checks the sorting, unless he sorts it first. No rows give an empty list.
        // Because the statement is really executed, a caller can also use this merely to prove
        // that the SQL runs.
        QStringList values;
        for (RecordsetPtr r = db->GetConnection().OpenRecordset(sql); !r->Eof(); r->MoveNext())
            values << r->Value(name).toString();
        return values;
    }
    // The path starts from the source directory compiled in as a macro, so the test does not
    // depend on the working directory. The keys hold umlauts and must be read as UTF-8, while the
    // file names are plain ASCII. A key has to match the print's form key exactly, or the print
    // finds no form.
    void registerShippedForms() {
        const QDir forms(QStringLiteral(RUVOL_HANDHELD_TEST_DIR "/../../forms"));
        const struct {
            const char* key;
            const char* file;
        } shipped[] = {
            {"EKK Weg-Zeit", "EKKWegZeit.lst"},
            {"EKK Leistungsnachweis", "EKKLeistungsnachweis.lst"},
            {"EKK Unterschriftenliste", "EKKUnterschriftenliste.lst"},
            {"EKK Anmerkungen Liste", "EKKAnmerkungenListe.lst"},
            {"EKK Leistungsübersicht", "EKKLeistungsuebersicht.lst"},
            {"EKK geänderte Leistungen", "EKKGeaenderteLeistungen.lst"},
            {"EKK Barzahler Liste", "EKKBarzahlerListe.lst"},
            {"EKK Komplettliste", "EKKKomplettliste.lst"},
            {"EKK Leistungskontrolle", "EKKLeistungskontrolle.lst"},
        };
        for (const auto& form : shipped)
            clsFormulare().Add(QString::fromUtf8(form.key), forms.filePath(QString::fromLatin1(form.file)));
    }
    // The old PDF is removed first, so that a print that writes nothing cannot pass with the text
    // of an earlier one. The answer to the print dialog must be set before `print` runs.
    // simplified() folds line breaks and column gaps into single spaces, which is why expected
    // texts are written with one space between columns.
    QString printedText(const std::function<bool()>& print) {
        const QString pdf = env.file("druck.pdf");
        QFile::remove(pdf);
        answerPrintToPdf(pdf);
        EXPECT_TRUE(print()) << qPrintable(interaction().messageTexts().join("\n"));
        return PdfText::text(pdf).simplified();
    }
};

// --- Route and time ------------------------------------------------------------------

TEST_F(HandheldPrintsTest, RouteTimeProposesThePreviousMonth) {
    // The cases cover the edges of the calendar: January falls back to December of the year
    // before, and 31 March 2024 gives a February that has no 31st and ends on the 29th in a leap
    // year.
    const struct {
        QDate today, first, last;
    } cases[] = {
        {{2026, 3, 15}, {2026, 2, 1}, {2026, 2, 28}},
        {{2026, 1, 10}, {2025, 12, 1}, {2025, 12, 31}},
        {{2024, 3, 31}, {2024, 2, 1}, {2024, 2, 29}},
    };
    for (const auto& c : cases) {
        const auto [first, last] = HandheldPrints::PreviousMonth(c.today);
        EXPECT_EQ(first, c.first) << qPrintable(c.today.toString());
        EXPECT_EQ(last, c.last) << qPrintable(c.today.toString());
    }
    frmElektronischeKKZeitWeg window; // the test clock stands in December 2026
    EXPECT_EQ(window.dtpZeitraumVon->date(), QDate(2026, 11, 1));
    EXPECT_EQ(window.dtpZeitraumBis->date(), QDate(2026, 11, 30));
}

// The period runs from midnight of the first day up to, not including,
// midnight after the last; one row per signature, whatever number of proof
// lines it has; a chosen journeyman keeps only his.
TEST_F(HandheldPrintsTest, RouteTimeSelectsTheSignaturesOfThePeriod) {
    const qint64 hans = journeyman(1), karl = journeyman(2);
    const qint64 maier = customer("100", "Maier");
    QHash<QString, qint64> ids;
    // Each signature gets two proof lines, so a plain join of the two tables would return its key
    // twice. The expected lists name each key once. The journeyman is given to the proof lines,
    // and the filter by `geselleId` has to find him there.
    const auto signed_ = [&](const char* name, const QDateTime& when, qint64 geselle) {
        const qint64 id = signature(maier, when);
        proof(maier, geselle, id, when.date().year(), when.date().month(), "1203");
        proof(maier, geselle, id, when.date().year(), when.date().month(), "1300");
        ids.insert(QString::fromLatin1(name), id);
    };
    // The four times of Hans lie on both sides of each bound. An end compared with 28 February
    // 00:00 would lose "last", signed at 23:59 that day; an end that included 1 March 00:00 would
    // let "next day" in.
    signed_("before", QDateTime({2026, 1, 31}, {23, 59}), hans);
    signed_("first", QDateTime({2026, 2, 1}, {0, 0}), hans);
    signed_("last", QDateTime({2026, 2, 28}, {23, 59}), hans);
    signed_("next day", QDateTime({2026, 3, 1}, {0, 0}), hans);
    signed_("other", QDateTime({2026, 2, 10}, {9, 0}), karl);
    const auto idsOf = [&](const QStringList& names) {
        QStringList result;
        for (const QString& name : names)
            result << QString::number(ids.value(name));
        return result;
    };

    // A journeyman ID of 0 means no restriction, so Karl's signature is listed too. The order is
    // compared as well: "other" was signed on 10 February yet follows "last" of the 28th, so the
    // rows do not come by time alone.
    HandheldPrints::RouteTime all{{2026, 2, 1}, {2026, 2, 28}, 0, {}};
    EXPECT_EQ(column(HandheldPrints::RouteTimeStatement(all), "SignaturID"), idsOf({"first", "last", "other"}));
    HandheldPrints::RouteTime hansOnly = all;
    hansOnly.geselleId = hans;
    EXPECT_EQ(column(HandheldPrints::RouteTimeStatement(hansOnly), "SignaturID"), idsOf({"first", "last"}));
    HandheldPrints::RouteTime march{{2026, 3, 1}, {2026, 3, 31}, 0, {}};
    EXPECT_EQ(column(HandheldPrints::RouteTimeStatement(march), "SignaturID"), idsOf({"next day"}));
}

TEST_F(HandheldPrintsTest, RouteTimeTenCriteriaRestrictAndNineTextsReachTheForm) {
    RecordedPrints recorded;
    frmElektronischeKKZeitWeg window;
    // Ten criteria are one more than the form has variables for. Condition and text are stored
    // under the same key, "#1" to "#10", but go separate ways: the conditions into the SQL, the
    // texts into Selektion01 to Selektion09.
    for (int i = 1; i <= 10; ++i) {
        window.ColWhere().Add(QStringLiteral("#%1").arg(i), QStringLiteral("(DS.PLZ <> 'X%1')").arg(i));
        window.ColText().Add(QStringLiteral("#%1").arg(i), clsTextItem{QStringLiteral("Kriterium %1").arg(i)});
    }
    // ASSERT rather than EXPECT here and on the count, because first() on an empty list would be
    // invalid if nothing had been recorded.
    ASSERT_TRUE(window.Drucken());
    ASSERT_EQ(recorded.prints.size(), 1);
    const RecordedPrints::Print& print = recorded.prints.first();
    EXPECT_EQ(print.formKey, "EKK Weg-Zeit");
    EXPECT_EQ(print.dataset, "EKKZeitWeg");
    // The closing quote belongs to the text searched for; without it 'X1' would also be found
    // inside 'X10' and a lost first criterion would go unnoticed.
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(print.sql.contains(QStringLiteral(" AND (DS.PLZ <> 'X%1') ").arg(i))) << i;
    EXPECT_EQ(print.variables.value("Selektion01").toString(), "Kriterium 1");
    EXPECT_EQ(print.variables.value("Selektion09").toString(), "Kriterium 9");
    // The tenth text is left out completely, while its condition still restricts the rows. The
    // selection texts are handed over as variables and must not turn up among the fields, where
    // TagesBeginn belongs.
    EXPECT_FALSE(print.variables.contains("Selektion10"));
    EXPECT_TRUE(print.fieldNames.contains("TagesBeginn"));
    EXPECT_FALSE(print.fieldNames.contains("Selektion01"));
}

TEST_F(HandheldPrintsTest, RouteTimePrintsTheDayOfEachJourneyman) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    registerShippedForms();
    const qint64 hans = journeyman(1);
    const qint64 maier = customer("100", "Maier"), huber = customer("101", "Huber");
    const qint64 first = signature(maier, QDateTime({2026, 11, 3}, {8, 15}));
    proof(maier, hans, first, 2026, 11, "1203");
    const qint64 second = signature(huber, QDateTime({2026, 11, 3}, {9, 5}));
    proof(huber, hans, second, 2026, 11, "1300");

    // No period is set: the window proposes November 2026 from the test clock, and both signatures
    // are dated the 3rd of that month. Only the start of the day is changed, as the first
    // customer's minutes count from it.
    frmElektronischeKKZeitWeg window;
    window.dtpTagesbeginn->setTime(QTime(7, 30));
    const QString text = printedText([&] { return window.Drucken(); });
    EXPECT_TRUE(text.contains("Geselle 1 Hans1")) << qPrintable(text);
    // 45 minutes from the day's start to the first customer, 50 to the next.
    EXPECT_TRUE(text.contains("03.11.2026 08:15 45 100 Maier")) << qPrintable(text);
    EXPECT_TRUE(text.contains("03.11.2026 09:05 50 101 Huber")) << qPrintable(text);
}

// --- Proof of service -------------------------------------------------------------

TEST_F(HandheldPrintsTest, ProofOfServiceConditionFollowsTheTwoServiceOptions) {
    // Both options on and both off give the same SQL, without a condition on Durchgefuehrt. The
    // difference lies in PrintsServices, which is "F" only when both are off. A null `condition`
    // marks these two cases.
    const struct {
        bool done, notDone;
        const char* condition;
        const char* printsServices;
    } cases[] = {
        {true, false, "((Leistungsnachweis.Durchgefuehrt)=True) AND ", "T"},
        {false, true, "((Leistungsnachweis.Durchgefuehrt)=False) AND ", "T"},
        {true, true, nullptr, "T"},
        {false, false, nullptr, "F"},
    };
    for (const auto& c : cases) {
        HandheldPrints::ProofOfService p{QString(), 2026, 3, 5, c.done, c.notDone};
        const QString sql = HandheldPrints::ProofOfServiceStatement(p);
        SCOPED_TRACE(sql.toStdString());
        // "Durchgefuehrt)=" is the part common to the True and the False condition, so one search
        // proves that neither is present when `condition` is null.
        EXPECT_EQ(sql.contains("Durchgefuehrt)="), c.condition != nullptr);
        if (c.condition)
            EXPECT_TRUE(sql.contains(QString::fromLatin1(c.condition)));
        EXPECT_EQ(HandheldPrints::PrintsServices(p), c.printsServices);
        EXPECT_TRUE(sql.contains("((Leistungsnachweis.Jahr)=2026) AND ((Leistungsnachweis.Monat) Between 3 And 5)"));
        EXPECT_TRUE(sql.contains("WHERE  (")) << "no customer condition without a selection";
        EXPECT_NO_THROW(column(sql, "KNR"));
    }
}

// The list's selection is cleaned, the editor's used as given; both windows
// open with what either saved last.
TEST_F(HandheldPrintsTest, ProofOfServiceWindowsTakeTheirSelectionAndShareTheirSettings) {
    RecordedPrints recorded;
    {
        // The editor's window lives in a block of its own so that it is finished before the list's
        // window is created and reads the settings. The recorder stands outside, so the print
        // remains available after the block.
        frmElektronischeKKDruckModal editor;
        editor.setProperty("Kundenselektion", QStringLiteral(" DS.ID = 7"));
        EXPECT_EQ(editor.Kundenselektion(), " DS.ID = 7");
        ProofOfServicePanel& panel = *editor.panel();
        panel.txtMonatVon->setText("3");
        // 14 is out of range on purpose: the print uses 12, and the list window later shows "12"
        // as well, so the corrected month is what gets saved. The "3" comes back as "03".
        panel.txtMonatBis->setText("14");
        panel.dtpJahr->setValue(2026);
        panel.chkOptionen[0]->setChecked(false);
        ASSERT_TRUE(panel.Drucken());
        editor.done(QDialog::Rejected);
    }
    ASSERT_EQ(recorded.prints.size(), 1);
    const RecordedPrints::Print& modal = recorded.prints.first();
    EXPECT_EQ(modal.formKey, "EKK Leistungsnachweis");
    EXPECT_EQ(modal.dataset, "EKK");
    // The two spaces after WHERE come from the selection's own leading space, which shows that the
    // editor's text was put in unchanged.
    EXPECT_TRUE(modal.sql.contains("WHERE  DS.ID = 7 AND  (")) << qPrintable(modal.sql);
    EXPECT_TRUE(modal.sql.contains("Between 3 And 12")) << "months are kept within 1 to 12";
    EXPECT_EQ(modal.variables.value("DruckSignatur").toString(), "F");
    EXPECT_EQ(modal.variables.value("MonatBis").toInt(), 12);

    frmElektronischeKKDruck list;
    // Cleaning drops the leading spaces, folds the doubled ones and removes the semicolon. The
    // space that stood before the semicolon stays, hence the trailing space in the expected text.
    list.setProperty("Kundenselektion", QStringLiteral("  DS.PLZ  =  '4020' ;"));
    EXPECT_EQ(list.Kundenselektion(), "DS.PLZ = '4020' ");
    EXPECT_EQ(list.panel()->txtMonatVon->text(), "03");
    EXPECT_EQ(list.panel()->txtMonatBis->text(), "12");
    EXPECT_EQ(list.panel()->dtpJahr->value(), 2026);
    EXPECT_FALSE(list.panel()->chkOptionen[0]->isChecked());
    list.close();
}

// Signatures as the handhelds stored them: readable pictures print, bytes
// that are none print the frame and its text; the print never fails.
TEST_F(HandheldPrintsTest, ProofOfServicePrintsSignaturesFromTheCustomerWindows) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    registerShippedForms();
    const qint64 hans = journeyman(1);
    const struct {
        const char* knr;
        const char* name;
        QByteArray bytes;
    } customers[] = {
        {"100", "Maier", picture("PNG")},
        {"101", "Huber", picture("BMP")},
        {"102", "Gruber", QByteArray("kein Bild")},
    };
    qint64 first = 0;
    for (const auto& c : customers) {
        const qint64 id = customer(c.knr, c.name);
        // Keeps the ID of the first customer, Maier, for the editor's selection further down; 0
        // serves as "not set yet".
        first = first ? first : id;
        const qint64 signed_ = signature(id, QDateTime({2026, 3, 4}, {10, 0}), c.bytes, "Hund im Hof");
        proof(id, hans, signed_, 2026, 3, "1203");
        // A second line without a signature and not performed. It is why chkOptionen[2] is checked
        // before the print: 1300 is expected in the text next to the performed 1203.
        proof(id, hans, 0, 2026, 3, "1300", false);
    }

    frmElektronischeKKDruck list;
    list.panel()->dtpJahr->setValue(2026);
    list.panel()->chkOptionen[2]->setChecked(true);
    QString text = printedText([&] { return list.panel()->Drucken(); });
    EXPECT_TRUE(text.contains("100 Maier")) << qPrintable(text);
    EXPECT_TRUE(text.contains("03 1203")) << qPrintable(text);
    EXPECT_TRUE(text.contains("1300")) << qPrintable(text);
    // Only Gruber's bytes are no picture, so the replacement text appears once; PNG and BMP must
    // both be readable. The remark is stored with each of the three signatures and therefore
    // appears three times.
    EXPECT_EQ(text.count("Unterschrift nicht lesbar"), 1) << qPrintable(text);
    EXPECT_EQ(text.count("Hund im Hof"), 3) << qPrintable(text);

    list.close(); // the year chosen is kept for the editor's window
    frmElektronischeKKDruckModal editor;
    // The selection narrows the print to Maier, so Huber must be gone. Maier's signature does
    // carry the remark; its absence is therefore the effect of clearing chkOptionen[3] and not of
    // missing data.
    editor.setProperty("Kundenselektion", QStringLiteral(" DS.ID = %1").arg(first));
    editor.panel()->chkOptionen[3]->setChecked(false);
    text = printedText([&] { return editor.panel()->Drucken(); });
    EXPECT_TRUE(text.contains("100 Maier")) << qPrintable(text);
    EXPECT_FALSE(text.contains("Huber")) << qPrintable(text);
    EXPECT_FALSE(text.contains("Hund im Hof")) << qPrintable(text);
}

// The customer editor's dialog prints with F4 while the focus is in a month
// box, as it does with its button.
TEST_F(HandheldPrintsTest, ProofOfServiceDialogPrintsWithF4FromItsFields) {
    RecordedPrints recorded;
    frmElektronischeKKDruckModal editor;
    editor.setProperty("Kundenselektion", QStringLiteral(" DS.ID = 7"));
    // Keyboard focus needs a shown and active window, so the test waits for activation before it
    // sets the focus. The key is sent to the month box itself, because the point is that F4 still
    // reaches the print from there.
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.panel()->txtMonatVon->setFocus();
    QTest::keyClick(editor.panel()->txtMonatVon, Qt::Key_F4);
    ASSERT_EQ(recorded.prints.size(), 1);
    EXPECT_TRUE(recorded.prints.first().sql.contains("DS.ID = 7")) << qPrintable(recorded.prints.first().sql);
    editor.done(QDialog::Rejected);
}

// No recorder is created and no form registered, so each print really looks for its form, fails
// and returns false. The wording differs between the three prints, and the messages are compared
// in the order of the calls.
TEST_F(HandheldPrintsTest, PrintsWithoutTheirFormSayWhichIsMissing) {
    frmElektronischeKKDruckModal editor;
    EXPECT_FALSE(editor.panel()->Drucken());
    frmElektronischeKKLeistungen control;
    EXPECT_FALSE(control.DruckLeistungskontrolle());
    EXPECT_FALSE(HandheldPrints::DruckBarzahlerliste({}));
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{"Für den Ausdruck 'EKK Leistungsnachweis' wurde noch kein Formular hinterlegt!",
                           "Für den Druck 'EKK Leistungskontrolle' wurde noch kein Formular hinterlegt!",
                           "Es wurde kein Formular für den Druck 'EKK Barzahler Liste' gefunden. Bitte Überprüfen "
                           "Sie Ihre Einstellungen in 'Extras' - 'Formulare' oder führen Sie gegebenenfalls den "
                           "Menüpunkt 'Extras' - 'Formulare initialisieren' aus!"}));
}

// --- Service control -----------------------------------------------------------------

TEST_F(HandheldPrintsTest, ServiceControlListsTheMonthsDoneOrOpenInTheYear) {
    const qint64 hans = journeyman(1);
    const auto planned = [&](const char* knr) {
        return customer(QString::fromLatin1(knr), "Kunde", {{"Stammgeselle", hans}});
    };
    const qint64 a = planned("100"), b = planned("200"), c = planned("300");
    // a: every year, months 2 to 6; done in 2024 in months 3 and 4, in 2023 in month 5
    const qint64 plan = addPlan(a, "1203", {});
    // Months 3, 4 and 5 hold the year they were last done, 2 and 6 hold none. For 2024 that makes
    // 3 and 4 done and 2, 5 and 6 open, since 2023 does not count for 2024. For 2023 only 5 is
    // done and 2 and 6 are open; 3 and 4, done in a later year, appear in neither list.
    for (int month = 2; month <= 6; ++month) {
        QVariantMap columns{{"Intervall", 1}, {"Jahr", 2020}};
        if (month == 3 || month == 4)
            columns.insert("ErledigtJahr", 2024);
        if (month == 5)
            columns.insert("ErledigtJahr", 2023);
        addPlannedMonth(plan, month, "K", columns);
    }
    addPlan(b, "1300", {{4, "K"}}, 2, 2022); // every second year from 2022: due in 2024, not 2023
    addPlan(c, "1400", {{3, "K"}}, 0, 2021); // an interval of 0 counts as 1

    // Each row becomes customer number and month, such as "100/2", joined in the order of the
    // statement, so the cases also fix the sorting by customer and then month.
    const auto listed = [&](HandheldPrints::ServiceControl s) {
        QStringList rows;
        for (RecordsetPtr r = db->GetConnection().OpenRecordset(HandheldPrints::ServiceControlStatement(s)); !r->Eof();
             r->MoveNext())
            rows << r->Value("KNR").toString() + "/" + r->Value("Monat").toString();
        return rows.join(' ');
    };
    // The placeholders for first and last customer are accepted in any case, and a real number as
    // bound is included: from "200" still lists 200/4, and so does up to "200". Quotes in a bound
    // are part of its value: the last case sorts after "300" as text and lists nothing.
    const struct {
        int jahr, von, bis;
        bool erledigt;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {2024, 1, 12, false, "[Erster]", "[Letzter]", "100/2 100/5 100/6 200/4 300/3"},
        {2024, 1, 12, true, "[erster]", "[LETZTER]", "100/3 100/4"},
        {2024, 3, 5, false, "[Erster]", "[Letzter]", "100/5 200/4 300/3"},
        {2023, 1, 12, false, "[Erster]", "[Letzter]", "100/2 100/6 300/3"},
        {2023, 1, 12, true, "[Erster]", "[Letzter]", "100/5"},
        {2024, 1, 12, false, "200", "[Letzter]", "200/4 300/3"},
        {2024, 1, 12, false, "[Erster]", "200", "100/2 100/5 100/6 200/4"},
        {2024, 1, 12, false, "9' OR '1'='1", "[Letzter]", ""},
    };
    for (const auto& c : cases) {
        HandheldPrints::ServiceControl s{c.jahr, c.von, c.bis, c.erledigt, QString::fromLatin1(c.from),
                                         QString::fromLatin1(c.to), {}};
        EXPECT_EQ(listed(s), QString::fromLatin1(c.expected))
            << c.jahr << " " << c.von << "-" << c.bis << (c.erledigt ? " done " : " open ") << c.from << ".." << c.to;
    }
}

TEST_F(HandheldPrintsTest, ServiceControlPrintsWithItsVariables) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    registerShippedForms();
    const qint64 hans = journeyman(1);
    const qint64 a = customer("100", "Maier", {{"Stammgeselle", hans}, {"ORT", "Linz"}});
    // Due each year from 2020 in month 3 and never marked done, so it counts as open in 2026. The
    // year and the months 1 to 12 in the expected heading are the window's own defaults.
    addPlan(a, "1203", {{3, "K"}}, 1, 2020);
    frmElektronischeKKLeistungen window;
    window.optErledigt[1]->setChecked(true);
    // The condition restricts the rows, while the text under the same key only appears in the
    // heading. They are independent, so both have to be added for the print to say what it
    // selected.
    window.ColWhere().Add("#1", "(DS.ORT = 'Linz')");
    window.ColText().Add("#1", clsTextItem{"Ort ist Linz"});
    const QString text = printedText([&] { return window.DruckLeistungskontrolle(); });
    EXPECT_TRUE(text.contains("Nicht erledigte Kunden 2026, Monat 1 bis 12 Ort ist Linz")) << qPrintable(text);
    EXPECT_TRUE(text.contains("100 Maier Linz 1203")) << qPrintable(text);
}

// --- Lists of the staged results ---------------------------------------------------

class ReviewListsTest : public HandheldPrintsTest {
protected:
    // The order matters: the journeyman's ID goes into the customers and the staged rows, and
    // `maier` must be set before staged() is called, which compares with it. Maier's 1203 is
    // unchanged; his 1300 is not performed, moved from month 3 to 5 and reduced from 1 to 0, which
    // makes it the only row for the list of changes.
    void SetUp() override {
        hans = journeyman(1);
        // Maier pays cash and signed; Huber has a remark but no signature.
        maier = customer("100", "Maier", {{"Stammgeselle", hans}});
        huber = customer("101", "Huber", {{"Stammgeselle", hans}});
        staged(maier, "Maier Josef", true, "Schlüssel beim Nachbarn");
        staged(huber, "Huber Anna", false, "Hund bellt");
        service(maier, "1203", true, 3, 3, "K", "K", 2, 2);
        service(maier, "1300", false, 3, 5, "k", "k", 1, 0);
        service(huber, "1203", true, 3, 3, "K", "K", 1, 1);
        addRow("EKK_SIGNATUR", {}, {{"ID", 1}, {"KundenID", maier}, {"Jahr", 2026}, {"Monat", 3},
                                    {"Unterschrift", picture("PNG")}, {"Timestamp", QDateTime({2026, 3, 2}, {9, 0})}});
    }
    // The customer number is derived by comparing `id` with `maier`; any other ID gets "101". A
    // third customer would need a number of his own here.
    void staged(qint64 id, const char* name, bool cash, const char* remark) {
        addRow("EKK_KUNDEN", {}, {{"ID", id}, {"GeselleID", hans}, {"Name", QString::fromUtf8(name)},
                                  {"KNR", id == maier ? "100" : "101"}, {"Barzahler", cash}, {"Erledigt", true},
                                  {"Anmerkung", QString::fromUtf8(remark)}, {"BezahlterBetrag", 50},
                                  {"BelegNummer", "B-7"}, {"GuthabenRueckstand", 0}});
    }
    // The price is fixed at 12.5, and the year moved to equals the planned one, so a move differs
    // in the month only. Planned and performed quantity are separate: Maier's 1203 gives 2 x 12.5
    // = 25, his 1300 with 0 performed adds nothing.
    void service(qint64 customer, const char* lnr, bool done, int monat, int verschoben, const char* kennung,
                 const char* kennungNeu, int menge, int mengeDurchgefuehrt) {
        addRow("EKK_LEISTUNGEN", {}, {{"KundenID", customer}, {"LNR", lnr}, {"Durchgefuehrt", done},
                                      {"Erledigt", true}, {"Monat", monat}, {"Jahr", 2026},
                                      {"MonatVerschoben", verschoben}, {"JahrVerschoben", 2026},
                                      {"Kennung", kennung}, {"KennungNeu", kennungNeu}, {"Menge", menge},
                                      {"MengeDurchgefuehrt", mengeDurchgefuehrt}, {"Preis", 12.5}});
    }
    qint64 hans = 0, maier = 0, huber = 0;
};

// Every list but the remarks joins the staged signature, so Huber, who has
// none, is only in the remarks list; the service filter follows the options.
TEST_F(ReviewListsTest, EachListSelectsItsRows) {
    // The default context prints performed and not performed services alike. The other two keep
    // the signature switch on and turn off one kind of service each, so a difference in rows comes
    // from that kind alone.
    HandheldPrints::ReviewContext all;
    HandheldPrints::ReviewContext doneOnly{true, true, false, {}, nullptr};
    HandheldPrints::ReviewContext notDoneOnly{true, false, true, {}, nullptr};
    const struct {
        const char* key;
        const HandheldPrints::ReviewContext* context;
        const char* column;
        const char* expected;
    } cases[] = {
        {"UNTER", &all, "KNR", "100"},
        {"ANMER", &all, "KNR", "100 101"},
        {"LEIST", &all, "LNR", "1203 1300"},
        {"LEIST", &doneOnly, "LNR", "1203"},
        {"LEIST", &notDoneOnly, "LNR", "1300"},
        {"F4KOMPLETT", &all, "LNR", "1203 1300"},
        {"GEAND", &all, "LNR", "1300"},
        {"BARZA", &all, "LeistungBetrag", "25"},
    };
    for (const auto& c : cases) {
        const HandheldPrints::ReviewList* list = HandheldPrints::FindReviewList(QString::fromLatin1(c.key));
        // An unknown key gives a null pointer, which must be caught before the list is
        // dereferenced below.
        ASSERT_NE(list, nullptr) << c.key;
        const QString sql = HandheldPrints::ReviewListStatement(*list, *c.context);
        QStringList values = column(sql, QString::fromLatin1(c.column));
        // These contexts carry no sort function, so the rows are sorted here and only the
        // selection is tested.
        values.sort();
        EXPECT_EQ(values.join(' '), QString::fromLatin1(c.expected)) << c.key << ": " << qPrintable(sql);
    }
}

TEST_F(ReviewListsTest, ListsHandTheirSwitchesSortAndDesignerOver) {
    RecordedPrints recorded;
    QWidget window;
    window.setWindowTitle("Handheld-Ergebnisse");
    DesignerChord designer(window);
    QStringList modes;
    // The sort function notes each mode it is asked for and returns nothing for "GS_SIG". This
    // shows two things at once: which mode a list asks for, and that an empty answer leaves the
    // statement without ORDER BY.
    HandheldPrints::ReviewContext c{false, false, true,
                                    [&modes](const QString& mode) {
                                        modes << mode;
                                        return mode == "GS_SIG" ? QString() : QStringLiteral("ORDER BY GS.ID");
                                    },
                                    &designer};
    ASSERT_TRUE(HandheldPrints::DruckLeistungsuebersicht(c));
    ASSERT_TRUE(HandheldPrints::DruckUnterschriftenliste(c));
    // Armed only before the third print. The design flag must be false for the first and true for
    // the third, and afterwards the chord is no longer armed and the window has its title back:
    // arming holds for one print.
    designer.Arm();
    ASSERT_TRUE(HandheldPrints::DruckKomplettliste(c));
    EXPECT_FALSE(designer.Armed());
    EXPECT_EQ(window.windowTitle(), "Handheld-Ergebnisse");
    ASSERT_EQ(recorded.prints.size(), 3);

    const RecordedPrints::Print& overview = recorded.prints[0];
    EXPECT_EQ(overview.formKey, "EKK Leistungsübersicht");
    EXPECT_EQ(overview.dataset, "EKK_Anmerkungen");
    // The filter has to come before the sort clause that the callback supplies, so both are
    // checked as one piece of text.
    EXPECT_TRUE(overview.sql.contains("WHERE Durchgefuehrt=FALSE ORDER BY GS.ID")) << qPrintable(overview.sql);
    EXPECT_EQ(overview.variables.value("Unterschrift_drucken").toString(), "F");
    EXPECT_EQ(overview.variables.value("Durchgef_Leist_drucken").toString(), "F");
    EXPECT_EQ(overview.variables.value("Nicht_durchgef_Leist_drucken").toString(), "T");
    EXPECT_FALSE(overview.design);

    const RecordedPrints::Print& signatures = recorded.prints[1];
    EXPECT_EQ(signatures.dataset, "EKK_Unterschriften");
    EXPECT_TRUE(signatures.variables.isEmpty());
    EXPECT_FALSE(signatures.sql.contains("ORDER BY"));

    EXPECT_EQ(recorded.prints[2].formKey, "EKK Komplettliste");
    EXPECT_TRUE(recorded.prints[2].design);
    EXPECT_EQ(modes, (QStringList{"GS", "GS_SIG", "GS"}));
}

// The review window's print menu prints its lists with its options.
TEST_F(ReviewListsTest, TheReviewWindowsPrintMenuPrintsTheLists) {
    RecordedPrints recorded;
    frmElektronischeKKDetail review;
    review.chkOptionen[1]->setChecked(false);
    // The actions are found by object name, the same keys that FindReviewList takes; renaming one
    // breaks this lookup. trigger() runs the print at once, so both are recorded by the time they
    // are counted.
    review.mnuDrucken->findChild<QAction*>("LEIST")->trigger();
    review.mnuDrucken->findChild<QAction*>("BARZA")->trigger();
    ASSERT_EQ(recorded.prints.size(), 2);
    EXPECT_EQ(recorded.prints[0].formKey, "EKK Leistungsübersicht");
    EXPECT_EQ(recorded.prints[0].variables.value("Durchgef_Leist_drucken").toString(), "F");
    EXPECT_TRUE(recorded.prints[0].sql.contains("WHERE Durchgefuehrt=FALSE")) << qPrintable(recorded.prints[0].sql);
    EXPECT_EQ(recorded.prints[1].formKey, "EKK Barzahler Liste");
}

// Every list of the review window prints through its shipped form.
TEST_F(ReviewListsTest, ShippedFormsPrintEveryList) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    registerShippedForms();
    const HandheldPrints::ReviewContext all;
    // Expected values follow from SetUp. The changed service reads code k>k, month 3>5, quantity
    // 1>0 and "nein" for not performed. The cash list shows 25,00 for the two performed at 12.5
    // and 50,00 as the amount staged as paid. Huber can be looked for only in the remarks list,
    // since he has no staged signature.
    const struct {
        const char* key;
        const char* shows;
    } cases[] = {
        {"UNTER", "100 Maier Josef"},
        {"ANMER", "101 Huber Anna Geselle 1 Hund bellt"},
        {"LEIST", "1300"},
        {"GEAND", "100 Maier 1300 k>k 3>5 1>0 nein"},
        {"BARZA", "100 Maier Josef B-7 25,00 50,00"},
        {"F4KOMPLETT", "Komplettliste"},
    };
    for (const auto& c : cases) {
        const QString text =
            printedText([&] { return HandheldPrints::PrintReviewList(QString::fromLatin1(c.key), all); });
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.shows))) << c.key << ": " << qPrintable(text);
    }
}

} // namespace
