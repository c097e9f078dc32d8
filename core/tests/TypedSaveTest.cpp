#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <functional>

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
                     "Betrag DOUBLE, Menge LONG, Datum DATE, Aktiv LOGICAL, BankID LONG, Konstante SINGLE, "
                     "Stufe BYTE, Prozent DOUBLE, Anteil DOUBLE)"});
        rows = db->GetConnection().Execute(QStringLiteral("SELECT * FROM Probe"));
        name = field<QLineEdit>("Name", "A", "Name des Kunden:");
        amount = field<QLineEdit>("Betrag", "N", "Betrag in &Euro");
        quantity = field<QLineEdit>("Menge", "N", nullptr);
        date = field<DateInput>("Datum", "D", "Datum");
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
    DateInput* date = nullptr;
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
        // empty number fields are Null; a list nobody touched keeps its Null
        {"", "", "", false, "|<null>|<null>|2026-12-13|-1|<null>"},
        {"Müller; DROP TABLE Probe", "-12,5", "7", false,
         "Müller; DROP TABLE Probe|-12.5|7|2026-12-13|-1|<null>"},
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
    // an emptied date field holds no date, and neither does the column
    date->setDate(QDate());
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

// The editor shows row 1; another workstation changes it (or not) before
// the editor saves its own change of the amount.
class ChangedElsewhere : public TypedSaveTest {
protected:
    void SetUp() override {
        TypedSaveTest::SetUp();
        // A column the window keeps but never shows (as the customer's
        // Timestamp or an invoice's schilling totals).
        field<QLineEdit>("Stufe", "N", nullptr)->hide();
        DbTest::run(db->GetConnection(), {"INSERT INTO Probe (Name, Betrag, Menge) VALUES ('Maier', 10, 1)"});
        rows->Requery();
        Globales::FillControlsFromRecord(Globales::ControlsOf(&window), "Probe", *rows);
        amount->setText("20");
    }
    // Another workstation's save; a connection of its own, as theirs is.
    void elsewhere(const QString& sql) {
        clsDatabase other;
        DbTest::run(other.GetConnection(), {sql});
    }
    QString row() { return DbTest::query(db->GetConnection(), "SELECT Name, Betrag FROM Probe"); }
};

TEST_F(ChangedElsewhere, TheUserChoosesToOverwriteReloadOrKeepTheInput) {
    struct Case {
        int answer;
        bool saved;
        const char* stored;  // Name|Betrag
        const char* showing; // name and amount in the editor afterwards
        bool asksAgain;      // at the next save, with nobody else saving meanwhile
    };
    const Case cases[] = {
        {MsgResult::Yes, true, "Maier|20", "Maier 20", false},    // overwrite: the editor's values
        {MsgResult::No, false, "Huber|10", "Huber 10,00", false}, // reload: the stored row shown
        {MsgResult::Cancel, false, "Huber|10", "Maier 20", true}, // cancel: the input stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        DbTest::run(db->GetConnection(), {"UPDATE Probe SET Name = 'Maier', Betrag = 10"});
        rows->Requery();
        Globales::FillControlsFromRecord(Globales::ControlsOf(&window), "Probe", *rows);
        amount->setText("20");
        elsewhere("UPDATE Probe SET Name = 'Huber'");
        interaction().clear();
        interaction().answerMessage(c.answer);
        EXPECT_EQ(save(false), c.saved);
        EXPECT_EQ(row().toStdString(), c.stored);
        EXPECT_EQ(QString(name->text() + QLatin1Char(' ') + amount->text()).toStdString(), c.showing);
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().startsWith(
            "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert (Name des Kunden)."))
            << qPrintable(interaction().messageTexts().first());
        EXPECT_EQ(interaction().requests().first().style & 7, MsgStyle::YesNoCancel);

        interaction().clear();
        if (c.asksAgain)
            interaction().answerMessage(MsgResult::Yes);
        amount->setText("30");
        EXPECT_TRUE(save(false));
        EXPECT_EQ(interaction().requests().size(), c.asksAgain ? 1 : 0);
        EXPECT_EQ(row().toStdString(), std::string(c.showing).substr(0, 5) + "|30");
    }
}

TEST_F(ChangedElsewhere, ARowNobodyElseChangedIsSavedWithoutAQuestion) {
    elsewhere("UPDATE Probe SET Menge = Menge"); // written, but the same values
    EXPECT_TRUE(save(false));
    EXPECT_EQ(row(), "Maier|20");
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(ChangedElsewhere, ARowDeletedMeanwhileIsSaidSoAndTheInputStays) {
    elsewhere("DELETE FROM Probe");
    EXPECT_FALSE(save(false));
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Count(*) FROM Probe"), "0");
    EXPECT_EQ(amount->text(), "20");
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(
        "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht."));
    EXPECT_FALSE(rows->EditMode());
}

