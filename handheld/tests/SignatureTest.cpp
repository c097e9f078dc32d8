/*
 * Exercises signature rows in three places: the remarks list in the customer editor, the XML file
 * that carries signatures between databases, and the export and import commands with their
 * questions. Write puts the table into a file, Read turns a file into rows or an error without
 * storing anything, and Store merges those rows into the table by customer, year and month. Most
 * tests compare snapshots of the whole table from signatures(). User answers are queued before the
 * call that asks for them, and a fixed clock makes file names predictable.
 */
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/db/clsDatabase.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "handheld/SignatureFile.h"
#include "handheld/clsSignatur.h"
#include "handheld/frmElektronischeKKDetail.h"
#include "handheld/tests/ExportFixture.h"
#include "handheld/tests/InstalledHandheld.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTableWidget>

namespace {

// A small picture as the handheld stores it.
QByteArray pictureBytes(const char* format) {
    QImage image(8, 4, QImage::Format_RGB32);
    // An image created from a size has undefined pixels, so it is filled first; the single black
    // pixel then keeps the picture from being uniform.
    image.fill(Qt::white);
    image.setPixel(2, 1, qRgb(0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Rows are inserted straight into the table, bypassing Store, so a test can hold several
// signatures of one customer in the same month.
class Signatures : public ExportFixture {
protected:
    qint64 signature(qint64 customer, const QVariantMap& columns) {
        QVariantMap values{{"KundenID", customer}, {"ID", 1}, {"Jahr", 2026}, {"Monat", 3}};
        // Inserting an existing key replaces its value, so a caller's column wins over the
        // defaults for ID, year and month.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        return addRow("SIGNATUR", "SIGNATURID", values).toLongLong();
    }
    // Every signature row, its columns joined, by SIGNATURID.
    QStringList signatures() {
        // Each row starts with its SIGNATURID, which lets tests either compare keys or cut them
        // off.
        QStringList all;
        RecordsetPtr rows = db->GetConnection().Execute(
            "SELECT SIGNATURID, ID, KundenID, Jahr, Monat, Unterschrift, Timestamp, Anmerkung FROM SIGNATUR "
            "ORDER BY SIGNATURID");
        for (; !rows->Eof(); rows->MoveNext()) {
            QStringList cells;
            for (int c = 0; c < rows->FieldCount(); ++c) {
                const QVariant value = rows->Value(c);
                // Null gets its own text so that it differs from an empty string, and pictures
                // become hex so that a single changed byte shows in the comparison.
                cells << (value.isNull() ? QStringLiteral("<null>")
                          : value.typeId() == QMetaType::QByteArray
                              ? QString::fromLatin1(value.toByteArray().toHex())
                              : value.toString());
            }
            all << cells.join('|');
        }
        return all;
    }
    // The file is closed when the local QFile goes out of scope, so its content is on disk before
    // the caller reads the returned path.
    QString writeFile(const QString& name, const QByteArray& text) {
        QFile file(env.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }
};

TEST_F(Signatures, TheCustomerEditorListsTheRemarksNewestFirstAndRemovesOne) {
    InstalledHandheld installed;
    const qint64 huber = customer("100", {{"Name1", "Huber"}});
    const qint64 older = signature(huber, {{"Anmerkung", "Hund im Hof"},
                                           {"Timestamp", QDateTime(QDate(2026, 2, 3), QTime(9, 5, 7), Qt::UTC)}});
    const qint64 newer = signature(huber, {{"Anmerkung", "Schlüssel beim Nachbarn"},
                                           {"Timestamp", QDateTime(QDate(2026, 3, 1), QTime(14, 0), Qt::UTC)}});
    signature(huber, {{"Anmerkung", ""}, {"Timestamp", QDate(2026, 4, 1)}});   // no remark
    // A remark of another customer, which must not appear in the list.
    signature(customer("101"), {{"Anmerkung", "fremd"}, {"Timestamp", QDate(2026, 4, 1)}});
    // A proof of service refers to the newer signature; it shows later that removing a remark
    // leaves this reference intact.
    const qint64 lines = addRow("LEISTUNGSNACHWEIS", "ID", {{"KundenID", huber}, {"SignaturID", newer}}).toLongLong();

    clsDS customers;
    frmDSDetail editor;
    editor.BaseObject(&customers);
    editor.Neu(false);
    // The customer has to be chosen before Load, which fills the panes for the current one.
    customers.KundeID(long(huber));
    editor.Load();
    QTableWidget* grid = editor.VSFlexGridSignatur;
    // Joins time, signature key and remark; the key is read from its cell even though that column
    // is hidden from the user.
    const auto shown = [grid] {
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << grid->item(r, 0)->text() + '|' + grid->item(r, 1)->text() + '|' + grid->item(r, 2)->text();
        return rows;
    };
    EXPECT_EQ(shown(), (QStringList{QString("01.03.2026 14:00:00|%1|Schlüssel beim Nachbarn").arg(newer),
                                    QString("03.02.2026 09:05:07|%1|Hund im Hof").arg(older)}));
    EXPECT_TRUE(grid->isColumnHidden(clsSignatur::ColumnSignaturId));
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Anmerkung");

    // The remarks object is a child of the grid, so it can be reached without an accessor on the
    // editor.
    auto* remarks = grid->findChild<clsSignatur*>();
    ASSERT_NE(remarks, nullptr);
    grid->selectRow(0);
    // The deletion asks first, so the answer is queued before the menu choice. No must leave both
    // rows in place.
    interaction().answerMessage(MsgResult::No);
    remarks->MenuChoice(10);
    EXPECT_EQ(grid->rowCount(), 2);

    interaction().answerMessage(MsgResult::Yes);
    remarks->MenuChoice(10);
    EXPECT_EQ(shown(), (QStringList{QString("03.02.2026 09:05:07|%1|Hund im Hof").arg(older)}));
    // Removing a remark sets the column to Null and keeps the signature row, so the proof of
    // service still points to an existing signature.
    EXPECT_TRUE(scalar(QString("SELECT Anmerkung FROM SIGNATUR WHERE SIGNATURID = %1").arg(newer)).isNull());
    EXPECT_EQ(scalar(QString("SELECT SignaturID FROM LEISTUNGSNACHWEIS WHERE ID = %1").arg(lines)).toLongLong(),
              newer);
    EXPECT_EQ(interaction().messageTexts().last(), "Wollen Sie die markierte Anmerkung wirklich löschen?");

    // A customer without remarks: the list is empty.
    customers.KundeID(long(customer("102")));
    // The same editor is refilled for the new customer without another Load, and rows of the
    // previous customer must not linger.
    CustomerDetailHooks::RefreshPanes(editor);
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(Signatures, ARowWithoutANumericSignatureIdChangesNothing) {
    const qint64 huber = customer("100");
    signature(huber, {{"Anmerkung", "bleibt"}, {"Timestamp", QDate(2026, 2, 3)}});
    QTableWidget grid;
    clsSignatur remarks;
    remarks.SetKundenID(long(customer("101")));
    // Customer 101 has no remarks, so there is nothing to list and the result is false.
    EXPECT_FALSE(remarks.Initialize());
    remarks.Container(&grid);
    // The placeholder of an empty list before the fill takes it out.
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.item(0, 2)->text(), "Keine Anmerkungen vorhanden");
    // Column 1 is where a listed row carries its signature key. Text in that place stands for a
    // row that belongs to no signature.
    grid.setItem(0, 1, new QTableWidgetItem("Kopf"));
    grid.setCurrentCell(0, 0);
    // The other customer's remark must survive, since the selected row gives no number to delete
    // by.
    remarks.Loeschen();
    EXPECT_EQ(scalar("SELECT Count(*) FROM SIGNATUR WHERE Anmerkung = 'bleibt'").toInt(), 1);
}

TEST_F(Signatures, TheFileCarriesEveryValueAndASecondReadAddsNothing) {
    const qint64 huber = customer("100");
    // Two picture formats show that the bytes travel as they are, whatever they encode.
    const QByteArray png = pictureBytes("PNG");
    const QByteArray bmp = pictureBytes("BMP");
    signature(huber, {{"ID", 7}, {"Unterschrift", png}, {"Anmerkung", "Rauchfang hinter der Garage, Tür offen"},
                      {"Timestamp", QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30), Qt::UTC)}});
    // April keeps this row apart from the March one. Store matches by customer, year and month, so
    // two rows of the same month would merge and the count of 3 would fail.
    signature(huber, {{"ID", 8}, {"Monat", 4}, {"Unterschrift", bmp}, {"Anmerkung", "Grüße an Frau Öller"}});
    signature(customer("101"), {{"ID", 9}}); // Null picture, time stamp and remark
    const QStringList before = signatures();

    // The name is built from date and time: 15 March 2026, 08:09:10 gives 20260315_080910.
    const QString path = env.file(SignatureFile::FileName(QDateTime(QDate(2026, 3, 15), QTime(8, 9, 10), Qt::UTC)));
    EXPECT_TRUE(path.endsWith("/Signaturen20260315_080910.xml"));
    EXPECT_EQ(SignatureFile::Write(db->GetConnection(), path), 3);
    // With the table emptied, everything read back has to come from the file and counts as added.
    exec("DELETE FROM SIGNATUR");

    QString error;
    auto rows = SignatureFile::Read(db->GetConnection(), path, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    SignatureFile::Stored stored = SignatureFile::Store(*db, *rows);
    EXPECT_EQ(stored.added, 3);
    // The keys are the store's own; every other value came back as it was.
    const auto withoutKey = [](QStringList all) {
        // Cuts the text up to the first separator, so a row beginning 5|7|100 is compared as
        // 7|100.
        for (QString& row : all)
            row = row.section('|', 1);
        return all;
    };
    EXPECT_EQ(withoutKey(signatures()), withoutKey(before));

    const QStringList afterFirst = signatures();
    // All three rows now meet an existing customer and month, so they are replaced, not added.
    // This time the snapshots include the keys, which proves that replacing keeps them.
    stored = SignatureFile::Store(*db, *SignatureFile::Read(db->GetConnection(), path, &error));
    EXPECT_EQ(stored.added, 0);
    EXPECT_EQ(stored.replaced, 3);
    EXPECT_EQ(signatures(), afterFirst);
}

TEST_F(Signatures, AnotherSignatureOfTheSameMonthOverwritesTheRowAndKeepsItsKey) {
    const qint64 huber = customer("100");
    const qint64 kept = signature(huber, {{"ID", 5}, {"Anmerkung", "alt"}});
    signature(huber, {{"ID", 6}, {"Monat", 9}, {"Anmerkung", "anderer Monat"}});
    // Picture and time stamp are left unset and appear as null in the expected row.
    QList<SignatureFile::Row> file(1);
    // The ID differs from the stored 5 and still hits the row, because customer, year and month
    // decide the match; 12 is then written over 5.
    file[0].ID = 12;
    file[0].KundenID = huber;
    file[0].Jahr = 2026;
    file[0].Monat = 3;
    file[0].Anmerkung = QStringLiteral("neu");
    const SignatureFile::Stored stored = SignatureFile::Store(*db, file);
    EXPECT_EQ(stored.replaced, 1);
    // The second key is expected as kept + 1 because the two rows were inserted directly after one
    // another. Its different month protects it from the replacement.
    EXPECT_EQ(signatures(), (QStringList{QString("%1|12|%2|2026|3|<null>|<null>|neu").arg(kept).arg(huber),
                                         QString("%1|6|%2|2026|9|<null>|<null>|anderer Monat").arg(kept + 1).arg(huber)}));
}

// A rowset whose KundenID column holds the given text as a string.
QByteArray rowsetWithCustomer(const QString& kundenId, const QString& extraColumn = QString()) {
    QString columns;
    // These are the columns of a valid signature file; an additional name makes the set differ and
    // must get the file refused.
    QStringList names{"SIGNATURID", "ID", "KundenID", "Jahr", "Monat", "Unterschrift", "Timestamp", "Anmerkung"};
    if (!extraColumn.isEmpty())
        names << extraColumn;
    // Declaring KundenID as a string lets text that is no number get as far as the reader's own
    // check. Names without a special type, the additional column included, become int.
    for (const QString& name : names)
        columns += QString("<s:AttributeType name='%1'><s:datatype dt:type='%2'/></s:AttributeType>")
                       .arg(name, name == "KundenID" || name == "Anmerkung" ? "string"
                                  : name == "Unterschrift"                   ? "bin.hex"
                                  : name == "Timestamp"                      ? "dateTime"
                                                                             : "int");
    // The shape is that of a recordset saved as XML: a schema part, then the data rows. Picture,
    // time stamp and remark are declared but missing from the row. Both placeholders are filled in
    // one call, so inserted text is not searched for further markers.
    return QString("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                   "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
                   "xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>%1"
                   "</s:ElementType></s:Schema><rs:data><z:row SIGNATURID='1' ID='1' KundenID='%2' Jahr='2026' "
                   "Monat='3'/></rs:data></xml>")
        .arg(columns, kundenId.toHtmlEscaped())
        .toUtf8();
}

TEST_F(Signatures, AFileThatIsNoSignatureFileIsRefusedWithItsNameAndNothingIsRead) {
    const qint64 huber = customer("100");
    signature(huber, {{"Anmerkung", "bleibt"}});
    const QStringList before = signatures();
    struct Case {
        const char* name;
        QByteArray text;
        const char* reason;
    };
    // A null reason marks the file that must be accepted. It declares KundenID as a string just
    // like the refused expression, so the refusal depends on the content and not on the column
    // type.
    const Case cases[] = {
        {"kein_xml.xml", "Dies ist keine XML-Datei", ""},
        {"andere_spalten.xml", rowsetWithCustomer(QString::number(huber), "Geselle"), "Spalten"},
        {"ausdruck.xml", rowsetWithCustomer("1 OR 1=1"), "KundenID"},
        {"gut.xml", rowsetWithCustomer(QString::number(huber)), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QString::fromLatin1(c.name), c.text);
        QString error;
        const auto rows = SignatureFile::Read(db->GetConnection(), path, &error);
        if (!c.reason) {
            ASSERT_TRUE(rows) << error.toStdString();
            EXPECT_EQ(rows->size(), 1);
            EXPECT_EQ(rows->first().KundenID, huber);
            continue;
        }
        EXPECT_FALSE(rows);
        // The message has to name the file, so the user knows which one was refused, and the
        // reason has to name what was wrong with it.
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.name))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << error.toStdString();
    }
    // Even the accepted file leaves the table unchanged, since reading does not store.
    EXPECT_EQ(signatures(), before);
}

TEST_F(Signatures, TheCommandsSayWhereTheFileIsAndAskBeforeReading) {
    Clock::fix(QDateTime(QDate(2026, 3, 15), QTime(10, 30), Qt::UTC));
    const qint64 huber = customer("100");
    signature(huber, {{"ID", 1}, {"Anmerkung", "eins"}});
    signature(huber, {{"ID", 2}, {"Monat", 4}});
    EXPECT_TRUE(SignatureFile::SignaturenExportieren());
    // The fixed clock at 10:30:00 yields 103000 in the name, and the command puts the file where
    // AppFile resolves it.
    const QString path = Globales::AppFile("Signaturen20260315_103000.xml");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(interaction().messageTexts().last(),
              "Es wurden 2 Signaturen gespeichert. Der Dateiname lautet: \n" + QDir::toNativeSeparators(path));
    exec("DELETE FROM SIGNATUR");

    // Drops the export message; otherwise the check for an empty list after the cancelled dialog
    // would fail.
    interaction().clear();
    interaction().answerFile(QString()); // cancelled: no message
    EXPECT_FALSE(SignatureFile::SignaturenImportieren());
    EXPECT_TRUE(interaction().messageTexts().isEmpty());

    interaction().answerFile(path);
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(SignatureFile::SignaturenImportieren());
    // The question states the number of signatures, so the file is read before the user decides.
    // After No the table must still be empty.
    EXPECT_EQ(interaction().messageTexts().last(), "Wollen Sie 2 Signaturen importieren?");
    EXPECT_EQ(scalar("SELECT Count(*) FROM SIGNATUR").toInt(), 0);

    // The review window's F9 reads it.
    frmElektronischeKKDetail review;
    // Both answers are queued before the key is pressed: first the file, then the consent.
    interaction().answerFile(path);
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(review.press("F9"));
    EXPECT_EQ(scalar("SELECT Count(*) FROM SIGNATUR").toInt(), 2);
    // And F8 writes it.
    Clock::fix(QDateTime(QDate(2026, 3, 15), QTime(10, 31), Qt::UTC));
    // The clock was moved on by a minute so that this export gets a name of its own. With the old
    // time the file would already exist and the check below would prove nothing.
    EXPECT_TRUE(review.press("F8"));
    EXPECT_TRUE(QFile::exists(Globales::AppFile("Signaturen20260315_103100.xml")));
}

} // namespace
