/*
 * Prints one of three open-item lists from the dates, customers, amounts, address options and
 * criteria set in the window. The three print commands differ only in the list they name; they
 * share print, which loads the firm's data, has Auswahl read the controls and passes the finished
 * job to ListPrint. Nothing chosen is kept apart from the controls, so each print uses what they
 * show at that moment. The constructor depends on its order: toolbar before its menu, controls
 * before the saved values, and the end date last.
 */
#include "dunning/frmMahnliste.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/settings/InformationOnce.h"
#include "core/settings/clsFS.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/Validators.h"
#include "customers/CustomerRange.h"
#include "dunning/DunningFirm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kListSection = QStringLiteral("Controls\\OPListe");
constexpr int kListHelpTopic = 106;
// Identifies the explanation for ShowInformationOnce; under another key it would count as a
// different text.
const QString kListInfoKey = QStringLiteral("Offene Posten/Mahnliste drucken");
const QString kListInfoText = QStringLiteral(
    "In diesem Fenster drucken Sie drei Listen Ihrer Offenen Posten:\n\n"
    "- \"Offene Posten\" (F4): alle nicht ausgeglichenen Posten, deren Belegdatum im gewählten Zeitraum "
    "liegt.\n"
    "- \"Mahnliste\": die überfälligen Posten, die nicht beim Inkassobüro sind; fällig im gewählten Zeitraum, "
    "abzüglich der Überziehungstage aus dem Firmenstamm.\n"
    "- \"Inkassoliste\": die überfälligen Posten, die beim Inkassobüro sind.\n\n"
    "Die Mahnliste und die Inkassoliste wählen Sie über den Pfeil neben der Schaltfläche \"Drucken\".\n\n"
    "Mit F11 speichern Sie Ihre Einstellungen in diesem Fenster für das nächste Öffnen.");

// A null fallback leaves out the fourth part together with its semicolon. listTag("BetragVon",
// "0,00") gives "RG;Controls\OPListe;BetragVon;0,00".
QString listTag(const char* key, const char* fallback = nullptr) {
    QString tag = QStringLiteral("RG;") + kListSection + QLatin1Char(';') + QString::fromLatin1(key);
    if (fallback)
        tag += QLatin1Char(';') + QString::fromLatin1(fallback);
    return tag;
}

// Sets no tick itself: a new box starts empty, which matches the fallback "0" that the callers
// pass.
QCheckBox* listCheckBox(QWidget* parent, const char* name, const char* caption, const char* key,
                        const char* fallback) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("tag", listTag(key, fallback));
    return box;
}

// Starting text and fallback are the same "0,00", written with a decimal comma; keep them alike
// when changing one.
QLineEdit* amountBox(QWidget* parent, const char* name, const char* key) {
    auto* box = new QLineEdit(QStringLiteral("0,00"), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("tag", listTag(key, "0,00"));
    box->setMaximumWidth(100);
    return box;
}

} // namespace

