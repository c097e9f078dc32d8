/*
 * Gives the customers of a selection new numbers and moves the links of other customers along with
 * them. Run first reads the selected IDs in order and a snapshot of every customer's number and
 * links, then works out the new numbers and refuses the run if one is taken outside the selection.
 * Only then does it write, in one transaction: old numbers cleared, new ones set, links adjusted.
 * The unique index is tried after the commit, and Message turns the counts into the report.
 */
#include "customers/CustomerRenumbering.h"

#include "core/base/ProcessValues.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/UniqueCustomerNumbers.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"

#include <QHash>
#include <QSet>

namespace CustomerRenumbering {
namespace {

// Compared in upper case, so the spelling "[Erster]" of the request's default matches too.
bool renumberOpenStart(const QString& text) {
    return text.toUpper() == QLatin1String("[ERSTER]");
}
bool renumberOpenEnd(const QString& text) {
    return text.toUpper() == QLatin1String("[LETZTER]");
}

// Fifteen significant digits print whole numbers without a decimal point and hide binary rounding:
// 0.1 * 3 becomes "0.3". From 1e15 upwards the text would switch to exponent form.
QString renumberNumberText(double value) {
    return QString::number(value, 'g', 15);
}

// One customer as it was before the run. The links keep their old values here while the table
// changes.
struct RenumberRow {
    long id;
    QString knr;
    QString abhaengigVon, rechnungsKnr, eigentuemerKnr;
};

// A null link becomes an empty string, which the link step in Run skips.
QString renumberText(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// Numbers held twice keep the unique index of the numbers away; once a
// renumbering has cleared them it is added. Should that fail, the next
// start adds it.
void addUniqueIndexWhenRenumbered(Connection& connection) {
    // The renumbering is already committed at this point, so an error here must not reach the
    // caller as a failed run.
    try {
        UniqueCustomerNumbers::AddIndexWhenPossible(connection);
    } catch (const AppError&) {
    }
}

} // namespace

// Starts with a space because Run appends it directly to the table name. From "100" to "[Letzter]"
// without criteria gives " WHERE (DS.KNR >= '100')". Unlike the range fragments of the print
// dialog, this one tests the customer's own number and not AbhaengigVon.
QString Condition(const Request& r) {
    const QString criteria = r.criteria.join(QStringLiteral(" AND "));
    const bool openStart = renumberOpenStart(r.knrFrom), openEnd = renumberOpenEnd(r.knrTo);
    QString range;
    if (openStart && !openEnd)
        range = QStringLiteral("(DS.KNR <= ") + Globales::SQLString(r.knrTo) + QLatin1Char(')');
    else if (!openStart && openEnd)
        range = QStringLiteral("(DS.KNR >= ") + Globales::SQLString(r.knrFrom) + QLatin1Char(')');
    else if (!openStart && !openEnd)
        range = QStringLiteral("(DS.KNR BETWEEN ") + Globales::SQLString(r.knrFrom) +
                QStringLiteral(" AND ") + Globales::SQLString(r.knrTo) + QLatin1Char(')');
    if (range.isEmpty())
        return criteria.isEmpty() ? QString() : QStringLiteral(" WHERE (") + criteria + QLatin1Char(')');
    return QStringLiteral(" WHERE ") + range +
           (criteria.isEmpty() ? QString() : QStringLiteral(" AND (") + criteria + QLatin1Char(')'));
}

// The order decides which customer gets which number. Customers with the same street are ranked by
// their present number.
QString Order(const Request& r) {
    return r.byStreet ? QStringLiteral("ORDER BY STR ASC, KNR ASC") : QStringLiteral("ORDER BY KNR ASC");
}

// The index counts from 0: with prefix "K", start 1000 and interval 10, index 2 gives "K1020".
QString NewNumber(const Request& r, int index) {
    return r.prefix + renumberNumberText(r.start + index * r.interval);
}

Result Run(clsDatabase& db, const Request& request) {
    Result result;
    Connection& connection = db.GetConnection();
    // The customers of the range in the run's order, and every customer's
    // number links, read before anything changes.
    QList<long> range;
    RecordsetPtr rs = connection.OpenRecordset(QStringLiteral("SELECT ID FROM DS") + Condition(request) +
                                               QLatin1Char(' ') + Order(request) + QLatin1Char(';'));
    for (; !rs->Eof(); rs->MoveNext())
        range << long(rs->Value(0).toLongLong());

    QList<RenumberRow> all;
    rs = connection.OpenRecordset(
        QStringLiteral("SELECT ID, KNR, AbhaengigVon, RechnungsKNR, EigentuemerKNR FROM DS;"));
    for (; !rs->Eof(); rs->MoveNext())
        all.append({long(rs->Value(0).toLongLong()), renumberText(rs->Value(1)), renumberText(rs->Value(2)),
                    renumberText(rs->Value(3)), renumberText(rs->Value(4))});

    // Two maps serve the two kinds of update: by ID for a customer's own number, by old number for
    // the links that name it.
    QHash<long, QString> newById;
    for (int i = 0; i < range.size(); ++i)
        newById.insert(range[i], NewNumber(request, i));
    QHash<QString, QString> newByOld;
    QSet<QString> outside;
    for (const RenumberRow& row : all) {
        if (newById.contains(row.id))
            newByOld.insert(row.knr, newById.value(row.id));
        else
            outside.insert(row.knr);
    }
    // Only numbers outside the range block the run; one held inside it is freed before it is given
    // out again. The return comes before the transaction starts, so a refusal leaves the table
    // untouched.
    for (const long id : std::as_const(range))
        if (const QString number = newById.value(id); outside.contains(number)) {
            result.refusal =
                QStringLiteral("Die neue Kundennummer '") + number +
                QStringLiteral("' hat bereits ein Kunde außerhalb des gewählten Bereichs. Es wurde "
                               "kein Kunde neu nummeriert!");
            return result;
        }

    {
        // The commit at the end of this block is what keeps the changes; an exception on the way
        // leaves it out. With keepOld the old number is copied in the same statement that clears
        // it, since KNR no longer holds it afterwards.
        TransactionScope transaction(connection);
        // The numbers of the range are freed first: a new number may be one
        // that another customer of the range gives up only later in the run,
        // and the unique index of the numbers checks every statement.
        for (const long id : std::as_const(range))
            connection.Execute(QStringLiteral("UPDATE DS SET ") +
                               (request.keepOld ? QStringLiteral("KNRAlt = KNR, ") : QString()) +
                               QStringLiteral("KNR = Null WHERE ID = ") + QString::number(id) +
                               QLatin1Char(';'));
        // Counts the rows the database reports as changed, so a customer deleted since the reading
        // is not counted.
        for (const long id : std::as_const(range)) {
            long changed = 0;
            connection.Execute(QStringLiteral("UPDATE DS SET KNR = ") +
                                   Globales::SQLString(newById.value(id)) + QStringLiteral(" WHERE ID = ") +
                                   QString::number(id) + QLatin1Char(';'),
                               &changed);
            result.renumbered += int(changed);
        }
        // Goes over every customer, because one outside the range may link to one inside it. The
        // old links come from the snapshot, so none is moved twice: if 1010 becomes 1020 and 1020
        // becomes 1030, a link to 1010 ends at 1020.
        for (const RenumberRow& row : std::as_const(all)) {
            QStringList assignments;
            // Leaves a link alone if it is empty, names a number outside the range or names a
            // customer whose number stays the same.
            const auto follow = [&](const char* column, const QString& old) {
                if (!old.isEmpty() && newByOld.contains(old) && newByOld.value(old) != old)
                    assignments << QString::fromLatin1(column) + QStringLiteral(" = ") +
                                       Globales::SQLString(newByOld.value(old));
            };
            follow("AbhaengigVon", row.abhaengigVon);
            follow("RechnungsKNR", row.rechnungsKnr);
            follow("EigentuemerKNR", row.eigentuemerKnr);
            if (assignments.isEmpty())
                continue;
            connection.Execute(QStringLiteral("UPDATE DS SET ") + assignments.join(QStringLiteral(", ")) +
                               QStringLiteral(" WHERE ID = ") + QString::number(row.id) + QLatin1Char(';'));
            // AbhaengigVon comes first in the list whenever it changes, because it is followed
            // first above. Reordering those calls would break this count, which leaves out
            // customers with only the other two links changed.
            if (assignments.first().startsWith(QLatin1String("AbhaengigVon")))
                ++result.adjusted;
        }
        transaction.commit();
    }
    addUniqueIndexWhenRenumbered(connection);
    return result;
}

// Looks at the counts and not at the refusal, so the caller has to test that first; a refused run
// would read here as a success with 0 customers. The second line appears only if links through
// AbhaengigVon were moved.
QString Message(const Result& result) {
    const bool italian = Globales::AktuelleSprache == 1;
    QString text;
    if (italian)
        text = QString::number(result.renumbered) +
               QStringLiteral(" clienti selezionati sono stati rinumerati! ");
    else
        text = QStringLiteral("Es wurden ") + QString::number(result.renumbered) +
               QStringLiteral(" von Ihnen gewählte Kunden erfolgreich neu nummeriert!");
    if (result.adjusted > 0 && italian)
        text +=
            QStringLiteral("\r\n") + QString::number(result.adjusted) +
            QStringLiteral(" clienti di fatture comuni e/o oggetti secondari inoltre sono stati riadattati!");
    else if (result.adjusted > 0)
        text += QStringLiteral("\r\nEs wurden ausserdem ") + QString::number(result.adjusted) +
                QStringLiteral(" Grossrechnungs-Unterkunden bzw. Nebenobjekte angepaßt!");
    return text;
}

} // namespace CustomerRenumbering
