/*
 * Collects a customer range, an arrears date and criteria, and turns them into one SQL statement
 * plus a set of report variables for a list print. Both prints, the proposal and the delivery
 * note, run through print() and differ just in the form key and the dataset name. The toolbar, the
 * F4 menu and the Enter key lead to the same two public methods. The statement and the variables
 * are built afresh from the controls on each print, so nothing has to be prepared beforehand.
 * Settings reach the registry through the controls whose tag starts with "RG;".
 */
#include "billing/frmFakturenVorschlag.h"

#include "billing/ProposalDatasets.h"
#include "core/ui/DateInput.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/settings/clsFS.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/clsMousepointer.h"
#include "customers/CustomerRange.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kProposalSection = QStringLiteral("Fakturenvorschlag");
constexpr int kProposalHelpTopic = 102;
// print() asks clsFS for this code and passes the answer on as advancePayments, which picks the
// wider of the two conditions in ProposalStatement.
constexpr int kAdvancePaymentsUserCode = 60;
// Number of variables AddVariables creates, however many criteria are chosen. Criteria beyond the
// ninth still narrow the statement, but their texts do not reach the report.
constexpr int kCriteriaTextsHanded = 9;

} // namespace

frmFakturenVorschlag::frmFakturenVorschlag(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmFakturenVorschlag"),
                        Globales::AktuelleSprache == 1 ? QStringLiteral("proposta di fattura")
                                                       : QStringLiteral("Fakturenvorschlag"),
                        kProposalHelpTopic, parent) {
    addToolbar({{"ENTER", "Fakturenvorschlag drucken", [this] { VorschlagDrucken(); }},
                {"F4", "Fakturenvorschlag drucken", [this] { VorschlagDrucken(); }},
                {"ESC", "Abbrechen", [this] { close(); }},
                {"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F5", "Selektion", [this] { Kriterien(); }},
                {"F11", "", [this] { EinstellungenSpeichern(); }},
                {"LIEFER", "Lieferschein", [this] { LieferscheinDrucken(); }}});
    // The button stays hidden because the delivery note is offered in the drop-down menu of F4
    // instead.
    button(QStringLiteral("LIEFER"))->setVisible(false);
    // F4 offers both prints in its drop-down menu.
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Fakturenvorschlag"), this, [this] { VorschlagDrucken(); })
        ->setObjectName(QStringLiteral("FAKVOR"));
    menu->addAction(QStringLiteral("Lieferschein"), this, [this] { LieferscheinDrucken(); })
        ->setObjectName(QStringLiteral("LIEFER"));
    setButtonMenu(QStringLiteral("F4"), menu);
    setPlainKeys({QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F11")});
    Globales::RestoreWindowPos(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kundennummer &von"),
                 customerRangeRow(kProposalSection, QStringLiteral("KundeVon"), QStringLiteral("KundeBis")));
    // Starts a week before today: opened on the 15th, the field shows the 8th. No registry tag is
    // set on it here.
    dtpRueckstand = new DateInput(Clock::today().addDays(-7), this);
    dtpRueckstand->setObjectName(QStringLiteral("dtpRueckstand"));
    form->addRow(QStringLiteral("&Rückstand berücksichtigen bis"), dtpRueckstand);
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());
    mainLayout()->addLayout(form);
    mainLayout()->addWidget(criteria);

    // Comes after the layouts are in place, because findChildren reaches just the widgets that are
    // already descendants of the window.
    Globales::LocalizeControls(findChildren<QWidget*>());
    Globales::LoadControlsFromRegistry(boundControls());
    enableDesignerChord();
}

// The tag decides what is stored: a new control joins loading and saving as soon as it carries a
// tag starting with "RG;", without a change here.
QList<QWidget*> frmFakturenVorschlag::boundControls() const {
    QList<QWidget*> bound;
    for (QWidget* control : findChildren<QWidget*>())
        if (control->property("tag").toString().startsWith(QLatin1String("RG;")))
            bound << control;
    return bound;
}

void frmFakturenVorschlag::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(boundControls());
}

