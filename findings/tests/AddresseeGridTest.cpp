/*
 * Checks that a grid filled by clsBefundAP stays in step with the table BefundAnsprechpartner. The
 * fixture writes rows straight into the table and owns the view. Its single test fills the grid,
 * cancels and saves the editor through prepared dialog answers, deletes rows, and compares the
 * grid's column texts after each step.
 */
#include "findings/clsBefundAP.h"
#include "findings/frmBefundAP.h"
#include "findings/tests/FindingsFixture.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>

namespace {

class AddresseeGrid : public FindingsFixture {
protected:
    // Writes past the class under test and returns the new row's ID, by which the test later
    // proves which row was deleted.
    qint64 addAddressee(const char* name, const char* ort) {
        return addRow(QStringLiteral("BefundAnsprechpartner"), QStringLiteral("ID"),
                      {{QStringLiteral("APName"), QString::fromUtf8(name)},
                       {QStringLiteral("APPLZOrt"), QString::fromUtf8(ort)}})
            .toLongLong();
    }

    // The grid's visible texts of one column, top to bottom.
    QStringList column(int index) {
        QStringList texts;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            texts << grid.model()->index(row, index).data().toString();
        return texts;
    }

    // As a fixture member it outlives the clsBefundAP object in the test, which uses it as its
    // container.
    QTableView grid;
};

TEST_F(AddresseeGrid, ShowsEveryColumnInNameOrderAndFollowsEditsAndDeletions) {
    // The names go in out of alphabetical order, so a grid that kept the order of insertion would
    // fail below.
    addAddressee("Gemeinde Zell", "4880 Zell");
    const qint64 amt = addAddressee("Amt der Landesregierung", "4021 Linz");
    addAddressee("Bezirkshauptmannschaft", "4840 Vöcklabruck");
    clsBefundAP addressees;
    addressees.Container(&grid);
    addressees.FillContainer();

    QStringList headers;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        headers << grid.model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"ID", "Name", "Funktion", "Strasse", "PLZ Ort", "Telefon", "Mobil", "Telefax",
                                    "eMail"}));
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(column(1), (QStringList{"Amt der Landesregierung", "Bezirkshauptmannschaft", "Gemeinde Zell"}));
    EXPECT_EQ(column(4), (QStringList{"4021 Linz", QString::fromUtf8("4840 Vöcklabruck"), "4880 Zell"}));

    // The editor opens on the row's addressee; a cancel changes nothing.
    QString shown;
    // The answer is prepared before ShowDetail opens the dialog; shown is filled during that call.
    interaction().answerDialog([&shown](QDialog& dialog) {
        shown = static_cast<frmBefundAP&>(dialog).Box(0)->text();
        return int(QDialog::Rejected);
    });
    addressees.ShowDetail(1);
    EXPECT_EQ(shown, QStringLiteral("Bezirkshauptmannschaft"));
    EXPECT_EQ(column(1).value(1), QStringLiteral("Bezirkshauptmannschaft"));

    // A saved name takes its new place in the order.
    interaction().answerDialog([](QDialog& dialog) {
        auto& editor = static_cast<frmBefundAP&>(dialog);
        editor.Box(0)->setText(QStringLiteral("Zollamt"));
        editor.Speichern();
        return editor.result();
    });
    // Row 1 is still Bezirkshauptmannschaft after the cancel. Renamed to Zollamt it moves to row
    // 2, and Gemeinde Zell moves up to row 1.
    addressees.ShowDetail(1);
    EXPECT_EQ(column(1), (QStringList{"Amt der Landesregierung", "Gemeinde Zell", "Zollamt"}));

    // Deleting a grid row removes its addressee, without a question; a row
    // outside the grid deletes nothing.
    addressees.Delete(0);
    // Two rows are left after the first deletion, so 7 lies outside the grid.
    addressees.Delete(7);
    EXPECT_EQ(column(1), (QStringList{"Gemeinde Zell", "Zollamt"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM BefundAnsprechpartner WHERE ID = %1").arg(amt)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM BefundAnsprechpartner")).toInt(), 2);
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

} // namespace
