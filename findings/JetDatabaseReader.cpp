/*
 * Reads the tables of a Jet 4 database file through the mdbtools library. Open first checks the
 * file's header itself, then lets the library open the file and read its catalogue; the other
 * calls look tables up in that catalogue. ReadRows resolves the wanted columns, then hands the
 * rows one by one to a visitor, with values taken straight from the library's page buffer. Open
 * and ReadRows report a failure by returning false and keeping a message in error_.
 */
#include "findings/JetDatabaseReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <cmath>
#include <mdbtools.h>

namespace {

// The page size of Jet 4, used both to check the file's length and to keep values within one page.
constexpr qint64 kPageSize = 4096;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Money and numeric columns are reported as Number, yet ReadRows delivers them as text through the
// library's conversion.
JetDatabaseReader::Type typeOf(int code) {
    switch (code) {
    case MDB_BOOL: return JetDatabaseReader::Type::Boolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return JetDatabaseReader::Type::Whole;
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_MONEY:
    case MDB_NUMERIC: return JetDatabaseReader::Type::Number;
    case MDB_DATETIME: return JetDatabaseReader::Type::Date;
    case MDB_TEXT: return JetDatabaseReader::Type::Text;
    case MDB_MEMO: return JetDatabaseReader::Type::Memo;
    default: return JetDatabaseReader::Type::Other;
    }
}

// The whole part counts days from 30 December 1899 and the fraction is the time of day, which runs
// forward even for negative values. So 2.5 is 1 January 1900 at 12:00, and -1.25 is 29 December
// 1899 at 06:00.
QDateTime fromJetDate(double value) {
    const double whole = std::trunc(value);
    const qint64 milliseconds = std::llround(std::fabs(value - whole) * 86400000.0);
    // UTC has no clock changes, so adding the milliseconds cannot shift the time of day.
    const QDateTime day(QDate(1899, 12, 30).addDays(static_cast<qint64>(whole)), QTime(0, 0), Qt::UTC);
    return day.addMSecs(milliseconds);
}

// Reads the first page's signature before the library sees the file, so a
// foreign or short file gets a message of ours and nothing else.
QString headerProblem(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(shown(path));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(shown(path), file.errorString());
    const QByteArray head = file.read(0x20);
    // The length is tested first, so the bytes read here and the version byte at 0x14 are sure to
    // be there.
    if (head.size() < 0x20 || head.at(0) != 0 || !head.mid(4, 15).startsWith("Standard Jet DB"))
        return QStringLiteral("Die Datei %1 ist keine Jet-Datenbank (.mdb).").arg(shown(path));
    if (head.at(0x14) != MDB_VER_JET4)
        return QStringLiteral("Die Datei %1 ist keine Jet-4-Datenbank (Access 2000 bis 2003).").arg(shown(path));
    // A file cut short seldom ends on a page boundary. The smallest size accepted is 12288 bytes;
    // 12300 is refused because 12 bytes are left over.
    if (file.size() < 3 * kPageSize || file.size() % kPageSize != 0)
        return QStringLiteral("Die Datei %1 ist unvollständig oder beschädigt.").arg(shown(path));
    return QString();
}

} // namespace

// Owns the library's handle and closes it. The catalogue entries that table() returns belong to
// that handle and must not be used after it is gone.
struct JetDatabaseReader::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle() {
        if (mdb)
            mdb_close(mdb);
    }
    MdbCatalogEntry* table(const QString& name) const {
        GPtrArray* catalog = mdb->catalog;
        for (guint i = 0; catalog && i < catalog->len; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
            if (mdb_is_user_table(entry) &&
                QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
                return entry;
        }
        return nullptr;
    }
};

namespace {

// A table definition with its columns, freed with its owner.
struct TableDefinition {
    MdbTableDef* def = nullptr;
    explicit TableDefinition(MdbCatalogEntry* entry) : def(mdb_read_table(entry)) {
        // When the columns cannot be read the definition is freed at once, so a non-null def means
        // that both reads succeeded. column() may be called only then.
        if (def && !mdb_read_columns(def)) {
            mdb_free_tabledef(def);
            def = nullptr;
        }
    }
    ~TableDefinition() {
        if (def)
            mdb_free_tabledef(def);
    }
    TableDefinition(const TableDefinition&) = delete;
    TableDefinition& operator=(const TableDefinition&) = delete;
    MdbColumn* column(guint i) const { return static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i)); }
};

} // namespace

JetDatabaseReader::JetDatabaseReader() = default;
JetDatabaseReader::~JetDatabaseReader() = default;

// Returns false so that a caller can store the message and leave in one statement.
bool JetDatabaseReader::fail(const QString& why) {
    error_ = why;
    return false;
}

bool JetDatabaseReader::Open(const QString& path) {
    // The previous file is closed first, so a failed Open leaves the reader closed and not on the
    // old file.
    handle_.reset();
    path_ = path;
    error_.clear();
    if (const QString problem = headerProblem(path); !problem.isEmpty())
        return fail(problem);
    // Held locally until the catalogue has been read: on failure it closes the file by itself, and
    // handle_ never holds a half-opened one.
    auto handle = std::make_unique<Handle>();
    handle->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!handle->mdb || !mdb_read_catalog(handle->mdb, MDB_TABLE))
        return fail(QStringLiteral("Die Datei %1 ist unvollständig oder beschädigt.").arg(shown(path)));
    handle_ = std::move(handle);
    return true;
}

bool JetDatabaseReader::IsOpen() const {
    return handle_ != nullptr;
}

