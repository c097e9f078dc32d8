/*
 * Checks the panes beside a customer record: contact persons, the ten-place classification code,
 * stored copies of customer files and links to files. The tests hand plain Qt widgets to the
 * classes, call their methods and compare both the widgets and the tables. Where a call opens a
 * dialog, the answer is registered beforehand through interaction().answerDialog, and the function
 * given there works on the dialog itself. zipOf builds archives in memory, so that the restoring
 * code can be given entries it must turn down.
 */
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "customers/clsAP.h"
#include "customers/clsCode2.h"
#include "customers/clsDatei.h"
#include "customers/clsDateiUpload.h"
#include "customers/frmDSAnsprechpartner.h"
#include "customers/frmDSCode2Auswahl.h"
#include "customers/tests/support/CustomerFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>
#include <zip.h>

namespace {

using CustomerSidePanes = CustomerFixture;

TEST_F(CustomerSidePanes, ContactPersonsAreAddedEditedAndRemoved) {
    const long customer = addCustomer("100", "Maier");
    const long other = addCustomer("200", "Huber");
    // A contact of another customer, which must not appear in the grid; the count near the end of
    // the test shows that it also survives the deletion.
    exec("INSERT INTO DSAnsprechpartner (IDDS, APName) VALUES (" + QString::number(other) + ", 'Fremd');");
    clsAP contacts;
    QTableWidget grid;
    contacts.KundeID(customer);
    contacts.Container(&grid);
    contacts.FillContainer();
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), "Name");
    // Column 1 is hidden and holds the record ID, which the steps below use to tell which person a
    // row stands for.
    EXPECT_TRUE(grid.isColumnHidden(1));

    auto fill = [](const QString& name, const QString& function) {
        // Name and function are captured by value, because the returned answer runs later, when
        // the arguments of fill are gone.
        return [name, function](QDialog& dialog) {
            auto& editor = dynamic_cast<frmDSAnsprechpartner&>(dialog);
            editor.txtAP[0]->setText(name);
            editor.txtAP[1]->setText(function);
            editor.Ok();
            return dialog.result();
        };
    };
    interaction().answerDialog(fill("", "Hausmeister")); // refused: no name
    contacts.ShowNeu();
    EXPECT_EQ(interaction().messageTexts().last(), "Geben Sie bitte einen Namen für den Ansprechpartner an!");
    EXPECT_EQ(grid.rowCount(), 0);

    interaction().answerDialog(fill("Zach", "Hausmeister"));
    contacts.ShowNeu();
    // The ID has to be taken before the second Zach is added: until then the lookup by name can
    // find just one row.
    const long zach = contacts.NewID();
    EXPECT_EQ(zach, scalar("SELECT ID FROM DSAnsprechpartner WHERE APName = 'Zach';").toLongLong());
    interaction().answerDialog(fill("Zach", "Verwalter")); // same name, another person
    contacts.ShowNeu();
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(scalar("SELECT IDDS FROM DSAnsprechpartner WHERE ID = " + QString::number(zach)).toLongLong(),
              customer);

    // editing the first row changes exactly the person of that row
    const long rowId = grid.item(0, 1)->text().toLong();
    interaction().answerDialog([](QDialog& dialog) {
        auto& editor = dynamic_cast<frmDSAnsprechpartner&>(dialog);
        editor.txtAP[4]->setText("0664 1");
        editor.Ok();
        return dialog.result();
    });
    contacts.ShowDetailFlex(0);
    EXPECT_EQ(
        scalar("SELECT APTelefon FROM DSAnsprechpartner WHERE ID = " + QString::number(rowId)).toString(),
        "0664 1");
    // A count of 1 shows that the namesake was left alone, so the change goes by ID and not by
    // name.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DSAnsprechpartner WHERE APTelefon = '0664 1';").toInt(), 1);

    // a person deleted elsewhere: the editor does not open
    exec("DELETE FROM DSAnsprechpartner WHERE ID = " + QString::number(rowId));
    // The grid still lists the deleted person here, so the click reaches a row without a record.
    // No answer is registered for this call, since no dialog is expected.
    contacts.ShowDetailFlex(0);

    grid.setCurrentCell(1, 2);
    // The ID is read before Loeschen, because the grid has no rows left afterwards.
    const long removed = grid.item(1, 1)->text().toLong();
    contacts.Loeschen();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DSAnsprechpartner WHERE ID = " + QString::number(removed)).toInt(),
              0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DSAnsprechpartner WHERE IDDS = " + QString::number(other)).toInt(),
              1);
    // One of the two persons was deleted by SQL and the other by Loeschen. An empty grid therefore
    // means that it was filled anew from the table and did not just lose its current row.
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST_F(CustomerSidePanes, ClassificationCodeTreeAndLabels) {
    clsCode2 code;
    QTreeWidget tree;
    code.Container(&tree);
    code.FillContainer();
    ASSERT_EQ(tree.topLevelItemCount(), 10);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Code2 1.Stelle (a)");
    EXPECT_EQ(tree.topLevelItem(9)->text(0), "Code2 10.Stelle (j)");

    // Tree items count from 0 and positions from 1, so item 2 is the position with ID 3.
    QTreeWidgetItem* added = code.NeuerEintrag(tree.topLevelItem(2));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->text(0), "N: Neuer Eintrag");
    // The key names the level and the record: #V with the ID of a value row, #H with the ID of a
    // position.
    const QString valueKey = clsCode2::KeyOf(added);
    EXPECT_EQ(valueKey, "#V" + scalar("SELECT ID FROM DSCODE2Werte WHERE DSCODE2_ID = 3;").toString());

    // a value label: first character, the colon dropped, the rest cut at 30
    EXPECT_TRUE(code.UpdateLabel(valueKey, "K:  Kachelofen   mit  Speicher und langer Beschreibung"));
    EXPECT_EQ(scalar("SELECT Kuerzel FROM DSCODE2Werte;").toString(), "K");
    const QString description = scalar("SELECT Beschreibung FROM DSCODE2Werte;").toString();
    EXPECT_EQ(description, QString("Kachelofen mit Speicher und langer").left(30));
    // A position label has no leading character to split off. The text before the x's is 13
    // characters long, so 17 of the 40 x's fit into 30, and the quote is stored as it stands.
    EXPECT_TRUE(code.UpdateLabel("#H3", QString("Heizungs'art ") + QString(40, 'x')));
    EXPECT_EQ(scalar("SELECT Code2Text FROM DSCODE2 WHERE ID = 3;").toString(),
              QString("Heizungs'art ") + QString(17, 'x'));
    // A key without a record reports failure instead of adding a row.
    EXPECT_FALSE(code.UpdateLabel("#V999", "Z: nichts"));

    // tooltips: value, position name for an unknown or empty character, unknown position
    EXPECT_EQ(code.GetWertVonKuerzel("K", 3), "Heizungs'art " + QString(17, 'x') + ": " + description);
    EXPECT_EQ(code.GetWertVonKuerzel("Q", 3), "Heizungs'art " + QString(17, 'x'));
    EXPECT_EQ(code.GetWertVonKuerzel("", 1), "Code2 1.Stelle (a)");
    EXPECT_EQ(code.GetWertVonKuerzel("'", 1), "Code2 1.Stelle (a)");
    EXPECT_EQ(code.GetWertVonKuerzel("x", 11), "Kürzel 'x' an dieser Stelle nicht definiert!");

    // The ten positions are fixed, so deleting one ends in a message. A value, in contrast, goes
    // from the table and from the tree, after which its item must not be used.
    code.EintragLoeschen(tree.topLevelItem(0));
    EXPECT_EQ(interaction().messageTexts().last(), "Dieser Eintrag kann nicht gelöscht werden!");
    code.EintragLoeschen(added);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DSCODE2Werte;").toInt(), 0);
    EXPECT_EQ(tree.topLevelItem(2)->childCount(), 0);
}

