/*
 * Shows the calculated invoice rows with their total, lets the user accept or reject them, and for
 * cash payers can book the payment. The first showing triggers Laden(), which has the calculation
 * engine fill the grid, reads the total from it, loads the stored entries and proposes the amount
 * to pay. Booking the payment is a step of its own, separate from accepting the invoice. ENTER and
 * ESC note the decision in result_, and both end in done(), where the layout and entries are
 * stored.
 */
#include "billing/frmSchnellFakturDisplay.h"

#include "core/ui/DateInput.h"
#include "core/base/Clock.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/Format.h"
#include "core/util/TypedAmount.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"
#include "ledger/CashPayerRow.h"
#include "tariff/clsTarifberechnung.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kDisplaySection = QStringLiteral("Controls\\SchnellFaktur");
// The sections stand for positive, negative, zero and empty values. Zero therefore shows as a
// plain 0, while other amounts get two decimals and grouped thousands.
const QString kDisplayAmountFormat = QStringLiteral("#,##0.00;-#,##0.00;0;0");
constexpr int kDisplayHelpTopic = 87;

} // namespace

frmSchnellFakturDisplay::frmSchnellFakturDisplay(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSchnellFakturDisplay"));
    setWindowTitle(QStringLiteral("Schnell-Faktur Berechnungsergebnis"));
    Globales::SetHelpTopic(this, kDisplayHelpTopic);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    buttons_ = Globales::AddKeyButtons(
        Toolbar1, this, {{"ENTER", "Berechnung übernehmen"}, {"ESC", "Abbrechen"}, {"F1", "Hilfe"}},
        [this](const QString& key) { press(key); });

    // Stays empty until Laden() hands it to the engine; the view is attached already and follows
    // as rows arrive.
    model_ = new QStandardItemModel(this);
    cgFakturDisplay = new QTableView(this);
    cgFakturDisplay->setObjectName(QStringLiteral("cgFakturDisplay"));
    cgFakturDisplay->setModel(model_);
    cgFakturDisplay->setSelectionBehavior(QAbstractItemView::SelectRows);
    cgFakturDisplay->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows are a result, not an entry: editing them here would make them disagree with the
    // total below.
    cgFakturDisplay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cgFakturDisplay->verticalHeader()->hide();

    fraGesamtbetrag = new QFrame(this);
    fraGesamtbetrag->setObjectName(QStringLiteral("fraGesamtbetrag"));
    fraGesamtbetrag->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(QStringLiteral("Gesamtbetrag:"), fraGesamtbetrag);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblGesamtbetrag = new QLabel(QStringLiteral("0"), fraGesamtbetrag);
    lblGesamtbetrag->setObjectName(QStringLiteral("lblGesamtbetrag"));
    lblGesamtbetrag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* totalLayout = new QHBoxLayout(fraGesamtbetrag);
    totalLayout->addWidget(Label1);
    totalLayout->addStretch(1);
    totalLayout->addWidget(lblGesamtbetrag);

    // Has to run before the layout is put together, since it creates the fraBarzahlung added
    // there.
    buildCashFrame();

    // Toolbar, grid, total and cash frame fill the window without gaps: the
    // grid's height is what the others leave.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addWidget(cgFakturDisplay, 1);
    layout->addWidget(fraGesamtbetrag);
    layout->addWidget(fraBarzahlung);

    // Follows the building of the cash frame so that its entry boxes exist when the window is
    // searched.
    Globales::SelectAllOnFocus(this);
    Globales::RestoreWindowPos(this);
}

frmSchnellFakturDisplay::~frmSchnellFakturDisplay() = default;

