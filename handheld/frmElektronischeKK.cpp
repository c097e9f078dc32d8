/*
 * Drives the data exchange with the journeymen's handhelds: one window gathers journeyman, period,
 * customer range and options and starts export, import, rescue import and clean-up. The
 * constructor builds the groups and then loads stored values by each control's tag. Most commands
 * pass through command(), which drops them while running_ is set; export and both imports run
 * inside runExclusive, which sets it. Einstellungen() collects the controls into one
 * ExportSettings for the export and the customer count. Both imports end in BearbeitungAnbieten,
 * which offers the overview when EKK_Kunden holds rows. OpenModal opens the related windows by
 * their catalog names.
 */
#include "handheld/frmElektronischeKK.h"

#include "core/base/Clock.h"
#include "core/binding/ControlBinding.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Validators.h"
#include "handheld/ExportRun.h"
#include "handheld/ExportSelection.h"
#include "handheld/GermanOnly.h"
#include "handheld/ImportRun.h"
#include "handheld/JourneymanNumber.h"
#include "handheld/RescueImport.h"
#include "handheld/clsEKKDatabase.h"
#include "reference/clsGS.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

const QString kExchangeSettings = QStringLiteral("Controls\\Kehrunterlagen");
const QString kWindowTitle = QStringLiteral("Elektronische Kehrkartei");
constexpr int kDefaultInfoVon = 1;
constexpr int kDefaultInfoBis = 3;

// Composes the tag that ties a control to its stored setting: key "Monat" with fallback "-1" gives
// "RG;Controls\Kehrunterlagen;Monat;-1". Without a fallback the last part is left out. The test is
// for null, so an empty but non-null fallback would still add its semicolon.
QString settingTag(const QString& key, const QString& fallback = {}) {
    QString tag = QStringLiteral("RG;") + kExchangeSettings + QLatin1Char(';') + key;
    if (!fallback.isNull())
        tag += QLatin1Char(';') + fallback;
    return tag;
}

QLineEdit* boundTextBox(QWidget* parent, const char* name, const QString& tag) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("tag", tag);
    return box;
}

// The buddy makes an & in the caption a keyboard shortcut to the control: "Kundennummer &von"
// leads to txtKNRVon.
QLabel* captionFor(const QString& caption, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(control);
    label->setWordWrap(true);
    return label;
}

// Binds by position, starting at 0, so the values must stand in the same order as the question
// marks in the SQL text.
void bindValues(BoundStatement& statement, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i, values.at(i));
}

void informUser(const QString& text) {
    Globales::ShowMessage(text, MsgStyle::Information, kWindowTitle);
}

// A whole number of an info-line box; nullopt for anything else.
std::optional<int> infoLineNumber(const QLineEdit* box) {
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

frmElektronischeKK::frmElektronischeKK(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmElektronischeKK"), kWindowTitle, 285, parent) {
    // A named object, so it lives until the constructor ends and spans all the building below.
    const WindowLanguage::Speaks german(this, Globales::German);
    buildToolbar();
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildJourneymanAndPeriod());
    left->addWidget(buildOptions());
    left->addStretch();
    columns->addLayout(left, 3);
    columns->addWidget(buildSwitches(), 2);
    mainLayout()->addLayout(columns);
    mainLayout()->addWidget(buildProgress());

    Globales::RestoreWindowPos(this);
    // Needs the controls of buildProgress, so it cannot move above the building. The same holds
    // for the loading of the settings, which needs all tagged controls in place.
    FortschrittAktiv(false);
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // Loading may leave the box without a choice. currentData() would then be invalid and
    // Einstellungen would pass sort number 0, while the entries carry 1 to 6.
    if (cmbSort1->currentIndex() < 0)
        cmbSort1->setCurrentIndex(0);
    // The stored texts may be empty, out of range or in the wrong order, so both boxes are brought
    // into a valid range before the user sees them.
    tidyInfoRange();
    // Called directly, because toggled fires only on a change: when the stored choice is Monat,
    // the button already stands that way and no signal comes.
    periodChosen();
}

frmElektronischeKK::~frmElektronischeKK() = default;

// Without a journeyman, Einstellungen() leaves Gesellen empty and chosenJourneyman() returns 0.
bool frmElektronischeKK::HatGesellen() const {
    return cmbGeselle->count() > 0;
}

