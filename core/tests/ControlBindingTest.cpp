/*
 * Checks how form widgets are tied to data by a semicolon-separated string in their "tag"
 * property. The form tests add tagged children to a temporary QWidget and pass either the list
 * from ControlsOf or a single widget to the Globales functions. These build SQL text from the
 * widgets, fill them from a recordset row, exchange them with the registry or translate their
 * texts. clsTag splits the tag into the parts that steer SQL values and registry access. Expected
 * SQL is compared character by character, blanks included, so a change in spacing alone fails a
 * test.
 */
#include "core/binding/ControlBinding.h"

#include "core/base/Registry.h"
#include "core/ui/clsTag.h"
#include "core/base/ProcessValues.h"
#include "core/util/RtfConverter.h"
#include "testsupport/MemoryRecordset.h"
#include "testsupport/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>

namespace {

// The form is the Qt parent and deletes the control, so callers must not. The order of the calls
// matters, because the expected statements list their columns in the order the controls were
// added.
template <typename W> W* add(QWidget& form, const QString& tag) {
    auto* control = new W(&form);
    control->setProperty("tag", tag);
    return control;
}

QLineEdit* lineEdit(QWidget& form, const QString& tag, const QString& text) {
    auto* edit = add<QLineEdit>(form, tag);
    edit->setText(text);
    return edit;
}

// The item data 3 and 7 is what gets stored, not the text or the index. Adding the first item to
// an empty combo box selects it, so the index is set back to -1 to start without a choice.
QComboBox* listCombo(QWidget& form, const QString& tag) {
    auto* combo = add<QComboBox>(form, tag);
    combo->addItem(QStringLiteral("Erste Bank"), 3);
    combo->addItem(QStringLiteral("Sparkasse"), 7);
    combo->setCurrentIndex(-1);
    return combo;
}

} // namespace

class ControlBindingTest : public RuvolTest {};

TEST(TagTest, DividesTagsIntoTheirParts) {
    struct Case {
        QString tag;
        QStringList parts; // Location, DBTable, DBField, Default, ControlType
    };
    // The last part lands in ControlType, and the parts before it fill Location, DBTable, DBField
    // and Default in that order. With three parts the name is therefore in ControlType ("Bank"),
    // while a trailing semicolon moves it to DBField ("DatumVon") and leaves ControlType empty. Of
    // six parts the fifth is dropped.
    const Case cases[] = {
        {"DB;BA;BANummer;A", {"DB", "BA", "BANummer", "", "A"}},
        {"RG;Controls\\Mahnlauf;Bank", {"RG", "Controls\\Mahnlauf", "", "", "Bank"}},
        {"RG;EKKDruckLNW;Jahr;2004", {"RG", "EKKDruckLNW", "Jahr", "", "2004"}},
        {"RG;Controls\\LeistStat;DatumVon;", {"RG", "Controls\\LeistStat", "DatumVon", "", ""}},
        {"DB;Evidenz;BefDat", {"DB", "Evidenz", "", "", "BefDat"}},
        {"NurText", {"", "", "", "", "NurText"}},
        {"a;b;c;d;e;f", {"a", "b", "c", "d", "f"}},
        {"", {"", "", "", "", ""}},
    };
    // One object serves all rows, so a part surviving from the previous tag would show up:
    // "NurText" must not keep the "DB" of the row before it.
    clsTag tag;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        tag.TagDivide(c.tag);
        EXPECT_EQ(
            (QStringList{tag.Location(), tag.DBTable(), tag.DBField(), tag.Default(), tag.ControlType()}),
            c.parts);
    }
    tag.Clear();
    EXPECT_TRUE(tag.ControlType().isEmpty() && tag.Location().isEmpty());
}

