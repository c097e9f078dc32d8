// What the bank editor stores of a typed IBAN, BIC and short name, and what
// it says about them.
#include "core/ui/Interaction.h"
#include "reference/MasterEditor.h"
#include "reference/clsBanken.h"
#include "reference/tests/support/ReferenceFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

// Fixture for the bank tests: a bank is typed and saved through a MasterEditor, then read back by
// SQL, so the checks judge what reached the table and not what the fields show.
class BankEditor : public ReferenceFixture {
protected:
    // A new bank typed into the editor of an empty table and saved (F11).
    bool saveNewBank(const QString& code, const QString& iban, const QString& bic,
                     const QString& bankCode = QString(), const QString& account = QString()) {
        // Emptying the table puts the editor on a new row and leaves at most one bank afterwards,
        // which the count checks and stored() rely on. It also lets one test call this in a loop.
        exec("DELETE FROM Banken");
        clsBanken banks;
        MasterEditor editor(banks, nullptr);
        EXPECT_TRUE(editor.IsNewRow());
        // The pairs name the control and its text: Text4 takes the short name, Text7 the IBAN,
        // Text8 the BIC, Text3 the bank code and Text5 the account. The last two default to empty,
        // which is a valid entry.
        for (const auto& [field, text] :
             {std::pair{"Text1", QStringLiteral("1")}, std::pair{"Text4", code},
              std::pair{"Text2", QStringLiteral("Raiffeisen")}, std::pair{"Text7", iban},
              std::pair{"Text8", bic}, std::pair{"Text3", bankCode}, std::pair{"Text5", account}})
            qobject_cast<QLineEdit*>(editor.Control(QString::fromLatin1(field)))->setText(text);
        // Drops messages from an earlier case and from filling the fields, so that messageTexts()
        // afterwards holds just what Speichern said.
        interaction().clear();
        return editor.Speichern();
    }
    // Reads without a WHERE, so it needs a table of exactly one bank. The column goes into the SQL
    // as text and must be a literal column name. NULL and empty text both come back as an empty
    // string, so this cannot tell them apart.
    QString stored(const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM Banken").arg(QString::fromLatin1(column))).toString();
    }
};

