/*
 * Keeps a stored batch of cash payments: one payment at a time is edited in the fields, the grid
 * lists the batch, and a run posts it to the ledger. A change of grid row finds the record through
 * stapel_ and fills the fields, while neu_ decides whether the next save creates a row or updates
 * one. After each filling markShown records what the fields show, and later edits are measured
 * against that state. Leaving the window, starting a new payment and posting first pass through
 * mayLeave. The posting run reads the stored batch and not the fields, so a payment has to be
 * saved before it can be posted.
 */
#include "accounts/frmBarzahlerAusbuchen.h"

#include "accounts/AutomaticPosting.h"
#include "accounts/CashPayerPostingRun.h"
#include "accounts/clsBarzahlerStapel.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ListPrint.h"
#include "core/ui/RunReport.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsLogging.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/TypedAmount.h"
#include "core/util/Validators.h"
#include "ledger/CashPayerRow.h"
#include "reference/clsGS.h"
#include "services/ProgressWithCancel.h"
#include "services/SqlValue.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used twice when printing: as the key the print form is looked up by, and inside the message
// shown when no form is stored under it.
const QString kFormKey = QStringLiteral("Barzahler Stapel");
// Passed to BetragsFeld both when the amount field is left and when the payment is saved, so both
// checks read the amount by the same definition.
const QString kAmountField = QStringLiteral("Betrag EUR");

QString cashBatchText(const char* german, const char* italian) {
    return LangText{german, italian}.text();
}

} // namespace

// The order matters: buildControls creates the widgets that Container and FormControls then
// receive, the journeymen are filled in before the first payment is shown, and the row signal is
// connected last.
frmBarzahlerAusbuchen::frmBarzahlerAusbuchen(std::unique_ptr<clsBarzahlerStapel> baseObject, QWidget* parent)
    : QWidget(parent), stapel_(std::move(baseObject)) {
    setObjectName(QStringLiteral("frmBarzahlerAusbuchen"));
    setWindowTitle(QStringLiteral("Automatisches Ausbuchen Barzahler"));
    buildControls();
    Globales::RestoreWindowPos(this);
    designer_ = new DesignerChord(*this);
    stapel_->Container(cgBarzahler);
    stapel_->FormControls({txtKundenID, cmbGeselle, dtpDatum, Text2, Text5});
    clsGS journeymen;
    journeymen.SetContainer(cmbGeselle);
    journeymen.FillContainer();
    // Taken first: a window that closes for want of journeymen has nothing
    // to ask about.
    markShown();
    // Without a journeyman no payment can be assigned, so the window closes again. The close waits
    // for the event loop because the constructor is still running, and the early return leaves the
    // grid unconnected.
    if (cmbGeselle->count() == 0) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // Only the previous index is handed on; rowChanged reads the new row from the grid itself.
    connect(cgBarzahler->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) { rowChanged(previous); });
    // Selecting the first row fires the signal connected above, and rowChanged then fills the
    // fields. An empty batch has no row to fire it, so the form starts directly with a new
    // payment.
    if (stapel_->RecordCount() > 0)
        cgBarzahler->setCurrentIndex(stapel_->Model()->index(0, 2));
    else
        beginNewPayment();
}

// Defined here because the unique_ptr member needs the complete clsBarzahlerStapel to delete it,
// and this file includes that class.
frmBarzahlerAusbuchen::~frmBarzahlerAusbuchen() = default;

