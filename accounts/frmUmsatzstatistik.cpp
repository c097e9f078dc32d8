/*
 * Collects a main range and an optional comparison range, each with dates, customers and kinds of
 * invoice, and prints the turnover for them. Three builders create the frames in the order the
 * settings are restored, and the constructor then loads the stored values and applies the rules
 * that enable or disable controls. Two check boxes drive those rules afterwards: one for grouping
 * by months, one for the comparison. Drucken turns the controls into a request through Auswahl,
 * shows a refusal if the builder returns one and otherwise prints.
 */
#include "accounts/frmUmsatzstatistik.h"

#include "accounts/SelectionCustomerRange.h"
#include "accounts/SelectionPeriod.h"
#include "accounts/SelectionPrint.h"
#include "accounts/StatisticsToolbar.h"
#include "core/ui/DateInput.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/PeriodPresets.h"
#include "reports/clsLLVariablen.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTurnoverHelpContext = 290;
const QString kTurnoverSection = QStringLiteral("Controls\\Umsatzauswertung");

// Creates a check box whose tag holds section, key and fallback, for example
// RG;Controls\Umsatzauswertung;chkKunden;1. The object name and the registry key are separate
// arguments because they often differ: chkMonate is stored as chkOpt4.
QCheckBox* turnoverCheckBox(QWidget* parent, const char* name, const char* caption, const char* key,
                            const char* fallback) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    // The explicit QString makes the joined parts a real string before they become a property
    // value, also where the plus operators yield a builder type.
    box->setProperty("tag", QString(QStringLiteral("RG;") + kTurnoverSection + QLatin1Char(';') +
                                    QLatin1String(key) + QLatin1Char(';') + QLatin1String(fallback)));
    return box;
}

// A date field bound to its key; created without a parent so that it
// takes its place in the control order where the frame adopts it, after
// the period options whose dates it overrides.
DateInput* turnoverDate(const char* name, const char* key) {
    auto* date = new DateInput;
    date->setObjectName(QLatin1String(name));
    // This tag has no fallback part, unlike those of the check boxes.
    date->setProperty(
        "tag", QString(QStringLiteral("RG;") + kTurnoverSection + QLatin1Char(';') + QLatin1String(key)));
    return date;
}

// A label whose click copies one date field into the other.
QLabel* turnoverDateLink(QWidget* parent, const char* name, const char* caption, DateInput* from,
                         DateInput* to) {
    // The lambda keeps both pointers and reads the source date at the moment of the click, so it
    // copies what the field shows then. Both fields have to live as long as the label.
    QLabel* label = Globales::NewLinkLabel(QString::fromUtf8(caption), to, parent,
                                           [from, to] { to->setDate(from->date()); });
    label->setObjectName(QLatin1String(name));
    return label;
}

// Period options, dates, customer range and kinds of one range.
QGridLayout* turnoverRangeLayout(QGroupBox* frame, SelectionPeriod& period, DateInput* from, DateInput* to,
                                 SelectionCustomerRange& range, QGroupBox* kinds, const char* labelFrom,
                                 const char* labelTo, const char* labelKnr) {
    // The layout belongs to the frame from the start, so adding a widget makes it a child of the
    // frame at once. This is where the parentless date fields get their parent.
    auto* grid = new QGridLayout(frame);
    // two ranges side by side fit beside the docking panes at 1024x768
    grid->setHorizontalSpacing(3);
    grid->setContentsMargins(6, 6, 6, 6);
    auto* options = new QVBoxLayout;
    // Sets the order on screen, which is independent of the order in which SelectionPeriod was
    // given its indexes.
    for (int index : {PeriodPresets::YearBeforeLast, PeriodPresets::LastYear, PeriodPresets::PreviousQuarter,
                      PeriodPresets::LastMonth, PeriodPresets::ThisYear, PeriodPresets::OwnPeriod})
        options->addWidget(period.option(index));
    grid->addLayout(options, 0, 0, 1, 4);
    // Source and target are crossed on purpose: a click on the first label copies the end date
    // into the start, a click on the second copies the start date into the end. With 01.03. to
    // 31.03., clicking the first label gives 31.03. to 31.03.
    grid->addWidget(turnoverDateLink(frame, labelFrom, "&Belegdatum von", to, from), 1, 0);
    grid->addWidget(from, 1, 1);
    grid->addWidget(turnoverDateLink(frame, labelTo, "&bis", from, to), 1, 2);
    grid->addWidget(to, 1, 3);
    auto* knr = new QLabel(QStringLiteral("Kundennummer &von"), frame);
    knr->setObjectName(QLatin1String(labelKnr));
    // Makes the label's shortcut lead to the first customer box.
    knr->setBuddy(range.txtKNRVon);
    grid->addWidget(knr, 2, 0);
    grid->addWidget(range.txtKNRVon, 2, 1);
    grid->addWidget(range.lblBis, 2, 2);
    grid->addWidget(range.txtKNRBis, 2, 3);
    grid->addWidget(kinds, 3, 0, 1, 4);
    return grid;
}

} // namespace

