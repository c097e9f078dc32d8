#include "core/db/SqliteRecordset.h"

#include "core/base/ProcessValues.h"
#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/JetFunctions.h"
#include "core/db/LiteralNormaliser.h"
#include "core/db/RecordCriteria.h"
#include "core/db/RowValues.h"
#include "core/util/ValueReading.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <utility>

namespace {

bool isNumberType(JetType jet) {
    return jet == JetType::Single || jet == JetType::Double || jet == JetType::Currency ||
           jet == JetType::Decimal;
}

bool isIntegerType(JetType jet) {
    return jet == JetType::Long || jet == JetType::Short || jet == JetType::Byte ||
           jet == JetType::AutoIncrement;
}

// A value as the column of that type stores it: dates as ISO text, flags as
// -1/0, numbers read with the regional settings. Null is an invalid QVariant.
// A number stored into a whole-number column: rounded half to even, as Jet
// does; a value beyond 64 bits stays a double for the column's check to refuse.
QVariant wholeNumber(double n) {
    const double rounded = std::nearbyint(n);
    if (!(std::fabs(rounded) < 9.2e18))
        return n;
    return qlonglong(rounded);
}

QVariant storageValue(const QVariant& value, JetType jet) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int id = value.typeId();
    if (jet == JetType::Logical) {
        bool flag = value.toBool();
        if (id == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            flag = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                   t.compare(QLatin1String("wahr"), Qt::CaseInsensitive) == 0 ||
                   Globales::ReadNumberText(t).value_or(0) != 0;
        }
        return qlonglong(flag ? -1 : 0);
    }
    if (id == QMetaType::QDate) {
        const QDate date = value.toDate();
        if (date.isValid())
            return date.toString(Qt::ISODate);
    }
    if (id == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        if (moment.isValid())
            return moment.time() == QTime(0, 0) ? moment.date().toString(Qt::ISODate)
                                                : moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (id == QMetaType::QDate || id == QMetaType::QDateTime ||
        (jet == JetType::DateTime && id == QMetaType::QString)) {
        const auto moment = Globales::ReadDateTime(value);
        if (!moment)
            DbError::raise(DbError::Provider,
                           QString::fromUtf8(Globales::Lang("Ungültiges Datum: %1", "Data non valida: %1"))
                               .arg(value.toString()));
        return JetFunctions::isoText(*moment);
    }
    switch (id) {
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        if (isIntegerType(jet))
            return wholeNumber(value.toDouble());
        return value.toDouble();
    case QMetaType::QByteArray:
        return value;
    default:
        break;
    }
    const QString text = value.toString();
    if (isNumberType(jet)) {
        if (const auto n = Globales::ReadNumberText(text.trimmed()))
            return *n;
    } else if (isIntegerType(jet)) {
        // The one reading rule for numbers: "1.030" is 1030 under de_AT.
        if (const auto n = Globales::ReadNumberText(text.trimmed()))
            return wholeNumber(*n);
    }
    return text;
}

void bindStorage(sqlite3_stmt* stmt, int index, const QVariant& storage) {
    switch (storage.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(stmt, index);
        break;
    case QMetaType::LongLong:
        sqlite3_bind_int64(stmt, index, storage.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, storage.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = storage.toByteArray();
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray bytes = storage.toString().toUtf8();
        sqlite3_bind_text(stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
    }
    }
}

// The field value of a stored value, as readValue gives it from the file.
QVariant fieldValue(const QVariant& storage, JetType jet) {
    switch (storage.typeId()) {
    case QMetaType::UnknownType:
        return QVariant();
    case QMetaType::LongLong: {
        const qint64 v = storage.toLongLong();
        if (jet == JetType::Logical)
            return v != 0;
        if (isNumberType(jet))
            return double(v);
        if (jet == JetType::Text || jet == JetType::Memo)
            return QString::number(v);
        return v == qint64(int(v)) ? QVariant(int(v)) : QVariant(qlonglong(v));
    }
    case QMetaType::Double:
        return (jet == JetType::Text || jet == JetType::Memo)
                   ? QVariant(QString::number(storage.toDouble(), 'g', 15))
                   : storage;
    case QMetaType::QString:
        if (jet == JetType::DateTime) {
            const QByteArray bytes = storage.toString().toUtf8();
            const QVariant date = RowValues::parseIsoDate(bytes.constData(), int(bytes.size()));
            if (date.isValid())
                return date;
        }
        return storage;
    default:
        return storage;
    }
}

void step(DatabaseFile& file, sqlite3_stmt* stmt, const QString& sql) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        DbError::throwSqlite(file.handle(), rc, sql);
}

[[noreturn]] void noCurrentRecord() {
    DbError::raise(
        DbError::NoCurrentRecord,
        QString::fromUtf8(Globales::Lang("BOF oder EOF ist True, oder der aktuelle Datensatz wurde gelöscht.",
                                         "BOF o EOF è True, oppure il record corrente è stato eliminato.")));
}

} // namespace

