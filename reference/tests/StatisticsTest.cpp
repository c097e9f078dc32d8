/*
 * Checks the service statistics per journeyman and for the whole firm at three levels: the SQL
 * sums, the settings window and the printed pages. StatisticsTest fills the tables with a small
 * set of lines whose sums can be worked out by hand, and rows turns a result into short texts to
 * compare. The print tests register the forms first, then queue answers for the dialogs, and only
 * then call Drucken, because the dialogs open while that call runs. The subtotal test exports the
 * preview to a PDF and reads its text back.
 */
#include "core/db/clsDatabase.h"
#include "reference/Gesellenstatistik.h"
#include "reference/frmGesellenstatistik.h"
#include "reference/tests/support/ReferenceFixture.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsFormulare.h"
#include "reports/engine/ReportPreview.h"
#include "testsupport/PdfText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Two journeymen, two services; lines inside and outside 2023/11 to 2024/02,
// one without a main-inspection fee, one without an amount, one not priced.
class StatisticsTest : public ReferenceFixture {
protected:
    // The IDs run against the journeyman numbers: Berger has ID 10 and number 2, Moser ID 20 and
    // number 1. A result sorted or filtered by the wrong one of the two therefore shows up in the
    // tests.
    StatisticsTest() {
        exec("INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name) VALUES (10, 2, 'Berger'), (20, 1, 'Moser')");
        exec("INSERT INTO DS (ID, KNR) VALUES (1, '100')");
        exec("INSERT INTO PL (ID, Bezeichnung) VALUES (1, 'Kehrung'), (2, 'Überprüfung')");
        exec("INSERT INTO DLIst (ID, KundenNr, PL_ID, Gruppe, LNRNr) VALUES (1, 1, 1, 1, '1000'), "
             "(2, 1, 2, 1, '2000')");
        // The amounts noted at the end of a line are Betrag plus Hauptgebuehr, with NULL taken as
        // 0: 10.004 + 5 gives 15.00 and NULL + 7.5 gives 7.50. The three lines with 99 must stay
        // out of the sums for the range, so one that slips in is easy to spot.
        const char* lines[] = {
            // ID_DLIst, Geselle, Jahr, Monat, Betrag, Hauptgebuehr, Z1, Durchgefuehrt, Tarifberechnet
            "1, 10, 2023, 11, 10.004, 5, 1, True, True", // 15.00
            "1, 10, 2024, 2, 20, NULL, 2, True, True",   // 20.00: no fee
            "1, 20, 2023, 12, NULL, 7.5, 1, True, True", // 7.50: no amount
            "2, 20, 2024, 1, 30, 0, 3, True, True",      // 30.00
            "2, 20, 2024, 1, 99, 0, 1, True, False",     // not priced
            "2, 20, 2023, 10, 99, 0, 1, True, True",     // before the range
            "2, 10, 2024, 3, 99, 0, 1, True, True",      // after the range
        };
        for (const char* line : lines)
            exec(QStringLiteral(
                     "INSERT INTO DLIstDetail (ID_DLIst, Geselle, Jahr, Monat, Betrag, Hauptgebuehr, Z1, "
                     "Durchgefuehrt, Tarifberechnet) VALUES (") +
                 QString::fromUtf8(line) + QLatin1Char(')'));
    }

    // "journeyman number / service: amount x quantity" per result row.
    QStringList rows(const QString& sql) {
        // Executes on the connection directly, as exec returns no rows; an AppError is not caught
        // here and leaves the helper. Amounts are cut to two decimals for the comparison, so
        // 35.004 reads as "35.00".
        QStringList result;
        RecordsetPtr rs = db->GetConnection().Execute(sql);
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            // The firm statistic has no journeyman column. A negative index then leaves out the
            // "number/" prefix, and one helper serves both queries.
            const int number = rs->FieldIndex(QStringLiteral("Geselle_Nummer"));
            result << (number >= 0 ? rs->Value(number).toString() + QLatin1Char('/') : QString()) +
                          rs->Value(QStringLiteral("LNRNr")).toString() + QStringLiteral(": ") +
                          QString::number(rs->Value(QStringLiteral("SummeBetrag")).toDouble(), 'f', 2) +
                          QStringLiteral(" x ") + rs->Value(QStringLiteral("Summe_von_Z1")).toString();
        }
        return result;
    }

    // Year and month of the start, then of the end, both months included. The range crosses a
    // year's end on purpose: comparing months without their year would fail, as 11 is greater than
    // 2.
    const Gesellenstatistik::Zeitraum range{2023, 11, 2024, 2};
};

// Moser comes first by number although his ID is the higher one. Berger's 1000 adds up two lines,
// 15.004 + 20 = 35.00 with quantity 1 + 2 = 3; Moser's line without an amount still counts with
// its fee of 7.50.
TEST_F(StatisticsTest, JourneymanSumsCountMissingAmountsAsZero) {
    EXPECT_EQ(rows(Gesellenstatistik::GesellenSql(range)),
              (QStringList{"1/1000: 7.50 x 1", "1/2000: 30.00 x 3", "2/1000: 35.00 x 3"}));
    // The second argument is the journeyman's ID, not the number: 10 selects Berger, who appears
    // as "2/".
    EXPECT_EQ(rows(Gesellenstatistik::GesellenSql(range, 10)), QStringList{"2/1000: 35.00 x 3"});
}

