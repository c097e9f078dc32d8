/*
 * Collects the choices for printing findings cards, customer range and optional due period, and
 * hands them to InstallationFindingsPrint. The constructor builds the controls, loads their stored
 * values from the registry and then matches the date fields to the check box. Drucken turns the
 * controls into a Choice through Auswahl, builds the statement from it and prints. Choices are
 * stored only on F11, while the window position is stored whenever the dialog ends.
 */
#include "installations/frmKDPruefbefund.h"

#include "core/binding/ControlBinding.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace {

const QString kFindingsSection = QStringLiteral("Controls\\Pruefbefund");
constexpr int kFindingsHelpTopic = 186;

// Writes the binding into the control's "tag" property, its parts separated by semicolons. The
// check box gets "RG;Controls\Pruefbefund;NurFaellige;0"; without a fallback the last part is
// missing, as in "RG;Controls\Pruefbefund;DatumVon".
void bindFindingsSetting(QWidget* control, const char* key, const QString& fallback = QString()) {
    QString tag = QStringLiteral("RG;") + kFindingsSection + QLatin1Char(';') + QString::fromLatin1(key);
    if (!fallback.isEmpty())
        tag += QLatin1Char(';') + fallback;
    control->setProperty("tag", tag);
}

} // namespace

frmKDPruefbefund::frmKDPruefbefund(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKDPruefbefund"));
    setWindowTitle(QString::fromUtf8("Prüfbefund drucken"));
    buildControls();
    designer_ = new DesignerChord(*this);
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, kFindingsHelpTopic);
    // Needs the tags set in buildControls, so it cannot move ahead of that call.
    Globales::LoadControlsFromRegistry(registryControls());
    // Loading emits toggled only if the state of the box changes. A box that stays unticked emits
    // nothing, and the date fields would remain enabled without this call.
    enableDates();
}

void frmKDPruefbefund::buildControls() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    // The buttons get no shortcuts: keyPressEvent answers F4 and F11, and QDialog itself answers
    // Esc.
    Globales::AddToolbarButtons(
        toolbar, this,
        {{"F1", "Hilfe", {}, [] { Globales::ShowHelp(); }},
         {"ESC", "Abbrechen", {}, [this] { reject(); }},
         {"F4", "Drucken", {}, [this] { Drucken(); }},
         {"F11", "Einstellungen speichern", {}, [this] { EinstellungenSpeichern(); }}});

    auto* customers = new QGroupBox(QStringLiteral("Kundennummer"), this);
    // The same two texts serve as fallbacks in the bindings below; change them in both places.
    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), customers);
    txtKNRBis = new QLineEdit(QStringLiteral("[Letzter]"), customers);
    for (QLineEdit* knr : {txtKNRVon, txtKNRBis})
        Globales::AddCustomerNumberPicker(knr);
    auto* customerGrid = new QGridLayout(customers);
    customerGrid->addWidget(new QLabel(QStringLiteral("von"), customers), 0, 0);
    customerGrid->addWidget(txtKNRVon, 0, 1);
    customerGrid->addWidget(new QLabel(QStringLiteral("bis"), customers), 0, 2);
    customerGrid->addWidget(txtKNRBis, 0, 3);

    auto* due = new QGroupBox(QString::fromUtf8("Fälligkeit"), this);
    chkNurFaellige = new QCheckBox(QString::fromUtf8("Nur fällige drucken?"), due);
    // enableDates uses the pickers and labels created further down, so the box must not be toggled
    // before they exist.
    connect(chkNurFaellige, &QCheckBox::toggled, this, [this] { enableDates(); });
    dtpVon = new DateInput(due);
    dtpBis = new DateInput(due);
    for (DateInput* date : {dtpVon, dtpBis})
        date->setAllowEmpty(false);
    const char* labels[] = {"Prüfung fällig", "von", "bis"};
    for (int i = 0; i < 3; ++i)
        lblDatum[i] = new QLabel(QString::fromUtf8(labels[i]), due);
    auto* dueGrid = new QGridLayout(due);
    dueGrid->addWidget(chkNurFaellige, 0, 0, 1, 5);
    dueGrid->addWidget(lblDatum[0], 1, 0);
    dueGrid->addWidget(lblDatum[1], 1, 1);
    dueGrid->addWidget(dtpVon, 1, 2);
    dueGrid->addWidget(lblDatum[2], 1, 3);
    dueGrid->addWidget(dtpBis, 1, 4);

    bindFindingsSetting(chkNurFaellige, "NurFaellige", QStringLiteral("0"));
    bindFindingsSetting(txtKNRVon, "KundeVon", QStringLiteral("[Erster]"));
    bindFindingsSetting(txtKNRBis, "KundeBis", QStringLiteral("[Letzter]"));
    bindFindingsSetting(dtpVon, "DatumVon");
    bindFindingsSetting(dtpBis, "DatumBis");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(customers);
    layout->addWidget(due);
}

// Loading and saving share this list. A new bound control has to be added here as well, or its
// value is neither read nor stored.
QList<QWidget*> frmKDPruefbefund::registryControls() const {
    return {chkNurFaellige, txtKNRVon, txtKNRBis, dtpVon, dtpBis};
}

void frmKDPruefbefund::enableDates() {
    const bool on = chkNurFaellige->isChecked();
    for (QLabel* label : lblDatum)
        label->setEnabled(on);
    dtpVon->setEnabled(on);
    dtpBis->setEnabled(on);
}

// The dates are copied even while their pickers are disabled; nurFaellige carries the state of the
// box along with them.
InstallationFindingsPrint::Choice frmKDPruefbefund::Auswahl() const {
    InstallationFindingsPrint::Choice choice;
    choice.knrVon = txtKNRVon->text();
    choice.knrBis = txtKNRBis->text();
    choice.nurFaellige = chkNurFaellige->isChecked();
    choice.von = dtpVon->date();
    choice.bis = dtpBis->date();
    return choice;
}

bool frmKDPruefbefund::Drucken() {
    // Read before printing and used again afterwards, so the print and the reset go by the same
    // state.
    const bool designing = designer_->Armed();
    const bool done =
        InstallationFindingsPrint::Print(InstallationFindingsPrint::Statement(Auswahl()), designing);
    // designer mode lasts until the next print action
    if (designing)
        designer_->Disarm();
    return done;
}

void frmKDPruefbefund::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(registryControls());
}

void frmKDPruefbefund::keyPressEvent(QKeyEvent* event) {
    // Only plain key presses are handled here; combinations, and keys other than F4 and F11, go on
    // to QDialog, which closes on Esc.
    if (DesignerChord::KeysOf(*event) == DesignerChord::Keys::Plain) {
        switch (event->key()) {
        case Qt::Key_F4:
            return void(Drucken());
        case Qt::Key_F11:
            return EinstellungenSpeichern();
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

void frmKDPruefbefund::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