SqliteRecordset::SqliteRecordset(std::shared_ptr<DatabaseFile> file, Options options)
    : file_(std::move(file)), options_(std::move(options)) {}

SqliteRecordset::~SqliteRecordset() = default;

RecordsetPtr SqliteRecordset::empty(const QString& source) {
    std::unique_ptr<SqliteRecordset> rs(new SqliteRecordset());
    rs->options_.source = source;
    return rs;
}

void SqliteRecordset::load() {
    std::shared_ptr<void> cached;
    Statement query(*file_, options_.sql, &cached);
    LiteralNormaliser::bind(query, options_.parameters);
    layout_ = ColumnLayout::of(*file_, query, options_.sql, options_.hiddenRowid, options_.table,
                               options_.columnSources, cached);
    if (!cached)
        file_->setMetadata(options_.sql, query, std::const_pointer_cast<ColumnLayout>(layout_));
    columns_ = layout_->columns;
    writable_ = layout_->writable;
    rowidColumn_ = layout_->rowidColumn;
    lastWriteSql_.clear();
    keyset_ = !layout_->rowSql.isEmpty();

    values_.clear();
    rowids_.clear();
    window_.clear();
    // the first row read with the query is as fresh as the file now
    cacheStamp_ = sqlite3_total_changes64(file_->handle());
    rows_ = 0;
    if (keyset_)
        readKeyset(query);
    else
        readAllRows(query);
    alive_ = QVector<bool>(rows_, true);
    inferComputedTypes();
    edit_ = Edit::None;
    currentDeleted_ = false;
    rebuildOrder();
    if (keyset_ && !order_.isEmpty() && order_[0] == 0 && window_.slotOf(0) >= 0)
        window_.setPositions(0, 1); // a walk from the first row reads on in batches
}

void SqliteRecordset::readKeyset(Statement& query) {
    // The first row comes with its values (a query for one row is read in
    // one step); more rows are read as rowids alone where the layout can.
    int rc = sqlite3_step(query);
    if (rc == SQLITE_ROW) {
        rowids_.append(sqlite3_column_int64(query, 0));
        window_.hold(0, query, 1, columns_);
        rc = sqlite3_step(query);
    }
    if (rc == SQLITE_ROW && !layout_->keysetSql.isEmpty()) {
        sqlite3_reset(query);
        Statement keys(*file_, layout_->keysetSql);
        LiteralNormaliser::bind(keys, options_.parameters);
        rowids_.clear();
        while ((rc = sqlite3_step(keys)) == SQLITE_ROW)
            rowids_.append(sqlite3_column_int64(keys, 0));
        if (rc != SQLITE_DONE)
            DbError::throwSqlite(file_->handle(), rc, options_.source);
    } else {
        while (rc == SQLITE_ROW) {
            rowids_.append(sqlite3_column_int64(query, 0));
            rc = sqlite3_step(query);
        }
        if (rc != SQLITE_DONE)
            DbError::throwSqlite(file_->handle(), rc, options_.source);
    }
    rows_ = rowids_.size();
}

void SqliteRecordset::readAllRows(Statement& query) {
    const int first = options_.hiddenRowid ? 1 : 0;
    const int count = columns_.size();
    int rc;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
        rowids_.append(first ? sqlite3_column_int64(query, 0) : 0);
        for (int c = 0; c < count; ++c)
            values_.append(RowValues::read(query, c + first, std::as_const(columns_)[c].jet.type));
        ++rows_;
    }
    if (rc != SQLITE_DONE)
        DbError::throwSqlite(file_->handle(), rc, options_.source);
}

