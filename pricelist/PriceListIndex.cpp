/*
 * Reads table PL once and answers lookups from memory. load() resolves the column positions, turns
 * each row into a PriceListEntry and then fills four hashes that map a key to a position in
 * entries_. Text keys are stored in upper case, and the lookups convert their argument the same
 * way. The positions handed out hold until the next load(), which replaces the entries and
 * rebuilds the hashes together.
 */
#include "pricelist/PriceListIndex.h"

#include "core/db/Connection.h"
#include "core/util/ValueReading.h"

#include <QDate>
#include <algorithm>

namespace {

// Day zero of the OLE date count, which a date field holds when its value is 0; dayAt() treats it
// as no date.
const qint64 kZeroDate = QDate(1899, 12, 30).toJulianDay();

// Column positions resolved once per read.
struct Columns {
    // These members have no initial values, so a column added here must also be assigned in the
    // constructor before entryOf() uses it.
    int id, lnr, code, bezeichnung, gruppe, berechnungAb, berechnungAbNeu, gueltigAb, sonderKehrung, rabatt,
        hauptueberpruefung, sonderBauart;
    std::array<int, 3> preis, preisNeu, zuschlag, zuschlagNeu, zeit, zeitZuschlag;

    explicit Columns(const Recordset& rs) {
        const auto at = [&rs](const QString& name) { return rs.FieldIndex(name); };
        id = at(QStringLiteral("ID"));
        lnr = at(QStringLiteral("LNR"));
        code = at(QStringLiteral("Code"));
        bezeichnung = at(QStringLiteral("Bezeichnung"));
        gruppe = at(QStringLiteral("Gruppe"));
        berechnungAb = at(QStringLiteral("BerechnungAb"));
        berechnungAbNeu = at(QStringLiteral("BerechnungAbNeu"));
        gueltigAb = at(QStringLiteral("GueltigAb"));
        sonderKehrung = at(QStringLiteral("SonderKehrung"));
        rabatt = at(QStringLiteral("Rabatt"));
        hauptueberpruefung = at(QStringLiteral("Hauptueberpruefung"));
        sonderBauart = at(QStringLiteral("SonderBauart"));
        for (int k = 0; k < 3; ++k) {
            // The class number in the column names starts at 1 and the array index at 0: k = 0
            // reads Preis1, Preis1Neu and so on.
            const QString n = QString::number(k + 1);
            preis[k] = at(QStringLiteral("Preis") + n);
            preisNeu[k] = at(QStringLiteral("Preis") + n + QStringLiteral("Neu"));
            zuschlag[k] = at(QStringLiteral("Zuschlag") + n);
            zuschlagNeu[k] = at(QStringLiteral("Zuschlag") + n + QStringLiteral("Neu"));
            zeit[k] = at(QStringLiteral("Zeit") + n);
            zeitZuschlag[k] = at(QStringLiteral("ZeitZuschlag") + n);
        }
    }
};

QVariant valueAt(const Recordset& rs, int column) {
    // A negative position stands for a column the recordset does not have; its value is then
    // invalid and the readers below fall back to their defaults.
    return column < 0 ? QVariant() : rs.Value(column);
}

qint64 wholeAt(const Recordset& rs, int column) {
    // The cast cuts off decimals towards zero; Null and unreadable values give 0.
    return qint64(Globales::ReadNumber(valueAt(rs, column)).value_or(0));
}

double numberAt(const Recordset& rs, int column) {
    return Globales::ReadNumber(valueAt(rs, column)).value_or(0);
}

bool flagAt(const Recordset& rs, int column) {
    return Globales::ReadNumber(valueAt(rs, column)).value_or(0) != 0;
}

Cents amountAt(const Recordset& rs, int column) {
    return Cents::fromValueOrZero(valueAt(rs, column));
}

qint64 dayAt(const Recordset& rs, int column) {
    const QVariant value = valueAt(rs, column);
    if (!value.isValid() || value.isNull())
        return 0;
    const std::optional<QDateTime> moment = Globales::ReadDateTime(value);
    if (!moment)
        return 0;
    const qint64 day = moment->date().toJulianDay();
    // The result 0 is what PriceListEntry::newValuesApply() takes as no new values pending, so day
    // zero must not come through as a real, long past date.
    return day == kZeroDate ? 0 : day;
}

PriceListEntry entryOf(const Recordset& rs, const Columns& c) {
    PriceListEntry e;
    e.id = wholeAt(rs, c.id);
    e.lnr = valueAt(rs, c.lnr).toString();
    // A Null code stays a null string, which load() keeps out of the code hashes; an empty but
    // non-null code is indexed.
    const QVariant code = valueAt(rs, c.code);
    e.code = code.isNull() ? QString() : code.toString();
    e.bezeichnung = valueAt(rs, c.bezeichnung).toString();
    e.gruppe = int(wholeAt(rs, c.gruppe));
    for (int k = 0; k < 3; ++k) {
        e.preis[k] = amountAt(rs, c.preis[k]);
        e.preisNeu[k] = amountAt(rs, c.preisNeu[k]);
        e.zuschlag[k] = UnitRate::fromValueOrZero(valueAt(rs, c.zuschlag[k]));
        e.zuschlagNeu[k] = UnitRate::fromValueOrZero(valueAt(rs, c.zuschlagNeu[k]));
        e.zeit[k] = numberAt(rs, c.zeit[k]);
        e.zeitZuschlag[k] = numberAt(rs, c.zeitZuschlag[k]);
    }
    e.berechnungAb = int(wholeAt(rs, c.berechnungAb));
    e.berechnungAbNeu = int(wholeAt(rs, c.berechnungAbNeu));
    e.gueltigAb = dayAt(rs, c.gueltigAb);
    e.sonderKehrung = flagAt(rs, c.sonderKehrung);
    e.rabatt = flagAt(rs, c.rabatt);
    e.hauptueberpruefung = flagAt(rs, c.hauptueberpruefung);
    e.sonderBauart = wholeAt(rs, c.sonderBauart);
    return e;
}

} // namespace

