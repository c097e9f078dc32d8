/*
 * Writes performed services as a line in DLIst with month entries in DLIstDetail, sets processing
 * marks and looks for entries still open. The single-row writers wrap writeLine and writeMonth and
 * turn an AppError into a report and a failure value. NeueLeistung calls the inner two directly,
 * so that an error undoes the line together with its months. The month writers and the tariff
 * update leave invoiced entries untouched.
 */
#include "services/clsDL_Ist.h"

#include "core/base/LangText.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerDetailHooks.h"
#include "services/IstLeistungenModel.h"
#include "services/MonthCode.h"
#include "services/RowInserter.h"
#include "services/SqlValue.h"

#include <QStandardItemModel>
#include <map>
#include <tuple>

clsDL_Ist::clsDL_Ist(QObject* parent)
    : QObject(parent), ownDb_(std::make_unique<clsDatabase>()), db_(ownDb_.get()) {}

// Borrows the caller's database, which has to outlive this object. The methods work through db_
// alone, so they do not care which constructor was used.
clsDL_Ist::clsDL_Ist(clsDatabase& callersDatabase, QObject* parent)
    : QObject(parent), db_(&callersDatabase) {}

clsDL_Ist::~clsDL_Ist() = default;

// --- The line writer ----------------------------------------------------------

qint64 clsDL_Ist::InsertIntoKopfzeileDLIst(Kopfzeile& line, bool neu) {
    // writeLine may raise lfdNr before its insert fails. Putting the requested number back keeps
    // the caller from holding a number under which nothing was stored.
    const int requested = line.lfdNr;
    try {
        return writeLine(line, neu);
    } catch (const AppError& error) {
        line.lfdNr = requested;
        clsErrHandler::Report(error);
        return 0;
    }
}

