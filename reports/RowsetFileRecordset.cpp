/*
 * Walks a rowset file forward, one row in memory at a time. open() builds a new reader at the
 * start of the file and reads row 1; from there readRow() is the one step that advances, and it
 * keeps onRow_, position_ and count_ in agreement. Going back therefore means open() and reading
 * forward again. Operations that a forward read cannot serve end in notSupported(), and file
 * errors in fail(), both by exception.
 */
#include "reports/RowsetFileRecordset.h"

#include "core/util/AppError.h"

#include <QDir>

namespace {
const QString kRowsetFileSource = QStringLiteral("RowsetFileRecordset");
}

RowsetFileRecordset::RowsetFileRecordset(const QString& path) : path_(path) {
    start();
}

RowsetFileRecordset::RowsetFileRecordset(const QString& path, const QStringList& convertedColumns)
    : path_(path), convertedColumns_(convertedColumns) {
    start();
}

// The columns are taken over once; a later open() for a rewind leaves them as they are. Of two
// names that differ only in case, the later column gets the index entry.
void RowsetFileRecordset::start() {
    open();
    columns_ = reader_->columns();
    for (int i = 0; i < columns_.size(); ++i)
        indexOf_.insert(columns_.at(i).name.toLower(), i);
}

RowsetFileRecordset::~RowsetFileRecordset() = default;

void RowsetFileRecordset::open() {
    // The reader works on file_, so it goes before the file is closed.
    reader_.reset();
    file_.close();
    file_.setFileName(path_);
    if (!file_.open(QIODevice::ReadOnly))
        fail(file_.errorString());
    reader_ = std::make_unique<RowsetXml::Reader>(file_);
    if (!reader_->open())
        fail(reader_->error());
    // Narrowed before the first readRow(), so that row 1 too is converted for these columns only.
    if (convertedColumns_ && !reader_->convertOnly(*convertedColumns_))
        fail(QStringLiteral("Es fehlt eine der Spalten %1.")
                 .arg(convertedColumns_->join(QStringLiteral(", "))));
    position_ = 0;
    readRow();
}

// With three rows the calls give positions 1, 2 and 3, and the fourth sets count_ to 3. The error
// is checked first, so a walk broken off by a bad row never leaves a short count.
void RowsetFileRecordset::readRow() {
    onRow_ = reader_->next(values_);
    if (!reader_->error().isEmpty())
        fail(reader_->error());
    if (onRow_)
        ++position_;
    else
        count_ = position_; // every walk starts at the first row
}

void RowsetFileRecordset::ReadAllColumns() {
    // open() and not MoveFirst(), which on row 1 would return at once and keep the values of the
    // few columns.
    convertedColumns_.reset();
    open();
}

void RowsetFileRecordset::fail(const QString& reason) const {
    throw AppError(3001,
                   QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                       .arg(QDir::toNativeSeparators(path_), reason),
                   kRowsetFileSource);
}

// Being noreturn, it lets Find() and Bookmark() do without a return value.
void RowsetFileRecordset::notSupported(const char* what) const {
    throw AppError(3251,
                   QStringLiteral("Der Vorgang \"%1\" ist mit dieser Datei nicht möglich.")
                       .arg(QString::fromLatin1(what)),
                   kRowsetFileSource);
}

void RowsetFileRecordset::MoveFirst() {
    // Standing on the first row already: no need to read the file again.
    if (onRow_ && position_ == 1)
        return;
    open();
}

void RowsetFileRecordset::MoveNext() {
    if (!onRow_)
        throw AppError(3021, QStringLiteral("Kein aktueller Datensatz."), kRowsetFileSource);
    readRow();
}

void RowsetFileRecordset::MoveLast() {
    notSupported("MoveLast");
}

void RowsetFileRecordset::MovePrevious() {
    notSupported("MovePrevious");
}

// Running past the end is no error here, unlike in MoveNext(): the loop stops at Eof.
void RowsetFileRecordset::Move(int rows) {
    if (rows < 0)
        notSupported("Move");
    for (int i = 0; i < rows && onRow_; ++i)
        readRow();
}

int RowsetFileRecordset::RecordCount() const {
    // The count uses a file and reader of its own, so the caller's current row stays where it is.
    if (count_ < 0) {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly))
            fail(file.errorString());
        RowsetXml::Reader counter(file);
        if (!counter.open())
            fail(counter.error());
        counter.convertOnly({}); // counting reads no value
        int count = 0;
        QVariantList values;
        while (counter.next(values))
            ++count;
        if (!counter.error().isEmpty())
            fail(counter.error());
        count_ = count;
    }
    return count_;
}

// From row 5, position 7 reads two rows on, while position 3 opens the file again and reads up to
// row 3. A position past the last row ends at Eof.
void RowsetFileRecordset::SetAbsolutePosition(int position) {
    if (position < position_ || !onRow_)
        open();
    while (onRow_ && position_ < position)
        readRow();
}

Field RowsetFileRecordset::FieldAt(int index) const {
    const RowsetXml::Column& column = columns_.at(index);
    // The columns are known also before the first and after the last row.
    return {column.name, column.type, column.size, onRow_ ? values_.value(index) : QVariant()};
}

int RowsetFileRecordset::FieldIndex(const QString& name) const {
    return indexOf_.value(name.toLower(), -1);
}

QStringList RowsetFileRecordset::FieldNames() const {
    QStringList names;
    for (const RowsetXml::Column& column : columns_)
        names << column.name;
    return names;
}

QVariant RowsetFileRecordset::Value(const QString& name) const {
    const int index = FieldIndex(name);
    if (index < 0)
        throw AppError(3265, QStringLiteral("Das Element \"%1\" ist in der Datei nicht vorhanden.").arg(name),
                       kRowsetFileSource);
    return Value(index);
}

QVariant RowsetFileRecordset::Value(int index) const {
    if (!onRow_)
        throw AppError(3021, QStringLiteral("Kein aktueller Datensatz."), kRowsetFileSource);
    return values_.value(index);
}

void RowsetFileRecordset::SetValue(const QString&, const QVariant&) {
    notSupported("SetValue");
}
void RowsetFileRecordset::AddNew() {
    notSupported("AddNew");
}
void RowsetFileRecordset::Update() {
    notSupported("Update");
}
void RowsetFileRecordset::Delete() {
    notSupported("Delete");
}
bool RowsetFileRecordset::Find(const QString&, int, bool) {
    notSupported("Find");
}
void RowsetFileRecordset::SetFilter(const QString& criteria) {
    // Clearing a filter is accepted, as none is ever set.
    if (!criteria.isEmpty())
        notSupported("Filter");
}
void RowsetFileRecordset::SetSort(const QString& orderBy) {
    if (!orderBy.isEmpty())
        notSupported("Sort");
}
QVariant RowsetFileRecordset::Bookmark() const {
    notSupported("Bookmark");
}
void RowsetFileRecordset::SetBookmark(const QVariant&) {
    notSupported("Bookmark");
}
// Columns and a known row count survive; MoveFirst() opens the file again.
void RowsetFileRecordset::Close() {
    reader_.reset();
    file_.close();
    onRow_ = false;
}
