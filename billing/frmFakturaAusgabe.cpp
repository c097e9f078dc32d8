/*
 * Lets the user choose which invoices to output and how, then drives the run, its progress display
 * and its closing report. The constructor builds the controls, loads the stored settings into the
 * tagged ones and applies the rule of the chosen kind. Selection() gathers the controls into one
 * value, from which the run, the count and the list get their invoices. StarteAusgabe hands it to
 * InvoiceOutputRun, whose callbacks come back into the window to move the bar, ask for a cancel
 * and start the remote print. Separately, a timer checks the print server through the same
 * exchange object that does the sending.
 */
#include "billing/frmFakturaAusgabe.h"

#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputRun.h"
#include "billing/InvoiceOutputStatements.h"
#include "billing/LLDesignInvoicePrinter.h"
#include "billing/RemotePrintExchange.h"
#include "billing/clsRG.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/settings/frmOptions.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/RunReport.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/Validators.h"
#include "core/util/clsMousepointer.h"
#include "reference/clsBanken.h"
#include "reports/clsFormulare.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kOutputSection = QStringLiteral("Controls\\Fakturenausgabe");
const QString kOutputTitle = QStringLiteral("Ruvol 7100");
constexpr int kOutputHelpTopic = 104;
constexpr int kOutputSweepDatesCode = 88;
constexpr int kOptionsDtaPage = 7; // "DTA-Einstellungen" in the options dialog
// The timer ticks every 10 seconds, but a tick leads to a check only when more than 15 * 60 = 900
// seconds have passed since the last one.
constexpr int kServerCheckTickMs = 10000;
constexpr qint64 kServerCheckSeconds = 15 * 60;
// The upper end of the bar during a remote-print sending; the step numbers reported by
// exchange_.progress are shown against it.
constexpr int kSendingSteps = 5;

// Key and fallback end up in the control's tag, built by outputTag.
struct OutputOptionSpec {
    const char* caption;
    const char* key;
    const char* fallback;
};

// The position in this table is the index into chkOption. Selection, StarteAusgabe and
// applyKindRule address the boxes by number (0 unprinted, 1 preview, 2 copy, 3 new date, 4 form
// mark), so a changed order here changes the meaning there.
const OutputOptionSpec kOutputOptions[] = {
    {InvoiceOutputSelection::kUnprintedBox, "OptUngedruckte", "1"},
    {"&Vorschau (nur die erste Rechnung wird angezeigt!)", "OptVorschau", "1"},
    {"Als &Kopie kennzeichnen (nur bereits gedruckte Rechnungen!)", "OptKopie", "0"},
    {"&Neues Rechnungsdatum (nur bereits gedruckte Rechnungen)", "OptRechDatumNeu", "0"},
    {InvoiceOutputSelection::kFormMarkBox, "OptFormularkennzeichen", "1"},
};

// The position is the index into chkSelektion: 0 customers, 1 invoice numbers, 2 dates.
// buildRanges puts the input boxes into the rows with the same numbers.
const OutputOptionSpec kOutputRanges[] = {
    {InvoiceOutputSelection::kCustomerRangeBox, "SelKundennummer", "1"},
    {InvoiceOutputSelection::kNumberRangeBox, "SelRechnungsnummer", "0"},
    {InvoiceOutputSelection::kDateRangeBox, "SelRechnungsdatum", "0"},
};

const LangText kNoInvoices{"Die ausgewählten Ausgabekriterien ergeben KEINE Fakturen.",
                     "I criteri di emissione scelti non forniscono alcuna fattura."};
const LangText kInvoiceCountStart{"Die ausgewählten Ausgabekriterien ergeben ", "I criteri di emissione scelti forniscono "};
const LangText kInvoiceCountEnd{" Fakturen.", " fatture."};

// Builds the tag by which a control is stored. Key "OptPDF" with fallback "0" gives
// "RG;Controls\Fakturenausgabe;OptPDF;0"; a null fallback leaves out the last part together with
// its semicolon. boundControls recognises the controls by the leading "RG;".
QString outputTag(const char* key, const char* fallback) {
    return QStringLiteral("RG;") + kOutputSection + QLatin1Char(';') + QString::fromLatin1(key) +
           (fallback ? QLatin1Char(';') + QString::fromLatin1(fallback) : QString());
}

// Names the box after its place in the array, for example "chkOption(2)". Callers that create a
// single box set a plain object name afterwards.
QCheckBox* outputCheck(const OutputOptionSpec& spec, QWidget* parent, const char* name, int index) {
    auto* box = new QCheckBox(QString::fromUtf8(spec.caption), parent);
    box->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
    box->setProperty("tag", outputTag(spec.key, spec.fallback));
    return box;
}

// No tag is set here, unlike for the check boxes; the constructor gives the date boxes their
// starting values.
DateInput* outputDateBox(const char* name, QWidget* parent) {
    auto* date = new DateInput(parent);
    date->setObjectName(QString::fromLatin1(name));
    date->setAllowEmpty(false);
    return date;
}

} // namespace