frmMahnliste::frmMahnliste(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmMahnliste"),
                        LangText{"Offene Posten/Mahnliste", "fatture scoperte/lista solleciti"}.text(),
                        kListHelpTopic, parent) {
    // F4 itself prints the open items; the other two lists are reached through the menu hung on
    // the same button below.
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F4", "Drucken", [this] { DruckeOPListe(); }},
                {"F5", "Selektion", [this] { Kriterien(); }},
                {"F11", "Speichern der Einstellungen", [this] { EinstellungenSpeichern(); }}});
    setPlainKeys({QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F11")});
    auto* menu = new QMenu(this);
    // The helper may capture by reference because it is called only inside this constructor. The
    // inner lambda runs much later, when an entry is chosen, so it holds its own copy of the
    // member pointer.
    const auto entry = [&](const char* key, const LangText& text, void (frmMahnliste::*print)()) {
        QAction* action = menu->addAction(text.text(), this, [this, print] { (this->*print)(); });
        action->setObjectName(QString::fromLatin1(key));
    };
    entry("F4OP", LangText{"&Offene Posten", "&fatture scoperte"}, &frmMahnliste::DruckeOPListe);
    entry("F4ML", LangText{"&Mahnliste", "&lista solleciti"}, &frmMahnliste::DruckeMahnliste);
    entry("F4IL", LangText{"&Inkassoliste", nullptr}, &frmMahnliste::DruckeInkassoliste);
    // Needs both the button that addToolbar created and the finished menu, so it cannot move
    // further up.
    Globales::SetButtonMenu(findChild<QToolBar*>(), button(QStringLiteral("F4")), menu);

    Globales::RestoreWindowPos(this);
    buildControls();
    Globales::LocalizeControls(findChildren<QWidget*>());
    // Loading follows buildControls because the tags that say where a value is stored are set
    // there.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // Comes after loading, so the period ends today each time the window opens; the start date, in
    // contrast, has a tag and can return as it was saved.
    dtDatumBis->setDate(Clock::today());
    enableDesignerChord();
}

frmMahnliste::~frmMahnliste() = default;

// Builds and wires the controls but loads no saved values; signals connected here are therefore
// already in place when the constructor loads them.
void frmMahnliste::buildControls() {
    auto* selection = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* form = new QFormLayout(selection);
    dtDatumVon = dateField("dtDatumVon", listTag("DatumVon", "01.01.1980"));
    // Matches the fallback in the tag just above, so the field shows the same day with or without
    // a saved value.
    dtDatumVon->setDate(QDate(1980, 1, 1));
    dtDatumBis = dateField("dtDatumBis");
    // Once "Datum von" is left, "bis" stands on no earlier day.
    DateInput::KeepOrdered(dtDatumVon, dtDatumBis);
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtDatumVon);
    dates->addWidget(new QLabel(QStringLiteral("bis"), selection));
    dates->addWidget(dtDatumBis);
    form->addRow(QStringLiteral("Datum von"), dates);
    form->addRow(QStringLiteral("Kundennummer von"),
                 customerRangeRow(kListSection, QStringLiteral("KundeVon"), QStringLiteral("KundeBis")));

    chkBetrag = listCheckBox(selection, "chkBetrag", "Betrag         von", "Betrag", "0");
    txtBetragVon = amountBox(selection, "txtBetragVon", "BetragVon");
    txtBetragBis = amountBox(selection, "txtBetragBis", "BetragBis");
    lblBetragBis = new QLabel(QStringLiteral("bis"), selection);
    auto* amounts = new QHBoxLayout;
    amounts->addWidget(chkBetrag);
    amounts->addWidget(txtBetragVon);
    amounts->addWidget(lblBetragBis);
    amounts->addWidget(txtBetragBis);
    amounts->addStretch(1);
    form->addRow(amounts);
    // The amount fields and the word between them follow the tick. The casts are needed because a
    // braced list in a for loop must hold a single type, and QLineEdit and QLabel pointers differ.
    const auto enableAmounts = [this](bool on) {
        for (QWidget* control : {static_cast<QWidget*>(txtBetragVon), static_cast<QWidget*>(lblBetragBis),
                                 static_cast<QWidget*>(txtBetragBis)})
            control->setEnabled(on);
    };
    connect(chkBetrag, &QCheckBox::toggled, this, enableAmounts);
    // toggled is sent only when the tick changes, so a box that starts empty would leave the
    // fields open without this call. If a saved tick is loaded later, the signal opens them.
    enableAmounts(false);
    // One check serves both fields, as LeaveCheck passes in the box concerned.
    auto* leave = new LeaveCheck(this, [this](QLineEdit& box) { return amountLeft(box); });
    leave->watch(txtBetragVon);
    leave->watch(txtBetragBis);

    auto* options = new QGroupBox(QStringLiteral("Druckoptionen"), this);
    auto* optionLayout = new QVBoxLayout(options);
    chkAdresseDrucken =
        listCheckBox(options, "chkAdresseDrucken", "Kundenadresse drucken?", "KundenadresseDrucken", "0");
    chkRechAdr = listCheckBox(options, "chkRechAdr", "Rechnungsadresse drucken?", "RechnungsadresseDrucken", "0");
    optionLayout->addWidget(chkAdresseDrucken);
    optionLayout->addWidget(chkRechAdr);

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());

    auto* top = new QHBoxLayout;
    top->addWidget(selection, 2);
    top->addWidget(options, 1);
    mainLayout()->addLayout(top);
    mainLayout()->addWidget(criteria, 1);
}