TEST_F(ControlBindingTest, StatementsCarryEachTypeLetter) {
    QWidget form;
    lineEdit(form, "DB;T;Name;A", "O'Brien");
    // Numbers are typed the German way, with a point for grouping and a comma for decimals:
    // "1.234,56" becomes 1234.56 in the SQL text.
    lineEdit(form, "DB;T;Betrag;N2", "1.234,56");
    lineEdit(form, "DB;T;Minus;N", "-3,5");
    // Text that is no number becomes NULL, whereas the empty text field below it becomes an empty
    // literal ''.
    lineEdit(form, "DB;T;Menge;N", "abc");
    lineEdit(form, "DB;T;Leer;A", "");
    add<QDateEdit>(form, "DB;T;Datum;D")->setDate(QDate(2024, 12, 31));
    add<QDateTimeEdit>(form, "DB;T;Termin;T")->setDateTime(QDateTime(QDate(2024, 12, 31), QTime(14, 30)));
    add<QCheckBox>(form, "DB;T;Aktiv;B")->setChecked(true);
    add<QRadioButton>(form, "DB;T;Wahl;B");
    // Without a choice this combo gives NULL in the INSERT but 0 in the UPDATE, so the two
    // statements cannot share one expected value.
    listCombo(form, "DB;T;Bank;N");
    listCombo(form, "DB;T;Geselle;N!")->setCurrentIndex(1);
    add<QLabel>(form, "DB;T;Hinweis;A")->setText("frei");
    lineEdit(form, "DB;T;Sonst;X", "egal");
    lineEdit(form, "DB;T;KD.Name;A", "x");
    // The last four controls must stay out of both statements: one names another table, one has
    // its location in lower case, one belongs to the registry and one has an empty tag.
    lineEdit(form, "DB;Andere;Name;A", "nicht dabei");
    lineEdit(form, "db;T;Name;A", "nicht dabei");
    lineEdit(form, "RG;T;Name", "nicht dabei");
    lineEdit(form, "", "ohne Tag");

    const QList<QWidget*> controls = Globales::ControlsOf(&form);
    // A positive number has a blank where a negative one has its minus sign, hence " 1234.56"
    // beside "-3.5". Dates are written month first, and a date with time puts the time before the
    // date. A dotted field name is bracketed per part here, but as a whole in the UPDATE.
    EXPECT_EQ(Globales::InsertStatement("T", controls),
              "INSERT INTO T ([Name],[Betrag],[Minus],[Menge],[Leer],[Datum],[Termin],[Aktiv],[Wahl],[Bank],"
              "[Geselle],[Hinweis],[Sonst],[KD].[Name]) VALUES ('O''Brien' , 1234.56 ,-3.5 ,NULL ,'' ,"
              "#12/31/2024# ,#14:30 12/31/2024# ,TRUE ,FALSE ,NULL , 7 ,'frei' , ,'x' );");
    EXPECT_EQ(Globales::UpdateStatement("T", controls, 5),
              "UPDATE T SET  [Name] = 'O''Brien' , [Betrag] =  1234.56 , [Minus] = -3.5 , [Menge] = NULL ,"
              " [Leer] = '' , [Datum] = #12/31/2024# , [Termin] = #14:30 12/31/2024# , [Aktiv] = TRUE ,"
              " [Wahl] = FALSE , [Bank] =  0 , [Geselle] =  7 , [Hinweis] = 'frei' , [Sonst] =  ,"
              " [KD.Name] = 'x' WHERE ID = 5");
    // An invalid QVariant as key leaves out the WHERE clause, and SQL then applies the update to
    // every row of the table.
    EXPECT_FALSE(Globales::UpdateStatement("T", controls, QVariant()).contains("WHERE"));
    // Even the unreadable number "abc" is turned into NULL without a message to the user.
    EXPECT_TRUE(interaction().requests().isEmpty());
}

// A point followed by three digits counts as grouping, so "1.030" gives 1030, while "12.5" keeps
// its fraction. "0.125" also stays a fraction although three digits follow the point.
TEST_F(ControlBindingTest, TypedNumbersReadAPointBeforeThreeDigitsAsGrouping) {
    QWidget form;
    lineEdit(form, "DB;T;A;N", "1.030");
    lineEdit(form, "DB;T;B;N", "12.5");
    lineEdit(form, "DB;T;C;N", "1.234.567");
    lineEdit(form, "DB;T;D;N", "0.125");
    EXPECT_EQ(Globales::InsertStatement("T", Globales::ControlsOf(&form)),
              "INSERT INTO T ([A],[B],[C],[D]) VALUES ( 1030 , 12.5 , 1234567 , 0.125 );");
}

