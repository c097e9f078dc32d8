/*
 * Keeps the installations joined to their customers as one recordset with a current row, and the
 * grid, the paging, the detail form and the openers all work on that row. The rows come from
 * open(), which swaps in a new recordset and remembers its statement in letzteSql_; list() calls
 * it on first need. Searching, sorting and selecting build a new statement and run it through
 * open(), which leaves the first row current, so code that must stay on an installation notes its
 * ID beforehand and calls moveToId() afterwards. Saves go through storeControls(), which checks
 * and writes the tagged controls, and set changed_ for the openers to read.
 */
#include "installations/clsKD.h"

#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/db/RecordCursor.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/ControlTags.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "installations/InstallationGridModel.h"
#include "installations/clsKDMD.h"
#include "installations/frmKDDetail.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTableView>

namespace {

const QString kInstallationTable = QStringLiteral("KDKesseldaten");
// Starts with a space and ends with the semicolon, so it can follow a number directly but must be
// the last piece of a statement.
const QString kDefaultOrder = QStringLiteral(" ORDER BY DS.KNR, KeNr, Datum;");
// Compared with clsFS().Bundesland(). For this value KeNrVergeben looks at the numbers of all
// customers, and storeControls saves without asking it.
constexpr int kSalzburg = 5;

// The search condition and order of a grid column (from 2 to 16).
struct InstallationSearchColumn {
    const char* column; // the column the condition and sort name
    const char* order;  // the order of a search
};
// Indexed by grid column minus 2: column 2 takes the first entry, column 16 the fifteenth. Callers
// check the range first, so entries must keep the order of the grid columns, as must those of
// kInstallationSortColumns.
const InstallationSearchColumn kInstallationSearch[] = {
    {"KNR", "KNR, KeNr"},
    {"Name1", "Name1, KNR, KeNr"},
    {"KeNr", "KeNr, KNR"},
    {"Datum", "Datum, KNR, KeNr"},
    {"OEFG", "OEFG, KNR, KeNr"},
    {"BType", "BType, KNR, KeNr"},
    {"BJ", "BJ, KNR, KeNr"},
    {"BKw", "BKw, KNR, KeNr"},
    {"KType", "KType, KNR, KeNr"},
    {"KJ", "KJ, KNR, KeNr"},
    {"KKw", "KKw, KNR, KeNr"},
    {"PRDat", "PRDat, KNR, KeNr"},
    {"IntMess", "IntMess, KNR, KeNr"},
    {"KDKesseldaten.Prf", "KDKesseldaten.Prf, KNR, KeNr"},
    {"Fang", "Fang, KNR, KeNr"},
};
// The sort column of grid columns 2 to 16.
const char* const kInstallationSortColumns[] = {
    "KNR", "NAME1", "KeNr", "Datum", "OEFG",  "BType",   "BJ",
    "BKW", "KType", "KJ",   "KKW",   "PRDat", "IntMess", "KDKesseldaten.Prf",
    "Fang"};

// Null for a missing or destroyed container, for a menu, and for a grid that has another model or
// none. Callers use that answer to tell whether there is a grid to keep in step with the list.
InstallationGridModel* installationModelOf(QWidget* container) {
    auto* grid = qobject_cast<QTableView*>(container);
    return grid ? qobject_cast<InstallationGridModel*>(grid->model()) : nullptr;
}

void reportKeNrTaken() {
    Globales::ShowMessage(
        QStringLiteral("Es gibt bereits einen Kessel mit dieser Nummer für diesen Kunden.\r\n"
                       "Sie müssen eine andere Kesselnummer eingeben ! "),
        MsgStyle::Critical, QString());
}

} // namespace