frmFakturaAusgabe::frmFakturaAusgabe(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmFakturaAusgabe"),
                        Globales::AktuelleSprache == 1 ? QStringLiteral("emissione fatture")
                                                       : QStringLiteral("Ausgabe Fakturen"),
                        kOutputHelpTopic, parent) {
    addToolbar({{"ESC", "Abbrechen", [this] { close(); }},
                {"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F4", "Ausgabe Druck starten", [this] { StarteAusgabe(); }},
                {"F5", "Erweiterte Selektion", [this] { ErweiterteSelektion(); }},
                {"F6", "Löschen Bankbelege", [this] { BankbelegeAlsGedrucktMarkieren(); }},
                {"F7", "Anzahl der Rechnungen anzeigen", [this] { ZeigeAnzahlRechnungen(); }},
                {"F8", "Übersicht über Rechnungen", [this] { ZeigeRechnungsliste(); }},
                {"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }},
                {"F12", "Einstellungen", [this] { Einstellungen(); }},
                {"F3", "Ausgabe abbrechen", [this] { Abbrechen(); }},
                {"F9FTP", "FTP Überwachung",
                 [this] { FTPUeberwachung(button(QStringLiteral("F9FTP"))->isChecked()); }}});
    // The button has to be checkable, because its handler passes the checked state on as the wish
    // to switch the monitoring on or off.
    button(QStringLiteral("F9FTP"))->setCheckable(true);
    // F3 works by key and by the progress frame's button only.
    button(QStringLiteral("F3"))->setVisible(false);
    setPlainKeys({QStringLiteral("F3"), QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F7"),
                  QStringLiteral("F8"), QStringLiteral("F11"), QStringLiteral("F12")});
    Globales::RestoreWindowPos(this);
    // Fills the control pointers that the rest of the constructor uses, so nothing that touches a
    // control may move above it.
    buildControls();

    const clsFS firm;
    optAusgabe[InvoiceOutputKinds::FinalInvoice]->setEnabled(firm.Bundesland() == 6);
    // Kept in a member because applyKindRule needs it again at each change of kind. It has to be
    // set before a kind is checked further down, since that already runs the rule.
    sweepDatesAllowed_ = firm.IsUserCode(kOutputSweepDatesCode);
    chkKehrtermine->setEnabled(sweepDatesAllowed_);
    txtKehrtermine->setEnabled(sweepDatesAllowed_);
    const bool italy = firm.Land() == 1;
    auto* request = optAusgabe[InvoiceOutputKinds::ItalianPaymentRequest];
    request->setVisible(italy);
    request->setEnabled(italy);
    cmbBank->setVisible(italy);
    // The bank list stays closed until the rule of a kind opens it through bankEnabled.
    cmbBank->setEnabled(false);
    if (italy) {
        // The kind group is already connected, so a change of kind here runs applyKindRule at
        // once.
        optAusgabe[InvoiceOutputKinds::A4Invoice]->setChecked(true);
        fillBanks();
    }
    chkMail->setEnabled(false);
    // Upload and PDF-only open with chkPDF; connectRules ties them to it.
    chkPDFServer->setEnabled(false);
    chkPDFOnly->setEnabled(false);
    // The range starts out as the last week: on 08.12.2026 it runs from 01.12.2026 to 08.12.2026.
    // A change of this date also ticks the date range box, so the stored settings are loaded after
    // it.
    dtpDatumAb->setDate(Clock::today().addDays(-7));
    dtpDatumBis->setDate(Clock::today());
    dtpNeuesRechDatum->setDate(Clock::today());
    dtpNeuesRechDatum->setEnabled(false);
    SetzeFortschritt(false, true);
    // These are the starting values for the first four options; stored settings and the rule of
    // the kind may still change them below.
    chkOption[0]->setChecked(true);
    for (int i = 1; i <= 3; ++i)
        chkOption[i]->setChecked(false);
    for (int i = 0; i <= 3; ++i)
        chkOption[i]->setEnabled(true);

    // Connected before the stored values are loaded, so that a loaded tick takes effect through
    // the signals: one on chkPDF opens its two dependent boxes, one on option 3 opens the new
    // invoice date.
    connectRules();
    Globales::LocalizeControls(findChildren<QWidget*>());
    Globales::LoadControlsFromRegistry(boundControls());
    // Loading may leave the kind as it was, and then no toggle has run the rule. The call comes
    // after loading so that the rule of the kind has the last word over stored options.
    applyKindRule(Kind());
    // The options dialog is offered on the toolbar in German only; F12 works in both.
    button(QStringLiteral("F12"))->setVisible(Globales::AktuelleSprache != 1);
    enableDesignerChord();

    // The timer is only prepared here; FTPUeberwachung starts and stops it.
    TimerFTPCheck = new QTimer(this);
    TimerFTPCheck->setObjectName(QStringLiteral("TimerFTPCheck"));
    TimerFTPCheck->setInterval(kServerCheckTickMs);
    connect(TimerFTPCheck, &QTimer::timeout, this, [this] { TimerFTPCheckTick(); });
    exchange_.log = [this](const QString& line) { appendLog(QStringLiteral("\n") + line); };
    // Pending events are processed at each step so that bar and label are painted, and key presses
    // arrive, while the exchange is still at work.
    exchange_.progress = [this](const QString& label, int step) {
        pbFortschritt->setValue(step);
        lblFortschritt->setText(label);
        QCoreApplication::processEvents();
    };
}

frmFakturaAusgabe::~frmFakturaAusgabe() = default;

void frmFakturaAusgabe::buildControls() {
    // Kinds on top; the options above the ranges, the PDF and mail boxes
    // above the criteria. Options and ranges are the two widest frames: side
    // by side they left no room for the workspace's docking panes at 1024x768.
    auto* grid = new QGridLayout;
    grid->addWidget(buildKinds(), 0, 0, 1, 2);
    grid->addWidget(buildOptions(), 1, 0);
    grid->addWidget(buildExtras(), 1, 1, Qt::AlignTop);
    grid->addWidget(buildRanges(), 2, 0);
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());
    lstKrit->setMaximumHeight(90);
    grid->addWidget(criteria, 2, 1);
    mainLayout()->addLayout(grid);
    mainLayout()->addWidget(buildProgress());
    // Holds the FTP log written by appendLog. It stays hidden until a sending or the monitoring
    // shows it.
    txtRSSFeed = new QPlainTextEdit(this);
    txtRSSFeed->setObjectName(QStringLiteral("txtRSSFeed"));
    txtRSSFeed->setReadOnly(true);
    txtRSSFeed->setMaximumHeight(110);
    txtRSSFeed->setVisible(false);
    mainLayout()->addWidget(txtRSSFeed);
}

