#include "core/db/SqliteRecordset.h"

#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/JetFunctions.h"
#include "core/db/RecordCriteria.h"
#include "core/base/ProcessValues.h"
#include "core/util/ValueReading.h"

#include <QDateTime>
#include <algorithm>
#include <sqlite3.h>

namespace {

int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "YYYY-MM-DD" or "YYYY-MM-DD hh:mm:ss" (or with T) without the cost of a
// general parser; an invalid QVariant when the text is neither.
QVariant parseIsoDate(const char* p, int n) {
    if ((n != 10 && n < 19) || p[4] != '-' || p[7] != '-')
        return QVariant();
    const QDate date(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
    if (!date.isValid())
        return QVariant();
    if (n == 10)
        return date;
    const QTime time(digits(p + 11, 2), digits(p + 14, 2), digits(p + 17, 2));
    if (!time.isValid() || (p[10] != ' ' && p[10] != 'T'))
        return QVariant();
    return time == QTime(0, 0) ? QVariant(date) : QVariant(QDateTime(date, time));
}

QString columnText(sqlite3_stmt* stmt, int c) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(stmt, c));
}

QVariant readValue(sqlite3_stmt* stmt, int c, JetType jet) {
    const int storage = sqlite3_column_type(stmt, c);
    if (storage == SQLITE_NULL)
        return QVariant();
    switch (jet) {
    case JetType::Text:
    case JetType::Memo:
        return columnText(stmt, c);
    case JetType::Logical:
        if (storage == SQLITE_TEXT) {
            const QString t = columnText(stmt, c);
            return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (t.toDouble() != 0);
        }
        return sqlite3_column_double(stmt, c) != 0;
    case JetType::DateTime:
        if (storage == SQLITE_TEXT) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            const QVariant date = parseIsoDate(bytes, sqlite3_column_bytes(stmt, c));
            return date.isValid() ? date : QVariant(columnText(stmt, c));
        }
        if (const auto moment = Globales::SerialToDate(sqlite3_column_double(stmt, c)))
            return *moment;
        return QVariant();
    case JetType::Long:
    case JetType::Short:
    case JetType::Byte:
    case JetType::AutoIncrement:
        if (storage == SQLITE_INTEGER) {
            const qint64 v = sqlite3_column_int64(stmt, c);
            return v == qint64(int(v)) ? QVariant(int(v)) : QVariant(qlonglong(v));
        }
        break;
    case JetType::Single:
    case JetType::Double:
    case JetType::Currency:
    case JetType::Decimal:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return sqlite3_column_double(stmt, c);
        break;
    case JetType::Binary:
    case JetType::Unknown:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt, c);
        return v == qint64(int(v)) ? QVariant(int(v)) : QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, c);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                          sqlite3_column_bytes(stmt, c));
    default:
        return columnText(stmt, c);
    }
}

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
            return qRound64(value.toDouble());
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
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (ok)
            return n;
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
            const QVariant date = parseIsoDate(bytes.constData(), int(bytes.size()));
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
    Statement stmt(*file_, options_.sql);
    const int first = options_.hiddenRowid ? 1 : 0;
    const int count = sqlite3_column_count(stmt) - first;

    columns_.clear();
    byName_.clear();
    byLowerName_.clear();
    QHash<QString, int> nameUses;
    for (int c = 0; c < count; ++c) {
        Column column;
        const int sc = c + first;
        column.name = QString::fromUtf8(sqlite3_column_name(stmt, sc));
        if (const char* decl = sqlite3_column_decltype(stmt, sc))
            column.jet = JetTypes::fromDeclaration(QString::fromUtf8(decl));
        if (const char* table = sqlite3_column_table_name(stmt, sc))
            column.table = QString::fromUtf8(table);
        if (const char* origin = sqlite3_column_origin_name(stmt, sc))
            column.origin = QString::fromUtf8(origin);
        column.type = JetTypes::adoType(column.jet.type);
        column.size = JetTypes::adoDefinedSize(column.jet);
        ++nameUses[column.name.toLower()];
        columns_.append(column);
    }
    // Columns of the same name from a joined "*" are named "Table.Column".
    for (Column& column : columns_)
        if (nameUses.value(column.name.toLower()) > 1 && !column.table.isEmpty())
            column.name = column.table + '.' + column.name;
    for (int c = 0; c < columns_.size(); ++c) {
        byName_.insert(columns_[c].name, c);
        byLowerName_.insert(columns_[c].name.toLower(), c);
    }

    writable_ = options_.hiddenRowid;
    for (const Column& column : columns_)
        if (!column.table.isEmpty() && column.table.compare(options_.table, Qt::CaseInsensitive) != 0)
            writable_ = false;

    rowidColumn_ = -1;
    lastWriteSql_.clear();
    if (writable_) {
        // A single INTEGER key is the rowid itself.
        ColumnCatalogue& catalogue = file_->catalogue();
        QString key;
        int keys = 0;
        for (const ColumnInfo& info : catalogue.columns(options_.table)) {
            if (info.primaryKey > 0) {
                ++keys;
                if (info.type.type == JetType::Long || info.type.type == JetType::AutoIncrement)
                    key = info.name;
            }
        }
        for (int c = 0; keys == 1 && !key.isEmpty() && c < columns_.size(); ++c)
            if (columns_[c].origin.compare(key, Qt::CaseInsensitive) == 0 && !columns_[c].table.isEmpty())
                rowidColumn_ = c;
    }

    values_.clear();
    rowids_.clear();
    rows_ = 0;
    QVector<JetType> types;
    for (const Column& column : columns_)
        types.append(column.jet.type);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rowids_.append(first ? sqlite3_column_int64(stmt, 0) : 0);
        for (int c = 0; c < count; ++c)
            values_.append(readValue(stmt, c + first, types[c]));
        ++rows_;
    }
    if (rc != SQLITE_DONE)
        DbError::throwSqlite(file_->handle(), rc, options_.source);
    alive_ = QVector<bool>(rows_, true);
    inferComputedTypes();
    edit_ = Edit::None;
    currentDeleted_ = false;
    rebuildOrder();
}

