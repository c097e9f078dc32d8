/*
 * Finds open items due for a collection agency, writes them to a text report and marks them as
 * handed over. Candidates offers the items; Write only produces the file, while Report tests the
 * chosen items again, writes the same report and sets OP.Inkasso in one transaction. ReportWriter
 * builds the text item by item and carries the current customer and the totals between calls, so
 * the items of one customer have to stand together.
 */
#include "dunning/CollectionReport.h"

#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "core/util/Cents.h"
#include "core/util/Format.h"
#include "core/util/TextHelpers.h"
#include "core/util/ValueReading.h"
#include "services/SqlValue.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

namespace CollectionReport {
namespace {

const QString kReportSource = QStringLiteral("Inkassomeldung");
// Sections for positive, negative, zero and null amounts: a zero reads "0", not "0.00".
const QString kReportAmountPattern = QStringLiteral("#,##0.00;-#,##0.00;0;0");
const QString kReportLineEnd = QStringLiteral("\r\n");
// Ids per IN list, which bounds the length of a statement: 1200 ids go out as 500, 500 and 200.
constexpr qsizetype kCollectionMarkChunk = 500;

QString fieldText(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

QString dayText(const QVariant& value) {
    const QDate date = value.toDate();
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString reportAmount(Cents value) {
    return Globales::Format(value.toDouble(), kReportAmountPattern);
}

// Call item for each open item, then finish once. takeBytes may come in between, since it empties
// the text but leaves customer and totals alone. A customer who returns after another one gets a
// second header and a total starting from zero.
class ReportWriter {
public:
    explicit ReportWriter(Connection& connection) : connection_(connection) {}

    void item(qint64 id) {
        RecordsetPtr row = connection_.Execute(
            QStringLiteral(
                "SELECT DS.KNR, DS.Titel, DS.Vorname, DS.Name1, DS.Name2, DS.Name3, DS.Str, DS.PLZ, "
                "DS.Ort, DS.RechTitel, DS.RechVorname, DS.RechName1, DS.RechName2, DS.RechName3, "
                "DS.RechStr, DS.RPLZ, DS.RechOrt, DS.TEL, DS.TEL2, DS.TEL3, DS.Fax, DS.eMail, OP.BelegNr, "
                "OP.BelegDatum, OP.Betrag, OP.Zahlungsbetrag FROM OP INNER JOIN DS ON OP.KundenNr = DS.ID "
                "WHERE OP.ID = ") +
            SqlValue::Whole(id));
        // The inner join also yields no row when the item's customer is gone. The exception ends
        // the whole report.
        if (row->Eof())
            throw AppError(3021, QStringLiteral("Der Offene Posten %1 ist nicht (mehr) vorhanden.").arg(id),
                           kReportSource);
        const auto field = [&row](const char* name) {
            return fieldText(row->Value(QString::fromLatin1(name)));
        };
        const QString knr = field("KNR");
        // first_ is needed because knr_ starts out empty and would equal an empty first customer
        // number. closeCustomer has to run before knr_ and customerTotal_ are replaced, as it
        // prints the previous customer's values; header then needs the new knr_.
        if (first_ || knr != knr_) {
            closeCustomer();
            first_ = false;
            knr_ = knr;
            customerTotal_ = Cents();
            header(*row);
        }
        for (const char* contact : {"TEL", "TEL2", "TEL3"})
            lineIfGiven(QStringLiteral("Telefon: "), field(contact));
        lineIfGiven(QStringLiteral("FAX: "), field("Fax"));
        lineIfGiven(QStringLiteral("eMail: "), field("eMail"));
        // A missing amount or payment counts as 0: 120.50 without a payment stays open at 120.50.
        const Cents open =
            Cents::fromAmount(Globales::ReadNumber(row->Value(QStringLiteral("Betrag"))).value_or(0) -
                              Globales::ReadNumber(row->Value(QStringLiteral("Zahlungsbetrag"))).value_or(0));
        line(QStringLiteral("\tBeleg: ") + field("BelegNr") + QStringLiteral(" vom ") +
             dayText(row->Value(QStringLiteral("BelegDatum"))));
        line(QStringLiteral("\tOffener Betrag: EUR ") + reportAmount(open));
        customerTotal_ += open;
        grandTotal_ += open;
        history(id);
        line(QString());
    }

    // No further item follows to close the last customer, so its total is written here. Without
    // any items the report is an empty line and a grand total of 0.
    void finish() {
        if (!first_ && !customerTotal_.isZero())
            totalLine();
        line(QString());
        line(QStringLiteral("Gesamte Forderungen: EUR ") + reportAmount(grandTotal_));
    }

    QByteArray takeBytes() { return std::exchange(bytes_, {}); }

private:
    void line(const QString& content) { bytes_ += Globales::Windows1252Bytes(content + kReportLineEnd); }

    void lineIfGiven(const QString& label, const QString& value) {
        if (!value.isEmpty())
            line(label + value);
    }

    // A customer whose items sum to 0 gets no total line.
    void closeCustomer() {
        if (first_ || customerTotal_.isZero())
            return;
        totalLine();
        line(QString());
    }

    void totalLine() {
        line(QStringLiteral("Gesamt offener Betrag Kunde ") + knr_ + QStringLiteral(": EUR ") +
             reportAmount(customerTotal_));
    }

    // The billing address when it has a name of more than one letter, else
    // the customer's own.
    void header(const Recordset& row) {
        const auto field = [&row](const QString& name) { return fieldText(row.Value(name)); };
        line(QStringLiteral("Kundennummer: ") + knr_);
        const QString prefix =
            field(QStringLiteral("RechName1")).size() > 1 ? QStringLiteral("Rech") : QString();
        // Both names are passed because they do not differ by the prefix alone: PLZ pairs with
        // RPLZ. The choice above holds for all columns, so the two addresses never mix.
        const auto column = [&](const char* own, const char* billing) {
            return field(prefix.isEmpty() ? QString::fromLatin1(own) : QString::fromLatin1(billing));
        };
        lineIfGiven(QString(), column("Titel", "RechTitel"));
        line(column("Name1", "RechName1") + QLatin1Char(' ') + column("Vorname", "RechVorname"));
        lineIfGiven(QString(), column("Name2", "RechName2"));
        lineIfGiven(QString(), column("Name3", "RechName3"));
        line(column("Str", "RechStr"));
        line(column("PLZ", "RPLZ") + QLatin1Char(' ') + column("Ort", "RechOrt"));
    }

    // Reminders run by level, then date, with the day in the regional short format, unlike the
    // fixed format of dayText.
    void history(qint64 id) {
        RecordsetPtr rows = connection_.Execute(
            QStringLiteral(
                "SELECT MahnungDetail.Mahnstufe, Mahnung.ErstellungsDatum FROM MahnungDetail INNER JOIN "
                "Mahnung ON MahnungDetail.MahnungID = Mahnung.ID WHERE MahnungDetail.OPID = ") +
            SqlValue::Whole(id) +
            QStringLiteral(" ORDER BY MahnungDetail.Mahnstufe, Mahnung.ErstellungsDatum"));
        if (rows->Eof()) {
            line(QStringLiteral("\t\tKeine Mahnhistorie"));
            return;
        }
        for (; !rows->Eof(); rows->MoveNext())
            line(QStringLiteral("\t\t") + fieldText(rows->Value(0)) + QStringLiteral(". Mahnung am ") +
                 Globales::Format(rows->Value(1), QStringLiteral("Short Date")));
    }

    Connection& connection_;
    QByteArray bytes_;
    bool first_ = true;
    QString knr_;
    Cents customerTotal_;
    Cents grandTotal_;
};

} // namespace

namespace {

// The items that may go to the agency: unsettled, something open, not
// there yet, above the level, of customers dunned more than `days` before.
QString candidateCondition(int level, int days) {
    // With days = 30 the last reminder must lie more than 30 days back, to the time of day. A
    // customer with a null DatumLetzteMahnung fails the comparison and is left out.
    const QDateTime dunnedBefore = Clock::now().addDays(-days);
    // Callers append with AND and have to join OP and DS. The level is exclusive: 2 admits 3 and
    // up. Without Nz a null payment would make the difference null and lose the unpaid item.
    return QStringLiteral(" WHERE OP.AusgleichsKZ = False AND OP.Mahnstufe > ") + SqlValue::Whole(level) +
           QStringLiteral(" AND OP.Betrag - Nz(OP.Zahlungsbetrag, 0) > 0 AND OP.Inkasso = False AND "
                          "DS.DatumLetzteMahnung < ") +
           SqlValue::Moment(dunnedBefore);
}

// An empty list would give IN (), which is not valid SQL; the loops calling this stop before an
// empty chunk.
QString idList(const QList<qint64>& ids) {
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : ids)
        texts << SqlValue::Whole(id);
    return texts.join(QLatin1Char(','));
}

// The items of the list that still may go to the agency, in the list's order.
QList<qint64> stillCandidates(Connection& connection, const QList<qint64>& items, int level, int days) {
    // The query sets no order, so the ids are collected first and the list is then walked in its
    // own order, which keeps customers grouped for ReportWriter.
    QSet<qint64> still;
    for (qsizetype start = 0; start < items.size(); start += kCollectionMarkChunk)
        for (RecordsetPtr rows = connection.OpenForwardOnly(
                 QStringLiteral("SELECT OP.ID FROM OP INNER JOIN DS ON OP.KundenNr = DS.ID") +
                 candidateCondition(level, days) + QStringLiteral(" AND OP.ID IN (") +
                 idList(items.mid(start, kCollectionMarkChunk)) + QLatin1Char(')'));
             !rows->Eof(); rows->MoveNext())
            still.insert(rows->Value(0).toLongLong());
    QList<qint64> kept;
    for (qint64 id : items)
        if (still.contains(id))
            kept << id;
    return kept;
}

QByteArray reportBytes(Connection& connection, const QList<qint64>& items) {
    ReportWriter report(connection);
    QByteArray bytes;
    for (qint64 item : items) {
        report.item(item);
        bytes += report.takeBytes();
    }
    report.finish();
    return bytes + report.takeBytes();
}

AppError unwritable(const QString& path, const QString& reason) {
    return AppError(75,
                    QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                        .arg(QDir::toNativeSeparators(path), reason),
                    kReportSource);
}

} // namespace

// Sorted by customer number, so a selection kept in this order is grouped as ReportWriter needs
// it. The value indexes follow the column order: 0 is the id, 6 the open amount.
QList<Candidate> Candidates(Connection& connection, int level, int days) {
    RecordsetPtr rows = connection.OpenForwardOnly(
        QStringLiteral("SELECT OP.ID, DS.KNR, DS.Name1, OP.BelegArt, OP.BelegNr, OP.BelegDatum, "
                       "OP.Betrag - Nz(OP.Zahlungsbetrag, 0) AS Offen FROM OP INNER JOIN DS ON OP.KundenNr = "
                       "DS.ID") +
        candidateCondition(level, days) + QStringLiteral(" ORDER BY DS.KNR, OP.ID"));
    QList<Candidate> candidates;
    for (; !rows->Eof(); rows->MoveNext())
        candidates.append({.opId = rows->Value(0).toLongLong(),
                           .text = fieldText(rows->Value(1)) + QLatin1Char(' ') + fieldText(rows->Value(2)) +
                                   QStringLiteral(": \t ") + fieldText(rows->Value(3)) + QLatin1Char(' ') +
                                   fieldText(rows->Value(4)) + QStringLiteral(" vom ") +
                                   dayText(rows->Value(5)) + QStringLiteral(": EUR ") +
                                   Globales::Format(rows->Value(6), kReportAmountPattern)});
    return candidates;
}

QString ProposedPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(QStringLiteral("Inkassomeldung_") +
                                 Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                                 QStringLiteral(".txt"));
}

// Takes the items as given, without testing or marking them. QSaveFile replaces the target only on
// commit, so an exception before that leaves an earlier file untouched.
void Write(Connection& connection, const QList<qint64>& items, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw unwritable(path, file.errorString());
    file.write(reportBytes(connection, items));
    if (!file.commit())
        throw unwritable(path, file.errorString());
}

Reported Report(clsDatabase& db, const QList<qint64>& items, int level, int days, const QString& path) {
    Connection& connection = db.GetConnection();
    TransactionScope transaction(connection);
    Reported reported;
    // Items settled or marked since the list was shown drop out here. Of 5 chosen items with 2
    // settled meanwhile, items holds 3 and leftOut is 2.
    reported.items = stillCandidates(connection, items, level, days);
    reported.leftOut = int(items.size() - reported.items.size());
    // Returns before a file is opened, so no empty report appears.
    if (reported.items.isEmpty())
        return reported;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw unwritable(path, file.errorString());
    file.write(reportBytes(connection, reported.items));
    // Marking comes before the file is put in place: if an update throws, the target path is still
    // as it was.
    for (qsizetype start = 0; start < reported.items.size(); start += kCollectionMarkChunk)
        connection.Execute(QStringLiteral("UPDATE OP SET Inkasso = True WHERE ID IN (") +
                           idList(reported.items.mid(start, kCollectionMarkChunk)) + QLatin1Char(')'));
    // A failure here throws before transaction.commit is reached, so the marks are not committed.
    if (!file.commit())
        throw unwritable(path, file.errorString());
    // The file has already replaced any earlier one of that name, so removing it on failure does
    // not bring the earlier one back.
    try {
        transaction.commit();
    } catch (...) {
        // Marked nothing: a report of items still open elsewhere is no report.
        QFile::remove(path);
        throw;
    }
    return reported;
}

} // namespace CollectionReport
