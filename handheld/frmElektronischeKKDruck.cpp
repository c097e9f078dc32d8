/*
 * Collects a year, a month range and four options in one panel and prints the proof of service
 * from them. Two thin hosts wrap that panel: a modeless window that cleans the customer selection
 * and a dialog that keeps it as handed over. The panel's constructor loads the stored settings. A
 * host passes the selection on, and Drucken turns the state of the controls into a statement and
 * report variables for PrintForm. Each host saves the settings as it closes, so the next panel, in
 * either host, starts from them.
 */
#include "handheld/frmElektronischeKKDruck.h"

#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/util/Validators.h"
#include "handheld/HandheldPrints.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

const QString kSection = QStringLiteral("EKKDruckLNW");
const QString kCaption = QStringLiteral("Elektronische Kehrkartei Druck");

// Joins four parts with semicolons: tagOf("MonatVon", "1") gives "RG;EKKDruckLNW;MonatVon;1". The
// section is the same for both hosts, which is what makes them share one set of stored values. A
// semicolon inside a key or fallback would shift the parts.
QString tagOf(const char* key, const char* fallback) {
    return QStringLiteral("RG;%1;%2;%3").arg(kSection, QString::fromLatin1(key), QString::fromLatin1(fallback));
}

} // namespace

ProofOfServicePanel::ProofOfServicePanel(bool keepSelection, QWidget* parent)
    : QWidget(parent), keepSelection_(keepSelection) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("ProofOfServicePanel"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    layout->addWidget(toolbar);
    // The key doubles as the action's object name. The action is returned because F4 still needs
    // it to attach its menu; the other two callers ignore it.
    const auto button = [this, toolbar](const char* key, const char* text, Qt::Key shortcut,
                                        const std::function<void()>& run) {
        QAction* action = toolbar->addAction(QString::fromUtf8(text), this, run);
        action->setObjectName(QString::fromLatin1(key));
        action->setShortcut(QKeySequence(shortcut));
        // The keys work wherever the focus is in the window: a shortcut
        // bound to the toolbar alone fires only while the toolbar has it.
        action->setShortcutContext(Qt::WindowShortcut);
        return action;
    };
    button("F1", "Hilfe", Qt::Key_F1, [] { Globales::ShowHelp(); });
    // window() is the host, not the panel, so Escape closes the whole window or dialog and runs
    // its saving code on the way out.
    button("ESC", "Abbrechen", Qt::Key_Escape, [this] { window()->close(); });
    QAction* print = button("F4", "Drucken", Qt::Key_F4, [this] { Drucken(); });
    auto* printMenu = new QMenu(this);
    printMenu->addAction(QStringLiteral("Leistungsnachweis einzeln"), [this] { Drucken(); })
        ->setObjectName(QStringLiteral("LIEIN"));
    printMenu->addAction(QStringLiteral("Leistungsnachweis"), [this] { Drucken(); })
        ->setObjectName(QStringLiteral("LEIST"));
    Globales::SetButtonMenu(toolbar, print, printMenu);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    txtMonatVon = new QLineEdit(this);
    txtMonatBis = new QLineEdit(this);
    txtMonatVon->setObjectName(QStringLiteral("txtMonatVon"));
    txtMonatBis->setObjectName(QStringLiteral("txtMonatBis"));
    txtMonatVon->setProperty("tag", tagOf("MonatVon", "1"));
    txtMonatBis->setProperty("tag", tagOf("MonatBis", "12"));
    // Runs when a box loses the focus. A shortcut leaves the focus where it is, so a month still
    // being typed when F4 is pressed has not been through this check; the monthOf calls in Drucken
    // cover that case.
    auto* check = new LeaveCheck(this, [](QLineEdit& box) {
        LineEditBox checked(box);
        return Globales::ValidateIntegerField(
            checked, {.allowEmpty = false, .min = 1.0, .max = 12.0, .pattern = QStringLiteral("00")});
    });
    check->watch(txtMonatVon);
    check->watch(txtMonatBis);
    // A click on either month label copies the first month into the last.
    const auto monthLabel = [this](const char* text) {
        auto* label = new QPushButton(QString::fromUtf8(text), this);
        label->setFlat(true);
        connect(label, &QPushButton::clicked, this, [this] { txtMonatBis->setText(txtMonatVon->text()); });
        return label;
    };
    grid->addWidget(new QLabel(QStringLiteral("Monat"), this), 0, 0);
    grid->addWidget(monthLabel("von"), 0, 1);
    grid->addWidget(txtMonatVon, 0, 2);
    // The ampersand lets Alt+S press this button and so copy the first month. It does not lead
    // into the box beside it, as a label's mnemonic would.
    grid->addWidget(monthLabel("bi&s"), 0, 3);
    grid->addWidget(txtMonatBis, 0, 4);
    dtpJahr = new QSpinBox(this);
    dtpJahr->setObjectName(QStringLiteral("dtpJahr"));
    dtpJahr->setRange(1900, 2999);
    dtpJahr->setProperty("tag", tagOf("Jahr", "2004"));
    grid->addWidget(new QLabel(QString::fromUtf8("Für das Jahr"), this), 1, 0, 1, 2);
    grid->addWidget(dtpJahr, 1, 2);

    const char* const texts[] = {"Mit Unterschrift drucken", "Durchgeführte Leistungen drucken",
                                 "Nicht durchgeführte Leistungen drucken", "Mit Anmerkungen drucken"};
    // Runs parallel to texts, and the index is the meaning: Drucken reads 0 as signature, 1 as
    // performed, 2 as not performed and 3 as remarks. The null entry leaves box 2 without a tag,
    // so it is tied to no stored value and starts unchecked.
    const char* const keys[] = {"Unterschrift", "DurchgefLeist", nullptr, "Anmerkungen"};
    for (int i = 0; i < 4; ++i) {
        chkOptionen[i] = new QCheckBox(QString::fromUtf8(texts[i]), this);
        chkOptionen[i]->setObjectName(QStringLiteral("chkOptionen_%1").arg(i));
        if (keys[i])
            chkOptionen[i]->setProperty("tag", tagOf(keys[i], "1"));
        layout->addWidget(chkOptionen[i]);
    }

    // Has to follow the creation and tagging of all controls, because the tags say which stored
    // value belongs to which control.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // Stored text may be empty or out of range, so both boxes are corrected once after loading:
    // "7" becomes "07", and an unreadable last month becomes "12".
    for (QLineEdit* box : {txtMonatVon, txtMonatBis})
        monthOf(box, box == txtMonatVon ? 1 : 12);
    Globales::SelectAllOnFocus(this);
}

