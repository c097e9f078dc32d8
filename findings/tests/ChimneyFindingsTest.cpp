/*
 * Tests the chimney list clsBefundFang and its editor frmBefundeFang against a database. A test
 * opens the editor with a callback that fills fields and saves or cancels, then reads BefundFang
 * to see what was really stored. Answers to messages are queued before the step that raises them.
 * Some rows are written directly through BefundFangRows, past the list, to stand for imported
 * data, another customer or another workstation.
 */
#include "core/db/clsDatabase.h"
#include "core/lookup/clsAutoComplete.h"
#include "core/ui/AutoFillImageCombo.h"
#include "core/ui/ShowMessage.h"
#include "findings/CataloguePick.h"
#include "findings/clsBefundFang.h"
#include "findings/frmBefundeFang.h"
#include "findings/tests/FindingsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableView>

namespace {

// Gives -1 when no item carries the data; set as the current index, that clears the choice.
int itemOf(const QComboBox& combo, const QVariant& data) {
    return combo.findData(data);
}

// Picks as a user would, maker first, because the model is looked up in the list that belongs to
// the chosen maker. Setting an index from code does not raise Qt's activated signal, which is kept
// for user action, so it is emitted by hand.
void chooseModel(frmBefundeFang& editor, long makerId, long modelId) {
    QComboBox* makers = editor.Hersteller()->ComboProperties();
    makers->setCurrentIndex(itemOf(*makers, qint64(makerId)));
    const int model = itemOf(*editor.Modell(), qint64(modelId));
    editor.Modell()->setCurrentIndex(model);
    Q_EMIT editor.Modell()->activated(model);
}

} // namespace

class ChimneyFindings : public FindingsFixture {
protected:
    ChimneyFindings() { list.KundeID(kunde); }

    // Runs act inside an editor of this list: for a new chimney when neu is true, otherwise for an
    // existing one.
    void edit(bool neu, const std::function<void(frmBefundeFang&)>& act) { editIn(list, neu, act); }

    // Completes the values with the customer's ID and returns the ID of the new row. The list gets
    // its customer once more afterwards, because the row was written past it.
    qint64 addChimney(const ColumnValues& values) {
        ColumnValues all = values;
        all.append({"IDKunde", qint64(kunde)});
        const qint64 id = BefundFangRows().Insert(db->GetConnection(), all);
        list.KundeID(kunde);
        return id;
    }

    clsBefundFang list;
};

TEST_F(ChimneyFindings, TheGridListsTheCustomersChimneysInTheirOrder) {
    // Number 2 goes in before number 1, so the expected rows prove an order by Fangnummer and not
    // by insertion.
    addChimney({{"Fangnummer", 2}, {"Bezeichnung1", "Schiedel"}, {"Bezeichnung3", "Absolut"}});
    addChimney({{"Fangnummer", 1}, {"Bezeichnung4", "Rondo"}, {"Bezeichnung5", "Keller"}});
    // This number 0 would stand at the top, and make three rows, if the list did not keep to its
    // own customer.
    BefundFangRows().Insert(db->GetConnection(), {{"IDKunde", qint64(andererKunde)}, {"Fangnummer", 0}});
    QTableView grid;
    list.KundeID(kunde);
    list.Container(&grid);
    list.FillContainer();
    RecordsetModel& model = list.Model();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nummer");
    EXPECT_EQ(model.index(0, 1).data().toString(), "1");
    // The blank at the end belongs to the text the column delivers; trimming it would fail this
    // check.
    EXPECT_EQ(model.index(0, 3).data().toString(), "Rondo ");
    EXPECT_EQ(model.index(0, 4).data().toString(), "Keller");
    EXPECT_EQ(model.index(1, 2).data().toString(), "Schiedel Absolut");
}