void frmElektronischeKK::buildToolbar() {
    // Entries that open windows or touch data are wrapped in command(), so they do nothing when
    // they arrive during a run. ESC needs no wrapping, as closeEvent itself refuses while running_
    // is set.
    const QList<Command> commands{
        {"F1", "Hilfe", [] { Globales::ShowHelp(); }},
        {"ENTER", "Übersicht", command([this] { BearbeitungOeffnen(); })},
        {"ESC", "Abbrechen", [this] { close(); }},
        {"F4", "Drucken", command([] {
             ExchangeWindow::OpenModal(QStringLiteral("frmElektronischeKKLeistungen"),
                                       QStringLiteral("Nicht durchgeführte Leistungen"));
         })},
        {"F5", "Erweiterte Selektion", command([this] { Kriterien(); })},
        {"F6", "Zwischendatenbank für ausgewählten Gesellen löschen",
         command([this] { GesellendatenbankLeeren(); })},
        {"F7", "Anzahl der Leistungen", command([this] { AnzahlKundenZeigen(); })},
        {"F8", "Exportieren", command([this] { ExportStarten(); })},
        {"F9", "Importieren", command([this] { ImportStarten(); })},
        {"F10", "Export-Protokoll", command([this] { ProtokollAnzeigen(); })},
        {"F11", "Einstellungen speichern", command([this] { EinstellungenSpeichern(); })}};
    addToolbar(commands);
    // Enter types into the window's boxes and opens nothing: that button
    // names no key.
    QAction* overview = button(QStringLiteral("ENTER"));
    overview->setText(overview->toolTip());
    setPlainKeys({QStringLiteral("F1"), QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F6"),
                  QStringLiteral("F7"), QStringLiteral("F8"), QStringLiteral("F9"), QStringLiteral("F10"),
                  QStringLiteral("F11")});

    // Works only after addToolbar, whose toolbar is looked up here by type; runExclusive finds it
    // the same way.
    auto* toolbar = findChild<QToolBar*>();
    // Hangs a drop-down menu on the button of the given key. The entries belong to the menu and
    // not to the toolbar's own actions, so runExclusive does not disable them one by one;
    // command() stops them during a run.
    const auto menuOf = [this, toolbar](const char* key, const QList<std::pair<QString, std::function<void()>>>& entries) {
        auto* menu = new QMenu(this);
        for (const auto& [caption, run] : entries)
            menu->addAction(caption, this, command(run));
        Globales::SetButtonMenu(toolbar, button(QString::fromLatin1(key)), menu);
    };
    menuOf("F4", {{QStringLiteral("Nicht durchgeführte Leistungen"),
                   [] {
                       ExchangeWindow::OpenModal(QStringLiteral("frmElektronischeKKLeistungen"),
                                                 QStringLiteral("Nicht durchgeführte Leistungen"));
                   }},
                  {QStringLiteral("Zeit-Weg Übersicht drucken..."), [] {
                       ExchangeWindow::OpenModal(QStringLiteral("frmElektronischeKKZeitWeg"),
                                                 QStringLiteral("Zeit-Weg Übersicht drucken"));
                   }}});
    menuOf("F6", {{QStringLiteral("Soll-Datum rücksetzen"), [this] { SollDatumRuecksetzen(); }}});
    // Shift+F9 reaches the same method through keyPressEvent.
    menuOf("F9", {{QStringLiteral("Rettungsimport (XML)"), [this] { RettungsimportXML(); }}});
    menuOf("F10", {{QStringLiteral("&Übersicht"), [this] { ProtokollAnzeigen(); }},
                   {QStringLiteral("&Verwaltung"), [] {
                        ExchangeWindow::OpenModal(QStringLiteral("frmElektronischeKKVerwaltung"),
                                                  QStringLiteral("Verwaltung"));
                    }}});
}