TEST_F(ControlBindingTest, RichTextIsStoredWithDoubledApostrophesAndShownBack) {
    QWidget form;
    auto* box = add<QTextEdit>(form, "DB;FS;Befundkopf;A");
    box->setPlainText(QStringLiteral("D'Angelo Öfen"));
    clsTag tag;
    tag.TagDivide(Globales::TagOf(box));
    // Apostrophes are doubled twice on the way to the database: once in the stored RTF, and once
    // more when the SQL literal is quoted. The RTF escape for Ö, \'d6, is thus stored as \''d6 and
    // appears in the statement with four apostrophes.
    const QString stored = RtfConverter::doubleApostrophes(RtfConverter::toRtf(*box->document()));
    EXPECT_EQ(Globales::SQLValueOfControl(tag, box),
              QString("'" + QString(stored).replace("'", "''") + "' "));
    EXPECT_TRUE(stored.contains(QStringLiteral("\\''d6fen")));

    MemoryRecordset row({{"Befundkopf", AdoType::LongVarWChar}}, {{stored}});
    // A second, empty box makes sure the text comes from the row and not from what was typed
    // before. Converting it again must give the same string, so repeated loading and saving does
    // not alter the text.
    auto* shown = add<QTextEdit>(form, "DB;FS;Befundkopf;A");
    Globales::SetControlFromField(shown, "Befundkopf", row);
    EXPECT_EQ(shown->toPlainText(), QStringLiteral("D'Angelo Öfen"));
    EXPECT_EQ(RtfConverter::doubleApostrophes(RtfConverter::toRtf(*shown->document())), stored);
}

TEST_F(ControlBindingTest, ColumnsAreShownByTypeAndControl) {
    MemoryRecordset row(
        {{"Zahl", AdoType::Integer},
         {"Betrag", AdoType::Double},
         {"Null", AdoType::Double},
         {"Euro_Kurs", AdoType::Single},
         {"Leer", AdoType::VarWChar},
         {"JaNein", AdoType::Boolean},
         {"JaNeinNull", AdoType::Boolean},
         {"Bank", AdoType::Integer},
         {"Text", AdoType::VarWChar},
         {"Datum", AdoType::Date}},
        {{1234, 1234.5, 0.0, 13.7603, QVariant(), -1, QVariant(), 7, "Graz", QDate(2024, 3, 5)}});
    struct Case {
        const char* field;
        QVariant decimals;
        QString shown;
    };
    // An empty second entry means that no number of decimals is given; the Double amount then
    // shows two. With 0 decimals 1234.5 rounds up to "1.235", where rounding half to even would
    // give 1.234. A text such as "x" falls back to two decimals, and -3 counts as three.
    const Case texts[] = {
        {"Zahl", {}, "1234"},
        {"Betrag", {}, "1.234,50"},
        {"Null", {}, "0"},
        {"Euro_Kurs", {}, "13,7603"},
        {"Leer", {}, ""},
        {"Betrag", 0, "1.235"},
        {"Betrag", "x", "1.234,50"},
        {"Betrag", -3, "1.234,500"},
        {"Fehlt", {}, "vorher"},
    };
    QWidget form;
    for (const Case& c : texts) {
        SCOPED_TRACE(c.field);
        // The old text tells two cases apart: a Null text column clears the box, while a column
        // the row does not have leaves "vorher" in place.
        QLineEdit* edit = lineEdit(form, "", "vorher");
        Globales::SetControlFromField(edit, c.field, row, c.decimals);
        EXPECT_EQ(edit->text(), c.shown);
    }

    auto* check = add<QCheckBox>(form, "");
    Globales::SetControlFromField(check, "JaNein", row);
    EXPECT_TRUE(check->isChecked());
    Globales::SetControlFromField(check, "JaNeinNull", row);
    EXPECT_TRUE(check->isChecked()) << "a Null yes/no column leaves the box as it was";

    QComboBox* combo = listCombo(form, "");
    Globales::SetControlFromField(combo, "Bank", row);
    EXPECT_EQ(combo->currentData().toInt(), 7);
    // The value is looked up among the item data. "Graz" matches none, so the choice made by the
    // previous call is removed rather than kept.
    Globales::SetControlFromField(combo, "Text", row);
    EXPECT_EQ(combo->currentIndex(), -1);

    auto* date = add<QDateEdit>(form, "");
    Globales::SetControlFromField(date, "Datum", row);
    EXPECT_EQ(date->date(), QDate(2024, 3, 5));
    auto* label = add<QLabel>(form, "");
    Globales::SetControlFromField(label, "Text", row);
    EXPECT_EQ(label->text(), "Graz");
}