// Customer, service number, group and lfdNr identify a line. With neu a free lfdNr is chosen and
// the line inserted; otherwise a matching line is updated, or inserted under the given lfdNr when
// there is none. Errors leave this method as exceptions, and the open transaction then rolls back.
qint64 clsDL_Ist::writeLine(Kopfzeile& line, bool neu) {
    Connection& connection = db_->GetConnection();
    TransactionScope transaction(connection);
    const QString identity = QStringLiteral(" WHERE KundenNr = ") + SqlValue::Whole(line.KundenID) +
                             QStringLiteral(" AND LNRNr = ") + SqlValue::Text(line.LNR) +
                             QStringLiteral(" AND Gruppe = ") + SqlValue::Whole(line.Gruppe);
    qint64 id = 0;
    if (neu) {
        RecordsetPtr used = connection.Execute(QStringLiteral("SELECT lfdNr FROM DLIst") + identity +
                                               QStringLiteral(" ORDER BY lfdNr ASC;"));
        int number = line.lfdNr;
        // The numbers arrive in ascending order, so one pass finds the first free one from the
        // requested number on: with 1, 2 and 4 stored, a request for 1 ends at 3. Smaller numbers
        // and duplicates change nothing.
        for (; !used->Eof(); used->MoveNext())
            if (used->Value(0).toInt() == number)
                ++number;
        line.lfdNr = number;
    } else {
        RecordsetPtr found = connection.Execute(
            QStringLiteral("SELECT ID FROM DLIst") + identity + QStringLiteral(" AND lfdNr = ") +
            SqlValue::Whole(line.lfdNr) + QStringLiteral(" ORDER BY ID;"));
        if (!found->Eof())
            id = found->Value(0).toLongLong();
    }
    // An id of 0 means that no line was found, or that none was looked for because a new one is
    // wanted.
    if (id == 0) {
        RowInserter lines(connection, QStringLiteral("DLIst"), QStringLiteral("ID"));
        QList<std::pair<QString, QVariant>> values{{QStringLiteral("PL_ID"), line.PL_ID},
                                                   {QStringLiteral("Soll_ID"), 0},
                                                   {QStringLiteral("KundenNr"), line.KundenID},
                                                   {QStringLiteral("LNRNr"), line.LNR},
                                                   {QStringLiteral("lfdNr"), line.lfdNr},
                                                   {QStringLiteral("Gruppe"), line.Gruppe},
                                                   {QStringLiteral("Bauart"), line.Bauart},
                                                   {QStringLiteral("Z1"), line.Menge},
                                                   {QStringLiteral("Preis"), line.Preis.toDouble()},
                                                   {QStringLiteral("Betrag"), line.Betrag.toDouble()},
                                                   {QStringLiteral("ZuschlagProzent"), 0},
                                                   {QStringLiteral("Zuschlag"), line.Zuschlag.toDouble()},
                                                   {QStringLiteral("Rabatt"), line.Rabatt.toDouble()},
                                                   {QStringLiteral("DLIst_AlternativText"), line.AlternativText}};
        // Without a value the insert leaves the column out, and the update below keeps what is
        // stored.
        if (line.MEN)
            values.append({QStringLiteral("MEN"), *line.MEN});
        id = lines.insert(values);
    } else {
        // The update goes by the identifying values rather than by id; the id returned is the
        // lowest one found for them.
        connection.Execute(
            QStringLiteral("UPDATE DLIst SET PL_ID = ") + SqlValue::Whole(line.PL_ID) +
            QStringLiteral(", Soll_ID = 0, Bauart = ") + SqlValue::Whole(line.Bauart) +
            QStringLiteral(", Z1 = ") + SqlValue::Number(line.Menge) +
            (line.MEN ? QString(QStringLiteral(", MEN = ") + SqlValue::Number(*line.MEN)) : QString()) +
            QStringLiteral(", Preis = ") +
            SqlValue::Amount(line.Preis) + QStringLiteral(", Betrag = ") + SqlValue::Amount(line.Betrag) +
            QStringLiteral(", ZuschlagProzent = 0, Zuschlag = ") + SqlValue::Amount(line.Zuschlag) +
            QStringLiteral(", Rabatt = ") + SqlValue::Amount(line.Rabatt) +
            QStringLiteral(", DLIst_AlternativText = ") + SqlValue::Text(line.AlternativText) + identity +
            QStringLiteral(" AND lfdNr = ") + SqlValue::Whole(line.lfdNr) + QLatin1Char(';'));
    }
    transaction.commit();
    return id;
}

// --- The month writer ---------------------------------------------------------

clsDL_Ist::MonthWrite clsDL_Ist::InsertIntoDLIstDetail(const Monatseintrag& entry, Calculated calculated) {
    // Failed stands for a database error. The Kept results are regular outcomes in which nothing
    // was written.
    try {
        return writeMonth(entry, calculated);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return MonthWrite::Failed;
    }
}