void SqliteRecordset::inferComputedTypes() {
    if (!layout_->hasComputed)
        return;
    const int n = columns_.size();
    QVector<int> computed;
    for (int c = 0; c < n; ++c)
        if (std::as_const(columns_)[c].jet.type == JetType::Unknown)
            computed.append(c);
    QVector<int> all(rows_);
    for (int r = 0; r < rows_; ++r)
        all[r] = r;
    const QVector<QVector<QVariant>> rows = readColumns(computed, all);
    for (int k = 0; k < computed.size(); ++k) {
        Column& column = columns_[computed[k]];
        QVector<QVariant> values(rows_);
        for (int r = 0; r < rows_; ++r)
            values[r] = rows[r][k];
        inferType(column, values);
        if (column.jet.type != JetType::DateTime)
            continue;
        // Text that holds dates reads as dates.
        window_.clear();
        for (int r = 0; !keyset_ && r < rows_; ++r) {
            QVariant& v = values_[r * n + computed[k]];
            const QByteArray b = v.toString().toUtf8();
            const QVariant date = RowValues::parseIsoDate(b.constData(), int(b.size()));
            if (date.isValid())
                v = date;
        }
    }
}

void SqliteRecordset::inferType(Column& column, const QVector<QVariant>& values) {
    QVariant sample;
    int longest = 0;
    for (const QVariant& v : values) {
        if (!sample.isValid() && v.isValid())
            sample = v;
        if (v.typeId() == QMetaType::QString)
            longest = qMax(longest, int(v.toString().size()));
    }
    switch (sample.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        column.type = AdoType::Integer;
        column.size = 4;
        break;
    case QMetaType::Double:
        column.type = AdoType::Double;
        column.size = 8;
        break;
    case QMetaType::QByteArray:
        column.type = AdoType::LongVarBinary;
        column.size = 1073741823;
        break;
    case QMetaType::QString: {
        const QByteArray bytes = sample.toString().toUtf8();
        if (RowValues::parseIsoDate(bytes.constData(), int(bytes.size())).isValid()) {
            column.type = AdoType::Date;
            column.size = 8;
            column.jet = {JetType::DateTime, 8};
            break;
        }
        column.type = longest > 255 ? AdoType::LongVarWChar : AdoType::VarWChar;
        column.size = longest > 255 ? 1073741823 : 255;
        break;
    }
    default:
        column.type = AdoType::VarWChar;
        column.size = 255;
    }
}

int SqliteRecordset::fetchRow(int physical) const {
    // Rows kept are read again once anything was written on this file.
    const qint64 changes = sqlite3_total_changes64(file_->handle());
    if (changes != cacheStamp_) {
        window_.clear();
        cacheStamp_ = changes;
    }
    const int slot = window_.slotOf(physical);
    if (slot >= 0)
        return slot;
    readWindow(physical);
    return window_.slotOf(physical);
}

void SqliteRecordset::readWindow(int physical) const {
    const int size = int(order_.size());
    const bool current = pos_ >= 0 && pos_ < size && order_[pos_] == physical;
    int first = pos_;
    int count = 1;
    if (current) {
        // Each further step of a walk reads twice as many rows, up to a batch.
        const int grown = qMin(qMax(1, window_.rowCount()) * 2, int(ColumnLayout::kBatchRows));
        if (pos_ == window_.endPosition()) {
            count = qMin(grown, size - pos_);
        } else if (pos_ + 1 == window_.firstPosition()) {
            count = qMin(grown, pos_ + 1);
            first = pos_ - count + 1;
        }
    }
    int physicalRows[ColumnLayout::kBatchRows];
    qint64 rowids[ColumnLayout::kBatchRows];
    if (!current) {
        physicalRows[0] = physical;
        rowids[0] = rowids_[physical];
    } else {
        for (int k = 0; k < count; ++k) {
            physicalRows[k] = order_[first + k];
            rowids[k] = rowids_[physicalRows[k]];
        }
    }
    window_.read(*file_, *layout_, columns_, options_.parameters, {physicalRows, rowids, count},
                 options_.source);
    if (current)
        window_.setPositions(first, first + count);
}