// Separates creation from placement: the comparison frame is created first but stands to the right
// of the main frame. Moving a build call changes the restore order; moving an addWidget call
// changes only the picture.
frmUmsatzstatistik::frmUmsatzstatistik(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmUmsatzstatistik"));
    setWindowTitle(QStringLiteral("Umsatzauswertung"));
    // Created in the order the settings are restored: the comparison range,
    // the options, then the main range.
    QGroupBox* comparison = buildComparisonFrame();
    QGroupBox* options = buildOptionsFrame();
    QGroupBox* main = buildMainFrame();
    auto* frames = new QGridLayout;
    frames->setHorizontalSpacing(4);
    frames->addWidget(main, 0, 0);
    frames->addWidget(comparison, 0, 1);
    frames->addWidget(options, 1, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    layout->addLayout(frames);
    layout->addStretch(1);

    Globales::RestoreWindowPos(this);
    // Runs when all three frames exist, so the stored values reach both ranges and the options.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    Globales::SetHelpTopic(this, kTurnoverHelpContext);
    // Both rules are applied by hand here because clicked is emitted for user clicks and not when
    // loading sets a check box. Without these calls the enabled state would not match the restored
    // boxes.
    comparisonClicked();
    monthsClicked();
    connect(chkMonate, &QCheckBox::clicked, this, [this] { monthsClicked(); });
    connect(chkVergleichszeitraum, &QCheckBox::clicked, this, [this] { comparisonClicked(); });
    designer_ = new DesignerChord(*this);
    keys_ = new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
}

// The date fields are created first because SelectionPeriod takes pointers to them, but they join
// the frame only in turnoverRangeLayout, after the options.
QGroupBox* frmUmsatzstatistik::buildComparisonFrame() {
    fraVergleich = new QGroupBox(QStringLiteral("Auswahl Vergleichsbereich"), this);
    fraVergleich->setObjectName(QStringLiteral("fraVergleich"));
    dtDatumBis2 = turnoverDate("dtDatumBis2", "DatumBis2");
    dtDatumVon2 = turnoverDate("dtDatumVon2", "DatumVon2");
    optZeitraum2 =
        new SelectionPeriod(fraVergleich, dtDatumVon2, dtDatumBis2, SelectionPeriod::Captions::Statistics,
                            {5, 0, 1, 2, 3, 4}, QStringLiteral("_2"));
    // Yields keys such as optZeitraum3_2 for index 3; the main range uses optZeitraum3_1.
    optZeitraum2->BindToRegistry(kTurnoverSection,
                                 [](int index) { return QStringLiteral("optZeitraum%1_2").arg(index); });
    auto* kinds = new QGroupBox(QStringLiteral("Optionen für diese Auswahl"), fraVergleich);
    // The key suffixes are not uniform: the kinds of the comparison range end in _1 and those of
    // the main range in _0, while periods use _2 and _1. Aligning them would cut the link to
    // settings already stored.
    chkSofortFakturen2 = turnoverCheckBox(kinds, "chkSofortFakturen2", "&Sofortfakturen", "chkOpt1_1", "1");
    chkRauchfangFakturen2 =
        turnoverCheckBox(kinds, "chkRauchfangFakturen2", "&Rauchfangkehrerrechnungen", "chkOpt2_1", "1");
    auto* kindLayout = new QVBoxLayout(kinds);
    kindLayout->addWidget(chkSofortFakturen2);
    kindLayout->addWidget(chkRauchfangFakturen2);
    // The suffix 2 sets this range apart from the main one, which is created without a suffix.
    kunden2 = new SelectionCustomerRange(fraVergleich, QStringLiteral("2"));
    kunden2->BindToRegistry(kTurnoverSection, QStringLiteral("KNRVon2"), QStringLiteral("KNRBis2"));
    kunden2->SelectAllOnFocus();
    turnoverRangeLayout(fraVergleich, *optZeitraum2, dtDatumVon2, dtDatumBis2, *kunden2, kinds, "Label1_3",
                        "Label1_4", "Label1_5");
    return fraVergleich;
}

// All three options fall back to 1. Their keys chkOpt4 and chkOpt3 do not follow the order on
// screen, so a new option needs a key of its own and not the next number.
QGroupBox* frmUmsatzstatistik::buildOptionsFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Optionen"), this);
    chkMonate =
        turnoverCheckBox(frame, "chkMonate", "&Nach Monaten gruppieren (nur ganze Jahre)", "chkOpt4", "1");
    chkVergleichszeitraum = turnoverCheckBox(frame, "chkVergleichszeitraum",
                                             "&Vergleichszeitraum berücksichtigen", "chkOpt3", "1");
    chkKunden = turnoverCheckBox(frame, "chkKunden", "&Nach Kunden gruppieren", "chkKunden", "1");
    auto* layout = new QVBoxLayout(frame);
    for (QCheckBox* box : {chkMonate, chkVergleichszeitraum, chkKunden})
        layout->addWidget(box);
    return frame;
}

