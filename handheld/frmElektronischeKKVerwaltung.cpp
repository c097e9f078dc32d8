/*
 * Builds the management window around a list of journeymen whose position serves as the grid index
 * everywhere: in menus, drags, saved widths and method arguments. The constructor opens one
 * database per journeyman, and FillGrid puts either his customers or a failure text into the grid.
 * Every action starts from SelectedCustomers, which yields nothing for a failed grid, then works
 * on the database and reads the grid again. A drag carries only window and index; the drop is
 * queued and ends in DropCustomers, which copies first and removes afterwards. Closing goes
 * through release(), which must let go of recordsets before it closes the databases.
 */
#include "handheld/frmElektronischeKKVerwaltung.h"

#include "core/base/Clock.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "handheld/CustomerMove.h"
#include "handheld/GermanOnly.h"
#include "handheld/JourneymanPlan.h"
#include "handheld/clsEKKDatabase.h"
#include "handheld/frmElektronischeKKVerwaltungDatum.h"
#include "reference/clsGS.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QToolBar>

namespace {

// The payload under this type is the window's address and the grid index as decimal text, written
// by DragData and read back by sourceOf. It means something only inside the running program.
const QString kMimeType = QStringLiteral("application/x-ruvol-ekk-kunden");
const QString kFormKey = QStringLiteral("EKK Verwaltung Übersicht");
const QString kOpenFailure = QStringLiteral("Fehler beim Öffnen der Datenbank!");
// Twips of the window's spacing in pixels (15 twips to the pixel).
constexpr int kGap = 3;
constexpr int kMargin = 1;
constexpr int kSmallest = 100;

// Pads the number to three digits: 7 gives "Geselle 007", while 1234 stays "Geselle 1234".
QString geselleHeader(int nummer) {
    return QStringLiteral("Geselle ") + QStringLiteral("%1").arg(nummer, 3, 10, QLatin1Char('0'));
}

// Index 2 gives "GES2". Saved widths therefore belong to the position in the window, not to the
// journeyman's number, and loading and saving must both use this suffix.
QString widthSuffix(int index) {
    return QStringLiteral("GES") + QString::number(index);
}

} // namespace

// What belongs to one grid. The database and the recordset are owned here; grid, model and failure
// are children of the window, which Qt deletes after journeymen_ is gone.
struct frmElektronischeKKVerwaltung::Journeyman {
    int nummer = 0;
    std::unique_ptr<clsEKKDatabase> database;
    // Kept alive for the model, which is handed only the bare pointer. Detach or redirect the
    // model before letting go of it.
    RecordsetPtr rows;
    JourneymanGrid* grid = nullptr;
    // Null until the first successful FillGrid, then kept for good, even while the grid shows the
    // failure text instead.
    RecordsetModel* model = nullptr;
    QStandardItemModel* failure = nullptr;
};

// --- JourneymanGrid -------------------------------------------------------

