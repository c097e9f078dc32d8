/*
 * Shows one customer's account lines and balance, and lets the selected invoice be displayed or
 * cancelled. The customer arrives as dynamic properties: the first KundenID makes event call
 * RefreshWindow, which passes currency, text and id to the clsKT object and then fills grid and
 * balance. Moving through the rows keeps the object's selected line in step, and display and
 * cancellation work on that line. Paging only emits KundeChange and leaves the change of customer
 * to the opener. A cancellation goes from the pending-batch check through the reason dialog to the
 * posting, an optional billing reset and a reload.
 */
#include "accounts/frmKTKunde.h"

#include "accounts/AccountSheetModel.h"
#include "core/ui/TypedDateEdit.h"
#include "core/util/Format.h"
#include "accounts/BillingReset.h"
#include "accounts/clsBuchungen.h"
#include "accounts/clsKT.h"
#include "accounts/frmKTRechnungsstorno.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/AppError.h"
#include "ledger/LedgerPosting.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDynamicPropertyChangeEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 88;

void showAmount(QLabel* label, Cents amount) {
    // A balance always shows its cents: "0,00", not "0".
    label->setText(Globales::Format(amount.toDouble(), QStringLiteral("#,##0.00;-#,##0.00")));
    // A balance the customer owes shows red.
    label->setStyleSheet(amount > Cents() ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

} // namespace

frmKTKunde::frmKTKunde(QWidget* parent) : QDialog(parent), object_(std::make_unique<clsKT>()) {
    setObjectName(QStringLiteral("frmKTKunde"));
    auto* bar = new QWidget(this);
    buildToolbar(bar);

    VSFlexGridKTKunde = new QTableView(this);
    VSFlexGridKTKunde->setObjectName(QStringLiteral("VSFlexGridKTKunde"));
    model_ = new AccountSheetModel(this);
    VSFlexGridKTKunde->setModel(model_);
    VSFlexGridKTKunde->setSelectionBehavior(QAbstractItemView::SelectRows);
    VSFlexGridKTKunde->setSelectionMode(QAbstractItemView::SingleSelection);
    VSFlexGridKTKunde->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VSFlexGridKTKunde->verticalHeader()->hide();
    VSFlexGridKTKunde->setFont(GridFont::FromSetting(clsOption().TextBoxRegistryValue(
        QStringLiteral("GridSchriftart"), QStringLiteral("MS Sans Serif;8;Normal"))));
    // Columns can be hidden only once the model is set, because the header takes its sections from
    // it.
    for (int column = 0; column < AccountSheetModel::ColumnCount; ++column)
        VSFlexGridKTKunde->setColumnHidden(column, AccountSheetModel::Hidden(column));
    Globales::LoadFlexGridColumnWidths(VSFlexGridKTKunde);
    // setModel installs a new selection model, so this connection has to come after it and would
    // be lost if another model were set later.
    connect(VSFlexGridKTKunde->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { selectionChanged(); });
    // The double click obeys the state of the F8 button, so a row that selectionChanged refused
    // does nothing here either.
    connect(VSFlexGridKTKunde, &QTableView::doubleClicked, this, [this] {
        if (button(QStringLiteral("F8"))->isEnabled())
            Rechnungsdisplay();
    });

    auto* balance = new QGroupBox(QStringLiteral("Saldo"), this);
    balance->setObjectName(QStringLiteral("Frame1"));
    auto* balanceRow = new QHBoxLayout(balance);
    lblSaldoEUR = new QLabel(balance);
    lblSaldoEUR->setObjectName(QStringLiteral("lblSaldoEUR"));
    lblSaldoATS = new QLabel(balance);
    lblSaldoATS->setObjectName(QStringLiteral("lblSaldoATS"));
    auto* titleATS = new QLabel(QStringLiteral("Saldo ATS"), balance);
    auto* titleEUR = new QLabel(QStringLiteral("Saldo EUR"), balance);
    for (QWidget* label : {static_cast<QWidget*>(titleATS), static_cast<QWidget*>(lblSaldoATS),
                           static_cast<QWidget*>(titleEUR), static_cast<QWidget*>(lblSaldoEUR)})
        balanceRow->addWidget(label, 1);
    // The schilling balance is kept for the customer window only.
    titleATS->hide();
    lblSaldoATS->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(VSFlexGridKTKunde, 1);
    layout->addWidget(balance);

    keys_ = new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
    designer_ = new DesignerChord(*this);
    Globales::RestoreWindowPos(this);
    // Wide enough for the whole toolbar; fits the office's smallest screen.
    resize(size().expandedTo(QSize(980, 540)));
}

frmKTKunde::~frmKTKunde() = default;

void frmKTKunde::buildToolbar(QWidget* bar) {
    auto* toolbar = new QToolBar(bar);
    toolbar->setObjectName(QStringLiteral("tbKT"));
    // The shortcuts passed are empty because handleKey maps Esc, the paging keys, F8 and F9
    // itself. button looks the actions up by these same key names, so renaming one breaks
    // handleKey and selectionChanged.
    buttons_ = Globales::AddToolbarButtons(
        toolbar, this,
        {{"F1", "Hilfe", QKeySequence(), [] { Globales::ShowHelpTopic(kHelpContext); }},
         {"ESC", "Abbrechen", QKeySequence(), [this] { reject(); }},
         {"F8", "Rechnungsdisplay", QKeySequence(), [this] { Rechnungsdisplay(); }},
         {"F9", "Markierte Rechnung stornieren", QKeySequence(), [this] { RechnungStornieren(); }},
         {"PGUP", "Vorheriger", QKeySequence(), [this] { page(1); }},
         {"PGDN", "Nächster", QKeySequence(), [this] { page(0); }}});

    Frame2 = new QGroupBox(QStringLiteral("Jahr für Rechnungswiederholung"), bar);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* frameRow = new QHBoxLayout(Frame2);
    dtpJahrRW = new TypedDateEdit(Clock::today(), Frame2);
    dtpJahrRW->setObjectName(QStringLiteral("dtpJahrRW"));
    dtpJahrRW->setDisplayFormat(QStringLiteral("yyyy"));
    chkeMail = new QCheckBox(QStringLiteral("Rechnungsvorschau per eMail?"), Frame2);
    chkeMail->setObjectName(QStringLiteral("chkeMail"));
    frameRow->addWidget(dtpJahrRW);
    frameRow->addWidget(chkeMail);
    try {
        // The frame appears only for one user code, and a failed lookup hides it. Rechnungsdisplay
        // reads both fields even then, and gets the year in which the window was opened and an
        // unchecked box.
        Frame2->setVisible(clsFS().IsUserCode(clsKT::SweepDatesUserCode));
    } catch (const AppError&) {
        Frame2->hide();
    }

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toolbar, 1);
    row->addWidget(Frame2);
}

