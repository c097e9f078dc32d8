/*
 * Builds a window for choosing journeymen and days and turns its controls into one print job. The
 * constructor fills the journeyman list, computes a default range and then lays the stored
 * settings over it. Drucken reads the controls when it is called, so no separate copy of the
 * choice has to be kept in step. GeselleID reduces the radio buttons and the list to the single
 * number the statement takes. Saving and loading both go through ControlsOf, so they work on the
 * same set of controls.
 */
#include "handheld/frmElektronischeKKZeitWeg.h"

#include "core/base/Clock.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "handheld/HandheldPrints.h"
#include "reference/clsGS.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

frmElektronischeKKZeitWeg::frmElektronischeKKZeitWeg(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmElektronischeKKZeitWeg"), QString::fromUtf8("EKK - Zeit/Weg Übersicht"), 0,
                        parent) {
    const WindowLanguage::Speaks german(this, Globales::German);
    addToolbar({{"ESC", "Abbrechen", [this] { close(); }},
                {"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F4", "Drucken", [this] { Drucken(); }},
                {"F5", "Kriterien", [this] { Kriterien(); }},
                {"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }}});
    setPlainKeys({QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F11")});

    auto* journeymen = new QGroupBox(QStringLiteral("Geselle"), this);
    auto* journeymanLayout = new QVBoxLayout(journeymen);
    optGeselle[0] = new QRadioButton(QStringLiteral("alle &Gesellen"), journeymen);
    optGeselle[1] = new QRadioButton(QStringLiteral("&bestimmter Geselle:"), journeymen);
    cmbGeselle = new QComboBox(journeymen);
    for (int i = 0; i < 2; ++i) {
        optGeselle[i]->setObjectName(QStringLiteral("optGeselle_%1").arg(i));
        connect(optGeselle[i], &QRadioButton::clicked, this,
                [this] { cmbGeselle->setEnabled(optGeselle[1]->isChecked()); });
    }
    cmbGeselle->setObjectName(QStringLiteral("cmbGeselle"));
    journeymanLayout->addWidget(optGeselle[0]);
    journeymanLayout->addWidget(optGeselle[1]);
    journeymanLayout->addWidget(cmbGeselle);
    // Opens on every journeyman; the list waits for the second option.
    optGeselle[0]->setChecked(true);
    // setChecked sends no clicked signal, so the handler above has not run and the list is
    // disabled by hand.
    cmbGeselle->setEnabled(false);
    // GeselleID later reads the current item's data as the journeyman's ID, so the filling has to
    // leave it there.
    clsGS gs;
    gs.MitNummern = true;
    gs.SetContainer(cmbGeselle);
    gs.FillContainer();
    if (cmbGeselle->count() > 0)
        cmbGeselle->setCurrentIndex(0);

    auto* period = new QGroupBox(QStringLiteral("Zeitraum"), this);
    auto* periodForm = new QFormLayout(period);
    dtpZeitraumVon = dateField("dtpZeitraumVon");
    dtpZeitraumBis = dateField("dtpZeitraumBis");
    dtpTagesbeginn = new QTimeEdit(QTime(7, 0), this);
    dtpTagesbeginn->setObjectName(QStringLiteral("dtpTagesbeginn"));
    dtpTagesbeginn->setDisplayFormat(QStringLiteral("HH:mm"));
    // A click on either day label copies the first day into the last.
    const auto dayLabel = [this](const char* text) {
        // A flat button instead of a plain label, because it must take clicks. It also brings its
        // mnemonic: Alt+T or Alt+A copies the date just as the mouse does.
        auto* label = new QPushButton(QString::fromUtf8(text), this);
        label->setFlat(true);
        connect(label, &QPushButton::clicked, this, [this] { dtpZeitraumBis->setDate(dtpZeitraumVon->date()); });
        return label;
    };
    periodForm->addRow(dayLabel("&Tag von"), dtpZeitraumVon);
    periodForm->addRow(dayLabel("T&ag bis"), dtpZeitraumBis);
    periodForm->addRow(QStringLiteral("Tagesbeginn"), dtpTagesbeginn);

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());

    auto* top = new QHBoxLayout;
    top->addWidget(journeymen);
    top->addWidget(period);
    mainLayout()->addLayout(top);
    mainLayout()->addWidget(criteria);

    Globales::RestoreWindowPos(this);
    // The computed range is set before the settings are loaded. In the other order it would
    // overwrite a stored range.
    const auto [first, last] = HandheldPrints::PreviousMonth(Clock::today());
    dtpZeitraumVon->setDate(first);
    dtpZeitraumBis->setDate(last);
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    enableDesignerChord();
}

void frmElektronischeKKZeitWeg::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

qint64 frmElektronischeKKZeitWeg::GeselleID() const {
    // An empty list has the current index -1. Even with the second option chosen the result is
    // then 0, the value for everyone.
    if (!optGeselle[1]->isChecked() || cmbGeselle->currentIndex() < 0)
        return 0;
    return cmbGeselle->currentData().toLongLong();
}

bool frmElektronischeKKZeitWeg::Drucken() {
    using namespace ReportEngine::ValueType;
    clsLLVariablen variables;
    const auto add = [&variables](const QString& name, const QVariant& value, int type, bool field) {
        variables.Add(name, value, type, name, true, field, name);
    };
    add(QStringLiteral("Tag_Von"), dtpZeitraumVon->date(), Date, true);
    add(QStringLiteral("Tag_Bis"), dtpZeitraumBis->date(), Date, true);
    // The report gets a date with a time, so the start of the day is put on the first day: 1 March
    // and 07:00 become 1 March, 07:00.
    add(QStringLiteral("TagesBeginn"), QDateTime(dtpZeitraumVon->date(), dtpTagesbeginn->time()), Date, true);
    const QStringList texts = KriterienTexte();
    // Nine names are handed over, Selektion01 to Selektion09, however many criteria are set.
    // value() gives an empty text beyond the end of the list, so with two criteria the names from
    // Selektion03 on are still defined, but empty.
    for (int i = 1; i <= 9; ++i)
        add(QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0')), texts.value(i - 1), Text, false);

    const QString key = QStringLiteral("EKK Weg-Zeit");
    // The report receives a pointer to the local variables, which stay alive for the whole call.
    // The same key picks the form and builds the message for a missing one.
    return HandheldPrints::PrintForm(
        {.formKey = key,
         .sql = HandheldPrints::RouteTimeStatement(
             {dtpZeitraumVon->date(), dtpZeitraumBis->date(), GeselleID(), KriterienBedingungen()}),
         .dataset = QStringLiteral("EKKZeitWeg"),
         .variables = &variables,
         .msDate = true,
         .missingMessage = HandheldPrints::NoFormMessage(key)},
        designer());
}
