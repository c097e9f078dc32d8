/*
 * Keeps one recordset of addressees open and shows it in either a table view or a list widget,
 * with an editor form for new and existing rows. The recordset's current row is the shared state:
 * findId() places it, and filling or saving the form then works on whatever row is current. A
 * successful save sets changed_, and openEditor() reads that flag after the modal form closes to
 * decide whether the display is loaded again.
 */
#include "findings/clsBefundAP.h"

#include "core/binding/ControlBinding.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "findings/FindingList.h"
#include "findings/BusyPointer.h"
#include "findings/frmBefundAP.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>

namespace {

const QString kAddresseeTable = QStringLiteral("BefundAnsprechpartner");

QList<RecordsetColumn> gridColumns() {
    // Hidden from the user but needed: it is the model's key field, from which ShowDetail() and
    // Delete() get the id of a grid row.
    return {{.field = QStringLiteral("ID"), .header = QStringLiteral("ID"), .hidden = true},
            {.field = QStringLiteral("APName"), .header = QStringLiteral("Name")},
            {.field = QStringLiteral("APFunktion"), .header = QStringLiteral("Funktion")},
            {.field = QStringLiteral("APStrasse"), .header = QStringLiteral("Strasse")},
            {.field = QStringLiteral("APPLZOrt"), .header = QStringLiteral("PLZ Ort")},
            {.field = QStringLiteral("APTelefon"), .header = QStringLiteral("Telefon")},
            {.field = QStringLiteral("APMobil"), .header = QStringLiteral("Mobil")},
            {.field = QStringLiteral("APTelefax"), .header = QStringLiteral("Telefax")},
            {.field = QStringLiteral("APEmail"), .header = QStringLiteral("eMail")}};
}

} // namespace

clsBefundAP::clsBefundAP() : db_(std::make_unique<clsDatabase>()) {
    model_.SetColumns(gridColumns());
    model_.SetKeyField(QStringLiteral("ID"));
    try {
        // The ID settles the order of equal names: two rows named Meier with IDs 4 and 9 come as
        // 4, then 9. If the query throws, rows_ stays null, which the methods below test for.
        rows_ = db_->GetConnection().OpenRecordset(
            QStringLiteral("SELECT * FROM BefundAnsprechpartner ORDER BY APName, ID;"));
        model_.SetRecordset(rows_.get());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

clsBefundAP::~clsBefundAP() = default;

void clsBefundAP::Container(QListWidget* list) {
    grid_ = nullptr;
    list_ = list;
    if (list_)
        list_->clear();
}

void clsBefundAP::Container(QTableView* grid) {
    list_ = nullptr;
    grid_ = grid;
    // A grid that already shows the model is set up; going on would connect sectionResized a
    // second time.
    if (!grid_ || grid_->model() == &model_)
        return;
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->verticalHeader()->hide();
    RecordsetModel::ShowIn(*grid_, model_);
    Globales::LoadCoolGridColumnWidths(grid_);
    // Connected only after the stored widths are loaded, so that restoring them does not itself
    // trigger a save.
    QObject::connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, grid_,
                     [grid = grid_.data()] { Globales::SaveCoolGridColumnWidths(grid); });
}

void clsBefundAP::FillContainer() {
    if (grid_) {
        model_.Refresh();
        return;
    }
    if (!list_)
        return;
    // Items are appended, so the list must be empty by now; Container() and refill() clear it.
    for (const Entry& entry : Entries()) {
        auto* item = new QListWidgetItem(entry.name, list_);
        item->setData(Qt::UserRole, entry.id);
    }
}

QList<clsBefundAP::Entry> clsBefundAP::Entries() {
    QList<Entry> entries;
    if (!rows_)
        return entries;
    try {
        if (rows_->RecordCount() == 0)
            return entries;
        // Moves the shared current row and leaves it past the end, where APID() returns 0. After
        // an error the entries read so far are returned.
        for (rows_->MoveFirst(); !rows_->Eof(); rows_->MoveNext())
            entries.append({rows_->Value(QStringLiteral("APName")).toString(), rows_->Value(QStringLiteral("ID"))});
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    return entries;
}

long clsBefundAP::APID() const {
    try {
        if (!rows_ || rows_->RecordCount() == 0 || rows_->Eof() || rows_->Bof())
            return 0;
        return long(rows_->Value(QStringLiteral("ID")).toLongLong());
    } catch (const AppError&) {
        return 0;
    }
}

bool clsBefundAP::findId(long id) {
    if (!rows_)
        return false;
    // The first turn searches the rows as loaded, the second after a requery; an empty recordset
    // also gets its second turn. An AppError passes to the caller.
    for (int turn = 0; turn < 2; ++turn) {
        if (turn == 1)
            rows_->Requery(); // added at another workstation meanwhile
        if (rows_->RecordCount() == 0)
            continue;
        rows_->MoveFirst();
        if (rows_->Find(QStringLiteral("ID = ") + QString::number(id)))
            return true;
    }
    return false;
}

void clsBefundAP::Requery() {
    if (!rows_)
        return;
    try {
        rows_->Requery();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void clsBefundAP::refill() {
    BusyPointer busy;
    Requery();
    if (list_)
        list_->clear();
    FillContainer();
}

void clsBefundAP::openEditor(bool neu) {
    std::unique_ptr<frmBefundAP> editor;
    {
        BusyPointer busy;
        editor = std::make_unique<frmBefundAP>(*this, neu);
        // Reset after the form is built, so only saves made while it runs count.
        changed_ = false;
    }
    Interaction::current().runModal(*editor);
    // The form refers to this object and its current row, so it is destroyed before refill() moves
    // that row.
    editor.reset();
    if (changed_)
        refill();
    changed_ = false;
}

void clsBefundAP::ShowNeu() {
    openEditor(true);
}

void clsBefundAP::ShowDetailID(long id) {
    try {
        if (!findId(id))
            return;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    openEditor(false);
}

void clsBefundAP::DeleteID(long id) {
    {
        BusyPointer busy;
        try {
            if (!findId(id))
                return;
            rows_->Delete();
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
    }
    // Also runs after a failed delete, but not when the id was not found.
    refill();
}

void clsBefundAP::ShowDetail(int gridRow) {
    // A key that is no number converts to 0, and the call then does nothing.
    const long id = long(model_.KeyAt(gridRow).toLongLong());
    if (id != 0)
        ShowDetailID(id);
}

void clsBefundAP::Delete(int gridRow) {
    const long id = long(model_.KeyAt(gridRow).toLongLong());
    if (id != 0)
        DeleteID(id);
}

void clsBefundAP::FillForm() {
    if (APID() != 0)
        Globales::FillControlsFromRecord(controls_, kAddresseeTable, *rows_);
}

void clsBefundAP::FillNeu() {
    PrepareNewBoxes(controls_, kAddresseeTable);
}

bool clsBefundAP::CreateFromForm() {
    if (!rows_ || !Globales::SaveControlsToRecord(controls_, kAddresseeTable, *rows_, true))
        return false;
    changed_ = true;
    return true;
}

bool clsBefundAP::SaveFromForm() {
    // Without a current row APID() is 0 and nothing is written; changed_ stays as it was on any
    // failure.
    if (!rows_ || APID() == 0 || !Globales::SaveControlsToRecord(controls_, kAddresseeTable, *rows_, false))
        return false;
    changed_ = true;
    return true;
}