// A change seen only inside the save's transaction (made after the window
// looked): nothing is asked under the write lock; the save is refused, said
// once the transaction has ended, and the next save asks.
TEST_F(ChangedElsewhere, AChangeSeenUnderTheWriteLockRefusesTheSaveWithoutAQuestion) {
    elsewhere("UPDATE Probe SET Name = 'Huber'");
    {
        TransactionScope transaction(db->GetConnection());
        EXPECT_FALSE(save(false));
        EXPECT_TRUE(interaction().requests().isEmpty());
    }
    EXPECT_EQ(row(), "Huber|10");
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(
        "Der Datensatz wurde soeben an einem anderen Arbeitsplatz geändert (Name des Kunden). Es wurde nichts "
        "gespeichert"))
        << qPrintable(interaction().messageTexts().first());
    EXPECT_EQ(interaction().requests().first().style & 7, MsgStyle::OKOnly);

    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(save(false));
    EXPECT_EQ(interaction().requests().first().style & 7, MsgStyle::YesNoCancel);
    EXPECT_EQ(row(), "Maier|20");
}

// A save whose transaction does not commit (here a deferred rule of another
// table the same transaction broke, as a read-only or full file refuses the
// commit) stores nothing, and the window keeps what it knew of the row: the
// next save stores the input without asking about a change nobody made.
TEST_F(ChangedElsewhere, ASaveWhoseCommitFailedIsNoChangeOfAnotherWorkstation) {
    auto& file = static_cast<SqliteConnection&>(db->GetConnection()).file();
    file.exec("CREATE TABLE Kopf (ID INTEGER PRIMARY KEY)");
    file.exec("CREATE TABLE Position (ID INTEGER PRIMARY KEY, KopfID INTEGER REFERENCES Kopf(ID) "
              "DEFERRABLE INITIALLY DEFERRED)");
    {
        TransactionScope transaction(db->GetConnection());
        EXPECT_TRUE(save(false));
        DbTest::run(db->GetConnection(), {"INSERT INTO Position (ID, KopfID) VALUES (1, 99)"});
        EXPECT_THROW(transaction.commit(), AppError);
    }
    EXPECT_EQ(row(), "Maier|10");
    EXPECT_TRUE(save(false));
    EXPECT_TRUE(interaction().requests().isEmpty()) << qPrintable(interaction().messageTexts().join(u'\n'));
    EXPECT_EQ(row(), "Maier|20");
}

// Stored within a savepoint, the row counts as stored once the level
// holding it commits: the next save compares with it.
TEST_F(ChangedElsewhere, ASaveInsideASavepointIsRememberedWithItsLevelsCommit) {
    {
        TransactionScope level(db->GetConnection());
        {
            TransactionScope savepoint(db->GetConnection());
            EXPECT_TRUE(save(false));
            savepoint.commit();
        }
        level.commit();
    }
    amount->setText("30");
    EXPECT_TRUE(save(false));
    EXPECT_TRUE(interaction().requests().isEmpty()) << qPrintable(interaction().messageTexts().join(u'\n'));
    EXPECT_EQ(row(), "Maier|30");
}