QWidget* frmElektronischeKK::buildJourneymanAndPeriod() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* journeyman = new QGroupBox(QStringLiteral("Gesellen-Datenbank (Handheld)"), page);
    cmbGeselle = new QComboBox(journeyman);
    cmbGeselle->setObjectName(QStringLiteral("cmbGeselle"));
    // Each journeyman's storage place on the device, at his index.
    cmbSpeicherort = new QComboBox(journeyman);
    cmbSpeicherort->setObjectName(QStringLiteral("cmbSpeicherort"));
    cmbSpeicherort->setVisible(false);
    clsGS journeymen;
    journeymen.MitNummern = true;
    // Both boxes have to be handed over before FillContainer, which is called once for the two.
    journeymen.SetEKKContainer(cmbSpeicherort);
    journeymen.SetContainer(cmbGeselle);
    journeymen.FillContainer();
    if (cmbGeselle->count() > 0)
        cmbGeselle->setCurrentIndex(0);
    (new QVBoxLayout(journeyman))->addWidget(cmbGeselle);
    layout->addWidget(journeyman);

    auto* period = new QGroupBox(QStringLiteral("Zeitraum"), page);
    optZeitraumMonat = new QRadioButton(QStringLiteral("Monat"), period);
    optZeitraumMonat->setObjectName(QStringLiteral("optZeitraum_0"));
    optZeitraumMonat->setProperty("tag", settingTag(QStringLiteral("Monat"), QStringLiteral("-1")));
    // The choice until the stored one is loaded. The two buttons share a parent, so Qt unchecks
    // one when the other is checked.
    optZeitraumMonat->setChecked(true);
    optZeitraumDatumsbereich = new QRadioButton(QStringLiteral("Datumsbereich"), period);
    optZeitraumDatumsbereich->setObjectName(QStringLiteral("optZeitraum_1"));
    optZeitraumDatumsbereich->setProperty("tag", settingTag(QStringLiteral("Datumsbereich")));
    dtpMonat = datePicker("dtpMonat", "yyyy/MM", settingTag(QStringLiteral("Leistungsmonat")));
    dtpDatumVon = datePicker("dtpDatumVon", "dd.MM.yyyy", settingTag(QStringLiteral("DatumVon")));
    dtpDatumBis = datePicker("dtpDatumBis", "dd.MM.yyyy", settingTag(QStringLiteral("DatumBis")));
    // Today's date stands in all three pickers until the constructor loads the stored values.
    for (QDateEdit* picker : {dtpMonat, dtpDatumVon, dtpDatumBis})
        picker->setDate(Clock::today());
    auto* monthLabel = captionFor(QStringLiteral("Leistungsjahr/Monat"), dtpMonat, period);
    auto* fromLabel = captionFor(QStringLiteral("von"), dtpDatumVon, period);
    auto* toLabel = captionFor(QStringLiteral("bis"), dtpDatumBis, period);
    // The labels are listed with their pickers, so that periodChosen greys both together.
    monthControls_ = {dtpMonat, monthLabel};
    rangeControls_ = {dtpDatumVon, dtpDatumBis, fromLabel, toLabel};
    auto* grid = new QGridLayout(period);
    grid->addWidget(optZeitraumMonat, 0, 0);
    grid->addWidget(monthLabel, 0, 1);
    grid->addWidget(dtpMonat, 0, 2);
    grid->addWidget(optZeitraumDatumsbereich, 1, 0);
    grid->addWidget(fromLabel, 1, 1);
    grid->addWidget(dtpDatumVon, 1, 2);
    grid->addWidget(toLabel, 1, 3);
    grid->addWidget(dtpDatumBis, 1, 4);
    // One connection is enough: the buttons exclude each other, so choosing Datumsbereich also
    // toggles Monat.
    connect(optZeitraumMonat, &QRadioButton::toggled, this, [this] { periodChosen(); });
    layout->addWidget(period);

    auto* range = new QGroupBox(QStringLiteral("Kundenbereich"), page);
    auto* rangeLayout = new QHBoxLayout(range);
    // The row is made before its caption, because captionFor takes txtKNRVon as the buddy.
    QBoxLayout* boxes = customerRangeRow(kExchangeSettings, QStringLiteral("KundeVon"), QStringLiteral("KundeBis"));
    QLabel* from = captionFor(QStringLiteral("Kundennummer &von"), txtKNRVon, range);
    from->setWordWrap(false);
    rangeLayout->addWidget(from);
    rangeLayout->addLayout(boxes);
    layout->addWidget(range);
    return page;
}

QWidget* frmElektronischeKK::buildOptions() {
    auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* form = new QFormLayout(options);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    txtNichtDrucken = boundTextBox(options, "txtNichtDrucken", settingTag(QStringLiteral("Leistungsnummern")));
    form->addRow(captionFor(QStringLiteral("&Nicht auszugebende Leistungsnummern: (xxxx-yyyy;aaaa-bbbb)"),
                          txtNichtDrucken, options));
    form->addRow(txtNichtDrucken);
    txtImmerDrucken = boundTextBox(options, "txtImmerDrucken", settingTag(QStringLiteral("LeistungsnrImmer")));
    form->addRow(captionFor(QStringLiteral("&Immer auszugebende Leistungsnummern: (xxxx-yyyy;aaaa-bbbb)"),
                          txtImmerDrucken, options));
    form->addRow(txtImmerDrucken);
    txtBarzahlerkennung = boundTextBox(options, "txtBarzahlerkennung", settingTag(QStringLiteral("Barzahler")));
    auto* cash = new QHBoxLayout;
    cash->addWidget(txtBarzahlerkennung);
    cash->addWidget(new QLabel(QStringLiteral("z.B. Code2A=\"B\""), options));
    form->addRow(captionFor(QStringLiteral("Barzahlerkennung"), txtBarzahlerkennung, options), cash);
    // The fallbacks 1 and 3 in the tags are the same constants tidyInfoRange uses for unreadable
    // text, so both ways lead to the same default range.
    txtInfoVon = boundTextBox(options, "txtInfoVon", settingTag(QStringLiteral("InfoVon"), QString::number(kDefaultInfoVon)));
    txtInfoBis = boundTextBox(options, "txtInfoBis", settingTag(QStringLiteral("InfoBis"), QString::number(kDefaultInfoBis)));
    auto* info = new QHBoxLayout;
    info->addWidget(txtInfoVon);
    info->addWidget(captionFor(QStringLiteral("bis Zeile"), txtInfoBis, options));
    info->addWidget(txtInfoBis);
    form->addRow(captionFor(QStringLiteral("Infozeilen von Zeile"), txtInfoVon, options), info);

    // PruefeFeld decides for the four watched boxes. txtBarzahlerkennung is not among them; its
    // text goes into the settings as typed.
    auto* check = new LeaveCheck(this, [this](QLineEdit& box) { return PruefeFeld(box); });
    for (QLineEdit* box : {txtInfoVon, txtInfoBis, txtNichtDrucken, txtImmerDrucken})
        check->watch(box);
    return options;
}