TEST_F(CustomerSidePanes, TheChooserCarriesTheCodeBothWays) {
    // The value belongs to position 2, so choosing it fills the second place of the code.
    exec("INSERT INTO DSCODE2Werte (DSCODE2_ID, Kuerzel, Beschreibung) VALUES (2, 'G', 'Gas');");
    clsCode2 code;
    // The code is ten characters long, one per position, with a blank for a place not set. The
    // chooser shows such a blank as an empty box.
    code.Code2("A         ");
    QStringList raised;
    QObject::connect(&code, &clsCode2::Code2Changed, [&raised](QString& text) { raised << text; });
    interaction().answerDialog([](QDialog& dialog) {
        auto& chooser = dynamic_cast<frmDSCode2Auswahl&>(dialog);
        EXPECT_EQ(chooser.txtCode2[0]->text(), "A");
        EXPECT_EQ(chooser.txtCode2[1]->text(), "");
        chooser.txtCode2[0]->setText("Z");
        return int(QDialog::Rejected); // cancelled: the code stays
    });
    code.showDetailKunde();
    interaction().answerDialog([](QDialog& dialog) {
        auto& chooser = dynamic_cast<frmDSCode2Auswahl&>(dialog);
        chooser.ItemClicked(chooser.tvCode2->topLevelItem(1)); // a position: nothing
        chooser.ItemClicked(chooser.tvCode2->topLevelItem(1)->child(0));
        chooser.Ok();
        return dialog.result();
    });
    code.showDetailKunde();
    // The old code comes first, since the Z typed before cancelling was dropped. Then comes AG,
    // again padded with blanks to ten characters.
    EXPECT_EQ(raised, QStringList({"A         ", "AG        "}));
}

