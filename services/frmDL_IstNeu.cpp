/*
 * Takes in one performed service and keeps the confirmed values in werte_ for the caller; nothing
 * is stored here. The constructor builds and wires the controls, and the first show event fills
 * the lists and presets, so MonatAktuell() has to be called before the dialog is shown. Some boxes
 * are checked as soon as they are left, and ENTER runs confirm(), which checks the service number
 * and the four number boxes and fills werte_ before the dialog accepts. The caller reads boolOK()
 * first, because werte_ holds no entry after a cancel.
 */
#include "services/frmDL_IstNeu.h"

#include "core/base/LangText.h"
#include "core/base/RegionalLocale.h"
#include "core/ui/Interaction.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"
#include "pricelist/clsPL.h"
#include "reference/clsBA.h"
#include "reference/clsDLM.h"
#include "services/ServiceEditorFields.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kNewServiceHelpTopic = 270;

// fillLists() shows this text when cmbBauart stays empty and then closes the dialog. It is tested
// before kNoPrices, so with both lists empty the user sees this one.
const LangText kNoTypes{
    "Sie haben keine Bauarten angelegt. Sie können daher keine neuen Leistungen erfassen. Bitte legen Sie "
    "zuerst Bauartentexte an (unter Extras-Stammdaten-Bauarten)!",
    "Nessun tipo di costruzione é stato inserito. Non é possibile quindi avere informazioni su alcuna "
    "prestazione. Inserire PRIMA tipo di costruzione per favore ( in Extra-dati fondamentali-tipo di "
    "costruzione)!"};
const LangText kNoPrices{
    "Sie haben keine Leistungen in der Preisliste angelegt. Sie können daher keine neuen IST-Leistungen "
    "erfassen. Bitte legen Sie zuerst Bauartentexte an (unter Stammdaten-Preisliste)!",
    "Nessuna prestazione é stata inserita nel listino prezzi. Non é possibile quindi avere informazioni su "
    "nuove prestazioni rese. Inserire PRIMA tipo di costruzione per favore (in Dati fondamentali-listino "
    "prezzi)!"};
const QString kNotANumber = QStringLiteral("Geben Sie in dieses Feld bitte eine Zahl ein!");