// Only the statement is set here; no rows are read. When the connection can't be made the error is
// reported and db_ stays null, which is why open() and others test it before use.
clsKD::clsKD() : registration_(QStringLiteral("clsKD")), letzteSql_(BaseSql() + kDefaultOrder) {
    try {
        db_ = std::make_unique<clsDatabase>();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// The list, opened on the whole register when it is first needed: a window
// that narrows it to one customer (KundeID) never reads the other rows.
Recordset* clsKD::list() const {
    // listTried_ keeps a failed opening from being repeated on each access: later calls give null
    // until open() is run directly with some statement.
    if (!rs_ && !listTried_) {
        listTried_ = true;
        // Const readers such as ID() and Count() come through here, so the first read has to
        // change the object from a const method.
        const_cast<clsKD*>(this)->open(letzteSql_);
    }
    return rs_.get();
}

// Goes back to the list before a statement that found nothing; a list that
// was never read stays unread.
void clsKD::restoreList(const QString& previous, bool wasRead) {
    // A list that had been read is read anew from its statement, which makes its first row current
    // again and not the row that was current before.
    if (wasRead) {
        open(previous);
        return;
    }
    if (auto* model = installationModelOf(container_))
        model->SetRecordset(nullptr);
    // The model has let go of the rows above, before they are freed here. With the statement put
    // back and listTried_ cleared, the next list() call reads the earlier list as if nothing had
    // happened.
    rs_.reset();
    letzteSql_ = previous;
    listTried_ = false;
}

// The column widths are saved while the grid still exists; container_ is a QPointer, so a grid
// destroyed earlier reads as null and is passed over.
clsKD::~clsKD() {
    if (auto* grid = qobject_cast<QTableView*>(container_.data())) {
        Globales::SaveCoolGridColumnWidths(grid);
        if (auto* model = installationModelOf(grid))
            model->SetRecordset(nullptr); // the grid may outlive the list
    }
}

// The inner join leaves out installations without a customer row. DS.ID is not among the columns,
// so "ID" in a row means the installation, while the customer is "KundenID". The text ends in a
// space so that a WHERE can follow directly.
QString clsKD::BaseSql() {
    return QStringLiteral(
        "SELECT KDKesseldaten.*, DS.KNR, DS.Name1, DS.Name2, DS.Vorname, DS.PLZ, DS.Ort as DSOrt, "
        "DS.Titel, DS.Str FROM DS INNER JOIN KDKesseldaten ON DS.ID = KDKesseldaten.KundenID ");
}

// Opens the list on a statement; the previous list stays when it fails.
bool clsKD::open(const QString& sql) {
    // Cleared on entry so that openError_ tells only of this call. It stays empty when there is no
    // open connection, since no statement was run.
    openError_.reset();
    if (!db_ || !db_->IsOpen())
        return false;
    try {
        // Executed into a local first: if the statement throws, rs_, letzteSql_ and the grid's
        // model have not been touched yet.
        RecordsetPtr rows = db_->GetConnection().Execute(sql);
        auto* model = installationModelOf(container_);
        // The assignment to rs_ frees the old rows, so the model must drop its pointer to them
        // first.
        if (model)
            model->SetRecordset(nullptr);
        rs_ = std::move(rows);
        // Set together with rs_ before prepareGrid(), which calls list(); it then finds the new
        // rows and does not open a second time.
        listTried_ = true;
        letzteSql_ = sql;
        // The first row becomes current after each opening. A caller that wants to stay on an
        // installation must take its ID before the call, because ID() answers for the new position
        // afterwards.
        if (rs_->RecordCount() > 0)
            rs_->MoveFirst();
        if (model)
            prepareGrid();
        return true;
    } catch (const AppError& error) {
        openError_ = error;
        return false;
    }
}

// --- Lists ------------------------------------------------------------------

void clsKD::Container(QWidget* control) {
    container_ = control;
    if (qobject_cast<QTableView*>(control))
        prepareGrid();
}

// Runs both when a grid is handed over and after each new statement. The model, the signals and
// the column widths are set up once; later runs only renew the row colours and the recordset.
void clsKD::prepareGrid() {
    auto* grid = qobject_cast<QTableView*>(container_.data());
    if (!grid)
        return;
    auto* model = installationModelOf(grid);
    const bool fresh = !model;
    if (fresh)
        model = new InstallationGridModel(grid);
    model->SetRowColour([](const Recordset&, int row) {
        return QVariant(row % 2 == 0 ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::white));
    });
    // This is where a list not yet read gets opened, so a statement set through KundeID() before
    // Container() spares reading the whole register.
    model->SetRecordset(list());
    // The connections must be made only once. With two of them a header click would sort twice,
    // and the second call would reverse the first.
    if (fresh) {
        RecordsetModel::ShowIn(*grid, *model);
        grid->setSortingEnabled(false);
        grid->horizontalHeader()->setSectionsClickable(true);
        QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid,
                         [this](int section) { SortByColumn(section + 1); });
        QObject::connect(grid, &QTableView::doubleClicked, grid,
                         [this](const QModelIndex& index) { ShowDetail(index.row()); });
        Globales::LoadCoolGridColumnWidths(grid);
    }
}