// A scope of another connection (a journeyman's file, another company's)
// open around the save neither holds nor drops what the save stored: the
// row counts as stored when its own connection stores it, and the next
// save, nobody else saving, asks nothing.
TEST_F(ChangedElsewhere, ASaveIsRememberedWithItsOwnConnectionsCommitNotAnothers) {
    SqliteConnection other(env.file(QStringLiteral("andere.db")), true);
    const struct {
        const char* what;
        std::function<void()> saveAmid;
        const char* stored; // Name|Betrag after the scopes ended
    } cases[] = {
        {"stored at once while another file's scope rolls back",
         [&] {
             TransactionScope foreign(other);
             EXPECT_TRUE(save(false));
         },
         "Maier|20"},
        {"rolled back with its own level though another file's scope inside it commits",
         [&] {
             TransactionScope own(db->GetConnection());
             TransactionScope foreign(other);
             EXPECT_TRUE(save(false));
             foreign.commit();
         },
         "Maier|10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DbTest::run(db->GetConnection(), {"UPDATE Probe SET Name = 'Maier', Betrag = 10"});
        rows->Requery();
        Globales::FillControlsFromRecord(Globales::ControlsOf(&window), "Probe", *rows);
        interaction().clear();
        amount->setText("20");
        c.saveAmid();
        EXPECT_EQ(row(), c.stored);
        amount->setText("30");
        EXPECT_TRUE(save(false));
        EXPECT_TRUE(interaction().requests().isEmpty())
            << qPrintable(interaction().messageTexts().join(u'\n'));
        EXPECT_EQ(row(), "Maier|30");
    }
}

const char* const kSecondEditorFile = "RUVOL_SECOND_EDITOR_FILE";

class TypedSaveProcess : public RuvolTest {};

// The other editor of the row, in a process of its own: shows row 1, types
// a new name and saves through the typed save.
TEST_F(TypedSaveProcess, SecondEditor) {
    const QString file = qEnvironmentVariable(kSecondEditorFile);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the second editor of TwoEditorsOnOneRow";
    clsDatabase db(file);
    RecordsetPtr row = db.GetConnection().OpenRecordset("SELECT * FROM Probe WHERE ID = 1");
    QWidget window;
    auto* name = new QLineEdit(&window);
    name->setProperty("tag", "DB;Probe;Name;A");
    Globales::FillControlsFromRecord({name}, "Probe", *row);
    EXPECT_EQ(name->text(), "Maier");
    name->setText("Zweiter");
    EXPECT_TRUE(Globales::SaveControlsToRecord({name}, "Probe", *row, false));
    // Its window also keeps the amount, the quantity and a column nobody sees.
    DbTest::run(db.GetConnection(), {"UPDATE Probe SET Betrag = 15, Menge = 2, Stufe = 3 WHERE ID = 1"});
}

// The question names the changed fields as the window shows them: by the
// caption the window gives a display (before any label), the label standing
// for it (its buddy, or the label of the form row holding it, alone or
// beside another field), a field no label names by its column; never a
// column the window does not show. Its buttons are named as the box shows
// them.
TEST_F(ChangedElsewhere, TwoEditorsOnOneRow) {
    QProcess second;
    SecondProcess::start(second, kSecondEditorFile, db->FileName(), "TypedSaveProcess.SecondEditor");
    ASSERT_TRUE(SecondProcess::passed(second));
    // The quantity moved into a form row of a box of its own, under a label
    // that is no buddy of it, alone or beside a field of its own.
    QWidget* box = nullptr;
    const auto inFormRow = [&](const QString& label, bool besideAnother) {
        box = new QWidget(&window);
        auto* form = new QFormLayout(box);
        if (besideAnother) {
            auto* row = new QHBoxLayout;
            row->addWidget(quantity);
            row->addWidget(new QLineEdit);
            form->addRow(label, row);
        } else {
            form->addRow(new QLabel(label), quantity);
        }
    };
    const char* const german = "\r\nJa: |\r\nNein: |\r\nAbbrechen: ";
    const struct {
        const char* what;
        int language;
        std::function<void()> arrange;
        const char* named;
        const char* buttons;
    } cases[] = {
        {"a buddy label, none", 0, {}, "geändert (Name des Kunden, Betrag in Euro, Menge).\r\n", german},
        {"in Italian",
         1,
         {},
         "postazione (Name des Kunden, Betrag in Euro, Menge).\r\n",
         "\r\nsi: |\r\nno: |\r\ncancellare: "},
        {"a form row's label", 0, [&] { inFormRow(QStringLiteral("&Stück:"), false); },
         "geändert (Name des Kunden, Betrag in Euro, Stück).\r\n", german},
        {"a form row beside another field", 0, [&] { inFormRow(QStringLiteral("Menge/&Einheit"), true); },
         "geändert (Name des Kunden, Betrag in Euro, Menge/Einheit).\r\n", german},
        {"the caption property before its form row's label", 0,
         [&] {
             inFormRow(QStringLiteral("Stück:"), false);
             quantity->setProperty("caption", QStringLiteral("Anzahl der &Geräte:"));
         },
         "geändert (Name des Kunden, Betrag in Euro, Anzahl der Geräte).\r\n", german},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.arrange)
            c.arrange();
        Globales::AktuelleSprache = c.language;
        interaction().clear();
        interaction().answerMessage(MsgResult::Cancel);
        EXPECT_FALSE(save(false));
        Globales::AktuelleSprache = 0;
        EXPECT_EQ(row(), "Zweiter|15");
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        const QString asked = interaction().messageTexts().first();
        EXPECT_TRUE(asked.contains(QString::fromUtf8(c.named))) << qPrintable(asked);
        for (const QString& button : QString::fromUtf8(c.buttons).split(u'|'))
            EXPECT_TRUE(asked.contains(button)) << qPrintable(button);
        EXPECT_FALSE(asked.contains(QLatin1String("Stufe"))) << qPrintable(asked);
        // Back where it stood, named by nothing but its column.
        quantity->setParent(&window);
        quantity->setProperty("caption", QVariant());
        delete box;
        box = nullptr;
    }
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(save(false));
    EXPECT_EQ(row(), "Maier|20");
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

    // A caller that says a taken value in its own words hears of it instead.
    interaction().clear();
    name->setText("Huber");
    bool duplicate = false;
    EXPECT_FALSE(
        Globales::SaveControlsToRecord(Globales::ControlsOf(&window), "Probe", *rows, true, &duplicate));
    EXPECT_TRUE(duplicate);
    EXPECT_TRUE(interaction().requests().isEmpty());
}

