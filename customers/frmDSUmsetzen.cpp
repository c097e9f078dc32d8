/*
 * Asks for a customer's new billing mode and keeps the answer for the caller to read. BaseObject
 * lends the boxes to the customer object, which fills them with the present values, and modeChosen
 * shows or hides the instalment groups to suit the mode. Ok checks the entries and copies them
 * into the result members; until then confirmed_ stays false, which is what tells a caller that
 * the results do not count.
 */
#include "customers/CustomerTexts.h"
#include "customers/frmDSUmsetzen.h"

#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"
#include "customers/clsDS.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using CustomerTexts::lang;

} // namespace

frmDSUmsetzen::frmDSUmsetzen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDSUmsetzen"));
    setWindowTitle(QStringLiteral("Kunde Abrechnungsart umsetzen"));

    auto* toolbar = new QToolBar(this);
    toolbar->addAction(QStringLiteral("OK"), this, &frmDSUmsetzen::Ok)->setObjectName(QStringLiteral("ENTER"));
    toolbar->addAction(lang("Abbrechen", "Annulla"), this, &frmDSUmsetzen::Abbrechen)
        ->setObjectName(QStringLiteral("ESC"));

    cmbAbrechnung = new QComboBox(this);
    cmbAbrechnung->setObjectName(QStringLiteral("cmbAbrechnung"));
    cmbAbrechnung->setProperty("tag", QStringLiteral("DB;DS;AbrechArt;N"));
    // The number stored with each entry is the mode that modeChosen and Ok work with; the text is
    // for display only.
    cmbAbrechnung->addItem(QStringLiteral("0 - Detailliert"), 0);
    cmbAbrechnung->addItem(QStringLiteral("1 - Akontierung"), 1);
    cmbAbrechnung->addItem(QStringLiteral("2 - Akont. mit Endabrechnung"), 2);

    cmbAkonto = new QComboBox(this);
    cmbAkonto->setObjectName(QStringLiteral("cmbAkonto"));
    cmbAkonto->setProperty("tag", QStringLiteral("DB;DS;AnzAkonto;N"));
    // The counts have gaps, so the position is not the value: position 5 holds 6 and position 6
    // holds 12. Ok therefore reads the stored data and not the index.
    for (int count : {0, 1, 2, 3, 4, 6, 12})
        cmbAkonto->addItem(QString::number(count), count);

    txtPauschalbetrag = new QLineEdit(this);
    txtPauschalbetrag->setObjectName(QStringLiteral("txtPauschalbetrag"));
    txtPauschalbetrag->setProperty("tag", QStringLiteral("DB;DS;JahresPauschale;N"));

    // Never shown to the user, but handed to the customer object together with the visible boxes
    // in BaseObject.
    txtID_ = new QLineEdit(this);
    txtID_->setObjectName(QStringLiteral("txtAP8"));
    txtID_->setProperty("tag", QStringLiteral("DB;DS;ID;N0"));
    txtID_->hide();

    fraAkonto_ = new QGroupBox(QStringLiteral("Akontoinformationen"), this);
    auto* akontoLayout = new QFormLayout(fraAkonto_);
    auto* akontoLabel = new QLabel(QStringLiteral("Anzahl der Abrechnungen pro Jahr (Anzahl Akontos)"), fraAkonto_);
    akontoLabel->setWordWrap(true);
    akontoLayout->addRow(akontoLabel, cmbAkonto);

    // The box holds the amount for the whole year. As the label says, billing divides it: 1200
    // with 4 instalments makes 300 each.
    fraPauschale_ = new QGroupBox(QStringLiteral("Jahrespauschale"), this);
    auto* pauschaleLayout = new QFormLayout(fraPauschale_);
    auto* pauschaleLabel = new QLabel(
        QStringLiteral("&Pauschale pro Jahr (wird bei der Abrechnung durch die Anzahl der Akontierungen geteilt)"),
        fraPauschale_);
    pauschaleLabel->setWordWrap(true);
    pauschaleLabel->setBuddy(txtPauschalbetrag);
    pauschaleLayout->addRow(pauschaleLabel, txtPauschalbetrag);

    auto* modeLabel = new QLabel(QStringLiteral("Neue &Abrechnungsart"), this);
    modeLabel->setBuddy(cmbAbrechnung);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(modeLabel);
    layout->addWidget(cmbAbrechnung);
    layout->addWidget(fraAkonto_);
    layout->addWidget(fraPauschale_);
    layout->addWidget(txtID_);

    // Connected only now because filling the combo box already changes its index, and modeChosen
    // needs both groups to exist. The direct call below then sets the first state.
    connect(cmbAbrechnung, &QComboBox::currentIndexChanged, this, [this] { modeChosen(); });
    modeChosen();
    Globales::RestoreWindowPos(this);
}

