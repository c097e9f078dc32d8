/*
 * Lets the user choose a year, a month range, a customer range and criteria, has the services not
 * performed there priced, and prints them. Drucken is the whole path: it checks that a form
 * exists, copies the inputs into one Settings, lets a NotPerformedReport calculate and builds the
 * print from the same Settings. The member report_ points to the report while it calculates and is
 * null otherwise; the cancel button, closeEvent and a second Drucken all decide by it.
 */
#include "tariff/frmBerechnungNDLeist.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "services/ServicePrint.h"
#include "tariff/NotPerformedReport.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmBerechnungNDLeist::frmBerechnungNDLeist(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmBerechnungNDLeist"),
                        QString::fromUtf8("Auswertung der nicht durchgeführten Leistungen"), 288, parent) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"ESC", "Abbrechen", [this] { close(); }},
                {"F4", "Druck der Auswertung", [this] { Drucken(); }},
                {"F5", "Selektion", [this] { Kriterien(); }},
                {"F11", "Einstellungen speichern",
                 [this] { Globales::SaveControlsToRegistry(Globales::ControlsOf(this)); }}});
    setPlainKeys({QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F11")});

    // The period starts as the whole previous year: opened in 2025, the three edits hold
    // 2024-01-01, 2024-01-01 and 2024-12-01.
    const int previous = Clock::today().year() - 1;
    auto* period = new QGroupBox(QStringLiteral("Zeitraum"), this);
    dtpJahr = new TypedDateEdit(QDate(previous, 1, 1), period);
    dtpJahr->setObjectName(QStringLiteral("dtpJahr"));
    dtpJahr->setDisplayFormat(QStringLiteral("yyyy"));
    // The two month edits carry a year as well, but Drucken reads just their month; the year comes
    // from dtpJahr alone.
    dtpMonatVon = new TypedDateEdit(QDate(previous, 1, 1), period);
    dtpMonatVon->setObjectName(QStringLiteral("dtpMonatVon"));
    dtpMonatBis = new TypedDateEdit(QDate(previous, 12, 1), period);
    dtpMonatBis->setObjectName(QStringLiteral("dtpMonatBis"));
    for (QDateEdit* month : {dtpMonatVon, dtpMonatBis})
        month->setDisplayFormat(QStringLiteral("MM"));
    auto* periodForm = new QFormLayout(period);
    periodForm->addRow(QStringLiteral("&Jahr"), dtpJahr);
    periodForm->addRow(QStringLiteral("&Monat von"), dtpMonatVon);
    periodForm->addRow(QStringLiteral("M&onat bis"), dtpMonatBis);

    auto* customers = new QGroupBox(QStringLiteral("Kundenbereich"), this);
    (new QFormLayout(customers))
        ->addRow(QStringLiteral("Kundennummer &von"),
                 customerRangeRow(QStringLiteral("Controls\\LNRKundenStat"), QStringLiteral("KundeVon"),
                                  QStringLiteral("KundeBis")));

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());

    frmFortschritt = new QGroupBox(QStringLiteral("Fortschritt"), this);
    frmFortschritt->setObjectName(QStringLiteral("frmFortschritt"));
    lblKunde = new QLabel(QStringLiteral("Aktuell bearbeiteter Kunde"), frmFortschritt);
    lblKunde->setObjectName(QStringLiteral("lblKunde"));
    pbGesamt = new QProgressBar(frmFortschritt);
    pbGesamt->setObjectName(QStringLiteral("pbGesamt"));
    pbEinzelFortschritt = new QProgressBar(frmFortschritt);
    pbEinzelFortschritt->setObjectName(QStringLiteral("pbEinzelFortschritt"));
    Command1 = new QPushButton(QStringLiteral("Abbrechen"), frmFortschritt);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Without a running report the click does nothing. During a run it passes the request on to
    // the report; the clean-up stays with Drucken once Berechne has returned.
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (report_)
            report_->Cancel();
    });
    auto* progress = new QGridLayout(frmFortschritt);
    progress->addWidget(lblKunde, 0, 0, 1, 2);
    progress->addWidget(new QLabel(QStringLiteral("Gesamtfortschritt:"), frmFortschritt), 1, 0);
    progress->addWidget(pbGesamt, 1, 1);
    progress->addWidget(new QLabel(QStringLiteral("Fortschritt aktueller Kunde:"), frmFortschritt), 2, 0);
    progress->addWidget(pbEinzelFortschritt, 2, 1);
    progress->addWidget(Command1, 3, 1, Qt::AlignRight);
    // Disabling the box disables its children too, Command1 included. Drucken enables it for the
    // length of the calculation.
    frmFortschritt->setEnabled(false);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(period);
    left->addWidget(customers);
    top->addLayout(left);
    top->addWidget(criteria);
    mainLayout()->addLayout(top);
    mainLayout()->addWidget(frmFortschritt);

    Globales::RestoreWindowPos(this);
    // Has to follow the creation of the controls, since it works on the controls found in this
    // window and replaces the defaults set above with saved values. F11 saves from the same set.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    enableDesignerChord();
}

