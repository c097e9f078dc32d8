/*
 * Opens the frmBefundeAnlage editor through its list and checks the starting values, the entry
 * checks, the copying from the catalogue and the stored BefundAnlage row. Each test hands a lambda
 * to edit, which runs while the editor is shown; checks on the database follow once edit has
 * returned. A lambda finishes with Speichern or Abbrechen, and where input was changed the answer
 * to the question of Abbrechen is registered first.
 */
#include "core/db/clsDatabase.h"
#include "core/ui/AutoFillImageCombo.h"
#include "core/ui/ShowMessage.h"
#include "findings/clsBefundAnlage.h"
#include "findings/frmBefundeAnlage.h"
#include "findings/tests/FindingsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Leaves every checked box in turn, as tabbing through the editor does.
void tabThrough(frmBefundeAnlage& editor, const QStringList& columns) {
    // Calls the check directly instead of moving the focus. False means the entry is accepted and
    // the focus may leave; true would hold it in the box.
    for (const QString& column : columns) {
        QLineEdit* field = FindingsFixture::box(editor, column);
        EXPECT_FALSE(editor.CheckEntry(*field)) << column.toStdString();
    }
}

// The names serve twice: as field names in the editor and as column names in BefundAnlage.
const QStringList kYears = {"AnlageBaujahr",        "BrennerBaujahr",           "BrennerAufstellungsJahr",
                            "KesselBaujahr",        "KesselAufstellungsJahr",   "LagerungBehaelterBaujahr",
                            "LagerungFoerderungBaujahr"};

} // namespace

class InstallationFindings : public FindingsFixture {
protected:
    // The customer must be set before an editor opens, since a new row is stored under his id.
    InstallationFindings() { list.KundeID(kunde); }

    // Names the editor type once for all tests. A bare lambda passed to editIn would not let the
    // compiler deduce it; the std::function parameter does.
    void edit(bool neu, const std::function<void(frmBefundeAnlage&)>& act) { editIn(list, neu, act); }

    // The highest ID is the row saved last. On an empty table Max gives null, which becomes 0.
    qint64 lastId() { return scalar("SELECT Max(ID) FROM BefundAnlage").toLongLong(); }

    clsBefundAnlage list;
};

TEST_F(InstallationFindings, ANewInstallationStartsAsTheReportPrescribes) {
    edit(true, [this](frmBefundeAnlage& editor) {
        EXPECT_EQ(editor.Befundart()->currentText(), "?");
        EXPECT_EQ(editor.Tabs()->currentIndex(), 0);
        EXPECT_EQ(box(editor, "AnlageNummer")->text(), "0");
        EXPECT_EQ(box(editor, "IntervallMessung")->text(), "0");
        // A year not entered is shown blank, unlike the number boxes above, which start at "0".
        for (const QString& year : kYears)
            EXPECT_EQ(box(editor, year)->text(), "") << year.toStdString();
        EXPECT_TRUE(editor.Results()[0]->isChecked());
        // Result and frame share an index. isHidden is asked rather than isVisible because a frame
        // on a tab that is not in front is invisible without having been hidden itself.
        EXPECT_FALSE(editor.ResultFrames()[0]->isHidden());
        EXPECT_TRUE(editor.ResultFrames()[1]->isHidden());
        for (const char* field : {"AbnahmeOOE_BescheidDatumKeine", "AbnahmeOOE_BescheidDatumGeringFuegige",
                                  "AbnahmeOOE_BescheidDatumMassgeblich", "AbnahmeOOE_Datum"})
            EXPECT_EQ(date(editor, field)->date(), QDate(2026, 12, 13)) << field;
        for (const char* field : {"AnlageInBetrieb", "AnlageAbgasmessung", "TypenschildCE", "AbnahmeOOE_OKKessel"})
            EXPECT_TRUE(qobject_cast<QCheckBox*>(editor.Field(field))->isChecked()) << field;
        EXPECT_FALSE(qobject_cast<QCheckBox*>(editor.Field("LagerungBehaelterDicht"))->isChecked());
        EXPECT_TRUE(qobject_cast<QRadioButton*>(editor.Field("AbnahmeOOE_Sich_Beilage"))->isChecked());
        // Choosing the third result swaps the frames and also counts as a change, so Abbrechen
        // will ask.
        editor.Results()[2]->setChecked(true);
        EXPECT_TRUE(editor.ResultFrames()[0]->isHidden());
        EXPECT_FALSE(editor.ResultFrames()[2]->isHidden());
        interaction().answerMessage(MsgResult::No); // the changed result is thrown away
        editor.Abbrechen();
    });
}