// Mirrors buildComparisonFrame with its own keys, but creates the two kinds in the opposite order.
// As creation order is restore order, the two builders should not be merged without keeping that
// difference.
QGroupBox* frmUmsatzstatistik::buildMainFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Auswahl Bereich"), this);
    frame->setObjectName(QStringLiteral("fraAuswahl"));
    dtDatumBis = turnoverDate("dtDatumBis", "DatumBis1");
    dtDatumVon = turnoverDate("dtDatumVon", "DatumVon1");
    optZeitraum = new SelectionPeriod(frame, dtDatumVon, dtDatumBis, SelectionPeriod::Captions::Statistics,
                                      {5, 4, 3, 2, 1, 0});
    optZeitraum->BindToRegistry(kTurnoverSection,
                                [](int index) { return QStringLiteral("optZeitraum%1_1").arg(index); });
    auto* kinds = new QGroupBox(QStringLiteral("Optionen für diese Auswahl"), frame);
    chkRauchfangFakturen =
        turnoverCheckBox(kinds, "chkRauchfangFakturen", "&Rauchfangkehrerrechnungen", "chkOpt2_0", "1");
    chkSofortFakturen = turnoverCheckBox(kinds, "chkSofortFakturen", "&Sofortfakturen", "chkOpt1_0", "1");
    auto* kindLayout = new QVBoxLayout(kinds);
    kindLayout->addWidget(chkRauchfangFakturen);
    kindLayout->addWidget(chkSofortFakturen);
    kunden = new SelectionCustomerRange(frame);
    kunden->BindToRegistry(kTurnoverSection, QStringLiteral("KNRVon1"), QStringLiteral("KNRBis1"));
    kunden->SelectAllOnFocus();
    turnoverRangeLayout(frame, *optZeitraum, dtDatumVon, dtDatumBis, *kunden, kinds, "Label1_0", "Label1_1",
                        "Label1_2");
    return frame;
}

// Hands over what is special to this window, the help topic, the print caption and two actions;
// the shared helper builds the rest.
QWidget* frmUmsatzstatistik::buildToolbar() {
    return BuildStatisticsToolbar(*this, QStringLiteral("Toolbar1"),
                                  {.helpContext = kTurnoverHelpContext,
                                   .printCaption = "Druck Umsatzauswertung",
                                   .print = [this] { Drucken(); },
                                   .saveSettings = [this] { EinstellungenSpeichern(); }},
                                  buttons_);
}

// Passes the same two actions as the toolbar, so a change to one of them has to be made in both
// places.
bool frmUmsatzstatistik::handleKey(QKeyEvent& key) {
    return HandleStatisticsKey(
        *this, key, {.print = [this] { Drucken(); }, .saveSettings = [this] { EinstellungenSpeichern(); }});
}