QVariant SqliteRecordset::cell(int physical, int column) const {
    if (keyset_)
        return window_.value(fetchRow(physical), column, columns_[column].jet.type);
    return values_[physical * columns_.size() + column];
}

QVector<QVariant> SqliteRecordset::rowValues(int physical) const {
    const int n = columns_.size();
    if (keyset_) {
        const int slot = fetchRow(physical);
        QVector<QVariant> values(n);
        for (int c = 0; c < n; ++c)
            values[c] = window_.value(slot, c, columns_[c].jet.type);
        return values;
    }
    return QVector<QVariant>(values_.cbegin() + physical * n, values_.cbegin() + (physical + 1) * n);
}

QVector<QVector<QVariant>> SqliteRecordset::readColumns(const QVector<int>& fields,
                                                        const QVector<int>& physicalRows) const {
    QVector<QVector<QVariant>> result(physicalRows.size(), QVector<QVariant>(fields.size()));
    QStringList expressions;
    for (int field : fields)
        expressions.append(keyset_ ? layout_->expressionOf(field) : QString());
    const bool together = keyset_ && physicalRows.size() > 32 && !expressions.contains(QString());
    if (!together) {
        for (int i = 0; i < physicalRows.size(); ++i)
            for (int k = 0; k < fields.size(); ++k)
                result[i][k] = cell(physicalRows[i], fields[k]);
        return result;
    }
    // One pass over the table: cheaper than a lookup per row.
    QHash<qint64, int> wanted;
    wanted.reserve(physicalRows.size());
    for (int i = 0; i < physicalRows.size(); ++i)
        wanted.insert(rowids_[physicalRows[i]], i);
    const QString sql = QStringLiteral("SELECT ") + layout_->rowidSql + QStringLiteral(", ") +
                        expressions.join(QStringLiteral(", ")) + ' ' + layout_->fromClause;
    Statement stmt(*file_, sql);
    LiteralNormaliser::bind(stmt, options_.parameters); // a select item may hold one of the literals
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto found = wanted.constFind(sqlite3_column_int64(stmt, 0));
        if (found == wanted.constEnd())
            continue;
        QVector<QVariant>& row = result[*found];
        for (int k = 0; k < fields.size(); ++k)
            row[k] = RowValues::read(stmt, k + 1, std::as_const(columns_)[fields[k]].jet.type);
    }
    if (rc != SQLITE_DONE)
        DbError::throwSqlite(file_->handle(), rc, options_.source);
    return result;
}

void SqliteRecordset::orderChanged() {
    positionsValid_ = false;
    positions_.clear();
    window_.setPositions(-1, -1);
}

int SqliteRecordset::positionOfRowid(qint64 rowid) {
    if (!positionsValid_) {
        positions_.clear();
        positions_.reserve(order_.size());
        for (int i = 0; i < order_.size(); ++i)
            positions_.insert(rowids_[order_[i]], i);
        positionsValid_ = true;
    }
    return positions_.value(rowid, -1);
}

void SqliteRecordset::rebuildOrder() {
    order_.clear();
    order_.reserve(rows_);
    orderChanged();
    for (int r = 0; r < rows_; ++r)
        if (alive_[r])
            order_.append(r);
    if (!filter_.isEmpty()) {
        const RecordCriteria criteria(filter_, [this](const QString& name) { return FieldIndex(name); });
        const QVector<int> fields = criteria.fields();
        const QVector<QVector<QVariant>> rows = readColumns(fields, order_);
        QVector<int> kept;
        kept.reserve(order_.size());
        for (int i = 0; i < order_.size(); ++i) {
            const QVector<QVariant>& row = rows[i];
            if (criteria.matches([&](int field) { return row[fields.indexOf(field)]; }))
                kept.append(order_[i]);
        }
        order_ = std::move(kept);
    }
    applySort();
    pos_ = 0;
    currentDeleted_ = false;
}