namespace {

// What is stored for a line's month: the entry the month writer rewrites.
struct StoredDetailEntry {
    // Remains 0 for a row that SchreibeMonate has just inserted, until its key is needed.
    qint64 id = 0;
    bool tarifberechnet = false;
    bool fakturiert = false;
};
using DetailEntryKey = std::tuple<qint64, int, int>; // line, year, month

// The same three values that writeMonth puts into its WHERE clause, so the batch and the single
// writer agree on what one entry is.
DetailEntryKey detailEntryKey(const clsDL_Ist::Monatseintrag& entry) {
    return {entry.LineID, entry.Jahr, entry.Monat};
}

// Month 0 is never marked as calculated, whatever the caller passes. The batch writer uses this
// function for its remembered state too, so that state equals what was written.
bool detailEntryTariffed(const clsDL_Ist::Monatseintrag& entry) {
    return entry.Monat != 0 && entry.Tarifberechnet;
}

// An invoiced entry is never rewritten, a calculated one only when the
// caller says so; nothing to keep for a month without an entry.
std::optional<clsDL_Ist::MonthWrite> keptDetailEntry(const std::optional<StoredDetailEntry>& stored,
                                                     clsDL_Ist::Calculated calculated) {
    if (!stored)
        return std::nullopt;
    // Tested first, so an entry that is both invoiced and calculated gives KeptInvoiced, and the
    // caller's permission to overwrite calculated entries does not open it.
    if (stored->fakturiert)
        return clsDL_Ist::MonthWrite::KeptInvoiced;
    if (stored->tarifberechnet && calculated == clsDL_Ist::Calculated::Keep)
        return clsDL_Ist::MonthWrite::KeptCalculated;
    // No value means that the caller may go on and write.
    return std::nullopt;
}

// The values an insert and a rewrite of the entry both write.
QList<std::pair<QString, QVariant>> detailEntryValues(const clsDL_Ist::Monatseintrag& entry) {
    // Month 0 stands for a line without any month: its code is fixed, and it counts neither as
    // done nor as calculated.
    const bool monthZero = entry.Monat == 0;
    const QString code = monthZero ? MonthCode::kMonthZero : entry.Code;
    // In the other months the code alone is enough: one that IsDone accepts sets the mark even if
    // the caller left Durchgefuehrt false.
    const bool done = !monthZero && (entry.Durchgefuehrt || MonthCode::IsDone(code));
    // An invalid date and a Geselle of 0 are passed as an empty QVariant, Qt's form of a null
    // value, instead of as a date or number that means nothing.
    QList<std::pair<QString, QVariant>> values{
        {QStringLiteral("IstVorgabe"), code},
        {QStringLiteral("Datum"), entry.Datum.isValid() ? QVariant(entry.Datum) : QVariant()},
        {QStringLiteral("Durchgefuehrt"), done},
        {QStringLiteral("Tarifberechnet"), detailEntryTariffed(entry)},
        {QStringLiteral("Z1"), entry.Menge},
        {QStringLiteral("Preis"), entry.Preis.toDouble()},
        {QStringLiteral("Betrag"), entry.Betrag.toDouble()},
        {QStringLiteral("Rabatt"), entry.Rabatt.toDouble()},
        {QStringLiteral("Zuschlag"), entry.Zuschlag.toDouble()},
        {QStringLiteral("Geselle"), entry.Geselle != 0 ? QVariant(entry.Geselle) : QVariant()},
    };
    // The optional columns are listed only when they have a value, so a rewrite without them keeps
    // what is stored. MengeUnterschrieben therefore holds the quantity at signing: signed with 2
    // and later rewritten with 3 and no SignaturID, the entry has Z1 = 3 and MengeUnterschrieben =
    // 2.
    if (entry.SignaturID) {
        values.append({QStringLiteral("SignaturID"), *entry.SignaturID});
        values.append({QStringLiteral("MengeUnterschrieben"), entry.Menge});
    }
    if (entry.HauptGebuehr)
        values.append({QStringLiteral("HauptGebuehr"), entry.HauptGebuehr->toDouble()});
    if (entry.Teiler)
        values.append({QStringLiteral("Teiler"), *entry.Teiler});
    // Only true is ever written here, so a rewrite cannot take the mark back.
    if (entry.TarifErzeugt)
        values.append({QStringLiteral("TarifErzeugt"), true});
    return values;
}

// A new entry: never invoiced.
QList<std::pair<QString, QVariant>> newDetailEntryValues(const clsDL_Ist::Monatseintrag& entry) {
    // The columns added below belong to the insert alone: a rewrite must not move an entry to
    // another line or month, nor touch its invoiced mark.
    QList<std::pair<QString, QVariant>> values = detailEntryValues(entry);
    values.append({QStringLiteral("ID_DLIst"), entry.LineID});
    values.append({QStringLiteral("Jahr"), entry.Jahr});
    values.append({QStringLiteral("Monat"), entry.Monat});
    values.append({QStringLiteral("Fakturiert"), false});
    return values;
}

// By key through an updatable recordset: every value bound with its type.
void rewriteDetailEntry(Connection& connection, qint64 id,
                        const QList<std::pair<QString, QVariant>>& values) {
    RecordsetPtr row = connection.OpenRecordset(
        QStringLiteral("SELECT * FROM DLIstDetail WHERE ID_DLDetail = ") + SqlValue::Whole(id));
    for (const auto& [column, value] : values)
        row->SetValue(column, value);
    row->Update();
}

// The stored entries of the months the entries name, the first by key where
// a month has several (as the single writer finds them), read in one query.
std::map<DetailEntryKey, StoredDetailEntry>
storedDetailEntries(Connection& connection, const QList<clsDL_Ist::Monatseintrag>& entries) {
    QList<qint64> lines;
    // Needs at least one entry, because first() is not allowed on an empty list; SchreibeMonate
    // returns before this call in that case.
    int fromYear = entries.first().Jahr;
    int toYear = fromYear;
    for (const clsDL_Ist::Monatseintrag& entry : entries) {
        if (!lines.contains(entry.LineID))
            lines.append(entry.LineID);
        fromYear = std::min(fromYear, entry.Jahr);
        toYear = std::max(toYear, entry.Jahr);
    }
    QStringList lineList;
    for (qint64 line : std::as_const(lines))
        lineList.append(SqlValue::Whole(line));
    RecordsetPtr rows = connection.OpenForwardOnly(
        QStringLiteral(
            "SELECT ID_DLIst, Jahr, Monat, ID_DLDetail, Tarifberechnet, Fakturiert FROM DLIstDetail "
            "WHERE ID_DLIst IN (") +
        lineList.join(QStringLiteral(", ")) + QStringLiteral(") AND Jahr BETWEEN ") +
        SqlValue::Whole(fromYear) + QStringLiteral(" AND ") + SqlValue::Whole(toYear) +
        QStringLiteral(" ORDER BY ID_DLDetail;"));
    std::map<DetailEntryKey, StoredDetailEntry> stored;
    for (; !rows->Eof(); rows->MoveNext()) {
        // Null would convert to 0 and pass for month 0 or year 0. The single writer does not find
        // such rows either, since Null equals nothing in SQL.
        if (rows->Value(1).isNull() || rows->Value(2).isNull())
            continue;
        // try_emplace keeps the entry already there. With the rows ordered by key that is the
        // lowest ID_DLDetail, the same row that writeMonth takes.
        stored.try_emplace({rows->Value(0).toLongLong(), rows->Value(1).toInt(), rows->Value(2).toInt()},
                           StoredDetailEntry{.id = rows->Value(3).toLongLong(),
                                             .tarifberechnet = rows->Value(4).toBool(),
                                             .fakturiert = rows->Value(5).toBool()});
    }
    return stored;
}

} // namespace

