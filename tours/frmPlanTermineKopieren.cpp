/*
 * Builds the tool window that turns a tour year, a date range and an overwrite rule into one
 * request, then counts or copies the planned months it matches. The input fields are the only
 * state: Auswahl reads them afresh for F7 and for Enter, so a count tells about the copy only
 * while the fields stay the same. Both actions run datesTyped first, because a refused date must
 * stop them before PlannedDatesFromTours is called.
 */
#include "tours/frmPlanTermineKopieren.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Front part shared by the tags of this window; a setting name, a semicolon and a default follow.
// In 2025 the start date's tag ends in DatumVon;01.01.2025.
const QString kSection = QStringLiteral("RG;Controls\\TerminKopierenPlanSoll;");

} // namespace

frmPlanTermineKopieren::frmPlanTermineKopieren(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmPlanTermineKopieren"),
                        LangText{"Plantermine -> Solltermine kopieren", "date previste su date dovute"}.text(), 260,
                        parent) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F7", "Anzahl der kopierten Termine", [this] { AnzahlErmitteln(); }},
                {"F11", "Einstellungen speichern",
                 [this] { Globales::SaveControlsToRegistry(Globales::ControlsOf(this)); }},
                {"ENTER", "Termine kopieren", [this] { TermineKopieren(); }},
                {"ESC", "Abbrechen", [this] { close(); }}});
    setPlainKeys({QStringLiteral("F7"), QStringLiteral("F11")});

    // Before any settings are saved: this year's tour dates, none overwritten.
    const int year = Clock::today().year();
    const auto dayOfThisYear = [year](int month, int day) {
        return QDate(year, month, day).toString(QStringLiteral("dd.MM.yyyy"));
    };
    txtKehrtourJahr = new QSpinBox(this);
    txtKehrtourJahr->setObjectName(QStringLiteral("txtKehrtourJahr"));
    // The range has to come before the value: a new QSpinBox stops at 99, so setting 2025 first
    // would leave 99.
    txtKehrtourJahr->setRange(1900, 2999);
    txtKehrtourJahr->setValue(year);
    txtKehrtourJahr->setProperty("tag", QString(kSection + QStringLiteral("KehrtourJahr;%1").arg(year)));
    dtpVonDatum = dateField("dtpVonDatum", kSection + QStringLiteral("DatumVon;") + dayOfThisYear(1, 1));
    dtpBisDatum =
        dateField("dtpBisDatum", kSection + QStringLiteral("DatumBis;") + dayOfThisYear(12, 31));
    // Each row holds label, setting name and default. The row number becomes the index in
    // optUeberschreiben, which Auswahl reads as 0 for All, 1 for IfOlder and 2 for Never, so
    // reordering rows means changing that mapping too.
    const char* const options[3][3] = {{"bestehende Soll-Termine überschreiben", "STUeber", "False"},
                                       {"Soll-Termine überschreiben nur wenn älter als:", "STAelter", "False"},
                                       {"Soll-Termine nicht überschreiben", "STNicht", "True"}};
    for (int i = 0; i < 3; ++i) {
        optUeberschreiben[i] = new QRadioButton(QString::fromUtf8(options[i][0]), this);
        optUeberschreiben[i]->setObjectName(QStringLiteral("optUeberschreiben%1").arg(i));
        optUeberschreiben[i]->setProperty("tag", QString(kSection + QString::fromLatin1(options[i][1]) +
                                                         QLatin1Char(';') + QString::fromLatin1(options[i][2])));
    }
    optUeberschreiben[2]->setChecked(true);
    DTPicker3 = dateField("DTPicker3", kSection + QStringLiteral("STDatum;") + dayOfThisYear(1, 1));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Kehrtour-Jahr"), txtKehrtourJahr);
    auto* range = new QHBoxLayout;
    range->addWidget(dtpVonDatum);
    auto* until = new QLabel(QStringLiteral("&bis"), this);
    until->setBuddy(dtpBisDatum);
    range->addWidget(until);
    range->addWidget(dtpBisDatum);
    form->addRow(QStringLiteral("Plan-Termine           von"), range);
    auto* choices = new QGroupBox(this);
    // Adding the three buttons to this layout makes them children of the group box. Qt keeps radio
    // buttons with the same parent exclusive, so checking one clears the other two.
    auto* choiceLayout = new QVBoxLayout(choices);
    choiceLayout->addWidget(optUeberschreiben[0]);
    auto* older = new QHBoxLayout;
    older->addWidget(optUeberschreiben[1]);
    older->addWidget(DTPicker3);
    choiceLayout->addLayout(older);
    choiceLayout->addWidget(optUeberschreiben[2]);
    mainLayout()->addLayout(form);
    mainLayout()->addWidget(choices);
    mainLayout()->addStretch();

    Globales::RestoreWindowPos(this);
    // The saved year, dates and choice come back.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // Connected only after the settings are loaded; otherwise restoring a start date could replace
    // the saved tour year. From then on a new valid start date sets the year, 15.03.2026 giving
    // 2026, and the year can still be changed alone.
    connect(dtpVonDatum, &DateInput::dateChanged, this, [this](const QDate& from) {
        if (from.isValid())
            txtKehrtourJahr->setValue(from.year());
    });
}

PlannedDatesFromTours::Request frmPlanTermineKopieren::Auswahl() const {
    using PlannedDatesFromTours::Overwrite;
    const Overwrite overwrite = optUeberschreiben[0]->isChecked()   ? Overwrite::All
                                : optUeberschreiben[1]->isChecked() ? Overwrite::IfOlder
                                                                    : Overwrite::Never;
    return {txtKehrtourJahr->value(), dtpVonDatum->date(), dtpBisDatum->date(), overwrite, DTPicker3->date()};
}

// A typed text that is no date counts and copies nothing.
bool frmPlanTermineKopieren::datesTyped() {
    // Stops at the first refused field. DTPicker3 must hold a date too, even when its option is
    // not checked, since Auswahl passes it on in every case.
    for (DateInput* date : {dtpVonDatum, dtpBisDatum, DTPicker3})
        if (!date->acceptInput())
            return false;
    return true;
}

long frmPlanTermineKopieren::AnzahlErmitteln() {
    if (!datesTyped())
        return -1;
    Globales::MouseBusy(); // all customers' planned months: a moment
    const long count = PlannedDatesFromTours::Count(Auswahl());
    // The pointer goes back to normal before the message box opens. A result of 0 or below brings
    // no message here and is simply returned.
    Globales::MouseNormal();
    if (count > 0)
        Globales::ShowGermanMessage(QStringLiteral("Mit den aktuellen Einstellungen werden ") +
                                        QString::number(count) +
                                        QString::fromUtf8(" Soll-Leistungen geändert."),
                                    MsgStyle::Information, QString());
    return count;
}

long frmPlanTermineKopieren::TermineKopieren() {
    if (!datesTyped())
        return -1;
    Globales::MouseBusy();
    const long changed = PlannedDatesFromTours::Copy(Auswahl());
    Globales::MouseNormal();
    // Unlike the count, a copy that changed nothing is reported as well, with 0 in the text; only
    // a negative result skips this message.
    if (changed >= 0)
        Globales::ShowGermanMessage(QStringLiteral("Es wurden ") + QString::number(changed) +
                                        QString::fromUtf8(" Soll-Leistungen geändert!"),
                                    MsgStyle::Information, QString());
    return changed;
}