QWidget* frmElektronischeKK::buildSwitches() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* permissions = new QGroupBox(QStringLiteral("Berechtigungen"), page);
    auto* permissionLayout = new QVBoxLayout(permissions);
    const QStringList captions{QStringLiteral("Geselle darf Leistungen anlegen"),
                               QStringLiteral("Geselle darf Leistungen ändern"),
                               QStringLiteral("Sprung auf Seite 2 nach \"Kunde fertig\"?"),
                               QStringLiteral("Rückstand immer anzeigen")};
    // Nine boxes are made whatever the number of captions, because Einstellungen reads indexes 0
    // to 8; those without a caption of their own show "Geselle darf ...". Names and setting keys
    // count from 1, the list from 0: chkDarf1 is chkDarf.at(0) and is stored as Darf1.
    for (int n = 1; n <= 9; ++n) {
        auto* box = new QCheckBox(n <= captions.size() ? captions.at(n - 1) : QStringLiteral("Geselle darf ..."),
                                  permissions);
        box->setObjectName(QStringLiteral("chkDarf%1").arg(n));
        box->setProperty("tag", settingTag(QStringLiteral("Darf%1").arg(n), QStringLiteral("0")));
        permissionLayout->addWidget(box);
        chkDarf.append(box);
    }
    layout->addWidget(permissions);

    auto* sorting = new QGroupBox(QStringLiteral("Sortierung"), page);
    cmbSort1 = new QComboBox(sorting);
    cmbSort1->setObjectName(QStringLiteral("cmbSort1"));
    cmbSort1->setProperty("tag", settingTag(QStringLiteral("Sortierkriterium")));
    const QStringList orders{QStringLiteral("Kunden-Nr."), QStringLiteral("Matchcode"), QStringLiteral("Name"),
                             QStringLiteral("Postleitzahl"), QStringLiteral("Straße"), QStringLiteral("Code 2")};
    // The item data is the sort number that goes into the export settings, always index + 1:
    // "Matchcode" at index 1 carries 2. Moving a caption within the list would therefore change
    // the number it stands for.
    for (int i = 0; i < orders.size(); ++i)
        cmbSort1->addItem(orders.at(i), i + 1);
    cmbSort1->setCurrentIndex(0);
    auto* sortLayout = new QFormLayout(sorting);
    sortLayout->addRow(captionFor(QStringLiteral("Sortierkriterium:"), cmbSort1, sorting), cmbSort1);
    layout->addWidget(sorting);

    auto* selection = new QGroupBox(QStringLiteral("Selektion"), page);
    (new QVBoxLayout(selection))->addWidget(criteriaList());
    layout->addWidget(selection, 1);
    return page;
}

QGroupBox* frmElektronischeKK::buildProgress() {
    frameFortschritt = new QGroupBox(QStringLiteral("Fortschritt"), this);
    frameFortschritt->setObjectName(QStringLiteral("frameFortschritt"));
    pbFortschrittGesamt = new QProgressBar(frameFortschritt);
    pbFortschrittGesamt->setObjectName(QStringLiteral("pbFortschrittGesamt"));
    // The bar shows no text of its own, since lblFortschrittGes next to it carries the progress in
    // words.
    pbFortschrittGesamt->setTextVisible(false);
    lblFortschrittText = new QLabel(QStringLiteral("Export:"), frameFortschritt);
    lblFortschrittText->setObjectName(QStringLiteral("lblFortschrittText"));
    lblFortschrittGes = new QLabel(QStringLiteral("Fortschritt 0%"), frameFortschritt);
    lblFortschrittGes->setObjectName(QStringLiteral("lblFortschrittGes"));
    auto* grid = new QGridLayout(frameFortschritt);
    grid->addWidget(lblFortschrittText, 0, 0);
    grid->addWidget(lblFortschrittGes, 0, 1, Qt::AlignRight);
    grid->addWidget(pbFortschrittGesamt, 1, 0, 1, 2);
    return frameFortschritt;
}

// Greys the controls of the period kind not chosen. Their dates stay and are still copied by
// Einstellungen, where the Datumsbereich flag tells which kind counts.
void frmElektronischeKK::periodChosen() {
    const bool month = optZeitraumMonat->isChecked();
    for (QWidget* control : std::as_const(monthControls_))
        control->setEnabled(month);
    for (QWidget* control : std::as_const(rangeControls_))
        control->setEnabled(!month);
}