// Service 1000 joins both journeymen: 15.004 + 20 + 7.5 = 42.50 with quantity 1 + 2 + 1 = 4. The
// second query starts and ends in March 2024, so a range of a single month must find that month's
// line.
TEST_F(StatisticsTest, FirmSumsPerService) {
    EXPECT_EQ(rows(Gesellenstatistik::FirmenSql(range)), (QStringList{"1000: 42.50 x 4", "2000: 30.00 x 3"}));
    EXPECT_EQ(rows(Gesellenstatistik::FirmenSql({2024, 3, 2024, 3})), QStringList{"2000: 99.00 x 1"});
}

// An empty error text means the grouping is accepted. "12a4" has the right length and so gets the
// message about digits, while "123" and the empty text get the one for invalid numbers. An empty
// grouping is an error for this check, yet printing without one works, as the subtotal test shows.
TEST(GruppierungTest, ServiceNumbersMustBeFourDigitsAscending) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1234;3456", ""},
        {"3456;1234", "Sie haben die Leistungsnummern in der falschen Reihenfolge eingegeben!"},
        {"123", "Sie haben ungültige Leistungsnummern eingegeben!"},
        {"12a4", "Sie haben nicht-numerische Leistungsnummern eingegeben!"},
        {"", "Sie haben ungültige Leistungsnummern eingegeben!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gesellenstatistik::GruppierungFehler(QString::fromUtf8(c.text)), QString::fromUtf8(c.error))
            << c.text;
}

// Uses the plain fixture, which adds no journeymen: Open must then return no window and explain
// why in a message.
TEST_F(ReferenceFixture, StatisticsWindowNeedsJourneymen) {
    EXPECT_EQ(frmGesellenstatistik::Open(), nullptr);
    EXPECT_TRUE(interaction().messageTexts().value(0).startsWith(QStringLiteral("Bevor Sie die Gesellen")));
}

TEST_F(StatisticsTest, WindowKeepsItsSettingsAndChecksTheGrouping) {
    frmGesellenstatistik* window = frmGesellenstatistik::Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Geselle()->count(), 2);
    window->NurEinGeselle()->setChecked(false);
    EXPECT_FALSE(window->Geselle()->isEnabled());
    window->NurEinGeselle()->setChecked(true);
    // The list follows the journeyman numbers, so index 1 is Berger; the reopened window must give
    // back his ID 10 as the entry's data.
    window->Geselle()->setCurrentIndex(1);
    window->Von()->setDate(QDate(2023, 11, 1));
    window->Gruppierung()->setText(QStringLiteral("3456;1234"));
    EXPECT_FALSE(window->GruppierungPruefen());
    EXPECT_EQ(window->StatusText(),
              QStringLiteral("Sie haben die Leistungsnummern in der falschen Reihenfolge "
                             "eingegeben!"));
    // Saving is independent of the check: the grouping just refused is stored as typed and comes
    // back in the next window.
    window->EinstellungenSpeichern();
    window->close();

    frmGesellenstatistik* again = frmGesellenstatistik::Open();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Geselle()->isEnabled());
    EXPECT_EQ(again->Geselle()->currentData().toInt(), 10);
    EXPECT_EQ(again->Von()->date().year(), 2023);
    EXPECT_EQ(again->Gruppierung()->text(), QStringLiteral("3456;1234"));
    again->close();
}

