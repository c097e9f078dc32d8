/*
 * Runs a dialog that changes the prices of a range of service numbers from a chosen date on. The
 * constructor reads the firm's currency and euro factor, passes them to the price change panel and
 * preselects the full number range and today's date. Starten collects date, range and kind of
 * change, has Recalculation build one statement from them and executes it on the database. Number
 * and amount boxes are checked when they are left, and closing saves the window position.
 */
#include "pricelist/frmPreislisteNeuBerechnen.h"

#include "core/base/Clock.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Validators.h"
#include "pricelist/PriceChangeChoice.h"
#include "pricelist/Recalculation.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kPriceListRecalculationTopic = 275;

// The defaults amount to euro without conversion and apply when the settings cannot be read.
struct FirmCurrency {
    double euroFactor = 1;
    QString currency = QStringLiteral("EUR");
};

// An error in the settings is reported but not passed on, so the dialog opens all the same.
FirmCurrency firmCurrency() {
    FirmCurrency firm;
    try {
        clsFS settings;
        firm.euroFactor = settings.EuroFaktor();
        firm.currency = settings.AngezeigteWaehrung();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    return firm;
}

} // namespace

frmPreislisteNeuBerechnen::frmPreislisteNeuBerechnen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPreislisteNeuBerechnen"));
    setWindowTitle(QStringLiteral("Preisliste - Preise umrechnen"));
    Globales::SetHelpTopic(this, kPriceListRecalculationTopic);
    // Read before the controls are built, because the price change panel takes currency and factor
    // in its constructor.
    const FirmCurrency firm = firmCurrency();
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbPreisliste"));
    Globales::AddToolbarButtons(
        toolbar, this,
        {KeyButton("F1", "Hilfe", [] { Globales::ShowHelpTopic(kPriceListRecalculationTopic); }),
         KeyButton("ENTER", "Preisänderung starten", [this] { Starten(); }),
         KeyButton("ESC", "Abbrechen", [this] { reject(); })});
    // The preset range 0000 to 9999 matches the limits that leaving enforces and so covers all
    // four-digit numbers.
    txtLNRVon = new QLineEdit(QStringLiteral("0000"), this);
    txtLNRVon->setObjectName(QStringLiteral("txtLNRVon"));
    txtLNRBis = new QLineEdit(QStringLiteral("9999"), this);
    txtLNRBis->setObjectName(QStringLiteral("txtLNRBis"));
    DTPicker1 = new DateInput(Clock::today(), this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    // An empty date is not allowed here, unlike in the entry editor, where it means that no new
    // prices are pending.
    DTPicker1->setAllowEmpty(false);
    change_ = new PriceChangeChoice(firm.currency, firm.euroFactor, this);
    auto* range = new QHBoxLayout;
    range->addWidget(txtLNRVon);
    range->addWidget(new QLabel(QStringLiteral("bis"), this));
    range->addWidget(txtLNRBis);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Leistungsnummer von"), range);
    form->addRow(QString::fromUtf8("Neu berechnete Preise gültig ab:"), DTPicker1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);
    layout->addWidget(change_);
    // Created after the boxes it watches: the two range limits and the four amounts of the price
    // change panel.
    leaveCheck_ = new LeaveCheck(this, [this](QLineEdit& box) { return leaving(box); });
    for (QLineEdit* box : {txtLNRVon, txtLNRBis})
        leaveCheck_->watch(box);
    for (int i = 0; i < 4; ++i)
        leaveCheck_->watch(change_->Text1(i));
    Globales::SelectAllOnFocus(this);
    Globales::RestoreWindowPos(this);
}

// Returns true once the statement has run. The dialog is not closed here, so it remains open after
// a success as well as after a failure.
bool frmPreislisteNeuBerechnen::Starten() {
    // A typed text that is no date changes nothing.
    if (!DTPicker1->acceptInput())
        return false;
    const std::optional<Recalculation::Choice> choice = change_->Chosen();
    // An empty choice means the panel could not supply a usable change; it is reported as a type
    // mismatch and the database is not touched.
    if (!choice) {
        clsErrHandler::Report(AppError(13, QStringLiteral("Typen unverträglich"), objectName()));
        return false;
    }
    Globales::MouseBusy();
    try {
        clsDatabase db;
        db.GetConnection().Execute(Recalculation::PriceListStatement(*choice, DTPicker1->date(),
                                                                     txtLNRVon->text(), txtLNRBis->text()));
    } catch (const AppError& error) {
        // The pointer is reset before the error is reported, so the message does not appear under
        // the busy pointer.
        Globales::MouseNormal();
        clsErrHandler::Report(error);
        return false;
    }
    Globales::MouseNormal();
    Globales::ShowMessage(QString::fromUtf8("Die Preise in der Preisliste wurden erfolgreich geändert!"),
                          MsgStyle::Information, QStringLiteral("Ruvol 7100"));
    return true;
}

// The service numbers take whole numbers from 0 to 9999, the amounts
// numbers from 0 to 99999; a rejected entry keeps the focus.
bool frmPreislisteNeuBerechnen::leaving(QLineEdit& box) {
    // True means rejected and keeps the focus, so the validators' results are passed on unchanged.
    // Empty boxes are rejected in both cases. The range limits are told apart from the amounts by
    // their address; any other watched box is an amount.
    LineEditBox checked(box);
    if (&box == txtLNRVon || &box == txtLNRBis)
        return Globales::ValidateIntegerField(
            checked, {.allowEmpty = false, .min = 0.0, .max = 9999.0, .pattern = QStringLiteral("0000")});
    return Globales::ValidateDecimalField(
        checked, {.allowEmpty = false, .min = 0.0, .max = 99999.0, .pattern = QStringLiteral("#,##0.00")});
}

void frmPreislisteNeuBerechnen::done(int result) {
    // The leave check ends first and the position is saved before QDialog::done hides the window.
    leaveCheck_->stop();
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