// Each number column kind: what is typed, how the stored value is shown when
// the row is read again, and what is refused instead of stored.
TEST_F(TypedSaveTest, NumberFieldsStoreWhatTheyShowPerColumnKind) {
    auto* constant = field<QLineEdit>("Konstante", "N", "Konstante B");
    auto* level = field<QLineEdit>("Stufe", "N", "Stufe");
    auto* percent = field<QLineEdit>("Prozent", "N", "Skonto %");
    Globales::SetFieldRange(percent, 0.0, 100.0);
    window.show();
    QApplication::setActiveWindow(&window);
    name->setText("Huber");
    ASSERT_TRUE(save(true));
    const struct {
        QLineEdit* box;
        const char* column;
        const char* typed;
        const char* stored;  // nullptr: refused
        const char* shown;   // as the stored row shows it again
        const char* refusal; // the message of a refused entry
    } cases[] = {
        {constant, "Konstante", "0,007", "0.007", "0,007", nullptr},
        {constant, "Konstante", "0,68", "0.68", "0,68", nullptr},
        {amount, "Betrag", "1.234,5678", "1234.5678", "1.234,5678", nullptr},
        {amount, "Betrag", "12,5", "12.5", "12,50", nullptr},
        {amount, "Betrag", "0", "0", "0", nullptr},
        {quantity, "Menge", "1.234", "1234", "1234", nullptr},
        {quantity, "Menge", "1.234,50", nullptr, nullptr, "Im Feld \"Menge\" ist nur eine ganze Zahl möglich."},
        {quantity, "Menge", "3000000000", nullptr, nullptr,
         "Im Feld \"Menge\" sind nur Werte von -2.147.483.648 bis 2.147.483.647 möglich."},
        {level, "Stufe", "255", "255", "255", nullptr},
        {level, "Stufe", "300", nullptr, nullptr, "Im Feld \"Stufe\" sind nur Werte von 0 bis 255 möglich."},
        {level, "Stufe", "-1", nullptr, nullptr, "Im Feld \"Stufe\" sind nur Werte von 0 bis 255 möglich."},
        {percent, "Prozent", "2,5", "2.5", "2,50", nullptr},
        {percent, "Prozent", "1.030", nullptr, nullptr,
         "Im Feld \"Skonto %\" sind nur Werte von 0 bis 100 möglich."},
    };
    const QList<QWidget*> controls = Globales::ControlsOf(&window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        interaction().clear();
        const QString before = DbTest::query(db->GetConnection(), QStringLiteral("SELECT %1 FROM Probe").arg(c.column));
        c.box->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(save(false), c.stored != nullptr);
        const QString after = DbTest::query(db->GetConnection(), QStringLiteral("SELECT %1 FROM Probe").arg(c.column));
        if (!c.stored) {
            EXPECT_EQ(after, before) << "nothing else than the field shows is stored";
            EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(QApplication::focusWidget(), c.box);
            EXPECT_EQ(c.box->text(), QString::fromUtf8(c.typed));
            RecordsetPtr again = db->GetConnection().Execute(QStringLiteral("SELECT * FROM Probe"));
            Globales::FillControlsFromRecord(controls, "Probe", *again); // the user gives up
            continue;
        }
        EXPECT_EQ(after, QString::fromUtf8(c.stored));
        EXPECT_TRUE(interaction().requests().isEmpty());
        RecordsetPtr again = db->GetConnection().Execute(QStringLiteral("SELECT * FROM Probe"));
        Globales::FillControlsFromRecord(controls, "Probe", *again);
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.shown));
    }
}