void frmElektronischeKK::tidyInfoRange() {
    // The lower line is settled first, because it is the lower limit for the upper one. Unreadable
    // text becomes 1, "0" becomes 1 and "5000" becomes 999. With von at most 999, the second clamp
    // keeps its rule that the low limit must not exceed the high one.
    const int von = std::clamp(infoLineNumber(txtInfoVon).value_or(kDefaultInfoVon), 1, 999);
    // An unreadable upper line falls back to 3, or to von when that is higher: 5 and an empty box
    // give 5 to 5. A readable one below von is lifted: 7 and 3 give 7 to 7.
    const int bis = std::clamp(infoLineNumber(txtInfoBis).value_or(std::max(kDefaultInfoBis, von)), von, 999);
    txtInfoVon->setText(JourneymanNumber::ThreeDigits(von));
    txtInfoBis->setText(JourneymanNumber::ThreeDigits(bis));
}

// Returns true when the text is refused and false when it is accepted. Changing the lower info
// line from 1 to 5 while the upper one is 3 sets the upper one to 5; an unreadable upper line
// counts as 0 and is taken along as well.
bool frmElektronischeKK::PruefeFeld(QLineEdit& box) {
    if (&box == txtInfoVon || &box == txtInfoBis) {
        const bool upper = &box == txtInfoBis;
        // The upper line may not go below the lower one as it stands now. That value is held
        // within 1 to 999, so the minimum handed to the check cannot exceed its maximum; an
        // unreadable lower line counts as 1.
        const double lowest = upper ? double(std::clamp(infoLineNumber(txtInfoVon).value_or(1), 1, 999)) : 1.0;
        LineEditBox checked(box);
        if (Globales::ValidateIntegerField(
                checked, {.allowEmpty = false, .min = lowest, .max = 999.0, .pattern = QStringLiteral("000")}))
            return true;
        // A lower bound raised above the upper one takes the upper along.
        if (!upper && infoLineNumber(txtInfoBis).value_or(0) < infoLineNumber(txtInfoVon).value_or(0))
            txtInfoBis->setText(txtInfoVon->text());
        return false;
    }
    // An empty list of service numbers is allowed and needs no check.
    if (box.text().trimmed().isEmpty())
        return false;
    // The conditions built from the text are only tested for success here and then dropped;
    // badPiece receives the part that could not be read, for the message.
    QString badPiece;
    if (ExportSelection::LeistungsnummernBedingungen(box.text(), &badPiece))
        return false;
    Globales::ShowMessage(QStringLiteral("\"%1\" ist weder eine Leistungsnummer noch ein Bereich von "
                                         "Leistungsnummern (xxxx-yyyy).")
                              .arg(badPiece),
                          MsgStyle::Exclamation, kWindowTitle);
    return true;
}

// Wraps a command so that it does nothing during a run. running_ is tested when the command fires,
// not when it is wrapped, so the wrapping can be done once while the toolbar is built.
std::function<void()> frmElektronischeKK::command(std::function<void()> run) {
    return [this, run = std::move(run)] {
        if (!running_)
            run();
    };
}