bool frmKTKunde::event(QEvent* event) {
    // The opener hands the customer over as properties once the window
    // exists; the first one loads it, later ones come with RefreshWindow.
    if (event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        // The first KundenID loads at once, so the opener has to set KundeText and Waehrung before
        // it for them to count in that load. Afterwards a new KundenID waits for RefreshWindow,
        // while a new KundeText changes the caption straight away.
        if (name == "KundenID" && !loaded_)
            RefreshWindow();
        else if (name == "KundeText" && loaded_)
            updateCaption();
    }
    return QDialog::event(event);
}

void frmKTKunde::RefreshWindow() {
    loaded_ = true;
    const QVariant currency = property("Waehrung");
    // The property wins over the setting, and 1 remains when there is no property and the setting
    // cannot be read.
    int waehrung = 1;
    if (currency.isValid()) {
        waehrung = currency.toInt();
    } else {
        try {
            waehrung = clsFS().Waehrung();
        } catch (const AppError&) {
        }
    }
    object_->Waehrung(waehrung);
    object_->KundeText(property("KundeText").toString());
    object_->KundeID(long(property("KundenID").toLongLong()));
    updateCaption();
    fill();
    showBalance();
}

void frmKTKunde::updateCaption() {
    object_->KundeText(property("KundeText").toString());
    // The armed state is read before the title is replaced and set again afterwards, so an armed
    // designer stays armed when the customer text changes.
    const bool armed = designer_ && designer_->Armed();
    setWindowTitle(object_->Titel());
    if (armed)
        designer_->Arm();
}