void frmBarzahlerAusbuchen::buildControls() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbGS"));
    auto* printMenu = new QMenu(this);
    // The second string of each pair is the grouping key. StapelDrucken tests it to choose columns
    // and sort order, and also hands it to the print form as a variable.
    const QList<QPair<QString, QString>> groupings = {{QStringLiteral("&Gruppiert nach Tagen"), "GRPTAG"},
                                                      {QStringLiteral("Gruppiert nach &Gesellen"), "GRPGES"},
                                                      {QStringLiteral("Gruppiert nach Gesellen und &Tagen"), "GRPGET"}};
    // The key is captured by value, since the loop variable is gone by the time the menu entry is
    // chosen.
    for (const auto& [caption, key] : groupings)
        printMenu->addAction(caption, this, [this, key] { StapelDrucken(key); });
    // The first string of each entry is the key into the returned hash, which is how the print
    // menu is attached to F4 below. F4 itself prints by journeyman and day; the menu offers all
    // three groupings. The posting entry gets an empty key sequence, unlike the others.
    const QHash<QString, QAction*> buttons = Globales::AddToolbarButtons(
        toolbar, this,
        {{"F1", "Hilfe", QKeySequence(Qt::Key_F1), [] { Globales::ShowHelpTopic(0); }},
         {"ENTER", "Automatisches Ausbuchen starten", QKeySequence(), [this] { Ausbuchen(); }},
         {"ESC", "Abbrechen", QKeySequence(Qt::Key_Escape), [this] { close(); }},
         {"F3", "Neue Zahlung in Stapel", QKeySequence(Qt::Key_F3), [this] { NeueZahlung(); }},
         {"F4", "Drucken", QKeySequence(Qt::Key_F4), [this] { StapelDrucken(QStringLiteral("GRPGET")); }},
         {"F6", "Eintrag aus Stapel löschen", QKeySequence(Qt::Key_F6), [this] { EintragLoeschen(); }},
         {"F11", "Änderungen speichern", QKeySequence(Qt::Key_F11), [this] { Speichern(); }}});
    Globales::SetButtonMenu(toolbar, buttons.value(QStringLiteral("F4")), printMenu);

    auto* edit = new QGroupBox(this);
    // Holds the customer's database ID that is stored in the batch. It stays hidden: the user
    // types and sees the customer number in txtKNRVon, and the two are kept in step by
    // takeCustomerNumber and showCustomerOfId.
    txtKundenID = new QLineEdit(edit);
    txtKundenID->setObjectName(QStringLiteral("txtKundenID"));
    txtKundenID->setProperty("tag", QStringLiteral("DB;BarzahlerStapel;KundenID;N"));
    txtKundenID->hide();
    cmbGeselle = new QComboBox(edit);
    cmbGeselle->setObjectName(QStringLiteral("cmbGeselle"));
    cmbGeselle->setProperty("tag", QStringLiteral("DB;BarzahlerStapel;GeselleID;N!"));
    dtpDatum = new DateInput(edit);
    dtpDatum->setDate(Clock::today());
    dtpDatum->setObjectName(QStringLiteral("dtpDatum"));
    dtpDatum->setProperty("tag", QStringLiteral("DB;BarzahlerStapel;Datum;D"));
    // The receipt number, stored in BelegNr; Text5 below holds the amount, stored in BetragEUR.
    // The tags name the table and column each field belongs to.
    Text2 = new QLineEdit(edit);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaxLength(15);
    Text2->setProperty("tag", QStringLiteral("DB;BarzahlerStapel;BelegNr;A"));
    Text5 = new QLineEdit(edit);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setProperty("tag", QStringLiteral("DB;BarzahlerStapel;BetragEUR;N"));
    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), edit);
    txtKNRVon->setObjectName(QStringLiteral("txtKNRVon"));
    cmdKNRVon = new QPushButton(QStringLiteral("..."), edit);
    cmdKNRVon->setObjectName(QStringLiteral("cmdKNRVon"));
    Globales::PlaceButtonInTextBox(cmdKNRVon, txtKNRVon);
    Globales::SelectAllOnFocus(edit);

    auto* form = new QFormLayout(edit);
    form->addRow(QStringLiteral("Kunde"), txtKNRVon);
    form->addRow(QStringLiteral("Geselle"), cmbGeselle);
    form->addRow(QStringLiteral("Zahldatum"), dtpDatum);
    form->addRow(QStringLiteral("BelegNr"), Text2);
    form->addRow(QStringLiteral("Betrag EUR"), Text5);

    auto* list = new QGroupBox(QStringLiteral("Barzahlungen im Stapel"), this);
    cgBarzahler = new QTableView(list);
    cgBarzahler->setObjectName(QStringLiteral("cgBarzahler"));
    cgBarzahler->setSelectionBehavior(QAbstractItemView::SelectRows);
    cgBarzahler->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addWidget(cgBarzahler);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(edit);
    layout->addWidget(list, 1);

    // An unknown number sends the user back to the field. The focus is set through the event loop
    // because this signal can arrive while the focus is still moving to another widget, which
    // would override a direct call.
    connect(txtKNRVon, &QLineEdit::editingFinished, this, [this] {
        if (!takeCustomerNumber())
            QTimer::singleShot(0, txtKNRVon, qOverload<>(&QWidget::setFocus));
    });
    // A search closed without a choice returns an empty string and leaves the number alone.
    // Setting text from code does not emit editingFinished, so the lookup has to be called here
    // explicitly.
    connect(cmdKNRVon, &QPushButton::clicked, this, [this] {
        const QString picked = Globales::ShowSearchColumnMenu();
        if (picked.isEmpty())
            return;
        txtKNRVon->setText(picked);
        takeCustomerNumber();
    });
    // textChanged also fires when code sets the text, so filling the form from a stored row brings
    // up the matching customer number as well. showCustomerOfId only sets text in txtKNRVon, which
    // emits no editingFinished, so the two lookups do not call each other in a loop.
    connect(txtKundenID, &QLineEdit::textChanged, this, [this] { showCustomerOfId(); });
    connect(Text5, &QLineEdit::editingFinished, this, [this] {
        LineEditBox box(*Text5);
        // A refused amount stays as typed: rewritten, 0,001 would read 0,00
        // and 1e308 as hundreds of digits beside a message about neither.
        const TypedAmount::Reading amount =
            TypedAmount::Read(box.text(), CashPayerRow::BetragsFeld(kAmountField));
        // The refusal is only shown at the field and the focus may move on; Speichern reads the
        // amount again and stops there if it is still refused.
        if (!amount.value) {
            box.beep();
            box.setBackColor(ValidatedBox::LightRed);
            box.setStatusText(amount.refusal);
            return;
        }
        Globales::NumberRange range;
        range.pattern = QStringLiteral("0.00");
        Globales::ValidateDecimalField(box, range);
    });
}

