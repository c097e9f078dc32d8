/*
 * Lists the customers that clsDL_Ist::NichtMitDatum() reports for missing service dates and opens
 * the performed-services editor for a chosen one. The model is fetched in the constructor and
 * shown in the table; a double click and Enter both end in KundeOeffnen(), which takes the
 * customer id from column 0 of that model.
 */
#include "services/frmDL_IstTermin.h"

#include "core/base/LangText.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowHelpers.h"
#include "services/clsDL_Ist.h"
#include "services/frmDL_Ist.h"

#include <QAbstractItemModel>
#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

frmDL_IstTermin::frmDL_IstTermin(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmDL_IstTermin"),
                        LangText{"IST-Datumsüberprüfung", "revisione data resa"}.text(), 178, parent),
      services_(std::make_unique<clsDL_Ist>()) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }, "Aiuto"},
                {"ESC", "Abbrechen", [this] { close(); }, "Annulla"}});
    lblDescription = new QLabel(
        LangText{"Für die folgenden Kunden wurden Leistungen Tarifberechnet, die kein Leistungsdatum erfasst haben, "
                 "obwohl in den Stammdaten des Kunden verpflichtend eine Datumseingabe verlangt wurde. \n"
                 "Mit einem Doppelklick auf den jeweiligen Kunden können Sie direkt die Ist-Leistungen dieses "
                 "Kunden ansehen und ändern.",
                 "per il seguente cliente sono state calcolate prestazioni che non possiedono data sebbene nei "
                 "dati cliente sia stata pretesa obbligatoriamente una data.\ncliccante due volte sul cliente "
                 "si possono vedere direttamente le prestazioni rese dello stesso e cambiarle."}
            .text(),
        this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    CoolGrid1 = new QTableView(this);
    CoolGrid1->setObjectName(QStringLiteral("CoolGrid1"));
    CoolGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    CoolGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A null result leaves the table without a model; KundeOeffnen() and keyPressEvent() both
    // allow for that.
    model_ = services_->NichtMitDatum();
    if (model_)
        CoolGrid1->setModel(model_.get());
    connect(CoolGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            KundeOeffnen(index.row());
    });
    mainLayout()->addWidget(lblDescription);
    mainLayout()->addWidget(CoolGrid1, 1);
    Globales::RestoreWindowPos(this);
}

// Defined here because clsDL_Ist is only forward-declared in the header.
frmDL_IstTermin::~frmDL_IstTermin() = default;

bool frmDL_IstTermin::KundeOeffnen(int row) {
    if (!model_ || row < 0 || row >= model_->rowCount())
        return false;
    // Column 0 must hold the customer id. Text that is not a number reads as 0 and is refused by
    // the test below.
    const qint64 customerId = model_->index(row, 0).data().toLongLong();
    if (customerId <= 0)
        return false;
    frmDL_Ist editor(this);
    // The editor learns its customer through this property, so it is set before the editor is run.
    editor.setProperty("KundenID", customerId);
    Interaction::current().runModal(editor);
    return true;
}

void frmDL_IstTermin::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Without a model the view has no selection model, and the key goes on to the base class. With
    // none or several rows selected Enter does nothing, since it would not be clear which customer
    // is meant.
    if (enter && event->modifiers() == Qt::NoModifier && CoolGrid1->selectionModel()) {
        const QModelIndexList rows = CoolGrid1->selectionModel()->selectedRows();
        if (rows.size() == 1)
            KundeOeffnen(rows.first().row());
        return;
    }
    ServiceToolWindow::keyPressEvent(event);
}