// The panel only keeps the pointer and does not delete it, so the chord has to live as long as the
// panel can print.
void ProofOfServicePanel::SetDesigner(DesignerChord* designer) {
    designer_ = designer;
}

// Cleaning happens here and not at printing, so Kundenselektion() in the modeless window returns
// the cleaned text, which can differ from what was set.
void ProofOfServicePanel::SetKundenselektion(const QString& selection) {
    selection_ = keepSelection_ ? selection : HandheldPrints::CleanSelection(selection);
}

// Reads a number, limits it and writes it back, so the box shows the month that is really used.
// Blanks around it are ignored; "0" gives 1, "15" gives 12, and empty or non-numeric text gives
// the fallback.
int ProofOfServicePanel::monthOf(QLineEdit* box, int fallback) {
    bool ok = false;
    int month = box->text().trimmed().toInt(&ok);
    if (!ok)
        month = fallback;
    month = std::clamp(month, 1, 12);
    box->setText(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    return month;
}

// Stores the boxes as they stand, without correcting the months; the constructor does that after
// the next load.
void ProofOfServicePanel::SaveSettings() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

bool ProofOfServicePanel::Drucken() {
    HandheldPrints::ProofOfService p;
    p.kundenselektion = selection_;
    p.jahr = dtpJahr->value();
    // These two calls may change the text in the boxes as well as fill the parameters.
    p.monatVon = monthOf(txtMonatVon, 1);
    p.monatBis = monthOf(txtMonatBis, 12);
    p.durchgefuehrt = chkOptionen[1]->isChecked();
    p.nichtDurchgefuehrt = chkOptionen[2]->isChecked();

    using namespace ReportEngine::ValueType;
    // Lives on the stack and goes to PrintForm by address, so it is valid only until that call
    // returns.
    clsLLVariablen variables;
    const auto add = [&variables](const QString& name, const QVariant& value, int type) {
        variables.Add(name, value, type, name, true, true, name);
    };
    const auto flag = [](bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); };
    // Signature and remarks reach the form as variables only; neither box is entered in p, from
    // which the statement is built.
    add(QStringLiteral("DruckSignatur"), flag(chkOptionen[0]->isChecked()), Boolean);
    add(QStringLiteral("Jahr"), p.jahr, Number);
    add(QStringLiteral("MonatVon"), p.monatVon, Number);
    add(QStringLiteral("MonatBis"), p.monatBis, Number);
    add(QStringLiteral("DruckAnmerkung"), flag(chkOptionen[3]->isChecked()), Boolean);
    // Derived from p, so the two service options must be in p before this line.
    add(QStringLiteral("DruckLeistungen"), HandheldPrints::PrintsServices(p), Boolean);

    return HandheldPrints::PrintForm(
        {.formKey = QStringLiteral("EKK Leistungsnachweis"),
         .sql = HandheldPrints::ProofOfServiceStatement(p),
         .dataset = QStringLiteral("EKK"),
         .variables = &variables,
         .msDate = true,
         .missingMessage = QString::fromUtf8(
             "Für den Ausdruck 'EKK Leistungsnachweis' wurde noch kein Formular hinterlegt!")},
        designer_);
}

