/*
 * Walks one SQLite statement from start to end and answers for the current row, either from the
 * statement itself or from a batch of rows read ahead when the query has computed columns. The
 * constructor, MoveFirst and Requery all go through run(), which prepares the query and steps onto
 * its first row. Two flags keep the position: row_ says whether the caller has a row,
 * statementRow_ whether the statement has one. They can differ while the batch is walked, because
 * the statement already stands behind it.
 */
#include "core/db/ForwardRecordset.h"

#include "core/base/ProcessValues.h"
#include "core/db/ColumnLayout.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/LiteralNormaliser.h"
#include "core/db/RecordCriteria.h"
#include "core/db/RowValues.h"

#include <sqlite3.h>

ForwardRecordset::ForwardRecordset(std::shared_ptr<DatabaseFile> file, Options options)
    : file_(std::move(file)), options_(std::move(options)) {
    run();
}

ForwardRecordset::~ForwardRecordset() = default;

void ForwardRecordset::run() {
    // If preparing the query throws below, the statement stays null and the recordset counts as
    // closed.
    statement_.reset();
    std::shared_ptr<void> cached;
    statement_ = std::make_unique<Statement>(*file_, options_.sql, &cached);
    LiteralNormaliser::bind(*statement_, options_.parameters);
    // The layout is shared with the keyset recordsets of the same query.
    layout_ = ColumnLayout::of(*file_, *statement_, options_.sql, options_.hiddenRowid, options_.table,
                               options_.columnSources, cached);
    // An empty cached means no layout was kept for this SQL yet, so the one just built is stored
    // for later runs.
    if (!cached)
        file_->setMetadata(options_.sql, *statement_, std::const_pointer_cast<ColumnLayout>(layout_));
    // A copy, because readAhead() writes inferred types into it and the layout is shared with
    // other recordsets.
    columns_ = layout_->columns;
    moved_ = false;
    aheadRows_ = aheadAt_ = 0;
    step();
    if (layout_->hasComputed)
        readAhead();
}

void ForwardRecordset::step() {
    const int rc = sqlite3_step(*statement_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // Both flags fall before the throw, so after a failed step the recordset reports Eof.
        row_ = statementRow_ = false;
        DbError::throwSqlite(file_->handle(), rc, options_.source);
    }
    row_ = statementRow_ = rc == SQLITE_ROW;
}

void ForwardRecordset::readAhead() {
    const int first = options_.hiddenRowid ? 1 : 0;
    ahead_.startRows(int(columns_.size()));
    // Each row must be kept before the next step, since SQLite's column values do not outlive it.
    // With 3 rows and a larger batch the loop ends with aheadRows_ 3 and statementRow_ false.
    while (statementRow_ && aheadRows_ < ColumnLayout::kBatchRows) {
        ahead_.keepNext(aheadRows_++, *statement_, first, columns_);
        step();
    }
    for (int c = 0; c < columns_.size(); ++c) {
        if (columns_[c].jet.type != JetType::Unknown)
            continue;
        QVector<QVariant> values(aheadRows_);
        for (int r = 0; r < aheadRows_; ++r)
            values[r] = ahead_.value(r, c, JetType::Unknown);
        ColumnLayout::inferType(columns_[c], values);
    }
    // The last step() may have set row_ to false at the end of a short result, yet the caller
    // still stands on the first row of the batch.
    row_ = aheadRows_ > 0;
}

void ForwardRecordset::requireOpen() const {
    if (!statement_)
        DbError::raise(DbError::Closed,
                       QStringLiteral("Der Vorgang ist für ein geschlossenes Objekt nicht zulässig."));
}

void ForwardRecordset::requireRow() const {
    requireOpen();
    if (!row_)
        DbError::raise(DbError::NoCurrentRecord,
                       QString::fromUtf8(Globales::Lang(
                           "BOF oder EOF ist True, oder der aktuelle Datensatz wurde gelöscht.",
                           "BOF o EOF è True, oppure il record corrente è stato eliminato.")));
}

void ForwardRecordset::notSupported(const char* what) const {
    DbError::raise(
        DbError::NotUpdatable,
        QString::fromUtf8(Globales::Lang("Die Datensatzgruppe geht nur vorwärts und ist schreibgeschützt "
                                         "(%1): %2",
                                         "Il recordset va solo in avanti ed è di sola lettura (%1): %2"))
            .arg(QLatin1String(what), options_.source));
}

bool ForwardRecordset::Eof() const {
    return !row_;
}

// An empty result is Bof and Eof at once; after walking past the last row only Eof holds.
bool ForwardRecordset::Bof() const {
    return !row_ && !moved_;
}

void ForwardRecordset::MoveFirst() {
    // Before any move the recordset is still on its first row, so the query is not run again.
    requireOpen();
    if (moved_)
        run();
}

void ForwardRecordset::MoveLast() {
    notSupported("MoveLast");
}

void ForwardRecordset::MoveNext() {
    requireRow();
    moved_ = true;
    // With 2 rows read ahead and a third in the statement, the second call takes aheadAt_ to 2 and
    // row_ from statementRow_. The statement already stands on the third row, so stepping here
    // would skip it; the next call steps.
    if (onRowReadAhead()) {
        ++aheadAt_;
        row_ = onRowReadAhead() || statementRow_;
        return;
    }
    step();
}