frmBerechnungNDLeist::~frmBerechnungNDLeist() = default;

// A close during a run becomes a cancel and the window stays open, because Drucken is still on the
// stack and goes on to use the window's members. The user closes again once the run has ended.
void frmBerechnungNDLeist::closeEvent(QCloseEvent* event) {
    if (report_) {
        report_->Cancel();
        event->ignore();
        return;
    }
    ServiceToolWindow::closeEvent(event);
}

bool frmBerechnungNDLeist::Drucken() {
    // Refuses a second start while a calculation is going on; report_ can hold just one report.
    if (report_)
        return false;
    const QString key = NotPerformedReport::kFormKey;
    try {
        // Checked before the calculation, so that no run is started whose result could not be
        // printed.
        if (!clsFormulare().Item(key)) {
            Globales::ShowGermanMessage(QStringLiteral("Für den Druck '") + key +
                                            QStringLiteral("' wurde noch kein Formular hinterlegt!"),
                                        MsgStyle::Information, QString());
            return false;
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    // Taken once and used for the calculation, the print variables and the print statement, so all
    // three describe the same selection even if a field changes in between.
    NotPerformedReport::Settings settings{.KNRVon = txtKNRVon->text(),
                                          .KNRBis = txtKNRBis->text(),
                                          .Kriterien = KriterienBedingungen(),
                                          .KriterienTexte = KriterienTexte(),
                                          .Jahr = dtpJahr->date().year(),
                                          .MonatVon = dtpMonatVon->date().month(),
                                          .MonatBis = dtpMonatBis->date().month()};
    clsDatabase db;
    // Declared after db, so it is destroyed before the database it works on. The member report_
    // borrows this local object and doesn't own it.
    NotPerformedReport report(db);
    report_ = &report;
    frmFortschritt->setEnabled(true);
    pbGesamt->setValue(0);
    // n counts from 1 and the bar shows the customers already finished: customer 3 of 8 gives 2 *
    // 100 / 8 = 25. The max keeps a total of 0 from dividing by zero. The last customer stays
    // below 100, which is set after a complete run.
    connect(&report, &NotPerformedReport::Kunde, this,
            [this](int n, int m) { pbGesamt->setValue((n - 1) * 100 / std::max(m, 1)); });
    connect(&report, &NotPerformedReport::KundeFortschritt, pbEinzelFortschritt, &QProgressBar::setValue);
    bool complete = false;
    // An AppError is reported here and leaves complete false, so the lines below still reset the
    // window and nothing is printed.
    try {
        complete = report.Berechne(settings);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    // Has to be null before the local report goes out of scope; from here on closeEvent lets the
    // window close again.
    report_ = nullptr;
    frmFortschritt->setEnabled(false);
    if (!complete)
        return false;
    pbGesamt->setValue(100);
    clsLLVariablen variables;
    NotPerformedReport::AddVariables(variables, settings);
    const bool design = designer()->Armed();
    const bool printed = ServicePrint::Print({.formKey = key,
                                              .sql = NotPerformedReport::PrintStatement(settings),
                                              .dataset = NotPerformedReport::kDataset,
                                              .variables = &variables,
                                              .design = design});
    // The designer stays armed when the print did not succeed, so the next attempt opens in design
    // mode again.
    if (design && printed)
        designer()->Disarm();
    return printed;
}