QWidget* frmFakturaAusgabe::buildKinds() {
    auto* frame = new QGroupBox(QStringLiteral("Ausgabe"), this);
    auto* layout = new QGridLayout(frame);
    auto* group = new QButtonGroup(frame);
    // The index i is at once the button's id in the group, its place in optAusgabe and the
    // argument for InvoiceOutputKinds::Spec, so the three have to stay in step. In the grid, kinds
    // 1 to 5 fill rows 1 to 5 of the first column; a kind 6 goes to row 1 + 5 % 5 = 1 of the
    // second.
    for (int i = 0; i < InvoiceOutputKinds::kCount; ++i) {
        const InvoiceOutputKinds::KindSpec& spec = InvoiceOutputKinds::Spec(i);
        auto* option = new QRadioButton(QString::fromUtf8(spec.caption), frame);
        option->setObjectName(QStringLiteral("optAusgabe(%1)").arg(i));
        // A kind without a key gets no tag, so the choice of it is not stored by this window.
        if (spec.key)
            option->setProperty("tag", outputTag(spec.key, spec.fallback));
        group->addButton(option, i);
        optAusgabe.append(option);
        // The first kind spans the frame, the others stand in two columns.
        if (i == 0)
            layout->addWidget(option, 0, 0, 1, 3);
        else
            layout->addWidget(option, 1 + (i - 1) % 5, (i - 1) / 5 == 0 ? 0 : 1);
    }
    // Checked before the signal is connected below: applyKindRule uses cmbBank and the boxes made
    // by buildOptions and buildExtras, which do not exist yet at this point.
    optAusgabe[InvoiceOutputKinds::PaymentSlip]->setChecked(true);
    cmbBank = new QComboBox(frame);
    cmbBank->setObjectName(QStringLiteral("cmbBank"));
    cmbBank->setMaximumWidth(220);
    // The row is worked out as for the radio buttons, which puts the bank list beside the Italian
    // payment request it belongs to.
    layout->addWidget(cmbBank, 1 + (InvoiceOutputKinds::ItalianPaymentRequest - 1) % 5, 2);
    // The group reports the button that goes off as well as the one that goes on; reacting to both
    // would also apply the rule of the kind just left.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            applyKindRule(id);
    });
    return frame;
}

QWidget* frmFakturaAusgabe::buildOptions() {
    auto* frame = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* layout = new QGridLayout(frame);
    for (int i = 0; i < 5; ++i) {
        chkOption.append(outputCheck(kOutputOptions[i], frame, "chkOption", i));
        // Option 4 moves to row 5 and leaves row 4 free for the date.
        layout->addWidget(chkOption[i], i < 4 ? i : 5, 0);
    }
    // The new invoice date stands under its option.
    dtpNeuesRechDatum = outputDateBox("dtpNeuesRechDatum", frame);
    layout->addWidget(dtpNeuesRechDatum, 4, 0, Qt::AlignRight);
    return frame;
}