// Runs one long job with the toolbar locked and the progress group switched on. An AppError is
// caught and reported inside, so the group is switched off, the buttons are restored and running_
// is cleared after a failed job too. Callers go on behind the call in both cases and are not told
// which it was.
void frmElektronischeKK::runExclusive(const std::function<void()>& run) {
    running_ = true;
    const QList<QAction*> actions = findChild<QToolBar*>()->actions();
    // Remembers only the actions that were enabled, so that a button disabled for another reason
    // is not switched on afterwards.
    QList<QAction*> enabled;
    for (QAction* action : actions) {
        if (action->isEnabled()) {
            enabled.append(action);
            action->setEnabled(false);
        }
    }
    FortschrittAktiv(true);
    try {
        run();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    FortschrittAktiv(false);
    for (QAction* action : std::as_const(enabled))
        action->setEnabled(true);
    running_ = false;
}

// Takes two kinds of report from the runs, told apart by how the caption begins: one starting with
// "Fortschritt" replaces the progress label and lets the window handle events, while another text
// replaces the description of the current step.
void frmElektronischeKK::showProgress(const QString& caption, int value, int maximum) {
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
    // The value is held within the range: 12 of 10 shows as 10.
    pbFortschrittGesamt->setMaximum(std::max(maximum, 1));
    pbFortschrittGesamt->setValue(std::clamp(value, 0, std::max(maximum, 1)));
    if (caption.startsWith(QLatin1String("Fortschritt"))) {
        // The event handling that follows can deliver clicks, keys and a close request in the
        // middle of a run. The checks of running_ in command(), keyPressEvent and closeEvent exist
        // for that case.
        lblFortschrittGes->setText(caption);
        // Between customers the window keeps painting and answering.
        QCoreApplication::processEvents();
    } else {
        lblFortschrittText->setText(caption);
    }
}

// Switching on starts again at zero; switching off only greys the group, so the last state of a
// run stays readable.
void frmElektronischeKK::FortschrittAktiv(bool enabled) {
    frameFortschritt->setEnabled(enabled);
    for (QWidget* control : std::initializer_list<QWidget*>{pbFortschrittGesamt, lblFortschrittText, lblFortschrittGes})
        control->setEnabled(enabled);
    if (enabled) {
        pbFortschrittGesamt->setValue(0);
        lblFortschrittGes->setText(QStringLiteral("Fortschritt 0%"));
    }
}

// Copies the controls into a value of its own, so later changes in the window do not reach a run
// that has already started.
ExportSettings frmElektronischeKK::Einstellungen() const {
    ExportSettings s;
    // With no journeyman chosen the list stays empty instead of holding an ID of 0.
    if (cmbGeselle->currentIndex() >= 0)
        s.Gesellen = {cmbGeselle->currentData().toLongLong()};
    s.Datumsbereich = optZeitraumDatumsbereich->isChecked();
    s.Monat = dtpMonat->date();
    s.DatumVon = dtpDatumVon->date();
    s.DatumBis = dtpDatumBis->date();
    s.KNRVon = txtKNRVon->text();
    s.KNRBis = txtKNRBis->text();
    s.Kriterien = KriterienBedingungen();
    s.NichtDrucken = txtNichtDrucken->text();
    s.ImmerDrucken = txtImmerDrucken->text();
    s.Sortierung = cmbSort1->currentData().toInt();
    s.Barzahlerkennung = txtBarzahlerkennung->text();
    s.InfoVon = txtInfoVon->text();
    s.InfoBis = txtInfoBis->text();
    // Index 3 is the fourth box, "Rückstand immer anzeigen". The loop below copies the same box
    // into Darf[3] as well, so the two fields agree.
    s.RueckstandImmerAnzeigen = chkDarf.at(3)->isChecked();
    for (int i = 0; i < 9; ++i)
        s.Darf[size_t(i)] = chkDarf.at(i)->isChecked();
    return s;
}

// Asks whether to open the overview when customers are waiting in EKK_Kunden. With none waiting no
// question appears, and a failed count is reported and ends the same way. Called once after the
// window is first shown and after each import.
void frmElektronischeKK::BearbeitungAnbieten() {
    qint64 count = 0;
    try {
        RecordsetPtr found =
            clsDatabase().GetConnection().Execute(QStringLiteral("SELECT Count(ID) as Anzahl FROM EKK_Kunden;"));
        count = found->Eof() ? 0 : found->Value(0).toLongLong();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    if (count == 0)
        return;
    const QString question =
        count == 1 ? QStringLiteral("Es sind Bearbeitungsdaten von einem Kunden vorhanden. Wollen Sie die "
                                    "Bearbeitung starten?")
                   : QStringLiteral("Es sind Bearbeitungsdaten von %1 Kunden vorhanden. Wollen Sie die Bearbeitung "
                                    "starten?")
                         .arg(count);
    if (GermanOnly::AskYesNo(question) == MsgResult::Yes)
        BearbeitungOeffnen();
}

void frmElektronischeKK::BearbeitungOeffnen() {
    ExchangeWindow::OpenModal(QStringLiteral("frmElektronischeKKDetail"), QStringLiteral("Übersicht"));
}

// Turns the chosen entry into the journeyman's number, which names his database file; the combo
// box holds only his ID. 0 means that none was found and the user has been told, so a caller just
// stops.
int frmElektronischeKK::chosenJourneyman() {
    clsGS journeymen;
    if (cmbGeselle->currentIndex() < 0 || !journeymen.GotoID(cmbGeselle->currentData().toLongLong())) {
        Globales::ShowMessage(QStringLiteral("Fehler bei Zugriff auf Gesellenstamm!"), MsgStyle::Exclamation, kWindowTitle);
        return 0;
    }
    return journeymen.Nummer();
}

void frmElektronischeKK::GesellendatenbankLeeren() {
    const int number = chosenJourneyman();
    if (number == 0)
        return;
    // Lives until the method returns. There is no call of Close: when the file was changed, ending
    // the object saves the XML copies.
    clsEKKDatabase database;
    database.SetDatenBankNummer(number);
    if (!database.DBInitialize())
        return; // the connection class told the user
    Connection& file = *database.GetConnection();
    long n = 0;
    try {
        // Counted first, asked outside any transaction, then deleted in one
        // transaction that must find the same customers.
        RecordsetPtr counted = file.Execute(QStringLiteral("SELECT Count(*) FROM KUNDEN"));
        n = counted->Eof() ? 0 : long(counted->Value(0).toLongLong());
        // Releases the result before the question and the transaction, so no read stays open on
        // the file while the user decides.
        counted.reset();
        if (GermanOnly::AskYesNo(QStringLiteral("Wollen Sie wirklich %1 Kunden und deren Leistungen aus der gewählten "
                                              "Gesellendatenbank löschen? Sie sollten vorher die bereits "
                                              "durchgeführten Arbeiten importieren (F9). Sie können das Löschen "
                                              "NICHT rückgängig machen!")
                                   .arg(n)) != MsgResult::Yes)
            return;
        TransactionScope transaction(file);
        long deleted = 0;
        for (const char* table : {"Preisliste", "Bauarten", "Textbausteine", "Optionen", "KUNDEN", "EVIDENZ",
                                  "LEISTUNGEN", "LEISTUNGSUEBERSICHT", "LEISTUNGSUEBERSICHT_IST", "INFOZEILEN",
                                  "SIGNATUR"}) {
            long affected = 0;
            // Only the count for KUNDEN is kept, because n was counted on that table alone; rows
            // of the other tables do not enter the comparison.
            file.Execute(QStringLiteral("DELETE * FROM %1;").arg(QLatin1String(table)), &affected);
            if (qstrcmp(table, "KUNDEN") == 0)
                deleted = affected;
        }
        // The question named n customers, so the deletion holds only for that number. If 120 were
        // confirmed and 121 rows are deleted, a customer came in meanwhile whom the user did not
        // agree to lose.
        if (deleted != n) {
            // Undone before the message appears, so the transaction is not held open while the
            // user reads it.
            transaction.rollback();
            Globales::ShowMessage(QStringLiteral("Die Gesellendatenbank wurde inzwischen geändert (%1 statt %2 Kunden). "
                                                 "Es wurde nichts gelöscht; bitte versuchen Sie es erneut.")
                                      .arg(deleted)
                                      .arg(n),
                                  MsgStyle::Exclamation, kWindowTitle);
            return;
        }
        transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    informUser(QStringLiteral("Es wurden %1 Datensätze aus der Gesellendatenbank gelöscht.").arg(n));
}

// Has the pickers take over what was typed, and fails when one of them refuses. The commands that
// read the dates call it first and stop on false; && ends at the first refusal, so later pickers
// are then not asked.
bool frmElektronischeKK::periodTaken() {
    return dtpMonat->acceptInput() && dtpDatumVon->acceptInput() && dtpDatumBis->acceptInput();
}

void frmElektronischeKK::SollDatumRuecksetzen() {
    if (!periodTaken())
        return;
    // The month picker counts here even when Datumsbereich is chosen; the question below names the
    // month that will be used.
    const QDate month = dtpMonat->date();
    if (GermanOnly::AskYesNo(QStringLiteral("Wollen Sie die Soll-Leistungen der Kunden '%1' bis '%2' so Rücksetzen, "
                                          "dass Sie für %3 wieder ausgegeben werden?")
                               .arg(txtKNRVon->text(), txtKNRBis->text(), month.toString(QStringLiteral("MM/yyyy")))) !=
        MsgResult::Yes)
        return;
    // Only customer range, criteria and month are filled in. The other fields keep their defaults,
    // since the update needs no more than the customer condition.
    ExportSettings range;
    range.KNRVon = txtKNRVon->text();
    range.KNRBis = txtKNRBis->text();
    range.Kriterien = KriterienBedingungen();
    range.Monat = month;
    QString refusal;
    const std::optional<ExportSelection> selection = ExportSelection::Build(range, &refusal);
    if (!selection) {
        Globales::ShowMessage(refusal, MsgStyle::Exclamation, kWindowTitle);
        return;
    }
    const BoundSql condition = selection->KundenbereichBedingung();
    // The planned details of the customers in the range, as the join of
    // DS, DLSoll and DLSollDetail finds them, in a form that takes bound
    // values.
    QString sql = QStringLiteral("UPDATE DLSollDetail SET ErledigtJahr = ? WHERE (ErledigtJahr > ?) AND (Monat > ?) "
                                 "AND ID_DLSOLL IN (SELECT DLSoll.ID FROM DS INNER JOIN DLSoll ON DS.ID = "
                                 "DLSoll.KundenNr");
    // Without a condition the WHERE is left out, and the subquery covers the planned services of
    // every customer.
    if (!condition.text.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.text;
    // Closes the bracket opened by "IN (", so it must come after the optional WHERE.
    sql += QLatin1Char(')');
    try {
        clsDatabase company;
        BoundStatement update(company.GetConnection(), sql);
        // For 2024/05 the values are 2023, 2023 and 4: details with ErledigtJahr above 2023 and
        // Monat above 4, so from May on, are set back to 2023. In January the last value is 0 and
        // all months from 1 count. The values of the condition follow at the end, because its
        // question marks stand last in the text.
        bindValues(update, QVariantList{month.year() - 1, month.year() - 1, month.month() - 1} + condition.values);
        update.execute();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    informUser(QStringLiteral("Die Soll-Leistungen wurden erfolgreich geändert!"));
}

void frmElektronischeKK::AnzahlKundenZeigen() {
    if (!periodTaken())
        return;
    QString refusal;
    // Takes the complete settings of the window, so the count follows the same period, range and
    // options an export started now would be given.
    const std::optional<ExportSelection> selection = ExportSelection::Build(Einstellungen(), &refusal);
    if (!selection) {
        Globales::ShowMessage(refusal, MsgStyle::Exclamation, kWindowTitle);
        return;
    }
    long count = 0;
    try {
        clsDatabase company;
        const BoundSql sql = selection->customerQuery();
        BoundStatement query(company.GetConnection(), sql.text);
        bindValues(query, sql.values);
        query.query();
        // Counts by stepping through the rows, so the customer query runs as it stands and needs
        // no counting variant.
        while (query.next())
            ++count;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    informUser(QStringLiteral("Mit der aktuellen Selektion werden [0] Kunden in die Gesellendatenbank exportiert!")
               .replace(QStringLiteral("[0]"), QString::number(count)));
}

void frmElektronischeKK::ExportStarten() {
    if (!periodTaken())
        return;
    runExclusive([this] {
        lblFortschrittText->setText(QStringLiteral("Export:"));
        // The settings are read once, at the start of the run.
        ExportRun run(Einstellungen());
        // Called back from inside the run, so it needs this window alive; closeEvent keeps it open
        // until the run is over.
        run.Fortschritt = [this](const QString& caption, int value, int maximum) {
            showProgress(caption, value, maximum);
        };
        run.ExportStarten();
    });
}

void frmElektronischeKK::ImportStarten() {
    runExclusive([this] {
        lblFortschrittText->setText(QStringLiteral("Import: Selektiere Kunden"));
        ImportRun run;
        run.Fortschritt = [this](const QString& caption, int value, int maximum) {
            showProgress(caption, value, maximum);
        };
        run.ImportStarten();
    });
    // Asked only after runExclusive has returned, when the toolbar is usable again. It is also
    // reached after a failed import, as customers may be waiting from before.
    BearbeitungAnbieten();
}

void frmElektronischeKK::RettungsimportXML() {
    // The files are chosen before the run begins, so a cancelled choice neither locks the toolbar
    // nor leads to the question about the overview.
    const QStringList files = RescueImport::DateienWaehlen();
    if (files.isEmpty())
        return; // cancelled
    // Capturing files by reference is enough, because runExclusive calls the function before it
    // returns.
    runExclusive([this, &files] {
        lblFortschrittText->setText(QStringLiteral("Import: Selektiere Kunden"));
        RescueImport run;
        run.Fortschritt = [this](const QString& caption, int value, int maximum) {
            showProgress(caption, value, maximum);
        };
        run.RettungsimportXML(files);
    });
    BearbeitungAnbieten();
}

void frmElektronischeKK::ProtokollAnzeigen() {
    // A log that cannot be shown is no error of the window.
    Interaction::current().openDocument(ExportRun::LogPath());
}

// Writes the same set of controls that the constructor loads, found through ControlsOf.
void frmElektronischeKK::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

void frmElektronischeKK::keyPressEvent(QKeyEvent* event) {
    // The modifiers must be exactly Shift; other combinations go to the base class. The key is
    // used up even during a run, so the base class does not get to handle it as F9.
    if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::ShiftModifier) {
        if (!running_)
            RettungsimportXML();
        return;
    }
    ServiceToolWindow::keyPressEvent(event);
}

void frmElektronischeKK::showEvent(QShowEvent* event) {
    ServiceToolWindow::showEvent(event);
    if (activated_)
        return;
    // Set before the timer is started, so that showing the window again does not queue the
    // question a second time.
    activated_ = true;
    // Once the window stands, not while it is being shown.
    QTimer::singleShot(0, this, [this] { BearbeitungAnbieten(); });
}

void frmElektronischeKK::closeEvent(QCloseEvent* event) {
    // A close request can arrive while showProgress handles events. The running job still writes
    // to this window's bar and labels, so the window has to stay until it has ended.
    if (running_) {
        event->ignore();
        return;
    }
    ServiceToolWindow::closeEvent(event);
}

namespace ExchangeWindow {

// Opens a catalog entry in one of three ways: a routine is just called, a dialog is run to its
// end, and another window is shown application-modal. Only for a dialog does the call wait here
// until the user is done.
void OpenModal(const QString& target, const QString& caption) {
    const WindowCatalog::Target* found = WindowCatalog::find(target);
    if (found && found->routine) {
        found->routine(0);
        return;
    }
    // Null for an unknown name as well as for an entry that offers no window; both end in the same
    // message.
    QWidget* window = found && found->window ? found->window() : nullptr;
    if (!window) {
        Globales::ShowMessage(
            QStringLiteral("Die Funktion \"%1\" ist in dieser Version noch nicht verfügbar.").arg(caption),
            MsgStyle::Information, kWindowTitle);
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        Interaction::current().runModal(*dialog);
        // runModal is over by now and the dialog came from the catalog's factory, so it is deleted
        // here.
        delete dialog;
        return;
    }
    // show() returns at once, so nobody is left here to delete the window; it does so itself when
    // closed. The modality has to be set before show, because it does not take effect on a visible
    // window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    Globales::PrepareToShow(window); // as the main window shows it: its labels lead to their fields
    window->show();
}

} // namespace ExchangeWindow
