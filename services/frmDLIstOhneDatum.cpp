/*
 * Lets the user choose one month or the months up to a month, plus a customer range, and turns the
 * choice into a report. The constructor wires two radio buttons to one date picker each. Drucken
 * reads the picker that belongs to the checked button and hands the statement and the report
 * variables to the shared service print.
 */
#include "services/frmDLIstOhneDatum.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/expression/clsStringFunktionen.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "services/ServiceChecks.h"
#include "services/ServicePrint.h"

#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>

frmDLIstOhneDatum::frmDLIstOhneDatum(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmDLIstOhneDatum"),
                        LangText{"IST-Leistungen ohne Datum", "prestazioni rese senza data"}.text(), 253,
                        parent) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }, "Aiuto"},
                {"F4", "Drucken", [this] { Drucken(); }, "Stampa"},
                {"ESC", "Abbrechen", [this] { close(); }, "Annulla"}});
    setPlainKeys({QStringLiteral("F4")});
    const QDate today = Clock::today();
    // The pickers show and deliver only year and month, so the day is fixed at 1, which exists in
    // each month.
    const QDate firstOfMonth(today.year(), today.month(), 1);
    optJahrMonat = new QRadioButton(LangText{"Für &Jahr/Monat", "Per &anno/mese"}.text(), this);
    optJahrBisMonat =
        new QRadioButton(LangText{"Für &Jahr/bis Monat", "Per anno/&fino al mese"}.text(), this);
    dtpDLIstJahrMonat = new TypedDateEdit(firstOfMonth, this);
    dtpDLIstJahrBisMonat = new TypedDateEdit(firstOfMonth, this);
    for (QDateEdit* month : {dtpDLIstJahrMonat, dtpDLIstJahrBisMonat})
        month->setDisplayFormat(QStringLiteral("yyyy/MM"));
    // One connection serves both buttons: they share a parent and exclude each other, so choosing
    // the second switches the first off and calls this with false.
    connect(optJahrMonat, &QRadioButton::toggled, this, [this](bool on) {
        dtpDLIstJahrMonat->setEnabled(on);
        dtpDLIstJahrBisMonat->setEnabled(!on);
    });
    // Checked after the connect, so that the toggle also disables the second picker; done earlier,
    // both would start enabled.
    optJahrMonat->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow(optJahrMonat, dtpDLIstJahrMonat);
    form->addRow(optJahrBisMonat, dtpDLIstJahrBisMonat);
    form->addRow(LangText{"&Kundennummer von", "&Numero cliente da"}.text(), customerRangeRow());
    mainLayout()->addLayout(form);
    enableDesignerChord();
    Globales::RestoreWindowPos(this);
}

bool frmDLIstOhneDatum::Drucken() {
    const QString key = QStringLiteral("Kunden IST-Leistung ohne Datum");
    const bool upTo = optJahrBisMonat->isChecked();
    // With the second button and 2024/05 the statement gets year 2024, month 5 and upTo true; with
    // the first button, the same values and false.
    const QDate chosen = upTo ? dtpDLIstJahrBisMonat->date() : dtpDLIstJahrMonat->date();
    clsLLVariablen variables;
    using namespace ReportEngine::ValueType;
    const auto add = [&variables](const QString& name, const QVariant& value, int type) {
        variables.Add(name, value, type, name, true, true, name);
    };
    add(QStringLiteral("Monat"), QString::number(chosen.month()), Text);
    add(QStringLiteral("Jahr"), QString::number(chosen.year()), Text);
    add(QStringLiteral("Infozeilen"), QStringLiteral("T"), Boolean);
    add(QStringLiteral("InfozeilenAnzahl"), 1, Number);
    add(QStringLiteral("Leistungen"), QStringLiteral("F"), Boolean);
    // Read once before printing, so the print and the disarming below follow the same state.
    const bool design = designer()->Armed();
    const bool printed = ServicePrint::Print(
        {.formKey = key,
         .sql = ServiceChecks::WithoutDateStatement({txtKNRVon->text(), txtKNRBis->text(), {}}, chosen.year(),
                                                    chosen.month(), upTo),
         .dataset = QStringLiteral("Kunden"),
         .variables = &variables,
         .msDate = true,
         .design = design,
         .missingMessage = clsStringFunktionen().sprintf(
             QString::fromUtf8("Sie haben kein Formular für '[*]' hinterlegt!"), {key}),
         .missingStyle = MsgStyle::Exclamation,
         .missingLanguage = Globales::German});
    // Arming counts for one print: the next F4 prints normally again.
    if (design)
        designer()->Disarm();
    return printed;
}