QLineEdit* box(QWidget* parent, const char* name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QComboBox* list(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

} // namespace

frmDL_IstNeu::frmDL_IstNeu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDL_IstNeu"));
    setWindowTitle(LangText{"Neue IST-Leistung hinzufügen", "nouvi prestazioni rese"}.text());
    Globales::SetHelpTopic(this, kNewServiceHelpTopic);
    auto* toolbar = new QToolBar(this);
    buttons_ =
        Globales::AddKeyButtons(toolbar, this, {{"ENTER", "Zurück und Speichern"}, {"ESC", "Abbrechen"}},
                                [this](const QString& key) { press(key); });

    cmbGruppe = list(this, "cmbGruppe");
    for (int group = 0; group <= 9; ++group)
        cmbGruppe->addItem(QString::number(group), group);
    cmbLNR = list(this, "cmbLNR");
    // Editable, so a number can be typed as well as picked; this also creates the line edit that
    // gets the event filter further down.
    cmbLNR->setEditable(true);
    auto* cmdPL = new QPushButton(QStringLiteral("..."), this);
    cmdPL->setObjectName(QStringLiteral("cmdPL"));
    txtLfNr = box(this, "txtLfNr", QStringLiteral("0"));
    cmbBauart = list(this, "cmbBauart");
    txtAlternativtext = box(this, "txtAlternativtext", QString());
    txtAnzahl = box(this, "txtAnzahl", QStringLiteral("1"));
    txtZuschlag = box(this, "txtZuschlag", QStringLiteral("0,0"));
    txtPreis = box(this, "txtPreis", QStringLiteral("0,00"));
    txtPLID = box(this, "txtPLID", QStringLiteral("0"));
    txtPLID->setReadOnly(true);
    cmbMuster = list(this, "cmbMuster");
    StatusBar = new QStatusBar(this);

    auto* lnrRow = new QHBoxLayout;
    lnrRow->addWidget(cmbLNR, 1);
    lnrRow->addWidget(cmdPL);
    auto* form = new QFormLayout;
    form->addRow(LangText{"Gruppe", "gruppo"}.text(), cmbGruppe);
    form->addRow(LangText{"Leistungsnummer (LNR)", "numero prestazione"}.text(), lnrRow);
    form->addRow(LangText{"Laufende Nummer", "numero seguente"}.text(), txtLfNr);
    form->addRow(LangText{"Bezeichnung", "denominazione"}.text(), cmbBauart);
    form->addRow(LangText{"Alternativtext", "testo alternativo"}.text(), txtAlternativtext);

    auto* amounts = new QGroupBox(
        LangText{"Anzahl / Zuschlag% / Einzelpreis", "numero / aggiunta% / prezzo"}.text(), this);
    auto* amountRow = new QHBoxLayout(amounts);
    for (QLineEdit* edit : {txtAnzahl, txtZuschlag, txtPreis, txtPLID})
        amountRow->addWidget(edit);

    auto* monthsFrame = new QGroupBox(LangText{"Leistungsmonat(e)", "mese(i) prestazione"}.text(), this);
    auto* monthGrid = new QGridLayout(monthsFrame);
    // Box 0 stands for January here, while Monate in werte_ counts from 1. The twelve boxes share
    // one object name and differ by their index property.
    for (int m = 0; m < 12; ++m) {
        txtMonat[m] = box(monthsFrame, "txtMonat", QString());
        txtMonat[m]->setProperty("index", m);
        txtMonat[m]->setMaxLength(1);
        txtMonat[m]->installEventFilter(this);
        monthGrid->addWidget(
            new QLabel(RegionalLocale::ofFirmLanguage().standaloneMonthName(m + 1, QLocale::ShortFormat),
                       monthsFrame),
            0, m);
        monthGrid->addWidget(txtMonat[m], 1, m);
    }
    monthGrid->addWidget(cmbMuster, 2, 0, 1, 12);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);
    layout->addWidget(amounts);
    layout->addWidget(monthsFrame);
    layout->addWidget(StatusBar);

    for (QLineEdit* edit : {txtLfNr, txtAnzahl, txtZuschlag, txtPreis})
        edit->installEventFilter(this);
    cmbLNR->lineEdit()->installEventFilter(this);
    // activated is emitted for a choice made by the user, not for changes made by code. The item
    // data goes to txtPLID, where confirm() reads it.
    connect(cmbLNR, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { txtPLID->setText(QString::number(cmbLNR->itemData(index).toLongLong())); });
    connect(cmbMuster, qOverload<int>(&QComboBox::activated), this, &frmDL_IstNeu::MusterWaehlen);
    connect(cmdPL, &QPushButton::clicked, this, [this] {
        if (priceList_)
            priceList_->ShowDetail();
    });
    // txtLfNr has to be a whole number; the other two watched boxes may have decimals.
    auto* checks = new LeaveCheck(this, [this](QLineEdit& edit) {
        LineEditBox checked(edit);
        if (&edit == txtLfNr)
            return Globales::ValidateIntegerField(checked);
        return Globales::ValidateDecimalField(checked);
    });
    for (QLineEdit* edit : {txtLfNr, txtZuschlag, txtPreis})
        checks->watch(edit);
}

// Defined here because the header only forward-declares clsPL, clsBA and clsDLM, and unique_ptr
// needs the complete types to delete them.
frmDL_IstNeu::~frmDL_IstNeu() = default;

void frmDL_IstNeu::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can get further show events, for instance after being hidden; loading again would
    // overwrite what the user typed.
    if (loaded_)
        return;
    loaded_ = true;
    Globales::RestoreWindowPos(this);
    fillLists();
}

