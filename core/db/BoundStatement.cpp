/*
 * Runs one Jet statement many times with typed values in place of its ? marks. The constructor
 * takes the translation from the file's cache or makes it, acquires the prepared SQLite statement
 * and records where each ? ended up; the destructor gives the statement back under the same SQL
 * text. A write goes through run(), which steps it to its end and commits. A read goes through
 * start() and then next() until that returns false or finish() ends it. The column readers look at
 * the row SQLite stands on, so they need a next() that returned true.
 */
#include "core/db/BoundStatement.h"

#include "core/base/ProcessValues.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/JetStatement.h"
#include "core/db/JetTokenizer.h"
#include "core/db/JetTranslator.h"
#include "core/db/RowValues.h"
#include "core/db/SqliteConnection.h"
#include "core/util/ValueReading.h"

#include <cstdio>
#include <optional>
#include <sqlite3.h>

namespace {

// The translations of bound texts share the file's cache with the other
// statements; this mark keeps their keys apart.
const QChar kBoundKey(0x02);

// Index 0 gives ":v1". The constructor looks the parameters up under this same spelling, so the
// two must change together.
QString boundParameterName(int index) {
    return QStringLiteral(":v") + QString::number(index + 1);
}

[[noreturn]] void refuseBinding(const QString& sql, const char* why) {
    DbError::raise(DbError::Command, QString::fromUtf8(why) + QStringLiteral(": ") + sql);
}

// The text with each ? named by its position (:v1, :v2 ...): the translation
// may repeat or move a value, a name still finds it.
QString namedParameters(const QString& jetSql) {
    QList<QPair<int, int>> spans;
    const JetTokens tokens = JetTokenizer::tokenize(jetSql, &spans);
    QString named;
    int copied = 0;
    int count = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != JetToken::Parameter)
            continue;
        // Values are handed over by position alone, so a parameter that brings its own name has no
        // place in the count.
        if (tokens[i].text != QLatin1String("?"))
            refuseBinding(jetSql, "Eine gebundene Anweisung nimmt ihre Werte nur über ?");
        // Everything between two marks is copied untouched: "A = ? AND B = ?" becomes "A = :v1 AND
        // B = :v2". Each span holds the token's start and the position just after it.
        named += QStringView(jetSql).mid(copied, spans[i].first - copied);
        named += boundParameterName(count++);
        copied = spans[i].second;
    }
    named += QStringView(jetSql).mid(copied);
    return named;
}

// The key is built from the text as the caller wrote it, so a hit skips naming, translating and
// the checks. A refused text throws before it is cached and is therefore examined again each time.
std::shared_ptr<const JetStatement> boundTranslation(DatabaseFile& file, const QString& jetSql) {
    const QString key = kBoundKey + jetSql;
    if (std::shared_ptr<const JetStatement> cached = file.cachedTranslation(key))
        return cached;
    auto statement =
        std::make_shared<const JetStatement>(file.translator().translateUncached(namedParameters(jetSql)));
    const bool plainSelect = statement->kind == JetStatement::Kind::Select;
    // The object holds a single prepared statement, so a write that needs several steps or a
    // separate count could not be run by it.
    const bool plainWrite = statement->kind == JetStatement::Kind::Write && statement->steps.size() == 1 &&
                            statement->countSql.isEmpty();
    if (!plainSelect && !plainWrite)
        refuseBinding(jetSql, "Diese Anweisung kann nicht gebunden ausgeführt werden");
    file.cacheTranslation(key, statement);
    return statement;
}

} // namespace

