/*
 * Exports the signatures in table SIGNATUR to an XML rowset file and imports such a file again.
 * Write streams the table out. Read checks the file's columns against the table and converts row
 * by row, and one unusable value rejects the whole file. Store then updates or inserts the rows in
 * one transaction. SignaturenExportieren and SignaturenImportieren put the dialogs around these
 * steps and turn an AppError into a report and a false result.
 */
#include "handheld/SignatureFile.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/DbErrors.h"
#include "core/db/RowValues.h"
#include "core/db/RowsetXml.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "handheld/GermanOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <limits>

namespace SignatureFile {
namespace {

// The text of a file's name for messages.
QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A whole number in the range of a LONG column, from a number or from text
// made of digits alone; anything else (an expression, a fraction) is refused.
std::optional<qint64> wholeNumber(const QVariant& value) {
    // Null is refused here as well, which makes customer, year and month required. A field that
    // may be null has to be tested by the caller first, as rowOf does for ID.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    qint64 number = 0;
    if (RowValues::holdsWholeNumber(value)) {
        number = value.toLongLong();
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // The bound of 4e9 keeps the cast to qint64 in range, and the exact limit follows at the
        // end: 3e9 passes here and is refused there.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 4e9)
            return std::nullopt;
        number = qint64(d);
    } else if (value.typeId() == QMetaType::QString) {
        // Ten digits always fit a qint64, so the conversion cannot overflow. 9999999999 matches
        // the pattern and is then refused by the range check.
        static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,10}$"));
        const QString text = value.toString();
        if (!digits.match(text).hasMatch())
            return std::nullopt;
        number = text.toLongLong();
    } else {
        return std::nullopt;
    }
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return number;
}

// Two kinds of empty must be kept apart: an invalid QVariant inside the optional is an accepted
// NULL, while nullopt refuses the value. Text is accepted only if it parses as an ISO date.
std::optional<QVariant> dateValue(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return value;
    if (value.typeId() == QMetaType::QString) {
        const QVariant parsed = RowValues::parseIsoDate(value.toString().toUtf8().constData(),
                                                        int(value.toString().toUtf8().size()));
        if (parsed.isValid())
            return parsed;
    }
    return std::nullopt;
}

// Follows the same scheme as dateValue: NULL is accepted, and anything but a byte array is
// refused, text included.
std::optional<QVariant> bytesValue(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QByteArray)
        return value;
    return std::nullopt;
}

// The positions of SIGNATUR's columns in the file, in the order of Row.
struct Layout {
    int id = -1, kundenId = -1, jahr = -1, monat = -1, unterschrift = -1, timestamp = -1, anmerkung = -1;
};

// The file's columns must be the table's, in any order and case.
std::optional<Layout> layoutOf(const QList<RowsetXml::Column>& columns, const QStringList& tableColumns) {
    QStringList fileColumns;
    for (const RowsetXml::Column& column : columns)
        fileColumns << column.name.toUpper();
    QStringList expected;
    for (const QString& name : tableColumns)
        expected << name.toUpper();
    // Only copies are sorted, since fileColumns must keep the file's order for the positions taken
    // below. Sorted lists also keep duplicates, so a file that has a column twice does not match.
    QStringList sortedFile = fileColumns;
    sortedFile.sort();
    expected.sort();
    if (sortedFile != expected)
        return std::nullopt;
    Layout layout;
    layout.id = int(fileColumns.indexOf(QStringLiteral("ID")));
    layout.kundenId = int(fileColumns.indexOf(QStringLiteral("KUNDENID")));
    layout.jahr = int(fileColumns.indexOf(QStringLiteral("JAHR")));
    layout.monat = int(fileColumns.indexOf(QStringLiteral("MONAT")));
    layout.unterschrift = int(fileColumns.indexOf(QStringLiteral("UNTERSCHRIFT")));
    layout.timestamp = int(fileColumns.indexOf(QStringLiteral("TIMESTAMP")));
    layout.anmerkung = int(fileColumns.indexOf(QStringLiteral("ANMERKUNG")));
    // ANMERKUNG may be missing, and its position then stays -1. SIGNATURID has to be in the file
    // if the table has it, but gets no position, because Store keeps or creates that key in the
    // table itself.
    if (layout.id < 0 || layout.kundenId < 0 || layout.jahr < 0 || layout.monat < 0 || layout.unterschrift < 0 ||
        layout.timestamp < 0)
        return std::nullopt;
    return layout;
}