// Tabbing through a new installation turns no empty year into a number.
TEST_F(InstallationFindings, YearsLeftEmptyAreStoredAsNothing) {
    edit(true, [](frmBefundeAnlage& editor) {
        // The boxes are checked while still empty; a check that turned blank into 0 would show in
        // the loop below.
        tabThrough(editor, kYears);
        for (const QString& year : kYears)
            EXPECT_EQ(box(editor, year)->text(), "") << year.toStdString();
        box(editor, "BrennerBaujahr")->setText("1998");
        box(editor, "KesselBaujahr")->setText("17");
        tabThrough(editor, {"BrennerBaujahr", "KesselBaujahr"});
        // This field pads a short year to four digits, 17 to "0017", and does not raise it to a
        // lower bound as AnlageBaujahr does.
        EXPECT_EQ(box(editor, "KesselBaujahr")->text(), "0017");
        // Typed with a decimal comma, shown with two decimals after the check and stored as the
        // number 24.5.
        box(editor, "NennwaermeleistungVL")->setText("24,5");
        tabThrough(editor, {"NennwaermeleistungVL"});
        EXPECT_EQ(box(editor, "NennwaermeleistungVL")->text(), "24,50");
        editor.Speichern();
        EXPECT_TRUE(editor.OK());
    });
    const qint64 id = lastId();
    EXPECT_EQ(column("BefundAnlage", id, "IDKunde").toInt(), kunde);
    for (const QString& year : kYears) {
        const bool typed = year == "BrennerBaujahr" || year == "KesselBaujahr";
        // Two of the seven years were typed; the other five must be null in the table, not 0.
        EXPECT_EQ(column("BefundAnlage", id, year).isNull(), !typed) << year.toStdString();
    }
    EXPECT_EQ(column("BefundAnlage", id, "BrennerBaujahr").toInt(), 1998);
    // The test never touches these flags, so they prove that the starting values are saved along
    // with the input.
    for (const char* flag : {"AnlageInBetrieb", "AnlageAbgasmessung", "AbnahmeOOE_MaengelKeine"})
        EXPECT_TRUE(column("BefundAnlage", id, flag).toBool()) << flag;
    EXPECT_EQ(column("BefundAnlage", id, "OEFG").toInt(), 0);
    EXPECT_DOUBLE_EQ(column("BefundAnlage", id, "NennwaermeleistungVL").toDouble(), 24.5);
}

TEST_F(InstallationFindings, ABuildYearOutsideItsRangeBecomesTheBoundAndTextStaysInTheBox) {
    edit(true, [this](frmBefundeAnlage& editor) {
        // 1799 lies one below the lower bound and is corrected to 1800 without holding the focus,
        // whereas text that is no number stays as typed and holds it.
        box(editor, "AnlageBaujahr")->setText("1799");
        EXPECT_FALSE(editor.CheckEntry(*box(editor, "AnlageBaujahr")));
        EXPECT_EQ(box(editor, "AnlageBaujahr")->text(), "1800");
        box(editor, "BrennerBaujahr")->setText("alt");
        EXPECT_TRUE(editor.CheckEntry(*box(editor, "BrennerBaujahr"))) << "the focus stays";
        // The unreadable year blocks the whole save: OK stays false and a message appears.
        editor.Speichern();
        EXPECT_FALSE(editor.OK());
        EXPECT_FALSE(interaction().messageTexts().isEmpty());
        // Registered only after the refused save, so it answers the question of Abbrechen.
        interaction().answerMessage(MsgResult::No);
        editor.Abbrechen();
    });
    // Neither the refused save nor the cancelled editor may leave a row behind.
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundAnlage").toInt(), 0);
}

