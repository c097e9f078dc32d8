/*
 * Keeps the measurements of one installation in a recordset and connects them with a grid, the
 * detail window's controls and the database. Rows come in through open, which replaces the
 * recordset, remembers its SQL and attaches the grid model again. The windows are reached through
 * openers shared by the whole program; they call back into this object to page, fill and save.
 * Saving and creating raise changed_, which openDetail checks afterwards to bring the grid up to
 * date. KeID has to be set before Initialize, because the standard query is built from it.
 */
#include "installations/clsKDMD.h"

#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/db/RecordCursor.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"
#include "installations/MeasurementGridModel.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>

namespace {

// Compared with the table part of the control tags and passed to the save helpers, so it decides
// which controls are written.
const QString kMeasurementTable = QStringLiteral("KDMessdaten");

// One opener for all instances, empty until it is set. As a function-local static it exists by the
// time of its first use, even if that happens during static initialisation.
clsKDMD::DetailOpener& measurementDetailOpener() {
    static clsKDMD::DetailOpener opener;
    return opener;
}

clsKDMD::OverviewOpener& measurementOverviewOpener() {
    static clsKDMD::OverviewOpener opener;
    return opener;
}

// Null when there is no container, when it is not a table view, or when the view carries another
// model; callers test for that.
MeasurementGridModel* measurementModelOf(QWidget* container) {
    auto* grid = qobject_cast<QTableView*>(container);
    return grid ? qobject_cast<MeasurementGridModel*>(grid->model()) : nullptr;
}

// The inner joins drop measurements without installation or customer row, while the LEFT JOIN
// keeps those whose Mes has no entry in KDAnlass. ID and KDID reach the result through
// KDMessdaten.*; the ID columns of DS and KDKesseldaten are not selected, so ID means the
// measurement's own key.
QString measurementsSql(long keId) {
    return QStringLiteral(
               "SELECT DS.KNR, DS.NAME1, DS.NAME2, DS.Vorname, DS.STR, DS.PLZ, DS.ORT, KDKesseldaten.KeNr, "
               "KDKesseldaten.CO2, KDKesseldaten.AV, KDKesseldaten.KundenID, KDMessdaten.*, "
               "KDAnlass.AnlassText "
               "FROM ((DS INNER JOIN KDKesseldaten ON DS.ID = KDKesseldaten.KundenID) INNER JOIN "
               "KDMessdaten ON KDKesseldaten.ID = KDMessdaten.KDID) LEFT JOIN KDAnlass ON KDMessdaten.Mes "
               "= KDAnlass.AnlassNummer WHERE KDKesseldaten.ID = ") +
           QString::number(keId) + QStringLiteral(" ORDER BY KDMessdaten.MDDat DESC , KDMessdaten.Nr;");
}

} // namespace

// Replaces the opener for every instance, those already existing included.
void clsKDMD::SetDetailOpener(DetailOpener opener) {
    measurementDetailOpener() = std::move(opener);
}

void clsKDMD::SetOverviewOpener(OverviewOpener opener) {
    measurementOverviewOpener() = std::move(opener);
}

