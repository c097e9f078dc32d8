/*
 * Keeps one customer's rows of a findings table, shows them in a grid and stores what a modal
 * editor hands back. Choosing a customer leads to reopen(), which runs the prepared statement,
 * gives the model the new recordset and makes the first row current. An editor registers its
 * controls through FormControls and then calls back into store(), which checks the input, settles
 * conflicts with other workstations, writes in a transaction and reads the rows again. The current
 * row of records_ is shared state: it decides which row is filled, updated or opened, so code that
 * calls reopen() must find its row again by ID. The changed_ flag tells openEditor whether the
 * grid needs refilling.
 */
#include "findings/FindingList.h"

#include "core/binding/BoundValues.h"
#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/base/ProcessValues.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/DbErrors.h"
#include "core/db/FirstRowsRecordset.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "findings/BusyPointer.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace {

// Handed to FirstRowsRecordset as the number of rows to read in one pass before the full recordset
// is needed.
constexpr int kRowsReadAtOnce = 64;

// A list whose item data is the value (a catalogue pick) with nothing chosen.
bool isUnpickedList(const QWidget* control) {
    // An editable drop-down also stands at index -1 when its text was typed or left empty, but
    // there the text is the value, so it does not count as unpicked.
    const auto* list = qobject_cast<const QComboBox*>(control);
    return list && !list->isEditable() && list->currentIndex() < 0;
}

// The rows of one bound read as a forward-only recordset, for
// FirstRowsRecordset to keep: the values come straight from the statement,
// the fields' names and types from the same query opened once. Nothing but
// walking forward is offered; closing ends the read.
class BoundRowsRecordset final : public Recordset {
public:
    // The statement must have been queried already, since the first row is fetched here. Both
    // references are kept, not copied: the statement and the field recordset have to outlive this
    // object.
    BoundRowsRecordset(BoundStatement& rows, const Recordset& fields, QString source)
        : rows_(rows), fields_(fields), source_(std::move(source)) {
        row_ = rows_.next();
    }
    ~BoundRowsRecordset() override { Close(); }

    bool Eof() const override { return !row_; }
    bool Bof() const override { return false; }
    void MoveFirst() override { refuse("MoveFirst"); }
    void MoveLast() override { refuse("MoveLast"); }
    void MoveNext() override {
        requireRow();
        row_ = rows_.next();
    }
    void MovePrevious() override { refuse("MovePrevious"); }
    // Stepping past the end raises as soon as there is no row left. On the first of two rows,
    // Move(3) reaches the second, then Eof, and the third step fails in requireRow().
    void Move(int rows) override {
        if (rows < 0)
            refuse("Move");
        for (int i = 0; i < rows; ++i)
            MoveNext();
    }
    // The number of rows is not known while reading forward, so -1 is returned instead of a count.
    int RecordCount() const override { return -1; }
    int AbsolutePosition() const override { return -1; }
    void SetAbsolutePosition(int) override { refuse("AbsolutePosition"); }
    int FieldCount() const override { return fields_.FieldCount(); }
    // Works without a current row, unlike Value(): name and type come from the field recordset,
    // and the value is replaced only while a row is there.
    Field FieldAt(int index) const override {
        Field field = fields_.FieldAt(index);
        if (row_)
            field.Value = rows_.value(index);
        return field;
    }
    int FieldIndex(const QString& name) const override { return fields_.FieldIndex(name); }
    QStringList FieldNames() const override { return fields_.FieldNames(); }
    QVariant Value(const QString& name) const override {
        const int index = FieldIndex(name);
        if (index < 0)
            DbError::raiseFieldNotFound(name);
        return Value(index);
    }
    QVariant Value(int index) const override {
        if (index < 0 || index >= FieldCount())
            DbError::raise(DbError::ItemNotFound, QStringLiteral("Feld %1 nicht gefunden").arg(index));
        requireRow();
        return rows_.value(index);
    }
    void SetValue(const QString&, const QVariant&) override { refuse("SetValue"); }
    void AddNew() override { refuse("AddNew"); }
    void Update() override { refuse("Update"); }
    void CancelUpdate() override {}
    void Delete() override { refuse("Delete"); }
    bool EditMode() const override { return false; }
    bool Find(const QString&, int, bool) override { refuse("Find"); }
    void SetFilter(const QString&) override { refuse("Filter"); }
    QString Filter() const override { return {}; }
    void SetSort(const QString&) override { refuse("Sort"); }
    QString Sort() const override { return {}; }
    void Requery() override { refuse("Requery"); }
    QVariant Bookmark() const override { refuse("Bookmark"); }
    void SetBookmark(const QVariant&) override { refuse("Bookmark"); }
    // The statement is finished only if a row is still current, so a second Close(), such as the
    // destructor's after an explicit one, does not end a read started on the same statement since.
    void Close() override {
        if (row_)
            rows_.finish();
        row_ = false;
        open_ = false;
    }
    bool IsOpen() const override { return open_; }
    QString Source() const override { return source_; }

private:
    void requireRow() const {
        if (!row_)
            DbError::raise(DbError::NoCurrentRecord,
                           QString::fromUtf8(Globales::Lang(
                               "BOF oder EOF ist True, oder der aktuelle Datensatz wurde gelöscht.",
                               "BOF o EOF è True, oppure il record corrente è stato eliminato.")));
    }
    // Being [[noreturn]] is what lets Bookmark() above call it without returning a value.
    [[noreturn]] void refuse(const char* what) const {
        DbError::raise(DbError::NotUpdatable,
                       QString::fromUtf8(Globales::Lang("Die Datensatzgruppe geht nur vorwärts und ist "
                                                        "schreibgeschützt (%1): %2",
                                                        "Il recordset va solo in avanti ed è di sola lettura "
                                                        "(%1): %2"))
                           .arg(QLatin1String(what), source_));
    }