// Looks up the stored entry, lets keptDetailEntry decide whether it may change, then inserts or
// rewrites it, all in one transaction. It throws on errors, which NeueLeistung relies on to undo a
// whole service.
clsDL_Ist::MonthWrite clsDL_Ist::writeMonth(const Monatseintrag& entry, Calculated calculated) {
    Connection& connection = db_->GetConnection();
    TransactionScope transaction(connection);
    RecordsetPtr found = connection.Execute(
        QStringLiteral("SELECT ID_DLDetail, Tarifberechnet, Fakturiert FROM DLIstDetail WHERE ID_DLIst = ") +
        SqlValue::Whole(entry.LineID) + QStringLiteral(" AND Jahr = ") + SqlValue::Whole(entry.Jahr) +
        QStringLiteral(" AND Monat = ") + SqlValue::Whole(entry.Monat) +
        QStringLiteral(" ORDER BY ID_DLDetail;"));
    std::optional<StoredDetailEntry> stored;
    if (!found->Eof())
        stored = StoredDetailEntry{.id = found->Value(0).toLongLong(),
                                   .tarifberechnet = found->Value(1).toBool(),
                                   .fakturiert = found->Value(2).toBool()};
    // Leaves without a commit; the scope rolls back, but nothing has been written yet.
    if (const auto kept = keptDetailEntry(stored, calculated))
        return *kept;

    MonthWrite result;
    if (!stored) {
        RowInserter(connection, QStringLiteral("DLIstDetail"), QStringLiteral("ID_DLDetail"))
            .insert(newDetailEntryValues(entry));
        result = MonthWrite::Inserted;
    } else {
        rewriteDetailEntry(connection, stored->id, detailEntryValues(entry));
        result = MonthWrite::Updated;
    }
    transaction.commit();
    return result;
}