// If the database object cannot be created, the error is reported and db_ stays null; the object
// still exists, and open then answers false.
clsKDMD::clsKDMD() : registration_(QStringLiteral("clsKDMD")) {
    try {
        db_ = std::make_unique<clsDatabase>();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// The model belongs to the grid and can outlive this object, so it has to let go of the recordset
// before rs_ is destroyed. rs_ is declared after db_ and is therefore released first, while its
// database object still exists.
clsKDMD::~clsKDMD() {
    if (auto* grid = qobject_cast<QTableView*>(container_.data())) {
        Globales::SaveCoolGridColumnWidths(grid);
        if (auto* model = measurementModelOf(grid))
            model->SetRecordset(nullptr);
    }
}

// Runs the query before touching any state: if it fails, the old rows and the old SQL remain. An
// empty result counts as success, so callers that need rows have to check the count.
bool clsKDMD::open(const QString& sql) {
    if (!db_ || !db_->IsOpen())
        return false;
    try {
        RecordsetPtr rows = db_->GetConnection().Execute(sql);
        // The assignment to rs_ below destroys the old recordset, so the model must not point to
        // it any longer. prepareGrid attaches the new one.
        if (auto* model = measurementModelOf(container_))
            model->SetRecordset(nullptr);
        rs_ = std::move(rows);
        letzteSql_ = sql;
        if (rs_->RecordCount() > 0)
            rs_->MoveFirst();
        prepareGrid();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

void clsKDMD::Initialize() {
    open(measurementsSql(keId_));
}

void clsKDMD::Container(QWidget* control) {
    container_ = control;
    prepareGrid();
}

// Called when the container is set and after each successful read, so either may come first.
// Without a table view it does nothing; with no rows read yet the model gets a null recordset.
void clsKDMD::prepareGrid() {
    auto* grid = qobject_cast<QTableView*>(container_.data());
    if (!grid)
        return;
    auto* model = measurementModelOf(grid);
    const bool fresh = !model;
    if (fresh) {
        model = new MeasurementGridModel(grid);
        // Rows 0, 2, 4 are light grey and rows 1, 3, 5 white.
        model->SetRowColour([](const Recordset&, int row) {
            return QVariant(row % 2 == 0 ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::white));
        });
    }
    model->SetRecordset(rs_.get());
    // Done only when the model is new: connecting again at each read would open the detail window
    // several times for one double click.
    if (fresh) {
        RecordsetModel::ShowIn(*grid, *model);
        Globales::LoadCoolGridColumnWidths(grid);
        QObject::connect(grid, &QTableView::doubleClicked, grid,
                         [this](const QModelIndex& index) { ShowDetail(index.row()); });
    }
}

void clsKDMD::FillContainer() {
    if (auto* model = measurementModelOf(container_))
        model->Refresh();
}

bool clsKDMD::Eof() const {
    return !rs_ || rs_->Eof();
}

// Keeps the new rows only if there are some. Otherwise the previous query is run again, which puts
// the current row back to the first one.
bool clsKDMD::Selection(const QString& sql) {
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    // Copied beforehand, because open overwrites letzteSql_ even when the result is empty.
    const QString previous = letzteSql_;
    if (open(sql) && rs_->RecordCount() > 0)
        return true;
    open(previous);
    return false;
}

// --- Windows ----------------------------------------------------------------

void clsKDMD::openDetail(bool neu) {
    // Cleared first so that it reflects this window only. It is checked as soon as the opener
    // returns, so the opener must not return before the user has finished.
    changed_ = false;
    Globales::MouseNormal();
    if (measurementDetailOpener())
        measurementDetailOpener()(*this, neu);
    if (!changed_)
        return;
    if (neu) {
        // CreateFromForm has made the new row current. Its key is read before open, which goes
        // back to the first row.
        const long id = ID();
        open(letzteSql_);
        moveToId(id);
    } else {
        FillContainer();
    }
}

// Takes the key from the grid row and moves the recordset to it, since the detail window shows the
// recordset's current row and not the grid's selection.
void clsKDMD::ShowDetail(int gridRow) {
    auto* model = measurementModelOf(container_);
    if (!model || gridRow < 0)
        return;
    Globales::MouseBusy();
    moveToId(model->Value(gridRow, QStringLiteral("ID")).toLongLong());
    openDetail(false);
}

// The id is looked up among the loaded measurements, just as in ShowDetail; keId_ is not changed.
void clsKDMD::ShowDetailKesselID(long id) {
    Globales::MouseBusy();
    moveToId(id);
    openDetail(false);
}

void clsKDMD::ShowNeu() {
    Globales::MouseBusy();
    openDetail(true);
}

void clsKDMD::ShowUebersicht() {
    Initialize();
    changed_ = false;
    Globales::MouseNormal();
    if (measurementOverviewOpener())
        measurementOverviewOpener()(*this);
    // The callback belongs to the window that has just ended, so it is dropped before a later
    // Refresh could call it.
    refreshOverview_ = nullptr;
}

void clsKDMD::Refresh() {
    Initialize();
    if (refreshOverview_)
        refreshOverview_();
}

// --- The detail window --------------------------------------------------------

void clsKDMD::FillForm() {
    if (!rs_ || rs_->Eof() || rs_->Bof())
        return;
    clsTag tag;
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() != QLatin1String("DB") ||
            (tag.DBTable() != kMeasurementTable && tag.DBTable() != QLatin1String("KDKesseldaten")))
            continue;
        const QString type = tag.ControlType();
        QVariant decimals;
        // A trailing digit in the type is the number of decimals: N2 gives 2, while N and A leave
        // it Null.
        if (!type.isEmpty() && type.back().isDigit())
            decimals = type.back().digitValue();
        Globales::SetControlFromField(control, tag.DBField(), *rs_, decimals);
    }
}

// Presets the line edits bound to KDMessdaten for a new measurement: N becomes 0, N2 is formatted
// with the pattern 0.00, and A is emptied. Other types and controls keep their content.
void clsKDMD::FillNeu() {
    clsTag tag;
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() != QLatin1String("DB") || tag.DBTable() != kMeasurementTable ||
            !qobject_cast<QLineEdit*>(control))
            continue;
        const QString type = tag.ControlType();
        if (type == QLatin1String("N"))
            control->setProperty("text", QStringLiteral("0"));
        else if (type.size() == 2 && type.front() == QLatin1Char('N') && type.back().isDigit())
            control->setProperty(
                "text", Globales::Format(0.0, QStringLiteral("0.") +
                                                  QString(type.back().digitValue(), QLatin1Char('0'))));
        else if (type == QLatin1String("A"))
            control->setProperty("text", QString());
    }
}

