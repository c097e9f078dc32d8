/*
 * Builds the window that prints the sweep plan of a year and exports its appointments, and carries
 * out these commands. The constructor lays out toolbar, selection rows, two checkboxes and
 * criteria, sets defaults and then restores the stored settings. Each command reads the controls
 * afresh through Auswahl, so printing and both exports work on the same kind of selection.
 * Printing turns it into a statement and hands that, with two report variables, to
 * printThroughForm. The commands catch AppError themselves and report it, so it does not reach the
 * button or menu entry that started them.
 */
#include "tours/frmTerminplanDruck.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "tours/AppointmentExport.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QMenu>

namespace {
// Both keys go unchanged from the callbacks to printThroughForm, so another spelling here asks for
// another form.
const QString kLetter = QStringLiteral("Termin-/Kehrplan");
const QString kPostcard = QStringLiteral("Termin-/Kehrplan Postkarte");
} // namespace

frmTerminplanDruck::frmTerminplanDruck(QWidget* parent)
    : PlanPrintWindow(
          QStringLiteral("frmTerminplanDruck"),
          LangText{"Terminplan-/Kehrplan-Druck", "stampare prog. appuntamenti/piano di pulitura"}.text(), 250,
          kTerminplanJahrSection, parent) {
    // The callbacks use the checkboxes created further down, so they must not run before the
    // constructor has finished.
    addPlanToolbar(
        [this] { DruckeTerminplan(kLetter); },
        {{"F8", "Export Termine ASCII", [this] { ExportTermineText(); }},
         {"F9", "Export der gewählten Termine in die Webseite", [this] { ExportTermineMySQL(); }}});
    if (button(QStringLiteral("F4"))) {
        auto* menu = new QMenu(this);
        QAction* plan = menu->addAction(LangText{"Kehrplan drucken", "Stampa piano di pulitura"}.text());
        plan->setObjectName(QStringLiteral("F4PLAN"));
        QAction* post = menu->addAction(LangText{"Postkarte drucken", "Stampa cartolina"}.text());
        post->setObjectName(QStringLiteral("F4POST"));
        connect(plan, &QAction::triggered, this, [this] { DruckeTerminplan(kLetter); });
        connect(post, &QAction::triggered, this, [this] { DruckeTerminplan(kPostcard); });
        setButtonMenu(QStringLiteral("F4"), menu);
    }
    auto* form = new QFormLayout;
    addSelectionRows(form);
    chkKehrplan = new QCheckBox(QStringLiteral("Nur für Kunden mit \"Kehrplan zusenden = Ja\""), this);
    chkKehrplan->setObjectName(QStringLiteral("chkKehrplan"));
    // The tag holds the settings section, the key and the fallback; the fallback 1 agrees with the
    // checked state set below.
    chkKehrplan->setProperty("tag", QStringLiteral("RG;%1;KehrplanZusenden;1").arg(section()));
    chkKehrplan->setChecked(true);
    chkRechnungsadresse = new QCheckBox(LangText{"Wenn vorhanden: &Rechnungsadresse verwenden.",
                                                 "Se presente: usare l'indirizzo di &fatturazione."}
                                            .text(),
                                        this);
    chkRechnungsadresse->setObjectName(QStringLiteral("chkRechnungsadresse"));
    chkRechnungsadresse->setProperty("tag", QStringLiteral("RG;%1;Rechnungsadresse;0").arg(section()));
    form->addRow(chkKehrplan);
    form->addRow(chkRechnungsadresse);
    mainLayout()->addLayout(form);
    addCriteriaFrame();
    // Set before restoreSettings, so that today's date cannot overwrite a value that the settings
    // bring back.
    DTPicker1->setDate(Clock::today());
    restoreSettings();
    // The address notices show appointments of every year.
    DTPicker1->setEnabled(!clsFS().IsUserCode(64));
}

PlanPrintStatements::Selection frmTerminplanDruck::Auswahl() const {
    // The base class reads the common criteria; this window adds just its own restriction to them.
    PlanPrintStatements::Selection selection = PlanPrintWindow::Auswahl();
    selection.nurKehrplan = chkKehrplan->isChecked();
    return selection;
}

bool frmTerminplanDruck::DruckeTerminplan(const QString& formKey) {
    try {
        clsFS firm;
        // The variant of the notice depends on the firm's user codes, which ChooseNoticeVariant
        // asks for through the callback. It holds firm by reference, so firm has to live until the
        // call returns.
        const auto variant =
            PlanPrintStatements::ChooseNoticeVariant([&firm](int code) { return firm.IsUserCode(code); });
        clsLLVariablen variables;
        using namespace ReportEngine::ValueType;
        // Of the chosen date just the year goes to the form: 15.03.2024 gives 2024.
        variables.Add(QStringLiteral("KehrtourJahr"), DTPicker1->date().year(), Number,
                      QStringLiteral("KehrtourJahr"), true, true, QStringLiteral("KehrtourJahr"));
        // A Boolean variable is passed as the text T or F, not as a C++ bool.
        variables.Add(QStringLiteral("RechnungsadresseDrucken"),
                      chkRechnungsadresse->isChecked() ? QStringLiteral("T") : QStringLiteral("F"), Boolean,
                      QStringLiteral("RechnungsadresseDrucken"), true, true,
                      QStringLiteral("RechnungsadresseDrucken"));
        return printThroughForm(formKey, PlanPrintStatements::NoticeStatement(variant, Auswahl()), &variables,
                                true);
    } catch (const AppError& error) {
        // An error is reported here and then looks to the caller like a print that did not take
        // place: both give false.
        clsErrHandler::Report(error);
        return false;
    }
}

void frmTerminplanDruck::ExportTermineText() {
    try {
        clsDatabase db;
        // db stays in scope for the whole call, so the connection it lends outlives the export.
        AppointmentExport::ExportTermineText(db.GetConnection(), Auswahl());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void frmTerminplanDruck::ExportTermineMySQL() {
    try {
        clsDatabase db;
        // The target is looked up as an argument inside the try, so an AppError from reading it is
        // reported like one from the export.
        AppointmentExport::ExportTermineMySQL(db.GetConnection(), Auswahl(),
                                              AppointmentExport::ConfiguredTarget());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}