// Gives one result per entry, in the order of the entries. The stored state is read once up front
// and then kept current in the map, instead of one query per entry as in writeMonth. The batch is
// a single transaction: an error goes to the caller and undoes the entries written before it.
QList<clsDL_Ist::MonthWrite> clsDL_Ist::SchreibeMonate(const QList<Monatseintrag>& entries,
                                                       Calculated calculated) {
    QList<MonthWrite> results;
    if (entries.isEmpty())
        return results;
    Connection& connection = db_->GetConnection();
    TransactionScope transaction(connection);
    std::map<DetailEntryKey, StoredDetailEntry> stored = storedDetailEntries(connection, entries);
    // The new rows' keys are not read back: only a later entry of the same
    // month needs one, and it looks it up.
    std::optional<RowInserter> inserter;
    for (const Monatseintrag& entry : entries) {
        const auto found = stored.find(detailEntryKey(entry));
        const std::optional<StoredDetailEntry> existing =
            found != stored.end() ? std::optional(found->second) : std::nullopt;
        if (const auto kept = keptDetailEntry(existing, calculated)) {
            results.append(*kept);
            continue;
        }
        if (!existing) {
            // Created at the first insert and then reused; a batch that only rewrites needs none.
            if (!inserter)
                inserter.emplace(connection, QStringLiteral("DLIstDetail"), QString());
            inserter->insert(newDetailEntryValues(entry));
            // Remembering the new row makes a second entry for the same month a rewrite instead of
            // a second row. The calculated mark counts as well: two entries for one month, the
            // first of them calculated, give Inserted and then KeptCalculated under Keep.
            stored.emplace(detailEntryKey(entry),
                           StoredDetailEntry{.tarifberechnet = detailEntryTariffed(entry)});
            results.append(MonthWrite::Inserted);
            continue;
        }
        // The lookup runs on the connection and in the transaction that inserted the row, so it
        // sees the row before the commit. The id is stored in the map, which limits this query to
        // one per month.
        if (found->second.id == 0) // written by this batch: the month's one row
            found->second.id =
                connection
                    .Execute(QStringLiteral("SELECT ID_DLDetail FROM DLIstDetail WHERE ID_DLIst = ") +
                             SqlValue::Whole(entry.LineID) + QStringLiteral(" AND Jahr = ") +
                             SqlValue::Whole(entry.Jahr) + QStringLiteral(" AND Monat = ") +
                             SqlValue::Whole(entry.Monat) + QStringLiteral(" ORDER BY ID_DLDetail;"))
                    ->Value(0)
                    .toLongLong();
        rewriteDetailEntry(connection, found->second.id, detailEntryValues(entry));
        // A later entry for this month has to be judged by what was just written, not by the state
        // read at the start.
        found->second.tarifberechnet = detailEntryTariffed(entry);
        results.append(MonthWrite::Updated);
    }
    transaction.commit();
    return results;
}