void SqliteRecordset::applySort() {
    if (sort_.trimmed().isEmpty())
        return;
    QVector<QPair<int, bool>> keys; // field, descending
    QVector<int> fields;
    for (const QString& part : sort_.split(',', Qt::SkipEmptyParts)) {
        QStringList words = part.trimmed().split(' ', Qt::SkipEmptyParts);
        bool descending = false;
        if (words.size() > 1 && (words.last().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ||
                                 words.last().compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0)) {
            descending = words.takeLast().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        }
        QString name = words.join(' ');
        if (name.startsWith('[') && name.endsWith(']'))
            name = name.mid(1, name.size() - 2);
        const int field = FieldIndex(name);
        if (field < 0)
            DbError::raise(DbError::ItemNotFound,
                           QStringLiteral("Sortierfeld '%1' nicht gefunden").arg(name));
        keys.append({int(fields.size()), descending});
        fields.append(field);
    }
    const QVector<QVector<QVariant>> rows = readColumns(fields, order_);
    QVector<int> positions(order_.size());
    for (int i = 0; i < positions.size(); ++i)
        positions[i] = i;
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        for (const auto& [key, descending] : keys) {
            const int c = RecordCriteria::compareValues(rows[a][key], rows[b][key]);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
    QVector<int> sorted(order_.size());
    for (int i = 0; i < positions.size(); ++i)
        sorted[i] = order_[positions[i]];
    order_ = std::move(sorted);
    orderChanged();
}

void SqliteRecordset::requireOpen() const {
    if (!open_)
        DbError::raise(DbError::Closed,
                       QStringLiteral("Der Vorgang ist für ein geschlossenes Objekt nicht zulässig."));
}

void SqliteRecordset::requireWritable() const {
    requireOpen();
    if (!writable_)
        DbError::raise(DbError::NotUpdatable, QString::fromUtf8(Globales::Lang(
                                                  "Die Datensatzgruppe kann nicht aktualisiert werden: ",
                                                  "Il recordset non può essere aggiornato: ")) +
                                                  options_.source);
    file_->beforeWrite();
}

int SqliteRecordset::physicalRow() const {
    requireOpen();
    if (currentDeleted_ || pos_ < 0 || pos_ >= order_.size())
        noCurrentRecord();
    return order_[pos_];
}

bool SqliteRecordset::Eof() const {
    return order_.isEmpty() || pos_ >= order_.size();
}

bool SqliteRecordset::Bof() const {
    return order_.isEmpty() || pos_ < 0;
}

void SqliteRecordset::finishPendingEdit() {
    if (edit_ != Edit::None)
        Update();
}

void SqliteRecordset::MoveFirst() {
    requireOpen();
    finishPendingEdit();
    pos_ = 0;
    currentDeleted_ = false;
}

void SqliteRecordset::MoveLast() {
    requireOpen();
    finishPendingEdit();
    pos_ = order_.isEmpty() ? 0 : order_.size() - 1;
    currentDeleted_ = false;
}

void SqliteRecordset::MoveNext() {
    requireOpen();
    finishPendingEdit();
    if (currentDeleted_) {
        currentDeleted_ = false;
        return;
    }
    if (Eof())
        noCurrentRecord();
    ++pos_;
}

void SqliteRecordset::MovePrevious() {
    requireOpen();
    finishPendingEdit();
    currentDeleted_ = false;
    if (Bof())
        noCurrentRecord();
    --pos_;
}

void SqliteRecordset::Move(int rows) {
    requireOpen();
    finishPendingEdit();
    currentDeleted_ = false;
    pos_ = qBound(-1, pos_ + rows, int(order_.size()));
}

int SqliteRecordset::RecordCount() const {
    return order_.size();
}

int SqliteRecordset::AbsolutePosition() const {
    return (Bof() || Eof() || currentDeleted_) ? -1 : pos_ + 1;
}

void SqliteRecordset::SetAbsolutePosition(int position) {
    requireOpen();
    finishPendingEdit();
    if (position < 1 || position > order_.size())
        noCurrentRecord();
    pos_ = position - 1;
    currentDeleted_ = false;
}

int SqliteRecordset::FieldCount() const {
    return columns_.size();
}

Field SqliteRecordset::FieldAt(int index) const {
    if (index < 0 || index >= columns_.size())
        DbError::raise(DbError::ItemNotFound, QStringLiteral("Feld %1 nicht gefunden").arg(index));
    const Column& column = std::as_const(columns_)[index];
    Field field{column.name, column.type, column.size, QVariant()};
    if (edit_ != Edit::None || (!Bof() && !Eof() && !currentDeleted_))
        field.Value = Value(index);
    return field;
}

int SqliteRecordset::FieldIndex(const QString& name) const {
    return layout_ ? layout_->indexOf(name) : -1;
}

int SqliteRecordset::positionOfPhysical(int physical) {
    if (physical < 0 || physical >= rows_)
        return -1;
    const int at = positionOfRowid(rowids_[physical]);
    return at >= 0 && order_[at] == physical ? at : -1;
}

QStringList SqliteRecordset::FieldNames() const {
    QStringList names;
    for (const Column& column : columns_)
        names.append(column.name);
    return names;
}

QVariant SqliteRecordset::Value(const QString& name) const {
    const int index = FieldIndex(name);
    if (index < 0)
        DbError::raiseFieldNotFound(name);
    return Value(index);
}

QVariant SqliteRecordset::Value(int index) const {
    if (index < 0 || index >= columns_.size())
        DbError::raise(DbError::ItemNotFound, QStringLiteral("Feld %1 nicht gefunden").arg(index));
    if (edit_ != Edit::None)
        return pending_[index];
    return cell(physicalRow(), index);
}

void SqliteRecordset::SetValue(const QString& name, const QVariant& value) {
    requireWritable();
    const int index = FieldIndex(name);
    if (index < 0)
        (void)Value(name); // reports the unknown field
    if (std::as_const(columns_)[index].table.isEmpty())
        DbError::raise(
            DbError::NotUpdatable,
            QStringLiteral("Das Feld '%1' ist berechnet und kann nicht geändert werden.").arg(name));
    if (edit_ == Edit::None) {
        pending_ = rowValues(physicalRow());
        changed_ = QVector<bool>(columns_.size(), false);
        edit_ = Edit::Changing;
    }
    pending_[index] = value;
    changed_[index] = true;
}

void SqliteRecordset::AddNew() {
    requireWritable();
    finishPendingEdit();
    pending_ = QVector<QVariant>(columns_.size());
    changed_ = QVector<bool>(columns_.size(), false);
    edit_ = Edit::Adding;
}

void SqliteRecordset::CancelUpdate() {
    edit_ = Edit::None;
    pending_.clear();
    changed_.clear();
}

bool SqliteRecordset::EditMode() const {
    return edit_ != Edit::None;
}

void SqliteRecordset::Update() {
    if (edit_ == Edit::None)
        return;
    requireWritable();
    const bool adding = edit_ == Edit::Adding;
    int physical = -1;
    if (!adding)
        physical = physicalRow();
    writeRow(physical, adding);
}

void SqliteRecordset::writeRow(int physical, bool adding) {
    const int n = columns_.size();
    QVector<int> fields;
    QVector<QVariant> stored(n);
    bool complete = true; // every column of the new row is known without reading it back
    for (int c = 0; c < n; ++c) {
        if (changed_[c]) {
            fields.append(c);
            stored[c] = storageValue(pending_[c], std::as_const(columns_)[c].jet.type);
        } else if (c != rowidColumn_ && !std::as_const(columns_)[c].table.isEmpty()) {
            complete = false;
        }
    }
    qint64 rowid = adding ? 0 : rowids_[physical];
    if (!fields.isEmpty() || adding) {
        Statement stmt(*file_, writeSql(fields, adding));
        for (int k = 0; k < fields.size(); ++k)
            bindStorage(stmt, k + 1, stored[fields[k]]);
        if (!adding)
            sqlite3_bind_int64(stmt, fields.size() + 1, rowid);
        step(*file_, stmt, options_.source);
        if (adding)
            rowid = sqlite3_last_insert_rowid(file_->handle());
    }
    if (adding) {
        if (!keyset_)
            values_.resize(values_.size() + n);
        rowids_.append(rowid);
        alive_.append(true);
        physical = rows_++;
        order_.append(physical);
        pos_ = order_.size() - 1;
        currentDeleted_ = false;
        orderChanged();
    }
    edit_ = Edit::None;
    if (keyset_) {
        // The row is read again from the table when it is next visited.
        window_.drop(physical);
        pending_.clear();
        changed_.clear();
        return;
    }
    if (adding && !complete) {
        rereadRow(physical, rowid); // defaults of the columns not set
        return;
    }
    for (int c = 0; c < n; ++c) {
        if (changed_[c])
            values_[physical * n + c] = fieldValue(stored[c], std::as_const(columns_)[c].jet.type);
        else if (adding)
            values_[physical * n + c] = c == rowidColumn_ ? QVariant(int(rowid)) : pending_[c];
    }
    pending_.clear();
    changed_.clear();
}

QString SqliteRecordset::writeSql(const QVector<int>& fields, bool adding) {
    if (adding == lastWriteAdding_ && fields == lastWriteFields_ && !lastWriteSql_.isEmpty())
        return lastWriteSql_;
    QStringList names;
    for (int c : fields)
        names.append(ColumnCatalogue::quoted(std::as_const(columns_)[c].origin));
    const QString table = ColumnCatalogue::quoted(options_.table);
    if (adding && fields.isEmpty())
        lastWriteSql_ = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES");
    else if (adding)
        lastWriteSql_ = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(',') +
                        QStringLiteral(") VALUES (") +
                        QStringLiteral("?,").repeated(fields.size()).chopped(1) + ')';
    else
        lastWriteSql_ = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                        names.join(QStringLiteral("=?,")) + QStringLiteral("=? WHERE rowid=?");
    lastWriteAdding_ = adding;
    lastWriteFields_ = fields;
    return lastWriteSql_;
}

void SqliteRecordset::rereadRow(int physical, qint64 rowid) {
    const int n = columns_.size();
    QStringList names;
    for (const Column& column : std::as_const(columns_))
        names.append(column.table.isEmpty() ? QStringLiteral("NULL")
                                            : ColumnCatalogue::quoted(column.origin));
    const QString sql = QStringLiteral("SELECT ") + names.join(',') + QStringLiteral(" FROM ") +
                        ColumnCatalogue::quoted(options_.table) + QStringLiteral(" WHERE rowid=?");
    Statement stmt(*file_, sql);
    sqlite3_bind_int64(stmt, 1, rowid);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c)
            if (!std::as_const(columns_)[c].table.isEmpty())
                values_[physical * n + c] = RowValues::read(stmt, c, std::as_const(columns_)[c].jet.type);
            else if (edit_ == Edit::None && !pending_.isEmpty())
                values_[physical * n + c] = pending_[c];
    }
    pending_.clear();
    changed_.clear();
}

