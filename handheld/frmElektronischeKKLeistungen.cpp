/*
 * Prints the customers whose planned months are done, or those still open, for a year and month
 * range. The service window base supplies the toolbar, the customer range and the criteria list;
 * the period and the done/open choice are added here. The constructor sets defaults and then loads
 * stored settings over them. DruckLeistungskontrolle reads the controls afresh at each print,
 * builds the statement and the report variables from them and passes both to PrintForm. Settings
 * are written by EinstellungenSpeichern, which F11 calls.
 */
#include "handheld/frmElektronischeKKLeistungen.h"

#include "core/base/Clock.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "handheld/HandheldPrints.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

frmElektronischeKKLeistungen::frmElektronischeKKLeistungen(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmElektronischeKKLeistungen"),
                        QStringLiteral("EKK - Kunden erledigt/nicht erledigt"), 0, parent) {
    const WindowLanguage::Speaks german(this, Globales::German);
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"ESC", "Abbrechen", [this] { close(); }},
                {"F4", "Drucken", [this] { DruckLeistungskontrolle(); }},
                {"F5", "Selektion", [this] { Kriterien(); }},
                {"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }}});
    setPlainKeys({QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F11")});

    auto* customers = new QGroupBox(QStringLiteral("Kundenbereich"), this);
    auto* customerForm = new QFormLayout(customers);
    customerForm->addRow(QStringLiteral("Kundennummer &von"),
                         customerRangeRow(QStringLiteral("Controls\\LNRKundenStat"), QStringLiteral("KundeVon"),
                                          QStringLiteral("KundeBis")));

    auto* period = new QGroupBox(QStringLiteral("Zeitraum"), this);
    auto* periodForm = new QFormLayout(period);
    // The three pickers hold complete dates although they display only a year or a month. Printing
    // takes the year from this one and just the month from the other two, so their hidden parts
    // have no effect.
    dtpJahr = datePicker("dtpJahr", "yyyy");
    dtpMonatVon = datePicker("dtpMonatVon", "MM (MMMM)");
    dtpMonatBis = datePicker("dtpMonatBis", "MM (MMMM)");
    periodForm->addRow(QStringLiteral("&Jahr"), dtpJahr);
    periodForm->addRow(QStringLiteral("&Monat von"), dtpMonatVon);
    periodForm->addRow(QStringLiteral("M&onat bis"), dtpMonatBis);

    auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* optionLayout = new QVBoxLayout(options);
    optErledigt[0] = new QRadioButton(QStringLiteral("&Erledigte Kunden"), options);
    optErledigt[1] = new QRadioButton(QStringLiteral("&Nicht erledigte Kunden"), options);
    // Both buttons share one parent, so Qt keeps them exclusive: checking one clears the other.
    // That is why printing needs to look at the first button only.
    for (int i = 0; i < 2; ++i) {
        optErledigt[i]->setObjectName(QStringLiteral("optErledigt_%1").arg(i));
        optionLayout->addWidget(optErledigt[i]);
    }
    optErledigt[0]->setChecked(true);

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(customers);
    left->addWidget(period);
    top->addLayout(left);
    top->addWidget(options);
    mainLayout()->addLayout(top);
    mainLayout()->addWidget(criteria);

    Globales::RestoreWindowPos(this);
    // The defaults cover the whole current year: in 2025 the pickers give year 2025 and months 1
    // to 12.
    const int year = Clock::today().year();
    dtpJahr->setDate(QDate(year, 1, 1));
    dtpMonatVon->setDate(QDate(year, 1, 1));
    dtpMonatBis->setDate(QDate(year, 12, 31));
    // Must come after the defaults; the other way round they would overwrite the stored values.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    enableDesignerChord();
}

// Covers the same set of controls that the constructor loads, so both calls have to keep using
// ControlsOf(this).
void frmElektronischeKKLeistungen::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

// Collects the parameters, then the variables, and returns what PrintForm reports. With 2024 in
// the year picker and March and May in the month pickers it asks for months 3 to 5 of 2024, even
// if the month pickers hold dates in another year.
bool frmElektronischeKKLeistungen::DruckLeistungskontrolle() {
    HandheldPrints::ServiceControl s;
    s.jahr = dtpJahr->date().year();
    s.monatVon = dtpMonatVon->date().month();
    s.monatBis = dtpMonatBis->date().month();
    s.erledigt = optErledigt[0]->isChecked();
    // The customer numbers are passed on as typed; nothing here parses them or fills in an open
    // end.
    s.knrVon = txtKNRVon->text();
    s.knrBis = txtKNRBis->text();
    // The criteria are used twice: here as conditions for the statement, and below as readable
    // texts for the form.
    s.criteria = KriterienBedingungen();

    using namespace ReportEngine::ValueType;
    clsLLVariablen variables;
    const auto add = [&variables](const QString& name, const QVariant& value, int type, const QString& key,
                                  bool field) { variables.Add(name, value, type, key, true, field); };
    const QString yearKey = QStringLiteral("Jahr_Von");
    add(QStringLiteral("Jahr"), s.jahr, Number, yearKey, true);
    add(QStringLiteral("Monat_Von"), s.monatVon, Number, yearKey, true);
    add(QStringLiteral("Monat_Bis"), s.monatBis, Number, yearKey, true);
    add(QStringLiteral("Erledigt"), s.erledigt ? QStringLiteral("T") : QStringLiteral("F"), Boolean,
        QStringLiteral("Erledigt"), true);
    const QStringList texts = KriterienTexte();
    // The form gets nine texts, Selektion01 to Selektion09, however many criteria are chosen.
    // value() returns an empty string past the end of the list, so with two criteria 03 to 09 are
    // still defined but blank. A tenth text would not be handed over.
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0'));
        add(name, texts.value(i - 1), Text, name, false);
    }

    // One key names both the form and the message for a missing form, so the two cannot drift
    // apart.
    const QString key = QStringLiteral("EKK Leistungskontrolle");
    return HandheldPrints::PrintForm({.formKey = key,
                                      .sql = HandheldPrints::ServiceControlStatement(s),
                                      .dataset = QStringLiteral("EKK"),
                                      .variables = &variables,
                                      .msDate = false,
                                      .missingMessage = HandheldPrints::NoFormMessage(key)},
                                     designer());
}