// New chimney, picked from the catalogue, saved; then changed, computed
// and deleted.
TEST_F(ChimneyFindings, AChimneyPickedFromTheCatalogueIsSavedChangedAndDeleted) {
    edit(true, [](frmBefundeFang& editor) {
        EXPECT_EQ(box(editor, "Fangnummer")->text(), "0");
        EXPECT_EQ(box(editor, "IntervallDichtheitspruefung")->text(), "0");
        EXPECT_TRUE(qobject_cast<QCheckBox*>(editor.Field("Waermegedaemmt"))->isChecked());
        QComboBox* makers = editor.Hersteller()->ComboProperties();
        ASSERT_EQ(makers->count(), 2) << "the manufacturers, ordered by name";
        EXPECT_EQ(makers->itemText(0), "Aaron (Aaron Fang, 1010 Wien)");
        EXPECT_TRUE(makers->itemIcon(0).isNull()) << "no models, no picture";
        EXPECT_FALSE(makers->itemIcon(1).isNull());
        // The first maker has no models, so the model list must be empty. The pick that follows
        // can only succeed if changing to maker 1 fills it.
        makers->setCurrentIndex(0);
        EXPECT_EQ(editor.Modell()->count(), 0);
        chooseModel(editor, 1, 10);
        EXPECT_EQ(editor.Modell()->itemText(0), "Absolut (Ø 16)");
        // What picking model 10 has to put into the boxes. Bezeichnung6 takes only the first 50
        // characters of the long text, and the stored column is checked for the same cut further
        // down.
        const struct {
            const char* field;
            QString value;
        } copied[] = {
            {"Bezeichnung1", "Schiedel Kaminwerke GmbH, 4614 Marchtrenk"},
            {"Bezeichnung2", "Schiedel"},
            {"Bezeichnung3", "Systemfang"},
            {"Bezeichnung4", "Absolut"},
            {"Bezeichnung5", "Ø 16"},
            {"Bezeichnung6", FindingsFixture::longText().left(50)},
            {"Pruefzeichen", "CE-0432"},
        };
        for (const auto& c : copied)
            EXPECT_EQ(box(editor, c.field)->text(), c.value) << c.field;
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(editor.Field("Zusatzinformation1"))->toPlainText(), "Zulassung 12");
        // Only the first element has to spell out std::pair; the braces after it take on its type.
        for (const auto& [field, value] : {std::pair{"Temperaturklasse", "T400"}, {"Druckklasse", "N1"},
                                           {"Russbrandklasse", "G"}, {"Kondensatklasse", "W"}})
            EXPECT_EQ(qobject_cast<QComboBox*>(editor.Field(field))->currentText(), value) << field;
        box(editor, "Fangnummer")->setText("3");
        // Typed with a decimal comma; the column must hold the number 12.5 afterwards.
        box(editor, "Hoehe")->setText("12,5");
        editor.Speichern();
        EXPECT_TRUE(editor.OK());
    });
    // One row at most may exist here, as the ID is read next without a condition.
    ASSERT_EQ(scalar("SELECT Count(*) FROM BefundFang").toInt(), 1);
    const qint64 id = scalar("SELECT ID FROM BefundFang").toLongLong();
    EXPECT_EQ(column("BefundFang", id, "IDKunde").toInt(), kunde);
    EXPECT_EQ(column("BefundFang", id, "IDHersteller").toInt(), 1);
    EXPECT_EQ(column("BefundFang", id, "IDFabrikat").toInt(), 10);
    EXPECT_EQ(column("BefundFang", id, "Bezeichnung6").toString(), longText().left(50));
    EXPECT_DOUBLE_EQ(column("BefundFang", id, "Hoehe").toDouble(), 12.5);
    EXPECT_EQ(column("BefundFang", id, "Fangnummer").toInt(), 3);

    // The saved row is opened again: the maker and the model must be found by their stored IDs,
    // with no new pick.
    edit(false, [](frmBefundeFang& editor) {
        EXPECT_EQ(editor.Hersteller()->ComboProperties()->currentData().toInt(), 1);
        EXPECT_EQ(editor.Modell()->currentData().toInt(), 10);
        date(editor, "DatumLetzteDichtheitspruefung")->setDate(QDate(2024, 1, 31));
        box(editor, "IntervallDichtheitspruefung")->setText("1");
        editor.Berechnen();
        editor.Speichern();
    });
    // 31 January plus one month would be 31 February. February 2024 has 29 days, so the two days
    // left over run into March and give the 2nd.
    EXPECT_EQ(column("BefundFang", id, "DatumNaechsteDichtheitspruefung").toDate(), QDate(2024, 3, 2));
    EXPECT_EQ(column("BefundFang", id, "IntervallDichtheitspruefung").toInt(), 1);

    list.Delete(0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundFang").toInt(), 0);
    // With the last row deleted the list has no current chimney, which it reports as 0.
    EXPECT_EQ(list.CurrentID(), 0);
}