void frmDL_IstNeu::fillLists() {
    ServiceEditorFields::Lists lists = ServiceEditorFields::FillLists(*cmbBauart, *cmbMuster, *cmbLNR);
    // The objects behind the lists are kept as members because cmdPL, CheckLNR() and
    // MusterWaehlen() use them later.
    types_ = std::move(lists.types);
    patterns_ = std::move(lists.patterns);
    priceList_ = std::move(lists.priceList);
    const LangText* missing = cmbBauart->count() == 0 ? &kNoTypes
                              : cmbLNR->count() == 0  ? &kNoPrices
                                                      : nullptr;
    if (missing) {
        Globales::ShowMessage(missing->text(), MsgStyle::Critical, QString());
        // The dialog is still inside its show event, so the reject is queued and runs once the
        // event loop is back in control.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // The default 0 fails this test and leaves the boxes empty. Month 3 marks txtMonat[2].
    if (monatAktuell_ >= 1 && monatAktuell_ <= 12)
        txtMonat[monatAktuell_ - 1]->setText(QStringLiteral("o"));
    cmbGruppe->setCurrentIndex(1);
    txtLfNr->setText(QStringLiteral("0"));
}

QString frmDL_IstNeu::StatusText() const {
    return StatusBar->currentMessage();
}

bool frmDL_IstNeu::CheckLNR(bool proposeGroup) {
    // The check can be called before the first show event has filled the lists, so a price list
    // object is created on demand.
    if (!priceList_)
        priceList_ = std::make_unique<clsPL>();
    // Leaving the box uses the default and lets the check propose a group; confirm() passes false,
    // so the group chosen by the user is kept.
    return ServiceEditorFields::CheckServiceNumber(*cmbLNR, *txtPLID, *cmbGruppe, *priceList_, *StatusBar,
                                                   proposeGroup ? ServiceEditorFields::Group::Propose
                                                                : ServiceEditorFields::Group::Keep);
}

void frmDL_IstNeu::MusterWaehlen(int index) {
    if (patterns_ && index >= 0)
        ServiceEditorFields::FillFromPattern(*patterns_, cmbMuster->itemData(index).toLongLong(),
                                             QList<QLineEdit*>(txtMonat.begin(), txtMonat.end()));
}

bool frmDL_IstNeu::eventFilter(QObject* watched, QEvent* event) {
    // The number is checked when its box loses the focus, except when the popup list is open or
    // another modal window is on top, since the user has not finished with the box then.
    // CheckLNR() stands last in the chain because it acts on the controls. The way back to the box
    // is queued, as the focus change is still going on at this moment.
    if (watched == cmbLNR->lineEdit() && event->type() == QEvent::FocusOut && !cmbLNR->view()->isVisible() &&
        QApplication::activeModalWidget() == this && !CheckLNR())
        QTimer::singleShot(0, cmbLNR, qOverload<>(&QWidget::setFocus));
    if (ServiceEditorFields::HandleBoxEvent(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmDL_IstNeu::press(const QString& key) {
    if (key == QLatin1String("ENTER")) {
        if (!confirm())
            return;
        // Set before accept(), so that boolOK() is already right for whatever reacts to the dialog
        // closing.
        ok_ = true;
        accept();
    } else if (key == QLatin1String("ESC")) {
        ok_ = false;
        reject();
    }
}

// The values of a confirmed entry; false (with the reason in the status
// bar, focus on the box) when the service number or a number is refused.
bool frmDL_IstNeu::confirm() {
    if (!CheckLNR(false)) {
        cmbLNR->setFocus();
        return false;
    }
    const std::optional<double> menge = Globales::ReadNumberText(txtAnzahl->text());
    const std::optional<double> preis = Globales::ReadNumberText(txtPreis->text());
    const std::optional<double> prozent = Globales::ReadNumberText(txtZuschlag->text());
    const std::optional<double> lfd = Globales::ReadNumberText(txtLfNr->text());
    // The boxes are tested in this order and the first unreadable one gets the focus. All four are
    // tested before werte_ is touched, so a refused entry leaves no half-filled values.
    for (auto [value, edit] : {std::pair{menge, txtAnzahl}, std::pair{preis, txtPreis},
                               std::pair{prozent, txtZuschlag}, std::pair{lfd, txtLfNr}}) {
        if (!value) {
            StatusBar->showMessage(kNotANumber);
            edit->setFocus();
            return false;
        }
    }
    werte_ = {};
    werte_.PL_ID = txtPLID->text().toLongLong();
    werte_.LNR = cmbLNR->currentText().trimmed().left(4);
    // Decimals are cut off: 2,5 becomes 2.
    werte_.lfdNr = int(*lfd);
    werte_.Gruppe = cmbGruppe->currentText().toInt();
    werte_.Bauart = cmbBauart->currentIndex() >= 0 ? cmbBauart->currentData().toLongLong() : 0;
    werte_.AlternativText = txtAlternativtext->text();
    werte_.Menge = *menge;
    werte_.Preis = Cents::fromAmount(*preis);
    // With quantity 2, price 10,00 and 50 percent, Betrag is 10,00 times 3, or 30,00, and the
    // surcharge below is 30,00 less 20,00, or 10,00. Taking the surcharge as a difference keeps
    // base and surcharge adding up to Betrag to the cent, however the products were rounded.
    werte_.Betrag = werte_.Preis.times(*menge * (1 + *prozent / 100));
    werte_.Zuschlag = werte_.Betrag - werte_.Preis.times(*menge);
    for (int m = 1; m <= 12; ++m)
        werte_.Monate[m] = txtMonat[m - 1]->text();
    return true;
}