JourneymanGrid::JourneymanGrid(frmElektronischeKKVerwaltung& window, int index, QWidget* parent)
    : QTableView(parent), window_(window), index_(index) {
    setObjectName(QStringLiteral("Grid"));
    setFrameShape(QFrame::StyledPanel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A drop counts for the whole grid and its position is not looked at, so a line between rows
    // would mislead.
    setDropIndicatorShown(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

// Carries no customer IDs: grid 2 of a window at address 4096 gives "4096:2". The customers are
// read from the source grid's selection when the drop is carried out. The caller takes over the
// object.
QMimeData* JourneymanGrid::DragData() const {
    auto* data = new QMimeData;
    data->setData(kMimeType, QByteArray::number(quintptr(&window_)) + ':' + QByteArray::number(index_));
    return data;
}

// Both parts must fit: the address has to be this window's, and the index has to name an existing
// grid. With three grids "4096:2" gives 2, with two grids it gives -1, as does text that is not a
// number.
int JourneymanGrid::sourceOf(const QMimeData* data) const {
    if (!data || !data->hasFormat(kMimeType))
        return -1;
    const QList<QByteArray> parts = data->data(kMimeType).split(':');
    if (parts.size() != 2 || parts.at(0) != QByteArray::number(quintptr(&window_)))
        return -1;
    bool ok = false;
    const int source = parts.at(1).toInt(&ok);
    return ok && source >= 0 && source < window_.GridCount() ? source : -1;
}

// The base class goes first so that the selection is already up to date when a move follows. A
// press of another button sets (-1, -1), which means that no drag is waiting.
void JourneymanGrid::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    pressedAt_ = event->button() == Qt::LeftButton ? event->position().toPoint() : QPoint(-1, -1);
}

void JourneymanGrid::mouseMoveEvent(QMouseEvent* event) {
    // The distance is the sum of both directions: with a start distance of 10, moving 6 to the
    // right and 4 down is enough.
    if ((event->buttons() & Qt::LeftButton) && pressedAt_.x() >= 0 &&
        (event->position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndex pressed = indexAt(pressedAt_);
        // Cleared before the drag starts, so one press leads to one attempt at most; further moves
        // go to the base class.
        pressedAt_ = QPoint(-1, -1);
        // Empty space below the rows, or a row the press has just deselected, starts no drag.
        if (pressed.isValid() && selectionModel()->isRowSelected(pressed.row(), QModelIndex())) {
            startDrag(Qt::MoveAction);
            return;
        }
    }
    QTableView::mouseMoveEvent(event);
}

// Replaces the base class version, which would remove the dragged rows from the model after a
// move. Here the result of the drag is ignored, since DropCustomers changes the databases and
// reads the grids again.
void JourneymanGrid::startDrag(Qt::DropActions) {
    if (selectionModel()->selectedRows().isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(DragData());
    drag->exec(Qt::MoveAction);
}

// A grid also accepts its own drag; DropCustomers then does nothing because source and target are
// equal.
void JourneymanGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (sourceOf(event->mimeData()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

// Must be answered here as well, because the base class would ask the model whether it takes the
// data.
void JourneymanGrid::dragMoveEvent(QDragMoveEvent* event) {
    if (sourceOf(event->mimeData()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void JourneymanGrid::dropEvent(QDropEvent* event) {
    const int source = sourceOf(event->mimeData());
    if (source < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drag's own loop has ended before the move asks its questions.
    const int target = index_;
    // Serves as the context of the queued call, so Qt discards the call if the window is destroyed
    // before it runs. The lambda holds plain copies and does not need this grid.
    frmElektronischeKKVerwaltung* window = &window_;
    QMetaObject::invokeMethod(
        window, [window, source, target] { window->DropCustomers(source, target); }, Qt::QueuedConnection);
}

// --- frmElektronischeKKVerwaltung -------------------------------------------

frmElektronischeKKVerwaltung::frmElektronischeKKVerwaltung(QWidget* parent) : QDialog(parent) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmElektronischeKKVerwaltung"));
    setWindowTitle(QStringLiteral("EKK Gesellendatenbank Verwaltung"));
    setMinimumSize(kSmallest, kSmallest);
    toolbar_ = new QToolBar(this);
    const QHash<QString, QAction*> buttons =
        Globales::AddToolbarButtons(toolbar_, this,
                                    {KeyButton("F1", "Hilfe", [] { Globales::ShowHelp(); }),
                                     KeyButton("F4", "Drucken", [] {}),
                                     KeyButton("ESC", "Schließen", [this] { reject(); })});
    // The F4 action is empty; printing hangs on this menu, which gets one entry per journeyman in
    // the loop below.
    auto* printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("mnuDrucken"));
    Globales::SetButtonMenu(toolbar_, buttons.value(QStringLiteral("F4")), printMenu);
    designer_ = new DesignerChord(*this);

    QList<int> numbers;
    // A failure here is reported and the window still opens, without grids if no number was read.
    try {
        clsGS journeymen;
        for (const auto& entry : journeymen.EnumGesellenNummern())
            numbers << entry.second;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    // The index i is fixed in the grid, the context menu and the print entry. journeymen_ must
    // therefore not be reordered or shortened later.
    for (int i = 0; i < numbers.size(); ++i) {
        auto journeyman = std::make_unique<Journeyman>();
        journeyman->nummer = numbers.at(i);
        journeyman->grid = new JourneymanGrid(*this, i, this);
        connect(journeyman->grid, &QWidget::customContextMenuRequested, this,
                [this, i](const QPoint& at) { showContextMenu(i, at); });
        journeyman->database = std::make_unique<clsEKKDatabase>();
        journeyman->database->SetDatenBankNummer(journeyman->nummer);
        journeyman->database->ZeigeFehler = false;
        journeyman->database->DBInitialize();
        QAction* entry = printMenu->addAction(QStringLiteral("Druck Kunden für Geselle %1").arg(journeyman->nummer),
                                              this, [this, i] { Drucken(i); });
        entry->setObjectName(QStringLiteral("#%1").arg(i));
        // Has to come before FillGrid, which checks the index against GridCount() and would
        // otherwise return without doing anything. From here on the local pointer is empty, hence
        // back() below.
        journeymen_.push_back(std::move(journeyman));
        FillGrid(i);
        // Comes after FillGrid because the grid has no columns until a model is set.
        Globales::LoadCoolGridColumnWidths(journeymen_.back()->grid, widthSuffix(i));
    }
    resize(1000, 700);
    Globales::RestoreWindowPos(this);
    // Called directly because Qt holds back the resize event of a window that has not been shown
    // yet.
    LayoutGrids();
}

// Covers a window that is destroyed without done() having run; after done() the call has no
// effect. The grids still exist at this point, so their widths can be saved.
frmElektronischeKKVerwaltung::~frmElektronischeKKVerwaltung() {
    release();
}

// An index out of range gives null here and in Database(), and 0 in GeselleNummer(); callers check
// the index or the result.
JourneymanGrid* frmElektronischeKKVerwaltung::Grid(int index) const {
    return index >= 0 && index < GridCount() ? journeymen_.at(size_t(index))->grid : nullptr;
}

int frmElektronischeKKVerwaltung::GeselleNummer(int index) const {
    return index >= 0 && index < GridCount() ? journeymen_.at(size_t(index))->nummer : 0;
}

clsEKKDatabase* frmElektronischeKKVerwaltung::Database(int index) const {
    return index >= 0 && index < GridCount() ? journeymen_.at(size_t(index))->database.get() : nullptr;
}

QList<qint64> frmElektronischeKKVerwaltung::SelectedCustomers(int index) const {
    QList<qint64> ids;
    if (index < 0 || index >= GridCount())
        return ids;
    const Journeyman& journeyman = *journeymen_.at(size_t(index));
    // While the failure text is shown, its row must not pass for a customer. The empty list makes
    // the context menu, the details, the appointment, the removal and the drop do nothing for such
    // a grid.
    if (!journeyman.model || journeyman.grid->model() != journeyman.model)
        return ids;
    for (int row : Globales::GetSelectedRows(journeyman.grid))
        ids << journeyman.model->KeyAt(row).toLongLong();
    return ids;
}

// Shows the failure as a single row in the grid itself, for a database that is not open as well as
// for a failed query. The customers' model is kept, so a later FillGrid can switch back to it.
void frmElektronischeKKVerwaltung::showOpenFailure(Journeyman& journeyman, const QString& reason) {
    if (!journeyman.failure)
        journeyman.failure = new QStandardItemModel(this);
    // Drops the headers together with the old row, so columns and headers are set again on each
    // call.
    journeyman.failure->clear();
    journeyman.failure->setColumnCount(2);
    journeyman.failure->setHorizontalHeaderLabels({QString(), geselleHeader(journeyman.nummer)});
    QString text = kOpenFailure;
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    journeyman.failure->appendRow({new QStandardItem(QStringLiteral("0")), new QStandardItem(text)});
    journeyman.grid->setModel(journeyman.failure);
    journeyman.grid->setColumnHidden(0, true);
    journeyman.grid->horizontalHeader()->setStretchLastSection(true);
    journeyman.grid->setToolTip(reason);
}

// Safe to repeat at will: each call ends with fresh customers or with the failure text. The model
// is created once, and later calls only exchange its recordset.
void frmElektronischeKKVerwaltung::FillGrid(int index) {
    if (index < 0 || index >= GridCount())
        return;
    Journeyman& journeyman = *journeymen_.at(size_t(index));
    if (!journeyman.database->IsOpen()) {
        showOpenFailure(journeyman, journeyman.database->LastError());
        return;
    }
    RecordsetPtr rows;
    try {
        rows = journeyman.database->GetConnection()->Execute(JourneymanPlan::OpenCustomersSql());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        showOpenFailure(journeyman, error.err.Description);
        return;
    }
    if (!journeyman.model) {
        journeyman.model = new RecordsetModel(this);
        // Headers have two lines: the first column reads "Geselle 007" above "Termin", and the
        // leading line breaks put KNR and Name on the same lower line. The hidden ID is the key
        // that SelectedCustomers reads.
        journeyman.model->SetColumns(
            {{.field = QStringLiteral("ID"), .header = QString(), .hidden = true},
             {.field = QStringLiteral("Termin"),
              .header = geselleHeader(journeyman.nummer) + QStringLiteral("\nTermin"),
              .compute = [](const Recordset& row) -> QVariant {
                  // A null date and the plan's marker for no appointment both give an empty cell.
                  // Others appear like "05.03.2024 14:30:00".
                  const QVariant termin = row.Value(QStringLiteral("Termin"));
                  if (termin.isNull() || JourneymanPlan::IsNoAppointment(termin.toDateTime()))
                      return QString();
                  return termin.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
              }},
             {.field = QStringLiteral("KNR"), .header = QStringLiteral("\nKNR")},
             {.field = QStringLiteral("Name"), .header = QStringLiteral("\nName")}});
        journeyman.model->SetKeyField(QStringLiteral("ID"));
    }
    // The model gets the new recordset before the assignment below frees the old one; the other
    // way round it would briefly point at freed rows.
    journeyman.model->SetRecordset(rows.get());
    journeyman.rows = std::move(rows);
    journeyman.grid->setToolTip(QString());
    // True on the first fill and on the return from the failure text. A plain refresh leaves the
    // view's setup alone.
    if (journeyman.grid->model() != journeyman.model) {
        journeyman.grid->setModel(journeyman.model);
        RecordsetModel::ShowIn(*journeyman.grid, *journeyman.model);
    }
}

void frmElektronischeKKVerwaltung::showContextMenu(int grid, const QPoint& at) {
    if (SelectedCustomers(grid).isEmpty())
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("&Details"))->setData(10);
    menu.addAction(QStringLiteral("&Termin setzen"))->setData(20);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Löschen"))->setData(40);
    // The position counts from the viewport, not from the grid's frame or header. Closing the menu
    // without a choice gives null, and nothing happens.
    if (QAction* chosen = menu.exec(Grid(grid)->viewport()->mapToGlobal(at)))
        ContextChoice(grid, chosen->data().toInt());
}

void frmElektronischeKKVerwaltung::ContextChoice(int grid, int choice) {
    switch (choice) {
    case 10:
        Details(grid);
        break;
    case 20:
        TerminSetzen(grid);
        break;
    case 40:
        KundenLoeschen(grid);
        break;
    default:
        break;
    }
}

void frmElektronischeKKVerwaltung::Details(int grid) {
    clsEKKDatabase* database = Database(grid);
    const QList<qint64> ids = SelectedCustomers(grid);
    if (!database || !database->IsOpen() || ids.isEmpty())
        return;
    try {
        // With several rows selected, only the topmost customer is shown.
        const QString text = JourneymanPlan::Details(*database->GetConnection(), ids.first());
        Globales::ShowMessage(text, MsgStyle::Information, QString());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// Works on the topmost selected customer only, however many are selected.
void frmElektronischeKKVerwaltung::TerminSetzen(int grid) {
    clsEKKDatabase* database = Database(grid);
    const QList<qint64> ids = SelectedCustomers(grid);
    if (!database || !database->IsOpen() || ids.isEmpty())
        return;
    const Journeyman& journeyman = *journeymen_.at(size_t(grid));
    // The same row that ids.first() came from. A non-empty ids also guarantees that the model
    // exists and is the one shown.
    const int row = Globales::GetSelectedRows(journeyman.grid).first();
    const QDateTime current = journeyman.model->Value(row, QStringLiteral("Termin")).toDateTime();
    QDateTime proposed = current;
    // A customer's own appointment is proposed first. Without one, the date last chosen in this
    // window is offered, so after 05.03.2024 08:00 for one customer the next starts there; the
    // present time serves until a date has been chosen.
    if (!current.isValid() || JourneymanPlan::IsNoAppointment(current))
        proposed = lastChosen_.isValid() ? lastChosen_ : Clock::now();
    frmElektronischeKKVerwaltungDatum dialog(this);
    dialog.SetPlandatum(proposed);
    Interaction::current().runModal(dialog);
    if (!dialog.OK())
        return;
    // Remembered before writing, so the next proposal uses it even if the write fails.
    lastChosen_ = dialog.Plandatum();
    try {
        JourneymanPlan::SetTermin(*database->GetConnection(), ids.first(), lastChosen_);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    FillGrid(grid);
}

void frmElektronischeKKVerwaltung::KundenLoeschen(int grid) {
    const QList<qint64> ids = SelectedCustomers(grid);
    clsEKKDatabase* database = Database(grid);
    if (!database || !database->IsOpen() || ids.isEmpty())
        return;
    if (removeCustomers(grid, ids))
        FillGrid(grid);
}

// Needs a valid index and an open database, which both callers check beforehand. A failed count,
// any answer but yes and a failed removal all give false. The grid is not read again here; that is
// left to the caller.
bool frmElektronischeKKVerwaltung::removeCustomers(int grid, const QList<qint64>& ids) {
    clsEKKDatabase& database = *Database(grid);
    long rows = 0;
    // Counted before the question, so a failing database ends the matter before the user is asked;
    // the count then goes to the removal.
    try {
        rows = JourneymanPlan::CountRows(*database.GetConnection(), ids);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    if (GermanOnly::AskYesNo(QStringLiteral("Wollen Sie diese(n) Kunden aus der Arbeitsplanung für den Gesellen %1 "
                                          "löschen?")
                               .arg(GeselleNummer(grid))) != MsgResult::Yes)
        return false;
    QString error;
    if (!JourneymanPlan::Remove(database, ids, rows, &error)) {
        Globales::ShowMessage(QStringLiteral("Die Kunden konnten nicht aus der Arbeitsplanung für den Gesellen %1 "
                                             "gelöscht werden:\n%2")
                                  .arg(GeselleNummer(grid))
                                  .arg(error),
                              MsgStyle::Exclamation, QString());
        return false;
    }
    return true;
}

// Runs from the event queue after the drop, so indexes, selection and databases are checked
// afresh. The source is changed only after the copy has reported success.
void frmElektronischeKKVerwaltung::DropCustomers(int source, int target) {
    if (source == target || source < 0 || target < 0 || source >= GridCount() || target >= GridCount())
        return;
    const QList<qint64> ids = SelectedCustomers(source);
    clsEKKDatabase* from = Database(source);
    clsEKKDatabase* to = Database(target);
    if (ids.isEmpty() || !from->IsOpen() || !to->IsOpen())
        return;
    qint64 geselleId = 0;
    try {
        geselleId = CustomerMove::GeselleId(GeselleNummer(target));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    const CustomerMove::Result copy = CustomerMove::Copy(*from->GetConnection(), *to, ids, geselleId);
    if (!copy.ok) {
        Globales::ShowMessage(QStringLiteral("Die Kunden konnten nicht an den Gesellen %1 übergeben werden; es wurde "
                                             "nichts verändert.\n%2")
                                  .arg(GeselleNummer(target))
                                  .arg(copy.error),
                              MsgStyle::Exclamation, QString());
        return;
    }
    if (!copy.alreadyInTarget.isEmpty()) {
        // The names come from the source grid's selection, the same one ids was taken from, so
        // this has to happen before FillGrid reads that grid again.
        const Journeyman& sourceJourneyman = *journeymen_.at(size_t(source));
        QStringList names;
        for (int row : Globales::GetSelectedRows(sourceJourneyman.grid))
            if (copy.alreadyInTarget.contains(sourceJourneyman.model->KeyAt(row).toLongLong()))
                names << sourceJourneyman.model->Value(row, QStringLiteral("KNR")).toString() + QLatin1Char(' ') +
                             sourceJourneyman.model->Value(row, QStringLiteral("Name")).toString();
        Globales::ShowMessage(QStringLiteral("Diese Kunden stehen bereits in der Arbeitsplanung des Gesellen %1 und "
                                             "bleiben beim Gesellen %2:\n%3")
                                  .arg(GeselleNummer(target))
                                  .arg(GeselleNummer(source))
                                  .arg(names.join(QLatin1Char('\n'))),
                              MsgStyle::Information, QString());
    }
    // If 11 and 13 were copied and 12 was already in the target, 12 is named above and only 11 and
    // 13 go on to removal. removeCustomers asks its question here, and both grids are read again
    // whatever the answer.
    if (!copy.copied.isEmpty())
        removeCustomers(source, copy.copied);
    FillGrid(source);
    FillGrid(target);
}

void frmElektronischeKKVerwaltung::Drucken(int grid) {
    if (grid < 0 || grid >= GridCount())
        return;
    // Read before Disarm() below. If no form is stored, the method returns earlier and leaves the
    // chord as it is.
    const bool design = designer_->Armed();
    clsFormulare forms;
    if (!forms.Item(kFormKey)) {
        Globales::ShowMessage(QStringLiteral("Für das Formular '") + kFormKey +
                                  QStringLiteral("' wurde noch keine Druckvorlage hinterlegt!"),
                              MsgStyle::Information, QString());
        return;
    }
    designer_->Disarm();
    clsLLDesign print;
    print.SetPreview(forms.FormularVorschau(kFormKey));
    print.SetOptionenDialog(true);
    // The left join keeps customers without services as one row; a customer with three services
    // gives three rows. The order keeps a customer's services together by appointment and number.
    const QString sql = QStringLiteral("SELECT Kunden.*, Leistungen.* FROM Kunden LEFT JOIN Leistungen ON Kunden.ID = "
                                       "Leistungen.KundenID WHERE Kunden.Erledigt=false ORDER BY Termin, KNR, Gruppe, "
                                       "LNR, LfdNr; ");
    const QString project = forms.FormularName(kFormKey);
    if (design) {
        print.StartDesignEKK(project, sql, QStringLiteral("EKK"), GeselleNummer(grid), nullptr, false);
    } else {
        QString subject;
        print.DruckListeEKK(project, sql, QStringLiteral("EKK"), GeselleNummer(grid), nullptr, false, 2003, false,
                            true, subject);
    }
}

void frmElektronischeKKVerwaltung::LayoutGrids() {
    const int toolbarHeight = toolbar_->sizeHint().height();
    toolbar_->setGeometry(0, 0, width(), toolbarHeight);
    // The grids are placed by hand, without a Qt layout. There must be no more places than grids,
    // because Grid(i) would be null beyond them.
    const QList<QRect> places = JourneymanPlan::GridPlaces(GridCount(), size(), toolbarHeight, kGap, kMargin);
    for (int i = 0; i < places.size(); ++i)
        Grid(i)->setGeometry(places.at(i));
}

void frmElektronischeKKVerwaltung::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmElektronischeKKVerwaltung::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutGrids();
}

// Called from done() and from the destructor, and works only once. released_ is never set back, so
// a closed window is not meant to be filled again.
void frmElektronischeKKVerwaltung::release() {
    if (released_)
        return;
    released_ = true;
    for (int i = 0; i < GridCount(); ++i) {
        Journeyman& journeyman = *journeymen_.at(size_t(i));
        // The failure text has columns of its own; saving their widths would overwrite those of
        // the customer list.
        if (journeyman.grid->model() == journeyman.model)
            Globales::SaveCoolGridColumnWidths(journeyman.grid, widthSuffix(i));
        // The order matters: the model lets go of the recordset, then the recordset is freed, and
        // the database it was read from closes last.
        if (journeyman.model)
            journeyman.model->SetRecordset(nullptr);
        journeyman.rows.reset();
        // A changed file writes its XML copies for the handheld as it closes.
        journeyman.database->Close(true);
    }
}

// Accepting and rejecting both pass through here, so the databases are closed as soon as the
// dialog ends, not only when the object is destroyed.
void frmElektronischeKKVerwaltung::done(int result) {
    release();
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
