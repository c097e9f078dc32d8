#include "core/binding/ControlBinding.h"

#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "core/ui/Interaction.h"
#include "testsupport/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace {

// A window of tagged controls over a fixture table of the company database,
// saved through the typed path.
class TypedSaveTest : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        db = std::make_unique<clsDatabase>();
        ASSERT_TRUE(db->IsOpen());
        DbTest::run(db->GetConnection(),
                    {"CREATE TABLE Probe (ID AUTOINCREMENT CONSTRAINT PK PRIMARY KEY, Name TEXT(50), "
                     "Betrag DOUBLE, Menge LONG, Datum DATE, Aktiv LOGICAL, BankID LONG)"});
        rows = db->GetConnection().Execute(QStringLiteral("SELECT * FROM Probe"));
        name = field<QLineEdit>("Name", "A", "Name des Kunden:");
        amount = field<QLineEdit>("Betrag", "N", "Betrag in &Euro");
        quantity = field<QLineEdit>("Menge", "N", nullptr);
        date = field<QDateEdit>("Datum", "D", "Datum");
        active = field<QCheckBox>("Aktiv", "B", nullptr);
        bank = field<QComboBox>("BankID", "N", nullptr);
        bank->addItem("Sparkasse", 7);
        bank->setCurrentIndex(-1);
    }

    template <typename W> W* field(const char* column, const char* letter, const char* label) {
        auto* control = new W(&window);
        control->setProperty("tag", QStringLiteral("DB;Probe;%1;%2").arg(column, letter));
        if (label)
            (new QLabel(QString::fromUtf8(label), &window))->setBuddy(control);
        return control;
    }
    bool save(bool adding) {
        return Globales::SaveControlsToRecord(Globales::ControlsOf(&window), "Probe", *rows, adding);
    }
    QString stored() { return DbTest::query(db->GetConnection(), "SELECT Name, Betrag, Menge, Datum, Aktiv, "
                                                                  "BankID FROM Probe"); }

    std::unique_ptr<clsDatabase> db;
    RecordsetPtr rows;
    QWidget window;
    QLineEdit* name = nullptr;
    QLineEdit* amount = nullptr;
    QLineEdit* quantity = nullptr;
    QDateEdit* date = nullptr;
    QCheckBox* active = nullptr;
    QComboBox* bank = nullptr;
};

TEST_F(TypedSaveTest, StoresTypedValuesOfNewAndStoredRows) {
    struct Case {
        const char* name;
        const char* amount;
        const char* quantity;
        bool adding;
        const char* stored; // Name|Betrag|Menge|Datum|Aktiv|BankID
    };
    const Case cases[] = {
        // apostrophes and quotes stay as typed; "1.030" is a thousand and thirty
        {"O'Brien \"Rauchfang\"", "1.234,50", "1.030", true,
         "O'Brien \"Rauchfang\"|1234.5|1030|2026-12-13|-1|<null>"},
        // empty number fields are Null; a list with nothing chosen is 0 in a stored row
        {"", "", "", false, "|<null>|<null>|2026-12-13|-1|0"},
        {"Müller; DROP TABLE Probe", "-12,5", "7", false, "Müller; DROP TABLE Probe|-12.5|7|2026-12-13|-1|0"},
    };
    date->setDate(QDate(2026, 12, 13));
    active->setChecked(true);
    for (const Case& c : cases) {
        name->setText(QString::fromUtf8(c.name));
        amount->setText(QString::fromUtf8(c.amount));
        quantity->setText(QString::fromUtf8(c.quantity));
        ASSERT_TRUE(save(c.adding)) << c.name;
        EXPECT_EQ(stored().toStdString(), c.stored) << c.name;
    }
    EXPECT_TRUE(interaction().requests().isEmpty());
    // a new row with nothing chosen in the list stores Null there
    bank->setCurrentIndex(-1);
    ASSERT_TRUE(save(true));
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT BankID FROM Probe WHERE ID = 2"), "<null>");
    bank->setCurrentIndex(0);
    ASSERT_TRUE(save(false));
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT BankID FROM Probe WHERE ID = 2"), "7");
    // a picker on its least date shows no date, and the column holds none
    date->setDate(date->minimumDate());
    ASSERT_TRUE(save(false));
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Datum FROM Probe WHERE ID = 2"), "<null>");
}

TEST_F(TypedSaveTest, TextInANumberFieldIsRefusedWithItsLabel) {
    struct Case {
        int language;
        const char* message;
    };
    const Case cases[] = {
        {0, "Bitte geben Sie im Feld \"Betrag in Euro\" eine Zahl ein."},
        {1, "Il campo \"Betrag in Euro\" deve contenere un numero."},
    };
    window.show();
    for (const Case& c : cases) {
        interaction().clear();
        Globales::AktuelleSprache = c.language;
        name->setText("Huber");
        amount->setText("zwölf");
        EXPECT_FALSE(save(true));
        EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Count(*) FROM Probe"), "0");
        EXPECT_EQ(amount->text(), "zwölf") << "what was typed stays";
        EXPECT_EQ(amount->selectedText(), "zwölf");
        ASSERT_EQ(interaction().requests().size(), 1);
        EXPECT_EQ(interaction().requests().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(interaction().requests().first().style & MsgStyle::Exclamation, MsgStyle::Exclamation);
    }
    Globales::AktuelleSprache = 0;
    // a field no label stands for: the column's name
    amount->setText("12");
    quantity->setText("x1");
    interaction().clear();
    EXPECT_FALSE(save(true));
    EXPECT_EQ(interaction().messageTexts().value(0), "Bitte geben Sie im Feld \"Menge\" eine Zahl ein.");
}

TEST_F(TypedSaveTest, AFailedWriteIsReportedAndDropsThePendingRow) {
    DbTest::run(db->GetConnection(), {"CREATE UNIQUE INDEX Einmal ON Probe (Name)",
                                      "INSERT INTO Probe (Name) VALUES ('Huber')"});
    name->setText("Huber"); // taken
    amount->setText("1");
    EXPECT_FALSE(save(true));
    EXPECT_FALSE(rows->EditMode());
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Count(*) FROM Probe"), "1");
    EXPECT_FALSE(interaction().messageTexts().isEmpty()) << "the failure is shown";
    name->setText("Huber-Meier");
    EXPECT_TRUE(save(true));
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Count(*) FROM Probe"), "2");
}

} // namespace