// The manufacturers are read once for a findings window: its next editor
// lists the same ones; a manufacturer listed twice with the same texts is
// one item.
TEST_F(ChimneyFindings, TheManufacturersAreReadOncePerWindow) {
    // Counts the makers offered by a new editor of the given list. Taking the list as a parameter
    // lets one check serve both the window already open and a second one.
    const auto makers = [this](FindingList& rows) {
        int count = 0;
        editIn<frmBefundeFang>(rows, true, [&count](frmBefundeFang& editor) {
            count = editor.Hersteller()->ComboProperties()->count();
        });
        return count;
    };
    EXPECT_EQ(makers(list), 2);
    exec("INSERT INTO KesaSchHer (IDHersteller, Listenbezeichnung1) VALUES (3, 'Neu')");
    exec("INSERT INTO KesaSchHer (IDHersteller, Listenbezeichnung1) VALUES (3, 'Neu')");
    EXPECT_EQ(makers(list), 2) << "the window's list";
    // A second list object stands for another window and reads the makers afresh: the two from
    // before, plus the two equal new rows merged into one item, make 3.
    clsBefundFang otherWindow;
    otherWindow.KundeID(kunde);
    EXPECT_EQ(makers(otherWindow), 3);
}

TEST_F(ChimneyFindings, AModelPickAsksBeforeItOverwritesTypedData) {
    edit(true, [this](frmBefundeFang& editor) {
        box(editor, "Bezeichnung1")->setText("Eigener Text");
        box(editor, "Bezeichnung6")->setText("bleibt");
        // Has to be queued before the pick, because the question comes up inside chooseModel.
        interaction().answerMessage(MsgResult::No);
        chooseModel(editor, 1, 11);
        EXPECT_EQ(box(editor, "Bezeichnung1")->text(), "Eigener Text");
        EXPECT_EQ(box(editor, "Bezeichnung6")->text(), "bleibt");
        interaction().answerMessage(MsgResult::Yes);
        chooseModel(editor, 1, 11);
        EXPECT_EQ(box(editor, "Bezeichnung4")->text(), "Rondo");
        EXPECT_EQ(box(editor, "Bezeichnung6")->text(), "") << "fields the model lacks are emptied";
        interaction().answerMessage(MsgResult::No);
        editor.Abbrechen();
    });
    // Two of the questions come from the two picks, the third from Abbrechen; its answer No leaves
    // the table empty.
    ASSERT_EQ(interaction().messageTexts().size(), 3);
    EXPECT_EQ(interaction().messageTexts().last(), "Änderungen speichern?");
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundFang").toInt(), 0);
}

// A product nobody picked writes no catalogue IDs: those an import gave
// the row stay, a new row gets Null.
TEST_F(ChimneyFindings, AnUnpickedProductKeepsTheStoredCatalogueIds) {
    // The IDs 17 and 170 are not in the catalogue, so the maker box can show no choice and the
    // editor must leave them as they are.
    const qint64 id = addChimney({{"IDHersteller", 17}, {"IDFabrikat", 170}, {"Fangnummer", 1}, {"Hoehe", 8.0}});
    edit(false, [](frmBefundeFang& editor) {
        EXPECT_EQ(editor.Hersteller()->ComboProperties()->currentIndex(), -1) << "not in the catalogue";
        box(editor, "Hoehe")->setText("9,5");
        editor.Speichern();
        EXPECT_TRUE(editor.OK());
    });
    EXPECT_EQ(column("BefundFang", id, "IDHersteller").toInt(), 17);
    EXPECT_EQ(column("BefundFang", id, "IDFabrikat").toInt(), 170);
    EXPECT_DOUBLE_EQ(column("BefundFang", id, "Hoehe").toDouble(), 9.5);

    edit(true, [](frmBefundeFang& editor) { editor.Speichern(); });
    // The new row is taken to be the one with the highest ID, since the older chimney is still in
    // the table.
    const qint64 added = scalar("SELECT Max(ID) FROM BefundFang").toLongLong();
    EXPECT_TRUE(column("BefundFang", added, "IDHersteller").isNull());
    EXPECT_TRUE(column("BefundFang", added, "IDFabrikat").isNull());
}

