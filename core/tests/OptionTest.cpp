/*
 * Checks how clsOption turns stored settings into typed values and what it does when a value is
 * missing or unreadable. The tests write raw text through Registry, construct a clsOption and
 * compare its answers, or write through the object and look at the raw text. Construction has side
 * effects that the tests rely on: it sets the global company number, registers the instance and
 * may raise a message, so stored values must be in place before the object is created. A missing
 * key leads to a default, while a stored text that cannot be read is an error.
 */
#include "core/base/Registry.h"
#include "core/settings/clsOption.h"
#include "core/util/AppError.h"
#include "core/base/AppPath.h"
#include "core/util/InstanceList.h"
#include "core/base/ProcessValues.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>

namespace {

const QString kText = "Options\\TextBox_Values";

// Creates an empty file, enough for code that asks only whether a path exists. A failed ASSERT
// leaves just this helper, and the calling test runs on.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

class OptionTest : public RuvolTest {};

TEST_F(OptionTest, CreationReadsTheCompanyNumberAndRegisters) {
    Registry::setValue(kText, "Firmennummer", "7");
    {
        clsOption option;
        EXPECT_EQ(Globales::AktuelleFirmennummer, 7);
        EXPECT_TRUE(InstanceList::entries().join(' ').contains("clsOption"));
    }
    // The inner block has destroyed its object, so the live count must be back to zero.
    EXPECT_EQ(InstanceList::liveCount(), 0);
    Registry::remove(kText, "Firmennummer");
    // A missing number is the normal case of a new workstation: company 1 without a message,
    // unlike a stored text that is invalid.
    clsOption option;
    EXPECT_EQ(Globales::AktuelleFirmennummer, 1);
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(OptionTest, AnInvalidCompanyNumberGivesCompanyOneAndOneMessage) {
    for (const char* stored : {"500", "1.6", "abc", "", "-3", "100", "70000"}) {
        // Starting from a valid 5 proves that the later 1 comes from the fallback and is not left
        // over from the round before.
        Registry::setValue(kText, "Firmennummer", "5");
        clsOption valid;
        ASSERT_EQ(Globales::AktuelleFirmennummer, 5);
        interaction().clear();
        Registry::setValue(kText, "Firmennummer", stored);
        { clsOption option; }
        // A second object reads the same bad text again, yet only one message may have been raised
        // for both.
        clsOption again;
        EXPECT_EQ(Globales::AktuelleFirmennummer, 1) << stored;
        ASSERT_EQ(interaction().requests().size(), 1) << stored;
        EXPECT_TRUE(interaction().requests()[0].text.contains(QStringLiteral("\"%1\"").arg(stored)))
            << stored;
    }
    // 0 and 99 are the ends of the accepted range, and blanks around the number are ignored.
    for (const char* stored : {"0", "99", " 7 "}) {
        Registry::setValue(kText, "Firmennummer", stored);
        clsOption option;
        EXPECT_EQ(Globales::AktuelleFirmennummer, QString(stored).trimmed().toInt()) << stored;
    }
}

TEST_F(OptionTest, AnInvalidCompanyNumberIsTalkedAboutInTheFirmsLanguage) {
    Globales::AktuelleSprache = 1;
    Registry::setValue(kText, "Firmennummer", "Firma");
    clsOption option;
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_TRUE(interaction().requests()[0].text.startsWith("Il numero di ditta"))
        << interaction().requests()[0].text.toStdString();
}

TEST_F(OptionTest, CheckBoxValuesAndTheirDefaults) {
    clsOption option;
    struct Case {
        QVariant defaultValue;
        int expected;
    };
    // Only 0, 1 and 2 are check box states; a default outside them, such as 5 or "x", falls back
    // to 1, as does no default at all.
    for (const Case& c : {Case{QVariant(), 1}, Case{0, 0}, Case{2, 2}, Case{5, 1}, Case{-1, 1}, Case{"x", 1},
                          Case{true, 1}, Case{false, 0}, Case{"2", 2}}) {
        EXPECT_EQ(option.CheckBoxRegistryValue("chkFehlt", c.defaultValue), c.expected)
            << c.defaultValue.toString().toStdString();
    }
    option.LetCheckBoxRegistryValue(0, "chkDruck");
    EXPECT_EQ(Registry::value("Options\\CheckBox_Values", "chkDruck"), "0");
    EXPECT_EQ(option.CheckBoxRegistryValue("CHKDRUCK"), 0);
    Registry::setValue("Options\\CheckBox_Values", "chkKaputt", "ja");
    EXPECT_THROW(option.CheckBoxRegistryValue("chkKaputt"), AppError);
    Registry::setValue("Options\\CheckBox_Values", "chkLeer", "");
    // The default stands in for a missing key only; a key stored with empty text still throws.
    EXPECT_THROW(option.CheckBoxRegistryValue("chkLeer", 0), AppError);
}

TEST_F(OptionTest, OptionBoxValues) {
    clsOption option;
    EXPECT_FALSE(option.OptionBoxRegistryValue("optFehlt"));
    // A default given as the text "True" does not count as true, though the same text read from
    // the store does.
    EXPECT_FALSE(option.OptionBoxRegistryValue("optFehlt", "True"));
    EXPECT_TRUE(option.OptionBoxRegistryValue("optFehlt", 1));
    EXPECT_TRUE(option.OptionBoxRegistryValue("optFehlt", true));
    option.LetOptionBoxRegistryValue(true, "optA");
    EXPECT_EQ(Registry::value("Options\\OptionBox_Values", "optA"), "True");
    EXPECT_TRUE(option.OptionBoxRegistryValue("optA", false));
    for (const char* stored : {"false", "FALSE", "0"}) {
        Registry::setValue("Options\\OptionBox_Values", "optB", stored);
        EXPECT_FALSE(option.OptionBoxRegistryValue("optB", true)) << stored;
    }
    Registry::setValue("Options\\OptionBox_Values", "optB", "-1");
    EXPECT_TRUE(option.OptionBoxRegistryValue("optB"));
    Registry::setValue("Options\\OptionBox_Values", "optB", "vielleicht");
    EXPECT_THROW(option.OptionBoxRegistryValue("optB"), AppError);
}

TEST_F(OptionTest, TextBoxValuesKeepAnEmptyText) {
    clsOption option;
    EXPECT_EQ(option.TextBoxRegistryValue("txtFehlt"), "");
    EXPECT_EQ(option.TextBoxRegistryValue("txtFehlt", 12), "12");
    EXPECT_EQ(option.TextBoxRegistryValue("txtFehlt", "abc"), "abc");
    option.LetTextBoxRegistryValue("", "txtLeer");
    // The stored empty text wins over the default, so a user can clear a field for good.
    EXPECT_EQ(option.TextBoxRegistryValue("txtLeer", "Vorgabe"), "");
    option.LetTextBoxRegistryValue("Arial", "GridSchriftart");
    EXPECT_EQ(option.TextBoxRegistryValue("gridschriftart"), "Arial");
}

TEST_F(OptionTest, InformationWindowFlags) {
    clsOption option;
    QString key;
    // The key is passed by reference: an empty one is replaced by "default", and the caller uses
    // that name to store the flag.
    EXPECT_TRUE(option.ShowNextTime(key));
    EXPECT_EQ(key, "default");
    option.LetShowNextTime(key, false);
    EXPECT_EQ(Registry::value("InfoFenster", "default"), "False");
    QString empty;
    EXPECT_FALSE(option.ShowNextTime(empty));
    QString named = "Jahreswechsel";
    EXPECT_TRUE(option.ShowNextTime(named));
    EXPECT_EQ(named, "Jahreswechsel");
    EXPECT_EQ(option.Ueberziehungstage(), 7);
    EXPECT_TRUE(option.ListLabelPath().startsWith(Globales::AppPath()));
    EXPECT_TRUE(option.ListLabelPath().endsWith('/') || option.ListLabelPath().endsWith('\\'));
}

TEST_F(OptionTest, DatabaseFilenamesListEachExistingFileOnce) {
    const QString company1 = env.file("Rv710001.db");
    const QString company99 = env.file("Rv710099.db");
    touch(company1);
    touch(company99);
    Registry::setValue(kText, "DBDatenquelle02", company1);
    Registry::setValue(kText, "DBDatenquelle03", env.file("fehlt.db"));
    clsOption option;
    // Company 1's file is also stored under number 02 but appears once, and the path that does not
    // exist is dropped.
    EXPECT_EQ(option.GetDatabaseFilenames(), company1 + "\r\n" + company99);
}

TEST_F(OptionTest, DatabaseFilenamesAreEmptyWithoutDatabases) {
    EXPECT_EQ(clsOption().GetDatabaseFilenames(), "");
}

TEST_F(OptionTest, DatabaseFilenamesListTheHandheldDatabasesAfterTheCompanies) {
    const QString company = env.file("Rv710001.db");
    const QString journeyman7 = Globales::JourneymanDatabaseDefaultPath(7);
    const QString elsewhere = env.file("Handheld3.db");
    EXPECT_EQ(journeyman7, env.file("Ges07.db"));
    touch(company);
    touch(journeyman7);
    touch(elsewhere);
    Registry::setValue(kText, "DBGesellen03", elsewhere);
    Registry::setValue(kText, "DBGesellen05", company);
    // The list follows the order of these numbers, so 7 comes before 3. Number 5 points to the
    // company's file, already listed, and 9 has no file; both add nothing.
    clsOption::SetJourneymanNumbers([] { return QList<int>{7, 3, 5, 9}; });
    const QString listed = clsOption().GetDatabaseFilenames();
    // The number source is static and outlives the test, so it is cleared before anything else can
    // ask it.
    clsOption::SetJourneymanNumbers({});
    EXPECT_EQ(listed, company + "\r\n" + journeyman7 + "\r\n" + elsewhere);
}