// --- Customer files ------------------------------------------------------------

QByteArray zipOf(const QList<QPair<QByteArray, QByteArray>>& entries) {
    // The archive is written into a memory source that starts empty and grows as needed, and its
    // bytes are then read back in pieces of up to 4096.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // Closing the archive gives up its reference to the source. This extra reference keeps the
    // bytes readable afterwards and is released by the zip_source_free at the end.
    zip_source_keep(target);
    // libzip does not copy these buffers and reads them when the archive is closed, so the
    // contents must live until zip_close; they belong to the caller's list and do.
    for (const auto& [name, content] : entries)
        zip_file_add(archive, name.constData(),
                     zip_source_buffer(archive, content.constData(), content.size(), 0), 0);
    zip_close(archive);
    QByteArray bytes;
    zip_source_open(target);
    char buffer[4096];
    zip_int64_t read = 0;
    while ((read = zip_source_read(target, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, read);
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}

TEST_F(CustomerSidePanes, AStoredFileIsRestoredIntoTheCustomerFolderOnly) {
    const long customer = addCustomer("100", "Maier");
    // The quote and the space in the name go through the SQL, the stored row and the restored
    // path.
    const QString path = env.file("O'Brien Plan.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Erdgeschoss");
    }
    clsDateiUpload upload;
    upload.KundenID(customer);
    upload.Dateiname(path);
    EXPECT_FALSE(upload.GetFromDB()); // the file is there: nothing to restore
    ASSERT_TRUE(upload.SaveInDB());
    EXPECT_EQ(scalar("SELECT dateiinfo FROM DateiUpload;").toString(), path);

    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Obergeschoss");
    }
    ASSERT_TRUE(upload.UpdateInDB()); // replaces the stored copy of that name
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DateiUpload;").toInt(), 1);

    // Restoring writes below the folder named in this setting, in a subfolder called after the
    // customer's ID, and not back to the original place. The original must be gone first, as
    // GetFromDB returns false while it exists.
    clsOption().LetTextBoxRegistryValue(env.file("Ablage"), "KundendateienOrdner");
    QFile::remove(path);
    ASSERT_TRUE(upload.GetFromDB());
    const QString restored = env.file("Ablage") + "/" + QString::number(customer) + "/O'Brien Plan.txt";
    EXPECT_EQ(upload.RestoredPath(), restored);
    QFile file(restored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "Obergeschoss");
    // The same QFile is opened again further down, which fails on one that is still open.
    file.close();

    // A link planted at the restored file's name in the shared folder is
    // replaced, never written through.
    const QString elsewhere = env.file("Buero.txt");
    {
        QFile other(elsewhere);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("Buchhaltung");
    }
    ASSERT_TRUE(QFile::remove(restored));
    ASSERT_TRUE(QFile::link(elsewhere, restored));
    // The original path is still missing, so GetFromDB restores a second time although something
    // already lies at the target.
    ASSERT_TRUE(upload.GetFromDB());
    EXPECT_FALSE(QFileInfo(restored).isSymLink());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "Obergeschoss");
    QFile other(elsewhere);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "Buchhaltung");

    clsDateiUpload nobody;
    nobody.Dateiname(restored);
    EXPECT_FALSE(nobody.SaveInDB()); // no customer
    nobody.KundenID(customer);
    nobody.Dateiname(env.file("fehlt.txt"));
    EXPECT_FALSE(nobody.SaveInDB()); // no file
    // Still one row: neither refused save has left anything in the table.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DateiUpload;").toInt(), 1);
}

