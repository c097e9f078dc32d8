/*
 * Builds the tool window that copies the planned tour dates of one year into another, and guards
 * that copy with checks and questions. TermineKopieren puts the fields into one request, lets
 * TourYearCopy check the target and count both sides, asks the user, and then copies with the
 * holidays from the panel. Every way out before a finished copy returns -1, whether it is an
 * error, a refusal or the user's no.
 */
#include "tours/frmTermineKopierenPlan.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "tours/TourYearCopy.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>

frmTermineKopierenPlan::frmTermineKopierenPlan(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmTermineKopierenPlan"),
                        LangText{"Kopieren PLan-Termine", "date previste prossimo anno"}.text(), 262, parent) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"ENTER", "Termine kopieren", [this] { TermineKopieren(); }},
                {"ESC", "Abbrechen", [this] { close(); }},
                {"F11", "Einstellungen speichern",
                 [this] { Globales::SaveControlsToRegistry(Globales::ControlsOf(this)); }}});
    setPlainKeys({QStringLiteral("F11")});

    dtpVon = dateField("dtpVon", QStringLiteral("RG;Controls\\Plan-Termine;Ursprungsdatum"));
    dtpDatumZiel = dateField("dtpDatumZiel", QStringLiteral("RG;Controls\\Plan-Termine;Zieldatum"));
    chkWochentag = new QCheckBox(
        QStringLiteral("Wochentagskorrektur aktivieren (Samstag -> Freitag und Sonntag -> Montag)"), this);
    chkWochentag->setObjectName(QStringLiteral("chkWochentag"));
    chkWochentag->setChecked(true);
    chkWochentag->setProperty("tag", QStringLiteral("RG;Controls\\Plan-Termine;Korrektur"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ursprungsdatum"), dtpVon);
    form->addRow(QStringLiteral("Zieldatum"), dtpDatumZiel);
    form->addRow(chkWochentag);

    Feiertage = new HolidayPanel(this);
    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addWidget(Feiertage);
    mainLayout()->addLayout(columns);

    Globales::RestoreWindowPos(this);
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // Only the weekday correction comes back from the settings: the copy
    // starts from this year into the next.
    const int year = Clock::today().year();
    // Set after the load, because saved dates would otherwise replace them. In 2025 this gives
    // 01.01.2025 as source and 01.01.2026 as target.
    dtpVon->setDate(QDate(year, 1, 1));
    dtpDatumZiel->setDate(QDate(year + 1, 1, 1));
    Feiertage->dtpDatumVerschiebung->setDate(QDate(year + 1, 1, 1));
    Feiertage->FollowYearOf(dtpDatumZiel);
}

long frmTermineKopierenPlan::TermineKopieren() {
    // A typed text that is no date copies nothing.
    if (!dtpVon->acceptInput() || !dtpDatumZiel->acceptInput())
        return -1;
    // Read once and used for the checks, the questions and the copy, so the counts shown and the
    // copy rest on the same dates and the same weekday setting.
    const TourYearCopy::Request request{dtpVon->date(), dtpDatumZiel->date(), chkWochentag->isChecked()};
    if (const QString refusal = TourYearCopy::TargetRefusal(request); !refusal.isEmpty()) {
        refuseOutsideYears(refusal);
        return -1;
    }
    // Only a negative count ends the run as an error; 0 goes on and appears in the question below.
    const long count = TourYearCopy::SourceCount(request);
    if (count < 0)
        return -1;
    // With 0 dates present the next question is skipped. Otherwise it comes first, with No as its
    // default, and a yes there still leads on to the second question.
    const long present = TourYearCopy::TargetCount(request);
    if (present < 0)
        return -1;
    // A second run would add every date of the tours again.
    if (present > 0 &&
        Globales::AskYesNoDefaultNo(
            QString::fromUtf8(Globales::Lang("Im Jahr %1 sind bereits %2 Termine dieser Kehrtouren vorhanden. Wollen "
                                             "Sie die Termine trotzdem noch einmal hinzufügen?",
                                             "Nell'anno %1 esistono già %2 date di questi giri di pulitura. Vuole "
                                             "aggiungere le date lo stesso un'altra volta?"))
                .arg(request.target.year())
                .arg(present)) != MsgResult::Yes)
        return -1;
    // Asked on every run that gets this far, since its text warns that the copy cannot be undone.
    if (Globales::AskYesNoGerman(
            QStringLiteral("Es werden ") + QString::number(count) +
            QString::fromUtf8(" Plan-Termine hinzugefügt. Wollen Sie das wirklich? Sie können diese "
                              "Änderung nicht mehr rückgängig machen!")) != MsgResult::Yes)
        return -1;
    // Hands over the two counts the user has just agreed to, along with the request. The holidays
    // are read from the panel only now, after the questions.
    const TourYearCopy::Result result = TourYearCopy::Copy(request, Feiertage->Holidays(), {count, present});
    // The three outcomes without a copy are tested before the success message. A failure returns
    // with no message from here, while the other two tell the user why nothing was copied.
    if (result.failed)
        return -1;
    if (!result.outsideYears.isEmpty()) {
        refuseOutsideYears(result.outsideYears);
        return -1;
    }
    if (result.changedMeanwhile) {
        Globales::ShowMessage(
            QString::fromUtf8(
                Globales::Lang(
                    "Inzwischen hat ein anderer Arbeitsplatz Plan-Termine der Jahre %1 und %2 "
                    "geändert oder kopiert. Es wurde nichts kopiert. Bitte prüfen Sie die Termine des "
                    "Jahres %2 und starten Sie das Kopieren gegebenenfalls erneut.",
                    "Nel frattempo un'altra postazione ha modificato o copiato date previste degli "
                    "anni %1 e %2. Non è stato copiato nulla. Controllare le date dell'anno %2 e, se "
                    "necessario, avviare di nuovo la copia."))
                .arg(request.source.year())
                .arg(request.target.year()),
            MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        return -1;
    }
    Globales::ShowGermanMessage(PlannedDateShift::Message(result), MsgStyle::Information, QString());
    return result.rows;
}

// Serves both refusals, the one before the counts and the one the copy itself reports. The reason
// fills %1, so both language texts need that placeholder, and it has to read as a full sentence
// because another follows directly.
void frmTermineKopierenPlan::refuseOutsideYears(const QString& reason) {
    Globales::ShowMessage(LangText{"Es wurde nichts kopiert: %1 Bitte prüfen Sie Ursprungs- und Zieldatum.",
                                   "Non è stato copiato nulla: %1 Controllare la data di origine e quella di "
                                   "destinazione."}
                              .text()
                              .arg(reason),
                          MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
}
