/*
 * Makes one payment reminder or dunning letter for a single customer and prints it on request. The
 * constructor builds the controls, fills the bank list and stops early when that list stays empty.
 * Each run reads its choices through Auswahl, creates the letter in Erstellen and leaves the id in
 * lastLetter_, which Drucken reads later. Creating must therefore come before printing; Ausfuehren
 * keeps that order and picks the message when nothing is printed.
 */
#include "dunning/SingleCustomerWindow.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "dunning/ReminderLetters.h"
#include "reference/clsBanken.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using Kind = SingleCustomerDunning::Kind;

const QString kSingleTitle = QStringLiteral("Ruvol 7100");
constexpr int kSingleHelpTopic = 183;

const LangText kSingleMade{
    "Die Mahnung für den aktuellen Kunden wurde erstellt.",
    "C'erano uno clienti con partite aperte, che scadeveno nel periodo indicato da lei."};

QString noBankText(Kind kind) {
    return kind == Kind::Reminder
               ? QStringLiteral("Sie müssen vor dem Durchführen der Zahlungserinnerungen mindestens eine Bank "
                                "angelegt haben!")
               : QStringLiteral("Sie müssen vor dem Durchführen des Mahnlaufs mindestens eine Bank angelegt "
                                "haben!");
}

DateInput* singleDateField(QWidget* parent, const char* name, const QDate& date) {
    auto* field = new DateInput(date, parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAllowEmpty(false);
    return field;
}

// Captions are read as UTF-8 because some hold umlauts, such as "Mahnstufe erhöhen". Every option
// built here starts checked.
QCheckBox* singleCheckBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

// A caption that copies one date picker into the other when clicked.
QPushButton* copyingLabel(QWidget* parent, const QString& text, DateInput* from, DateInput* to) {
    auto* label = new QPushButton(text, parent);
    label->setFlat(true);
    QObject::connect(label, &QPushButton::clicked, parent, [from, to] { to->setDate(from->date()); });
    return label;
}

} // namespace