// IBAN and BIC are taken as printed, stored in their compact form, and
// refused where they cannot be right, with the field named. An Austrian IBAN
// holds bank code and account: what is typed beside it must be that account,
// or the slip's code line would name another. A valid IBAN too long for its
// column is refused rather than cut.
TEST_F(BankEditor, TakesIbanAndBicAsPrintedAndRefusesWhatCannotBeRight) {
    // %1 is the field, %2 the text and %3 the reason. The text is quoted as typed, blanks
    // included, so "AT61 1904 3002 3457 3210" appears in groups and not in the compact form that
    // would be stored.
    const QString refused = QString::fromUtf8(
        "Die Eingabe im Feld %1 („%2“) kann nicht stimmen: %3. Die Bank wurde nicht gespeichert.");
    // An Austrian IBAN is AT, two check digits, five digits of bank code and eleven of account:
    // AT61 19043 00234573201. %1 names the field that disagrees, or both joined by "und" when
    // neither fits, so two wrong fields still give one message.
    const QString otherAccount = QString::fromUtf8(
        "Die Angabe in %1 nennt ein anderes Konto als die IBAN „AT611904300234573201“, die BLZ "
        "19043 und Kontonummer 00234573201 enthält. Die Bank wurde nicht gespeichert.");
    // %1 stands here twice and arg() fills both places with the same field names. Field names are
    // listed where something was typed: the account alone gives „Kontonummer“, both give „BLZ“ und
    // „Kontonummer“.
    const QString foreignIban = QString::fromUtf8(
        "Die Angabe in %1 nennt ein österreichisches Konto, die IBAN „DE89370400440532013000“ ein Konto in einem "
        "anderen Land: der Zahlschein druckte die IBAN des einen und die Codezeile des anderen Kontos. Leeren Sie "
        "%1 oder geben Sie die IBAN dieses Kontos ein. Die Bank wurde nicht gespeichert.");
    // %1 is the account as typed, so "000" is quoted with its three zeros. A zero account is
    // refused even beside a valid IBAN, whereas a bank code of "0" counts as none: the German IBAN
    // is saved beside it without a word.
    const QString accountZero = QString::fromUtf8(
        "Die Kontonummer „%1“ nennt kein Konto: die Codezeile des Zahlscheins zahlte auf das Konto 0 ein. Geben "
        "Sie die Kontonummer ein oder lassen Sie das Feld leer. Die Bank wurde nicht gespeichert.");
    // A null storedIban means refused, while "" means saved without an IBAN. Rows that end after
    // told type no bank code and no account. Account lengths count without leading zeros:
    // "0012345678901" has 13 digits but 11 that matter, so it is taken, and "1234567890123" is
    // refused. Beside an Austrian IBAN the account is stored without leading zeros,
    // "0000234573201" becoming "234573201"; without an IBAN the zeros stay and just blanks,
    // hyphens and dots go.
    const struct {
        const char* name;
        const char* iban;
        const char* bic;
        const char* storedIban; // null: refused
        const char* storedBic;
        QString told;
        const char* bankCode = "";
        const char* account = "";
        const char* storedAccount = nullptr; // checked where given
    } cases[] = {
        {"Austrian in groups",
         "AT61 1904 3002 3457 3201",
         "GIBAATWWXXX",
         "AT611904300234573201",
         "GIBAATWWXXX",
         {}},
        {"Italian in groups, 33 characters",
         "IT60 X054 2811 1010 0000 0123 456",
         "BCITITMM",
         "IT60X0542811101000000123456",
         "BCITITMM",
         {}},
        {"German in groups",
         "DE89 3704 0044 0532 0130 00",
         "COBADEFFXXX",
         "DE89370400440532013000",
         "COBADEFFXXX",
         {}},
        {"lower case with blanks",
         " at61 1904 3002 3457 3201 ",
         "giba at ww",
         "AT611904300234573201",
         "GIBAATWW",
         {}},
        {"none: a bank by its code and account", "", "", "", "", {}},
        {"two digits swapped", "AT61 1904 3002 3457 3210", "GIBAATWW", nullptr, nullptr,
         refused.arg("IBAN", "AT61 1904 3002 3457 3210",
                     "die Prüfziffern passen nicht zur Nummer (ein Tippfehler oder vertauschte Ziffern?)")},
        {"a digit short", "AT61 1904 3002 3457 320", "GIBAATWW", nullptr, nullptr,
         refused.arg("IBAN", "AT61 1904 3002 3457 320", "eine IBAN aus AT hat 20 Zeichen, diese hat 19")},
        {"a country without IBAN", "XY61 1904 3002 3457 3201", "", nullptr, nullptr,
         refused.arg("IBAN", "XY61 1904 3002 3457 3201", QString::fromUtf8("„XY“ ist kein Land mit IBAN"))},
        {"a sign", "AT61-1904-3002-3457-3201", "", nullptr, nullptr,
         refused.arg("IBAN", "AT61-1904-3002-3457-3201", "sie darf nur Buchstaben und Ziffern enthalten")},
        {"a BIC of nine characters", "AT61 1904 3002 3457 3201", "GIBAATWWX", nullptr, nullptr,
         refused.arg("BIC", "GIBAATWWX", "ein BIC hat 8 oder 11 Zeichen, dieser hat 9")},
        {"a digit in the BIC's bank", "", "G1BAATWW", nullptr, nullptr,
         refused.arg(
             "BIC", "G1BAATWW",
             "ein BIC besteht aus vier Buchstaben der Bank, zwei des Landes und Buchstaben oder Ziffern "
             "für Ort und Filiale")},
        {"Austrian beside its own bank code and account, stored as the IBAN holds it",
         "AT61 1904 3002 3457 3201",
         "",
         "AT611904300234573201",
         "",
         {},
         "19043",
         "234-573201",
         "234573201"},
        {"Austrian beside its account with more leading zeros than the code line holds",
         "AT61 1904 3002 3457 3201",
         "",
         "AT611904300234573201",
         "",
         {},
         "19043",
         "0000234573201",
         "234573201"},
        {"Austrian beside its bank code alone",
         "AT611904300234573201",
         "",
         "AT611904300234573201",
         "",
         {},
         "19043"},
        {"Austrian beside another bank's code", "AT611904300234573201", "", nullptr, nullptr,
         otherAccount.arg(QString::fromUtf8("„BLZ“")), "20815", "234573201"},
        {"Austrian beside another account", "AT611904300234573201", "", nullptr, nullptr,
         otherAccount.arg(QString::fromUtf8("„Kontonummer“")), "19043", "234573210"},
        {"Austrian beside another account alone", "AT611904300234573201", "", nullptr, nullptr,
         otherAccount.arg(QString::fromUtf8("„Kontonummer“")), "", "12345678"},
        {"Austrian beside another bank's code and account", "AT611904300234573201", "", nullptr, nullptr,
         otherAccount.arg(QString::fromUtf8("„BLZ“ und „Kontonummer“")), "32000", "12345678"},
        {"German beside an Austrian bank code and account", "DE89370400440532013000", "", nullptr, nullptr,
         foreignIban.arg(QString::fromUtf8("„BLZ“ und „Kontonummer“")), "32000", "12345678"},
        {"German beside an Austrian account alone", "DE89370400440532013000", "", nullptr, nullptr,
         foreignIban.arg(QString::fromUtf8("„Kontonummer“")), "", "12345678"},
        {"German beside no bank code", "DE89370400440532013000", "", "DE89370400440532013000", "", {}, "0"},
        {"account 0", "", "", nullptr, nullptr, accountZero.arg("0"), "32000", "0"},
        {"account 0 beside an Austrian IBAN", "AT611904300234573201", "", nullptr, nullptr,
         accountZero.arg("000"), "", "000"},
        {"an account longer than the code line", "", "", nullptr, nullptr,
         QString::fromUtf8(
             "Die Kontonummer „1234567890123“ hat 13 Ziffern, die Codezeile des Zahlscheins fasst "
             "nur 11; gekürzt wäre es ein anderes Konto. Die Bank wurde nicht gespeichert."),
         "32000", "1234567890123"},
        {"an account of eleven digits after its leading zeros",
         "",
         "",
         "",
         "",
         {},
         "32000",
         "0012345678901",
         "0012345678901"},
        {"an account as printed, kept as its digits",
         "",
         "",
         "",
         "",
         {},
         "32000",
         " 0012 345-678.901 ",
         "0012345678901"},
        {"an account with other characters", "", "", nullptr, nullptr,
         refused.arg(
             "Kontonummer", "12345'; DELETE FROM Banken; --",
             "eine Kontonummer besteht aus Ziffern (Leerzeichen, Bindestriche und Punkte dazwischen werden "
             "weggelassen)"),
         "32000", "12345'; DELETE FROM Banken; --"},
        {"Maltese, longer than the column", "MT84 MALT 0110 0001 2345 MTLC AST0 01S", "", nullptr, nullptr,
         QString::fromUtf8(
             "Die IBAN „MT84MALT011000012345MTLCAST001S“ hat 31 Zeichen, das Feld IBAN fasst nur "
             "30. Gekürzt wäre sie falsch, darum wurde die Bank nicht gespeichert.")},
    };
    // The cases do not depend on each other or on their order, since saveNewBank empties the table
    // and the message list each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool saved = saveNewBank("RB", QString::fromUtf8(c.iban), QString::fromUtf8(c.bic),
                                       QString::fromUtf8(c.bankCode), QString::fromUtf8(c.account));
        // The return value must agree with the outcome, because a caller learns from it whether
        // the bank was stored.
        EXPECT_EQ(saved, c.storedIban != nullptr);
        // The whole list is compared: a saved bank says nothing at all, and a refused one gives
        // exactly one message, with no general failure message after it.
        EXPECT_EQ(interaction().messageTexts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
        // Catches a save that reports a refusal but has written the row already, which the return
        // value alone would not show.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Banken").toInt(), c.storedIban ? 1 : 0);
        // After a refusal there is no row to read. The test is for null and not for empty, so
        // banks without an IBAN are checked here too.
        if (c.storedIban) {
            EXPECT_EQ(stored("BankIBAN"), QString::fromUtf8(c.storedIban));
            EXPECT_EQ(stored("BankBIC"), QString::fromUtf8(c.storedBic));
            // Cases without an expected account leave it unchecked; those that give one show which
            // digits and leading zeros survive the save.
            if (c.storedAccount) {
                EXPECT_EQ(stored("BankKontonummer"), QString::fromUtf8(c.storedAccount));
            }
        }
    }
}