TEST_F(InstallationFindings, TheCatalogueFillsTheTextsAndTheTightnessBoxesKeepTheirTexts) {
    edit(true, [](frmBefundeAnlage& editor) {
        QComboBox* makers = editor.Hersteller()->ComboProperties();
        // The fixture has one manufacturer in the installation part; those of the chimney part
        // must not appear. A failing ASSERT leaves only this lambda, and the test continues after
        // edit.
        ASSERT_EQ(makers->count(), 1);
        makers->setCurrentIndex(0);
        ASSERT_EQ(editor.Modell()->count(), 1);
        // The entry joins the model's first two list texts, the second in brackets.
        EXPECT_EQ(editor.Modell()->itemText(0), "Vitola (200)");
        editor.Modell()->setCurrentIndex(0);
        // Setting the index in code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand.
        Q_EMIT editor.Modell()->activated(0);
        // Company name and town are joined with a comma. "Kessel" below is the manufacturer's
        // second list text, "Öl" the model's third.
        EXPECT_EQ(box(editor, "Bezeichnung1")->text(), "Viessmann GmbH, 4641 Steinhaus");
        EXPECT_EQ(box(editor, "Bezeichnung3")->text(), "Kessel");
        EXPECT_EQ(box(editor, "Bezeichnung6")->text(), "Öl");
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(editor.Field("Zusatzinformation1"))->toPlainText(), "Typ VB2");
        // The catalogue gives 25 for this model, yet the box keeps its starting value.
        EXPECT_EQ(box(editor, "NennwaermeleistungVL")->text(), "0") << "outputs are not copied";
        qobject_cast<QCheckBox*>(editor.Field("LagerungLeitungDicht"))->setChecked(true);
        // 15 May 2023 plus 24 months gives 15 May 2025.
        date(editor, "DatumLetzteMessung")->setDate(QDate(2023, 5, 15));
        box(editor, "IntervallMessung")->setText("24");
        editor.BerechnenMessung();
        // One month after 31 January would be 31 February. As February 2024 has 29 days, the two
        // days left over run on to 2 March; QDate::addMonths would stop at 29 February instead.
        date(editor, "DatumLetzteUeberpruefung")->setDate(QDate(2024, 1, 31));
        box(editor, "IntervallUeberpruefung")->setText("1");
        editor.BerechnenUeberpruefung();
        editor.Speichern();
    });
    const qint64 id = lastId();
    EXPECT_EQ(column("BefundAnlage", id, "IDHersteller").toInt(), 5);
    EXPECT_EQ(column("BefundAnlage", id, "IDFabrikat").toInt(), 10);
    EXPECT_EQ(column("BefundAnlage", id, "DatumNaechsteMessung").toDate(), QDate(2025, 5, 15));
    EXPECT_EQ(column("BefundAnlage", id, "DatumNaechsteUeberpruefung").toDate(), QDate(2024, 3, 2));
    // These columns hold text: a tick is stored as "-1", an empty box as "0".
    EXPECT_EQ(column("BefundAnlage", id, "LagerungLeitungDicht").toString(), "-1");
    EXPECT_EQ(column("BefundAnlage", id, "LagerungBehaelterDicht").toString(), "0");

    // An older version's texts show as ticks; the result shows its frame.
    BefundAnlageRows().Update(db->GetConnection(), id,
                              {{"LagerungBehaelterDicht", "Ja"},
                               {"LagerungAuffangwanneDicht", "Wahr"},
                               {"LagerungLeitungDicht", "Nein"},
                               {"AbnahmeOOE_MaengelKeine", false},
                               {"AbnahmeOOE_MaengelGeringFuegige", true}});
    // The row was changed in the database directly, so the customer is set again before the list
    // opens its first row.
    list.KundeID(kunde);
    edit(false, [](frmBefundeAnlage& editor) {
        // "Ja" and "Wahr" count as ticked, "Nein" does not. Two of these boxes thereby show the
        // opposite of what was saved above.
        EXPECT_TRUE(qobject_cast<QCheckBox*>(editor.Field("LagerungBehaelterDicht"))->isChecked());
        EXPECT_TRUE(qobject_cast<QCheckBox*>(editor.Field("LagerungAuffangwanneDicht"))->isChecked());
        EXPECT_FALSE(qobject_cast<QCheckBox*>(editor.Field("LagerungLeitungDicht"))->isChecked());
        // The second result is now the stored one, so its frame replaces the first.
        EXPECT_TRUE(editor.ResultFrames()[0]->isHidden());
        EXPECT_FALSE(editor.ResultFrames()[1]->isHidden());
        // The entry's data is the model's IDFabrikat, so this checks that the stored model is
        // selected again.
        EXPECT_EQ(editor.Modell()->currentData().toInt(), 10);
        editor.Abbrechen();
    });
}