// Text columns bound to check boxes hold the yes/no texts of every older
// version; a tick goes back as the Boolean the binding writes (-1 / 0).
TEST_F(ControlBindingTest, YesNoTextsOfATextColumnTickACheckBox) {
    struct Case {
        const char* stored;
        bool ticked;
    };
    // Numbers, English words and German words are all understood, regardless of case and of
    // surrounding blanks.
    const Case cases[] = {{"-1", true},    {"0", false},      {"True", true},  {"false", false},
                          {"WAHR", true},  {"Falsch", false}, {"Ja", true},    {"nein", false},
                          {" ja ", true},  {"NEIN", false}};
    QWidget form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        MemoryRecordset row({{"Dicht", AdoType::VarWChar}}, {{QString::fromLatin1(c.stored)}});
        auto* check = add<QCheckBox>(form, "DB;T;Dicht;B");
        // The box starts in the opposite state, so a load that does nothing fails for every row.
        check->setChecked(!c.ticked);
        Globales::SetControlFromField(check, "Dicht", row);
        EXPECT_EQ(check->isChecked(), c.ticked);
        clsTag tag;
        tag.TagDivide(Globales::TagOf(check));
        EXPECT_EQ(Globales::TypedValueOfControl(tag, check), QVariant(c.ticked));
    }
    MemoryRecordset unknown({{"Dicht", AdoType::VarWChar}}, {{QStringLiteral("vielleicht")}});
    auto* check = add<QCheckBox>(form, "DB;T;Dicht;B");
    check->setChecked(true);
    Globales::SetControlFromField(check, "Dicht", unknown);
    EXPECT_TRUE(check->isChecked()) << "a text that means neither leaves the box as it was";
}

TEST_F(ControlBindingTest, RegistryBoundControlsSurviveARoundTrip) {
    QWidget form;
    QLineEdit* name = lineEdit(form, "RG;Controls\\Test;Name", "Huber");
    // With three tag parts the last one is the name of the registry value; with four, the third is
    // the name and the last the default, as in the combo's "Bank;-1".
    auto* check = add<QCheckBox>(form, "RG;Controls\\Test;Druck");
    check->setTristate(true);
    check->setCheckState(Qt::PartiallyChecked);
    auto* option = add<QRadioButton>(form, "RG;Controls\\Test;Auswahl;");
    option->setChecked(true);
    QComboBox* bank = listCombo(form, "RG;Controls\\Test;Bank;-1");
    bank->setCurrentIndex(1);
    auto* date = add<QDateEdit>(form, "RG;Controls\\Test;DatumVon");
    date->setDate(QDate(2025, 1, 31));
    auto* edited = add<QComboBox>(form, "RG;Controls\\Test;Ort");
    edited->setEditable(true);
    edited->setEditText("Linz");
    const QList<QWidget*> controls = Globales::ControlsOf(&form);

    Globales::SaveControlsToRegistry(controls);
    EXPECT_EQ(Registry::value("Controls\\Test", "Name"), "Huber");
    // The partial state is saved as 2, although Qt::PartiallyChecked is 1, so casting the Qt enum
    // directly would store the wrong number.
    EXPECT_EQ(Registry::value("Controls\\Test", "Druck"), "2");
    EXPECT_EQ(Registry::value("Controls\\Test", "Auswahl"), "True");
    EXPECT_EQ(Registry::value("Controls\\Test", "Bank"), "7");
    // The year is saved with two digits, so loading has to turn 25 back into 2025; a plain QDate
    // parse would take it as 1925.
    EXPECT_EQ(Registry::value("Controls\\Test", "DatumVon"), "31.01.25");

    // Every control is moved away from its saved state first, otherwise the checks after loading
    // would pass without any loading.
    name->clear();
    check->setCheckState(Qt::Unchecked);
    option->setChecked(false);
    bank->setCurrentIndex(0);
    date->setDate(QDate(2000, 1, 1));
    edited->setEditText("");
    Globales::LoadControlsFromRegistry(controls);
    EXPECT_EQ(name->text(), "Huber");
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(option->isChecked());
    EXPECT_EQ(bank->currentData().toInt(), 7);
    EXPECT_EQ(date->date(), QDate(2025, 1, 31));
    EXPECT_EQ(edited->currentText(), "Linz");
}