QStringList JetDatabaseReader::Tables() const {
    QStringList names;
    if (!handle_)
        return names;
    GPtrArray* catalog = handle_->mdb->catalog;
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

// No value is returned when no file is open, the table is missing or its definition cannot be
// read. None of these sets error_.
std::optional<QList<JetDatabaseReader::Column>> JetDatabaseReader::Columns(const QString& table) const {
    MdbCatalogEntry* entry = handle_ ? handle_->table(table) : nullptr;
    if (!entry)
        return std::nullopt;
    TableDefinition definition(entry);
    if (!definition.def)
        return std::nullopt;
    QList<Column> columns;
    for (guint i = 0; i < definition.def->num_cols; ++i) {
        const MdbColumn* column = definition.column(i);
        columns.append({QString::fromUtf8(column->name), typeOf(column->col_type)});
    }
    return columns;
}

// The values come in the order of `columns`, not of the table. One list is refilled for each row,
// so a visitor must copy what it wants to keep.
bool JetDatabaseReader::ReadRows(const QString& table, const QStringList& columns, const RowVisitor& visit) {
    if (!handle_)
        return fail(QStringLiteral("Die Datei %1 ist nicht geöffnet.").arg(shown(path_)));
    MdbCatalogEntry* entry = handle_->table(table);
    if (!entry)
        return fail(QStringLiteral("Die Tabelle %1 fehlt in der Datei %2.").arg(table, shown(path_)));
    TableDefinition definition(entry);
    if (!definition.def)
        return fail(QStringLiteral("Die Tabelle %1 der Datei %2 ist beschädigt.").arg(table, shown(path_)));

    // All columns are resolved before the first row, so a missing one fails before the visitor has
    // been called. The pointers belong to `definition` and live as long as it does.
    std::vector<MdbColumn*> wanted;
    for (const QString& name : columns) {
        MdbColumn* found = nullptr;
        for (guint i = 0; i < definition.def->num_cols && !found; ++i) {
            if (QString::fromUtf8(definition.column(i)->name).compare(name, Qt::CaseInsensitive) == 0)
                found = definition.column(i);
        }
        if (!found)
            return fail(QStringLiteral("Die Spalte %1 fehlt in der Tabelle %2 der Datei %3.")
                            .arg(name, table, shown(path_)));
        wanted.push_back(found);
    }

    MdbHandle* mdb = handle_->mdb;
    std::vector<char> text(static_cast<size_t>(mdb->bind_size) + 1);
    QVariantList values;
    values.reserve(static_cast<qsizetype>(wanted.size()));
    auto damaged = [&] {
        return fail(QStringLiteral("Die Tabelle %1 der Datei %2 ist beschädigt.").arg(table, shown(path_)));
    };
    mdb_rewind_table(definition.def);
    unsigned long read = 0;
    while (mdb_fetch_row(definition.def)) {
        ++read;
        values.clear();
        for (MdbColumn* column : wanted) {
            const int start = column->cur_value_start;
            const int length = column->cur_value_len;
            // Must come before the test for an empty value, since a length of 0 means true here
            // and would otherwise be taken for Null.
            if (column->col_type == MDB_BOOL) {
                values.append(length == 0); // the value is the column's bit in the null mask
                continue;
            }
            // Text without any bytes is delivered as Null too.
            if (length <= 0) {
                values.append(QVariant());
                continue;
            }
            // Keeps the reads below inside the page buffer: a start of 4090 with a length of 8
            // would end at 4098, past 4096. Rows before the damaged one have already been visited,
            // so the caller must be ready to discard them.
            if (start < 0 || start + length > kPageSize)
                return damaged();
            const unsigned char* at = mdb->pg_buf + start;
            switch (column->col_type) {
            case MDB_BYTE: values.append(static_cast<int>(at[0])); break;
            // The step through qint16 restores the sign: 0xFFFF becomes -1 and not 65535.
            case MDB_INT: values.append(static_cast<int>(static_cast<qint16>(mdb_get_int16(mdb->pg_buf, start)))); break;
            case MDB_LONGINT: values.append(static_cast<int>(mdb_get_int32(mdb->pg_buf, start))); break;
            case MDB_FLOAT: values.append(static_cast<double>(mdb_get_single(mdb->pg_buf, start))); break;
            case MDB_DOUBLE: values.append(mdb_get_double(mdb->pg_buf, start)); break;
            case MDB_DATETIME: values.append(fromJetDate(mdb_get_double(mdb->pg_buf, start))); break;
            case MDB_TEXT: {
                const int size = mdb_unicode2ascii(mdb, reinterpret_cast<const char*>(at), static_cast<size_t>(length),
                                                   text.data(), text.size() - 1);
                values.append(QString::fromUtf8(text.data(), size));
                break;
            }
            default: {
                // Memos (also those on their own pages) and the rare other
                // kinds through the library's own conversion.
                char* converted = mdb_col_to_string(mdb, mdb->pg_buf, start, column->col_type, length);
                // A failed conversion gives a null text; g_free accepts a null pointer.
                values.append(converted ? QString::fromUtf8(converted) : QString());
                g_free(converted);
                break;
            }
            }
        }
        // A visitor that returns false ends the reading early, which counts as success and skips
        // the row count below.
        if (!visit(values))
            return true;
    }
    // The fetch loop ends in the same way at the last row and at a page it cannot read, so the
    // count in the table definition decides. If it says 120 and 100 rows came, the table is
    // reported as damaged.
    if (read < static_cast<unsigned long>(definition.def->num_rows))
        return damaged();
    return true;
}