// Writes calculated values to one entry through a prepared statement that is kept for each
// combination of optional parts, so a long run does not build the same SQL again. False means that
// no row changed, because the ID does not exist or the entry is invoiced. Errors reach the caller.
bool clsDL_Ist::SchreibeTarifwerte(const Tarifwerte& werte) {
    // The parts the update sets decide its form.
    const int form = (werte.MitBetraegen ? 1 : 0) | (werte.Geselle != 0 ? 2 : 0) |
                     (werte.HauptGebuehr ? 4 : 0) | (werte.Teiler ? 8 : 0) | (werte.Z1 ? 16 : 0) |
                     (werte.Durchgefuehrt ? 32 : 0);
    // The form runs from 0 to 63, one bit for each part: amounts and Teiler together give 1 + 8 =
    // 9. A further optional part needs a bit of its own, or two different statements would share
    // one place.
    std::unique_ptr<BoundStatement>& update = tariffWrites_[form];
    if (!update) {
        QString sql = QStringLiteral("UPDATE DLIstDetail SET Tarifberechnet = True");
        if (werte.MitBetraegen)
            sql += QStringLiteral(", Preis = ?, Betrag = ?, Zuschlag = ?, Rabatt = ?");
        if (werte.Geselle != 0)
            sql += QStringLiteral(", Geselle = ?");
        if (werte.HauptGebuehr)
            sql += QStringLiteral(", HauptGebuehr = ?");
        if (werte.Teiler)
            sql += QStringLiteral(", Teiler = ?");
        if (werte.Z1)
            sql += QStringLiteral(", Z1 = ?");
        if (werte.Durchgefuehrt)
            sql += QStringLiteral(", Durchgefuehrt = ?");
        update = std::make_unique<BoundStatement>(
            db_->GetConnection(), sql + QStringLiteral(" WHERE ID_DLDetail = ? AND Fakturiert = False"));
    }
    // The values have to be bound in the order of the placeholders above, and k counts only the
    // parts present. In form 9 the four amounts take 0 to 3, Teiler takes 4 and DetailID takes 5.
    int k = 0;
    if (werte.MitBetraegen)
        for (const Cents amount : {werte.Preis, werte.Betrag, werte.Zuschlag, werte.Rabatt})
            update->bind(k++, amount);
    if (werte.Geselle != 0)
        update->bind(k++, werte.Geselle);
    if (werte.HauptGebuehr)
        update->bind(k++, *werte.HauptGebuehr);
    if (werte.Teiler)
        update->bind(k++, *werte.Teiler);
    if (werte.Z1)
        update->bind(k++, *werte.Z1);
    if (werte.Durchgefuehrt)
        update->bind(k++, *werte.Durchgefuehrt);
    update->bind(k, werte.DetailID);
    return update->execute() > 0;
}

// --- Processing marks ---------------------------------------------------------

namespace {

// Runs the marking in its own transaction and passes on the number that it returns. An exception
// skips the commit and goes on to the caller; nothing is reported here.
long markInTransaction(clsDatabase& db, CustomerDetailHooks::ProcessingMark mark, int monat, int jahr,
                       qint64 kundenId) {
    Connection& connection = db.GetConnection();
    TransactionScope transaction(connection);
    const long changed = CustomerDetailHooks::DefaultProcessingMark(connection, mark, monat, jahr, kundenId);
    transaction.commit();
    return changed;
}

} // namespace

long clsDL_Ist::SetTarifberechnet(int monat, int jahr, qint64 kundenId) {
    return markInTransaction(*db_, CustomerDetailHooks::ProcessingMark::Tarifberechnet, monat, jahr,
                             kundenId);
}

long clsDL_Ist::SetFakturiert(int monat, int jahr, qint64 kundenId) {
    return markInTransaction(*db_, CustomerDetailHooks::ProcessingMark::Fakturiert, monat, jahr, kundenId);
}

// --- Checks -------------------------------------------------------------------

