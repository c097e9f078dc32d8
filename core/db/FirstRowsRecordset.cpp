/*
 * Serves the first rows of a query from a copy in memory and opens the whole query only when a
 * call needs more than the copy can give. The constructor fills values_ and closes first_, which
 * is still asked for field names and the source. pos_ counts from 0, with -1 before the first row
 * and rows_ after the last one read. all() opens the full recordset, puts it on the same row and
 * keeps it in all_; from then on all_ answers for position and values, and nothing switches back
 * to the copy.
 */
#include "core/db/FirstRowsRecordset.h"

#include "core/base/ProcessValues.h"
#include "core/db/DbErrors.h"

FirstRowsRecordset::FirstRowsRecordset(RecordsetPtr first, int rows, Opener openAll, const QStringList& readAhead)
    : first_(std::move(first)), openAll_(std::move(openAll)) {
    fields_ = first_->FieldCount();
    QVector<int> read;
    if (readAhead.isEmpty()) {
        for (int c = 0; c < fields_; ++c)
            read.append(c);
    } else {
        // Maps a field's index to its place in a stored row, -1 where it is not read ahead. With 5
        // fields and readAhead naming fields 3 and 1, slots_ becomes -1, 1, -1, 0, -1 and
        // readFields_ is 2.
        slots_.fill(-1, fields_);
        for (const QString& name : readAhead)
            if (const int c = first_->FieldIndex(name); c >= 0 && slots_.at(c) < 0) {
                slots_[c] = int(read.size());
                read.append(c);
            }
    }
    readFields_ = int(read.size());
    rows = qMax(1, rows); // so that no rows read means no rows there
    values_.reserve(rows * readFields_);
    while (rows_ < rows && !first_->Eof()) {
        for (const int c : read)
            values_.append(first_->Value(c));
        ++rows_;
        first_->MoveNext();
    }
    // Asked before Close(), while first_ still has its position: 50 rows wanted and exactly 50
    // there gives true, 51 there gives false.
    complete_ = first_->Eof();
    // Finished here: a statement left running would keep the file's read
    // lock as long as the grid is open.
    first_->Close();
    pos_ = rows_ > 0 ? 0 : rows_;
}

FirstRowsRecordset::~FirstRowsRecordset() = default;

Recordset& FirstRowsRecordset::all() const {
    requireOpen();
    if (!all_) {
        RecordsetPtr opened = openAll_();
        // Bof is reached by stepping back from the first row; an empty result has no row to step
        // back from.
        if (pos_ < 0) {
            opened->MoveFirst();
            if (!opened->Eof())
                opened->MovePrevious();
        } else if (pos_ >= rows_ && complete_) {
            if (opened->RecordCount() > 0) {
                opened->MoveLast();
                opened->MoveNext();
            }
        } else if (pos_ >= rows_) {
            // Absolute positions count from 1, so rows_ is the last row copied and one step
            // further is the row pos_ stands for: with 50 copied, row 51.
            opened->SetAbsolutePosition(rows_);
            opened->MoveNext();
        } else {
            opened->SetAbsolutePosition(pos_ + 1);
        }
        // Stored only once positioned: if opening or moving throws, all_ stays empty and the copy
        // goes on serving from pos_.
        all_ = std::move(opened);
    }
    return *all_;
}

bool FirstRowsRecordset::servesItself() const {
    // False after Close() too, so calls that then fall through to all() get the Closed error from
    // requireOpen().
    return !all_ && open_;
}

bool FirstRowsRecordset::pastFirstRows() const {
    return servesItself() && !complete_ && pos_ >= rows_;
}

void FirstRowsRecordset::requireOpen() const {
    if (!open_)
        DbError::raise(DbError::Closed,
                       QStringLiteral("Der Vorgang ist für ein geschlossenes Objekt nicht zulässig."));
}

void FirstRowsRecordset::noCurrentRow() const {
    DbError::raise(
        DbError::NoCurrentRecord,
        QString::fromUtf8(Globales::Lang("BOF oder EOF ist True, oder der aktuelle Datensatz wurde gelöscht.",
                                         "BOF o EOF è True, oppure il record corrente è stato eliminato.")));
}

void FirstRowsRecordset::requireRow() const {
    requireOpen();
    if (pos_ < 0 || pos_ >= rows_)
        noCurrentRow();
}

int FirstRowsRecordset::RowsKnown() const {
    return all_ ? all_->RecordCount() : rows_;
}

bool FirstRowsRecordset::AllRowsKnown() const {
    return all_ || complete_;
}

bool FirstRowsRecordset::Eof() const {
    if (all_)
        return all_->Eof();
    // The copy ends here but the query went on when it was read, so the whole query is opened to
    // answer.
    if (pastFirstRows())
        return all().Eof();
    return !open_ || rows_ == 0 || pos_ >= rows_;
}

bool FirstRowsRecordset::Bof() const {
    if (all_)
        return all_->Bof();
    return !open_ || rows_ == 0 || pos_ < 0;
}

void FirstRowsRecordset::MoveFirst() {
    if (servesItself())
        pos_ = 0;
    else
        all().MoveFirst();
}

void FirstRowsRecordset::MoveLast() {
    if (servesItself() && complete_)
        pos_ = rows_ - 1;
    else
        all().MoveLast();
}

void FirstRowsRecordset::MoveNext() {
    if (!servesItself() || pastFirstRows()) {
        all().MoveNext();
        return;
    }
    if (rows_ == 0 || pos_ >= rows_)
        noCurrentRow();
    // Off the last row read, the recordset stands on the row after it; the
    // whole query is opened only when that row is looked at, so walking a
    // page that ends with the first rows costs nothing more.
    ++pos_;
}

