/*
 * Moves planned service dates from an origin date to a target date, optionally limited to a date
 * range and with a weekday correction. The window gathers the settings, while an embedded
 * HolidayPanel keeps the holiday entries that the run also receives. Enter counts the affected
 * dates, asks for confirmation and only then starts PlannedDateShift. The public holiday methods
 * pass straight through to the panel.
 */
#include "services/frmTermineKopierenSoll.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "services/PlannedDateShift.h"
#include "services/ProgressWithCancel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

frmTermineKopierenSoll::frmTermineKopierenSoll(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmTermineKopierenSoll"),
                        LangText{"Kopieren Soll-Termine", "date previste prossimo anno"}.text(), 269, parent) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"ENTER", "Termine kopieren", [this] { TermineVerschieben(); }},
                {"ESC", "Abbrechen", [this] { close(); }},
                {"F11", "Einstellungen speichern",
                 [this] { Globales::SaveControlsToRegistry(Globales::ControlsOf(this)); }}});
    setPlainKeys({QStringLiteral("F11")});

    dtpVon = dateField("dtpVon", QStringLiteral("RG;Controls\\Soll-Termine;Ursprungsdatum;"));
    dtpDatumZiel =
        dateField("dtpDatumZiel", QStringLiteral("RG;Controls\\Soll-Termine;Zieldatum;"));
    chkZwischenDatum = new QCheckBox(QStringLiteral("Nur folgende Soll-Termine kopieren"), this);
    chkZwischenDatum->setObjectName(QStringLiteral("chkZwischenDatum"));
    chkZwischenDatum->setProperty("tag", QStringLiteral("RG;Controls\\KopierenSollTermine;NurTermine;0"));
    dtpSelVon =
        dateField("dtpSelVon", QStringLiteral("RG;Controls\\Plan-Termine;SollTermineVon;"));
    dtpSelBis =
        dateField("dtpSelBis", QStringLiteral("RG;Controls\\Plan-Termine;SollTermineBis;"));
    chkWochentag = new QCheckBox(
        QStringLiteral("Wochentagskorrektur aktivieren (Samstag -> Freitag und Sonntag -> Montag)"), this);
    chkWochentag->setObjectName(QStringLiteral("chkWochentag"));
    chkWochentag->setProperty("tag", QStringLiteral("RG;Controls\\KopierenSollTermine;WTagsKorr;0"));
    auto* between = new QLabel(QStringLiteral("zwischen"), this);
    auto* andLabel = new QLabel(QStringLiteral("und"), this);
    // The labels are local pointers and are captured by value, because the handler runs long after
    // the constructor has returned. The labels themselves live on as children of the window.
    connect(chkZwischenDatum, &QCheckBox::toggled, this, [=, this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{dtpSelVon, dtpSelBis, between, andLabel})
            w->setEnabled(on);
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ursprungsdatum"), dtpVon);
    form->addRow(QStringLiteral("Zieldatum"), dtpDatumZiel);
    form->addRow(chkZwischenDatum);
    auto* range = new QHBoxLayout;
    range->addWidget(between);
    range->addWidget(dtpSelVon);
    range->addWidget(andLabel);
    range->addWidget(dtpSelBis);
    form->addRow(range);
    form->addRow(chkWochentag);

    holidays_ = new HolidayPanel(this);
    // These members point at the panel's own controls, so that they can be reached through this
    // window as well. The panel must exist before they are set, and it has to stay alive as long
    // as they are used.
    List1 = holidays_->List1;
    cmdDelete = holidays_->cmdDelete;
    dtpDatumVerschiebung = holidays_->dtpDatumVerschiebung;
    txtTage = holidays_->txtTage;
    cmbVerschiebung = holidays_->cmbVerschiebung;
    txtBeschreibung = holidays_->txtBeschreibung;
    cmdAdd = holidays_->cmdAdd;

    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addWidget(holidays_);
    mainLayout()->addLayout(columns);

    Globales::RestoreWindowPos(this);
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    const int year = Clock::today().year();
    // The dates are set after the stored settings are loaded and therefore replace stored ones.
    // Opened in 2025, the window starts with origin 2025-01-01, target 2026-01-01 and a selection
    // from 2025-01-01 to 2025-12-31.
    dtpVon->setDate(QDate(year, 1, 1));
    dtpDatumZiel->setDate(QDate(year + 1, 1, 1));
    dtpSelVon->setDate(QDate(year, 1, 1));
    dtpSelBis->setDate(QDate(year, 12, 31));
    dtpDatumVerschiebung->setDate(QDate(year + 1, 1, 1));
    // Loading fires toggled only if it changes the check box. When the box stays unticked the
    // handler has not run, so the range fields and their labels are brought in line here.
    const bool onlyRange = chkZwischenDatum->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{dtpSelVon, dtpSelBis, between, andLabel})
        w->setEnabled(onlyRange);
    holidays_->FollowYearOf(dtpDatumZiel);
}

void frmTermineKopierenSoll::FeiertageAnzeigen(int jahr) {
    holidays_->ShowYear(jahr);
}

bool frmTermineKopierenSoll::FeiertagHinzufuegen() {
    return holidays_->AddEntry();
}

bool frmTermineKopierenSoll::FeiertagLoeschen() {
    return holidays_->RemoveEntry();
}

// Returns the number of changed dates, or -1 when the count failed, the user declined, or the run
// failed or was cancelled.
long frmTermineKopierenSoll::TermineVerschieben() {
    // The values are matched by position: origin, target, range switch, range start, range end,
    // weekday correction. Four of them are dates, so swapping two would still compile.
    PlannedDateShift::Request request{dtpVon->date(), dtpDatumZiel->date(), chkZwischenDatum->isChecked(),
                                      dtpSelVon->date(), dtpSelBis->date(), chkWochentag->isChecked()};
    const long count = PlannedDateShift::Count(request);
    if (count < 0)
        return -1;
    // The question comes even for a count of 0. Any answer but Yes leaves before the run starts,
    // and so before any date is changed.
    if (Globales::AskYesNoGerman(
            QStringLiteral("Es werden ") + QString::number(count) +
            QStringLiteral(" Soll-Termine geändert. Wollen Sie das wirklich? Sie können diese Änderung "
                           "nicht mehr rückgängig machen!")) != MsgResult::Yes)
        return -1;
    ProgressWithCancel progress(this, QStringLiteral("Soll-Termine werden verschoben ..."));
    // The holidays are fetched from the panel at this point, so entries added or removed up to the
    // confirmation are taken into account. The run gets the same request that was counted.
    const PlannedDateShift::Result result = PlannedDateShift::Run(
        request, holidays_->Holidays(), [&progress](int done, int total) { return progress.step(done, total); });
    if (result.cancelled)
        Globales::ShowGermanMessage(QStringLiteral("Abgebrochen! Es wurden keine Soll-Termine geändert."),
                                    MsgStyle::Information, QString());
    // Both outcomes return -1, but only a cancel has been announced above; a failure gets no
    // message from this method.
    if (result.cancelled || result.failed)
        return -1;
    Globales::ShowGermanMessage(PlannedDateShift::Message(result), MsgStyle::Information, QString());
    return result.rows;
}
