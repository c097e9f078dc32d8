// The export of the account print window: the head, the columns, the
// debit/credit rule of the ledger and the fixed formats, in Windows-1252.
#include "dunning/AccountExport.h"

#include "core/base/ProcessValues.h"
#include "core/ui/DateInput.h"
#include "core/util/TextHelpers.h"
#include "dunning/frmKontendruck.h"
#include "dunning/tests/AccountPrintFixture.h"
#include "reports/clsLLVariablen.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QStandardPaths>

namespace {

class AccountExportTest : public AccountPrintFixture {
protected:
    // Dora's amount shows whether a format sets a thousands point. Ölz is missing from the account
    // form, having no lines, but appears in the balance list.
    AccountExportTest() {
        // A customer with an amount above a thousand and one with an umlaut
        // and no lines at all.
        line(dora, "RR", 1234.5, {2026, 10, 1}, "SP", "2026/17");
        addCustomer("400", QString::fromUtf8("Ölz"));
    }

    // Runs one export of February to November 2026 through the window and returns the raw bytes,
    // so that the encoding can be compared too. An empty array means that no file could be opened.
    QByteArray exported(int form) {
        const QString path = env.file("export.txt");
        // A file left over from an earlier export would otherwise pass for the result of this one.
        QFile::remove(path);
        interaction().answerFile(path);
        frmKontendruck window;
        window.optForm[form]->click();
        window.dtDatumVon->setDate({2026, 2, 1});
        window.dtDatumBis->setDate({2026, 11, 30});
        window.Exportieren();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Builds the head for the dates set in exported: nine numbered selection lines from
    // "Selektion01" to "Selektion09", six named lines and two blank ones, 17 lines before the
    // column names.
    static QString head(const char* title) {
        QString text;
        for (int i = 1; i <= 9; ++i)
            text += QStringLiteral("Selektion%1:\t\r\n").arg(i, 2, 10, QLatin1Char('0'));
        return text +
               QStringLiteral(
                   "DatumVon:\t01.02.2026\r\nDatumBis:\t30.11.2026\r\nKNRVon:\t[Erster]\r\nKNRBis:\t"
                   "[Letzter]\r\nAdresseDrucken:\tT\r\nTitel:\t") +
               QString::fromUtf8(title) + QStringLiteral("\r\n\r\n\r\n");
    }
};

// Anna's line of 10.01. is expected although the range starts in February, because the account
// form ignores the from-date; her 999 of 05.12. lies past the to-date. Credits keep their minus
// sign under Haben. Customer "99" comes last because numbers are sorted as text.
TEST_F(AccountExportTest, AccountFormGoesUnderSollAndHabenByTheLedgerRule) {
    const QString expected =
        head("Kontendruck Konten") +
        "KNR\tName\tVorname\tBranche\tBelegdatum\tBank\tBelegNr\tBelegArt\tRechNr\tJournalZeile\tSoll\tHaben"
        "\t\r\n"
        "100\tAnna\tMaria\tGasthof\t10.01.2026\tRB\t001001\tR\t4711\t000000\t100,00\t\t\r\n"
        "100\tAnna\tMaria\tGasthof\t01.02.2026\tRB\t001002\tZ\t4711\t000000\t\t-50,00\t\r\n"
        "100\tAnna\tMaria\tGasthof\t01.03.2026\tSP\t001003\tN\t\t000000\t\t-10,00\t\r\n"
        "100\tAnna\tMaria\tGasthof\t01.04.2026\tRB\t001004\tBZ\t\t000000\t\t-20,00\t\r\n"
        "100\tAnna\tMaria\tGasthof\t01.05.2026\t--\t001005\tB\t\t000000\t\t-5,00\t\r\n"
        "100\tAnna\tMaria\tGasthof\t01.06.2026\tSP\t001006\tRA\t\t000000\t30,00\t\t\r\n"
        "100\tAnna\tMaria\tGasthof\t01.07.2026\tSP\t001007\tS\t\t000000\t\t-2,00\t\r\n"
        "200\tCarl\t\t\t15.02.2026\tSP\t001009\tRR\t\t000000\t80,00\t\t\r\n"
        "200\tCarl\t\t\t01.08.2026\tSP\t001010\tS\t\t000000\t\t-1,50\t\r\n"
        "300\tDora\t\t\t01.10.2026\tSP\t001012\tRR\t2026/17\t000000\t1.234,50\t\t\r\n"
        "99\tBert\t\t\t01.09.2026\tRB\t001011\tZB\t\t000000\t\t-1,00\t\r\n";
    EXPECT_EQ(QString::fromLatin1(exported(0)), expected);
}

// Anna's 43,00 is 100 - 50 - 10 - 20 - 5 + 30 - 2, January included. Unlike the account form, this
// list writes 1234,50 without a thousands point.
TEST_F(AccountExportTest, BalanceListEndsWithZeroForACustomerWithoutLines) {
    const QString expected = head("Saldenliste") + "KNR\tName\tVorname\tBranche\tSaldo\t\r\n"
                                                   "100\tAnna\tMaria\tGasthof\t43,00\t\r\n"
                                                   "200\tCarl\t\t\t78,50\t\r\n"
                                                   "300\tDora\t\t\t1234,50\t\r\n"
                                                   "400\tÖlz\t\t\t0,00\t\r\n"
                                                   "99\tBert\t\t\t-1,00\t\r\n";
    // Compared as bytes, since the umlaut must come out as the single Windows-1252 byte.
    EXPECT_EQ(exported(5), Globales::Windows1252Bytes(expected));
}

// Both expected lines would drop out under the chosen content, which the print narrows to "RA".
// Dora's October line precedes Bert's of September because the customer number sorts first.
TEST_F(AccountExportTest, ListFormTakesTheDateRangeAndOnlyTheExportedContents) {
    const QString path = env.file("liste.txt");
    interaction().answerFile(path);
    frmKontendruck window;
    window.optForm[1]->click();
    window.optForm[12]->setChecked(true); // nur Sofortfakturen: the export takes every kind
    window.dtDatumVon->setDate({2026, 9, 1});
    window.dtDatumBis->setDate({2026, 10, 31});
    window.Exportieren();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    // Skips the 15 lines of the head, the two blank lines and the column names. The last, empty
    // entry comes from the line break that closes the file.
    EXPECT_EQ(lines.mid(18),
              (QStringList{"300\tDora\t\t\t01.10.2026\tSP\t001012\tRR\t2026/17\t000000\t1.234,50\t\t",
                           "99\tBert\t\t\t01.09.2026\tRB\t001011\tZB\t\t000000\t\t-1,00\t", ""}));
}

TEST_F(AccountExportTest, NoFileWithoutAStatementOrAChosenFile) {
    const QString path = env.file("nichts.txt");
    {
        frmKontendruck window;
        window.optForm[13]->click(); // the sums list has no export
        window.Exportieren();
        // The refusal is reported once; the cancelled file choice further down is a separate case.
        EXPECT_EQ(interaction().messageTexts().size(), 1);
        interaction().answerFile(QString()); // cancelled
        window.optForm[0]->click();
        window.Exportieren();
    }
    EXPECT_FALSE(QFile::exists(path));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The day in the name is the tests' current date, 13.12.2026. The argument picks between the
    // balance list and the accounts.
    EXPECT_EQ(AccountExport::ProposedPath(false), QDir(documents).filePath("Konten_13_12_2026.txt"));
    EXPECT_EQ(AccountExport::ProposedPath(true), QDir(documents).filePath("Salden_13_12_2026.txt"));
    Globales::AktuelleSprache = 1;
    const QString italian = QFileInfo(AccountExport::ProposedPath(true)).fileName() + " " +
                            QFileInfo(AccountExport::ProposedPath(false)).fileName();
    // The language is global, so it is set back before the comparison; the names were collected
    // beforehand and a failure cannot carry Italian into later tests.
    Globales::AktuelleSprache = 0;
    EXPECT_EQ(italian, "saldi_13_12_2026.txt conti_13_12_2026.txt");
}

} // namespace