void frmKTKunde::fill() {
    model_->SetLines(object_->Lines(), object_->Waehrung());
    if (model_->rowCount() > 0)
        VSFlexGridKTKunde->setCurrentIndex(model_->index(0, AccountSheetModel::ColumnDatum));
    // Called directly because an empty sheet sets no current row, so the row signal cannot be
    // relied on to bring the buttons up to date.
    selectionChanged();
}

void frmKTKunde::selectionChanged() {
    const QModelIndex current = VSFlexGridKTKunde->currentIndex();
    // The object counts rows from 1 and takes 0 for no selection: grid row 0 is passed as 1, an
    // invalid index as 0. Its answer switches display and cancellation together.
    const bool allowed = object_->SelectRow(current.isValid() ? current.row() + 1 : 0);
    button(QStringLiteral("F8"))->setEnabled(allowed);
    button(QStringLiteral("F9"))->setEnabled(allowed);
}

void frmKTKunde::showBalance() {
    const clsKT::Balances balances = object_->Salden();
    showAmount(lblSaldoEUR, balances.euro);
    showAmount(lblSaldoATS, balances.schilling);
}

void frmKTKunde::page(int direction) {
    // A directly connected opener has already switched the customer when this returns, so the
    // balance below is read for the new one. The lines are not reloaded here; that takes
    // RefreshWindow.
    Q_EMIT KundeChange(direction);
    showBalance();
}

bool frmKTKunde::handleKey(QKeyEvent& key) {
    if (DesignerChord::KeysOf(key) != DesignerChord::Keys::Plain)
        return false;
    const auto press = [this](const char* name) {
        QAction* action = button(QString::fromLatin1(name));
        if (action->isEnabled())
            action->trigger();
        // A disabled button still consumes its key, so Page Up or F8 does not go on to the focused
        // control with another meaning.
        return true;
    };
    switch (key.key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_PageUp:
        return press("PGUP");
    case Qt::Key_PageDown:
        return press("PGDN");
    case Qt::Key_F8:
        return press("F8");
    case Qt::Key_F9:
        return press("F9");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter displays the invoice only from the grid. In the year field or on the check box it
        // is passed on and keeps its usual effect there.
        if (VSFlexGridKTKunde->hasFocus())
            return press("F8");
        return false;
    default:
        return false;
    }
}

void frmKTKunde::Rechnungsdisplay() {
    // Preview can clear design while it runs, which is why the state before the call is kept
    // apart. The designer is disarmed only if it was armed and Preview cleared the flag; if the
    // flag comes back true, it stays armed.
    bool design = designer_->Armed();
    const bool wasArmed = design;
    const bool shown = object_->Preview(design, chkeMail->isChecked(), dtpJahrRW->date().year());
    if (wasArmed && !design)
        designer_->Disarm();
    if (!shown)
        Globales::ShowMessage(
            LangText{"Die Rechnung konnte nicht angezeigt werden. Wurde die Rechnung bereits "
                     "gelöscht?",
                     "Non é possibile mostrare la fattura. La fattura é giá stata cancellata?"}
                .text(),
            MsgStyle::Information, QString());
}