frmElektronischeKKDruck::frmElektronischeKKDruck(QWidget* parent)
    : QWidget(parent), panel_(new ProofOfServicePanel(false, this)) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmElektronischeKKDruck"));
    setWindowTitle(kCaption);
    // Closing destroys the window, so it has to be created with new, and a pointer to it must not
    // be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    (new QVBoxLayout(this))->addWidget(panel_);
    panel_->SetDesigner(new DesignerChord(*this));
    Globales::RestoreWindowPos(this);
}

QString frmElektronischeKKDruck::Kundenselektion() const {
    return panel_->Kundenselektion();
}

void frmElektronischeKKDruck::SetKundenselektion(const QString& selection) {
    panel_->SetKundenselektion(selection);
}

void frmElektronischeKKDruck::closeEvent(QCloseEvent* event) {
    // The controls are read before the base class finishes the close, while the panel still
    // exists. This happens whether or not anything was printed.
    panel_->SaveSettings();
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}

// Passes true, so the editor's selection reaches the statement unchanged. Without delete-on-close
// the dialog stays with its creator, who can still read it after it ends.
frmElektronischeKKDruckModal::frmElektronischeKKDruckModal(QWidget* parent)
    : QDialog(parent), panel_(new ProofOfServicePanel(true, this)) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmElektronischeKKDruckModal"));
    setWindowTitle(kCaption);
    (new QVBoxLayout(this))->addWidget(panel_);
    panel_->SetDesigner(new DesignerChord(*this));
    Globales::RestoreWindowPos(this);
}

QString frmElektronischeKKDruckModal::Kundenselektion() const {
    return panel_->Kundenselektion();
}

void frmElektronischeKKDruckModal::SetKundenselektion(const QString& selection) {
    panel_->SetKundenselektion(selection);
}

// Accepting, rejecting and the close box all end here, so one override is enough to save the
// settings on each of these ways out.
void frmElektronischeKKDruckModal::done(int result) {
    panel_->SaveSettings();
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