void FirstRowsRecordset::MovePrevious() {
    if (!servesItself()) {
        all().MovePrevious();
        return;
    }
    if (rows_ == 0 || pos_ < 0)
        noCurrentRow();
    --pos_;
}

void FirstRowsRecordset::Move(int rows) {
    if (servesItself()) {
        const int target = qMax(-1, pos_ + rows);
        // With 50 rows copied and pos_ at 45, Move(10) gives 55: a complete copy stops at 50,
        // which is Eof, and otherwise the whole query is opened and moved. Move(-60) stops at -1,
        // which is Bof.
        if (target < rows_ || complete_) {
            pos_ = qMin(target, rows_);
            return;
        }
    }
    all().Move(rows);
}

int FirstRowsRecordset::RecordCount() const {
    if (servesItself() && complete_)
        return rows_;
    return all().RecordCount();
}

int FirstRowsRecordset::AbsolutePosition() const {
    if (all_)
        return all_->AbsolutePosition();
    if (pastFirstRows())
        return all().AbsolutePosition();
    return open_ && pos_ >= 0 && pos_ < rows_ ? pos_ + 1 : -1;
}

void FirstRowsRecordset::SetAbsolutePosition(int position) {
    if (servesItself() && position >= 1 && position <= rows_)
        pos_ = position - 1;
    else
        all().SetAbsolutePosition(position);
}

int FirstRowsRecordset::FieldCount() const {
    return fields_;
}

Field FirstRowsRecordset::FieldAt(int index) const {
    if (all_ || pastFirstRows())
        return all().FieldAt(index);
    const bool onRow = open_ && pos_ >= 0 && pos_ < rows_;
    // A field not read ahead has no stored value, so the full recordset is opened on this row.
    if (onRow && index >= 0 && index < fields_ && slotOf(index) < 0)
        return all().FieldAt(index);
    Field field = first_->FieldAt(index);
    if (onRow)
        field.Value = values_.at(pos_ * readFields_ + slotOf(index));
    return field;
}

int FirstRowsRecordset::FieldIndex(const QString& name) const {
    return first_->FieldIndex(name);
}

QStringList FirstRowsRecordset::FieldNames() const {
    return first_->FieldNames();
}

QVariant FirstRowsRecordset::Value(const QString& name) const {
    if (all_ || pastFirstRows())
        return all().Value(name);
    const int index = FieldIndex(name);
    if (index < 0)
        DbError::raiseFieldNotFound(name);
    return Value(index);
}

QVariant FirstRowsRecordset::Value(int index) const {
    if (all_ || pastFirstRows())
        return all().Value(index);
    if (index < 0 || index >= fields_)
        DbError::raise(DbError::ItemNotFound, QStringLiteral("Feld %1 nicht gefunden").arg(index));
    requireRow();
    // Rows lie one after another in values_: pos_ 2 with 3 fields read and slot 1 is element 7.
    if (const int slot = slotOf(index); slot >= 0)
        return values_.at(pos_ * readFields_ + slot);
    return all().Value(index);
}

void FirstRowsRecordset::SetValue(const QString& name, const QVariant& value) {
    all().SetValue(name, value);
}

void FirstRowsRecordset::AddNew() {
    all().AddNew();
}

void FirstRowsRecordset::Update() {
    all().Update();
}

void FirstRowsRecordset::CancelUpdate() {
    // An edit can exist only in all_, since AddNew() and SetValue() open it; without it there is
    // nothing to cancel.
    if (all_)
        all_->CancelUpdate();
}

void FirstRowsRecordset::Delete() {
    all().Delete();
}

bool FirstRowsRecordset::EditMode() const {
    return all_ && all_->EditMode();
}

bool FirstRowsRecordset::Find(const QString& criteria, int skipRows, bool forward) {
    return all().Find(criteria, skipRows, forward);
}

void FirstRowsRecordset::SetFilter(const QString& criteria) {
    // Clearing a filter that was not set is no reason to open the whole query.
    if (criteria.isEmpty() && !all_)
        return;
    all().SetFilter(criteria);
}

QString FirstRowsRecordset::Filter() const {
    return all_ ? all_->Filter() : QString();
}

void FirstRowsRecordset::SetSort(const QString& orderBy) {
    if (orderBy.isEmpty() && !all_)
        return;
    all().SetSort(orderBy);
}

QString FirstRowsRecordset::Sort() const {
    return all_ ? all_->Sort() : QString();
}

void FirstRowsRecordset::Requery() {
    all().Requery();
}

bool FirstRowsRecordset::ResyncCurrent() {
    return all_ ? all_->ResyncCurrent() : true;
}

QVariant FirstRowsRecordset::Bookmark() const {
    // A bookmark comes from the full recordset, so merely reading one opens it.
    return all().Bookmark();
}

void FirstRowsRecordset::SetBookmark(const QVariant& bookmark) {
    all().SetBookmark(bookmark);
}

void FirstRowsRecordset::Close() {
    if (all_)
        all_->Close();
    // all_ is kept though closed, so Eof() and IsOpen() go on asking it.
    open_ = false;
    values_.clear();
}

bool FirstRowsRecordset::IsOpen() const {
    return all_ ? all_->IsOpen() : open_;
}

QString FirstRowsRecordset::Source() const {
    return first_->Source();
}
