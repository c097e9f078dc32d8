/*
 * Sums the open amounts of unsettled items per customer and keeps the results as a list read by
 * position or by key. A caller picks customers with one of the selection methods and then calls
 * Initialize, which drops the old entries, runs the query and fills the list through Add. Lookups
 * and removals rely on indexByKey_ matching the positions in entries_; Add and reindexFrom keep
 * the two in step.
 */
#include "ledger/clsRueckstaende.h"

#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "services/SqlValue.h"

#include <QMap>

namespace {

struct Sums {
    Cents eur;
    Cents ats;
};

// The total over all dates decides whether a customer gets an entry, while the amounts entered may
// be those up to Datum. hasDated tells "no item that early" from items that cancel out to 0.
struct CustomerSums {
    Sums total;
    Sums upToDate;
    bool hasDated = false;
};

} // namespace

clsRueckstaende::clsRueckstaende() : registration_(QStringLiteral("clsRueckstaende")) {}

// The connection is borrowed and must still be alive when Initialize runs; without one, Initialize
// opens its own database.
clsRueckstaende::clsRueckstaende(Connection& connection)
    : registration_(QStringLiteral("clsRueckstaende")), connection_(&connection) {}

clsRueckstaende::~clsRueckstaende() = default;

// The list owns the entry; the returned pointer holds until the entry is removed or Initialize
// clears the list. With an empty sKey the entry can be reached by position only.
clsRueckstand* clsRueckstaende::Add(const QString& Key, long KundenID, Cents SummeEUR, Cents SummeATS,
                                    const QString& sKey) {
    auto entry = std::make_unique<clsRueckstand>();
    entry->Key = Key;
    entry->KundenID(KundenID);
    entry->SummeEUR(SummeEUR);
    entry->SummeATS(SummeATS);
    clsRueckstand* added = entry.get();
    // A key added twice is found at its first entry, as a scan would find it.
    if (!sKey.isEmpty() && !indexByKey_.contains(sKey))
        indexByKey_.insert(sKey, int(entries_.size()));
    // Must come after the index insert, which takes the size before the append as the new
    // position.
    entries_.push_back({sKey, std::move(entry)});
    return added;
}

// Returns a zero-based position, or -1 if nothing matches. A string is taken as a key, so "3" does
// not mean the third entry; other values are one-based positions, so 1 gives 0.
int clsRueckstaende::indexOf(const QVariant& indexOrKey) const {
    if (!indexOrKey.isValid())
        return -1;
    if (indexOrKey.typeId() == QMetaType::QString) {
        QString key = indexOrKey.toString();
        // Some callers write the key as "#4711": the same customer.
        if (key.startsWith(QLatin1Char('#')))
            key = key.mid(1) + QLatin1Char('#');
        if (key.isEmpty())
            return -1;
        return indexByKey_.value(key, -1);
    }
    bool ok = false;
    const int index = indexOrKey.toInt(&ok);
    if (!ok || index < 1 || index > Count())
        return -1;
    return index - 1;
}

clsRueckstand* clsRueckstaende::Item(const QVariant& indexOrKey) const {
    const int index = indexOf(indexOrKey);
    return index < 0 ? nullptr : entries_[size_t(index)].value.get();
}

// Builds the key form Initialize stores, such as "4711#"; the bare number would be taken as a
// position.
clsRueckstand* clsRueckstaende::ItemByKundenID(long kundenId) const {
    return Item(QVariant(QString::number(kundenId) + QLatin1Char('#')));
}

// An unknown key or position is ignored. Pointers to the removed entry become invalid, those to
// other entries stay good.
void clsRueckstaende::Remove(const QVariant& indexOrKey) {
    const int index = indexOf(indexOrKey);
    if (index < 0)
        return;
    entries_.erase(entries_.begin() + index);
    reindexFrom(size_t(index));
}

void clsRueckstaende::reindexFrom(size_t first) {
    // The entries behind a removed one move up; a key whose first entry was
    // removed is found at its next one, if any.
    for (auto it = indexByKey_.begin(); it != indexByKey_.end();)
        it = it.value() >= int(first) ? indexByKey_.erase(it) : std::next(it);
    // With keys A, B, A, removing the first entry leaves B at 0 and A at 1. Removing B instead
    // keeps A at 0, and the second A is passed over.
    for (size_t i = first; i < entries_.size(); ++i)
        if (!entries_[i].key.isEmpty() && !indexByKey_.contains(entries_[i].key))
            indexByKey_.insert(entries_[i].key, int(i));
}

QList<clsRueckstand*> clsRueckstaende::entries() const {
    QList<clsRueckstand*> list;
    for (const Entry& entry : entries_)
        list.append(entry.value.get());
    return list;
}

