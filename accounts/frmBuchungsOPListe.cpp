/*
 * Shows the open items of a booking in a window above the others, with sums that follow the marks.
 * Object binds a working copy it does not own to the grid and listens for marking changes, and
 * Buchen stores the amount to book. Both end in showSums, which sets that amount against the
 * marked items. Closing through done drops the working copy, so Object must be called again before
 * the list is reused.
 */
#include "accounts/frmBuchungsOPListe.h"

#include "accounts/BookingSumsPanel.h"
#include "accounts/WorkingCopyModel.h"
#include "accounts/clsBuchungsOP.h"
#include "core/settings/clsFS.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/WindowHelpers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

frmBuchungsOPListe::frmBuchungsOPListe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBuchungsOPListe"));
    toolbar = new QToolBar(this);
    grdOP = new QTableView(this);
    grdOP->setObjectName(QStringLiteral("grdOP"));
    grdOP->verticalHeader()->hide();
    sums = new BookingSumsPanel(this);
    sums->ShowNational(clsFS().Waehrung() == 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(grdOP, 1);
    layout->addWidget(sums);
    Globales::RestoreWindowPos(this);
    Topmost(true);
}

frmBuchungsOPListe::~frmBuchungsOPListe() = default;

void frmBuchungsOPListe::Object(clsBuchungsOP* workingCopy) {
    object_ = workingCopy;
    if (!object_)
        return;
    object_->Container(grdOP);
    object_->FillContainer();
    // Calling Object again with the same working copy must not add a second connection, or
    // showSums would run twice per change.
    connect(&object_->Model(), &WorkingCopyModel::markingChanged, this, &frmBuchungsOPListe::showSums,
            Qt::UniqueConnection);
    showSums();
}

void frmBuchungsOPListe::Topmost(bool topmost) {
    // Qt hides a visible window when its flags change, so a caller that switches this on a shown
    // list has to show it again.
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (topmost)
        Globales::CenterOnScreen(this);
}

void frmBuchungsOPListe::Buchen(const LedgerAmount& amount) {
    toBook_ = amount;
    showSums();
}

void frmBuchungsOPListe::showSums() {
    // Without a working copy the marked sum is an empty amount, so Buchen may be called before
    // Object.
    const LedgerAmount marked = object_ ? BookingSumsPanel::MarkedOpen(object_->Model()) : LedgerAmount();
    sums->Show(toBook_, marked);
}

void frmBuchungsOPListe::keyPressEvent(QKeyEvent* event) {
    if (!(event->modifiers() & Qt::ShiftModifier) &&
        (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
        Q_EMIT Blaettern(event->key() == Qt::Key_PageUp);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmBuchungsOPListe::done(int result) {
    Globales::SaveFlexGridColumnWidths(grdOP, QStringLiteral("OPListe"));
    Globales::SaveWindowPos(this);
    object_ = nullptr;
    QDialog::done(result);
}