// Both amounts are decimal numbers, never empty, shown as "0.00".
bool frmMahnliste::amountLeft(QLineEdit& box) {
    // The validator's answer goes back to LeaveCheck unchanged, true meaning that the text is
    // refused. Neither limit is set, so a negative amount is not turned down for its size.
    LineEditBox checked(box);
    return Globales::ValidateDecimalField(checked, {.allowEmpty = false, .min = std::nullopt, .max = std::nullopt, .pattern = QStringLiteral("0.00")});
}

// A window can be shown more than once, for instance after being hidden, so informed_ limits the
// explanation to the first time. It is also skipped in language 1, since the text exists in German
// only.
void frmMahnliste::showEvent(QShowEvent* event) {
    ServiceToolWindow::showEvent(event);
    if (informed_ || Globales::AktuelleSprache == 1)
        return;
    // Set before the call is queued, so another show event in the meantime cannot queue it twice.
    informed_ = true;
    // After the window is up, so the explanation stands over it.
    QMetaObject::invokeMethod(
        this, [] { Globales::ShowInformationOnce(kListInfoKey, kListInfoText); }, Qt::QueuedConnection);
}

// Tests the column DS.KNR, so a query using it must know its table as DS. Auswahl does not use
// this condition; it passes on the two customer numbers as typed.
QString frmMahnliste::KundennummerBedingung() const {
    return CustomerRange::AndCondition(txtKNRVon->text(), txtKNRBis->text(), QStringLiteral("DS.KNR"));
}

// The fields have to be named in the order in which Choice declares them, or the initializer does
// not compile. The amounts are passed as text even when the box is empty; betrag says whether they
// were chosen.
OpenItemLists::Choice frmMahnliste::Auswahl() const {
    return {.datumVon = dtDatumVon->date(),
            .datumBis = dtDatumBis->date(),
            .knrVon = txtKNRVon->text(),
            .knrBis = txtKNRBis->text(),
            .betrag = chkBetrag->isChecked(),
            .betragVon = txtBetragVon->text(),
            .betragBis = txtBetragBis->text(),
            .kundenadresse = chkAdresseDrucken->isChecked(),
            .rechnungsadresse = chkRechAdr->isChecked(),
            .criteria = KriterienBedingungen(),
            .criteriaTexts = KriterienTexte()};
}

void frmMahnliste::print(OpenItemLists::List list) {
    // Loaded for each print, so a change to the firm's data counts from the next list on, even
    // while the window stays open.
    const DunningFirm firm = DunningFirm::Load(clsFS());
    // Noted before printing and used for both the job and the disarming, so the two cannot
    // disagree. Disarming afterwards limits the designer to a single job; the next print is an
    // ordinary one.
    const bool design = designer()->Armed();
    ListPrint::Print(OpenItemLists::Job(list, Auswahl(), firm, design));
    if (design)
        designer()->Disarm();
}

// Reached both from the F4 button and from the first entry of its menu.
void frmMahnliste::DruckeOPListe() {
    print(OpenItemLists::List::OpenItems);
}

void frmMahnliste::DruckeMahnliste() {
    print(OpenItemLists::List::Dunning);
}

void frmMahnliste::DruckeInkassoliste() {
    print(OpenItemLists::List::Collection);
}

// Stores the controls that have a place in their tag; the end date has none and is set to today on
// opening.
void frmMahnliste::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}
