/*
 * Runs a modal window in which a customer is searched and picked. The customer class fills the
 * window's grid itself: for the time of the dialog the grid is its container, and each edit of the
 * search box calls ListeSearch again. The result stays invalid on cancel or without a selected
 * row.
 */
#include "customers/CustomerPickList.h"

#include "core/ui/Interaction.h"
#include "customers/CustomerListGrid.h"
#include "customers/clsDS.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace CustomerPickList {

Choice Run(clsDS& customers, const QString& kind, int searchColumn) {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmListe"));
    dialog.setWindowTitle(kind);
    auto* search = new QLineEdit(&dialog);
    search->setObjectName(QStringLiteral("txtSuche"));
    auto* grid = new CustomerListGrid(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(search);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);

    QWidget* previous = customers.Container();
    customers.Container(grid);
    QString all = QStringLiteral("%");
    customers.ListeSearch(all, searchColumn);
    QObject::connect(search, &QLineEdit::textEdited, &dialog, [&](const QString& text) {
        QString typed = text;
        customers.ListeSearch(typed, searchColumn);
    });
    QObject::connect(grid, &QTableView::doubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    Choice choice;
    if (Interaction::current().runModal(dialog) == QDialog::Accepted) {
        const long id = grid->selectedCustomerId();
        // An id of 0 means that no row is selected, so accepting then returns the same empty
        // choice as cancelling.
        if (id != 0) {
            // The customer class is moved to the picked customer first, because KNR is read from
            // it.
            customers.KundeID(id);
            choice.knr = customers.KNR();
            choice.id = QVariant::fromValue(id);
        }
    }
    // The grid dies with the dialog at return, so the earlier container must be back in place
    // before that.
    customers.Container(previous);
    return choice;
}

} // namespace CustomerPickList