TEST_F(CustomerSidePanes, ArchivesWithUnexpectedEntriesAreRefused) {
    // Folders in front of the expected name are accepted and dropped; what comes back is the
    // content of the entry.
    EXPECT_EQ(clsDateiUpload::UnzipExpectedEntry(zipOf({{"home/a/plan.txt", "ok"}}), "plan.txt"),
              QByteArray("ok"));
    // The first four entries end in the expected name and fail on their path alone: two climb with
    // .., one is absolute and one has a drive letter. The fifth has another name, and the last
    // archive holds a second entry beside a good one.
    const QList<QPair<QByteArray, QByteArray>> refused[] = {
        {{"../plan.txt", "x"}},      {{"home/../../etc/plan.txt", "x"}},
        {{"/etc/plan.txt", "x"}},    {{"C:/plan.txt", "x"}},
        {{"home/a/other.txt", "x"}}, {{"home/a/plan.txt", "x"}, {"home/a/second.txt", "y"}},
    };
    for (const auto& entries : refused)
        EXPECT_FALSE(clsDateiUpload::UnzipExpectedEntry(zipOf(entries), "plan.txt"))
            << entries[0].first.constData();
    EXPECT_FALSE(clsDateiUpload::UnzipExpectedEntry("no archive", "plan.txt"));

    // a stored row whose archive points outside is not restored
    const long customer = addCustomer("100", "Maier");
    clsDatabase database;
    // The recordset serves just to add a row, which goes around SaveInDB so that the stored
    // archive can hold an entry of the test's choosing.
    RecordsetPtr row = database.GetConnection().OpenRecordset("SELECT * FROM DateiUpload WHERE ID = 0;");
    row->AddNew();
    row->SetValue("KundenID", QVariant::fromValue(customer));
    row->SetValue("dateiname", "plan.txt");
    row->SetValue("dateiinhalt", zipOf({{"../../plan.txt", "boese"}}));
    row->Update();
    clsDateiUpload upload;
    upload.KundenID(customer);
    // No file exists at this path, so GetFromDB does not stop early and gets as far as the
    // archive.
    upload.Dateiname(env.file("weg/plan.txt"));
    EXPECT_FALSE(upload.GetFromDB());
}

TEST_F(CustomerSidePanes, FileLinksAreListedCutAndDeleted) {
    const long customer = addCustomer("100", "Maier");
    clsDatei links;
    QTreeWidget list;
    links.ListView(&list);
    links.Initialize(customer);
    const long first = links.Add(customer, QString(300, 'n'), env.file("fehlt.pdf"));
    ASSERT_GT(first, 0);
    // The name of 300 characters is cut to 255 and the row is still stored.
    EXPECT_EQ(scalar("SELECT LEN(Dateiname) FROM Dateien WHERE ID = " + QString::number(first)).toInt(), 255);
    links.Add(customer, "b.txt", env.file("b.txt"));
    // The list is set up again for the customer before it is filled, so that both links added
    // since the first call are shown.
    links.Initialize(customer);
    links.FillListView();
    ASSERT_EQ(list.topLevelItemCount(), 2); // a missing file is listed all the same
    // b.txt was added second but is listed first, which puts the long name of n's at index 1. An
    // item carries its link's ID after a # in the user data of column 0.
    EXPECT_EQ(list.topLevelItem(1)->data(0, Qt::UserRole).toString(), "#" + QString::number(first));
    links.Delete(first);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Dateien;").toInt(), 1);
}

} // namespace