// Escape, the window's close button and the delayed closes all end here. Ignoring the event keeps
// the window open, and the position is saved only when it really closes.
void frmBarzahlerAusbuchen::closeEvent(QCloseEvent* event) {
    if (!mayLeave()) {
        event->ignore();
        return;
    }
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}

// Turns the typed customer number into the ID the batch stores. Typed as " 4711 ", it is trimmed
// to "4711"; if DS has that number under ID 23, txtKundenID becomes "23", and its change signal
// writes the number back to txtKNRVon without the blanks. False means no match or a database
// error, which has then been reported.
bool frmBarzahlerAusbuchen::takeCustomerNumber() {
    try {
        clsDatabase db;
        RecordsetPtr row = db.GetConnection().Execute(QStringLiteral("SELECT ID FROM DS WHERE KNR = ") +
                                                      SqlValue::Text(txtKNRVon->text().trimmed()));
        if (row->Eof())
            return false;
        txtKundenID->setText(row->Value(0).toString());
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// The way back from ID to customer number. An empty ID or "0" stands for no customer and returns
// before the query, leaving txtKNRVon as it is; beginNewPayment therefore clears that field
// itself.
void frmBarzahlerAusbuchen::showCustomerOfId() {
    const QString id = txtKundenID->text();
    if (id.isEmpty() || id == QLatin1String("0"))
        return;
    try {
        clsDatabase db;
        RecordsetPtr row = db.GetConnection().Execute(QStringLiteral("SELECT KNR FROM DS WHERE ID = ") +
                                                      SqlValue::Whole(id.toLongLong()));
        if (!row->Eof())
            txtKNRVon->setText(row->Value(0).toString());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// The fields the user can see and change. The hidden txtKundenID is left out, since a customer
// shows up through txtKNRVon.
QList<QWidget*> frmBarzahlerAusbuchen::fields() const {
    return {txtKNRVon, cmbGeselle, dtpDatum, Text2, Text5};
}

// Sets the state that edited() compares with, and the receipt number Speichern accepts unchecked.
// It has to run after the fields are filled: called earlier, the values just loaded would count as
// the user's edits.
void frmBarzahlerAusbuchen::markShown() {
    unsaved_.Remember();
    receiptShown_ = Text2->text();
}

bool frmBarzahlerAusbuchen::edited() const {
    return unsaved_.Changed();
}

// A payment typed and not yet saved is never dropped without a word.
bool frmBarzahlerAusbuchen::mayLeave() {
    return unsaved_.MayLeave(edited());
}

void frmBarzahlerAusbuchen::rowChanged(const QModelIndex& previous) {
    // While refill rebuilds the grid the current row moves by itself, so no question is asked
    // then; the new row is still loaded below.
    if (!refilling_ && edited()) {
        const UnsavedChanges::Answer answer = UnsavedChanges::Ask();
        if (answer == UnsavedChanges::Answer::Save && Speichern())
            return; // the grid shows the stored payment
        if (answer != UnsavedChanges::Answer::Discard) {
            // Without the blocker, going back to the previous row would enter this method again
            // and ask the same question a second time.
            const QSignalBlocker quiet(cgBarzahler->selectionModel());
            cgBarzahler->setCurrentIndex(previous);
            return;
        }
    }
    // With no current row, a null key, or a key FindID does not find, the fields and neu_ stay as
    // they are.
    const int row = cgBarzahler->currentIndex().row();
    const QVariant id = row >= 0 ? stapel_->Model()->KeyAt(row) : QVariant();
    if (id.isNull() || !stapel_->FindID(id.toLongLong()))
        return;
    // From here on a save updates the found record instead of creating one. FillForm comes before
    // markShown so that the loaded values count as unedited.
    neu_ = false;
    stapel_->FillForm();
    markShown();
}

// Asks about unsaved input before the fields are emptied. beginNewPayment does not ask, because
// the constructor and refill call it without a user's request.
void frmBarzahlerAusbuchen::NeueZahlung() {
    if (!mayLeave())
        return;
    beginNewPayment();
}

// The fields take a new payment. A batch without rows shows its fields for
// one: what is typed there is stored as a new row.
void frmBarzahlerAusbuchen::beginNewPayment() {
    neu_ = true;
    stapel_->FillNeu();
    // Needed besides FillNeu: an ID that becomes empty or "0" leaves the former customer number
    // standing. It comes before markShown, so the emptied form does not count as edited.
    txtKNRVon->clear();
    markShown();
    txtKNRVon->setFocus();
}

// Reloads the batch and picks the row to show; 0 means no particular row is wanted. With keepId 42
// found at row 3, row 3 becomes current; if 42 is gone, the first row does, and if the batch is
// empty the fields take a new payment. The rollback resets refilling_ on every way out, an
// exception included.
void frmBarzahlerAusbuchen::refill(qint64 keepId) {
    const QScopedValueRollback<bool> refilling(refilling_, true);
    stapel_->Requery();
    const int row = keepId != 0 ? stapel_->Model()->RowOfKey(keepId) : -1;
    if (row >= 0)
        cgBarzahler->setCurrentIndex(stapel_->Model()->index(row, 2));
    else if (stapel_->RecordCount() > 0)
        cgBarzahler->setCurrentIndex(stapel_->Model()->index(0, 2));
    else
        beginNewPayment();
}

// Checks the amount, then the receipt number, and only then writes. It returns true only when the
// payment was stored; after a failure the fields keep what was typed and still count as edited, so
// the user can correct and save again.
bool frmBarzahlerAusbuchen::Speichern() {
    // Only what a receipt can carry goes into the batch: the posting would
    // book it as it stands.
    const TypedAmount::Reading amount =
        TypedAmount::Read(Text5->text(), CashPayerRow::BetragsFeld(kAmountField));
    if (!amount.value) {
        AutomaticPosting::Tell(amount.refusal, MsgStyle::Exclamation);
        Text5->setFocus();
        return false;
    }
    // A receipt number typed here must be one the ledger can book; one a
    // stored row brought along (the handheld's "EKK-Beleg") may stay while
    // the rest of the row is corrected.
    const QString receiptRefusal =
        Text2->text() == receiptShown_ ? QString() : CashPayerRow::ReceiptNumberRefusal(Text2->text());
    // The comparison is with the text markShown last recorded. A stored "EKK-Beleg" left untouched
    // gives no refusal, and neither does one changed and typed back; any other text has to pass
    // ReceiptNumberRefusal.
    if (!receiptRefusal.isEmpty()) {
        AutomaticPosting::Tell(receiptRefusal, MsgStyle::Exclamation);
        Text2->setFocus();
        return false;
    }
    qint64 keepId = 0;
    bool saved = false;
    // Stays empty when CreateFromForm or SaveFromForm itself reports failure; the message then has
    // only its first line.
    QString why; // of a save that could not happen
    if (neu_) {
        saved = stapel_->CreateFromForm();
        // Cleared only on success. After a failed attempt neu_ stays true, so the next save again
        // tries to create the row.
        if (saved)
            neu_ = false;
    } else {
        const int row = cgBarzahler->currentIndex().row();
        keepId = row >= 0 ? stapel_->Model()->KeyAt(row).toLongLong() : 0;
        // Zero covers both a grid without a current row and a null key, and either way there is no
        // record to update.
        if (keepId == 0)
            why = cashBatchText("Es ist keine Zahlung gewählt. Mit F3 beginnen Sie eine neue Zahlung.",
                                "Nessun pagamento scelto. Con F3 si inizia un nuovo pagamento.");
        else if (!stapel_->FindID(keepId))
            why =
                cashBatchText("Die Zahlung ist nicht mehr im Stapel: sie wurde an einem anderen Arbeitsplatz "
                              "gelöscht oder ausgebucht.",
                              "Il pagamento non è più nel lotto: è stato cancellato o registrato su un'altra "
                              "postazione.");
        else
            saved = stapel_->SaveFromForm();
    }
    QString said = saved ? cashBatchText("Speichern erfolgreich!", "Salvataggio riuscito!")
                         : cashBatchText("Speichern nicht erfolgreich!", "Salvataggio non riuscito!");
    if (!why.isEmpty())
        said += QLatin1Char('\n') + why;
    AutomaticPosting::Tell(said, saved ? MsgStyle::Information : MsgStyle::Exclamation);
    // After a new payment keepId is still 0, so refill goes to the first row; after an update it
    // looks for the same payment again.
    if (saved) {
        markShown();
        refill(keepId);
    }
    return saved;
}

void frmBarzahlerAusbuchen::EintragLoeschen() {
    // Several rows can be selected at once, and one confirmation covers them together. With
    // nothing selected, the current row is taken instead.
    QModelIndexList rows = cgBarzahler->selectionModel()->selectedRows();
    if (rows.isEmpty() && cgBarzahler->currentIndex().isValid())
        rows.append(cgBarzahler->currentIndex());
    if (rows.isEmpty())
        return;
    if (Globales::ShowMessage(QStringLiteral("Wollen Sie diesen Barzahlungseintrag wirklich löschen?"),
                              MsgStyle::YesNo | MsgStyle::Question, QStringLiteral("Ruvol 7100")) != MsgResult::Yes)
        return;
    // Delete by key: the grid rows move as rows go.
    QList<qint64> ids;
    // Keys are collected before the first deletion. With keys 11 and 12 in rows 1 and 2, deleting
    // row 1 moves 12 up to row 1, and a remembered row 2 would hit a different payment.
    for (const QModelIndex& index : rows)
        ids.append(stapel_->Model()->KeyAt(index.row()).toLongLong());
    for (qint64 id : ids) {
        // The position is looked up afresh for each key; a key no longer in the grid gives a
        // negative row and is skipped.
        const int row = stapel_->Model()->RowOfKey(id);
        if (row >= 0)
            stapel_->DeleteRow(row);
    }
    refill(0);
}

// Prints the stored batch through SQL, so unsaved input in the fields does not appear. The first
// selected column is also the first sort column, the date for GRPTAG and otherwise the
// journeyman's number, which keeps the rows of a group together. GRPGES and GRPGET share one query
// and differ only in the variable passed to the form.
void frmBarzahlerAusbuchen::StapelDrucken(const QString& grouping) {
    const QString columns =
        grouping == QLatin1String("GRPTAG")
            ? QStringLiteral("SELECT BarzahlerStapel.Datum, DS.KNR, BarzahlerStapel.BetragEUR, DS.NAME1, DS.Vorname, "
                             "DS.NAME2, DS.STR, DS.PLZ, DS.ORT, BarzahlerStapel.Belegnr, GS.Geselle_Nummer, "
                             "GS.Geselle_Rufname, GS.Geselle_Name ")
            : QStringLiteral("SELECT GS.Geselle_Nummer, BarzahlerStapel.Datum, DS.KNR, BarzahlerStapel.BetragEUR, "
                             "DS.NAME1, DS.Vorname, DS.NAME2, DS.STR, DS.PLZ, DS.ORT, BarzahlerStapel.Belegnr, "
                             "GS.Geselle_Rufname, GS.Geselle_Name ");
    const QString order = grouping == QLatin1String("GRPTAG")
                              ? QStringLiteral("ORDER BY BarzahlerStapel.Datum, DS.KNR;")
                              : QStringLiteral("ORDER BY GS.Geselle_Nummer, BarzahlerStapel.Datum, DS.KNR;");
    // Read once before printing, so the same answer decides both how to print and whether to
    // disarm afterwards. Arming thus lasts for one print.
    const bool design = designer_->Armed();
    ListPrint::Print({.formKey = kFormKey,
                      .sql = columns + clsBarzahlerStapel::FromClause() + order,
                      .dataset = QStringLiteral("BZStapel"),
                      .noFormMessage = QStringLiteral("Es wurde noch kein Formular für ") + kFormKey +
                                       QStringLiteral(" hinterlegt!"),
                      .design = design,
                      .variables = {{.name = QStringLiteral("Gruppierung"), .value = grouping}}});
    if (design)
        designer_->Disarm();
}

// Posts the whole batch: questions first, then the exclusive claim, the run, the report and the
// close. False means nothing was started or an AppError ended it; a run the user cancelled still
// returns true, after its report.
bool frmBarzahlerAusbuchen::Ausbuchen() {
    // The run reads the database, so a payment still only in the fields would be left out of it.
    if (!mayLeave())
        return false;
    if (Globales::AskYesNo(cashBatchText("Wollen Sie alle Zahlungen aus dem Barzahlerstapel ausbuchen?",
                                         "Vuole registrare tutti i pagamenti in contanti del lotto?")) !=
        MsgResult::Yes)
        return false;
    if (!AutomaticPosting::BookingBatchPostedFirst())
        return false;
    // Taken once the questions are answered, so a question left open keeps
    // nobody out; the run reads the batch under it, as it stands then.
    auto alone = AutomaticPosting::PostingAlone(
        QStringLiteral("barzahlerstapel"),
        cashBatchText(
            "Ein anderer Arbeitsplatz%1 bucht gerade den Barzahlerstapel aus. Bitte starten Sie das "
            "Ausbuchen erneut, wenn er fertig ist.",
            "Un'altra postazione%1 sta registrando il lotto dei pagamenti in contanti. Avviare di "
            "nuovo la registrazione quando avrà finito."),
        cashBatchText("Es wurde nichts gebucht.", "Non è stato registrato nulla."));
    // The claim lives as long as this object. It is held through the run and the rebuilding of the
    // working copy, and released before any closing message is shown.
    if (!alone)
        return false;
    // These outlive the try block because the report is built from them after the database, the
    // run and the progress display are gone.
    QString errors;
    Cents missing;
    bool completed = false;
    RunReport summary({"Barzahlerstapel", "Pagamenti in contanti"});
    try {
        clsDatabase db;
        CashPayerPostingRun run(db);
        ProgressWithCancel progress(this, cashBatchText("Barzahlungen werden ausgebucht ...",
                                                        "Registrazione dei pagamenti in contanti ..."));
        // The answer of progress.step is passed back to the run at each step, which is how a
        // cancel reaches it.
        completed = run.Run([&](int done, int total) { return progress.step(done, total); });
        errors = run.Fehlertext();
        missing = run.Fehlbetrag();
        summary.Count({"Barzahlungen gebucht", "Pagamenti registrati"}, run.PostedRows());
        summary.Amount({"Summe", "Totale"}, run.PostedAmount());
        // Rows gone in the meantime were neither posted here nor are they still in the batch, so
        // they are subtracted too. With 10 read, 7 posted and 1 gone, 2 remain.
        summary.Count({"Im Stapel verblieben", "Rimasti"},
                      run.ReadRows() - run.PostedRows() - run.GoneMeanwhile());
        if (run.GoneMeanwhile() > 0)
            summary.Count({"Inzwischen anderswo ausgebucht oder gelöscht",
                           "Nel frattempo registrati altrove o cancellati"},
                          run.GoneMeanwhile());
        if (run.NamedFromEarlierRuns() > 0)
            summary.Line(
                cashBatchText("Beim früheren, nicht beendeten Ausbuchen mit Belegnummer 0 gebucht "
                              "(unten genannt): %1",
                              "Registrati con il numero 0 nella registrazione precedente non conclusa "
                              "(elencati sotto): %1")
                    .arg(run.NamedFromEarlierRuns()));
        // An empty batch alone is not enough: bookings named from an earlier unfinished run still
        // have to be reported. The error text is cleared before the log entry below is written
        // from it.
        if (run.ReadRows() == 0 && run.NamedFromEarlierRuns() == 0) {
            summary.NothingToDo(
                cashBatchText("Der Barzahlerstapel ist leer.", "Non ci sono pagamenti in contanti."));
            errors.clear();
        }
        // Written after a cancelled run as well, with the number of rows posted up to then, and
        // before the working copy is rebuilt, so the entry exists even if that step throws.
        clsLogging().LogEvent(QStringLiteral("Barzahlerstapel gelöscht. ") + QString::number(run.PostedRows()) +
                                  QStringLiteral(" Zeilen gelöscht!.") + AutomaticPosting::CrLf + errors,
                              4);
        AutomaticPosting::RebuildWorkingCopy(db);
    } catch (const AppError& error) {
        alone.reset(); // the message may stay open: the others may post meanwhile
        clsErrHandler::Report(error);
        return false;
    }
    alone.reset(); // the report may stay open: the others may post meanwhile
    // A cancel gets its own message first; the summary of what was posted up to then still
    // follows.
    if (!completed)
        AutomaticPosting::Tell(
            cashBatchText(
                "Das Ausbuchen wurde abgebrochen. Die nicht ausgebuchten Zahlungen bleiben im Stapel.",
                "La registrazione è stata interrotta. I pagamenti non registrati rimangono nel lotto."),
            MsgStyle::Information);
    // Tested before the error text, which is empty in this case too; otherwise an empty batch
    // would be announced as a posting without errors.
    if (summary.DidNothing()) {
        AutomaticPosting::Tell(summary.Text(), MsgStyle::Information);
    } else if (errors.isEmpty()) {
        AutomaticPosting::Tell(
            summary.Text() + AutomaticPosting::CrLf + AutomaticPosting::CrLf +
                cashBatchText("Es sind KEINE Fehler beim Einbuchen der Barzahler aufgetreten. "
                              "Tipp: Drucken Sie das Buchungsjournal aus um die verbuchten "
                              "Beträge zu kontrollieren.",
                              "NON si sono verificati errori nella registrazione dei pagamenti "
                              "in contanti. Consiglio: stampi il registro contabilità per "
                              "controllare gli importi registrati."),
            MsgStyle::Information);
    } else {
        QString report =
            cashBatchText("Es sind Fehler beim Einbuchen der Barzahler (",
                          "Si sono verificati errori nella registrazione dei pagamenti in contanti (") +
            Clock::today().toString(QStringLiteral("dd.MM.yyyy")) + cashBatchText(") aufgetreten: ", "): ") +
            AutomaticPosting::CrLf + AutomaticPosting::CrLf + summary.Text() + AutomaticPosting::CrLf +
            AutomaticPosting::CrLf + errors + AutomaticPosting::CrLf + AutomaticPosting::CrLf;
        // The missing sum gets its own line only when there is one; the errors above it are listed
        // either way.
        if (!missing.isZero())
            report += cashBatchText("Summe Fehlbetrag EUR: ", "Totale importo mancante EUR: ") +
                      Globales::Format(missing.toDouble(), QStringLiteral("#,##0.00")) +
                      AutomaticPosting::CrLf;
        AutomaticPosting::Tell(report, MsgStyle::Information | AutomaticPosting::PrintButtonDefault);
    }
    markShown(); // posted: nothing left to ask about
    // The close waits until this method has returned to the toolbar action that called it. It then
    // runs through closeEvent, which asks nothing because markShown has just been called, and
    // saves the window position.
    QTimer::singleShot(0, this, &QWidget::close);
    return true;
}
