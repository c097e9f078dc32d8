/*
 * Collects the choices for billing a single customer and hands them to a QuickInvoice in one call.
 * The constructor builds the controls, fills the bank and terms lists, loads the stored settings
 * and then sets the dates. The opener's properties arrive after that, so the caption and the check
 * for empty lists wait until the window is first shown. Toolbar buttons and keys meet in press(),
 * which starts the run, closes, stores the settings or makes a backup. A run reads the controls at
 * the moment it starts and leaves its outcome in the status bar and in two flags.
 */
#include "billing/frmSchnellFaktur.h"

#include "billing/QuickInvoice.h"
#include "core/ui/DateInput.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/settings/clsFS.h"
#include "core/tools/Schnellsicherung.h"
#include "core/ui/ControlTags.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/clsMousepointer.h"
#include "tariff/BankAndTermsBoxes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Middle part of the tags built below. Under a changed path the values stored so far would no
// longer be found.
const QString kQuickInvoiceSection = QStringLiteral("Controls\\Fakturierung");
constexpr int kQuickInvoiceHelpTopic = 87;

const LangText kQuickInvoiceNoBank{"Sie haben keine Bank angelegt. Legen Sie bitte unter Extras-Stammdaten-Banken eine Bank an!",
                       "Nessuna banca é stata inserita. Inserire per favore una banca in Extra-dati "
                       "principali-banche!"};
const LangText kQuickInvoiceNoTerms{"Sie haben keine Zahlungsbedingung angelegt. Legen Sie bitte unter "
                        "Extras-Stammdaten-Zahlungsbedingungen eine Zahlungsbedingung an!",
                        "Nessuna condizione di pagamento é stata inserita. Inserire per favore una condizione di "
                        "pagamento in Extra- dati principali- condizioni di pagamento!"};

// Binds a control to a key of the billing settings section, with the value
// it takes when none is stored.
void bindToBillingSettings(QWidget* control, const char* name, const char* key, const char* fallback = nullptr) {
    control->setObjectName(QString::fromLatin1(name));
    // The parts are joined by semicolons: "Bank" without a fallback gives
    // "RG;Controls\Fakturierung;Bank", while "ZBKunde" with fallback "1" gives
    // "RG;Controls\Fakturierung;ZBKunde;1".
    QString tag = QStringLiteral("RG;") + kQuickInvoiceSection + QLatin1Char(';') + QString::fromLatin1(key);
    if (fallback)
        tag += QLatin1Char(';') + QString::fromLatin1(fallback);
    control->setProperty("tag", tag);
}

// Numbers the entries from 0 in the order given and keeps the number as item data, which
// StarteSchnellFaktur passes on as the code. In the list for the dates of services "M - Nur Monat
// der Leistung" stands third and so carries 2. Reordering or inserting entries therefore changes
// what a run receives; the letter in front is just display text.
QComboBox* quickInvoiceCodeList(QWidget* parent, std::initializer_list<const char*> items) {
    auto* combo = new QComboBox(parent);
    int code = 0;
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item), code++);
    return combo;
}

// Moves the controls from the window into the frame, which then owns them. Radio buttons exclude
// each other within one parent, so a pair that belongs together has to be passed to the same
// frame.
QGroupBox* quickInvoiceFrame(QWidget* parent, const QString& caption, std::initializer_list<QWidget*> controls) {
    auto* frame = new QGroupBox(caption, parent);
    auto* layout = new QHBoxLayout(frame);
    for (QWidget* control : controls) {
        control->setParent(frame);
        layout->addWidget(control);
    }
    return frame;
}

} // namespace

frmSchnellFaktur::frmSchnellFaktur(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSchnellFaktur"));
    setWindowTitle(LangText{"Schnell-Faktur", "fattura"}.text());
    Globales::SetHelpTopic(this, kQuickInvoiceHelpTopic);
    buildControls();

    BankAndTermsBoxes::Fill(cmbBanken, cmbZB);
    // Comes after the lists are filled, because a stored choice can be selected only among entries
    // that exist.
    Globales::LoadControlsFromRegistry(boundControls());
    // Where loading leaves no selection, the first entry is taken; an empty list stays at index
    // -1. The bank box is left as it was loaded.
    for (QComboBox* box : {cmbDruckTermin, cmbZB})
        if (box->currentIndex() < 0 && box->count() > 0)
            box->setCurrentIndex(0);
    // The two dates have no settings tag and start afresh with each window. The second one lies
    // the configured number of days back: with 30 days, a window opened on 31 March starts with 1
    // March.
    dtpRechDatum->setDate(Clock::today());
    dtpRueckstand->setDate(Clock::today().addDays(-clsFS().RueckstandTage()));
    // findChildren sees just the controls that exist by now, so this has to follow buildControls.
    Globales::LocalizeControls(findChildren<QWidget*>());
    Globales::RestoreWindowPos(this);
}