void ForwardRecordset::MovePrevious() {
    notSupported("MovePrevious");
}

void ForwardRecordset::Move(int rows) {
    if (rows < 0)
        notSupported("Move");
    // From the first of 3 rows, Move(3) ends at Eof, while Move(4) raises in its fourth MoveNext.
    for (int i = 0; i < rows; ++i)
        MoveNext();
}

int ForwardRecordset::RecordCount() const {
    return -1;
}

int ForwardRecordset::AbsolutePosition() const {
    return -1;
}

void ForwardRecordset::SetAbsolutePosition(int) {
    notSupported("AbsolutePosition");
}

int ForwardRecordset::FieldCount() const {
    return int(columns_.size());
}

Field ForwardRecordset::FieldAt(int index) const {
    if (index < 0 || index >= columns_.size())
        DbError::raise(DbError::ItemNotFound, QStringLiteral("Feld %1 nicht gefunden").arg(index));
    const QueryColumn& column = columns_[index];
    Field field{column.name, column.type, column.size, QVariant()};
    // Without a current row the field still gives its name, type and size, with an empty value.
    if (row_)
        field.Value = Value(index);
    return field;
}

int ForwardRecordset::FieldIndex(const QString& name) const {
    return layout_ ? layout_->indexOf(name) : -1;
}

QStringList ForwardRecordset::FieldNames() const {
    QStringList names;
    for (const QueryColumn& column : columns_)
        names.append(column.name);
    return names;
}

QVariant ForwardRecordset::Value(const QString& name) const {
    const int index = FieldIndex(name);
    if (index < 0)
        DbError::raiseFieldNotFound(name);
    return Value(index);
}

QVariant ForwardRecordset::Value(int index) const {
    if (index < 0 || index >= columns_.size())
        DbError::raise(DbError::ItemNotFound, QStringLiteral("Feld %1 nicht gefunden").arg(index));
    requireRow();
    const JetType jet = columns_[index].jet.type;
    // With a hidden rowid the caller's field 0 is the statement's column 1.
    QVariant value = onRowReadAhead()
                         ? ahead_.value(aheadAt_, index, jet)
                         : RowValues::read(*statement_, index + (options_.hiddenRowid ? 1 : 0), jet);
    // Text in a column of known type is not tested here, even when it looks like a date.
    if (jet == JetType::Unknown && value.typeId() == QMetaType::QString) {
        // A computed value that is a date reads as one.
        const QByteArray bytes = value.toString().toUtf8();
        const QVariant date = RowValues::parseIsoDate(bytes.constData(), int(bytes.size()));
        if (date.isValid())
            return date;
    }
    return value;
}

void ForwardRecordset::SetValue(const QString&, const QVariant&) {
    notSupported("SetValue");
}

void ForwardRecordset::AddNew() {
    notSupported("AddNew");
}

// Nothing can be pending, as AddNew and SetValue refuse, so there is nothing to save or cancel.
void ForwardRecordset::Update() {}

void ForwardRecordset::CancelUpdate() {}

void ForwardRecordset::Delete() {
    notSupported("Delete");
}

bool ForwardRecordset::EditMode() const {
    return false;
}

// The search includes the current row, so continuing after a hit needs skipRows 1. Without a match
// the recordset is left at Eof.
bool ForwardRecordset::Find(const QString& criteria, int skipRows, bool forward) {
    requireOpen();
    if (!forward)
        notSupported("Find");
    const RecordCriteria test(criteria, [this](const QString& name) { return FieldIndex(name); });
    for (int i = 0; i < skipRows && row_; ++i)
        MoveNext();
    for (; row_; MoveNext())
        if (test.matches([this](int field) { return Value(field); }))
            return true;
    return false;
}

void ForwardRecordset::SetFilter(const QString& criteria) {
    // A blank criterion asks for no filter, which is already the state here, so it passes.
    if (!criteria.trimmed().isEmpty())
        notSupported("Filter");
}

QString ForwardRecordset::Filter() const {
    return QString();
}

void ForwardRecordset::SetSort(const QString& orderBy) {
    if (!orderBy.trimmed().isEmpty())
        notSupported("Sort");
}

QString ForwardRecordset::Sort() const {
    return QString();
}

void ForwardRecordset::Requery() {
    requireOpen();
    // Unlike MoveFirst, this runs the query even when nothing has moved, binding the same
    // parameters again.
    run();
}

QVariant ForwardRecordset::Bookmark() const {
    notSupported("Bookmark");
}

void ForwardRecordset::SetBookmark(const QVariant&) {
    notSupported("Bookmark");
}

void ForwardRecordset::Close() {
    statement_.reset();
    // FieldAt reads a value whenever row_ is set, so it must fall together with the statement. The
    // columns and layout stay, so field names can still be asked for after closing.
    row_ = statementRow_ = false;
    aheadRows_ = aheadAt_ = 0;
    ahead_.clear();
}

bool ForwardRecordset::IsOpen() const {
    return statement_ != nullptr;
}

QString ForwardRecordset::Source() const {
    return options_.source;
}