// The window still exists at this point, as the destructors of the base classes run after this
// one.
frmDSUmsetzen::~frmDSUmsetzen() {
    Globales::SaveWindowPos(this);
}

void frmDSUmsetzen::BaseObject(clsDS* customers) {
    if (!customers)
        return;
    // The customer object fills the boxes; its own editor's controls stay.
    const QList<QWidget*> previous = customers->FormControls();
    customers->FormControls({cmbAbrechnung, cmbAkonto, txtPauschalbetrag, txtID_});
    // Clears the preset first entry, so a count the fill does not set shows as no choice, which Ok
    // treats as 0.
    cmbAkonto->setCurrentIndex(-1);
    customers->FillForm();
    customers->FormControls(previous);
    double amount = 0.0;
    // Text that is no number stays as it is. The third section of the format shows zero as a plain
    // 0.
    if (readAmount(amount))
        txtPauschalbetrag->setText(Globales::Format(amount, QStringLiteral("#,##0.00;-#,##0.00;0;0")));
    // Called directly because no signal comes when the fill leaves the mode at its old index.
    modeChosen();
}

void frmDSUmsetzen::modeChosen() {
    // Without a selection the data is invalid and toInt gives 0, the detailed mode. The member
    // follows each choice even before Ok, so AbrechArt alone does not prove a confirmation.
    abrechArt_ = cmbAbrechnung->currentData().toInt();
    const bool instalments = abrechArt_ == 1 || abrechArt_ == 2;
    fraAkonto_->setVisible(instalments);
    fraPauschale_->setVisible(instalments);
}

bool frmDSUmsetzen::readAmount(double& amount) const {
    const std::optional<double> value = Globales::ReadNumberText(txtPauschalbetrag->text().trimmed());
    // The caller's amount stays untouched on failure, which is why both callers start it at 0.0.
    if (!value)
        return false;
    amount = *value;
    return true;
}

void frmDSUmsetzen::Ok() {
    const int mode = cmbAbrechnung->currentData().toInt();
    const int instalments = cmbAkonto->currentIndex() >= 0 ? cmbAkonto->currentData().toInt() : 0;
    double amount = 0.0;
    const bool hasAmount = readAmount(amount);
    // Mode 0 skips these checks, although the values of the hidden boxes are still taken over
    // below. In mode 2, 4 instalments with an amount of 0 pass, while 0 instalments are refused.
    if (mode == 1 || mode == 2) {
        // An instalment customer needs instalments and a flat amount of 0 or more.
        if (instalments <= 0) {
            Globales::ShowMessage(lang("Bitte geben Sie die Anzahl der Akontos pro Jahr an!",
                                       "Indicare il numero di acconti per anno!"),
                                  MsgStyle::Exclamation, QString());
            cmbAkonto->setFocus();
            return;
        }
        if (!hasAmount || amount < 0.0) {
            Globales::ShowMessage(lang("Bitte geben Sie eine Pauschale von 0 oder mehr ein!",
                                       "Indicare un importo forfettario di 0 o più!"),
                                  MsgStyle::Exclamation, QString());
            txtPauschalbetrag->setFocus();
            return;
        }
    }
    // Reached only after the checks, so a refused entry leaves the number of instalments, the
    // amount and the confirmation as they were.
    abrechArt_ = mode;
    anzahlAkontos_ = instalments;
    pauschalbetrag_ = hasAmount ? amount : 0.0;
    confirmed_ = true;
    accept();
}

void frmDSUmsetzen::Abbrechen() {
    // Withdraws a confirmation from an earlier Ok on the same dialog object, so its values no
    // longer count.
    confirmed_ = false;
    reject();
}