BoundStatement::BoundStatement(Connection& connection, const QString& jetSql) {
    auto* sqlite = dynamic_cast<SqliteConnection*>(&connection);
    if (!sqlite)
        DbError::raise(DbError::Closed,
                       QString::fromUtf8(Globales::Lang("Die Verbindung zur Datenbank ist nicht geöffnet.",
                                                        "La connessione al database non è aperta.")));
    DatabaseFile& file = sqlite->file();
    jetSql_ = jetSql;
    const std::shared_ptr<const JetStatement> statement = boundTranslation(file, jetSql);
    sql_ = statement->kind == JetStatement::Kind::Select ? statement->sql : statement->steps.first();
    stmt_ = file.acquire(sql_);
    // Sharing ownership keeps the file alive until the destructor has given the statement back.
    file_ = sqlite->fileShared();
    owner_ = sqlite;
    writes_ = !sqlite3_stmt_readonly(stmt_);
    // A rowid the translation put in front is SQLite's column 0; callers never see it, and their
    // column 0 is then SQLite's column 1.
    firstColumn_ = statement->kind == JetStatement::Kind::Select && statement->hiddenRowid ? 1 : 0;
    // A statement is constructed again for every row or document it binds:
    // its parameters' names are put together without building strings.
    for (int k = 0;; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, ":v%d", k + 1);
        // SQLite numbers names by first appearance and gives a repeated name one index. If the
        // translation puts :v2 before :v1, parameters_ becomes {2, 1}, and binding value 0 still
        // reaches :v1 wherever it stands.
        const int index = sqlite3_bind_parameter_index(stmt_, name);
        if (index == 0)
            break;
        parameters_.append(index);
    }
    // The search stops at the first missing name. With :v1 and :v3 left it finds one parameter
    // where SQLite counts two, and the statement is refused.
    if (parameters_.size() != sqlite3_bind_parameter_count(stmt_)) {
        // A constructor that throws gets no destructor call, so the statement has to be given back
        // here.
        file.release(sql_, stmt_);
        stmt_ = nullptr;
        refuseBinding(jetSql, "Die Übersetzung der gebundenen Anweisung verliert einen ihrer Werte");
    }
}

BoundStatement::~BoundStatement() {
    if (stmt_)
        file_->release(sql_, stmt_);
}

// Turns the position of a ? into SQLite's index. A position out of range throws; the message
// counts from 1, so index 2 is reported as value 3.
int BoundStatement::parameter(int index) const {
    if (index < 0 || index >= parameters_.size())
        DbError::raise(DbError::Command,
                       QStringLiteral("Die Anweisung hat keinen Wert %1: ").arg(index + 1) + sql_);
    return parameters_[index];
}

// SQLite keeps bound values across a reset, so with one value too few the last ? would silently
// reuse that of the previous run.
void BoundStatement::checkValueCount(int count) const {
    if (count != parameters_.size())
        DbError::raise(DbError::Command, QStringLiteral("Die Anweisung nimmt %1 Werte, gegeben sind %2: ")
                                                 .arg(parameters_.size())
                                                 .arg(count) +
                                             sql_);
}

void BoundStatement::bind(int index, qint64 value) {
    sqlite3_bind_int64(stmt_, parameter(index), value);
}

void BoundStatement::bind(int index, double value) {
    sqlite3_bind_double(stmt_, parameter(index), value);
}