frmSchnellFaktur::~frmSchnellFaktur() = default;

void frmSchnellFaktur::buildControls() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    // The buttons call press() with their key's name, the same entry keyPressEvent uses, so a
    // click and a key stroke cannot drift apart.
    buttons_ = Globales::AddKeyButtons(toolbar, this,
                                       {{"ENTER", "Schnell-Faktur starten"},
                                        {"ESC", "Abbrechen"},
                                        {"F11", "Einstellungen speichern"},
                                        {"F12", "Schnellsicherung"}},
                                       [this](const QString& key) { press(key); });

    cmbBanken = new QComboBox(this);
    bindToBillingSettings(cmbBanken, "cmbBanken", "Bank");
    dtpRechDatum = new DateInput(this);
    dtpRechDatum->setObjectName(QStringLiteral("dtpRechDatum"));
    txtZusatz1 = new QLineEdit(this);
    bindToBillingSettings(txtZusatz1, "txtZusatz1", "Zusatzzeile1");
    txtZusatz2 = new QLineEdit(this);
    bindToBillingSettings(txtZusatz2, "txtZusatz2", "Zusatzzeile2");

    Option1 = new QRadioButton(QStringLiteral("Zahlungsbedingung vom Kunden"), this);
    bindToBillingSettings(Option1, "Option1", "ZBKunde", "1");
    Option2 = new QRadioButton(QStringLiteral("abweichende Zahlungsbedingung"), this);
    bindToBillingSettings(Option2, "Option2", "ZBAbweichung");
    // Gives the pair a definite state before any settings are loaded. The fallback "1" in the tag
    // of Option1 says the same for settings that were never stored.
    Option1->setChecked(true);
    cmbZB = new QComboBox(this);
    bindToBillingSettings(cmbZB, "cmbZB", "Zahlungsbedingungen");
    auto* terms = new QGroupBox(QStringLiteral("Zahlungsbedingung"), this);
    auto* termsLayout = new QVBoxLayout(terms);
    // Puts both options and their list under one parent, which makes the options exclude each
    // other and keeps them apart from the billing period's radio buttons created further down.
    for (QWidget* control : {static_cast<QWidget*>(Option1), static_cast<QWidget*>(Option2),
                             static_cast<QWidget*>(cmbZB)}) {
        control->setParent(terms);
        termsLayout->addWidget(control);
    }

    cmbDruckTermin = quickInvoiceCodeList(this, {"N - Nicht berücksichtigen", "J - Berücksichtigen", "M - Nur Monat der Leistung"});
    bindToBillingSettings(cmbDruckTermin, "cmbDruckTermin", "Termine");
    cmbTextierung = quickInvoiceCodeList(this, {"B - Bauartentext", "P - Preislistentext", "T - Tariftext"});
    bindToBillingSettings(cmbTextierung, "cmbTextierung", "Textierung");
    cmbTextierung->setCurrentIndex(0);
    optVKZKunde = new QRadioButton(QStringLiteral("laut Verarbeitungskennzeichen des Kunden"), this);
    bindToBillingSettings(optVKZKunde, "optVKZKunde", "VKZKunde", "1");
    optVKZOder = new QRadioButton(QStringLiteral("oder"), this);
    bindToBillingSettings(optVKZOder, "optVKZOder", "VKZOder");
    // Option1 and Option2 already sit in their own group box here. Were they still children of the
    // window, checking this button would clear the choice of payment terms.
    optVKZKunde->setChecked(true);
    txtVKZ = new QLineEdit(this);
    bindToBillingSettings(txtVKZ, "txtVKZ", "Abrechnungszeitraum");
    dtpRueckstand = new DateInput(this);
    dtpRueckstand->setObjectName(QStringLiteral("dtpRueckstand"));

    // addRow makes the control the buddy of its label, so the letter or digit after the ampersand
    // becomes a shortcut, such as Alt+B for the bank.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Bank"), cmbBanken);
    form->addRow(QStringLiteral("&Rechnungsdatum"), dtpRechDatum);
    form->addRow(QStringLiteral("Zusatztext Zeile &1"), txtZusatz1);
    form->addRow(QStringLiteral("Zusatztext Zeile &2"), txtZusatz2);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);
    layout->addWidget(terms);
    layout->addWidget(quickInvoiceFrame(this, QStringLiteral("Termine der Leistungen"), {cmbDruckTermin}));
    layout->addWidget(quickInvoiceFrame(this, QStringLiteral("Abrechnungszeitraum"), {optVKZKunde, optVKZOder, txtVKZ}));
    layout->addWidget(quickInvoiceFrame(this, QStringLiteral("Textierung"), {cmbTextierung}));
    layout->addWidget(quickInvoiceFrame(this, QString::fromUtf8("Rückstand berücksichtigen bis"), {dtpRueckstand}));
    layout->addWidget(StatusBar1);
}

