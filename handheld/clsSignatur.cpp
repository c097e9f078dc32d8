/*
 * Lists the signature remarks of one customer in a table widget and removes single remarks from
 * the database. Initialize runs the query into rows_, Container wires the grid and lays out its
 * columns, and FillContainer copies rows_ into it; MoveFirst, Find and Requery work on the same
 * recordset. SetKundenID has to come before Initialize, which puts the number into the query text.
 * A right click leads through showMenu and MenuChoice to Loeschen, which then reads and fills
 * again.
 */
#include "handheld/clsSignatur.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsOption.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "handheld/GermanOnly.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>

namespace {

const QString kRemarksSource = QStringLiteral("clsSignatur");

// The table widget takes ownership of the item when setItem gets it, so nothing here deletes it.
QTableWidgetItem* cell(const QString& text) {
    return new QTableWidgetItem(text);
}

} // namespace

// A database that fails to open is reported here and leaves database_ null; Initialize then
// returns false and Loeschen does nothing.
clsSignatur::clsSignatur(QObject* parent) : QObject(parent) {
    gridFont_ = clsOption().TextBoxRegistryValue(QStringLiteral("GridSchriftart"), QStringLiteral("Tahoma;8;Normal"));
    try {
        database_ = std::make_unique<clsDatabase>();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// Defined here, where clsDatabase is a complete type; the unique_ptr in the header sees only a
// forward declaration.
clsSignatur::~clsSignatur() = default;

bool clsSignatur::Initialize() {
    // Dropped first, so that a failed read cannot leave the previous customer's remarks behind.
    rows_.reset();
    // Stored before the database is checked, so LetzteSQL() gives the text even when it could not
    // be run.
    letzteSql_ = QStringLiteral("SELECT SignaturID, KundenID, Timestamp, Anmerkung FROM Signatur Where Anmerkung "
                                "IS NOT NULL AND Anmerkung <>'' AND KundenID = %1 ORDER BY Timestamp DESC;")
                     .arg(kundenId_);
    if (!database_)
        return false;
    try {
        rows_ = database_->GetConnection().Execute(letzteSql_);
        return !rows_->Eof();
    } catch (const AppError& error) {
        rows_.reset();
        clsErrHandler::Report(error);
        return false;
    }
}

void clsSignatur::Container(QTableWidget* grid) {
    // Only a change of grid touches the signals. Connecting on every call would open the menu
    // several times for one click.
    if (grid_ != grid) {
        if (grid_)
            disconnect(grid_, nullptr, this, nullptr);
        grid_ = grid;
        if (!grid_)
            return;
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid_, &QWidget::customContextMenuRequested, this, &clsSignatur::showMenu);
    }
    prepare();
}

void clsSignatur::prepare() {
    if (!grid_)
        return;
    grid_->setUpdatesEnabled(false);
    const int count = rows_ ? rows_->RecordCount() : 0;
    // clear() drops the header texts too, so the labels are set anew on each call. The widths are
    // loaded last, when the columns exist.
    grid_->clear();
    grid_->setColumnCount(3);
    grid_->setRowCount(count);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Zeitpunkt"), QStringLiteral("SignaturID"), QStringLiteral("Anmerkung")});
    grid_->verticalHeader()->hide();
    grid_->setFont(GridFont::FromSetting(gridFont_));
    grid_->setColumnHidden(ColumnSignaturId, true);
    grid_->horizontalHeader()->setStretchLastSection(true);
    Globales::LoadFlexGridColumnWidths(grid_);
    if (count == 0) {
        // The placeholder row of an empty list; the fill takes it out again.
        grid_->setRowCount(1);
        grid_->setItem(0, ColumnTimestamp, cell(QStringLiteral("--")));
        grid_->setItem(0, ColumnSignaturId, cell(QStringLiteral("-1")));
        grid_->setItem(0, ColumnAnmerkung, cell(QStringLiteral("Keine Anmerkungen vorhanden")));
    }
    grid_->setUpdatesEnabled(true);
}

void clsSignatur::FillContainer() {
    if (!grid_)
        return;
    grid_->setUpdatesEnabled(false);
    grid_->setRowCount(0);
    if (rows_) {
        try {
            int row = 0;
            // The rows must exist before setItem can fill them.
            grid_->setRowCount(rows_->RecordCount());
            for (rows_->MoveFirst(); !rows_->Eof(); rows_->MoveNext(), ++row) {
                grid_->setItem(row, ColumnTimestamp,
                               cell(rows_->Value(QStringLiteral("Timestamp"))
                                        .toDateTime()
                                        .toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))));
                grid_->setItem(row, ColumnSignaturId, cell(rows_->Value(QStringLiteral("SignaturID")).toString()));
                grid_->setItem(row, ColumnAnmerkung, cell(rows_->Value(QStringLiteral("Anmerkung")).toString()));
            }
        } catch (const AppError& error) {
            // The grid shows what could be read.
            Globales::WriteLog(kRemarksSource + QStringLiteral(": ") + error.err.Description, 2);
        }
    }
    // Reached after a failed read as well; otherwise the grid would stay frozen.
    grid_->setUpdatesEnabled(true);
}