QString clsDL_Ist::checkSelection(int monat, int jahr, qint64 kundenId, int abrechnungsart) const {
    // Builds only the FROM and WHERE part, so that the count and the text list cover the same
    // entries: performed, not invoiced and before the given month. For month 3 of 2024 these are
    // the months before March 2024 and all earlier years; with abrechnungsart 2 only the earlier
    // years remain.
    const QString customer = SqlValue::Whole(kundenId);
    const QString earlierYears =
        QStringLiteral("(DLIstDetail.Jahr < ") + SqlValue::Whole(jahr) +
        QStringLiteral(" AND DLIstDetail.Durchgefuehrt = True AND DLIstDetail.Fakturiert = "
                       "False AND DLIst.KundenNr = ") +
        customer + QLatin1Char(')');
    QString where =
        QStringLiteral(" FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE ");
    if (abrechnungsart == 2)
        return where + earlierYears;
    // Both sides of the OR repeat the customer and the marks; a condition on one side alone would
    // let other customers' or invoiced entries in through the other.
    return where + QStringLiteral("(DLIstDetail.Monat < ") + SqlValue::Whole(monat) +
           QStringLiteral(" AND DLIstDetail.Jahr = ") + SqlValue::Whole(jahr) +
           QStringLiteral(" AND DLIstDetail.Durchgefuehrt = True AND DLIstDetail.Fakturiert = False AND "
                          "DLIst.KundenNr = ") +
           customer + QStringLiteral(") OR ") + earlierYears;
}

long clsDL_Ist::CheckLeistungen(int monat, int jahr, qint64 kundenId, int abrechnungsart) {
    long errorNumber = 0;
    RecordsetPtr rows = db_->ADORecordset(QStringLiteral("SELECT Count(DLIstDetail.ID_DLDetail) AS CountID") +
                                              checkSelection(monat, jahr, kundenId, abrechnungsart),
                                          &errorNumber);
    // A missing recordset counts as 0, the same answer as for no open entry.
    if (!rows || rows->Eof())
        return 0;
    return rows->Value(0).toLongLong();
}

QString clsDL_Ist::CheckLeistungenText(int monat, int jahr, qint64 kundenId, int abrechnungsart) {
    long errorNumber = 0;
    RecordsetPtr rows = db_->ADORecordset(
        QStringLiteral(
            "SELECT DLIst.LNRNr, DLIst.lfdNr, DLIstDetail.IstVorgabe, DLIstDetail.Monat, DLIstDetail.Jahr") +
            checkSelection(monat, jahr, kundenId, abrechnungsart) +
            QStringLiteral(" ORDER BY DLIstDetail.Jahr, DLIstDetail.Monat, DLIst.LNRNr"),
        &errorNumber);
    QString text;
    // The year is column 4 and the month column 3, so they are read in reverse to the SELECT list.
    // A line reads "1234/1 im Jahr/Monat 2024/2: Vorgabe X!"; without open entries the text stays
    // empty.
    for (; rows && !rows->Eof(); rows->MoveNext())
        text += rows->Value(0).toString() + QLatin1Char('/') + rows->Value(1).toString() +
                QStringLiteral(" im Jahr/Monat ") + rows->Value(4).toString() + QLatin1Char('/') +
                rows->Value(3).toString() + QStringLiteral(": Vorgabe ") + rows->Value(2).toString() +
                QStringLiteral("!\r\n");
    return text;
}