// One file row as a signature; the name of the column that cannot be taken
// in *bad otherwise.
std::optional<Row> rowOf(const QVariantList& values, const Layout& layout, QString* bad) {
    // A position past the end of a short row yields an invalid QVariant and is treated like NULL.
    // The pointer bad is written without a test and must not be null.
    Row row;
    const auto refuse = [bad](const char* column) -> std::optional<Row> {
        *bad = QString::fromLatin1(column);
        return std::nullopt;
    };
    const QVariant id = values.value(layout.id);
    // A signature without ID is allowed; Store then looks for it by customer, year and month only.
    if (id.isValid() && !id.isNull()) {
        const auto number = wholeNumber(id);
        if (!number)
            return refuse("ID");
        row.ID = *number;
    }
    const auto kunde = wholeNumber(values.value(layout.kundenId));
    if (!kunde)
        return refuse("KundenID");
    const auto jahr = wholeNumber(values.value(layout.jahr));
    if (!jahr)
        return refuse("Jahr");
    const auto monat = wholeNumber(values.value(layout.monat));
    if (!monat)
        return refuse("Monat");
    row.KundenID = *kunde;
    // The casts to int lose nothing, because wholeNumber has already limited the values to 32
    // bits.
    row.Jahr = int(*jahr);
    row.Monat = int(*monat);
    const auto picture = bytesValue(values.value(layout.unterschrift));
    if (!picture)
        return refuse("Unterschrift");
    row.Unterschrift = *picture;
    const auto stamp = dateValue(values.value(layout.timestamp));
    if (!stamp)
        return refuse("Timestamp");
    row.Timestamp = *stamp;
    if (layout.anmerkung >= 0) {
        const QVariant remark = values.value(layout.anmerkung);
        if (remark.isValid() && !remark.isNull())
            row.Anmerkung = remark.toString();
    }
    return row;
}

QStringList tableColumns(Connection& company) {
    // The condition is never true, so the query brings the column names without reading a
    // signature.
    RecordsetPtr empty = company.Execute(QStringLiteral("SELECT * FROM SIGNATUR WHERE 1 = 0"));
    return empty->FieldNames();
}

} // namespace

// The time goes down to the second: a moment at 14:07:09 gives a name ending in _140709.xml. The
// prefix must keep fitting the pattern Signatur*.xml that the import dialog uses.
QString FileName(const QDateTime& moment) {
    return QStringLiteral("Signaturen") + moment.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".xml");
}

int Write(Connection& company, const QString& path) {
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit. If
    // reading the table fails halfway, an earlier file of that name stays as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        DbError::raise(DbError::Provider, QStringLiteral("Die Datei '%1' kann nicht geschrieben werden: %2")
                                              .arg(shown(path), out.errorString()));
    RecordsetPtr rows = company.OpenForwardOnly(QStringLiteral("SELECT * FROM SIGNATUR ORDER BY SIGNATURID"));
    RowsetXml::Write(*rows, QStringLiteral("SIGNATUR"), out);
    // commit also reports write errors that happened earlier, so this one check covers the whole
    // output.
    if (!out.commit())
        DbError::raise(DbError::Provider, QStringLiteral("Die Datei '%1' kann nicht geschrieben werden: %2")
                                              .arg(shown(path), out.errorString()));
    return int(company.CountRows(QStringLiteral("SELECT SIGNATURID FROM SIGNATUR")));
}