// The fragments are pasted in as SQL text, so the range must be blank or start with AND, while
// each criterion comes without it: "A=1" becomes " AND A=1 ". Both variants of the lag condition
// leave one bracket open, which the final " ) ORDER BY" closes. The OR parts sit in brackets of
// their own, so the range and the criteria narrow every alternative.
QString frmFakturenVorschlag::ProposalStatement(const QString& rangeFragment, const QStringList& criteria,
                                                bool advancePayments) {
    QString criteriaFragment;
    for (const QString& fragment : criteria)
        criteriaFragment += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');
    const QString lag =
        advancePayments
            ? QStringLiteral("Where (((([FaktMonat] <> [TarifberMonat]) Or ([FaktJahr] <> [TarifberJahr])) OR "
                             "([FaktMonat]=12 And [TarifberMonat]=12 AND [Abrechart] =2)) ")
            : QStringLiteral("Where ((([FaktMonat] <> [TarifberMonat]) Or ([FaktJahr] <> [TarifberJahr])) ");
    return QStringLiteral("SELECT * FROM DS ") + lag + rangeFragment + QLatin1Char(' ') + criteriaFragment +
           QStringLiteral(" ) ORDER BY DS.KNR;");
}

void frmFakturenVorschlag::AddVariables(clsLLVariablen& items, const QString& from, const QString& to,
                                        const QDate& arrears, const QStringList& criteriaTexts) {
    using namespace ReportEngine::ValueType;
    const auto add = [&items](const QString& name, const QVariant& value, int type) {
        items.Add(name, value, type, name, true, false, name);
    };
    add(QStringLiteral("KundeVon"), from, Text);
    add(QStringLiteral("KundeBis"), to, Text);
    add(QStringLiteral("RueckstandBis"), arrears, Date);
    // Index 0 gives "Selektion01" and index 8 "Selektion09". With fewer than nine criteria,
    // value(i) returns an empty string, so the report still finds each of the nine variables.
    for (int i = 0; i < kCriteriaTextsHanded; ++i)
        add(QStringLiteral("Selektion%1").arg(i + 1, 2, 10, QLatin1Char('0')), criteriaTexts.value(i), Text);
}

void frmFakturenVorschlag::VorschlagDrucken() {
    print(QStringLiteral("Fakturenvorschlag"), QStringLiteral("FakturVorschlag"));
}

void frmFakturenVorschlag::LieferscheinDrucken() {
    print(QStringLiteral("Lieferschein"), QStringLiteral("Lieferschein"));
}

void frmFakturenVorschlag::print(const QString& formKey, const QString& dataset) {
    clsMousepointer pointer;
    clsLLVariablen items;
    AddVariables(items, txtKNRVon->text(), txtKNRBis->text(), dtpRueckstand->date(), KriterienTexte());
    // "AND KNR ..." (or a blank for the open range): the arrears read the
    // same fragment as their customer condition.
    QString range = CustomerRange::AndCondition(txtKNRVon->text(), txtKNRBis->text(), QStringLiteral("KNR")).trimmed();
    if (range.isEmpty())
        range = QStringLiteral(" ");
    const QString sql =
        ProposalStatement(range, KriterienBedingungen(), clsFS().IsUserCode(kAdvancePaymentsUserCode));
    // The arrears date and the customer fragment go to the design separately from the statement;
    // both must come from the same entries, or arrears and customers would cover different ranges.
    clsLLDesign design;
    design.SetParameter1(dtpRueckstand->date());
    design.SetParameter2(range);
    const clsFormulare forms;
    const auto entry = forms.Item(formKey);
    // Just the delivery note stops when no form is stored. The proposal goes on with an empty
    // project name and without preview.
    if (!entry && dataset == QLatin1String("Lieferschein")) {
        Globales::ShowGermanMessage(
            QStringLiteral("Für den Ausdruck 'Lieferschein' wurde noch kein Formular hinterlegt!"),
            MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        return;
    }
    design.SetPreview(entry && entry->Vorschau);
    // The request holds a pointer to the local variables, so it must not be used after this method
    // returns.
    PrintRequest request{.project = entry ? entry->FormularName : QString(),
                         .sql = sql,
                         .dataset = dataset,
                         .variables = &items,
                         .year = 2003};
    // An armed designer opens the form for editing instead of printing. Disarming it straight
    // afterwards makes the next call print again.
    if (designer()->Armed()) {
        design.StartDesign(request);
        designer()->Disarm();
        return;
    }
    design.DruckListe(request);
}

// Return without a modifier prints the proposal from anywhere the key reaches the window; other
// keys go on to the base class.
void frmFakturenVorschlag::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        VorschlagDrucken();
        return;
    }
    ServiceToolWindow::keyPressEvent(event);
}