    BoundStatement& rows_;
    const Recordset& fields_;
    QString source_;
    bool row_ = false;
    bool open_ = true;
};

} // namespace

// The grid's field list is made of the computed columns' reads, the ID and the columns that name a
// field; a column without one is skipped. The single row opened at the end gives records_ the
// table's fields before a customer is chosen. If that fails, records_ stays null, which the
// methods using the current row test for.
FindingList::FindingList(std::unique_ptr<FindingRows> rows, QString orderColumn, QList<RecordsetColumn> columns,
                         const QStringList& computedReads, const QString& className)
    : rows_(std::move(rows)), orderColumn_(std::move(orderColumn)), gridFields_(computedReads),
      db_(std::make_unique<clsDatabase>()), registration_(className) {
    const QString key = QStringLiteral("ID");
    gridFields_.append(key);
    for (const RecordsetColumn& column : columns)
        if (!column.field.isEmpty())
            gridFields_.append(column.field);
    model_.SetColumns(columns);
    model_.SetKeyField(key);
    try {
        records_ = db_->GetConnection().OpenRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + rows_->Table());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

FindingList::~FindingList() {
    // The model works on a plain pointer to records_, so it lets go while the recordset still
    // exists.
    model_.SetRecordset(nullptr);
}

void FindingList::reopen() {
    try {
        // A customer has a handful of rows: they are read in one pass and
        // kept, the full recordset is opened only for more of them or for a
        // search (a row found after a save).
        const QString sql = RowsQuery(QString::number(kundeId_));
        Connection& connection = db_->GetConnection();
        // Prepared once and reused for later customers. Doing it at the first read instead of in
        // the constructor also means that the virtual RowsQuery reaches a derived class's version.
        // The field recordset is closed at once; it serves for names and types only.
        if (!customerRows_) {
            customerFields_ = connection.OpenForwardOnly(sql);
            customerFields_->Close();
            customerRows_ = std::make_unique<BoundStatement>(connection, RowsQuery(QStringLiteral("?")));
        }
        customerRows_->query(qint64(kundeId_));
        // The lambda holds its own copy of the SQL text because it can be called long after this
        // method has returned.
        RecordsetPtr rows = std::make_unique<FirstRowsRecordset>(
            std::make_unique<BoundRowsRecordset>(*customerRows_, *customerFields_, sql), kRowsReadAtOnce,
            [this, sql] { return db_->GetConnection().OpenRecordset(sql); }, gridFields_);
        // The model switches to the new recordset before the assignment below destroys the old
        // one; the other way round it would point to a deleted object.
        model_.SetRecordset(rows.get());
        records_ = std::move(rows);
        if (records_->RecordCount() > 0)
            records_->MoveFirst();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// Called with a number and with "?": for customer 42 the condition reads "WHERE IDKunde=42", for
// the prepared statement "WHERE IDKunde=?". An override must handle both forms and keep a single
// placeholder, since reopen() binds one value.
QString FindingList::RowsQuery(const QString& kunde) const {
    return QStringLiteral("SELECT * FROM ") + rows_->Table() + QStringLiteral(" WHERE IDKunde=") + kunde + QStringLiteral(" ORDER BY ") + orderColumn_ + QStringLiteral(" ASC;");
}

void FindingList::KundeID(long id) {
    kundeId_ = id;
    reopen();
}

void FindingList::KundeChange(long id) {
    KundeID(id);
    setUpGrid();
    FillContainer();
}

// Errors count as no current row and are not reported. The callers treat 0 as "nothing to do", so
// 0 can't serve as the ID of a real row.
long FindingList::CurrentID() const {
    try {
        if (!records_ || records_->RecordCount() == 0 || records_->Eof() || records_->Bof())
            return 0;
        return long(records_->Value(QStringLiteral("ID")).toLongLong());
    } catch (const AppError&) {
        return 0;
    }
}

void FindingList::Container(QTableView* grid) {
    grid_ = grid;
    setUpGrid();
}

void FindingList::setUpGrid() {
    if (!grid_)
        return;
    // True once per grid, although this runs after every customer change, save and delete. Without
    // the test the resize signal would be connected again each time.
    if (grid_->model() != &model_) {
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid_->setSelectionMode(QAbstractItemView::SingleSelection);
        grid_->setAlternatingRowColors(true);
        grid_->verticalHeader()->hide();
        RecordsetModel::ShowIn(*grid_, model_);
        // The stored widths are loaded before the signal is connected, so loading them does not
        // trigger a save of the same widths.
        Globales::LoadCoolGridColumnWidths(grid_);
        connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this] { Globales::SaveCoolGridColumnWidths(grid_); });
    }
}

void FindingList::FillContainer() {
    if (grid_)
        model_.Refresh();
}

void FindingList::FillForm() {
    if (!records_ || records_->Eof() || records_->Bof())
        return;
    Globales::FillControlsFromRecord(controls_, rows_->Table(), *records_);
}

// Picks line edits whose tag names this table. Type "N" gets "0", or an empty text if the box is
// marked "emptyWhenNew"; type "A" is emptied. The comparison is exact, so "A0" matches neither and
// is left out.
QList<NewBoxText> NewBoxTexts(const QList<QWidget*>& controls, const QString& table) {
    QList<NewBoxText> boxes;
    clsTag tag;
    for (QWidget* control : controls) {
        tag.TagDivide(Globales::TagOf(control));
        auto* box = qobject_cast<QLineEdit*>(control);
        if (!box || tag.Location() != u"DB" || tag.DBTable() != table)
            continue;
        if (tag.ControlType() == u"N")
            boxes.append({box, control->property("emptyWhenNew").toBool() ? QString() : QStringLiteral("0"), false});
        else if (tag.ControlType() == u"A")
            boxes.append({box, QString(), true});
    }
    return boxes;
}

void ShowNewBoxTexts(const QList<NewBoxText>& boxes) {
    // A box that shows the text already keeps it: setting it again would
    // lay the box out anew for nothing.
    for (const NewBoxText& one : boxes) {
        if (one.box->text() == one.text)
            continue;
        if (one.cleared)
            one.box->clear();
        else
            one.box->setText(one.text);
    }
}

void PrepareNewBoxes(const QList<QWidget*>& controls, const QString& table) {
    ShowNewBoxTexts(NewBoxTexts(controls, table));
}

void FindingList::FillNeu() {
    PrepareNewBoxes(controls_, rows_->Table());
}

// Controls are converted one at a time so that an unpicked list can be left out on its own. With
// no model chosen, IDFabrikat is missing from the values, and an update built from them does not
// mention that column.
ColumnValues FindingList::valuesToStore(bool adding) const {
    ColumnValues values;
    for (const auto& [control, field] : Globales::BoundFields(controls_, rows_->Table())) {
        if (isUnpickedList(control))
            continue;
        const ColumnValues one = Globales::ValuesToStore({control}, rows_->Table(), adding);
        values.append(one);
    }
    return values;
}

// Used when the user's decision on another workstation's change calls for the stored values. If
// the row is gone, the controls keep what they show.
void FindingList::reload(long id) {
    reopen();
    if (findId(id))
        FillForm();
}

// The steps run from harmless to final: is there something to store, is the input valid, did
// someone else change the row, and only then the write. Each early return leaves the database
// untouched.
bool FindingList::store(bool adding) {
    if (controls_.isEmpty())
        return false;
    const long id = adding ? 0 : CurrentID();
    if (!adding && id == 0)
        return false;
    if (!Globales::FieldsCanBeStored(controls_, rows_->Table(), records_.get()))
        return false;
    if (!adding && Globales::DecideOnOtherChanges(controls_, rows_->Table(), db_->GetConnection(), id,
                                                  [this, id] { reload(id); }) != Globales::SaveDecision::Save)
        return false;
    // Collected after the decision above, because its callback can refill the controls.
    const ColumnValues values = valuesToStore(adding);
    long stored = id;
    try {
        TransactionScope transaction(db_->GetConnection());
        if (adding)
            stored = long(rows_->Insert(db_->GetConnection(), values));
        else if (!rows_->Update(db_->GetConnection(), id, values)) {
            // Rolled back before the message, so the transaction does not stay open while the user
            // reads it.
            transaction.rollback();
            Globales::ShowMessage(QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz "
                                                 "gelöscht. Es wurde nichts gespeichert."),
                                  MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
            return false;
        }
        transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    // Set only after the commit, so a failed or refused save does not make openEditor read the
    // rows again.
    changed_ = true;
    // Reading again makes the first row current, so the stored row is looked up by ID. For a new
    // row this also makes it the current one, which openEditor relies on when the window closes.
    reopen();
    if (findId(stored)) {
        // The next save compares with what this one stored.
        Globales::RememberShownValues(controls_, rows_->Table());
        Globales::RememberRowAsRead(controls_, rows_->Table(), *records_);
    }
    return true;
}

bool FindingList::CreateFromForm() {
    return store(true);
}

bool FindingList::SaveFromForm() {
    return store(false);
}

// The search starts from the first row, whichever row was current. After false, callers can't
// count on the former position.
bool FindingList::findId(long id) {
    try {
        if (!records_ || records_->RecordCount() == 0)
            return false;
        records_->MoveFirst();
        return records_->Find(QStringLiteral("ID = ") + QString::number(id));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

void FindingList::openEditor(bool neu) {
    std::unique_ptr<QDialog> editor;
    {
        // The block ends the busy pointer before the modal window starts; it covers just the
        // building of the editor.
        BusyPointer busy;
        editor = NewEditor(neu);
    }
    changed_ = false;
    Interaction::current().runModal(*editor);
    editor.reset();
    if (changed_) {
        BusyPointer busy;
        // Taken before reopen(), which goes back to the first row. If row 17 was saved as the
        // third in the list, findId(17) returns to it.
        const long current = CurrentID();
        reopen();
        findId(current);
        setUpGrid();
        FillContainer();
    }
    changed_ = false;
}

void FindingList::ShowNeu() {
    openEditor(true);
}

// A grid row is turned into an ID through the model and made current first, because the editor
// works on the current row. Key 0 means there is no such row. If the row is still missing after
// reading again, no editor opens.
void FindingList::ShowDetail(int gridRow) {
    if (gridRow >= 0) {
        const long id = long(model_.KeyAt(gridRow).toLongLong());
        if (id == 0)
            return;
        if (!findId(id)) {
            reopen(); // changed at another workstation: read again
            if (!findId(id))
                return;
        }
    }
    if (CurrentID() == 0)
        return;
    openEditor(false);
}

// The rows are read again even when deleting failed, so the grid shows what the table holds.
// Afterwards the first remaining row is current.
void FindingList::Delete(int gridRow) {
    BusyPointer busy;
    const long id = gridRow >= 0 ? long(model_.KeyAt(gridRow).toLongLong()) : CurrentID();
    if (id == 0)
        return;
    try {
        rows_->Delete(db_->GetConnection(), id);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    reopen();
    setUpGrid();
    FillContainer();
}