void clsKD::FillContainer() {
    if (auto* model = installationModelOf(container_))
        model->Refresh();
    else if (auto* menu = qobject_cast<QMenu*>(container_.data()))
        fillMeasurementMenu(*menu);
}

// The key goes into the action's object name: an installation with ID 12 becomes "MESS#12", and an
// empty or unopened list gives the single entry "#0".
void clsKD::fillMeasurementMenu(QMenu& menu) {
    menu.clear();
    const auto add = [&menu](const QString& key, const QString& text) {
        menu.addAction(text)->setObjectName(key);
    };
    Recordset* rows = list();
    if (!rows || rows->RecordCount() == 0) {
        add(QStringLiteral("#0"), QStringLiteral("Keine Feuerstätte vorhanden!"));
        return;
    }
    try {
        // Walking the rows moves the list's current row, so it is put back on the first one after
        // the loop.
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            add(QStringLiteral("MESS#") + rows->Value(QStringLiteral("ID")).toString(),
                QStringLiteral("Messdaten Kessel ") + rows->Value(QStringLiteral("KeNr")).toString() +
                    QStringLiteral(", ") + rows->Value(QStringLiteral("BFabr")).toString() +
                    QStringLiteral(" - ") + rows->Value(QStringLiteral("KFabNr")).toString());
        rows->MoveFirst();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

bool clsKD::Eof() const {
    // list() has to come first: it may open the recordset, and a null answer keeps rs_ from being
    // dereferenced.
    return !list() || rs_->Eof();
}

QString clsKD::LetzteSQL() const {
    return letzteSql_;
}

QString clsKD::ReturnDetailSQL() const {
    // ID() gives 0 when no installation is current, and 0 stands for "none" throughout this class.
    const long id = ID();
    if (id == 0)
        return QString();
    return BaseSql() + QStringLiteral("WHERE KDKesseldaten.ID = ") + QString::number(id) + QLatin1Char(';');
}

bool clsKD::SelectionWhere(const QString& where, const QString& order) {
    if (where.trimmed().isEmpty())
        return Selection(BaseSql() + kDefaultOrder);
    // The clause must bring its own WHERE and the order its own ORDER BY, since only spaces and
    // the semicolon are added around them.
    if (order.trimmed().isEmpty())
        return Selection(BaseSql() + where + QStringLiteral(" ORDER BY DS.KNR, KeNr, Datum;"));
    return Selection(BaseSql() + where + QLatin1Char(' ') + order + QStringLiteral(" ;"));
}

bool clsKD::Selection(const QString& sql) {
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    // Both are noted before open(), which overwrites letzteSql_ and rs_ when it succeeds.
    const QString previous = letzteSql_;
    const bool wasRead = rs_ != nullptr;
    // A statement that fails is told as it failed: the office must not read
    // it as a selection that found nothing.
    const bool opened = open(sql);
    selectionFailed_ = !opened && openError_;
    if (selectionFailed_)
        clsErrHandler::Report(*openError_);
    // Nothing to restore here: open() replaces the list only once the statement has been executed.
    if (!opened)
        return false;
    if (rs_->RecordCount() > 0)
        return true;
    // The statement ran but found no rows, so by now the empty result has taken the list's place
    // and the earlier one has to be brought back.
    restoreList(previous, wasRead);
    return false;
}

bool clsKD::requeryList(const QString& condition, const QString& order) {
    const QString previous = letzteSql_;
    const bool wasRead = rs_ != nullptr;
    // A statement that opens without rows stays as the list here, unlike in Selection(), and the
    // answer is then false. ListeSearch takes that as the sign to try a shorter text.
    if (!open(BaseSql() + QStringLiteral("WHERE ") + condition + QStringLiteral(" ORDER BY ") + order))
        restoreList(previous, wasRead);
    return rs_ && rs_->RecordCount() > 0;
}

void clsKD::ListeSearch(QString& text, int column) {
    if (column < 2 || column > 16)
        return;
    const InstallationSearchColumn& search = kInstallationSearch[column - 2];
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    for (;;) {
        const QString condition = QString::fromLatin1(search.column) + QStringLiteral(" LIKE ") +
                                  Globales::SQLString(QString(text + QLatin1Char('%')));
        // With "Mayx" typed and only "Mayr" present, "Mayx%" finds nothing, the text loses its
        // last letter and "May%" matches; the caller's text is then "May". An empty text searches
        // for "%" and ends the loop whatever it finds, so the loop can't run on.
        if (requeryList(condition, QString::fromLatin1(search.order)) || text.isEmpty())
            return;
        text.chop(1);
    }
}

void clsKD::SortByColumn(int column) {
    if (column < 2 || column > 16)
        return;
    // Three calls for column 5 give 1, -1, 1, that is ascending, descending, ascending. Another
    // column starts at ascending again.
    sortDirection_ = column == sortColumn_ && sortDirection_ == 1 ? -1 : 1;
    sortColumn_ = column;
    const QString field = QString::fromLatin1(kInstallationSortColumns[column - 2]);
    const QString direction = sortDirection_ == 1 ? QStringLiteral("ASC") : QStringLiteral("DESC");
    // LIKE '%' alone would drop rows where the field is null, so these are added back and the
    // condition removes nothing from the base statement.
    const QString condition = field + QStringLiteral(" like '%' OR ") + field + QStringLiteral(" IS NULL");
    QString order = field + QLatin1Char(' ') + direction;
    // Equal values are ordered by customer number; for column 2 the field is KNR already and would
    // be named twice.
    if (column != 2)
        order += QStringLiteral(", KNR");
    requeryList(condition, order);
}

void clsKD::KundeID(long kundenId) {
    // Replaces the list and the remembered statement, so later reloads through letzteSql_ stay
    // with this customer until another statement is opened.
    open(BaseSql() + QStringLiteral("WHERE DS.ID = ") + QString::number(kundenId) + kDefaultOrder);
}

// --- The current installation ---------------------------------------------------

void clsKD::MoveFirst() {
    RecordCursor::MoveFirst(list());
}

bool clsKD::Find(const QString& criteria) {
    return RecordCursor::Find(list(), criteria);
}

bool clsKD::moveToId(long id) {
    return RecordCursor::MoveToId(list(), id);
}

QVariant clsKD::FeldByName(const QString& column) const {
    return RecordCursor::Value(list(), column);
}

long clsKD::ID() const {
    return FeldByName(QStringLiteral("ID")).toLongLong();
}

int clsKD::Count() const {
    return RecordCursor::Count(list());
}

namespace {

// Name1, then Vorname, Str, PLZ and the town, each part only when it is there.
QString installationAddressLine(const std::function<QString(const char*)>& part) {
    QString line = part("Name1");
    // The separator is added only together with its value. "Muster" without Vorname and Str, with
    // PLZ "4020" and town "Linz", gives "Muster, 4020 Linz".
    const auto append = [&line](const QString& separator, const QString& value) {
        if (!value.isEmpty())
            line += separator + value;
    };
    append(QStringLiteral(" "), part("Vorname"));
    append(QStringLiteral(", "), part("Str"));
    append(QStringLiteral(", "), part("PLZ"));
    append(QStringLiteral(" "), part("DSOrt"));
    return line;
}

} // namespace

QString clsKD::KundeNameAdresse() const {
    return installationAddressLine(
        [this](const char* column) { return FeldByName(QString::fromLatin1(column)).toString(); });
}

bool clsKD::KundeDaten(long kundenId, QString& knr, QString& name, QString& addressLine) {
    if (!db_ || !db_->IsOpen())
        return false;
    try {
        // Reads DS directly and not the list, so a customer without installations is found too.
        // Ort is renamed DSOrt because installationAddressLine asks for the town under that name,
        // as BaseSql() delivers it.
        RecordsetPtr found = db_->GetConnection().Execute(
            QStringLiteral("SELECT KNR, Name1, Vorname, Str, PLZ, Ort AS DSOrt FROM DS WHERE ID = ") +
            QString::number(kundenId));
        if (found->Eof())
            return false;
        knr = found->Value(QStringLiteral("KNR")).toString();
        name = found->Value(QStringLiteral("Name1")).toString();
        addressLine = installationAddressLine(
            [&found](const char* column) { return found->Value(QString::fromLatin1(column)).toString(); });
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

long clsKD::FindeKNR(const QString& knr) {
    try {
        RecordsetPtr found = db_->GetConnection().Execute(QStringLiteral("Select ID From DS where KNR = ") +
                                                          Globales::SQLString(knr));
        if (found->Eof())
            return 0;
        // The answer is the customer's ID even if the list holds none of his installations; moving
        // the list to one of them is a side effect whose result isn't passed on.
        const long id = found->Value(0).toLongLong();
        MoveFirst();
        Find(QStringLiteral("KundenID = ") + QString::number(id));
        return id;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

long clsKD::ExistiertKNR(const QString& knr) {
    try {
        RecordsetPtr found = db_->GetConnection().Execute(
            QStringLiteral("Select ID, NAME1 From DS where KNR = ") + Globales::SQLString(knr));
        if (found->Eof())
            return 0;
        // Kept for KundenName(), which a caller reads after this. A number that isn't found leaves
        // the earlier name in place. The list is not moved, unlike in FindeKNR.
        kundenName_ = found->Value(1).toString();
        return found->Value(0).toLongLong();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

long clsKD::ExistiertKessel(const QString& kundenId) {
    const std::optional<double> id = Globales::ReadNumberText(kundenId);
    if (!id || !db_)
        return 0;
    try {
        // Max over no rows still gives one row, holding null, which reads as 0. The number is cast
        // to an integer so that it goes into the statement without decimals.
        RecordsetPtr found = db_->GetConnection().Execute(
            QStringLiteral("Select Max(KeNr) as MaxKeNr From KDKesseldaten where KundenID = ") +
            QString::number(qint64(*id)) + QLatin1Char(';'));
        return found->Eof() ? 0 : found->Value(0).toLongLong();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

bool clsKD::KeNrVergeben(long kundenId, long keNr, long exceptId) {
    // exceptId is the installation being saved, which would otherwise collide with its own number;
    // a new one passes 0.
    QString sql = QStringLiteral("SELECT KundenID FROM KDKesseldaten WHERE KeNr = ") + QString::number(keNr) +
                  QStringLiteral(" AND ID <> ") + QString::number(exceptId);
    // Outside Salzburg the same number may occur once per customer, so number 1 of one customer
    // doesn't block number 1 of another. Without this condition the statement looks through all
    // customers.
    if (clsFS().Bundesland() != kSalzburg)
        sql += QStringLiteral(" AND KundenID = ") + QString::number(kundenId);
    try {
        RecordsetPtr found = db_->GetConnection().Execute(sql);
        return !found->Eof();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

bool clsKD::Naechster(bool fill) {
    return page(true, fill);
}

bool clsKD::Vorheriger(bool fill) {
    return page(false, fill);
}

// One row forward or back; at either end the row stays and the answer is false.
bool clsKD::page(bool forward, bool fill) {
    if (RecordCursor::Count(list()) == 0)
        return false;
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    const bool moved = RecordCursor::Step(list(), forward);
    // Filled even when the row did not move, so at either end the controls show the current row
    // afresh.
    if (fill)
        FillForm();
    return moved;
}

// --- The detail window --------------------------------------------------------

void clsKD::FillForm() {
    if (!list() || rs_->Eof() || rs_->Bof())
        return;
    clsTag tag;
    // A control takes part only if its tag names the location "DB" and this table; the other
    // methods here that read or reset the controls use the same test, so the tag alone binds a
    // control to a column.
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() != QLatin1String("DB") || tag.DBTable() != kInstallationTable)
            continue;
        const QString type = tag.ControlType();
        QVariant decimals;
        // The last digit of the type gives the decimals: "N2" passes 2, while a type of one letter
        // leaves the value unset.
        if (type.size() > 1 && type.back().isDigit())
            decimals = type.back().digitValue();
        Globales::SetControlFromField(control, tag.DBField(), *rs_, decimals);
    }
}

void clsKD::FillNeu() {
    clsTag tag;
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() != QLatin1String("DB") || tag.DBTable() != kInstallationTable)
            continue;
        const QString type = tag.ControlType();
        if (!qobject_cast<QLineEdit*>(control))
            continue;
        // Number fields start at "0" and not empty, text fields (types beginning with A) are
        // emptied. Line edits of other types and controls that are not line edits keep what they
        // show.
        if (type.startsWith(QLatin1Char('N')))
            control->setProperty("text", QStringLiteral("0"));
        else if (type.startsWith(QLatin1Char('A')))
            control->setProperty("text", QString());
    }
}

// The customer and the installation number the bound controls hold.
bool clsKD::boundKeNr(long& kundenId, long& keNr) const {
    clsTag tag;
    bool haveCustomer = false;
    bool haveNumber = false;
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() != QLatin1String("DB") || tag.DBTable() != kInstallationTable)
            continue;
        const auto* box = qobject_cast<QLineEdit*>(control);
        if (!box)
            continue;
        // A text that is no number gives no value, so its field counts as missing and the answer
        // is false. Each output is written only when its control was found with a number.
        const std::optional<double> value = Globales::ReadNumberText(box->text());
        if (tag.DBField().compare(QLatin1String("KundenID"), Qt::CaseInsensitive) == 0 && value) {
            kundenId = long(*value);
            haveCustomer = true;
        } else if (tag.DBField().compare(QLatin1String("KeNr"), Qt::CaseInsensitive) == 0 && value) {
            keNr = long(*value);
            haveNumber = true;
        }
    }
    return haveCustomer && haveNumber;
}

// Before a save of the current installation, outside the save's transaction:
// another workstation's change of the row since it was shown (see
// Globales::DecideOnOtherChanges).
bool clsKD::rowMayBeSaved() {
    const long id = ID();
    return Globales::DecideOnOtherChanges(formControls_, kInstallationTable, db_->GetConnection(), id,
                                          [this, id] {
                                              // The reload puts the first row current, so the
                                              // captured id leads back to the installation before
                                              // the controls are filled again. Any decision other
                                              // than Save ends the save in storeControls.
                                              open(letzteSql_);
                                              moveToId(id);
                                              FillForm();
                                          }) == Globales::SaveDecision::Save;
}

// Checks the installation number and writes the controls onto the row the
// statement reads (a new row when adding), in one transaction.
bool clsKD::storeControls(const QString& sql, bool adding, long* newId) {
    if (!db_ || !db_->IsOpen() || formControls_.isEmpty())
        return false;
    // Input and foreign changes are checked before the transaction begins, so that no transaction
    // is open while the user may have to answer.
    if (!Globales::NumberFieldsAreNumbers(formControls_, kInstallationTable))
        return false;
    if (!adding && !rowMayBeSaved())
        return false;
    bool stored = false;
    try {
        TransactionScope transaction(db_->GetConnection());
        long kundenId = 0;
        long keNr = 0;
        const bool salzburg = clsFS().Bundesland() == kSalzburg;
        // The check applies only when the controls hold both a customer and a number. An existing
        // installation leaves out its own ID, so saving it with its number unchanged is not
        // refused.
        if (!salzburg && boundKeNr(kundenId, keNr) && KeNrVergeben(kundenId, keNr, adding ? 0 : ID())) {
            // Ended before the message, so the transaction doesn't stay open while the message is
            // shown.
            transaction.rollback();
            reportKeNrTaken();
            return false;
        }
        RecordsetPtr record = db_->GetConnection().OpenRecordset(sql);
        stored = Globales::SaveControlsToRecord(formControls_, kInstallationTable, *record, adding);
        // The ID is read from the written record itself, which is how CreateFromForm finds the new
        // row in the reloaded list.
        if (stored && newId)
            *newId = record->Value(QStringLiteral("ID")).toLongLong();
        if (stored)
            transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        stored = false;
    }
    return stored;
}

bool clsKD::SaveFromForm() {
    const long id = ID();
    if (id == 0)
        return false;
    // Written through a recordset of its own on the plain table, not through the joined list,
    // which therefore has to be read again afterwards.
    if (!storeControls(QStringLiteral("SELECT * FROM KDKesseldaten WHERE ID = ") + QString::number(id), false,
                       nullptr))
        return false;
    changed_ = true;
    // the list shows what was stored
    try {
        // The row is stored by now, so an error while reading the list again doesn't change the
        // answer to false.
        if (Recordset* rows = list())
            rows->Requery();
    } catch (const AppError&) {
    }
    moveToId(id);
    return true;
}

bool clsKD::CreateFromForm() {
    long newId = 0;
    // ID 0 is the value for "no installation", so the statement serves to open the table's columns
    // for a new row, not to find one.
    if (!storeControls(QStringLiteral("SELECT * FROM KDKesseldaten WHERE ID = 0"), true, &newId))
        return false;
    changed_ = true;
    open(letzteSql_);
    moveToId(newId);
    return true;
}

// --- Openers ----------------------------------------------------------------

long clsKD::IdOfGridRow(int gridRow) const {
    // Reads from the grid's model and leaves the current row alone. Without an installation grid,
    // for instance with a menu as container, the answer is 0.
    auto* model = installationModelOf(container_);
    return model ? model->Value(gridRow, QStringLiteral("ID")).toLongLong() : 0;
}

long clsKD::KundenIdOfGridRow(int gridRow) const {
    auto* model = installationModelOf(container_);
    return model ? model->Value(gridRow, QStringLiteral("KundenID")).toLongLong() : 0;
}

void clsKD::openDetail(bool neu) {
    try {
        frmKDDetail window;
        // The window works on this object, so its saves change the list, the current row and
        // changed_ here.
        window.SetBaseObject(this);
        window.SetNeu(neu);
        // Reset before the window runs, so that ShowDetail and ShowNeu afterwards learn of changes
        // made in this window only.
        changed_ = false;
        // The openers have set the busy pointer; it must be back to normal before the modal window
        // waits for the user.
        Globales::MouseNormal();
        if (window.Load())
            Interaction::current().runModal(window);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void clsKD::ShowDetail(int gridRow) {
    Globales::MouseBusy();
    moveToId(IdOfGridRow(gridRow));
    openDetail(false);
    if (changed_)
        prepareGrid();
}

void clsKD::ShowDetailID(long id) {
    Globales::MouseBusy();
    moveToId(id);
    openDetail(false);
}

bool clsKD::ShowDetailKundenID(long kundenId) {
    MoveFirst();
    if (!Find(QStringLiteral("KundenID = ") + QString::number(kundenId)))
        return false;
    Globales::MouseBusy();
    openDetail(false);
    return true;
}

void clsKD::ShowNeu(int gridRow) {
    Globales::MouseBusy();
    // A negative row, or one without an ID, leaves the current installation as it is.
    if (gridRow >= 0 && IdOfGridRow(gridRow) != 0)
        moveToId(IdOfGridRow(gridRow));
    openDetail(true);
    if (changed_) {
        // After a new row was stored it is the current one. Its ID must be taken before open(),
        // which goes to the first row.
        const long id = ID();
        open(letzteSql_);
        moveToId(id);
    }
}

void clsKD::ShowKDMDUeb(int gridRow) {
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    clsKDMD measurements;
    if (gridRow >= 0 && IdOfGridRow(gridRow) != 0) {
        moveToId(IdOfGridRow(gridRow));
        measurements.KundenID(KundenIdOfGridRow(gridRow));
        measurements.KeID(IdOfGridRow(gridRow));
    }
    measurements.KDObject(this);
    // Captures the local object by reference; this holds because the callback belongs to that same
    // object and goes with it when the method ends.
    measurements.Blaettern = [this, &measurements](int direction) {
        MessungenBlaettern(measurements, direction);
    };
    // The guard covers the setup, where an exception may leave early. From here the pointer is
    // reset by hand before the overview opens, and the guard must not do it a second time on
    // return.
    normal.dismiss();
    Globales::MouseNormal();
    measurements.ShowUebersicht();
}

void clsKD::MessungenBlaettern(clsKDMD& measurements, int direction) {
    bool moved = false;
    // Pages without filling the detail controls. A direction other than 0 or 1, or no further row,
    // leaves the overview as it was.
    if (direction == 0)
        moved = Naechster(false);
    else if (direction == 1)
        moved = Vorheriger(false);
    if (!moved)
        return;
    // Both IDs are set before Refresh(), so that it doesn't work with the new installation and the
    // old customer.
    measurements.KeID(ID());
    measurements.KundenID(FeldByName(QStringLiteral("KundenID")).toLongLong());
    measurements.Refresh();
}

// --- Delete -----------------------------------------------------------------

int clsKD::Loeschen() {
    auto* grid = qobject_cast<QTableView*>(container_.data());
    if (!grid || !grid->selectionModel() || grid->selectionModel()->selectedRows().isEmpty())
        return 2;
    QModelIndexList rows = grid->selectionModel()->selectedRows();
    // The selection comes in no guaranteed order, so it is sorted to make the topmost marked row
    // the first. Only that one is deleted, even if several are marked.
    std::sort(rows.begin(), rows.end());
    const long id = IdOfGridRow(rows.first().row());
    try {
        db_->GetConnection().Execute(QStringLiteral("DELETE * FROM KDKesseldaten WHERE ID = ") +
                                     QString::number(id) + QLatin1Char(';'));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    QCoreApplication::processEvents();
    // Reads the list again by its last statement, so a search or a restriction to one customer
    // still holds after the deletion.
    open(letzteSql_);
    QCoreApplication::processEvents();
    return 0;
}