void BoundStatement::bind(int index, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, as the bytes are gone when this method returns.
    // The pointer is not null even for a null QString, which is why that is stored as "" and not
    // as Null.
    sqlite3_bind_text(stmt_, parameter(index), bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void BoundStatement::bind(int index, const QDate& value) {
    if (!value.isValid())
        bind(index, std::nullopt);
    else
        bind(index, value.toString(Qt::ISODate));
}

// Midnight is stored as the bare date, the same text a QDate gives. Other times keep whole
// seconds: 14:30:05.250 is stored as 14:30:05.
void BoundStatement::bind(int index, const QDateTime& value) {
    if (!value.isValid())
        bind(index, std::nullopt);
    else if (value.time() == QTime(0, 0))
        bind(index, value.date());
    else
        bind(index, value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void BoundStatement::bind(int index, std::nullopt_t) {
    sqlite3_bind_null(stmt_, parameter(index));
}

void BoundStatement::bind(int index, const QVariant& value) {
    // Has to come first: the conversions below would turn a missing value into 0, False or an
    // empty text.
    if (!value.isValid() || value.isNull()) {
        bind(index, std::nullopt);
        return;
    }
    if (RowValues::holdsWholeNumber(value)) {
        bind(index, value.toLongLong());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Picks the bool overload, which stores True as -1.
        bind(index, value.toBool());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        bind(index, value.toDouble());
        break;
    case QMetaType::QDate:
        bind(index, value.toDate());
        break;
    case QMetaType::QDateTime:
        bind(index, value.toDateTime());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(stmt_, parameter(index), bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        // Types not listed are stored as their text; one without a conversion to text gives "".
        bind(index, value.toString());
    }
}

// Here the column's type decides the stored form, while bind() goes by the type of the value
// itself.
void BoundStatement::bindAs(int index, const QVariant& value, JetType column) {
    RowValues::bindStorable(stmt_, parameter(index), RowValues::storable(value, column));
}

long BoundStatement::run() {
    finish();
    if (writes_)
        file_->requireWriteAccess(owner_);
    // Stays empty for a read. For a write, commit() is reached only when endStep() has accepted
    // the result; an error leaves the method before it.
    std::optional<DatabaseFile::SingleWrite> write;
    int rc;
    if (writes_) {
        write.emplace(*file_);
        rc = write->step(stmt_);
    } else {
        // Rows of a statement that only reads are stepped over and dropped.
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
        }
    }
    endStep(rc);
    // Taken straight after the step, before the commit can run anything else on the handle.
    const long changes = long(sqlite3_changes(file_->handle()));
    if (write)
        write->commit();
    return changes;
}

// The error is raised while the handle still describes the failed step. The reset follows on both
// ways out, so the statement can be bound and run again after a failure.
void BoundStatement::endStep(int rc) {
    if (rc != SQLITE_DONE) {
        try {
            DbError::throwSqlite(file_->handle(), rc, jetSql_);
        } catch (...) {
            sqlite3_reset(stmt_);
            throw;
        }
    }
    sqlite3_reset(stmt_);
}

// Steps nothing yet; the first next() fetches the first row. Writes are refused because only run()
// checks write access and commits.
void BoundStatement::start() {
    if (writes_)
        refuseBinding(sql_, "Eine schreibende Anweisung liefert keine Zeilen");
    finish();
    reading_ = true;
}

bool BoundStatement::next() {
    // SQLite would start a finished statement over when stepped again, and a loop would see the
    // first row once more.
    if (!reading_)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // Cleared before endStep(), which may throw, so a failed read counts as ended too.
    reading_ = false;
    endStep(rc);
    return false;
}

// A SELECT left between rows keeps its read transaction open; the reset releases it.
void BoundStatement::finish() {
    if (reading_)
        sqlite3_reset(stmt_);
    reading_ = false;
}

int BoundStatement::columnCount() const {
    return sqlite3_column_count(stmt_) - firstColumn_;
}

// With a leading rowid and three SQLite columns, columnCount() is 2: columns 0 and 1 map to 1 and
// 2, and 2 throws.
int BoundStatement::sqliteColumn(int column) const {
    if (column < 0 || column >= columnCount())
        DbError::raise(DbError::ItemNotFound, QStringLiteral("Feld %1 nicht gefunden").arg(column));
    return column + firstColumn_;
}

bool BoundStatement::isNull(int column) const {
    return sqlite3_column_type(stmt_, sqliteColumn(column)) == SQLITE_NULL;
}

qint64 BoundStatement::integer(int column) const {
    return sqlite3_column_int64(stmt_, sqliteColumn(column));
}

double BoundStatement::number(int column) const {
    return sqlite3_column_double(stmt_, sqliteColumn(column));
}

Cents BoundStatement::amount(int column) const {
    const int c = sqliteColumn(column);
    switch (sqlite3_column_type(stmt_, c)) {
    case SQLITE_NULL:
        return Cents();
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return Cents::fromAmount(sqlite3_column_double(stmt_, c));
    default:
        // text() does the shift for a leading rowid itself, so it gets the caller's column and not
        // c.
        return Cents::fromValueOrZero(text(column));
    }
}

bool BoundStatement::flag(int column) const {
    return RowValues::read(stmt_, sqliteColumn(column), JetType::Logical).toBool();
}

QString BoundStatement::text(int column) const {
    const int c = sqliteColumn(column);
    // The text is asked for before its length, because sqlite3_column_bytes then counts the UTF-8
    // form. The pointer holds only until the next step, hence the copy.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(stmt_, c)) : QString();
}

QDate BoundStatement::date(int column) const {
    return RowValues::read(stmt_, sqliteColumn(column), JetType::DateTime).toDate();
}

QVariant BoundStatement::value(int column) const {
    const int c = sqliteColumn(column);
    // Declared types are looked up once, at the first call, for all SQLite columns including a
    // leading rowid; the list is therefore indexed with c. An expression such as a sum has no
    // declaration and is read as Unknown.
    if (columnTypes_.isEmpty()) {
        for (int k = 0; k < sqlite3_column_count(stmt_); ++k) {
            const char* declared = sqlite3_column_decltype(stmt_, k);
            columnTypes_.append(declared ? JetTypes::fromDeclaration(QString::fromUtf8(declared)).type
                                         : JetType::Unknown);
        }
    }
    return RowValues::read(stmt_, c, columnTypes_[c]);
}

// SQLite keeps this per connection, so it must be read before another insert runs on the same
// handle.
qint64 BoundStatement::lastInsertId() const {
    return sqlite3_last_insert_rowid(file_->handle());
}