// A file that cannot be used gives nullopt and a message in *error, if given. Exceptions from the
// database query are not caught here and pass to the caller.
std::optional<QList<Row>> Read(Connection& company, const QString& path, QString* error) {
    const auto fail = [&](const QString& reason) -> std::optional<QList<Row>> {
        if (error)
            *error = QStringLiteral("Die Datei '%1' ist keine Signaturdatei: %2").arg(shown(path), reason);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    RowsetXml::Reader reader(file);
    if (!reader.open())
        return fail(reader.error());
    const auto layout = layoutOf(reader.columns(), tableColumns(company));
    if (!layout)
        return fail(QStringLiteral("ihre Spalten sind nicht die der Signaturen."));
    QList<Row> rows;
    QVariantList values;
    while (reader.next(values)) {
        QString bad;
        const auto row = rowOf(values, *layout, &bad);
        // Only good rows are in the list, so its size plus one is the number of the current row:
        // after two good rows the message names row 3.
        if (!row)
            return fail(QStringLiteral("Zeile %1 hat im Feld %2 keinen gültigen Wert.").arg(rows.size() + 1).arg(bad));
        rows.append(*row);
    }
    // The loop also ends when the reader fails. Without this check a file broken in the middle
    // would be taken as complete with the rows read so far.
    if (!reader.error().isEmpty())
        return fail(reader.error());
    return rows;
}

// The commit comes after the last row, so an exception on the way leaves the scope without it. The
// statements are declared after the transaction and are therefore destroyed before it.
Stored Store(clsDatabase& company, const QList<Row>& rows) {
    Connection& connection = company.GetConnection();
    Stored stored;
    {
        TransactionScope transaction(connection);
        BoundStatement sameSignature(connection,
                                     QStringLiteral("SELECT SIGNATURID FROM SIGNATUR WHERE ID = ? AND KundenID = ? "
                                                    "AND Jahr = ? AND Monat = ?"));
        BoundStatement sameMonth(connection, QStringLiteral("SELECT SIGNATURID FROM SIGNATUR WHERE KundenID = ? "
                                                            "AND Jahr = ? AND Monat = ? ORDER BY SIGNATURID"));
        BoundStatement update(connection,
                              QStringLiteral("UPDATE SIGNATUR SET ID = ?, KundenID = ?, Jahr = ?, Monat = ?, "
                                             "Unterschrift = ?, Timestamp = ?, Anmerkung = ? WHERE SIGNATURID = ?"));
        BoundStatement insert(connection, QStringLiteral("INSERT INTO SIGNATUR (ID, KundenID, Jahr, Monat, "
                                                         "Unterschrift, Timestamp, Anmerkung) "
                                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // Rows are stored in file order and see what earlier ones wrote. Two new rows without ID
        // for the same customer and month end as one signature, the second replacing the first,
        // counted as one added and one replaced.
        for (const Row& row : rows) {
            std::optional<qint64> existing;
            if (row.ID.isValid()) {
                // The ID alone is not enough for a match; customer, year and month must agree as
                // well, so an equal ID of another customer is not overwritten.
                sameSignature.query(row.ID, row.KundenID, row.Jahr, row.Monat);
                if (sameSignature.next())
                    existing = sameSignature.integer(0);
                sameSignature.finish();
            }
            if (!existing) {
                // Without a match by ID the customer's signature for that month is replaced, the
                // one with the lowest SIGNATURID if there are several.
                sameMonth.query(row.KundenID, row.Jahr, row.Monat);
                if (sameMonth.next())
                    existing = sameMonth.integer(0);
                sameMonth.finish();
            }
            if (existing) {
                // The row takes the file's ID, even a null one, but keeps its SIGNATURID, so
                // whatever holds that key still finds the signature.
                update.execute(row.ID, row.KundenID, row.Jahr, row.Monat, row.Unterschrift, row.Timestamp,
                               row.Anmerkung, *existing);
                ++stored.replaced;
            } else {
                insert.execute(row.ID, row.KundenID, row.Jahr, row.Monat, row.Unterschrift, row.Timestamp,
                               row.Anmerkung);
                ++stored.added;
            }
        }
        transaction.commit();
    }
    return stored;
}

bool SignaturenExportieren() {
    Globales::MouseBusy();
    try {
        // Opened inside the try, so a failing connection is reported and the mouse pointer reset
        // like any later error.
        clsDatabase company;
        const QString path = Globales::AppFile(FileName(Clock::now()));
        const int count = Write(company.GetConnection(), path);
        Globales::MouseNormal();
        Globales::ShowMessage(QStringLiteral("Es wurden %1 Signaturen gespeichert. Der Dateiname lautet: \n%2")
                                  .arg(count)
                                  .arg(shown(path)),
                              MsgStyle::Information, QString());
        return true;
    } catch (const AppError& error) {
        Globales::MouseNormal();
        clsErrHandler::Report(error);
        return false;
    }
}

bool SignaturenImportieren() {
    const QString path = Interaction::current().openFileName(
        QString(), Globales::AppFile(QStringLiteral("Signatur*.xml")), QStringLiteral("XML-Dateien (*.xml)"));
    // An empty path means that no file was chosen, and the import ends without a message.
    if (path.isEmpty())
        return false;
    try {
        clsDatabase company;
        QString error;
        // The whole file is read and checked before the question, so the number asked about is
        // exact and nothing has been written if the user declines.
        const auto rows = Read(company.GetConnection(), path, &error);
        if (!rows) {
            Globales::ShowMessage(error, MsgStyle::Exclamation, QString());
            return false;
        }
        if (GermanOnly::AskYesNo(QStringLiteral("Wollen Sie %1 Signaturen importieren?").arg(rows->size())) !=
            MsgResult::Yes)
            return false;
        // The busy pointer is set only after the question and taken back on success here and on
        // failure in the catch block.
        Globales::MouseBusy();
        Store(company, *rows);
        Globales::MouseNormal();
        return true;
    } catch (const AppError& error) {
        Globales::MouseNormal();
        clsErrHandler::Report(error);
        return false;
    }
}

} // namespace SignatureFile