TEST_F(ControlBindingTest, NeverSavedSettingsGiveTheDefaults) {
    QWidget form;
    QLineEdit* month = lineEdit(form, "RG;EKKDruckLNW;MonatBis;12", "");
    // A check box without a saved value or a default ends up ticked, although a new QCheckBox
    // starts unticked.
    auto* check = add<QCheckBox>(form, "RG;Controls\\Neu;Druck");
    // The trailing semicolon matters: it gives an empty default, which keeps the date already
    // shown. Without it, as in the next date box, the date is replaced.
    auto* keeps = add<QDateEdit>(form, "RG;Controls\\LeistStat;DatumVon;");
    keeps->setDate(QDate(2001, 2, 3));
    auto* today = add<QDateEdit>(form, "RG;Controls\\LeistStat;DatumBis");
    // The default -1 is searched among the item data 3 and 7. Finding nothing keeps the current
    // item, unlike SetControlFromField, which clears the choice.
    QComboBox* bank = listCombo(form, "RG;Fakturenvorschlag;Drucker;-1");
    bank->setCurrentIndex(0);
    QLineEdit* unbound = lineEdit(form, "DB;T;Name;A", "bleibt");

    Globales::LoadControlsFromRegistry(Globales::ControlsOf(&form));
    EXPECT_EQ(month->text(), "12");
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(keeps->date(), QDate(2001, 2, 3));
    EXPECT_EQ(today->date(), QDate(2026, 12, 13));
    EXPECT_EQ(bank->currentIndex(), 0) << "no item holds -1";
    EXPECT_EQ(unbound->text(), "bleibt");
}

// A tooltip that is a number is looked up as a text. A label takes the text as its caption and
// loses the tooltip, a line edit keeps it as a tooltip padded with two blanks on each side, and an
// unknown number leaves the tooltip empty. Wording that is no number stays.
TEST_F(ControlBindingTest, ResourceNumbersBecomeLanguageTexts) {
    QWidget form;
    auto* label = add<QLabel>(form, "");
    label->setToolTip("9101");
    auto* worded = add<QLabel>(form, "");
    worded->setText("bleibt");
    worded->setToolTip("Hilfe");
    auto* edit = add<QLineEdit>(form, "");
    edit->setToolTip("9101");
    auto* unknown = add<QLineEdit>(form, "");
    unknown->setToolTip("99999");
    auto* tabs = add<QTabWidget>(form, "");
    tabs->addTab(new QWidget, "9101");
    tabs->addTab(new QWidget, "Allgemein");
    auto* toolbar = add<QToolBar>(form, "");
    QAction* save = toolbar->addAction("F11");
    save->setProperty("tag", "9101");
    // QAction::setMenu does not take ownership, so the toolbar is made the parent that deletes the
    // menu.
    auto* menu = new QMenu(toolbar);
    QAction* entry = menu->addAction("x");
    entry->setProperty("tag", "9101");
    save->setMenu(menu);

    Globales::AktuelleSprache = 1;
    Globales::LocalizeControls(Globales::ControlsOf(&form));
    // The language is global state and is set back right after the call, so that later tests do
    // not run in the other language.
    Globales::AktuelleSprache = 0;
    EXPECT_EQ(label->text(), "Errore della banca dati");
    EXPECT_TRUE(label->toolTip().isEmpty());
    EXPECT_EQ(worded->text(), "bleibt");
    EXPECT_EQ(worded->toolTip(), "Hilfe");
    EXPECT_EQ(edit->toolTip(), "  Errore della banca dati  ");
    EXPECT_TRUE(unknown->toolTip().isEmpty());
    EXPECT_EQ(tabs->tabText(0), "Errore della banca dati");
    EXPECT_EQ(tabs->tabText(1), "Allgemein");
    EXPECT_EQ(save->toolTip(), "Errore della banca dati");
    EXPECT_EQ(entry->text(), "Errore della banca dati");
}

// The text is changed in place. A grave accent, unlike an apostrophe, does not end an SQL string
// and needs no doubling.
TEST_F(ControlBindingTest, ApostrophesInABoxBecomeGraveAccents) {
    QLineEdit box;
    box.setText("O'Neill's");
    Globales::ReplaceApostrophe(&box);
    EXPECT_EQ(box.text(), "O`Neill`s");
}

TEST_F(ControlBindingTest, AControlWithoutAValueIsReportedAndLeavesAnEmptyLiteral) {
    QWidget form;
    auto* spin = add<QSpinBox>(form, "DB;T;Anzahl;N");
    clsTag tag;
    tag.TagDivide(Globales::TagOf(spin));
    EXPECT_EQ(Globales::SQLValueOfControl(tag, spin), " ");
    // This has to be an ASSERT, because first() on an empty list in the next check is not allowed.
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_TRUE(interaction().requests().first().text.contains("Fehlernummer: 438"));
}