// A save writes only what the user changed: a constant shown shorter than it
// is stored (a field with two decimals), a Null text and an untouched list
// keep their stored values when another field of the row is saved.
TEST_F(TypedSaveTest, ASaveLeavesUntouchedFieldsAsStored) {
    auto* rounded = field<QLineEdit>("Anteil", "N2", "Anteil");
    DbTest::run(db->GetConnection(),
                {"INSERT INTO Probe (Name, Betrag, Anteil, Datum, BankID) VALUES (NULL, 12.5, 0.007, "
                 "#03/15/2026#, NULL)"});
    RecordsetPtr row = db->GetConnection().Execute(QStringLiteral("SELECT * FROM Probe"));
    const QList<QWidget*> controls = Globales::ControlsOf(&window);
    for (QWidget* control : controls) {
        clsTag tag;
        tag.TagDivide(Globales::TagOf(control));
        const QString type = tag.ControlType();
        Globales::SetControlFromField(control, tag.DBField(), *row,
                                      type.size() > 1 ? QVariant(type.back().digitValue()) : QVariant());
    }
    EXPECT_EQ(rounded->text(), "0,01");
    EXPECT_EQ(date->text(), "15.03.2026");
    quantity->setText("3");
    ASSERT_TRUE(Globales::SaveControlsToRecord(controls, "Probe", *row, false));
    EXPECT_EQ(stored(), "<null>|12.5|3|2026-03-15|0|<null>");
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Anteil FROM Probe"), "0.007");

    // changed back to what it showed, a field is written again
    quantity->setText("");
    rounded->setText("0,02");
    ASSERT_TRUE(Globales::SaveControlsToRecord(controls, "Probe", *row, false));
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Menge, Anteil FROM Probe"), "<null>|0.02");
    quantity->setText("3");
    ASSERT_TRUE(Globales::SaveControlsToRecord(controls, "Probe", *row, false));
    quantity->setText("");
    ASSERT_TRUE(Globales::SaveControlsToRecord(controls, "Probe", *row, false));
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Menge FROM Probe"), "<null>");

    // a list that showed nothing for the Null keeps it, until the user
    // chooses an entry, also one whose value is 0
    bank->addItem("Bar", 0);
    ASSERT_EQ(bank->currentIndex(), -1);
    ASSERT_TRUE(Globales::SaveControlsToRecord(controls, "Probe", *row, false));
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT BankID FROM Probe"), "<null>");
    bank->setCurrentIndex(1);
    ASSERT_TRUE(Globales::SaveControlsToRecord(controls, "Probe", *row, false));
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT BankID FROM Probe"), "0");
}

// A date field's text that is no date cannot be saved: it would be stored as
// no date while the field shows one.
TEST_F(TypedSaveTest, ADateFieldHoldingNoDateIsRefused) {
    window.show();
    name->setText("Huber");
    date->setText("31.02.2026");
    EXPECT_FALSE(save(true));
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Bitte geben Sie im Feld \"Datum\" ein gültiges Datum ein (zum Beispiel 15.03.2026)."});
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Count(*) FROM Probe"), "0");
    date->setText("28022026");
    EXPECT_TRUE(save(true));
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Datum FROM Probe"), "2026-02-28");
}

// The routines keep what they read of the tags of a window's controls; a
// control given another tag is bound by its new one from the next call on,
// and a control of the list tagged later joins.
TEST_F(TypedSaveTest, RetaggedControlsAreBoundByTheirNewTags) {
    auto* later = new QLineEdit(&window);
    DbTest::run(db->GetConnection(), {"INSERT INTO Probe (Name, Menge) VALUES ('Huber', 3)"});
    RecordsetPtr row = db->GetConnection().Execute(QStringLiteral("SELECT * FROM Probe"));
    const QList<QWidget*> controls = Globales::ControlsOf(&window);
    Globales::FillControlsFromRecord(controls, "Probe", *row);
    EXPECT_EQ(name->text(), "Huber");
    EXPECT_EQ(later->text(), "");

    name->setProperty("tag", QStringLiteral("DB;Probe;Menge;N"));
    quantity->setProperty("tag", QVariant());
    later->setProperty("tag", QStringLiteral("DB;Probe;Name;A"));
    Globales::FillControlsFromRecord(controls, "Probe", *row);
    EXPECT_EQ(name->text(), "3");
    EXPECT_EQ(later->text(), "Huber");
    later->setText("Maier");
    name->setText("4");
    ASSERT_TRUE(Globales::SaveControlsToRecord(controls, "Probe", *row, false));
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Name, Menge FROM Probe"), "Maier|4");
}

} // namespace