// Tells whether the cancellation may go on. It may when no batch is pending, when the check itself
// fails, or when the user agrees and the batch is posted. A refusal or a failed posting shows its
// own message and returns false, so the caller just stops.
bool frmKTKunde::askToPostBatch() {
    bool pending = false;
    try {
        // The database object lives only inside this block, so it is gone before the question
        // waits for the user and before the batch is posted.
        clsDatabase db;
        pending = LedgerPosting::BookingBatchPending(db.GetConnection());
    } catch (const AppError&) {
        return true; // the cancellation itself checks again and reports
    }
    if (!pending)
        return true;
    if (Globales::AskYesNo(LangText{"Es ist ein Buchungsstapel vorhanden. Wollen Sie den Buchungsstapel nun "
                                    "auflösen?",
                                    "È presente un lotto di registrazioni. Vuole elaborarlo adesso?"}
                               .text()) != MsgResult::Yes) {
        Globales::ShowMessage(
            LangText{"Sie können die Rechnung NICHT stornieren, solange der Buchungsstapel nicht "
                     "aufgelöst ist. Bitte lösen Sie den Stapel in der Kundenbuchhaltung auf!",
                     "Non è possibile annullare la fattura finché il lotto di registrazioni non è "
                     "stato elaborato. Elabori il lotto nella contabilità clienti!"}
                .text(),
            MsgStyle::Exclamation, QString());
        return false;
    }
    if (!clsBuchungen().BuchungenAufloesen()) {
        Globales::ShowMessage(
            LangText{"Beim Auflösen des Buchungsstapels ist ein Fehler aufgetreten. Sie können die "
                     "Rechnung NICHT stornieren!",
                     "Si è verificato un errore durante l'elaborazione del lotto di registrazioni. "
                     "Non è possibile annullare la fattura!"}
                .text(),
            MsgStyle::Exclamation, QString());
        return false;
    }
    return true;
}

void frmKTKunde::RechnungStornieren() {
    // The line is tested first, so without a selection the user is not asked to post a batch for
    // nothing.
    if (!object_->SelectedLine() || !askToPostBatch())
        return;
    const QString belegart = object_->Belegart();
    long monat = 0;
    long jahr = 0;
    // A billing month is looked up for type RR alone, in either case. For other types both values
    // stay 0, which makes the dialog offer the current month.
    if (belegart.toUpper() == QLatin1String("RR"))
        object_->RechnungVon(monat, jahr);
    frmKTRechnungsstorno dialog(belegart, monat, jahr, this);
    Interaction::current().runModal(dialog);
    if (!dialog.result())
        return;
    if (!object_->RechnungsStorno(page_, dialog.Begruendung())) {
        Globales::ShowMessage(
            LangText{"Die Rechnung konnte nicht storniert werden. Wurde die Rechnung bzw. der "
                     "Offene Posten bereits ausgebucht oder storniert? Es kann auch sein, dass die "
                     "Belegnummer nicht eindeutig ist!",
                     "Non é possibile modificare la fattura. La fattura é giá stata cancellata?"}
                .text(),
            MsgStyle::Exclamation, QString());
        return;
    }
    // The reset follows only after a successful cancellation, so a refused one leaves the billing
    // untouched. Mind the argument order: the year comes first here, while RechnungVon and the
    // dialog take the month first.
    if (dialog.Ruecksetzen() == 1)
        FakturierungRuecksetzen(dialog.Datum().year(), dialog.Datum().month());
    // Reads the properties again, so the sheet stays with the customer the opener last set. The
    // selection goes back to the top line.
    RefreshWindow();
}

// Works on the customer id last given to the object. An AppError from the database or from the run
// is turned into false.
bool frmKTKunde::FakturierungRuecksetzen(int jahr, int monat) {
    try {
        clsDatabase db;
        return BillingReset(db, object_->KundeID()).Run(jahr, monat);
    } catch (const AppError&) {
        return false;
    }
}

// Accept and reject both end here, and with them Esc and the title bar, so column widths and
// position are saved in one place.
void frmKTKunde::done(int result) {
    Globales::SaveFlexGridColumnWidths(VSFlexGridKTKunde);
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