void SqliteRecordset::Delete() {
    requireWritable();
    if (edit_ == Edit::Adding) {
        CancelUpdate();
        return;
    }
    CancelUpdate();
    const int physical = physicalRow();
    const QString sql = QStringLiteral("DELETE FROM ") + ColumnCatalogue::quoted(options_.table) +
                        QStringLiteral(" WHERE rowid=?");
    Statement stmt(*file_, sql);
    sqlite3_bind_int64(stmt, 1, rowids_[physical]);
    step(*file_, stmt, sql);
    alive_[physical] = false;
    order_.removeAt(pos_);
    orderChanged();
    window_.drop(physical);
    currentDeleted_ = true;
}

bool SqliteRecordset::Find(const QString& criteria, int skipRows, bool forward) {
    requireOpen();
    finishPendingEdit();
    const RecordCriteria test(criteria, [this](const QString& name) { return FieldIndex(name); });
    int i = pos_;
    if (currentDeleted_ && !forward)
        --i;
    if (i < 0)
        i = forward ? 0 : -1;
    if (i > order_.size())
        i = order_.size();
    i += forward ? skipRows : -skipRows;
    currentDeleted_ = false;
    bool found = false;
    if (findByIndex(test, i, forward, &found))
        return found;
    // The rows from i on, in the direction of the search.
    QVector<int> rows;
    for (int k = i; k >= 0 && k < order_.size(); k += forward ? 1 : -1)
        rows.append(order_[k]);
    const QVector<int> fields = test.fields();
    const QVector<QVector<QVariant>> values = readColumns(fields, rows);
    for (int k = 0; k < rows.size(); ++k) {
        const QVector<QVariant>& row = values[k];
        if (test.matches([&](int field) { return row[fields.indexOf(field)]; })) {
            pos_ = forward ? i + k : i - k;
            return true;
        }
    }
    pos_ = forward ? order_.size() : -1;
    return false;
}