void clsSignatur::MoveFirst() {
    if (rows_ && rows_->RecordCount() > 0)
        rows_->MoveFirst();
}

bool clsSignatur::Find(const QString& criteria) {
    if (!rows_ || rows_->RecordCount() == 0)
        return false;
    try {
        rows_->MoveFirst();
        return rows_->Find(criteria);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

void clsSignatur::Requery() {
    if (!rows_)
        return;
    try {
        rows_->Requery();
    } catch (const AppError& error) {
        Globales::WriteLog(kRemarksSource + QStringLiteral(": ") + error.err.Description, 2);
    }
}

void clsSignatur::Loeschen() {
    if (!grid_ || !database_)
        return;
    const QList<int> selected = Globales::GetSelectedRows(grid_);
    const int row = selected.isEmpty() ? grid_->currentRow() : selected.first();
    const QTableWidgetItem* idCell = row >= 0 ? grid_->item(row, ColumnSignaturId) : nullptr;
    bool numeric = false;
    // A missing cell or a text that is no number leaves numeric false, and no SQL is run.
    const qint64 signaturId = idCell ? idCell->text().trimmed().toLongLong(&numeric) : 0;
    if (!numeric)
        return;
    try {
        // With its remark set to NULL the row no longer meets the IS NOT NULL condition of the
        // query and drops out at the Requery below.
        database_->GetConnection().Execute(
            QStringLiteral("UPDATE SIGNATUR SET Anmerkung=NULL WHERE SIGNATURID = %1").arg(signaturId));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    QApplication::processEvents();
    // Requery comes first, because prepare takes the row count and FillContainer the contents from
    // rows_.
    Requery();
    prepare();
    FillContainer();
}

void clsSignatur::MenuChoice(int choice) {
    if (choice == 10) {
        if (GermanOnly::AskYesNo(QStringLiteral("Wollen Sie die markierte Anmerkung wirklich löschen?")) ==
            MsgResult::Yes)
            Loeschen();
    } else if (choice == 20) {
        Globales::ShowMessage(QStringLiteral("Meine Eigenschaften: Derzeit keine belegte Funktion!"),
                              MsgStyle::Information, QString());
    }
}

void clsSignatur::showMenu(const QPoint& at) {
    if (!grid_)
        return;
    QMenu menu(grid_);
    menu.setObjectName(QStringLiteral("mnuPopupEKKAnmerkungen"));
    menu.addAction(QStringLiteral("&Löschen"))->setData(10);
    menu.addAction(QStringLiteral("&Eigenschaften"))->setData(20);
    // The position arrives in viewport coordinates, hence the mapping through the viewport. exec
    // returns null when the menu is dismissed.
    if (QAction* chosen = menu.exec(grid_->viewport()->mapToGlobal(at)))
        MenuChoice(chosen->data().toInt());
}