SingleCustomerWindow::SingleCustomerWindow(Kind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    const bool reminder = kind == Kind::Reminder;
    setObjectName(reminder ? QStringLiteral("frmZahlungserinnerung") : QStringLiteral("frmMahnungDirekt"));
    Globales::SetHelpTopic(this, kSingleHelpTopic);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbMahnung"));
    buttons_ = Globales::AddToolbarButtons(
        toolbar, this,
        {KeyButton("ENTER", reminder ? "Zahlungserinnerung erstellen" : "Mahnung erstellen",
                   [this] { Ausfuehren(); }),
         KeyButton("F1", "Hilfe", [] { Globales::ShowHelp(); }),
         KeyButton("ESC", "Abbrechen", [this] { reject(); })});
    // The layout has to be installed before buildControls runs, because that method fetches it
    // back with layout() and appends below the toolbar.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    buildControls();
    Globales::RestoreWindowPos(this);
    keys_ = new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
    designer_ = new DesignerChord(*this);

    clsBanken banks;
    banks.SetContainer(cmbBank);
    banks.FillContainer();
    hasBanks_ = cmbBank->count() > 0;
    if (!hasBanks_) {
        Globales::ShowMessage(noBankText(kind), MsgStyle::Information, kSingleTitle);
        // A direct reject would come too early, since the window is still being built and not yet
        // shown. Queued, it runs once the event loop is reached, so a caller can go on to show the
        // window and it closes by itself.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    cmbBank->setCurrentIndex(0);
    dtDatumBis->setDate(Clock::today());
    Globales::LocalizeControls(findChildren<QWidget*>());
    setWindowTitle(reminder ? LangText{"Zahlungserinnerung erstellen", "sollecito"}.text()
                            : LangText{"Mahnungen erstellen", "sollecito"}.text());
}

SingleCustomerWindow::~SingleCustomerWindow() = default;

void SingleCustomerWindow::buildControls() {
    const bool dunning = kind_ == Kind::Dunning;
    auto* selection = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* form = new QFormLayout(selection);
    cmbBank = new QComboBox(selection);
    cmbBank->setObjectName(QStringLiteral("cmbBank"));
    form->addRow(QStringLiteral("&Bank"), cmbBank);
    dtDatumVon = singleDateField(selection, "dtDatumVon", QDate(1980, 1, 1));
    dtDatumBis = singleDateField(selection, "dtDatumBis", Clock::today());
    auto* dates = new QHBoxLayout;
    // Each caption takes its date from the opposite field. With 01.01.1980 to 10.05.2024 shown, a
    // click on "Datum von" puts 10.05.2024 in both, while a click on "bis" puts 01.01.1980 in
    // both.
    dates->addWidget(copyingLabel(selection, QStringLiteral("Datum von"), dtDatumBis, dtDatumVon));
    dates->addWidget(dtDatumVon);
    dates->addWidget(copyingLabel(selection, QStringLiteral("bis"), dtDatumVon, dtDatumBis));
    dates->addWidget(dtDatumBis);
    form->addRow(dates);

    auto* outputs = new QGroupBox(QStringLiteral("Ausgabe"), this);
    auto* outputLayout = new QVBoxLayout(outputs);
    const char* const captions[] = {"&Zahlschein", "&A4-Mahnung"};
    // The index carries the meaning: Drucken takes button 1 as the A4 letter and otherwise uses
    // the payment slip.
    for (int i = 0; i < 2; ++i) {
        optAusgabe[i] = new QRadioButton(QString::fromUtf8(captions[i]), outputs);
        optAusgabe[i]->setObjectName(QStringLiteral("optAusgabe%1").arg(i));
        outputLayout->addWidget(optAusgabe[i]);
    }
    optAusgabe[0]->setChecked(true);

    auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* optionLayout = new QVBoxLayout(options);
    chkDrucken = singleCheckBox(options, "chkDrucken", "Sofort ausdrucken");
    chkVorschau =
        singleCheckBox(options, "chkVorschau", "Vorschau anzeigen (wird trotzdem als gedruckt markiert!)");
    // Only the enabled state follows. The preview box keeps its check mark while printing is off,
    // so the earlier choice is back when printing is switched on again.
    connect(chkDrucken, &QCheckBox::toggled, chkVorschau, &QWidget::setEnabled);
    optionLayout->addWidget(chkDrucken);
    optionLayout->addWidget(chkVorschau);
    // For a reminder both pointers stay null, so code that reads these boxes has to test the
    // pointer first, as Auswahl does.
    if (dunning) {
        chkDatumLetzteMahnung = singleCheckBox(options, "chkDatumLetzteMahnung",
                                               "\"Datum der letzten Mahnung\" beim Kunden vermerken");
        chkMahnstufe = singleCheckBox(options, "chkMahnstufe", "Mahnstufe erhöhen");
        optionLayout->addWidget(chkDatumLetzteMahnung);
        optionLayout->addWidget(chkMahnstufe);
    }

    auto* lower = new QHBoxLayout;
    lower->addWidget(outputs);
    lower->addWidget(options, 1);
    auto* main = static_cast<QVBoxLayout*>(layout());
    main->addWidget(selection);
    main->addLayout(lower);
    main->addStretch(1);
}

// Until an id has been set, each call reads the dynamic property afresh, so a customer named
// before the first show already counts. A missing property converts to 0, which Erstellen treats
// as no customer.
long SingleCustomerWindow::KundeID() const {
    return customerSet_ ? customer_ : long(property("KundenID").toLongLong());
}

void SingleCustomerWindow::KundeID(long id) {
    customer_ = id;
    customerSet_ = true;
}

// Takes over the property at the first show that finds it valid. From then on the customer is
// fixed: a later change of the property has no effect, and only the setter can replace the id.
void SingleCustomerWindow::showEvent(QShowEvent* event) {
    // The caller names the customer after the window was built.
    if (!customerSet_ && property("KundenID").isValid())
        KundeID(long(property("KundenID").toLongLong()));
    QDialog::showEvent(event);
}

SingleCustomerDunning::Request SingleCustomerWindow::Auswahl() const {
    return {.kind = kind_,
            .KundeID = KundeID(),
            .BankID = cmbBank->currentData().toInt(),
            .DatumVon = dtDatumVon->date(),
            .DatumBis = dtDatumBis->date(),
            .raiseLevels = chkMahnstufe && chkMahnstufe->isChecked(),
            .stampLastDunning = chkDatumLetzteMahnung && chkDatumLetzteMahnung->isChecked()};
}

int SingleCustomerWindow::Erstellen() {
    // Cleared first, so that a run that makes nothing cannot leave an older id behind for Drucken.
    lastLetter_ = 0;
    if (!hasBanks_ || KundeID() <= 0)
        return 0;
    Globales::MouseBusy();
    // The guard restores the cursor on every way out, including an exception from the database
    // work.
    const auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    clsDatabase db;
    const SingleCustomerDunning::Created created = SingleCustomerDunning::Create(db, page_, Auswahl());
    lastLetter_ = created.letterId;
    return created.letters;
}

// Does nothing unless the last Erstellen left an id. The id is kept afterwards, so a second call
// prints the same letter again.
void SingleCustomerWindow::Drucken() {
    if (lastLetter_ == 0)
        return;
    const LetterOutput::Outcome outcome = SingleCustomerDunning::Print(
        kind_, KundeID(), lastLetter_,
        {.output = optAusgabe[1]->isChecked() ? ReminderLetters::A4Letter : ReminderLetters::PaymentSlip,
         .preview = chkVorschau->isChecked(),
         .designer = designer_->Armed()});
    // An armed designer serves one run only; after it has opened, the next call prints normally.
    if (outcome.designerOpened)
        designer_->Disarm();
    else if (!outcome.emptyReason.isEmpty()) // the letter was deleted meanwhile
        Globales::ShowMessage(outcome.emptyReason, MsgStyle::Information, kSingleTitle);
}

// There are three endings. With a letter and immediate printing, Drucken has the last word and no
// success message appears. With a letter but no printing, the general text is shown. With no
// letter, the database is asked for the reason.
void SingleCustomerWindow::Ausfuehren() {
    const int letters = Erstellen();
    if (letters > 0 && chkDrucken->isChecked()) {
        Drucken();
        return;
    }
    QString told = kSingleMade.text();
    if (letters == 0) {
        try {
            clsDatabase db;
            told = SingleCustomerDunning::NoLetterReason(db, Auswahl());
        } catch (const AppError& error) {
            // If that lookup fails, the error report replaces the message, so the success text
            // preset in told is not shown for a run without a letter.
            clsErrHandler::Report(error);
            return;
        }
    }
    Globales::ShowMessage(told, MsgStyle::Information, kSingleTitle);
}

bool SingleCustomerWindow::handleKey(QKeyEvent& key) {
    if (DesignerChord::KeysOf(key) != DesignerChord::Keys::Plain)
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Ausfuehren();
        return true;
    default:
        return false;
    }
}

// QDialog sends both accept and reject through done, so the position is also saved when the window
// closes itself for lack of a bank.
void SingleCustomerWindow::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
