/*
 * Runs a booking screen for customer accounts: it finds a customer, shows their open items for
 * marking, collects an entry and books it into a batch that can later be posted. The screen
 * switches between the batch lines and the open items. Loading a typed customer opens an entry,
 * and EintragBeenden closes it again after a booking or on Escape. Input flows from the boxes
 * through BetragVerlassen and entryValues into BookingEntry, whose result comes back through apply
 * and moves the control total. The batch, the working copy of open items and the firm settings are
 * shared by nearly every step, so the constructor has to set them up in order before the first
 * entry.
 */
#include "accounts/frmKundenbuchhaltung.h"

#include "accounts/BookingSumsPanel.h"
#include "accounts/MarkingKeys.h"
#include "accounts/WorkingCopyModel.h"
#include "accounts/clsKT.h"
#include "accounts/clsOP.h"
#include "accounts/frmBuchungsNachfrage.h"
#include "accounts/frmKTKunde.h"
#include "core/ui/DateInput.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/settings/clsFS.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/RunReport.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/TypedAmount.h"
#include "core/util/ValidatedBox.h"
#include "core/util/ValueReading.h"
#include "customers/clsDS.h"
#include "ledger/CashPayerRow.h"
#include "reference/clsBanken.h"
#include "reference/clsKennungen.h"
#include "reference/clsZB.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kBookingHelpContext = 181;
// These numbers have to match the type column of kBookingTypes, because they are compared with the
// item data of cboBuchungsart. The three types without a constant here are never tested by name in
// this code.
constexpr int kMahnspesen = 1;
constexpr int kRechnung = 3;
constexpr int kZahlung = 4;
constexpr int kBarzahlung = 5;

struct BookingTypeEntry {
    const char* text;
    int type;
};
// Ordered by leading letter, not by number, so a list position is not a booking type: "Z -Zahlung"
// stands at index 6 but has type 4. The type travels as item data and has to be read with
// currentData or found with findData.
const BookingTypeEntry kBookingTypes[] = {
    {"B -Barinkasso", 0}, {"K -Barzahlung zu Rechnung", 5}, {"M -Mahnspesen", 1}, {"N -Nachlaß", 2},
    {"R -Rechnung", 3},   {"S -Skonto", 6},                 {"Z -Zahlung", 4},
};

const LangText kNoBanks{"Sie haben keine Banken angelegt. Legen Sie bitte zuerst Ihre Bank(en) an!",
                        "Nessuna banca é stata inserita. Inserire per favore prima una banca!"};
const LangText kStartValue{"Geben Sie den Startwert für die Abstimmsumme ein (0,00)",
                           "Indichi il valore iniziatle per la somma di controlla (0,00)"};
const LangText kStartValueTitle{"Abstimmsumme", "somma di controlla"};
const LangText kResetQuestion{"Wollen Sie die Abstimmsumme wirklich auf 0 zurücksetzen?",
                              "Voule veramente riportare la somma di controlla a 0?"};
const LangText kPostQuestion{
    "Wollen Sie den aktuellen Buchungsstapel auflösen? Die Daten aus dem Stapel werden in die Offenen Posten, ins "
    "Kontoblatt und in das Journal übertragen",
    "Vuole scogliere l'attuale righi di contabilita? I dati vengono trasmessi dalle partite aperte nel foglio "
    "contabile e nel giornale."};
const LangText kResetAfterPosting{"Wollen Sie jetzt die Abstimmsumme auf '0,00' zurücksetzen?",
                                  "Voule riportare la somma di controllo a '0,00'"};
const LangText kNoneMarked{"Sie haben keine Buchungszeile zum Löschen markiert...",
                           "Nessun rigo della contabilitá é stato selezionato per essere cancellato..."};
const LangText kBadLine{"Diese Buchungszeile wurde inkorrekt geschrieben. Sie können die Buchungszeile nicht "
                        "löschen!",
                        "Il rigo della contabililitá selezionato non é corretto. Non é possibile cancellare tale "
                        "rigo!"};
const LangText kDeleteOne{
    "Sie wollen eine Buchungszeile aus dem Stapel löschen. Der betroffene OP wird nur von dieser Buchungszeile im "
    "aktuellen Stapel bebucht. Wollen Sie diese Buchungszeilen löschen?",
    "I righi della contabilitá in questione sono stati isolati. Le partite scoperte registrate in questi righi "
    "della contabilitá sono state spostate!"};
// Both %1 places receive the same count, since one arg call replaces every occurrence of the
// lowest marker. Three lines on the item put a 3 in both places of the German text.
const LangText kDeleteMany{"Sie wollen eine Buchungszeile aus dem Stapel löschen. Der betroffene OP wird von %1 "
                           "Buchungszeilen im aktuellen Stapel bebucht. Es müssen alle %1 Buchungszeilen gelöscht "
                           "werden. Wollen Sie das wirklich?",
                           "I righi della contabilitá in questione sono stati isolati."};
const LangText kDeleted{"Die betreffende(n) Buchungszeilen wurden aus dem Stapel entfernt. Die bebuchten OPs dieser "
                        "Buchungszeilen wurden zurückgesetzt!",
                        "Il rigo contabile in oggeto é stato eliminato."};
const LangText kNoItemForAmount{"Es wurde kein entsprechender OP gefunden!",
                                "Nessuna partita aperta corrispondente é stata trovata!"};

