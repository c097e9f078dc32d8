/*
 * Copies customers between two handheld databases, driven by a list of table rules instead of
 * separate code for each table. Copy first parts the customers the target already holds from those
 * to move, then builds one TableCopy for each rule and runs every moving customer through it.
 * TableCopy works out the columns both files share and prepares its statements once for all
 * customers. All writes lie in one transaction on the target, while the source is only read.
 * GeselleId stands apart and looks up a journeyman in the company database.
 */
#include "handheld/CustomerMove.h"

#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "handheld/clsEKKDatabase.h"

#include <memory>

namespace CustomerMove {
namespace {

// The condition 1 = 0 matches no row, so the query delivers just the column names.
QStringList columnsOf(Connection& connection, const QString& table) {
    return connection.Execute(QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table))->FieldNames();
}

// For example, the names KundenID and Zeile with suffix " = ?" and separator " AND " give
// "[KundenID] = ? AND [Zeile] = ?".
QString bracketed(const QStringList& names, const QString& suffix, const QString& separator) {
    QStringList parts;
    for (const QString& name : names)
        parts << QLatin1Char('[') + name + QLatin1Char(']') + suffix;
    return parts.join(separator);
}

// Copies one table's rows of the customers: a target row found by the
// rule's keys is overwritten column by column, else a row is added.
class TableCopy {
public:
    // The order of columns_ settled here is also the order of the SELECT list and of the
    // placeholders in UPDATE and INSERT. copy relies on this when it binds values by position.
    TableCopy(Connection& source, Connection& target, const TableRule& rule, qint64 geselleId)
        : geselleId_(geselleId) {
        const QStringList targetColumns = columnsOf(target, rule.table);
        for (const QString& column : columnsOf(source, rule.table)) {
            if (!rule.copiesId && column == QLatin1String("ID"))
                continue;
            // A column the target lacks is dropped, so files with differing columns can still be
            // copied; its content is not carried over.
            if (targetColumns.contains(column, Qt::CaseInsensitive))
                columns_ << column;
        }
        // Positions of the keys within columns_, so that copy can fill the WHERE part of the
        // UPDATE from the values already read.
        for (const QString& key : rule.keys)
            keyAt_ << int(columns_.indexOf(key));
        // Only Kunden has its journeyman replaced. For other tables geselleAt_ stays -1, which
        // equals no column index, so their values pass unchanged.
        for (int c = 0; c < columns_.size() && rule.table == QLatin1String("Kunden"); ++c)
            if (columns_.at(c).compare(QLatin1String("GeselleID"), Qt::CaseInsensitive) == 0)
                geselleAt_ = c;
        read_ = std::make_unique<BoundStatement>(source, QStringLiteral("SELECT %1 FROM [%2] WHERE [%3] = ?")
                                                             .arg(bracketed(columns_, QString(), QStringLiteral(", ")),
                                                                  rule.table, rule.customerColumn));
        update_ = std::make_unique<BoundStatement>(
            target, QStringLiteral("UPDATE [%1] SET %2 WHERE %3")
                        .arg(rule.table, bracketed(columns_, QStringLiteral(" = ?"), QStringLiteral(", ")),
                             bracketed(rule.keys, QStringLiteral(" = ?"), QStringLiteral(" AND "))));
        // Rows found by a key that names the customer can only be in the
        // target when he has rows there; most customers have none.
        if (rule.keys.contains(rule.customerColumn))
            present_ = std::make_unique<BoundStatement>(
                target, QStringLiteral("SELECT Count(*) FROM [%1] WHERE [%2] = ?").arg(rule.table, rule.customerColumn));
        insert_ = std::make_unique<BoundStatement>(
            target, QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                        .arg(rule.table, bracketed(columns_, QString(), QStringLiteral(", ")),
                             QStringList(columns_.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    }

    void copy(qint64 customerId) {
        // Without present_ the UPDATE has to be tried for each row. That is the case for
        // Anmerkungen, whose key ID does not name the customer.
        bool mayExist = true;
        if (present_) {
            present_->query(customerId);
            mayExist = present_->next() && present_->integer(0) > 0;
            present_->finish();
        }
        read_->query(customerId);
        QVariantList values;
        while (read_->next()) {
            values.clear();
            for (int c = 0; c < columns_.size(); ++c)
                values << (c == geselleAt_ ? QVariant(geselleId_) : read_->value(c));
            int index = 0;
            // The placeholders run through the SET list first and the WHERE keys after it, so with
            // 10 columns and 2 keys the keys take positions 10 and 11.
            if (mayExist) {
                for (const QVariant& value : values)
                    update_->bind(index++, value);
                for (int key : keyAt_)
                    update_->bind(index++, values.value(key));
                // A count above zero means a target row was found and overwritten. Otherwise the
                // same values go into the INSERT, whose positions start at 0 again.
                if (update_->execute() > 0)
                    continue;
                index = 0;
            }
            for (const QVariant& value : values)
                insert_->bind(index++, value);
            insert_->execute();
        }
    }

private:
    qint64 geselleId_;
    QStringList columns_;
    QList<int> keyAt_;
    int geselleAt_ = -1;
    std::unique_ptr<BoundStatement> read_;
    std::unique_ptr<BoundStatement> update_;
    std::unique_ptr<BoundStatement> present_;
    std::unique_ptr<BoundStatement> insert_;
};

} // namespace

// A key must be among the copied columns, because TableCopy looks it up there. A rule keyed by ID
// therefore sets copiesId, as Kunden and Anmerkungen do.
const QList<TableRule>& Rules() {
    static const QList<TableRule> rules = {
        {QStringLiteral("Kunden"), QStringLiteral("ID"), {QStringLiteral("ID")}, true},
        {QStringLiteral("Leistungen"),
         QStringLiteral("KundenID"),
         {QStringLiteral("KundenID"), QStringLiteral("LeistungsID"), QStringLiteral("LNR"), QStringLiteral("lfdNr"),
          QStringLiteral("Monat"), QStringLiteral("Jahr")}},
        {QStringLiteral("Leistungsuebersicht"),
         QStringLiteral("KundenID"),
         {QStringLiteral("KundenID"), QStringLiteral("LeistungsID")}},
        {QStringLiteral("Leistungsuebersicht_IST"),
         QStringLiteral("KundenID"),
         {QStringLiteral("KundenID"), QStringLiteral("LeistungsID")}},
        {QStringLiteral("Evidenz"),
         QStringLiteral("KundenID"),
         {QStringLiteral("KundenID"), QStringLiteral("EvidenzID"), QStringLiteral("Zeile")}},
        {QStringLiteral("Infozeilen"), QStringLiteral("KundeID"), {QStringLiteral("KundeID"), QStringLiteral("Zeile")}},
        {QStringLiteral("Signatur"),
         QStringLiteral("KundenID"),
         {QStringLiteral("KundenID"), QStringLiteral("Jahr"), QStringLiteral("Monat")}},
        // A remark keeps the key of the company's signature that carried it,
        // by which the handheld finds it.
        {QStringLiteral("Anmerkungen"), QStringLiteral("KundenID"), {QStringLiteral("ID")}, true},
    };
    return rules;
}

Result Copy(Connection& source, clsEKKDatabase& target, const QList<qint64>& customerIds, qint64 targetGeselleId) {
    Result result;
    Connection* to = target.GetConnection();
    if (!to) {
        result.error = QStringLiteral("Die Gesellendatenbank ist nicht geöffnet.");
        return result;
    }
    try {
        TransactionScope transaction(*to);
        QList<qint64> moving;
        {
            // Presence is settled for all customers before the first write. Once the Kunden rule
            // has run, a moved customer would look as if he had been there before.
            BoundStatement present(*to, QStringLiteral("SELECT ID FROM Kunden WHERE ID = ?"));
            for (qint64 id : customerIds) {
                present.query(id);
                (present.next() ? result.alreadyInTarget : moving) << id;
                present.finish();
            }
        }
        // Tables form the outer loop so that each rule's statements are prepared once and reused
        // for every customer.
        for (const TableRule& rule : Rules()) {
            TableCopy table(source, *to, rule, targetGeselleId);
            for (qint64 id : moving)
                table.copy(id);
        }
        // The target is marked as changed and the customers are reported only after the commit, so
        // a failed copy leaves copied empty and ok false.
        transaction.commit();
        target.SetIsDirty(true);
        result.copied = moving;
        result.ok = true;
    } catch (const AppError& failure) {
        result.error = failure.err.Description;
        // The customers found in the target are dropped too, so a failed result carries nothing
        // but its error.
        result.alreadyInTarget.clear();
    }
    return result;
}

// Opens the company database for this one lookup. The 0 for an unknown number must be checked by
// the caller before it is used as targetGeselleId.
qint64 GeselleId(int geselleNummer) {
    clsDatabase company;
    BoundStatement find(company.GetConnection(), QStringLiteral("SELECT ID FROM GS WHERE Geselle_Nummer = ?"));
    find.query(geselleNummer);
    return find.next() ? find.integer(0) : 0;
}

} // namespace CustomerMove