bool clsKDMD::SaveFromForm() {
    // The list reads its rows when it visits them: a row deleted elsewhere
    // since has no key there any more, but the window knows the one it showed.
    const long id = ID() != 0 ? ID() : Globales::RowKeyAsRead(formControls_, kMeasurementTable).toLongLong();
    if (id == 0 || !db_ || formControls_.isEmpty())
        return false;
    // Asked outside the save's transaction: nobody waits while the user decides.
    if (Globales::DecideOnOtherChanges(formControls_, kMeasurementTable, db_->GetConnection(), id,
                                       [this, id] {
                                           // The order matters: open goes to the first row, so the
                                           // measurement has to be found again before FillForm
                                           // shows the current row.
                                           open(letzteSql_.isEmpty() ? measurementsSql(keId_) : letzteSql_);
                                           moveToId(id);
                                           FillForm();
                                       }) != Globales::SaveDecision::Save)
        return false;
    bool stored = false;
    try {
        TransactionScope transaction(db_->GetConnection());
        RecordsetPtr record = db_->GetConnection().OpenRecordset(
            QStringLiteral("SELECT * FROM KDMessdaten WHERE ID = ") + QString::number(id));
        stored = Globales::SaveControlsToRecord(formControls_, kMeasurementTable, *record, false);
        // Commit is reached only when the controls were written; a refusal or an error leaves the
        // block without it.
        if (stored)
            transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        stored = false;
    }
    if (!stored)
        return false;
    changed_ = true;
    // The measurement is already committed here, so a failed reread does not turn the save into a
    // failure.
    try {
        rs_->Requery();
    } catch (const AppError&) {
    }
    moveToId(id);
    return true;
}

// The new row is the one the insert created (its own key), whatever its
// date and number: a measurement saved without a number is found as well.
bool clsKDMD::CreateFromForm() {
    // Number fields are checked before a transaction is opened, so invalid input writes nothing.
    if (!db_ || formControls_.isEmpty() ||
        !Globales::NumberFieldsAreNumbers(formControls_, kMeasurementTable))
        return false;
    // The current row decides the installation, and keId_ is used only when there is none. With
    // keId_ 7 and a current row whose KDID is 9, the new measurement belongs to 9.
    const long installation =
        Eof() || (rs_ && rs_->Bof()) ? keId_ : FeldByName(QStringLiteral("KDID")).toLongLong();
    long newId = 0;
    try {
        TransactionScope transaction(db_->GetConnection());
        RecordsetPtr record =
            db_->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM KDMessdaten WHERE ID = 0"));
        if (Globales::SaveControlsToRecord(formControls_, kMeasurementTable, *record, true)) {
            // The insert comes first and the installation is added by a second update. Both lie in
            // one transaction, so the row is not committed without its KDID.
            newId = record->Value(QStringLiteral("ID")).toLongLong();
            record->SetValue(QStringLiteral("KDID"), qint64(installation));
            record->Update();
        }
        if (newId != 0)
            transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        // The error may come after the key was read, for example in Update, so the key is reset to
        // mark the failure.
        newId = 0;
    }
    if (newId == 0)
        return false;
    changed_ = true;
    open(letzteSql_.isEmpty() ? measurementsSql(keId_) : letzteSql_);
    moveToId(newId);
    return true;
}