// Loading in the constructor and saving with F11 both go through this list, so they cover the same
// controls.
QList<QWidget*> frmSchnellFaktur::boundControls() {
    return Globales::ControlsOf(this);
}

// Qt sends this event at every showing, but the work below is done once. By now the opener has set
// the customer and period: month 3 of 2024 appears as "03/2024". Without a customer number the
// caption from the constructor stays. Both texts go into one arg() call, so a percent sign in the
// customer number is not taken for a place marker.
void frmSchnellFaktur::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (checked_)
        return;
    // Set before the check of the lists, so that a further show event arriving meanwhile does not
    // start it again.
    checked_ = true;
    // Which customer and month the office is about to bill, in the caption.
    if (!kundenNr_.isEmpty())
        setWindowTitle(LangText{"Schnell-Faktur - Kunde %1, bis %2", "fattura - cliente %1, fino a %2"}
                           .text()
                           .arg(kundenNr_, QStringLiteral("%1/%2").arg(monat_, 2, 10, QLatin1Char('0')).arg(jahr_)));
    BankAndTermsBoxes::CloseWhenEmpty(this, cmbBanken, cmbZB, kQuickInvoiceNoBank, kQuickInvoiceNoTerms);
}

// Stores the window's place but not the settings; in this class those are written by F11 alone.
void frmSchnellFaktur::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QDialog::closeEvent(event);
}

// Handles plain keys before QDialog can, whose own reaction to Escape would bypass close() here.
// Keys pressed with Shift, Ctrl or Alt go on to QDialog.
void frmSchnellFaktur::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            press(QStringLiteral("ENTER"));
            return;
        case Qt::Key_Escape:
            press(QStringLiteral("ESC"));
            return;
        case Qt::Key_F11:
            press(QStringLiteral("F11"));
            return;
        case Qt::Key_F12:
            press(QStringLiteral("F12"));
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

// Upper and lower case count the same, and an unknown key does nothing.
void frmSchnellFaktur::press(const QString& key) {
    const QString upper = key.toUpper();
    if (upper == QLatin1String("ENTER"))
        StarteSchnellFaktur();
    else if (upper == QLatin1String("ESC"))
        close();
    else if (upper == QLatin1String("F11"))
        Globales::SaveControlsToRegistry(boundControls());
    else if (upper == QLatin1String("F12"))
        Globales::Schnellsicherung();
}

// With language 1 the message is dropped, so Status() then does not return it either.
void frmSchnellFaktur::status(const QString& text) {
    if (Globales::AktuelleSprache != 1)
        StatusBar1->showMessage(text);
}

QString frmSchnellFaktur::Status() const {
    return StatusBar1->currentMessage();
}

void frmSchnellFaktur::StarteSchnellFaktur() {
    // Set before the run and not taken back, so the opener sees a change even when no invoice was
    // booked.
    hasChanged_ = true;
    clsMousepointer pointer;
    pointer.Hourglass();
    QuickInvoice run;
    // run is a local object, so the connection ends with this method and needs no disconnect.
    connect(&run, &QuickInvoice::Status, this, [this](const QString& text) { status(text); });
    const bool customTerms = Option2->isChecked();
    // The designators must keep the order in which the structs declare their members. The terms
    // are -1 unless the differing ones are chosen, and a list without a selection yields 0. With
    // "P - Preislistentext" chosen, Textierung becomes 1. The period text is passed in either
    // case; AbrechnungszeitraumLtVKZ tells which option was picked. Some 64-bit properties are
    // narrowed here, so AbrechArt and Journalnummer have to fit into 32 bits.
    run.Starte({.KundenID = kundenId_,
                .KundenNr = kundenNr_,
                .AbrechArt = int(abrechArt_),
                .Jahr = jahr_,
                .Monat = monat_,
                .Geselle = geselle_,
                .Barzahler = barzahler_,
                .Bundesland = long(bundesland_),
                .Fakturierung = {.BankNr = cmbBanken->currentData().toInt(),
                                 .Rechnungsdatum = dtpRechDatum->date(),
                                 .Zahlungsbedingung = customTerms ? cmbZB->currentData().toInt() : -1,
                                 .Journalnummer = qint32(journalnummer_),
                                 .RueckstandDatum = dtpRueckstand->date(),
                                 .AbrechnungszeitraumLtVKZ = optVKZKunde->isChecked(),
                                 .AbrechnungszeitraumText = txtVKZ->text(),
                                 .Zusatztext1 = txtZusatz1->text(),
                                 .Zusatztext2 = txtZusatz2->text(),
                                 .Textierung = qint16(cmbTextierung->currentData().toInt()),
                                 .Termine = qint16(cmbDruckTermin->currentData().toInt())}});
    // The flag is raised but not cleared: after one booked invoice, a later start in the same
    // window that books nothing leaves it true.
    if (run.RechnungVerbucht())
        journalnummerVerwendet_ = true;
}