void PriceListIndex::load(Connection& connection) {
    RecordsetPtr rs = connection.OpenForwardOnly(QStringLiteral("SELECT * FROM PL ORDER BY ID"));
    const Columns columns(*rs);
    // Rows are collected in a local vector, so an exception while reading leaves the previous
    // entries and hashes as they were.
    std::vector<PriceListEntry> entries;
    for (; !rs->Eof(); rs->MoveNext())
        entries.push_back(entryOf(*rs, columns));

    entries_ = std::move(entries);
    byId_.clear();
    byNumber_.clear();
    byCodeId_.clear();
    byCodeListOrder_.clear();
    std::vector<int> listOrder;
    // Runs in ascending ID, as the query sorts, so keeping the first hit of a number or code keeps
    // the lowest ID.
    for (int i = 0; i < size(); ++i) {
        const PriceListEntry& e = entries_[size_t(i)];
        byId_.insert(e.id, i);
        const QString number = e.lnr.toUpper();
        if (!byNumber_.contains(number)) // the first ID stays
            byNumber_.insert(number, i);
        if (!e.code.isNull() && !byCodeId_.contains(e.code.toUpper()))
            byCodeId_.insert(e.code.toUpper(), i);
        listOrder.push_back(i);
    }
    // The stable sort leaves entries with equal Gruppe and LNR in ID order. LNR compares as text,
    // so "10" comes before "9".
    std::stable_sort(listOrder.begin(), listOrder.end(), [this](int a, int b) {
        const PriceListEntry& x = entries_[size_t(a)];
        const PriceListEntry& y = entries_[size_t(b)];
        if (x.gruppe != y.gruppe)
            return x.gruppe < y.gruppe;
        return QString::compare(x.lnr, y.lnr, Qt::CaseInsensitive) < 0;
    });
    for (const int i : listOrder) {
        const PriceListEntry& e = entries_[size_t(i)];
        // With code A on ID 5 in Gruppe 20 and on ID 9 in Gruppe 10, this hash finds ID 9 while
        // byCodeId_ finds ID 5.
        if (!e.code.isNull() && !byCodeListOrder_.contains(e.code.toUpper()))
            byCodeListOrder_.insert(e.code.toUpper(), i);
    }
}

int PriceListIndex::indexOfNumber(const QString& lnr) const {
    // Gives -1 for an unknown number; at() does not check its index, so callers must test for it
    // first.
    return byNumber_.value(lnr.toUpper(), -1);
}

int PriceListIndex::indexOfCodeInListOrder(const QString& code) const {
    return byCodeListOrder_.value(code.toUpper(), -1);
}

int PriceListIndex::indexOfCodeById(const QString& code) const {
    return byCodeId_.value(code.toUpper(), -1);
}
