#include "core/util/AppError.h"
#include "reports/clsTruncation.h"
#include "testsupport/TestEnvironment.h"

namespace {

struct Slip {
    const char* customer;
    const char* account;
    const char* bank;
    double amount;
    bool withAmount;
    const char* customerField;
    const char* accountField;
    const char* bankField; // check digit, marker, bank code
    double cents;
};

} // namespace

TEST(clsTruncationTest, FieldsAndCheckDigit) {
    const Slip slips[] = {
        // The worked example: only the customer detail counts, 136 mod 10.
        {"12345", "0", "0", 0, true, "050000012345", "00000000000", "60000000", 0},
        // The amount adds 9 + 2 + 21 + 36 + 5 = 73 with the weights 7, 9, 1, ... from its first digit.
        {"12345", "0", "0", 1234.5, true, "050000012345", "00000000000", "90000000", 123450},
        // Without the amount the check digit ignores it and the marker is 10.
        {"12345", "0", "0", 1234.5, false, "050000012345", "00000000000", "61000000", 123450},
        // Blanks, dots and hyphens drop out; a long bank code keeps its first five digits.
        {"7", "12.345-67 8", "3 2-0.00 99", 0, true, "010000000007", "00012345678", "X0032000", 0},
        {"1234567890", "0", "1", 12.34, true, "001234567890", "00000000000", "X0000001", 1234},
        // Leading zeros beyond the field's width are zeros: the account stays itself.
        {"7", "000012345678", "38000", 0, true, "010000000007", "00012345678", "X0038000", 0},
    };
    for (const Slip& s : slips) {
        clsTruncation t;
        t.SetMitBetrag(s.withAmount);
        t.SetFeldBetrag(s.amount);
        t.SetFeldBankLeitZahl(s.bank);
        t.SetFeldKontoNummer(s.account);
        t.SetFeldKundenDetail(s.customer);
        t.BerechnePruefZiffer();
        EXPECT_EQ(t.FeldKundenDetail(), QString(s.customerField)) << s.customer;
        EXPECT_EQ(t.FeldKontoNummer(), QString(s.accountField)) << s.customer;
        const QString bank = t.FeldBankLeitZahl();
        if (s.bankField[0] == 'X')
            EXPECT_EQ(bank.mid(1), QString(s.bankField).mid(1)) << s.customer;
        else
            EXPECT_EQ(bank, QString(s.bankField)) << s.customer;
        EXPECT_DOUBLE_EQ(t.FeldBetrag(), s.cents) << s.customer;
    }
}

TEST(clsTruncationTest, CheckDigitIsTheWeightedSumModTen) {
    // Account 00012345678 from weight 1 on: sum of 1*1 ... computed independently.
    clsTruncation t;
    t.SetFeldKundenDetail("7");
    t.SetFeldKontoNummer("12345678");
    t.SetFeldBankLeitZahl("32000");
    t.SetFeldBetrag(0);
    t.BerechnePruefZiffer();
    const QString row = t.FeldKundenDetail() + t.FeldKontoNummer() + "32000" + "0000000000";
    const int weights[3] = {1, 7, 9};
    int sum = 0;
    for (int n = 0; n < row.size(); ++n)
        sum += row[n].digitValue() * weights[n % 3];
    EXPECT_EQ(t.PruefZiffer(), sum % 10);
    EXPECT_EQ(t.FeldBankLeitZahl(), QString::number(sum % 10) + "0032000");
}

TEST(clsTruncationTest, UntouchedFieldsAndEmptyCustomer) {
    clsTruncation t;
    EXPECT_EQ(t.FeldBankLeitZahl(), "00000000");
    EXPECT_EQ(t.FeldKundenDetail(), "000000000000");
    EXPECT_THROW(t.SetFeldKundenDetail(""), AppError);
}

// The amount field has no place for a sign: a slip asks only for an amount
// above 0, and a credit that covers the invoice gets no code line.
TEST(clsTruncationTest, AnAmountBelowZeroHasNoField) {
    clsTruncation t;
    EXPECT_THROW(t.SetFeldBetrag(-20.0), AppError);
    EXPECT_DOUBLE_EQ(t.FeldBetrag(), 0);
    // Ten digits of cents: a longer amount would shift the line's fields.
    t.SetFeldBetrag(99999999.99);
    EXPECT_DOUBLE_EQ(t.FeldBetrag(), 9999999999.0);
    EXPECT_THROW(t.SetFeldBetrag(100000000.0), AppError);
    EXPECT_DOUBLE_EQ(t.FeldBetrag(), 9999999999.0);
    EXPECT_TRUE(clsTruncation::FitsCodeLine(Cents::fromCents(9999999999)));
    EXPECT_FALSE(clsTruncation::FitsCodeLine(Cents::fromCents(10000000000)));
    EXPECT_FALSE(clsTruncation::AsksForPayment(Cents::fromCents(-2000)));
    EXPECT_FALSE(clsTruncation::AsksForPayment(Cents()));
    EXPECT_TRUE(clsTruncation::AsksForPayment(Cents::fromCents(1)));
}

