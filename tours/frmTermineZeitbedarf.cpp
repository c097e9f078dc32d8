/*
 * Lets the user recompute a range of customers on the UI thread, with a progress bar and a way to
 * stop. The progress callback handed to ZeitbedarfLauf::Berechnen runs the event loop, so keys and
 * close requests arrive in the middle of a run. They meet the run through two flags: laeuft_
 * blocks a second start and a close, and abbrechen_ is read by the callback to end the loop.
 */
#include "tours/frmTermineZeitbedarf.h"

#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/clsMousepointer.h"
#include "tariff/RunWindowParts.h"
#include "tours/ZeitbedarfLauf.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

frmTermineZeitbedarf::frmTermineZeitbedarf(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmTermineZeitbedarf"),
                        LangText{"Zeitbedarf berechnen", "Calcolo dei tempi"}.text(), 270, parent) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"ENTER", "Zeitbedarf berechnen", [this] { Berechnen(); }},
                {"ESC", "Abbrechen",
                 [this] {
                     // During a run Esc just leaves a request, which the progress callback picks
                     // up; closing is left to a later Esc.
                     if (laeuft_)
                         abbrechen_ = true;
                     else
                         close();
                 }},
                {"F11", "Einstellungen speichern",
                 [this] { Globales::SaveControlsToRegistry(Globales::ControlsOf(this)); }}});
    setPlainKeys({QStringLiteral("F11")});
    mainLayout()->addLayout(customerRangeRow());
    pbFortschritt = new QProgressBar(this);
    pbFortschritt->setObjectName(QStringLiteral("pbFortschritt"));
    pbFortschritt->setRange(0, 100);
    pbFortschritt->setValue(0);
    lblFortschritt = new QLabel(this);
    lblFortschritt->setObjectName(QStringLiteral("lblFortschritt"));
    mainLayout()->addWidget(pbFortschritt);
    mainLayout()->addWidget(lblFortschritt);
    mainLayout()->addStretch();
    Globales::RestoreWindowPos(this);
    // Comes last because the controls must exist before ControlsOf(this) can gather them.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
}

bool frmTermineZeitbedarf::Berechnen() {
    // processEvents() in the callback can deliver another Enter while the first call is still on
    // the stack.
    if (laeuft_)
        return false;
    const LangText frage{
        "Sie sollten vor dem Neuberechnen der Zeitvorgaben eine Sicherung durchführen. Um eine Schnellsicherung "
        "durchzuführen beantworten Sie diese Frage bitte mit 'Ja'. Wenn Sie keine Sicherung durchführen wollen "
        "(Achtung: Damit handeln Sie fahrlässig!) oder gerade eben schon eine Sicherung gemacht haben beantorten "
        "Sie die Frage mit 'Nein'. Wenn Sie nicht fortfahren wollen und selbst eine andere Sicherung durchführen "
        "wollen, wählen Sie bitte 'Abbrechen'.",
        nullptr};
    // Asked before laeuft_ is set, so a refusal leaves no state to undo.
    if (!RunWindowParts::AskForBackup(sicherungBeantwortet_, frage))
        return false;
    laeuft_ = true;
    // A stopped run leaves the flag set; without this reset the next run would end at its first
    // callback.
    abbrechen_ = false;
    ZeitbedarfLauf::Ergebnis ergebnis;
    {
        // The block ends the life of the busy pointer before one of the message boxes below opens.
        clsMousepointer busy;
        pbFortschritt->setValue(0);
        ergebnis = ZeitbedarfLauf::Berechnen(
            txtKNRVon->text(), txtKNRBis->text(), [this](int nummer, int anzahl, const QString& text) {
                // The total becomes known with the first callback and replaces the initial 100:
                // customer 5 of 20 then shows as 25 percent.
                pbFortschritt->setMaximum(anzahl);
                pbFortschritt->setValue(nummer);
                lblFortschritt->setText(text);
                // The window stays responsive, and Esc stops after the
                // current customer.
                QCoreApplication::processEvents();
                return !abbrechen_;
            });
    }
    laeuft_ = false;
    // True means that the run started, not that it succeeded.
    if (ergebnis.AbfrageFehler)
        return true;
    if (ergebnis.Kunden == 0) {
        Globales::ShowMessage(LangText{"Sie haben keine Kunden, die mit Ihrer Selektion übereinstimmen! Die "
                                       "Zeitbedarfs-Berechnung wurde NICHT durchgeführt!",
                                       "Non esiste alcun cliente con conteggi dettagliati che corrisponde a quanto "
                                       "selezionato! Non é stato possibile procedere!"}
                                  .text(),
                              MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        return true;
    }
    Globales::ShowMessage(ZeitbedarfLauf::Abschlussmeldung(ergebnis),
                          ergebnis.Fehlgeschlagen.isEmpty() ? MsgStyle::Information : MsgStyle::Exclamation,
                          QStringLiteral("Ruvol 7100"));
    return true;
}

void frmTermineZeitbedarf::closeEvent(QCloseEvent* event) {
    if (laeuft_) {
        // The callback still writes to this window's widgets, so a close becomes a stop request
        // and the window stays open.
        abbrechen_ = true;
        event->ignore();
        return;
    }
    Globales::SaveWindowPos(this);
    ServiceToolWindow::closeEvent(event);
}