QString noCustomerText(const QString& text) {
    return LangText{"Es wurde kein Kunde mit der Kundennummer '", "Nessun cliente con codice cliente '"}.text() +
           text + LangText{"' gefunden.", "' é stato trovato."}.text();
}

// Lang returns whichever of its two arguments fits the current language, so testing the first
// letter is enough to tell the languages apart. Besides the wording, this also decides the message
// style in BuchungszeileLoeschen.
bool italian() {
    return *Globales::Lang("d", "i") == 'i';
}

QString noInvoiceText(const QString& text) {
    // The Italian text does not quote the number.
    if (italian())
        return QString::fromUtf8(
            "Nessuna partita in sospeso con numero di fattura - num. fattura - é stata trovata.");
    return QStringLiteral("Es wurde kein Offener Posten mit der Rechnungsnummer '") + text +
           QStringLiteral("' gefunden.");
}

void inform(const QString& text) {
    Globales::ShowMessage(text, MsgStyle::Information, QString());
}

} // namespace

// The controls come first, because reading the firm settings already writes into a label and the
// sums panel. Both early returns leave opened_ false, which keeps closeEvent from saving a control
// total that was never loaded. Each way out also has to restore the normal mouse pointer.
frmKundenbuchhaltung::frmKundenbuchhaltung(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmKundenbuchhaltung"));
    setWindowTitle(LangText{"Kundenbuchhaltung", "contabilitá cliente"}.text());
    Globales::MouseBusy();
    buildControls();
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, kBookingHelpContext);
    readFirm();
    // Without a bank the window still exists, but the batch, working copy and customer objects
    // stay null. That is why handlers such as Buchen and KundeVerlassen test their pointers before
    // doing anything.
    if (refuseWithoutBanks()) {
        Globales::MouseNormal();
        return;
    }
    try {
        db_ = std::make_unique<clsDatabase>();
        batch_ = std::make_unique<clsBuchungen>(*db_);
        working_ = std::make_unique<clsBuchungsOP>(*db_);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        Globales::MouseNormal();
        return;
    }
    customers_ = std::make_unique<clsDS>();
    // Batch and working copy both need the firm's currency before lines or items are shown, so it
    // is set ahead of OPStapelAufbauen and showBatch.
    working_->Waehrung(firm_.Waehrung);
    batch_->Waehrung(firm_.Waehrung);
    batch_->Container(grdBuchungen);
    batch_->OPStapelAufbauen();
    showBatch();
    cboBank->setCurrentIndex(0);
    controlTotal_.Load();
    showControlTotal();
    // The booking type is applied first and EintragBeenden last, so the window starts in the same
    // state as after a finished entry: batch lines in front, F6 on, F9 off and the focus in the
    // number box.
    BuchungsartGewaehlt();
    EintragBeenden();
    opened_ = true;
    Globales::MouseNormal();
}

// Defaulted here rather than in the class, because a unique_ptr can only delete a type that is
// complete, and this is where the headers of the held classes are included.
frmKundenbuchhaltung::~frmKundenbuchhaltung() = default;