// Works on one range at a time; monthsClicked calls it for both with the same flag, so the two
// ranges offer the same periods.
void frmUmsatzstatistik::Monatsregel(SelectionPeriod& period, bool months) {
    const int selected = period.Selected();
    if (selected == PeriodPresets::PreviousQuarter || selected == PeriodPresets::LastMonth ||
        selected == PeriodPresets::OwnPeriod)
        period.option(PeriodPresets::ThisYear)->setChecked(true);
    // While months is true, YearBeforeLast, LastYear and ThisYear remain to choose from, since
    // grouping by months works on whole years. Clearing the check box enables the other three
    // again.
    for (int index : {PeriodPresets::PreviousQuarter, PeriodPresets::LastMonth, PeriodPresets::OwnPeriod})
        period.option(index)->setEnabled(!months);
}

// Brings the controls in line with the month check box and can be called repeatedly, as it derives
// everything from the current state. The casts give the list one common pointer type, which the
// compiler cannot deduce from line edits, buttons and check boxes.
void frmUmsatzstatistik::monthsClicked() {
    const bool months = chkMonate->isChecked();
    Monatsregel(*optZeitraum, months);
    Monatsregel(*optZeitraum2, months);
    // The month evaluations take the comparison year with the main range's
    // customers and kinds.
    for (QWidget* control :
         {static_cast<QWidget*>(chkKunden), static_cast<QWidget*>(kunden2->txtKNRVon),
          static_cast<QWidget*>(kunden2->txtKNRBis), static_cast<QWidget*>(kunden2->cmdKNRVon),
          static_cast<QWidget*>(kunden2->cmdKNRBis), static_cast<QWidget*>(chkSofortFakturen2),
          static_cast<QWidget*>(chkRauchfangFakturen2)})
        control->setEnabled(!months);
}

void frmUmsatzstatistik::comparisonClicked() {
    // Disabling the frame disables all its children, but Qt remembers which of them were disabled
    // on their own. The customer boxes switched off by monthsClicked therefore stay off when the
    // frame is enabled again, and the two handlers can run in either order.
    fraVergleich->setEnabled(chkVergleichszeitraum->isChecked());
}

AccountTurnover::Request frmUmsatzstatistik::Auswahl() const {
    AccountTurnover::Request request;
    // The values are assigned by position: start, end, first customer, last customer, then
    // chkRauchfangFakturen before chkSofortFakturen. Two neighbouring bools can be swapped without
    // a compiler message, so both blocks must keep this order.
    request.main = {dtDatumVon->date(),
                    dtDatumBis->date(),
                    kunden->txtKNRVon->text(),
                    kunden->txtKNRBis->text(),
                    chkRauchfangFakturen->isChecked(),
                    chkSofortFakturen->isChecked()};
    // Filled even when the comparison is switched off or its controls are disabled; withComparison
    // and months tell the builder which parts count.
    request.comparison = {dtDatumVon2->date(),
                          dtDatumBis2->date(),
                          kunden2->txtKNRVon->text(),
                          kunden2->txtKNRBis->text(),
                          chkRauchfangFakturen2->isChecked(),
                          chkSofortFakturen2->isChecked()};
    request.months = chkMonate->isChecked();
    request.customers = chkKunden->isChecked();
    request.withComparison = chkVergleichszeitraum->isChecked();
    return request;
}

bool frmUmsatzstatistik::Drucken() {
    const AccountTurnover::Request request = Auswahl();
    const AccountTurnover::Statement statement = AccountTurnover::Build(request);
    // A refusal ends the print before any variables are made. Its text comes from the builder and
    // is shown unchanged.
    if (!statement.refusal.isEmpty()) {
        Globales::ShowMessage(statement.refusal, MsgStyle::Exclamation, QString());
        return false;
    }
    clsLLVariablen variables;
    AccountTurnover::AddVariables(variables, request);
    // Passes on the form key and SQL of the statement and returns true when the print reports 0. A
    // refusal and a failed print therefore both give false.
    return SelectionPrint::PrintChecked(statement.formKey, statement.sql, QStringLiteral("Umsatzstatistik"),
                                        variables, designer_) == 0;
}

// Stores the tagged controls of both ranges and the options together, including those that are
// disabled at the moment.
void frmUmsatzstatistik::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

// Saves only the position; changed selections are lost unless they were stored before.
void frmUmsatzstatistik::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