// Lists customers who require a date but have performed, calculated and not yet invoiced entries
// without one; the zero date counts as missing. DISTINCT names a customer once, however many such
// entries there are. Null means that no recordset came back, whereas a result without customers is
// a model with headers and no rows.
std::unique_ptr<QAbstractItemModel> clsDL_Ist::NichtMitDatum() {
    long errorNumber = 0;
    RecordsetPtr rows = db_->ADORecordset(
        QStringLiteral(
            "SELECT DISTINCT DS.ID, DS.KNR, DS.MATCHCODE, DS.Vorname, DS.NAME1, DS.STR, DS.PLZ, DS.ORT "
            "FROM (DLIst INNER JOIN DS ON DLIst.KundenNr = DS.ID) INNER JOIN DLIstDetail ON "
            "DLIst.ID = DLIstDetail.ID_DLIst "
            "WHERE DS.IstDatumErforderlich = True AND (DLIstDetail.Datum Is Null OR DLIstDetail.Datum = "
            "#12/30/1899#) "
            "AND DLIstDetail.Durchgefuehrt = True AND DLIstDetail.Tarifberechnet = True AND "
            "DLIstDetail.Fakturiert = False ORDER BY DS.KNR;"),
        &errorNumber);
    if (!rows)
        return nullptr;
    auto model = std::make_unique<QStandardItemModel>(0, 8);
    // The headers follow the order of the SELECT list, and both loops run over the same eight
    // columns; a change to one has to be made in all of them.
    const LangText headers[] = {{"ID", "ID"},        {"KNR", "cod.cliente"}, {"MATCH", "match"},
                                {"Vorname", "nome"}, {"Name", "cognome"},    {"Straße", "via"},
                                {"PLZ", "C.A.P"},    {"Ort", "cittá"}};
    for (int column = 0; column < 8; ++column)
        model->setHeaderData(column, Qt::Horizontal, headers[column].text());
    for (; !rows->Eof(); rows->MoveNext()) {
        QList<QStandardItem*> cells;
        for (int column = 0; column < 8; ++column) {
            const QVariant value = rows->Value(column);
            auto* cell = new QStandardItem(value.isNull() ? QString() : value.toString());
            cell->setEditable(false);
            cells.append(cell);
        }
        model->appendRow(cells);
    }
    return model;
}

// --- A new service typed in ---------------------------------------------------

bool clsDL_Ist::NeueLeistung(NeueLeistungWerte& werte) {
    Connection& connection = db_->GetConnection();
    try {
        // The scopes that writeLine and writeMonth open lie inside this one. Their exceptions
        // arrive here because the reporting wrappers are bypassed, so a failure in month 7 also
        // removes the line and months 1 to 6.
        TransactionScope transaction(connection);
        Kopfzeile line{.PL_ID = werte.PL_ID,
                       .KundenID = kundeId_,
                       .LNR = werte.LNR,
                       .lfdNr = werte.lfdNr,
                       .Gruppe = werte.Gruppe,
                       .Bauart = werte.Bauart,
                       .Menge = werte.Menge,
                       .Preis = werte.Preis,
                       .Betrag = werte.Betrag,
                       .Zuschlag = werte.Zuschlag,
                       .AlternativText = werte.AlternativText};
        const qint64 lineId = writeLine(line, true);
        // The number may be higher than the one typed in, so the caller gets the one actually
        // used.
        werte.lfdNr = line.lfdNr;
        // Serves as a template: each month gets the same amounts, and only Monat and Code change
        // below. The line keeps the quantity as entered, while the months take it rounded, 2.5 as
        // 3.
        Monatseintrag month{.LineID = lineId,
                            .Jahr = jahr_,
                            .Menge = static_cast<int>(qRound(werte.Menge)),
                            .Preis = werte.Preis,
                            .Betrag = werte.Betrag,
                            .Zuschlag = werte.Zuschlag};
        bool anyMonth = false;
        for (int m = 1; m <= 12; ++m)
            anyMonth = anyMonth || !MonthCode::FromBox(werte.Monate[m]).isEmpty();
        // A line without any month still gets one entry under month 0. Its Code can stay empty
        // because detailEntryValues sets the fixed one.
        if (!anyMonth) {
            month.Monat = 0;
            writeMonth(month, Calculated::Keep);
        }
        for (int m = 1; m <= 12; ++m) {
            const QString code = MonthCode::FromBox(werte.Monate[m]);
            if (code.isEmpty())
                continue;
            month.Monat = m;
            month.Code = code;
            // The result needs no check: the line is new and each month comes once, so no stored
            // entry can be kept.
            writeMonth(month, Calculated::Keep);
        }
        transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    // Runs after the commit and outside the transaction, so the reload and the listeners of
    // Neugelesen find the finished rows.
    Requery();
    return true;
}

void clsDL_Ist::Requery() {
    // A model that was never loaded is not loaded now, but the signal goes out in either case.
    if (modelLoaded_)
        Initialize();
    emit Neugelesen();
}
