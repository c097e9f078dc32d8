/*
 * Works the defect editor and the customer's defect list as a user would and checks the form
 * fields, the rows in MangelKunde and the grid. The steps inside the editor are passed to edit()
 * as a function that ends with Speichern; the table is queried once edit() has returned. The clock
 * is fixed for each test, because the editor proposes the current day as the recording date.
 */
#include "core/base/Clock.h"
#include "core/ui/DateInput.h"
#include "findings/clsBefundMaengel.h"
#include "findings/clsMangelStamm.h"
#include "findings/frmBefundeMaengel.h"
#include "findings/tests/DefectFixture.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTreeWidget>

namespace {

class ObjectDefects : public DefectFixture {
protected:
    ObjectDefects() {
        // Shortly before the end of a year, so that the deadlines below also cross into the next
        // one.
        Clock::fix(Clock::wallClock(QDate(2024, 12, 20), QTime(9, 30)));
        list.KundeID(kunde);
    }
    // The time is fixed through a static function and would otherwise stay fixed for the tests
    // that run afterwards.
    ~ObjectDefects() override { Clock::release(); }

    void edit(bool neu, const std::function<void(frmBefundeMaengel&)>& act) { editIn(list, neu, act); }
    // Only for columns shown in a QPlainTextEdit; for another kind of widget the cast gives null.
    static QString memo(const frmBefundeMaengel& editor, const char* column) {
        return qobject_cast<QPlainTextEdit*>(editor.Field(QString::fromUtf8(column)))->toPlainText();
    }
    static QCheckBox* check(const frmBefundeMaengel& editor, const char* column) {
        return qobject_cast<QCheckBox*>(editor.Field(QString::fromUtf8(column)));
    }

    clsBefundMaengel list;
};

// The deadline is the recording date plus the period: picked from the
// catalogue, typed into the period box, or when the recording date moves.
TEST_F(ObjectDefects, TheDeadlineFollowsTheRecordingDateAndThePeriod) {
    const qint64 vierzehn = addDefect(fang, "003", QStringLiteral("Reinigungsöffnung fehlt"),
                                      {{"behebung", QStringLiteral("Öffnung einbauen")},
                                       {"behebungtage", 14},
                                       {"statnummer", 31},
                                       {"kritisch", true},
                                       {"statistik", true}});
    edit(true, [&](frmBefundeMaengel& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Befund Mangel"));
        EXPECT_EQ(date(editor, "AufgenommenAm")->date(), QDate(2024, 12, 20));
        EXPECT_EQ(box(editor, "gruppe")->text(), "0");
        EXPECT_FALSE(check(editor, "kritisch")->isChecked());

        editor.FillFormNode(QStringLiteral("#GRP%1").arg(fang)); // a group node changes nothing
        EXPECT_EQ(box(editor, "Nummer")->text(), QString());
        // A defect's node is "#" and its id. Picking it fills the form from the catalogue and sets
        // the deadline: 20 December plus 14 days is 3 January.
        editor.FillFormNode(QStringLiteral("#%1").arg(vierzehn));
        EXPECT_EQ(box(editor, "Nummer")->text(), "003");
        EXPECT_EQ(box(editor, "gruppe")->text(), QString::number(fang));
        EXPECT_EQ(memo(editor, "Behebung"), QString::fromUtf8("Öffnung einbauen"));
        EXPECT_TRUE(check(editor, "kritisch")->isChecked());
        EXPECT_EQ(date(editor, "behebungbis")->date(), QDate(2025, 1, 3));

        // 30 days from 1 February 2025 end on 3 March, as that February has 28 days. A period of
        // 10000 is cut to 9999.
        const struct {
            const char* days;
            QDate recorded;
            QDate deadline;
        } cases[] = {{"0", QDate(2024, 12, 20), QDate(2024, 12, 20)},
                     {"30", QDate(2024, 12, 20), QDate(2025, 1, 19)},
                     {"30", QDate(2025, 2, 1), QDate(2025, 3, 3)},
                     {"10000", QDate(2025, 1, 1), QDate(2025, 1, 1).addDays(9999)}};
        for (const auto& c : cases) {
            date(editor, "AufgenommenAm")->setDate(c.recorded);
            box(editor, "behebungtage")->setText(QString::fromUtf8(c.days));
            EXPECT_TRUE(editor.FristPruefen()) << c.days;
            EXPECT_EQ(date(editor, "behebungbis")->date(), c.deadline) << c.days;
        }
        // Relies on the 10000 case being the last in the list: the box itself was corrected, not
        // just the deadline.
        EXPECT_EQ(box(editor, "behebungtage")->text(), "9999");
        box(editor, "behebungtage")->setText(QString());
        EXPECT_FALSE(editor.FristPruefen()) << "an empty period is refused";
        // A refused period leaves the last valid deadline in place.
        EXPECT_EQ(date(editor, "behebungbis")->date(), QDate(2025, 1, 1).addDays(9999));
        editor.Speichern();
    });
    EXPECT_EQ(scalar("SELECT nummer FROM MangelKunde").toString(), "003");
    EXPECT_EQ(scalar("SELECT gruppe FROM MangelKunde").toLongLong(), fang);
}

// A defect typed without a pick is filed under the seed group with the
// number "000"; the grid lists the customer's defects with their group.
TEST_F(ObjectDefects, ADefectTypedWithoutPickGetsNumber000) {
    // Belongs to another customer and must not show up in the grid, which therefore has two rows
    // and not three.
    addCustomerDefect(andererKunde, fang, "001");
    addCustomerDefect(kunde, feuerstaette, "002", {{"beschreibung", QStringLiteral("Brenner")}});
    edit(true, [](frmBefundeMaengel& editor) {
        qobject_cast<QPlainTextEdit*>(editor.Field(QStringLiteral("Beschreibung")))->setPlainText("Tür klemmt");
        editor.Speichern();
    });
    // Stored as group 0, but shown in the grid as "1-[Keine Zuordnung]".
    EXPECT_EQ(scalar("SELECT nummer FROM MangelKunde WHERE gruppe = 0").toString(), "000");
    QTableView grid;
    list.Container(&grid);
    list.FillContainer();
    RecordsetModel& model = list.Model();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("1-[Keine Zuordnung]"));
    EXPECT_EQ(model.index(0, 2).data().toString(), "000");
    EXPECT_EQ(model.index(1, 1).data().toString(), QString::fromUtf8("2-Feuerstätte"));
    // Takes the row in the grid, not an id; row 0 is the defect with number "000". The model has
    // to follow without another FillContainer.
    list.Delete(0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM MangelKunde WHERE KundenID = %1").arg(kunde)).toInt(), 1);
    EXPECT_EQ(model.rowCount(), 1);
}

} // namespace