bool SqliteRecordset::findByIndex(const RecordCriteria& test, int from, bool forward, bool* found) {
    int field = -1;
    QVariant constant;
    if (!keyset_ || !test.isEquality(&field, &constant))
        return false;
    const Column& column = std::as_const(columns_)[field];
    if (column.table.isEmpty() || !layout_->indexed.contains(column.origin.toLower()))
        return false;
    const JetType jet = column.jet.type;
    const bool number = constant.typeId() == QMetaType::Int || constant.typeId() == QMetaType::LongLong ||
                        constant.typeId() == QMetaType::Double;
    const bool text = constant.typeId() == QMetaType::QString;
    if (!(number && (isIntegerType(jet) || isNumberType(jet))) &&
        !(text && (jet == JetType::Text || jet == JetType::Memo)))
        return false;
    // The rows of the table that match, by the index; the first of them
    // from `from` on in the recordset's order.
    Statement stmt(*file_, QStringLiteral("SELECT rowid FROM ") + ColumnCatalogue::quoted(options_.table) +
                               QStringLiteral(" WHERE ") + ColumnCatalogue::quoted(column.origin) +
                               QStringLiteral(" = ?1"));
    if (!number)
        bindStorage(stmt, 1, constant.toString());
    else if (constant.typeId() == QMetaType::Double)
        sqlite3_bind_double(stmt, 1, constant.toDouble());
    else
        sqlite3_bind_int64(stmt, 1, constant.toLongLong());
    int best = -1;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int at = positionOfRowid(sqlite3_column_int64(stmt, 0));
        if (at < 0 || (forward ? at < from : at > from))
            continue;
        if (best < 0 || (forward ? at < best : at > best))
            best = at;
    }
    if (rc != SQLITE_DONE)
        DbError::throwSqlite(file_->handle(), rc, options_.source);
    *found = best >= 0;
    pos_ = best >= 0 ? best : (forward ? order_.size() : -1);
    return true;
}