// The last selection method called wins, and it takes effect at the next Initialize. The text must
// start with "AND", because selectionCondition cuts off its first three characters whatever they
// are.
void clsRueckstaende::Kundenselektion(const QString& condition) {
    conditionText_ = condition;
    byIds_ = false;
    byRange_ = false;
}

void clsRueckstaende::KundenselektionIDs(const QList<long>& customerIds) {
    customerIds_ = customerIds;
    byIds_ = true;
    byRange_ = false;
    conditionText_.clear();
}

void clsRueckstaende::KundenselektionKNR(const QString& von, const QString& bis) {
    knrVon_ = von;
    knrBis_ = bis;
    byRange_ = true;
    byIds_ = false;
    conditionText_.clear();
}

QString clsRueckstaende::selectionCondition() const {
    if (byIds_) {
        // An empty list must select nobody, and "IN ()" is not valid SQL. The join on DS.ID lets
        // no NULL through, so this condition matches no row.
        if (customerIds_.isEmpty())
            return QStringLiteral(" AND DS.ID IS NULL");
        QStringList ids;
        for (long id : customerIds_)
            ids << SqlValue::Whole(id);
        return QStringLiteral(" AND DS.ID IN (") + ids.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (byRange_) {
        QString condition;
        if (!knrVon_.isEmpty())
            condition += QStringLiteral(" AND DS.KNR >= ") + SqlValue::Text(knrVon_);
        if (!knrBis_.isEmpty())
            condition += QStringLiteral(" AND DS.KNR <= ") + SqlValue::Text(knrBis_);
        return condition;
    }
    // The caller's text begins with "AND": its condition follows.
    if (conditionText_.size() > 1)
        return QStringLiteral(" AND ") + conditionText_.mid(3);
    return QString();
}

void clsRueckstaende::Initialize() {
    entries_.clear();
    indexByKey_.clear();
    if (!datum_.isValid())
        datum_ = Clock::today();

    QString base = QStringLiteral("OP.Inkasso = False AND OP.AusgleichsKZ = False");
    // Customers paying by direct debit carry no arrears on their invoices
    // unless the office asked for it.
    if (clsOption().CheckBoxRegistryValue(QStringLiteral("GuthRueckBeruecksichtigen"), 0) == 0)
        base += QStringLiteral(" AND DS.Rechnungsformular <> 0");
    // The database tells whether an item counts up to Datum and gives its
    // open amounts; each is rounded to cents here before it is summed.
    const QString sql =
        QStringLiteral("SELECT OP.KundenNr, IIf(OP.BelegDatum < ") + Globales::SQLDate(datum_.addDays(1)) +
        QStringLiteral(", 1, 0), OP.Betrag - OP.Zahlungsbetrag, OP.BetragATS - OP.ZahlungATS "
                       "FROM DS INNER JOIN OP ON DS.ID = OP.KundenNr WHERE ") +
        base + selectionCondition() + QStringLiteral(" ORDER BY OP.KundenNr");

    QMap<long, CustomerSums> sums;
    try {
        std::unique_ptr<clsDatabase> ownDb;
        Connection* connection = connection_;
        if (!connection) {
            ownDb = std::make_unique<clsDatabase>();
            connection = &ownDb->GetConnection();
        }
        RecordsetPtr items = connection->OpenForwardOnly(sql);
        for (; !items->Eof(); items->MoveNext()) {
            const long customer = long(items->Value(0).toLongLong());
            const Sums item{Cents::fromAmount(items->Value(2).toDouble()), Cents::fromAmount(items->Value(3).toDouble())};
            CustomerSums& customerSums = sums[customer];
            customerSums.total.eur += item.eur;
            customerSums.total.ats += item.ats;
            // The query compares with the day after Datum, so an item dated on Datum counts
            // whatever its time of day.
            if (items->Value(1).toInt() != 0) {
                customerSums.upToDate.eur += item.eur;
                customerSums.upToDate.ats += item.ats;
                customerSums.hasDated = true;
            }
        }
    } catch (const AppError& error) {
        Globales::ShowMessage(QStringLiteral("Fehler ") + QString::number(error.err.Number) + QLatin1Char('\n') +
                                  error.err.Description,
                              64, QString());
    }

    // The ATS total decides for both currencies. Below 0 the whole total is entered, later items
    // included; above 0 only the sums up to Datum are. With 100.00 up to Datum, a later -30.00
    // still enters 100.00, but a later -130.00 enters -30.00. A total of 0 gives no entry.
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const QString key = QString::number(it.key()) + QLatin1Char('#');
        const CustomerSums& customer = it.value();
        if (customer.total.ats.isNegative())
            Add(key, it.key(), customer.total.eur, customer.total.ats, key);
        else if (!customer.total.ats.isZero() && customer.hasDated)
            Add(key, it.key(), customer.upToDate.eur, customer.upToDate.ats, key);
    }
}