void SqliteRecordset::inferComputedTypes() {
    const int n = columns_.size();
    for (int c = 0; c < n; ++c) {
        Column& column = columns_[c];
        if (column.jet.type != JetType::Unknown)
            continue;
        QVariant sample;
        int longest = 0;
        for (int r = 0; r < rows_; ++r) {
            const QVariant& v = values_[r * n + c];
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
            const QString text = sample.toString();
            const QByteArray bytes = text.toUtf8();
            if (parseIsoDate(bytes.constData(), int(bytes.size())).isValid()) {
                column.type = AdoType::Date;
                column.size = 8;
                column.jet = {JetType::DateTime, 8};
                for (int r = 0; r < rows_; ++r) {
                    QVariant& v = values_[r * n + c];
                    const QByteArray b = v.toString().toUtf8();
                    const QVariant date = parseIsoDate(b.constData(), int(b.size()));
                    if (date.isValid())
                        v = date;
                }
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
}

void SqliteRecordset::rebuildOrder() {
    order_.clear();
    order_.reserve(rows_);
    std::unique_ptr<RecordCriteria> criteria;
    if (!filter_.isEmpty())
        criteria = std::make_unique<RecordCriteria>(filter_,
                                                    [this](const QString& name) { return FieldIndex(name); });
    const int n = columns_.size();
    for (int r = 0; r < rows_; ++r) {
        if (!alive_[r])
            continue;
        if (criteria && !criteria->matches([&](int field) { return values_[r * n + field]; }))
            continue;
        order_.append(r);
    }
    applySort();
    pos_ = 0;
    currentDeleted_ = false;
}

void SqliteRecordset::applySort() {
    if (sort_.trimmed().isEmpty())
        return;
    QVector<QPair<int, bool>> keys; // field, descending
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
        keys.append({field, descending});
    }
    const int n = columns_.size();
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        for (const auto& [field, descending] : keys) {
            const int c = RecordCriteria::compareValues(values_[a * n + field], values_[b * n + field]);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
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
    const Column& column = columns_[index];
    Field field{column.name, column.type, column.size, QVariant()};
    if (edit_ != Edit::None || (!Bof() && !Eof() && !currentDeleted_))
        field.Value = Value(index);
    return field;
}

int SqliteRecordset::FieldIndex(const QString& name) const {
    const auto exact = byName_.constFind(name);
    if (exact != byName_.constEnd())
        return *exact;
    return byLowerName_.value(name.toLower(), -1);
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
        DbError::raise(
            DbError::ItemNotFound,
            QString::fromUtf8(Globales::Lang("Das Feld '%1' ist in der Datensatzgruppe nicht vorhanden.",
                                             "Il campo '%1' non esiste nel recordset."))
                .arg(name));
    return Value(index);
}

QVariant SqliteRecordset::Value(int index) const {
    if (index < 0 || index >= columns_.size())
        DbError::raise(DbError::ItemNotFound, QStringLiteral("Feld %1 nicht gefunden").arg(index));
    if (edit_ != Edit::None)
        return pending_[index];
    return values_[physicalRow() * columns_.size() + index];
}

void SqliteRecordset::SetValue(const QString& name, const QVariant& value) {
    requireWritable();
    const int index = FieldIndex(name);
    if (index < 0)
        (void)Value(name); // reports the unknown field
    if (columns_[index].table.isEmpty())
        DbError::raise(
            DbError::NotUpdatable,
            QStringLiteral("Das Feld '%1' ist berechnet und kann nicht geändert werden.").arg(name));
    if (edit_ == Edit::None) {
        const int row = physicalRow();
        const int n = columns_.size();
        pending_ = QVector<QVariant>(values_.cbegin() + row * n, values_.cbegin() + (row + 1) * n);
        changed_ = QVector<bool>(n, false);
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
            stored[c] = storageValue(pending_[c], columns_[c].jet.type);
        } else if (c != rowidColumn_ && !columns_[c].table.isEmpty()) {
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
        values_.resize(values_.size() + n);
        rowids_.append(rowid);
        alive_.append(true);
        physical = rows_++;
        order_.append(physical);
        pos_ = order_.size() - 1;
        currentDeleted_ = false;
    }
    edit_ = Edit::None;
    if (adding && !complete) {
        rereadRow(physical, rowid); // defaults of the columns not set
        return;
    }
    for (int c = 0; c < n; ++c) {
        if (changed_[c])
            values_[physical * n + c] = fieldValue(stored[c], columns_[c].jet.type);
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
        names.append(ColumnCatalogue::quoted(columns_[c].origin));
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
    for (const Column& column : columns_)
        names.append(column.table.isEmpty() ? QStringLiteral("NULL")
                                            : ColumnCatalogue::quoted(column.origin));
    const QString sql = QStringLiteral("SELECT ") + names.join(',') + QStringLiteral(" FROM ") +
                        ColumnCatalogue::quoted(options_.table) + QStringLiteral(" WHERE rowid=?");
    Statement stmt(*file_, sql);
    sqlite3_bind_int64(stmt, 1, rowid);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c)
            if (!columns_[c].table.isEmpty())
                values_[physical * n + c] = readValue(stmt, c, columns_[c].jet.type);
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
    currentDeleted_ = true;
}

bool SqliteRecordset::Find(const QString& criteria, int skipRows, bool forward) {
    requireOpen();
    finishPendingEdit();
    const RecordCriteria test(criteria, [this](const QString& name) { return FieldIndex(name); });
    const int n = columns_.size();
    int i = pos_;
    if (currentDeleted_ && !forward)
        --i;
    if (i < 0)
        i = forward ? 0 : -1;
    if (i > order_.size())
        i = order_.size();
    i += forward ? skipRows : -skipRows;
    currentDeleted_ = false;
    for (; i >= 0 && i < order_.size(); i += forward ? 1 : -1) {
        const int r = order_[i];
        if (test.matches([&](int field) { return values_[r * n + field]; })) {
            pos_ = i;
            return true;
        }
    }
    pos_ = forward ? order_.size() : -1;
    return false;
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
    const int at = order_.indexOf(bookmark.toInt());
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
    alive_.clear();
    order_.clear();
    rows_ = 0;
}

bool SqliteRecordset::IsOpen() const {
    return open_;
}

QString SqliteRecordset::Source() const {
    return options_.source;
}
