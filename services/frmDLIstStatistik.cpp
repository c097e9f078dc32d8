/*
 * Collects a customer range, a period, a service number range, a grouping and criteria, and prints
 * the turnover statistic from them. The constructor tags the controls with their registry place,
 * loads the stored values and then sets the period itself. Drucken gathers the controls into one
 * request, from which both the SQL statement and the range shown on the report are made.
 * EinstellungenSpeichern writes the tagged controls back.
 */
#include "services/frmDLIstStatistik.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "customers/CustomerTurnover.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "services/ServicePrint.h"
#include "services/TurnoverStatistics.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Registry section of the period, the service numbers and the grouping; the customer range is kept
// in a section of its own.
const QString kSettings = QStringLiteral("Controls\\LeistStat");
} // namespace

frmDLIstStatistik::frmDLIstStatistik(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmDLIstStatistik"), QStringLiteral("Umsatzstatistik (IST-Leistungen)"),
                        294, parent) {
    addToolbar({{"ESC", "Abbrechen", [this] { close(); }},
                {"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F4", "Drucken", [this] { Drucken(); }},
                {"F5", "Kriterien", [this] { Kriterien(); }},
                {"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }},
                {"ENTER", "", [] {}}});
    setPlainKeys({QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F11")});
    // The ENTER entry has no text and an empty handler, so its button would be a blank one in the
    // toolbar.
    if (QAction* enter = button(QStringLiteral("ENTER")))
        enter->setVisible(false);

    auto* customers = new QGroupBox(QStringLiteral("Kundenbereich"), this);
    auto* customerForm = new QFormLayout(customers);
    customerForm->addRow(QStringLiteral("Kundennummer &von"),
                         customerRangeRow(QStringLiteral("Controls\\LNRKundenStat"), QStringLiteral("KundeVon"),
                                          QStringLiteral("KundeBis")));

    auto* period = new QGroupBox(QStringLiteral("Zeitraum"), this);
    auto* periodForm = new QFormLayout(period);
    dtpVon = new TypedDateEdit(this);
    dtpBis = new TypedDateEdit(this);
    dtpVon->setObjectName(QStringLiteral("dtpVon"));
    dtpBis->setObjectName(QStringLiteral("dtpBis"));
    // The tag names the registry section and the value name, here
    // "RG;Controls\LeistStat;DatumVon;". It must be set before the controls are loaded at the end
    // of the constructor.
    dtpVon->setProperty("tag", QStringLiteral("RG;%1;DatumVon;").arg(kSettings));
    dtpBis->setProperty("tag", QStringLiteral("RG;%1;DatumBis;").arg(kSettings));
    for (QDateEdit* date : {dtpVon, dtpBis})
        date->setDisplayFormat(QStringLiteral("yyyy/MM"));
    periodForm->addRow(QStringLiteral("Von Jahr/Monat"), dtpVon);
    periodForm->addRow(QStringLiteral("Bis Jahr/Monat"), dtpBis);

    auto* services = new QGroupBox(QStringLiteral("Leistungsnummernbereich"), this);
    auto* serviceForm = new QFormLayout(services);
    txtLNRVon = serviceNumberBox("txtLNRVon", "0000", kSettings, QStringLiteral("LNRVon"));
    txtLNRBis = serviceNumberBox("txtLNRBis", "9999", kSettings, QStringLiteral("LNRBis"));
    serviceForm->addRow(QStringLiteral("Leistungsnr. von"), txtLNRVon);
    serviceForm->addRow(QStringLiteral("bis"), txtLNRBis);

    auto* grouping = new QGroupBox(this);
    auto* groupingLayout = new QVBoxLayout(grouping);
    const char* const texts[] = {"Gruppieren 1. Stelle (1xxx) ", "Gruppieren 2 Stellen (11xx) ",
                                 "Gruppieren 3 Stellen (111x) ", "Nicht Gruppieren (1111) "};
    for (int i = 0; i < 4; ++i) {
        Option1[i] = new QRadioButton(QString::fromLatin1(texts[i]), grouping);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // For i = 0 the tag ends in "optGrupp0;-1", for the others in 0, which agrees with the
        // first option being the one checked below.
        Option1[i]->setProperty("tag",
                                QStringLiteral("RG;%1;optGrupp%2;%3").arg(kSettings).arg(i).arg(i == 0 ? -1 : 0));
        groupingLayout->addWidget(Option1[i]);
    }
    // Set before the registry load, so that a stored choice can still replace it.
    Option1[0]->setChecked(true);

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(customers);
    left->addWidget(period);
    left->addWidget(services);
    top->addLayout(left);
    top->addWidget(grouping);
    mainLayout()->addLayout(top);
    mainLayout()->addWidget(criteria);

    Globales::RestoreWindowPos(this);
    // Runs after the controls have their names and tags; a control created or tagged later would
    // miss its stored value.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // The period is the previous year on every opening.
    const int previous = Clock::today().year() - 1;
    // Must follow the registry load, which could otherwise put a stored period back. Opened in
    // 2025, the window shows 2024/01 to 2024/12.
    dtpVon->setDate(QDate(previous, 1, 1));
    dtpBis->setDate(QDate(previous, 12, 31));
    enableDesignerChord();
}

void frmDLIstStatistik::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

int frmDLIstStatistik::Gruppierung() const {
    // The index plus one is the number of leading digits kept: the second option gives 2, so 1123
    // counts under 11xx. The fourth option, or none checked, falls through to 4.
    for (int i = 0; i < 3; ++i)
        if (Option1[i]->isChecked())
            return i + 1;
    return 4;
}

bool frmDLIstStatistik::Drucken() {
    TurnoverStatistics::Request request;
    // Only year and month of the two dates go in, so the days 1 and 31 set by the constructor have
    // no effect here.
    request.period = CustomerTurnover::Ordered(
        {dtpVon->date().year(), dtpVon->date().month(), dtpBis->date().year(), dtpBis->date().month()});
    // The limits 0 and 9999 match the presets 0000 and 9999 of the two boxes.
    request.serviceFrom = ServiceNumberOf(txtLNRVon, 0);
    request.serviceTo = ServiceNumberOf(txtLNRBis, 9999);
    request.knrFrom = txtKNRVon->text();
    request.knrTo = txtKNRBis->text();
    request.criteria = KriterienBedingungen();
    request.grouping = Gruppierung();

    using namespace ReportEngine::ValueType;
    clsLLVariablen variables;
    const auto add = [&variables](const QString& name, const QVariant& value, int type) {
        variables.Add(name, value, type, name, true, true, name);
    };
    // Takes the period from the request and not from the pickers, so the report shows the same
    // range the statement uses.
    CustomerTurnover::AddRangeVariables(variables, txtKNRVon->text(), txtKNRBis->text(), txtLNRVon->text(),
                                        txtLNRBis->text(), request.period);
    add(QStringLiteral("LNRGruppierung"), request.grouping, Number);
    const QStringList texts = KriterienTexte();
    // Defines Selektion01 to Selektion09 whatever the number of criteria: value() gives an empty
    // text past the end of the list. With two criteria, 03 to 09 are empty.
    for (int i = 1; i <= 9; ++i)
        add(QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0')), texts.value(i - 1), Text);

    const QString key = QStringLiteral("Umsatz-IST-Leistungs-Statistik");
    // Read before the print and used again after it, so design mode is switched off only if this
    // print used it.
    const bool design = designer()->Armed();
    const bool printed =
        ServicePrint::Print({.formKey = key,
                             .sql = TurnoverStatistics::Statement(request),
                             .dataset = QStringLiteral("ISTStatistik"),
                             .variables = &variables,
                             .design = design,
                             .missingMessage = QString::fromUtf8("Für den Druck '") + key +
                                               QStringLiteral("' wurde noch kein Formular hinterlegt!"),
                             .missingLanguage = Globales::German});
    if (design)
        designer()->Disarm();
    return printed;
}