// --- Moving and reading ---------------------------------------------------------

bool clsKDMD::Naechster(bool fill) {
    return page(true, fill);
}

bool clsKDMD::Vorheriger(bool fill) {
    return page(false, fill);
}

// One row forward or back; at either end the row stays and the answer is false.
bool clsKDMD::page(bool forward, bool fill) {
    if (RecordCursor::Count(rs_.get()) == 0)
        return false;
    const bool moved = RecordCursor::Step(rs_.get(), forward);
    // The form is refilled even if the row did not move, which replaces text typed but not saved.
    if (fill)
        FillForm();
    return moved;
}

void clsKDMD::MoveFirst() {
    RecordCursor::MoveFirst(rs_.get());
}

void clsKDMD::MoveNext() {
    RecordCursor::MoveNext(rs_.get());
}

bool clsKDMD::Find(const QString& criteria) {
    return RecordCursor::Find(rs_.get(), criteria);
}

// The callers here do not check the answer, so an id outside the loaded rows goes unreported.
bool clsKDMD::moveToId(long id) {
    return RecordCursor::MoveToId(rs_.get(), id);
}

// Searches the database by keId_, not the loaded rows, so after a Selection it can return an ID
// that is not among them. The number is cut to an integer: 3.7 searches for 3.
long clsKDMD::FindeMessdatum(const QDate& day, const QString& number) {
    const std::optional<double> nr = Globales::ReadNumberText(number);
    if (!db_ || !nr || !day.isValid())
        return 0;
    try {
        RecordsetPtr found = db_->GetConnection().Execute(
            QStringLiteral("Select ID From KDMessdaten where KDMessdaten.KDID = ") + QString::number(keId_) +
            QStringLiteral(" and KDMessdaten.MDDat = ") + Globales::SQLDate(day) +
            QStringLiteral(" and KDMessdaten.Nr = ") + QString::number(qint64(*nr)) + QLatin1Char(';'));
        if (found->Eof())
            return 0;
        const long id = found->Value(0).toLongLong();
        moveToId(id);
        return id;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

QVariant clsKDMD::FeldByName(const QString& column) const {
    return RecordCursor::Value(rs_.get(), column);
}

// Positions start at 0 and follow the select list: with the standard query 0 is KNR. Positions
// outside the range and a missing current row give an invalid QVariant.
QVariant clsKDMD::FeldByNumber(int position) const {
    if (!rs_ || rs_->Eof() || rs_->Bof() || position < 0 || position >= rs_->FieldCount())
        return {};
    try {
        return rs_->Value(position);
    } catch (const AppError&) {
        return {};
    }
}

int clsKDMD::Count() const {
    return RecordCursor::Count(rs_.get());
}

// A Null value converts to 0, which SaveFromForm takes as having no current row.
long clsKDMD::ID() const {
    return FeldByName(QStringLiteral("ID")).toLongLong();
}

int clsKDMD::Loeschen() {
    auto* grid = qobject_cast<QTableView*>(container_.data());
    auto* model = measurementModelOf(container_);
    if (!grid || !model || !grid->selectionModel() || grid->selectionModel()->selectedRows().isEmpty())
        return 2;
    QModelIndexList rows = grid->selectionModel()->selectedRows();
    // Qt does not promise any order for the selected rows; sorting makes the first entry the
    // topmost marked row.
    std::sort(rows.begin(), rows.end());
    const long id = model->Value(rows.first().row(), QStringLiteral("ID")).toLongLong();
    try {
        db_->GetConnection().Execute(QStringLiteral("DELETE * FROM KDMessdaten WHERE ID = ") +
                                     QString::number(id) + QLatin1Char(';'));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    QCoreApplication::processEvents();
    // Runs the last query again, after a failed delete too, and leaves the first row current.
    open(letzteSql_);
    QCoreApplication::processEvents();
    return 0;
}