QWidget* frmFakturaAusgabe::buildRanges() {
    auto* frame = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* layout = new QGridLayout(frame);
    for (int i = 0; i < 3; ++i) {
        chkSelektion.append(outputCheck(kOutputRanges[i], frame, "chkSelektion", i));
        layout->addWidget(chkSelektion[i], i, 0);
    }
    layout->addLayout(customerRangeRow(kOutputSection, QStringLiteral("KNRVon"), QStringLiteral("KNRBis")), 0, 1);

    const auto numberBox = [this, frame](const char* name, const char* key, const char* fallback) {
        auto* box = new QLineEdit(QString::fromLatin1(fallback), frame);
        box->setObjectName(QString::fromLatin1(name));
        box->setProperty("tag", outputTag(key, fallback));
        // textEdited reports typing only. Numbers set by code, such as loaded settings or the
        // "bis" button, therefore do not tick the number range.
        connect(box, &QLineEdit::textEdited, this, [this] { chkSelektion[1]->setChecked(true); });
        return box;
    };
    txtRechVon = numberBox("txtRechVon", "RechVon", "[Erster]");
    txtRechBis = numberBox("txtRechBis", "RechBis", "[Letzter]");
    auto* numbers = new QHBoxLayout;
    auto* numbersUntil = new QPushButton(QStringLiteral("bis"), frame);
    numbersUntil->setObjectName(QStringLiteral("lblRechBis"));
    numbersUntil->setFlat(true);
    // Copies the lower number to the upper box, which selects a single invoice: 1200 gives 1200 to
    // 1200. "[Erster]", in any case and with spaces around it, becomes "[Letzter]" instead, so the
    // range stays open at both ends.
    connect(numbersUntil, &QPushButton::clicked, this, [this] {
        txtRechBis->setText(txtRechVon->text().trimmed().compare(QLatin1String("[Erster]"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("[Letzter]")
                                : txtRechVon->text());
    });
    numbers->addWidget(txtRechVon);
    numbers->addWidget(numbersUntil);
    numbers->addWidget(txtRechBis);
    layout->addLayout(numbers, 1, 1);

    dtpDatumAb = outputDateBox("dtpDatumAb", frame);
    dtpDatumBis = outputDateBox("dtpDatumBis", frame);
    auto* dates = new QHBoxLayout;
    auto* datesUntil = new QPushButton(QStringLiteral("bis"), frame);
    datesUntil->setObjectName(QStringLiteral("lblDatumBis"));
    datesUntil->setFlat(true);
    // Makes the range a single day by taking over the start date.
    connect(datesUntil, &QPushButton::clicked, this, [this] { dtpDatumBis->setDate(dtpDatumAb->date()); });
    connect(dtpDatumAb, &DateInput::dateChanged, this, [this] { chkSelektion[2]->setChecked(true); });
    dates->addWidget(dtpDatumAb);
    dates->addWidget(datesUntil);
    dates->addWidget(dtpDatumBis);
    layout->addLayout(dates, 2, 1);
    // textChanged also reacts to texts set by code, so here, unlike for the invoice numbers, any
    // change of a customer number ticks its range.
    for (QLineEdit* box : {txtKNRVon, txtKNRBis})
        connect(box, &QLineEdit::textChanged, this, [this] { chkSelektion[0]->setChecked(true); });
    for (QWidget* box : {txtKNRVon, txtKNRBis, txtRechVon, txtRechBis})
        box->setMaximumWidth(95);
    // A date field is never capped below its own size: a cut date loses its
    // first digit and "08.12.2026" reads as "8.12.2026". The "bis" buttons
    // between the boxes keep to their text, which leaves the dates that room.
    for (DateInput* date : {dtpDatumAb, dtpDatumBis})
        date->setMaximumWidth(std::max(95, date->sizeHint().width()));
    // The fixed width is the text's own width plus 16 pixels and so follows the font.
    for (QPushButton* until : {numbersUntil, datesUntil})
        until->setFixedWidth(until->fontMetrics().horizontalAdvance(until->text()) + 16);
    return frame;
}

QWidget* frmFakturaAusgabe::buildExtras() {
    auto* frame = new QWidget(this);
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    chkPDF = outputCheck({"zusätzlich &PDF-Dateien erzeugen", "OptPDF", "0"}, frame, "chkPDF", 0);
    // outputCheck has named the box "chkPDF(0)"; as there is only one, it gets the plain name. The
    // three boxes below are renamed for the same reason.
    chkPDF->setObjectName(QStringLiteral("chkPDF"));
    // Upload and PDF-only share one stored value.
    chkPDFServer = outputCheck({"PDF-Dateien an FTP-Server übertragen", "OptPDFServer", "0"}, frame, "", 0);
    chkPDFServer->setObjectName(QStringLiteral("chkPDFServer"));
    chkPDFOnly = outputCheck({"Nur PDF-Dateien, kein Ausdruck", "OptPDFServer", "0"}, frame, "", 0);
    chkPDFOnly->setObjectName(QStringLiteral("chkPDFOnly"));
    chkKehrtermine = outputCheck({"Kehrtermine &drucken für das Jahr", "OptKehrtermine", "0"}, frame, "", 0);
    chkKehrtermine->setObjectName(QStringLiteral("chkKehrtermine"));
    txtKehrtermine = new QLineEdit(QStringLiteral("2005"), frame);
    txtKehrtermine->setObjectName(QStringLiteral("txtKehrtermine"));
    txtKehrtermine->setProperty("tag", outputTag("txtKehrtermine", "2005"));
    txtKehrtermine->setMaximumWidth(60);
    // Four digits always show, however narrow the column gets.
    txtKehrtermine->setMinimumWidth(txtKehrtermine->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    // This check on leaving the field only tells the user early, and its result is dropped.
    // StarteAusgabe checks again before it uses the year.
    connect(txtKehrtermine, &QLineEdit::editingFinished, this, [this] { sweepYearValid(); });
    // Gets no tag, so this window does not store the mail choice with the other settings.
    chkMail = new QCheckBox(QStringLiteral("&eMail"), frame);
    chkMail->setObjectName(QStringLiteral("chkMail"));
    layout->addWidget(chkPDF, 0, 0, 1, 2);
    layout->addWidget(chkPDFServer, 1, 0, 1, 2);
    layout->addWidget(chkPDFOnly, 2, 0, 1, 2);
    layout->addWidget(chkKehrtermine, 3, 0);
    layout->addWidget(txtKehrtermine, 3, 1);
    layout->addWidget(chkMail, 4, 0);
    return frame;
}

QWidget* frmFakturaAusgabe::buildProgress() {
    fraFortschritt = new QGroupBox(QStringLiteral("Fortschritt"), this);
    fraFortschritt->setObjectName(QStringLiteral("fraFortschritt"));
    auto* layout = new QGridLayout(fraFortschritt);
    pbFortschritt = new QProgressBar(fraFortschritt);
    pbFortschritt->setObjectName(QStringLiteral("pbFortschritt"));
    lblFortschritt = new QLabel(fraFortschritt);
    lblFortschritt->setObjectName(QStringLiteral("lblFortschritt"));
    cmdAbbrechen = new QPushButton(QStringLiteral("Ausgabe &Abbrechen (F3)"), fraFortschritt);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] {
        Abbrechen();
        QCoreApplication::processEvents();
    });
    layout->addWidget(lblFortschritt, 0, 0, 1, 2);
    layout->addWidget(pbFortschritt, 1, 0);
    layout->addWidget(cmdAbbrechen, 1, 1);
    return fraFortschritt;
}

void frmFakturaAusgabe::connectRules() {
    // Only the enabled state follows chkPDF. The ticks of the two boxes stay when it is cleared,
    // and StarteAusgabe passes all three values to the run.
    connect(chkPDF, &QCheckBox::toggled, this, [this](bool on) {
        chkPDFServer->setEnabled(on);
        chkPDFOnly->setEnabled(on);
    });
    connect(chkOption[3], &QCheckBox::toggled, dtpNeuesRechDatum, &QWidget::setEnabled);
    for (QCheckBox* range : chkSelektion)
        connect(range, &QCheckBox::toggled, this, [this, range](bool on) {
            // Only a cleared box can leave the selection without a range, so ticking needs no
            // check.
            if (!on)
                keepOneRangeChecked(range);
        });
}

// Keeps at least one range ticked by setting the box just cleared again when it was the last one.
// To change from customers to dates, the user ticks the dates first and then clears the customers.
// Ticking the box again raises its signal once more, but with on = true, which the handler
// ignores, so there is no loop.
void frmFakturaAusgabe::keepOneRangeChecked(QCheckBox* cleared) {
    for (const QCheckBox* range : chkSelektion)
        if (range->isChecked())
            return;
    cleared->setChecked(true);
}

// Brings the other controls in line with the kind. The optional fields of the rule change a box
// only when they hold a value; without one the box keeps its state. Mail, bank and sweep dates are
// set on each call.
void frmFakturaAusgabe::applyKindRule(int kind) {
    const InvoiceOutputKinds::ClickRule rule = InvoiceOutputKinds::RuleFor(kind, sweepDatesAllowed_);
    chkMail->setEnabled(rule.mailEnabled);
    if (rule.resetOptions) {
        // Leaves "unprinted" as the only tick among options 0 to 3. Clearing option 3 also closes
        // the new invoice date through its connection.
        chkOption[0]->setChecked(true);
        for (int i = 1; i <= 3; ++i)
            chkOption[i]->setChecked(false);
    }
    if (rule.optionsEnabled)
        for (int i = 0; i <= 3; ++i)
            chkOption[i]->setEnabled(*rule.optionsEnabled);
    if (rule.option4Checked)
        chkOption[4]->setChecked(*rule.option4Checked);
    // Option 4 has a tick and an enabled state of its own in the rule, so the loops above stop at
    // 3.
    if (rule.option4Enabled)
        chkOption[4]->setEnabled(*rule.option4Enabled);
    cmbBank->setEnabled(rule.bankEnabled);
    chkKehrtermine->setEnabled(rule.sweepDatesEnabled);
    txtKehrtermine->setEnabled(rule.sweepDatesEnabled);
}

void frmFakturaAusgabe::fillBanks() {
    clsBanken banks;
    banks.SetContainer(cmbBank);
    banks.FillContainer();
    // With no bank in the list nothing is selected, and Selection() then passes 0 as the bank id.
    if (cmbBank->count() > 0)
        cmbBank->setCurrentIndex(0);
}

// The validator returns true for a refused value, hence the negation. An empty field is refused,
// and so is a year outside 1900 to 9999.
bool frmFakturaAusgabe::sweepYearValid() {
    LineEditBox box(*txtKehrtermine);
    return !Globales::ValidateIntegerField(
        box, {.allowEmpty = false, .min = 1900.0, .max = 9999.0, .pattern = QStringLiteral("0000")});
}

// Loading and saving both go by this list, so they cover the same controls. A new control joins
// them as soon as its tag starts with "RG;"; the search also goes through nested frames.
QList<QWidget*> frmFakturaAusgabe::boundControls() const {
    QList<QWidget*> bound;
    for (QWidget* control : findChildren<QWidget*>())
        if (control->property("tag").toString().startsWith(QLatin1String("RG;")))
            bound << control;
    return bound;
}

int frmFakturaAusgabe::Kind() const {
    for (int i = 0; i < optAusgabe.size(); ++i)
        if (optAusgabe[i]->isChecked())
            return i;
    // Reached when no radio button is checked; the callers get a valid kind in this case too.
    return InvoiceOutputKinds::AsCustomer;
}

// Takes a snapshot of the controls. The limits of all three ranges are copied whether or not their
// box is ticked; the flags byCustomer, byNumber and byDate tell which of them count. Preview, copy
// and new date are missing here because they concern the output, not the choice of invoices;
// StarteAusgabe reads them itself.
InvoiceOutputSelection frmFakturaAusgabe::Selection() const {
    InvoiceOutputSelection s;
    s.kind = Kind();
    s.byCustomer = chkSelektion[0]->isChecked();
    s.knrFrom = txtKNRVon->text();
    s.knrTo = txtKNRBis->text();
    s.byNumber = chkSelektion[1]->isChecked();
    s.numberFrom = txtRechVon->text();
    s.numberTo = txtRechBis->text();
    s.byDate = chkSelektion[2]->isChecked();
    s.dateFrom = dtpDatumAb->date();
    s.dateTo = dtpDatumBis->date();
    s.onlyUnprinted = chkOption[0]->isChecked();
    s.byFormMark = chkOption[4]->isChecked();
    s.mail = chkMail->isChecked();
    s.bankId = cmbBank->currentData().toInt();
    s.criteria = KriterienBedingungen();
    return s;
}

// A selection without a valid clause comes back as an empty string. Callers that must tell the two
// apart ask Selection().Where() directly, as ZeigeAnzahlRechnungen and ZeigeRechnungsliste do.
QString frmFakturaAusgabe::BildeAuswahlWhere() const {
    return Selection().Where().value_or(QString());
}

QString frmFakturaAusgabe::BildeAuswahlWhereStreng() const {
    return Selection().Where(true).value_or(QString());
}

void frmFakturaAusgabe::SetzeFortschritt(bool enabled, bool cancelEnabled) {
    fraFortschritt->setEnabled(enabled);
    lblFortschritt->setEnabled(enabled);
    // Each call puts the bar back to its start, so a range has to be set before the call and a
    // value meant to stay after it.
    pbFortschritt->setValue(pbFortschritt->minimum());
    pbFortschritt->setEnabled(false);
    cmdAbbrechen->setEnabled(enabled && cancelEnabled);
}

// Only raises a flag. The run asks for it through cancelRequested and stops at a point of its own
// choosing; the beep tells the user that the key was taken.
void frmFakturaAusgabe::Abbrechen() {
    cancel_ = true;
    QApplication::beep();
}

void frmFakturaAusgabe::StarteAusgabe() {
    // The callbacks below process events during the run, so F4 can arrive again while this method
    // is still on the stack.
    if (running_)
        return;
    // The year matters only when sweep dates are to be printed, so a bad one does not hold up
    // other outputs.
    if (txtKehrtermine->isEnabled() && chkKehrtermine->isChecked() && !sweepYearValid())
        return;
    running_ = true;
    // Clears an F3 pressed since the last run, which would otherwise stop this one at its first
    // question.
    cancel_ = false;
    const auto done = qScopeGuard([this] { running_ = false; });
    // All settings are copied before the start, so clicks that arrive during the run no longer
    // change it.
    InvoiceOutputRun::Settings settings;
    settings.selection = Selection();
    settings.window = {.preview = chkOption[1]->isChecked(),
                       .copy = chkOption[2]->isChecked(),
                       .newDate = chkOption[3]->isChecked(),
                       .newInvoiceDate = dtpNeuesRechDatum->date(),
                       .sweepDates = chkKehrtermine->isEnabled() && chkKehrtermine->isChecked(),
                       .sweepYear = txtKehrtermine->text().toInt()};
    settings.mail = chkMail->isChecked();
    settings.pdf = chkPDF->isChecked();
    settings.pdfUpload = chkPDFServer->isChecked();
    settings.pdfOnly = chkPDFOnly->isChecked();
    settings.designer = designer() && designer()->Armed();

    // A factory, if set, supplies the printer in place of the standard one. Either way this method
    // owns it.
    std::unique_ptr<InvoicePrinter> printer =
        printerFactory_ ? printerFactory_() : std::make_unique<LLDesignInvoicePrinter>();
    // The run is given the printer, the connection and the forms, so these are declared before it
    // and outlive it.
    clsDatabase database;
    clsFormulare forms;
    InvoiceOutputRun run(*printer, database.GetConnection(), forms);
    run.progress = [this](const QString& text, int position, int count) {
        // Position 0 marks the start of a run: the bar gets its length and the frame opens. The
        // range comes first because SetzeFortschritt puts the bar back to its minimum.
        if (position == 0) {
            pbFortschritt->setRange(0, count);
            SetzeFortschritt(true, true);
        }
        pbFortschritt->setValue(position);
        lblFortschritt->setText(text);
        QCoreApplication::processEvents();
    };
    // Asked by the run between its steps. The events are processed before the flag is read, so an
    // F3 still waiting in the queue counts at once. Each question also moves the bar on by one; a
    // value beyond the maximum is ignored by QProgressBar.
    run.cancelRequested = [this] {
        pbFortschritt->setValue(pbFortschritt->value() + 1);
        QCoreApplication::processEvents();
        return cancel_;
    };
    run.remotePrint = [this](const QString& where) { FerndruckSenden(where); };
    const InvoiceOutputRun::Outcome outcome = run.Start(settings);
    SetzeFortschritt(false, false);
    // When the form designer was opened there is no output to report. One arming holds for one
    // start, so it is taken back here.
    if (outcome.designerOpened) {
        designer()->Disarm();
        return;
    }
    // This number decides how the run is closed: below 0 for the remote print, 0 for the bank
    // collection, which only gets a line in the frame, and above 0 for printed kinds, which end
    // with a report.
    const int druckart = InvoiceOutputKinds::Spec(settings.selection.kind).druckart;
    if (druckart < 0)
        return; // the remote-print exchange shows its own progress
    // The bar ends full: the run is over, whatever it output.
    pbFortschritt->setValue(pbFortschritt->maximum());
    if (druckart == 0) {
        // The bank collection told its outcome already; the frame keeps it.
        lblFortschritt->setText(
            outcome.printed > 0
                ? LangText{"Lastschriften geschrieben und gebucht: %1", "Addebiti scritti e registrati: %1"}
                      .text()
                      .arg(outcome.printed)
                : LangText{"Kein Bankeinzug geschrieben.", "Nessun addebito scritto."}.text());
        return;
    }
    const RunReport report = Report(outcome, settings.window.preview);
    // The frame keeps only the first line of the report, the text before the first line break; the
    // whole of it is shown next.
    lblFortschritt->setText(report.Text().section(QStringLiteral("\r\n"), 0, 0));
    report.Show(QString(), kOutputTitle);
}

RunReport frmFakturaAusgabe::Report(const InvoiceOutputRun::Outcome& outcome, bool preview) {
    RunReport report({"Ausgabe Fakturen", "Emissione fatture"});
    // An empty selection is reported with its reason only. If the run was stopped, the full report
    // follows even with nothing selected, so that its last line can say so.
    if (outcome.selected == 0 && !outcome.stopped) {
        report.NothingToDo(kNoInvoices.text() + QStringLiteral("\r\n") + outcome.emptyReason);
        return report;
    }
    report.Count({"Rechnungen in der Auswahl", "Fatture nella selezione"}, outcome.selected);
    report.Count({"Ausgegebene Rechnungen", "Fatture emesse"}, outcome.invoices);
    report.Numbers({"Rechnungsnummern", "Numeri di fattura"}, outcome.firstNumber, outcome.lastNumber);
    report.Count({"Als gedruckt markiert", "Segnate come stampate"}, outcome.marked.size());
    QStringList withoutSlip;
    for (const qint64 number : outcome.withoutSlip)
        withoutSlip << QString::number(number);
    report.Errors({"Ohne Zahlschein, da nichts zu zahlen ist (Rechnungsnummern)",
                   "Senza bollettino, non essendoci nulla da pagare (numeri di fattura)"},
                  withoutSlip);
    // One file is named with its path; several are given as a number and their folder, so the
    // report stays short. Without files there is no line.
    if (outcome.pdfFiles.size() == 1)
        report.Line(LangText{"PDF-Datei: %1", "File PDF: %1"}.text().arg(
            QDir::toNativeSeparators(outcome.pdfFiles.first())));
    else if (!outcome.pdfFiles.isEmpty())
        report.Line(LangText{"PDF-Dateien: %1 im Ordner %2", "File PDF: %1 nella cartella %2"}
                        .text()
                        .arg(outcome.pdfFiles.size())
                        .arg(QDir::toNativeSeparators(outcome.pdfFolder)));
    if (preview)
        report.Line(LangText{"Vorschau: es wurde nichts als gedruckt markiert.",
                             "Anteprima: nulla è stato segnato come stampato."}
                        .text());
    if (outcome.stopped)
        report.Line(LangText{"Die Ausgabe wurde vorzeitig beendet.", "L'emissione è stata terminata prima."}.text());
    return report;
}

void frmFakturaAusgabe::ZeigeAnzahlRechnungen() {
    // There may be no clause at all. The count then stays 0 without a query, and the reason is
    // looked up further down.
    const std::optional<QString> where = Selection().Where();
    long count = 0;
    // The print service is sent what it can print: the collective invoices
    // a sending leaves home are not counted but named.
    QList<qint64> keptHome;
    if (where) {
        try {
            clsDatabase database;
            if (Kind() == InvoiceOutputKinds::RemotePrint) {
                // Uses the exchange's own choice instead of a plain count, so the number excludes
                // the invoices a sending leaves out.
                RemotePrintExchange::Sendable sendable =
                    RemotePrintExchange::SendableOf(database.GetConnection(), *where);
                count = long(sendable.ids.size());
                keptHome = std::move(sendable.leftOut);
            } else {
                const RecordsetPtr rows =
                    database.GetConnection().Execute(InvoiceOutputStatements::CountStatement(Kind(), *where));
                if (!rows->Eof())
                    count = rows->Value(0).toLongLong();
            }
        } catch (const AppError&) {
            // A selection the database refuses counts as none.
        }
    }
    QString text = kInvoiceCountStart.text() + QString::number(count) + kInvoiceCountEnd.text();
    if (!keptHome.isEmpty()) {
        // With nothing left to send, the sentence for an empty selection replaces the count;
        // otherwise the names follow after it, for example "... ergeben 12 Fakturen." and then the
        // invoices left out.
        text = (count == 0 ? kNoInvoices.text() : text) + QStringLiteral("\r\n") +
               RemotePrintExchange::LeftOutText(keptHome) + QLatin1Char('.');
    } else if (count == 0) {
        text = kNoInvoices.text();
        // A try of its own: if looking up the reason fails, the sentence for an empty selection is
        // still shown without it.
        try {
            clsDatabase database;
            text += QStringLiteral("\r\n") + Selection().WhyEmpty(database.GetConnection());
        } catch (const AppError&) {
            // A selection the database refuses has no reason to name.
        }
    }
    Globales::ShowMessage(text, MsgStyle::Information, kOutputTitle);
}

void frmFakturaAusgabe::ZeigeRechnungsliste() {
    const std::optional<QString> where = Selection().Where();
    // Unlike the count, the list cannot go on without a clause, so the user is told that the
    // number was refused.
    if (!where) {
        Globales::ShowMessage(InvoiceOutputSelection::NumberRefusedText(), MsgStyle::Information, kOutputTitle);
        return;
    }
    clsRG invoices;
    invoices.ShowListe(*where);
}

// Marks the open bank documents as printed after a question that names their number. The count and
// the update run as two statements, so both must describe the same rows; if the condition of one
// is changed alone, the comparison below fails and nothing gets marked.
void frmFakturaAusgabe::BankbelegeAlsGedrucktMarkieren() {
    using namespace InvoiceOutputStatements;
    try {
        clsDatabase database;
        Connection& connection = database.GetConnection();
        // Count and ask first: no workstation waits on the question while
        // this one holds the write lock.
        const RecordsetPtr counted = connection.Execute(CountOpenBankDocuments());
        const long expected = counted->Eof() ? 0 : long(counted->Value(0).toLongLong());
        const QString question =
            QStringLiteral("Es werden ") + QString::number(expected) +
            QStringLiteral(" Bankbelege (Zahlschein für A4-Rechung, Bankeinzug für A4-Rechnung, "
                           "Zahlungsaufforderung) als bereits gedruckt markiert. Sie können diese Belege aber "
                           "weiterhin über eine Druckwiederholung ausdrucken. Wollen Sie die Belege als gedruckt "
                           "markieren?");
        if (Globales::AskYesNo(question) != MsgResult::Yes)
            return;
        TransactionScope transaction(connection);
        long changed = 0;
        connection.Execute(MarkOpenBankDocuments(), &changed);
        // If the question named 12 documents and the update touched 11 or 13, the change is taken
        // back.
        if (changed != expected) {
            // Another workstation changed invoices meanwhile; the answer
            // was given for other rows.
            transaction.rollback();
            Globales::ShowMessage(
                LangText{"Die Rechnungen wurden inzwischen an einem anderen Arbeitsplatz geändert. Es wurde "
                         "nichts markiert; bitte versuchen Sie es noch einmal.",
                         "Le fatture sono state modificate nel frattempo su un'altra postazione. Nulla è stato "
                         "segnato; si prega di riprovare."}
                    .text(),
                MsgStyle::Information, kOutputTitle);
            return;
        }
        transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void frmFakturaAusgabe::ErweiterteSelektion() {
    // The criteria chosen here reach the output through KriterienBedingungen() in Selection().
    Kriterien();
}

void frmFakturaAusgabe::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(boundControls());
}

void frmFakturaAusgabe::Einstellungen() {
    frmOptions options(this);
    options.ShowPage(kOptionsDtaPage);
    Interaction::current().runModal(options);
}

void frmFakturaAusgabe::closeEvent(QCloseEvent* event) {
    // A running output finishes its current invoice first: cancel it with F3.
    if (running_) {
        // The close can arrive while the run processes events; StarteAusgabe and its callbacks
        // still use the window's controls at that moment.
        event->ignore();
        return;
    }
    ServiceToolWindow::closeEvent(event);
}

bool frmFakturaAusgabe::designArmed() const {
    // Without a designer the answer is false, so callers need no null check of their own.
    return designer() && designer()->Armed();
}

// Text is inserted at the cursor, which a click into the log may have moved, so it is set to the
// end first. No line break is added; the callers bring their own.
void frmFakturaAusgabe::appendLog(const QString& text) {
    txtRSSFeed->moveCursor(QTextCursor::End);
    txtRSSFeed->insertPlainText(text);
    txtRSSFeed->moveCursor(QTextCursor::End);
    txtRSSFeed->ensureCursorVisible();
}

// Called by the run through its remotePrint callback. It starts a new log, which drops the lines
// gathered so far by the monitoring, and gives the bar the length of the sending steps in place of
// the number of invoices.
void frmFakturaAusgabe::FerndruckSenden(const QString& where) {
    txtRSSFeed->setPlainText(QStringLiteral("FTP-Log:"));
    txtRSSFeed->setVisible(true);
    pbFortschritt->setRange(0, kSendingSteps);
    SetzeFortschritt(true, true);
    clsDatabase database;
    exchange_.FerndruckSenden(database.GetConnection(), where);
    SetzeFortschritt(false, false);
}

// The result tells TimerFTPCheckTick whether the pass ended normally and the monitoring may go on.
bool frmFakturaAusgabe::FerndruckServerPruefen() {
    bool design = designArmed();
    return exchange_.FerndruckServerPruefen(design);
}

bool frmFakturaAusgabe::FerndruckDateiDrucken(const QString& archivePath) {
    bool design = designArmed();
    return exchange_.FerndruckDateiDrucken(archivePath, design);
}

void frmFakturaAusgabe::FTPUeberwachung(bool on) {
    QAction* toggle = button(QStringLiteral("F9FTP"));
    // Keeps the button in line when the call does not come from it; the timer tick reads the
    // button to see whether monitoring is still wanted.
    if (toggle->isChecked() != on)
        toggle->setChecked(on);
    // Showing the log does not start a check at once: the first tick comes 10 seconds later, and
    // the time of the last check still counts after switching off and on.
    txtRSSFeed->setVisible(on);
    if (on)
        TimerFTPCheck->start();
    else
        TimerFTPCheck->stop();
}

void frmFakturaAusgabe::TimerFTPCheckTick() {
    const QDateTime tick = Clock::now();
    // Before the first check the stored time is invalid, so the first tick goes through. After a
    // check at 10:00:00, a tick at 10:15:00 gives exactly 900 seconds and still waits; one at
    // 10:15:10 runs.
    if (lastServerCheck_.isValid() && lastServerCheck_.secsTo(tick) <= kServerCheckSeconds)
        return;
    appendLog(QStringLiteral("\nLetzter Check: ") + tick.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
              QStringLiteral("\n"));
    // No second pass while this one waits on a question.
    TimerFTPCheck->stop();
    const bool normalEnd = FerndruckServerPruefen();
    // The start of the pass is stored, not its end, so time spent on the check or on a question
    // counts toward the next interval.
    lastServerCheck_ = tick;
    // The user may have switched the monitoring off during the check, so the button is read again.
    // After a pass that did not end normally the timer stays stopped until FTPUeberwachung starts
    // it anew.
    if (normalEnd && button(QStringLiteral("F9FTP"))->isChecked())
        TimerFTPCheck->start();
}