// The shipped project prints the firm statistic; an unregistered key is refused.
TEST_F(StatisticsTest, PrintsThroughTheRegisteredForm) {
    QFile seed(env.file(QStringLiteral("Formulare.txt"))); // the form registry's seed, empty here
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.close();
    frmGesellenstatistik* window = frmGesellenstatistik::Open();
    ASSERT_NE(window, nullptr);
    window->Von()->setDate(QDate(2023, 11, 1));
    window->Bis()->setDate(QDate(2024, 2, 1));
    // With an empty registry the print must stop with a message. No dialog answer is queued yet,
    // as none is expected.
    EXPECT_FALSE(window->Drucken(frmGesellenstatistik::Art::Firma));
    EXPECT_EQ(interaction().messageTexts().value(0),
              QStringLiteral("Es wurde noch kein Formular für den Drucktyp 'Firmenstatistik' angelegt!"));

    // Leads from this source's directory, reference/tests, two levels up to the forms directory.
    const QString forms = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../forms"));
    interaction().clear();
    clsFormulare().Add(QStringLiteral("Firmenstatistik"),
                       QDir(forms).filePath(QStringLiteral("Firmenstatistik.lst")));
    // The answers are queued in the order the dialogs appear: the print options first, then the
    // preview that the medium "PRV" leads to. A dialog of another type is rejected, so an
    // unexpected one makes the print fail instead of being confirmed.
    interaction().answerDialog([](QDialog& dialog) {
        auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
        if (options)
            options->setMedium(QStringLiteral("PRV"));
        return int(options ? QDialog::Accepted : QDialog::Rejected);
    });
    // Accepts whatever dialog comes second and only notes whether it was the preview; the flag is
    // checked after the print. It is captured by reference and must outlive the call to Drucken.
    bool previewed = false;
    interaction().answerDialog([&previewed](QDialog& dialog) {
        previewed = qobject_cast<ReportEngine::ReportPreview*>(&dialog) != nullptr;
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(window->Drucken(frmGesellenstatistik::Art::Firma))
        << qPrintable(interaction().messageTexts().join("\n"));
    EXPECT_TRUE(previewed);
    window->close();
}

// The subtotal lines of both printouts, read back from the previewed pages:
// a subtotal before every grouping number, none without a grouping.
TEST_F(StatisticsTest, PrintsSubtotalsBeforeTheGroupingNumbers) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    // A third service for Moser that shares the first group with 1000.
    exec("INSERT INTO PL (ID, Bezeichnung) VALUES (3, 'Messung')");
    exec("INSERT INTO DLIst (ID, KundenNr, PL_ID, Gruppe, LNRNr) VALUES (3, 1, 3, 1, '1500')");
    // Adds 2.50 in January 2024, inside the printed range, which brings the total from 72.50 to
    // 75.00.
    exec("INSERT INTO DLIstDetail (ID_DLIst, Geselle, Jahr, Monat, Betrag, Hauptgebuehr, Z1, Durchgefuehrt, "
         "Tarifberechnet) VALUES (3, 20, 2024, 1, 2.5, 0, 1, True, True)");
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../forms")));
    for (const char* key : {"Gesellenstatistik", "Firmenstatistik"})
        clsFormulare().Add(QString::fromUtf8(key), forms.filePath(QString::fromUtf8(key) + ".lst"));

    frmGesellenstatistik* window = frmGesellenstatistik::Open();
    ASSERT_NE(window, nullptr);
    window->NurEinGeselle()->setChecked(false);
    window->Von()->setDate(QDate(2023, 11, 1));
    window->Bis()->setDate(QDate(2024, 2, 1));

    using Art = frmGesellenstatistik::Art;
    // With "2000" Moser's 7.50 and 2.50 are summed to 10,00 before service 2000. With "1500;2000"
    // the sum starts again after each subtotal, giving 7,50 and then 2,50. The firm's list has
    // 42.50 for 1000 and 2.50 for 1500, so 45,00 stands before 2000. The total stays the same in
    // each case, as grouping must not change it.
    const struct {
        Art art;
        const char* gruppierung;
        QStringList subtotals;
        const char* total;
    } cases[] = {
        // Moser: 1000 and 1500, then 2000; Berger: only 1000. A subtotal row
        // comes before the first service at or past a grouping number, none
        // before a journeyman's first service.
        {Art::Gesellen, "2000", {"10,00"}, "75,00"},
        {Art::Gesellen, "1500;2000", {"7,50", "2,50"}, "75,00"},
        {Art::Firma, "2000", {"45,00"}, "75,00"},
        {Art::Firma, "", {}, "75,00"},
    };
    const QString pdf = env.file(QStringLiteral("statistik.pdf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gruppierung);
        // Without this, a print that exports nothing would leave the previous case's file to be
        // read and compared.
        QFile::remove(pdf);
        window->Gruppierung()->setText(QString::fromUtf8(c.gruppierung));
        interaction().answerDialog([](QDialog& dialog) {
            auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
            if (options)
                options->setMedium(QStringLiteral("PRV"));
            return int(options ? QDialog::Accepted : QDialog::Rejected);
        });
        // The export has to happen inside the answer, while the preview still exists. A failed
        // export rejects the dialog.
        interaction().answerDialog([&pdf](QDialog& dialog) {
            auto* preview = qobject_cast<ReportEngine::ReportPreview*>(&dialog);
            return int(preview && preview->exportTo(pdf) ? QDialog::Accepted : QDialog::Rejected);
        });
        EXPECT_TRUE(window->Drucken(c.art)) << qPrintable(interaction().messageTexts().join("\n"));

        const QString text = PdfText::text(pdf);
        QStringList subtotals;
        QString total;
        // Takes the last run of non-blank characters in a line, which is the amount: a line ending
        // in "10,00" and some blanks gives "10,00".
        static const QRegularExpression amount(QStringLiteral("(\\S+)\\s*$"));
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.contains(QStringLiteral("Zwischensumme")))
                subtotals << amount.match(line).captured(1);
            if (line.contains(QStringLiteral("Gesamtsumme")))
                total = amount.match(line).captured(1);
        }
        // Compares the whole list, so a missing, extra or misplaced subtotal fails as well as a
        // wrong amount. The page text is added to the failure message.
        EXPECT_EQ(subtotals, c.subtotals) << qPrintable(text);
        EXPECT_EQ(total, QString::fromUtf8(c.total));
    }
    window->close();
}

} // namespace