// An IBAN or BIC stored before it was checked is named while its bank is
// shown, so a mistyped one is found.
TEST_F(BankEditor, NamesAStoredIbanOrBicThatCannotBeRight) {
    // Written by SQL, past the checks of Speichern, as old data would be. Bank 1 has the last two
    // digits swapped (3210 for 3201), bank 2 is right, and bank 3 has a BIC of six characters. The
    // right one stands between the wrong ones, so a message that is not taken back on changing
    // rows is noticed.
    exec("INSERT INTO Banken (BankID, BankLfdNr, BankKuerzel, BankText, BankIBAN, BankBIC) VALUES "
         "(1, 1, 'RB', 'Raiffeisen', 'AT611904300234573210', 'RZOOAT2L'), "
         "(2, 2, 'SK', 'Sparkasse', 'AT611904300234573201', 'GIBAATWW'), "
         "(3, 3, 'BA', 'Bank Austria', 'AT611904300234573201', 'BKAUAT')");
    clsBanken banks;
    MasterEditor editor(banks, nullptr);
    // The label is found by its object name, so renaming it in the editor breaks this test. The
    // assertion stops the test before the pointer is used.
    auto* faults = editor.findChild<QLabel*>(QStringLiteral("lblPruefung"));
    ASSERT_NE(faults, nullptr);
    const QString wrong =
        QString::fromUtf8("Die gespeicherte Angabe im Feld %1 („%2“) kann nicht stimmen: %3.");
    // One text for each grid row, in the order of the rows. The empty entry means that the label
    // must hold no text, not that the row goes unchecked.
    const QString expected[] = {
        wrong.arg("IBAN", "AT611904300234573210",
                  "die Prüfziffern passen nicht zur Nummer (ein Tippfehler oder vertauschte Ziffern?)"),
        QString(),
        wrong.arg("BIC", "BKAUAT", "ein BIC hat 8 oder 11 Zeichen, dieser hat 6"),
    };
    // Making a row current is what fills the fields and the label; nothing is saved or typed here.
    // The loop expects the grid to list the banks in the order 1, 2, 3.
    for (int row = 0; row < 3; ++row) {
        editor.Grid()->setCurrentIndex(editor.Grid()->model()->index(row, 1));
        EXPECT_EQ(faults->text(), expected[row]) << row;
    }
    // The last bank shown had a fault, so the label holds text at this point and the new row has
    // to clear it.
    editor.NeueZeile();
    EXPECT_TRUE(faults->text().isEmpty());
}