void frmSchnellFakturDisplay::buildCashFrame() {
    fraBarzahlung = new QGroupBox(QStringLiteral("Barzahlung"), this);
    fraBarzahlung->setObjectName(QStringLiteral("fraBarzahlung"));
    // Unlike the date and the receipt number, this box gets no settings tag: its amount belongs to
    // one invoice and is proposed anew by Laden().
    txtZahlbetrag = new QLineEdit(fraBarzahlung);
    txtZahlbetrag->setObjectName(QStringLiteral("txtZahlbetrag"));
    txtZahlbetrag->setAlignment(Qt::AlignRight);
    dtpZahlDatum = new DateInput(Clock::today(), fraBarzahlung);
    dtpZahlDatum->setObjectName(QStringLiteral("dtpZahlDatum"));
    // The tag reads "RG;Controls\SchnellFaktur;Zahldatum". The outer QString makes the sum a real
    // string even where Qt's + yields an expression template, which a property value could not
    // take.
    dtpZahlDatum->setProperty("tag", QString(QStringLiteral("RG;") + kDisplaySection + QStringLiteral(";Zahldatum")));
    txtBelegnummer = new QLineEdit(fraBarzahlung);
    txtBelegnummer->setObjectName(QStringLiteral("txtBelegnummer"));
    txtBelegnummer->setProperty("tag",
                                QString(QStringLiteral("RG;") + kDisplaySection + QStringLiteral(";BelegNummer")));
    cmdZahlung = new QPushButton(QStringLiteral("Zahlung in Stapel buchen!"), fraBarzahlung);
    cmdZahlung->setObjectName(QStringLiteral("cmdZahlung"));
    // Enter confirms the invoice; it must never book a payment by the way.
    cmdZahlung->setAutoDefault(false);
    connect(cmdZahlung, &QPushButton::clicked, this, [this] { ZahlungBuchen(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Zahlbetrag:"), txtZahlbetrag);
    form->addRow(QStringLiteral("Zahldatum:"), dtpZahlDatum);
    form->addRow(QStringLiteral("Beleg-Nummer:"), txtBelegnummer);
    auto* frameLayout = new QHBoxLayout(fraBarzahlung);
    frameLayout->addLayout(form, 1);
    frameLayout->addWidget(cmdZahlung, 0, Qt::AlignBottom);

    // Leaving the box runs the same check that ZahlungBuchen() repeats before booking, so both
    // refuse the same entries.
    leaveCheck_ = new LeaveCheck(this, [this](QLineEdit& box) { return amountLeft(box); });
    leaveCheck_->watch(txtZahlbetrag);
}

void frmSchnellFakturDisplay::showEvent(QShowEvent* event) {
    // Comes before the base class handles the event, so the contents and the wanted size are
    // settled first.
    Laden();
    QDialog::showEvent(event);
}

// With net prices the customer pays the VAT on top: the gross is taken on
// the total's cents, as the display's two decimals show it.
Cents frmSchnellFakturDisplay::proposedAmount(Cents total) const {
    // With net prices and a VAT rate of 20, a total of 50.00 is taken at 120 percent and gives
    // 60.00; with gross prices it stays 50.00.
    return bruttoTarif_ ? total : total.percent(100.0 + mwSt_);
}

void frmSchnellFakturDisplay::Laden() {
    if (loaded_)
        return;
    // A second showing must not fill the grid again or replace an amount the user has typed.
    loaded_ = true;
    Cents total;
    // A null or an object of another type makes the cast yield null; the grid then stays empty and
    // total keeps its initial value.
    if (auto* engine = qobject_cast<clsTarifberechnung*>(parentObject_.data())) {
        // The order matters: the engine needs the model before it can fill it, and the total is
        // read after the filling.
        engine->Container(model_);
        engine->FillContainer();
        total = engine->Gesamtbetrag();
    }
    // Waits for the filling, because the model starts without columns that could take a width.
    Globales::LoadCoolGridColumnWidths(cgFakturDisplay);
    lblGesamtbetrag->setText(Globales::Format(total.toDouble(), kDisplayAmountFormat));
    // Runs before the amount is set, so the proposal is what finally stands in the box. A stored
    // payment date can replace the current day set when the frame was built.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    const bool cash = BarzahlungAktiv();
    // Without cash payment the frame is hidden and disabled, which also disables the booking
    // button inside it; the amount is then set to 0.
    fraBarzahlung->setVisible(cash);
    fraBarzahlung->setEnabled(cash);
    txtZahlbetrag->setText(
        Globales::Format(cash ? proposedAmount(total).toDouble() : 0.0, kDisplayAmountFormat));
    // Last, because the size depends on the column widths and on whether the cash frame shows.
    growToItsColumns();
}

// Opened for the first time, the display is as wide as its nine columns
// and shows its rows; the place the user leaves it in wins afterwards.
void frmSchnellFakturDisplay::growToItsColumns() {
    const QTableView* grid = cgFakturDisplay;
    const int frame = 2 * grid->frameWidth();
    // Room for at least 4 and at most 15 rows: 2 rows get the height of 4, 10 get their own, and
    // 40 get that of 15 and are scrolled.
    const int rows = std::clamp(model_->rowCount(), 4, 15) * grid->verticalHeader()->defaultSectionSize();
    // The width takes in the vertical scroll bar, so its appearance does not cover part of the
    // last column. The height adds up the parts stacked in the layout; isVisible() counts the cash
    // frame only while the window itself is visible.
    const QSize wanted(grid->horizontalHeader()->length() + frame + grid->verticalScrollBar()->sizeHint().width(),
                       Toolbar1->sizeHint().height() + grid->horizontalHeader()->sizeHint().height() + rows + frame +
                           grid->horizontalScrollBar()->sizeHint().height() + fraGesamtbetrag->sizeHint().height() +
                           (fraBarzahlung->isVisible() ? fraBarzahlung->sizeHint().height() : 0));
    Globales::GrowForFirstOpening(this, wanted);
}

// Returns true when the entry is refused, so callers must stop on true. An empty box is refused;
// no lower or upper bound is set here.
bool frmSchnellFakturDisplay::amountLeft(QLineEdit& box) {
    LineEditBox checked(box);
    return Globales::ValidateDecimalField(checked, {.allowEmpty = false, .min = std::nullopt, .max = std::nullopt, .pattern = QStringLiteral("0.00")});
}

// Checks amount and receipt number before anything is written, and puts the focus into the box
// that was refused. True means that the payment was booked by this call.
bool frmSchnellFakturDisplay::ZahlungBuchen() {
    // The button's enabled state doubles as the mark for a payment already booked, so a repeated
    // call ends here.
    if (!BarzahlungAktiv() || !cmdZahlung->isEnabled())
        return false;
    // An amount that is no number is refused as on leaving the box, and
    // nothing is booked.
    if (amountLeft(*txtZahlbetrag)) {
        txtZahlbetrag->setFocus();
        return false;
    }
    // Reads the text as a number under the field rules of CashPayerRow; without a value, refusal
    // holds the message to show.
    const TypedAmount::Reading amount =
        TypedAmount::Read(txtZahlbetrag->text(), CashPayerRow::BetragsFeld(QStringLiteral("Zahlbetrag")));
    if (!amount.value) {
        Globales::ShowMessage(amount.refusal, MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        txtZahlbetrag->setFocus();
        return false;
    }
    const QString receiptRefusal = CashPayerRow::ReceiptNumberRefusal(txtBelegnummer->text());
    if (!receiptRefusal.isEmpty()) {
        Globales::ShowMessage(receiptRefusal, MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        txtBelegnummer->setFocus();
        return false;
    }
    // Happens before the booking, so date and receipt number are kept even if the booking fails.
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
    // The batch holds the day of payment, no time of day.
    const qint64 id =
        CashPayerRow::Add(txtBelegnummer->text(), long(kundeId_), long(geselle_),
                          Clock::wallClock(dtpZahlDatum->date()), Cents::fromAmount(*amount.value));
    // No valid id means no booking; the controls stay enabled, so the user can try again.
    if (id <= 0)
        return false;
    // Locks the entries as they were booked and blocks a second booking from this window.
    for (QWidget* control : {static_cast<QWidget*>(txtBelegnummer), static_cast<QWidget*>(txtZahlbetrag),
                             static_cast<QWidget*>(dtpZahlDatum), static_cast<QWidget*>(cmdZahlung)})
        control->setEnabled(false);
    return true;
}

void frmSchnellFakturDisplay::press(const QString& key) {
    const QString upper = key.toUpper();
    if (upper == QLatin1String("ENTER")) {
        // Set before accept(), which closes the window and lets a waiting opener go on. A payment
        // that was typed but not booked is not booked here.
        result_ = true;
        accept();
    } else if (upper == QLatin1String("ESC")) {
        result_ = false;
        reject();
    } else if (upper == QLatin1String("F1")) {
        Globales::ShowHelp();
    }
}

void frmSchnellFakturDisplay::keyPressEvent(QKeyEvent* event) {
    if (Globales::PressHelpOrEscape(*event, [this](const QString& key) { press(key); }))
        return;
    // Taken here so that a plain Return accepts the invoice from wherever the focus is, instead of
    // reaching QDialog's search for a default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        press(QStringLiteral("ENTER"));
        return;
    }
    QDialog::keyPressEvent(event);
}

// accept(), reject() and the closing of the window by its frame all pass through here, so place,
// entries and column widths are stored after a cancel too.
void frmSchnellFakturDisplay::done(int r) {
    // Stopped first, so that the focus leaving the amount box while the window closes does not
    // raise a complaint about its content.
    leaveCheck_->stop();
    Globales::SaveWindowPos(this);
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
    Globales::SaveCoolGridColumnWidths(cgFakturDisplay);
    QDialog::done(r);
}