// A customer detail read back off a returned code line gives the customer
// number it was made of; a text the slip cannot have printed gives none.
TEST(clsTruncationTest, CustomerNumberReadBackFromItsDetail) {
    for (const char* customer : {"7", "4712", "0815", "12345", "123456789", "1234567890"}) {
        clsTruncation t;
        t.SetFeldKundenDetail(customer);
        EXPECT_EQ(clsTruncation::KundenNummerAusDetail(t.FeldKundenDetail()), QString(customer)) << customer;
    }
    for (const char* other :
         {"140000004712", "040000104712", "04000000471", "0400000047123", "04000000471A", "4712", ""})
        EXPECT_EQ(clsTruncation::KundenNummerAusDetail(other), QString()) << other;
}

// The account a slip's code line pays into: the one a sound Austrian IBAN
// holds, whatever is typed beside it, else the typed one where it fits;
// none where the line would name an account nobody meant.
TEST(clsTruncationTest, TheCodeLineNamesTheAccountOfTheIban) {
    const struct {
        const char* what;
        const char* iban;
        const char* bankCode;
        const char* account;
        const char* named; // "bank code/account"; null: no code line
    } cases[] = {
        {"typed alone", "", "38000", "12345678", "38000/00012345678"},
        {"typed with separators and leading zeros", "", "3 8000", "0000-1234.5678", "38000/00012345678"},
        {"an Austrian IBAN beside its account", "AT73 3800 0000 1234 5678", "38000", "000012345678",
         "38000/00012345678"},
        {"an Austrian IBAN beside another account", "AT733800000012345678", "20815", "99",
         "38000/00012345678"},
        {"an Austrian IBAN alone", "AT73 3800 0000 1234 5678", "", "", "38000/00012345678"},
        {"an Austrian IBAN beside its bank code alone", "AT733800000012345678", "38000", "",
         "38000/00012345678"},
        {"an Austrian IBAN beside bank code 0 and its account", "AT733800000012345678", "0", "12345678",
         "38000/00012345678"},
        {"an Austrian IBAN with two digits swapped beside the right account", "AT73 3800 0000 1234 5687",
         "38000", "12345678", nullptr},
        {"an Austrian IBAN with two digits swapped alone", "AT733800000012345687", "", "", nullptr},
        {"account 0", "", "38000", "0", nullptr},
        {"an Austrian IBAN of account 0", "AT573800000000000000", "38000", "1", nullptr},
        {"an account longer than the field", "", "38000", "123456789012", nullptr},
        {"a bank code longer than the field", "", "380001", "12345678", nullptr},
        {"no bank code", "", "0", "12345678", nullptr},
        {"another country's IBAN beside an Austrian account", "DE89370400440532013000", "38000", "12345678",
         nullptr},
        {"an Austrian IBAN that cannot be read", "AT73380000001234567", "38000", "12345678", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<clsTruncation::CodeLineAccount> named =
            clsTruncation::AccountForCodeLine(c.iban, c.bankCode, c.account);
        if (!c.named) {
            EXPECT_FALSE(named) << c.what;
            continue;
        }
        ASSERT_TRUE(named) << c.what;
        EXPECT_EQ(named->bankCode + "/" + named->account, QString(c.named)) << c.what;
    }
}

// Why an IBAN keeps the code line away, so the office can correct its bank;
// nothing for a sound one, none, or another country's.
TEST(clsTruncationTest, TheFaultOfAnAustrianIbanIsNamed) {
    const QString swapped =
        "die Prüfziffern passen nicht zur Nummer (ein Tippfehler oder vertauschte Ziffern?)";
    const struct {
        const char* iban;
        QString fault;
    } cases[] = {
        {"AT73 3800 0000 1234 5678", {}},
        {"", {}},
        {"DE89370400440532013000", {}},
        {"AT733800000012345687", swapped},
        {"at73 3800 0000 1234 5687", swapped},
        {"AT73380000001234567", "eine IBAN aus AT hat 20 Zeichen, diese hat 19"},
        {"AT04 1904 3000 0000 0000", "sie nennt das Konto 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsTruncation::IbanFault(QString::fromUtf8(c.iban)), c.fault) << c.iban;
}