// A short name longer than its two characters is cut with a word, and "ST",
// which the ledger reads as a cancellation, is warned about when it is given.
TEST_F(BankEditor, SaysWhenTheShortNameIsCutOrReadAsACancellation) {
    // Kept apart because two cases expect the same warning: for a name typed as "st" and for one
    // that becomes "ST" by being cut.
    const QString cancellation =
        QString::fromUtf8("Das Kürzel „ST“ kennzeichnet in der Buchhaltung Stornozeilen: ein Nachlass über "
                          "diese Bank wird beim "
                          "Buchen abgelehnt. Geben Sie der Bank besser ein anderes Kürzel.");
    // The order in told matters. "STSP" is first cut to "ST", and the warning then judges the cut
    // name, so both messages come, the cut first. "st" is stored in lower case as typed but still
    // warned about, so the comparison ignores case.
    const struct {
        const char* typed;
        const char* stored;
        QStringList told;
    } cases[] = {
        {"STSP",
         "ST",
         {QString::fromUtf8("Das Feld „Kürzel“ fasst 2 Zeichen: „STSP“ wird als „ST“ gespeichert."),
          cancellation}},
        {"st", "st", {cancellation}},
        {"SK", "SK", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Unlike a wrong IBAN, a cut or a doubtful short name does not stop the save: it returns
        // true and the row is there.
        EXPECT_TRUE(saveNewBank(QString::fromUtf8(c.typed), QString(), QString()));
        EXPECT_EQ(interaction().messageTexts(), c.told);
        EXPECT_EQ(stored("BankKuerzel"), QString::fromUtf8(c.stored));
    }
    // a bank saved again under its short name "ST": said once is enough
    ASSERT_TRUE(saveNewBank(QStringLiteral("ST"), QString(), QString()));
    // A second editor on the same table opens on the stored bank and not on a new row, so the save
    // below is an update.
    clsBanken banks;
    MasterEditor editor(banks, nullptr);
    ASSERT_FALSE(editor.IsNewRow());
    // Changes the name and leaves the short name "ST" alone, which is what separates this save
    // from the one that warned.
    qobject_cast<QLineEdit*>(editor.Control(QStringLiteral("Text2")))->setText(QStringLiteral("Sparkasse"));
    // The warning from saveNewBank is still in the list, because that function clears before its
    // save and not after it.
    interaction().clear();
    EXPECT_TRUE(editor.Speichern());
    EXPECT_EQ(interaction().messageTexts(), QStringList());
    // Shows that the silent save did write, so the missing warning does not come from a save that
    // was skipped.
    EXPECT_EQ(stored("BankText"), QStringLiteral("Sparkasse"));
}

} // namespace
