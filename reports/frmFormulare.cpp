/*
 * Lets the user edit which project file belongs to each form key. The constructor fills the grid
 * from clsFormulare, edits set changed_, and closeEvent copies the grid back only after a Yes. The
 * clsFormulare object lives as long as the window is open, and its destruction is a step of its
 * own in closing.
 */
#include "reports/frmFormulare.h"

#include "core/settings/clsOption.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowHelpers.h"
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "reports/clsFormulare.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

frmFormulare::frmFormulare(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Formularzuordnung"));
    grid_ = new QTableWidget;
    grid_->setObjectName(QStringLiteral("VSFlexGridFormularzuordnung"));
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    formulare_ = std::make_unique<clsFormulare>();
    // The callback captures this, which holds because formulare_ is a member and goes no later
    // than the window.
    formulare_->HasChanged = [this] { changed_ = true; };
    formulare_->FillContainer(grid_);
    grid_->horizontalHeader()->setSectionResizeMode(clsFormulare::ColumnFile, QHeaderView::Stretch);
    grid_->resizeColumnToContents(clsFormulare::ColumnKey);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseFile(row); });
    resize(800, 600);
    Globales::RestoreWindowPos(this);
}

// Defined here because the header only forward-declares clsFormulare, and unique_ptr needs the
// complete type to delete it.
frmFormulare::~frmFormulare() = default;

void frmFormulare::chooseFile(int row) {
    QTableWidgetItem* file = grid_->item(row, clsFormulare::ColumnFile);
    if (!file)
        return;
    const QString old = file->text();
    // Starts at the present file if it still exists, else in the general layout folder.
    const QString start = QFileInfo(old).isFile() ? old : clsOption().ListLabelPath();
    const QString chosen = Interaction::current().openFileName(
        QStringLiteral("Formular"), start,
        QStringLiteral("Listen- und Etiketten-Dateien (*.lst *.lbl *.crd)"));
    // Cancelling or picking the same file again leaves changed_ alone, so closing does not ask
    // needlessly.
    if (chosen.isEmpty() || chosen == old)
        return;
    file->setText(chosen);
    changed_ = true;
}

void frmFormulare::closeEvent(QCloseEvent* event) {
    if (changed_) {
        const int answer = Interaction::current().message(
            QString::fromUtf8(
                Globales::Lang("Wollen Sie eventuelle Änderung an der Formularzuordnung speichern?",
                               "Vuole salvare eventuali cambiamenti nell' adattamento dei moduli?")),
            MsgStyle::YesNo | MsgStyle::Question, QStringLiteral("Ruvol 7100"));
        if (answer == MsgResult::Yes)
            formulare_->SaveContainer(grid_);
    }
    // Cleared so that a second close without new edits neither asks again nor calls SaveContainer
    // on the released object.
    changed_ = false;
    // Comes after SaveContainer, which still needs the object, and runs whatever the answer was.
    formulare_.reset(); // writes the registry back
    Globales::SaveWindowPos(this);
    Globales::SaveFlexGridColumnWidths(grid_);
    event->accept();
}