void SqliteRecordset::reorder(QString& setting, const QString& text) {
    requireOpen();
    finishPendingEdit();
    const QString previous = setting;
    setting = text.trimmed();
    try {
        rebuildOrder();
    } catch (...) {
        setting = previous;
        rebuildOrder();
        throw;
    }
}

void SqliteRecordset::SetFilter(const QString& criteria) {
    reorder(filter_, criteria);
}

QString SqliteRecordset::Filter() const {
    return filter_;
}

void SqliteRecordset::SetSort(const QString& orderBy) {
    reorder(sort_, orderBy);
}

QString SqliteRecordset::Sort() const {
    return sort_;
}

void SqliteRecordset::Requery() {
    requireOpen();
    finishPendingEdit();
    if (file_)
        load();
}

QVariant SqliteRecordset::Bookmark() const {
    return physicalRow();
}

void SqliteRecordset::SetBookmark(const QVariant& bookmark) {
    requireOpen();
    finishPendingEdit();
    const int at = bookmark.isValid() && keyset_ ? positionOfPhysical(bookmark.toInt())
                                                 : order_.indexOf(bookmark.toInt());
    if (!bookmark.isValid() || at < 0)
        noCurrentRecord();
    pos_ = at;
    currentDeleted_ = false;
}

void SqliteRecordset::Close() {
    open_ = false;
    edit_ = Edit::None;
    values_.clear();
    rowids_.clear();
    window_.clear();
    alive_.clear();
    order_.clear();
    orderChanged();
    rows_ = 0;
}

bool SqliteRecordset::IsOpen() const {
    return open_;
}

QString SqliteRecordset::Source() const {
    return options_.source;
}