void frmKundenbuchhaltung::readFirm() {
    try {
        clsFS fs;
        // Any currency code other than 0 becomes 1, so the rest of the code only has to tell two
        // cases apart: a stored 2 is treated like 1. If reading fails, the error is reported and
        // firm_ keeps the values it had.
        firm_ = {.Waehrung = fs.Waehrung() == 0 ? 0 : 1,
                 .EuroFaktor = fs.EuroFaktor(),
                 .KontoMahnung = fs.KontoMahnung(),
                 .KontoMwSt = fs.KontoMwSt()};
        lblWaehrung->setText(fs.AngezeigteWaehrung());
        sums->ShowNational(firm_.Waehrung == 0);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// Besides answering whether to refuse, this fills both the bank list and the identifier list, so
// it has to run even when banks are known to exist. Only an empty bank list leads to a refusal; an
// empty identifier list is accepted.
bool frmKundenbuchhaltung::refuseWithoutBanks() {
    banks_ = std::make_unique<clsBanken>();
    banks_->SetContainer(cboBank);
    banks_->FillContainer();
    identifiers_ = std::make_unique<clsKennungen>();
    identifiers_->SetContainer(cboKennung);
    identifiers_->FillContainer();
    if (cboBank->count() > 0)
        return false;
    Globales::ShowMessage(kNoBanks.text(), MsgStyle::Information, QString());
    return true;
}

void frmKundenbuchhaltung::buildControls() {
    auto* customerBox = new QGroupBox(QStringLiteral("Nummer"), this);
    optKunde = new QRadioButton(QStringLiteral("&Kunde"), customerBox);
    optRechnung = new QRadioButton(QStringLiteral("&Rechnung"), customerBox);
    optKunde->setChecked(true);
    txtKunde = new QLineEdit(customerBox);
    txtKunde->setObjectName(QStringLiteral("txtKunde"));
    cmdSuche = new QPushButton(QStringLiteral("▾"), customerBox);
    cmdKundenliste = new QPushButton(QStringLiteral("..."), customerBox);
    Globales::PlaceButtonInTextBox(cmdSuche, txtKunde);
    auto* customerRow = new QHBoxLayout(customerBox);
    for (QWidget* w : std::initializer_list<QWidget*>{optKunde, optRechnung, txtKunde, cmdKundenliste})
        customerRow->addWidget(w);

    auto* amountBox = new QGroupBox(QStringLiteral("Betrag"), this);
    txtBetrag = new QLineEdit(QStringLiteral("0,00"), amountBox);
    txtBetrag->setObjectName(QStringLiteral("txtBetrag"));
    txtBetrag->setAlignment(Qt::AlignRight);
    lblWaehrung = new QLabel(amountBox);
    cmdBetragSuche = new QPushButton(QStringLiteral("?"), amountBox);
    auto* amountRow = new QHBoxLayout(amountBox);
    amountRow->addWidget(txtBetrag);
    amountRow->addWidget(lblWaehrung);
    amountRow->addWidget(cmdBetragSuche);

    auto* documentBox = new QGroupBox(QStringLiteral("Beleg"), this);
    cboBuchungsart = new QComboBox(documentBox);
    for (const BookingTypeEntry& entry : kBookingTypes)
        cboBuchungsart->addItem(QString::fromUtf8(entry.text), entry.type);
    // The preselection goes through findData because the list is not in number order. No signal is
    // connected yet at this point, so the constructor calls BuchungsartGewaehlt itself later on.
    cboBuchungsart->setCurrentIndex(cboBuchungsart->findData(kZahlung));
    txtBelegNr = new QLineEdit(QStringLiteral("0"), documentBox);
    dtpBelegDatum = new DateInput(Clock::today(), documentBox);
    dtpBelegDatum->setObjectName(QStringLiteral("dtpBelegDatum"));
    dtpBuchungsDatum = new DateInput(Clock::today(), documentBox);
    dtpBuchungsDatum->setObjectName(QStringLiteral("dtpBuchungsDatum"));
    auto* documentGrid = new QGridLayout(documentBox);
    const std::pair<const char*, QWidget*> documentFields[] = {{"Buchungs&art", cboBuchungsart},
                                                              {"Beleg&nummer", txtBelegNr},
                                                              {"Bele&gdatum", dtpBelegDatum},
                                                              {"Buchungs&datum", dtpBuchungsDatum}};
    int column = 0;
    for (const auto& [caption, field] : documentFields) {
        auto* label = new QLabel(QString::fromUtf8(caption), documentBox);
        label->setBuddy(field);
        documentGrid->addWidget(label, 0, column);
        documentGrid->addWidget(field, 1, column++);
    }

    auto* nameBox = new QGroupBox(QStringLiteral("Name/Text"), this);
    txtName = new QLineEdit(nameBox);
    (new QHBoxLayout(nameBox))->addWidget(txtName);

    auto* bankBox = new QGroupBox(QStringLiteral("Bank/Buchungskennung"), this);
    optBank = new QRadioButton(QStringLiteral("&Bank"), bankBox);
    optKennung = new QRadioButton(QStringLiteral("Kenn&ung"), bankBox);
    optBank->setChecked(true);
    cboBank = new QComboBox(bankBox);
    cboKennung = new QComboBox(bankBox);
    // optBank was checked before its toggled signal is connected below, so the handler does not
    // run for the initial state. The matching disabled state of the second list therefore has to
    // be set by hand.
    cboKennung->setEnabled(false);
    auto* bankGrid = new QGridLayout(bankBox);
    // The lists are all there is to choose: no button beside them that
    // would do nothing.
    bankGrid->addWidget(optBank, 0, 0);
    bankGrid->addWidget(cboBank, 0, 1);
    bankGrid->addWidget(optKennung, 1, 0);
    bankGrid->addWidget(cboKennung, 1, 1);
    bankGrid->setColumnStretch(1, 1);
    // Radio buttons with the same parent exclude each other, so watching optBank alone covers both
    // directions. Exactly one of the two lists stays enabled, the same one that entryValues reads.
    connect(optBank, &QRadioButton::toggled, this, [this](bool bank) {
        cboBank->setEnabled(bank);
        cboKennung->setEnabled(!bank);
    });

    auto* totalBox = new QGroupBox(QStringLiteral("Abstimmsumme"), this);
    lblAbstimmsumme = new QLabel(totalBox);
    lblAbstimmsumme->setObjectName(QStringLiteral("lblAbstimmsumme"));
    lblAbstimmsumme->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdAufwaerts = new QPushButton(QStringLiteral("▲"), totalBox);
    cmdAbwaerts = new QPushButton(QStringLiteral("▼"), totalBox);
    cmdZuruecksetzen = new QPushButton(QStringLiteral("0"), totalBox);
    auto* totalRow = new QHBoxLayout(totalBox);
    totalRow->addWidget(lblAbstimmsumme, 1);
    totalRow->addWidget(new QLabel(lblWaehrung->text(), totalBox));
    for (QPushButton* b : {cmdAufwaerts, cmdAbwaerts, cmdZuruecksetzen})
        totalRow->addWidget(b);
    cmdBuchen = new QPushButton(QStringLiteral("Buchen! (F3)"), this);
    cmdBuchen->setObjectName(QStringLiteral("cmdBuchen"));

    fraBuchungszeilen = new QGroupBox(QStringLiteral("&Buchungszeilen"), this);
    grdBuchungen = new QTableView(fraBuchungszeilen);
    grdBuchungen->setObjectName(QStringLiteral("grdBuchungen"));
    grdBuchungen->verticalHeader()->hide();
    (new QVBoxLayout(fraBuchungszeilen))->addWidget(grdBuchungen);
    fraOP = new QGroupBox(QStringLiteral("&Offene Posten"), this);
    grdOP = new QTableView(fraOP);
    grdOP->setObjectName(QStringLiteral("grdOP"));
    grdOP->verticalHeader()->hide();
    sums = new BookingSumsPanel(fraOP);
    auto* opLayout = new QVBoxLayout(fraOP);
    opLayout->addWidget(grdOP, 1);
    opLayout->addWidget(sums);
    frames = new QStackedWidget(this);
    frames->addWidget(fraBuchungszeilen);
    frames->addWidget(fraOP);

    auto* entry = new QGridLayout;
    entry->addWidget(customerBox, 0, 0);
    entry->addWidget(amountBox, 0, 1);
    entry->addWidget(documentBox, 1, 0, 1, 2);
    entry->addWidget(nameBox, 2, 0);
    entry->addWidget(bankBox, 2, 1);
    entry->addWidget(totalBox, 3, 0);
    entry->addWidget(cmdBuchen, 3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    layout->addWidget(frames, 1);
    layout->addLayout(entry);

    // editingFinished fires on Enter and again when the focus leaves. The modified flag limits the
    // search to text the user has really changed, and it is cleared before the search because a
    // message box inside it takes the focus away and could start the search a second time.
    connect(txtKunde, &QLineEdit::editingFinished, this, [this] {
        if (!txtKunde->isModified())
            return;
        txtKunde->setModified(false);
        KundeVerlassen();
    });
    connect(txtBetrag, &QLineEdit::editingFinished, this, [this] { BetragVerlassen(); });
    // The receipt number is a whole number: anything else is refused where
    // it stands, never turned into another number.
    leaveCheck_ = new LeaveCheck(this, [this](QLineEdit&) { return belegNrRefused(); });
    leaveCheck_->watch(txtBelegNr);
    connect(cboBuchungsart, &QComboBox::currentIndexChanged, this, [this] { BuchungsartGewaehlt(); });
    // The column search applies to customer numbers only, so it does nothing while an invoice
    // number is being asked for. findByCustomerNumber returns 0 while customers_ is null, and
    // customers_ is created after working_, so loadCustomer is reached only when both exist.
    connect(cmdSuche, &QPushButton::clicked, this, [this] {
        if (!optKunde->isChecked())
            return;
        const QString answer = Globales::ShowSearchColumnMenu();
        if (answer.isEmpty())
            return;
        txtKunde->setText(answer);
        if (const long id = findByCustomerNumber(answer))
            loadCustomer(id, true);
    });
    connect(cmdKundenliste, &QPushButton::clicked, this,
            [] {
                // The customer list, non-modal, as the main window opens it.
                if (const WindowCatalog::Target* list = WindowCatalog::find(QStringLiteral("frmDS"));
                    list && list->window)
                    if (QWidget* window = list->window())
                        WindowCatalog::showChild(window);
            });
    connect(cmdBetragSuche, &QPushButton::clicked, this, [this] { BetragSuchen(); });
    connect(cmdAufwaerts, &QPushButton::clicked, this, [this] { AbstimmsummeStarten(true); });
    connect(cmdAbwaerts, &QPushButton::clicked, this, [this] { AbstimmsummeStarten(false); });
    connect(cmdZuruecksetzen, &QPushButton::clicked, this, [this] { AbstimmsummeZuruecksetzen(); });
    connect(cmdBuchen, &QPushButton::clicked, this, [this] { Buchen(); });
    // A click in any column toggles the whole row, since only the row number is passed on. The
    // enabled test matters because the grid is switched off for types that do not settle items,
    // and working_ can still be null.
    connect(grdOP, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (working_ && grdOP->isEnabled())
            working_->Model().ToggleMarked(index.row());
    });

    Globales::EnterAsTab(this);
    Globales::SelectAllOnFocus(this);
    keys_ = new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
}

QWidget* frmKundenbuchhaltung::buildToolbar() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    buttons_ = Globales::AddToolbarButtons(
        toolbar, this,
        {KeyButton("ESC", "Abbrechen", [this] { escape(); }),
         KeyButton("F1", "Hilfe", [] { Globales::ShowHelpTopic(kBookingHelpContext); }),
         KeyButton("F4", "Drucken", [] {}),
         KeyButton("F6", "Löschen einer Buchungszeile", [this] { BuchungszeileLoeschen(); }),
         KeyButton("F8", "Buchungen auflösen", [this] { BuchungenAufloesen(); }),
         KeyButton("F9", "OP aufbauen", [this] { OPAufbauen(); }),
         KeyButton("F10", "Kontenblatt des Kunden anzeigen", [this] { Kontenblatt(); })});
    return toolbar;
}

// Returns true for a key that was acted on. Combinations with Shift are passed over so that they
// keep their own meaning. Since the toolbar state is not consulted, each called method has to
// check for itself whether it may run.
bool frmKundenbuchhaltung::handleKey(QKeyEvent& key) {
    if (key.modifiers() & Qt::ShiftModifier)
        return false;
    // The keys act whatever the toolbar buttons' state.
    switch (key.key()) {
    case Qt::Key_Escape:
        escape();
        return true;
    case Qt::Key_F3:
        Buchen();
        return true;
    case Qt::Key_F6:
        BuchungszeileLoeschen();
        return true;
    case Qt::Key_F8:
        BuchungenAufloesen();
        return true;
    case Qt::Key_F9:
        OPAufbauen();
        return true;
    case Qt::Key_F10:
        Kontenblatt();
        return true;
    default:
        return false;
    }
}

// Escape works in two stages: the first press abandons an open entry and returns to the batch, and
// only a press outside an entry closes the window.
void frmKundenbuchhaltung::escape() {
    if (InEntry())
        EintragBeenden();
    else
        close();
}

// Builds the one-line address shown in txtName, which is also booked as the text of the entry. A
// separate invoice recipient takes precedence and is marked: name "Muster", first name "Eva",
// street "Ring 1", postcode "1010" and place "Wien" give "RA: Muster Eva, Ring 1, 1010 Wien". Name
// and address come from the same source, never mixed. An empty street is left out, and a place
// appears only behind a postcode.
QString frmKundenbuchhaltung::KundeText(const clsDS& customer) {
    const auto field = [&](const char* name) { return customer.FeldByName(QLatin1String(name)).toString().trimmed(); };
    QString text;
    QString street, postcode, place;
    if (!field("RechName1").isEmpty()) {
        text = QStringLiteral("RA: ") + field("RechName1") + QLatin1Char(' ') + field("RechVorname");
        street = field("RechStr");
        postcode = field("RPLZ");
        place = field("RechOrt");
    } else {
        text = customer.KundeName();
        street = field("Str");
        postcode = field("PLZ");
        place = field("Ort");
    }
    if (!street.isEmpty())
        text += QStringLiteral(", ") + street;
    if (!postcode.isEmpty()) {
        text += QStringLiteral(", ") + postcode;
        if (!place.isEmpty())
            text += QLatin1Char(' ') + place;
    }
    return text;
}

// Returns 0 both when nothing matches and when the customer object does not exist yet, so callers
// can treat 0 as "no customer".
long frmKundenbuchhaltung::findByCustomerNumber(const QString& text) {
    return customers_ ? customers_->FindeKNR(text) : 0;
}

long frmKundenbuchhaltung::findByInvoiceNumber(const QString& text) {
    // Looked up among the unsettled items of the working copy, bound as a
    // number; a text that is no number finds nothing.
    return working_ ? working_->FindeKundeBelegNr(text) : 0;
}

// Searches for the typed text in the kind chosen by the radio buttons first, and after a message
// in the other kind. With "4711" and optRechnung checked, it is looked up as an invoice number,
// then as a customer number. Only if both fail does the focus go back to the box and the current
// state stay as it is. The radio buttons are not switched by a hit of the second kind.
void frmKundenbuchhaltung::KundeVerlassen() {
    const QString text = txtKunde->text().trimmed();
    if (text.isEmpty() || !working_)
        return;
    const bool byCustomer = optKunde->isChecked();
    const auto search = [&](bool customer) {
        return customer ? findByCustomerNumber(text) : findByInvoiceNumber(text);
    };
    const auto message = [&](bool customer) { return customer ? noCustomerText(text) : noInvoiceText(text); };
    long id = search(byCustomer);
    if (!id) {
        txtName->clear();
        inform(message(byCustomer));
        id = search(!byCustomer);
        if (!id) {
            txtName->clear();
            inform(message(!byCustomer));
            txtKunde->setFocus();
            return;
        }
    }
    loadCustomer(id, false);
}

// Makes a customer the current one: record, address text, terms, ledger accounts and open items.
// With pickerOnly the typed number stays as it is and no entry is opened. Otherwise the number box
// receives the customer's own number, which replaces an invoice number used for the search.
// Expects a nonzero id and existing customers_ and working_, as neither is tested here.
void frmKundenbuchhaltung::loadCustomer(long id, bool pickerOnly) {
    customers_->KundeID(id);
    kundeId_ = id;
    txtName->setText(KundeText(*customers_));
    if (!pickerOnly)
        txtKunde->setText(customers_->KNR());
    const auto whole = [&](const char* name) {
        return qint32(customers_->FeldByName(QLatin1String(name)).toLongLong());
    };
    clsZB terms;
    if (terms.FindeZB(customers_->FeldByName(QStringLiteral("ZahlBedRFK")).toLongLong())) {
        customer_.NettoTage = terms.FaelligNetto();
        customer_.SkontoTage = terms.FaelligSkonto();
        customer_.Skonto = terms.Skonto();
    }
    customer_.KontoForderungen = whole("Konto_Kundenforderungen");
    customer_.KontoForderungenArtikel = whole("Konto_KundenForderungenArtikel");
    customer_.KontoErloese = whole("Konto_ErloeseDienstleistungen");
    customer_.KontoErloeseArtikel = whole("Konto_ErloeseArtikel");
    // Runs only when an entry is being opened, not when the customer changes within one. Deleting
    // batch lines is switched off for the duration of the entry, and BuchungsartGewaehlt is called
    // after the frame is enabled so that F9 is judged by the new state.
    if (!pickerOnly && !fraOP->isEnabled()) {
        fraOP->setEnabled(true);
        frames->setCurrentWidget(fraOP);
        button(QStringLiteral("F6"))->setEnabled(false);
        BuchungsartGewaehlt();
    }
    // Currency, customer, text and grid are all set before FillContainer, so that the fill works
    // with the new customer's values rather than the previous ones.
    working_->Waehrung(firm_.Waehrung);
    working_->KundeID(id);
    working_->KundeText(txtName->text());
    working_->Container(grdOP);
    working_->FillContainer();
    // This runs for each customer loaded, so Qt::UniqueConnection is needed: without it every load
    // would add a connection and each marking would recalculate the sums several times. It works
    // only with a member function, not with a lambda.
    connect(&working_->Model(), &WorkingCopyModel::markingChanged, this, &frmKundenbuchhaltung::SummenAnzeigen,
            Qt::UniqueConnection);
    // The key handler is attached once per grid and remembered in a property of the grid itself. A
    // second one would process the same key press again.
    if (!grdOP->property("markingKeys").toBool()) {
        grdOP->setProperty("markingKeys", true);
        new MarkingKeys(*grdOP, working_->Model());
    }
    SummenAnzeigen();
}

// Dunning charges and invoices do not settle existing items, so the grid of open items is disabled
// for them and nothing can be marked. F9 needs both an open entry and one of the two payment
// types, which is why this is also called when an entry opens.
void frmKundenbuchhaltung::BuchungsartGewaehlt() {
    const int type = cboBuchungsart->currentData().toInt();
    grdOP->setEnabled(type != kMahnspesen && type != kRechnung);
    if (QAction* f9 = button(QStringLiteral("F9")))
        f9->setEnabled(InEntry() && (type == kZahlung || type == kBarzahlung));
}

// Turns the box into amount_ in both currencies and writes it back formatted. If the firm's
// currency is 1, the typed value is the euro amount and is multiplied by the factor; otherwise it
// is the national amount and is divided. With a factor of 13.7603, a typed 100,00 gives 100.00 and
// 1376.03 in the first case, and a typed 1376,03 gives the same pair in the second.
void frmKundenbuchhaltung::BetragVerlassen() {
    // An empty box is no amount; anything else is read as typed or refused
    // (both amounts are then 0), never misread, rounded or cut.
    std::optional<double> value;
    if (!txtBetrag->text().trimmed().isEmpty()) {
        const TypedAmount::Reading read =
            TypedAmount::Read(txtBetrag->text(), {.name = LangText{"Betrag", "Importo"}.text()});
        if (!read.value)
            Globales::ShowMessage(read.refusal, MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        value = read.value;
    }
    const Cents typed = value ? Cents::fromAmount(*value) : Cents();
    if (!value)
        txtBetrag->setText(QStringLiteral("0,00"));
    else
        txtBetrag->setText(Globales::Format(typed.toDouble(), QStringLiteral("#,##0.00")));
    if (firm_.Waehrung == 1)
        amount_ = {typed, typed.times(firm_.EuroFaktor)};
    else
        amount_ = {typed.dividedBy(firm_.EuroFaktor), typed};
    SummenAnzeigen();
}

LedgerAmount frmKundenbuchhaltung::amountToBook() const {
    return amount_;
}

// Outside an entry the marked sum counts as zero, whatever the working copy still holds, so the
// panel does not show a previous customer's marks.
LedgerAmount frmKundenbuchhaltung::markedOpen() const {
    return working_ && InEntry() ? BookingSumsPanel::MarkedOpen(working_->Model()) : LedgerAmount();
}

void frmKundenbuchhaltung::SummenAnzeigen() {
    sums->Show(amountToBook(), markedOpen());
}

// Starts from the terms and accounts that loadCustomer stored and adds what the boxes show now. It
// reads amount_ instead of the amount box, so BetragVerlassen has to run before it.
EntryValues frmKundenbuchhaltung::entryValues() const {
    EntryValues values = customer_;
    const bool bank = optBank->isChecked();
    const QComboBox* circle = bank ? cboBank : cboKennung;
    values.KundenNr = kundeId_;
    values.BookingType = cboBuchungsart->currentData().toInt();
    values.BuchungsDatum = dtpBuchungsDatum->date();
    values.BelegDatum = dtpBelegDatum->date();
    values.BelegNr = CashPayerRow::LedgerReceiptNumber(txtBelegNr->text());
    values.BuchungsText = txtName->text();
    values.KundenFeld = txtKunde->text();
    // The bank number is filled only when booking through a bank; for an identifier it is 0. The
    // short code is the first two characters of the shown list text in either case, so "AB Muster"
    // yields "AB", and list texts have to begin with that code.
    values.BankNr = bank ? qint32(cboBank->currentData().toLongLong()) : 0;
    values.BK = circle->currentText().left(2);
    values.Betrag = firm_.Waehrung == 1 ? amount_.EUR : amount_.ATS;
    return values;
}

// Only a completed booking moves the control total and ends the entry. With any other outcome the
// typed values and marks stay in place so that the user can go on. The total changes by what
// BookingEntry reports, not by the content of the amount box.
void frmKundenbuchhaltung::apply(const BookingEntry::Result& result) {
    if (result.outcome != BookingEntry::Outcome::Booked)
        return;
    controlTotal_.Change(result.controlTotal);
    showControlTotal();
    EintragBeenden();
}

// The receipt number is booked as typed: digits only, up to the largest
// number the ledger's columns hold. "2,5", "1e3", "-7" or "1.234" are not
// turned into another number; they, an empty box and a number too large are
// refused where they stand.
bool frmKundenbuchhaltung::belegNrRefused() {
    // Serves both the check on leaving the box and the one before booking. True means refused. A
    // valid number also resets the colour and status text, so the traces of an earlier refusal
    // disappear.
    LineEditBox box(*txtBelegNr);
    if (CashPayerRow::IsLedgerReceiptNumber(box.text())) {
        box.setBackColor(ValidatedBox::White);
        box.setStatusText(QString());
        return false;
    }
    box.beep();
    box.setBackColor(ValidatedBox::LightRed);
    box.selectAll();
    box.setStatusText(LangText{"Die Belegnummer besteht nur aus Ziffern (0 bis 2147483647).",
                               "Il numero di ricevuta è composto solo da cifre (da 0 a 2147483647)."}
                          .text());
    return true;
}

// Books only the receipt number the box shows: a refused one keeps the
// entry open with the focus in the box.
bool frmKundenbuchhaltung::entryRefused() {
    if (!belegNrRefused())
        return false;
    txtBelegNr->setFocus();
    return true;
}

void frmKundenbuchhaltung::Buchen() {
    if (!batch_ || entryRefused())
        return;
    // F3 does not move the focus, so editingFinished may not have fired and amount_ could still
    // hold the previous value. Reading the box again makes sure that the amount on screen is the
    // one booked.
    BetragVerlassen();
    BookingEntry entry(*batch_, *working_, firm_, &frmBuchungsNachfrage::Ask);
    const BookingEntry::Result result = entry.Book(entryValues());
    if (result.outcome == BookingEntry::Outcome::Returned && !InEntry())
        txtKunde->setFocus();
    apply(result);
}

// Follows the same path as Buchen but asks BookingEntry for a credit item. If the user is sent
// back, the focus goes to the amount during an entry and otherwise to the customer number, since a
// customer has to be found first.
void frmKundenbuchhaltung::OPAufbauen() {
    if (!batch_ || entryRefused())
        return;
    BetragVerlassen();
    BookingEntry entry(*batch_, *working_, firm_, &frmBuchungsNachfrage::Ask);
    const BookingEntry::Result result = entry.CreditItem(entryValues());
    if (result.outcome == BookingEntry::Outcome::Returned)
        (InEntry() ? txtBetrag : txtKunde)->setFocus();
    apply(result);
}

// Deletes by open item, not by line: all batch lines on the same item go together, because the
// item is then reset as a whole. If three lines touch it, selecting one deletes three, and the
// question names that number. An id of 0 or a count of 0 means the line cannot be tied to an item
// and is refused.
void frmKundenbuchhaltung::BuchungszeileLoeschen() {
    if (!batch_)
        return;
    if (Globales::GetSelectedRows(grdBuchungen).isEmpty()) {
        Globales::ShowMessage(kNoneMarked.text(), italian() ? MsgStyle::Information : MsgStyle::Exclamation,
                              QString());
        return;
    }
    const qint64 id = batch_->GetOPID();
    const int lines = id ? batch_->CountOPID(id) : 0;
    if (lines == 0) {
        Globales::ShowMessage(kBadLine.text(), italian() ? MsgStyle::Information : MsgStyle::Exclamation,
                              QString());
        return;
    }
    const QString question = lines == 1 ? kDeleteOne.text() : kDeleteMany.text().arg(lines);
    if (Globales::AskYesNo(question) != MsgResult::Yes)
        return;
    batch_->LoescheAlleOPID(id);
    // A failed deletion (reported) leaves the lines, the row and the total.
    if (batch_->CountOPID(id) != 0)
        return;
    // The lines are already gone here, so a failed reload is only reported. The control total and
    // the batch view still have to follow the deletion, or they would show lines that no longer
    // exist.
    try {
        working_->ReloadOP(id);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    controlTotal_.Change(batch_->GeloeschterBetrag());
    showControlTotal();
    showBatch();
    inform(kDeleted.text());
}

// Posts the whole batch after a confirmation. If posting does not succeed, the method leaves view
// and control total untouched. Otherwise it shows the report first, then refreshes the lines and
// rebuilds the item stack, since the posted lines have left the batch.
void frmKundenbuchhaltung::BuchungenAufloesen() {
    if (!batch_ || Globales::AskYesNo(kPostQuestion.text()) != MsgResult::Yes)
        return;
    Globales::MouseBusy();
    const bool posted = batch_->BuchungenAufloesen();
    Globales::MouseNormal();
    if (!posted)
        return;
    // This is a reference into batch_, not a copy, so the report is filled from it before the
    // batch is queried again.
    const clsBuchungen::Posted& done = batch_->LetzteVerbuchung();
    RunReport report({"Buchungsstapel", "Righe di contabilità"});
    report.Count({"Buchungszeilen verbucht", "Righe registrate"}, done.Zeilen);
    report.Amount({"Summe brutto", "Totale lordo"}, done.Summe);
    if (done.Journalseite > 0)
        report.Count({"Journalseite", "Pagina del giornale"}, done.Journalseite);
    if (done.Zeilen == 0)
        report.NothingToDo(LangText{"Der Buchungsstapel ist leer.", "Le righe di contabilità sono vuote."}.text());
    report.Show();
    showBatch();
    batch_->OPStapelAufbauen();
    if (Globales::AskYesNo(kResetAfterPosting.text()) == MsgResult::Yes) {
        controlTotal_.Reset();
        showControlTotal();
    }
}

void frmKundenbuchhaltung::Kontenblatt() {
    if (!InEntry())
        return;
    frmKTKunde sheet(this);
    sheet.setProperty("Waehrung", firm_.Waehrung);
    sheet.setProperty("KundeText", txtName->text());
    // The cast is needed because QVariant has no constructor for long, and the call would be
    // ambiguous. All three properties are set before runModal, which returns only once the sheet
    // is closed.
    sheet.setProperty("KundenID", qint64(kundeId_));
    Interaction::current().runModal(sheet);
}

// Looks for open items by amount and continues with the customer chosen from the list. It reads
// the box directly, and text that is no number is searched as 0. A choice is treated as a customer
// number, hence the switch to optKunde before the search.
void frmKundenbuchhaltung::BetragSuchen() {
    const std::optional<double> value = Globales::ReadNumberText(txtBetrag->text());
    clsOP items;
    if (!items.Selection(clsOP::AmountSearchSql(Cents::fromAmount(value.value_or(0)), firm_.Waehrung))) {
        inform(kNoItemForAmount.text());
        return;
    }
    items.ShowListe();
    const QString chosen = items.Parameter1().toString();
    if (chosen.isEmpty())
        return;
    optKunde->setChecked(true);
    txtKunde->setText(chosen);
    // setText does not emit editingFinished, so the customer search has to be started explicitly.
    KundeVerlassen();
    if (InEntry())
        txtBetrag->setFocus();
}

// Asks again until the answer can be read as a number. Cancelling or an empty answer leaves both
// the running total and its direction unchanged.
void frmKundenbuchhaltung::askForStartValue(bool up) {
    for (;;) {
        const std::optional<QString> answer =
            Interaction::current().inputText(kStartValue.text(), kStartValueTitle.text(), QStringLiteral("0,00"));
        if (!answer || answer->trimmed().isEmpty())
            return;
        if (const std::optional<double> value = Globales::ReadNumberText(*answer)) {
            controlTotal_.Start(Cents::fromAmount(*value), up);
            return;
        }
    }
}

void frmKundenbuchhaltung::AbstimmsummeStarten(bool up) {
    askForStartValue(up);
    showControlTotal();
}

void frmKundenbuchhaltung::AbstimmsummeZuruecksetzen() {
    if (Globales::AskYesNo(kResetQuestion.text()) != MsgResult::Yes)
        return;
    controlTotal_.Reset();
    showControlTotal();
}

// The green button shows the direction in which the total is counting, and the other one is grey.
// It has to be called after each change to controlTotal_, as nothing else updates the label.
void frmKundenbuchhaltung::showControlTotal() {
    lblAbstimmsumme->setText(controlTotal_.Text());
    const QString green = QStringLiteral("background-color: rgb(0, 128, 0);");
    const QString grey = QStringLiteral("background-color: rgb(192, 192, 192);");
    cmdAufwaerts->setStyleSheet(controlTotal_.CountingUp() ? green : grey);
    cmdAbwaerts->setStyleSheet(controlTotal_.CountingUp() ? grey : green);
}

void frmKundenbuchhaltung::showBatch() {
    batch_->Requery();
    batch_->FillContainer();
}

// Returns the window to the batch view and forgets the customer and amount. Receipt number, dates,
// booking type and bank are kept for the next entry. Clearing txtKunde by code also resets its
// modified flag, so moving the focus does not start a search. Both pointers are tested because
// Escape can lead here even when the setup stopped early.
void frmKundenbuchhaltung::EintragBeenden() {
    if (QAction* f9 = button(QStringLiteral("F9")))
        f9->setEnabled(false);
    if (QAction* f6 = button(QStringLiteral("F6")))
        f6->setEnabled(true);
    amount_ = {};
    txtBetrag->setText(QStringLiteral("0,00"));
    txtKunde->clear();
    txtName->clear();
    kundeId_ = 0;
    txtKunde->setFocus();
    if (working_)
        working_->KundeID(0);
    SummenAnzeigen();
    if (batch_)
        showBatch();
    // The batch lines are brought to the front before the item frame is disabled. The disabled
    // frame is also what tells loadCustomer that the next customer opens a new entry.
    frames->setCurrentWidget(fraBuchungszeilen);
    fraOP->setEnabled(false);
}

void frmKundenbuchhaltung::closeEvent(QCloseEvent* event) {
    if (leaveCheck_)
        leaveCheck_->stop(); // no refusal while the window closes
    Globales::SaveWindowPos(this);
    Globales::SaveFlexGridColumnWidths(grdBuchungen);
    Globales::SaveFlexGridColumnWidths(grdOP, QStringLiteral("OP"));
    // The total was loaded only if the constructor ran to its end. Saving it after an early return
    // would overwrite the stored total with an unloaded one.
    if (opened_)
        controlTotal_.Save();
    QWidget::closeEvent(event);
}
