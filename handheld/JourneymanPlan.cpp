/*
 * Reads and changes one journeyman's customers through a connection the caller has opened, and
 * works out where the grids showing them stand. CustomerTables is the shared base of the removal:
 * CountRows and Remove both walk that list, so the total counted before the question can be
 * compared with the total deleted. The caller has to pass the result of CountRows to Remove as
 * `expected`, for the same customers. Details and SetTermin work on a single customer, and
 * GridPlaces is plain arithmetic without a database.
 */
#include "handheld/JourneymanPlan.h"

#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "handheld/clsEKKDatabase.h"

#include <cmath>

namespace JourneymanPlan {
namespace {

const QString kTab = QStringLiteral("\t");
const QString kBreak = QStringLiteral("\r\n");

// Builds one row of the message: indent, label, tab, value, line end. With tabs = 2 the row is
// indented one step deeper, which sets the details of a service below its G/LNR/lfd row.
QString line(const QString& label, const QString& value, int tabs = 1) {
    return kTab.repeated(tabs) + label + kTab + value + kBreak;
}

// A NULL date becomes an empty text, so its row still appears with the label alone. Hours run from
// 00 to 23, as in 05.03.2024 14:30:00.
QString dateTimeText(const QVariant& value) {
    return value.isNull() ? QString() : value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

// KNR is a text column, so customers with the same appointment are sorted as text: "10" comes
// before "9".
QString OpenCustomersSql() {
    // Only the columns the grid shows or acts on: the file's customer rows
    // are wide, and every grid keeps its rows open while the window is.
    return QStringLiteral("Select ID, Termin, KNR, Name From Kunden where Erledigt=false ORDER BY Termin, KNR;");
}

// Only the date is compared, so 31.12.2999 counts with whatever time of day. A null or invalid
// value gives false: it is not taken for the marker date.
bool IsNoAppointment(const QDateTime& termin) {
    return termin.isValid() && termin.date() == QDate(2999, 12, 31);
}

// Runs three queries one after the other and appends each result to the same text. Columns are
// read by their position in the SELECT, so a change to a column list means renumbering the reads
// below it.
QString Details(Connection& journeyman, qint64 customerId) {
    BoundStatement customer(journeyman, QStringLiteral("SELECT KNR, Titel, Name, Name2, Strasse, PLZ, Ort, Barzahler, "
                                                       "Code2, Matchcode FROM Kunden WHERE ID = ?"));
    customer.query(customerId);
    if (!customer.next())
        return QString();
    QString text = QStringLiteral("Kunde: ") + kBreak;
    text += line(QStringLiteral("KNR: "), customer.text(0));
    text += line(QStringLiteral("Titel: "), customer.text(1));
    text += line(QStringLiteral("Name: "), customer.text(2));
    // Column 3 is Name2; the message shows it under the label Branche.
    text += line(QStringLiteral("Branche: "), customer.text(3));
    text += line(QStringLiteral("Straße: "), customer.text(4));
    text += line(QStringLiteral("PLZ Ort: "), customer.text(5) + QLatin1Char(' ') + customer.text(6));
    text += line(QStringLiteral("Barz.?: "), (customer.flag(7) ? QStringLiteral("Ja") : QStringLiteral("Nein")) +
                                                 QLatin1Char(' '));
    text += line(QStringLiteral("Code2: "), customer.text(8));
    text += line(QStringLiteral("Match: "), customer.text(9));
    // Ends the first query before the next ones start, so its read does not stay open on the file.
    customer.finish();

    text += kBreak + QStringLiteral("Leistungen: ") + kBreak;
    BoundStatement services(journeyman,
                            QStringLiteral("SELECT Gruppe, LNR, lfdNr, Monat, Jahr, BauartLang, Plandatum, Kennung, "
                                           "Menge, Preis FROM Leistungen WHERE KundenID = ? "
                                           "ORDER BY Gruppe, LNR, lfdNr, Jahr, Monat"));
    services.query(customerId);
    while (services.next()) {
        text += line(QStringLiteral("G/LNR/lfd: "), services.text(0) + QLatin1Char('/') + services.text(1) +
                                                       QLatin1Char('/') + services.text(2));
        text += line(QStringLiteral("Mon/Jahr: "), services.text(3) + QLatin1Char('/') + services.text(4), 2);
        text += line(QStringLiteral("Bauart:     "), services.text(5), 2);
        text += line(QStringLiteral("Plandatum: "), dateTimeText(services.value(6)), 2);
        text += line(QStringLiteral("Kennung:    "), services.text(7), 2);
        text += line(QStringLiteral("Menge:      "), Globales::Format(services.number(8), QStringLiteral("0.00")), 2);
        text += line(QStringLiteral("Preis:         "), Globales::Format(services.number(9), QStringLiteral("0.00")),
                     2);
    }

    text += kBreak + QStringLiteral("Infozeilen: ") + kBreak;
    // The customer column of this table is called KundeID, without the n that Leistungen has in
    // KundenID.
    BoundStatement info(journeyman,
                        QStringLiteral("SELECT Zeile, Text FROM Infozeilen WHERE KundeID = ? ORDER BY Zeile"));
    info.query(customerId);
    while (info.next())
        text += kTab + info.text(0) + QStringLiteral(": ") + kTab + info.text(1) + kBreak;
    return text;
}

// The number of rows changed is not looked at, so an ID that is not in the file changes nothing
// and raises no error.
void SetTermin(Connection& journeyman, qint64 customerId, const QDateTime& termin) {
    BoundStatement update(journeyman, QStringLiteral("UPDATE Kunden SET Termin = ? WHERE ID = ?"));
    update.execute(termin, customerId);
}

const QList<CustomerTable>& CustomerTables() {
    static const QList<CustomerTable> tables = {
        {"Kunden", "ID"},
        {"Evidenz", "KundenID"},
        {"Infozeilen", "KundeID"},
        {"Leistungsuebersicht_IST", "KundenID"},
        {"Leistungen", "KundenID"},
        {"Leistungsuebersicht", "KundenID"},
        {"Signatur", "KundenID"},
        {"Anmerkungen", "KundenID"},
    };
    return tables;
}

// The IDs must be distinct. A customer with 5 rows passed twice is counted as 10, while Remove
// finds only 5 to delete and refuses. An empty list gives 0.
long CountRows(Connection& journeyman, const QList<qint64>& customerIds) {
    long rows = 0;
    for (const CustomerTable& table : CustomerTables()) {
        // Table and column names cannot be bound as parameters, so they are put into the text from
        // the fixed list; the ID is bound. One statement per table serves all customers.
        BoundStatement count(journeyman, QStringLiteral("SELECT Count(*) FROM %1 WHERE %2 = ?")
                                             .arg(QLatin1String(table.table), QLatin1String(table.customerColumn)));
        for (qint64 id : customerIds) {
            count.query(id);
            if (count.next())
                rows += long(count.integer(0));
            count.finish();
        }
    }
    return rows;
}

// `error` may be null and is left untouched on success. Only AppError is turned into a return
// value; other exceptions pass through.
bool Remove(clsEKKDatabase& journeyman, const QList<qint64>& customerIds, long expected, QString* error) {
    Connection* connection = journeyman.GetConnection();
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!connection)
        return fail(QStringLiteral("Die Gesellendatenbank ist nicht geöffnet."));
    try {
        TransactionScope transaction(*connection);
        long deleted = 0;
        for (const CustomerTable& table : CustomerTables()) {
            BoundStatement remove(*connection, QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                                   .arg(QLatin1String(table.table), QLatin1String(table.customerColumn)));
            for (qint64 id : customerIds)
                deleted += remove.execute(id);
        }
        // Returning here without a commit lets the transaction's destructor undo the deletions. If
        // 12 rows were counted and a service was added since, 13 are deleted, the totals differ
        // and all 13 come back.
        if (deleted != expected)
            return fail(QStringLiteral("Die Daten dieser Kunden wurden inzwischen geändert (%1 statt %2 Zeilen); "
                                       "es wurde nichts gelöscht.")
                            .arg(deleted)
                            .arg(expected));
        transaction.commit();
        return true;
    } catch (const AppError& failure) {
        return fail(failure.err.Description);
    }
}

// Places are filled row by row from the left. For 4 grids in 1000 x 640 with toolbar 40, gap 10
// and margin 5, there are 2 columns and 2 rows; each grid is 1000/2 - 10 = 490 wide and 600/2 - 10
// = 290 high, and grid 3 stands at x = 490 + 10 + 5 = 505, y = 40 + 290 + 10 + 5 = 345.
QList<QRect> GridPlaces(int count, QSize inner, int toolbarHeight, int gap, int margin) {
    QList<QRect> places;
    // Without this a count of 0 would lead to a division by zero columns below.
    if (count <= 0)
        return places;
    const int columns = count < 4 ? count : (count == 4 ? 2 : 3);
    const int rows = count < 4 ? 1 : (count == 4 ? 2 : count / 3 + 1);
    const int room = inner.height() - toolbarHeight;
    const int width = int(std::lround(double(inner.width()) / columns - gap));
    const int height = int(std::lround(double(room) / rows - gap));
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        places.append(QRect(column * width + column * gap + margin, toolbarHeight + row * height + row * gap + margin,
                            width, height));
    }
    return places;
}

} // namespace JourneymanPlan