TEST_F(ChimneyFindings, NextTestDatesCarryTheDayAndRefuseAnIntervalThatIsNoWholeNumber) {
    struct Case {
        QDate last;
        const char* interval;
        QDate next; // invalid: the next date stays as it was
    };
    const QDate before(2020, 1, 1);
    // A day the target month lacks runs over into the next one: 29 February 2024 plus 12 months
    // gives 1 March 2025. An interval of 0 repeats the last date, and 120 months are ten years. A
    // fraction, an empty text and a word give no date.
    const Case cases[] = {
        {QDate(2024, 1, 31), "1", QDate(2024, 3, 2)},   {QDate(2024, 2, 29), "12", QDate(2025, 3, 1)},
        {QDate(2023, 5, 15), "0", QDate(2023, 5, 15)},  {QDate(2023, 5, 15), "120", QDate(2033, 5, 15)},
        {QDate(2023, 5, 15), "1,5", QDate()},           {QDate(2023, 5, 15), "", QDate()},
        {QDate(2023, 5, 15), "zwölf", QDate()},         {QDate(), "12", QDate()},
    };
    edit(true, [&](frmBefundeFang& editor) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.interval);
            // Messages of the case before would otherwise be counted again below.
            interaction().clear();
            date(editor, "DatumLetzteDichtheitspruefung")->setDate(c.last);
            // A known starting date tells a next date left alone from one that was computed.
            date(editor, "DatumNaechsteDichtheitspruefung")->setDate(before);
            box(editor, "IntervallDichtheitspruefung")->setText(QString::fromUtf8(c.interval));
            editor.Berechnen();
            EXPECT_EQ(date(editor, "DatumNaechsteDichtheitspruefung")->date(), c.next.isValid() ? c.next : before);
            // Without a last date nothing is computed and no message appears; only an unusable
            // interval beside a valid last date is reported.
            const bool refused = !c.next.isValid() && c.last.isValid();
            EXPECT_EQ(interaction().messageTexts().size(), refused ? 1 : 0);
        }
        interaction().answerMessage(MsgResult::No);
        editor.Abbrechen();
    });
}

TEST_F(ChimneyFindings, AnEntryThatIsNoNumberIsRefusedAndNothingStored) {
    edit(true, [this](frmBefundeFang& editor) {
        box(editor, "Hoehe")->setText("hoch");
        editor.Speichern();
        EXPECT_FALSE(editor.OK());
        // A failed ASSERT leaves only this callback, not the whole test.
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        // The message names the field by its label on the form, not by its column Hoehe.
        EXPECT_TRUE(interaction().messageTexts().first().contains("Höhe (m)"));
        interaction().answerMessage(MsgResult::No);
        editor.Abbrechen();
    });
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundFang").toInt(), 0);
}

// Two editors on one row: the later save asks instead of overwriting.
TEST_F(ChimneyFindings, ASaveOverAnotherWorkstationsChangeAsksFirst) {
    const qint64 id = addChimney({{"Fangnummer", 1}, {"Hoehe", 8.0}});
    edit(false, [this, id](frmBefundeFang& editor) {
        // Changes the row behind the open editor, which was filled while the height was still 8.
        BefundFangRows().Update(db->GetConnection(), id, {{"Hoehe", 11.0}});
        box(editor, "Hoehe")->setText("9");
        // Cancelling the question about the conflict gives up the save, so OK stays false and the
        // typed 9 never reaches the table; the height must still be 11 at the end.
        interaction().answerMessage(MsgResult::Cancel);
        editor.Speichern();
        EXPECT_FALSE(editor.OK());
        interaction().answerMessage(MsgResult::No);
        editor.Abbrechen();
    });
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts().first().contains("anderen Arbeitsplatz"));
    EXPECT_DOUBLE_EQ(column("BefundFang", id, "Hoehe").toDouble(), 11.0);
}

TEST_F(ChimneyFindings, TheTypeAheadOffersWhatAllChimneysHold) {
    // The only chimney belongs to the other customer, so finding its words shows that the
    // suggestions are not limited to the list's own customer. They come from two different columns
    // but stand in one list.
    BefundFangRows().Insert(db->GetConnection(),
                            {{"IDKunde", qint64(andererKunde)}, {"Bauart", "Dreischalig"}, {"Fangart", "Dreizug"}});
    edit(true, [](frmBefundeFang& editor) {
        const QStringList known = editor.TypeAhead().GetList();
        EXPECT_TRUE(known.contains("Dreischalig"));
        EXPECT_TRUE(known.contains("Dreizug"));
        editor.Abbrechen();
    });
}
