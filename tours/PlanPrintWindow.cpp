/*
 * Shared ground for windows that print plans of one year: it builds the toolbar, the year and
 * customer-range rows and the criteria frame, and hands a finished statement to the print. A
 * derived window adds its rows first and calls restoreSettings afterwards, so that the stored
 * values find their controls. For a print, Auswahl turns the current control values into a
 * Selection, and printThroughForm sends the statement built from it through a form key.
 */
#include "tours/PlanPrintWindow.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/ValueReading.h"
#include "services/ServicePrint.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

const QString kTerminplanJahrSection = QStringLiteral("Controls\\TerminplanDruck");

PlanPrintWindow::PlanPrintWindow(const QString& name, const QString& caption, int helpTopic,
                                 const QString& section, QWidget* parent)
    : ServiceToolWindow(name, caption, helpTopic, parent), section_(section) {}

// Reads the controls afresh on each call. DTPicker1 is null until addSelectionRows has run, so the
// rows must exist before this is called. nurKehrplan is not set here and keeps its default of
// true.
PlanPrintStatements::Selection PlanPrintWindow::Auswahl() const {
    PlanPrintStatements::Selection selection;
    selection.jahr = DTPicker1->date().year();
    selection.knrVon = txtKNRVon->text();
    selection.knrBis = txtKNRBis->text();
    selection.kriterien = KriterienBedingungen();
    return selection;
}

void PlanPrintWindow::addPlanToolbar(std::function<void()> printCommand, const QList<Command>& extra) {
    QList<Command> commands{{"F1", "Hilfe", [] { Globales::ShowHelp(); }, "Aiuto"},
                            {"ESC", "Abbrechen", [this] { close(); }, "Annulla"},
                            {"F4", "Drucken", std::move(printCommand), "Stampa"},
                            {"F5", "Erweiterte Selektion", [this] { Kriterien(); }}};
    commands += extra;
    commands.append({"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }});
    addToolbar(commands);
    // The keys are taken from the finished command list, so a command passed in extra gets its key
    // without further work. ESC and F1 are left out of this list.
    QStringList keys;
    for (const Command& command : commands) {
        const QString key = QString::fromLatin1(command.key);
        if (key != QLatin1String("ESC") && key != QLatin1String("F1"))
            keys << key;
    }
    setPlainKeys(keys);
}

void PlanPrintWindow::addSelectionRows(QFormLayout* form) {
    // The tag names the shared year section instead of section_, so a year saved in one plan
    // window is the one the others load. The customer range below stays in the window's own
    // section.
    DTPicker1 = datePicker("DTPicker1", "yyyy", QStringLiteral("RG;%1;Jahr;").arg(kTerminplanJahrSection));
    // A year needs no calendar, and F4 stays the window's print key.
    DTPicker1->setCalendarPopup(false);
    form->addRow(LangText{"Für das &Jahr", "Per l'&anno"}.text(), DTPicker1);
    form->addRow(LangText{"&Kundennummer von", "&Numero cliente da"}.text(),
                 customerRangeRow(section_, QStringLiteral("KundeVon"), QStringLiteral("KundeBis")));
}

void PlanPrintWindow::addCriteriaFrame() {
    auto* criteria = new QGroupBox(LangText{"Kriterien", "Criteri"}.text(), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());
    mainLayout()->addWidget(criteria);
}

void PlanPrintWindow::restoreSettings() {
    Globales::RestoreWindowPos(this);
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    enableDesignerChord();
}

void PlanPrintWindow::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

bool PlanPrintWindow::printThroughForm(const QString& formKey, const QString& sql, clsLLVariablen* variables,
                                       bool msDate, const QString& dataset) {
    const bool design = designer()->Armed();
    const bool printed =
        ServicePrint::Print({.formKey = formKey,
                             .sql = sql,
                             .dataset = dataset,
                             .variables = variables,
                             .msDate = msDate,
                             .design = design,
                             .missingMessage = QStringLiteral("Für den Druck von '") + formKey +
                                               QStringLiteral("' wurde noch kein Formular hinterlegt!"),
                             .missingStyle = MsgStyle::Information});
    // An armed designer serves one call only: it is disarmed whatever Print returned, so the next
    // F4 prints again.
    if (design)
        designer()->Disarm();
    return printed;
}

std::optional<int> PlanPrintWindow::wholeNumberOf(QLineEdit* box, int min, int max) {
    const auto value = Globales::ReadNumberText(box->text().trimmed());
    // The floor comparison refuses fractions such as 2.5 with the same message as text that is no
    // number.
    if (!value || *value != std::floor(*value)) {
        Globales::ShowMessage(QStringLiteral("Geben Sie in dieses Feld bitte eine Zahl ein!"),
                              MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        box->setFocus();
        return std::nullopt;
    }
    // The clamp works on doubles, before the conversion, because converting a double outside the
    // int range is undefined. With bounds 1 to 12, an entry of 15 becomes 12 and the box then
    // shows 12. min must not exceed max.
    const int number = int(std::clamp(*value, double(min), double(max)));
    box->setText(QString::number(number));
    return number;
}
