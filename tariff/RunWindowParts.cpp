/*
 * Builds the progress frame of a run window and makes the two checks that come before a run. The
 * state stays with the caller: the bar, the label and the answered flag are handed over by
 * reference. The two checks return opposite senses: true from CloseWithoutJourneymen means stop,
 * true from AskForBackup means go on.
 */
#include "tariff/RunWindowParts.h"

#include "core/base/LangText.h"
#include "core/tools/Schnellsicherung.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace RunWindowParts {

QGroupBox* ProgressFrame(QWidget* parent, QProgressBar*& bar, QLabel*& label) {
    auto* frame = new QGroupBox(LangText{"Fortschritt", "progresso"}.text(), parent);
    bar = new QProgressBar(frame);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setRange(0, 100);
    bar->setValue(0);
    label = new QLabel(frame);
    label->setObjectName(QStringLiteral("lblFortschritt"));
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(bar);
    layout->addWidget(label);
    return frame;
}

bool CloseWithoutJourneymen(QWidget* window, QComboBox* journeymen) {
    if (journeymen->count() > 0) {
        journeymen->setCurrentIndex(0);
        return false;
    }
    Globales::ShowMessage(
        LangText{"Sie haben noch keine Gesellen angelegt. Ohne Gesellen können Sie keine Tarifberechnung "
                 "durchführen!",
                 "Non é stato ancora inserito il nome dell'operaio. Senza il nome dell'operaio non é "
                 "possibile procedere al calcolo delle tariffe!"}
            .text(),
        MsgStyle::Information, QString());
    // Closing is queued for the event loop, so a caller still setting up the window can finish
    // first.
    QTimer::singleShot(0, window, &QWidget::close);
    return true;
}

bool AskForBackup(bool& answered, const LangText& question) {
    if (answered)
        return true;
    const int answer =
        Globales::ShowMessage(question.text(), MsgStyle::YesNoCancel | MsgStyle::Question, QString());
    if (answer == MsgResult::Yes) {
        // A failed backup leaves answered false, so the next attempt asks again.
        if (!Globales::Schnellsicherung())
            return false;
    } else if (answer != MsgResult::No) {
        // Any answer besides Yes and No counts as Cancel.
        return false;
    }
    answered = true;
    return true;
}

} // namespace RunWindowParts
