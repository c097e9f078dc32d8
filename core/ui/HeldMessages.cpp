/*
 * Keeps messages raised during a write until the thread's outermost write has ended. WriteBegun
 * and WriteEnded must be paired; they count nesting per thread, so one thread's write does not
 * hold back another's messages.
 */
#include "core/ui/HeldMessages.h"

#include "core/base/ProcessValues.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

#include <QList>

namespace {

struct HeldMessage {
    QString text;
    int style = 0;
    QString title;
    int language = Globales::FirmLanguage; // spoken where it was raised: its button's too
};

struct ThreadWrites {
    int levels = 0;
    QList<HeldMessage> held;
};

ThreadWrites& threadWrites() {
    thread_local ThreadWrites writes;
    return writes;
}

} // namespace

void HeldMessages::WriteBegun() {
    ++threadWrites().levels;
}

void HeldMessages::WriteEnded() noexcept {
    ThreadWrites& writes = threadWrites();
    if (writes.levels > 0)
        --writes.levels;
    if (writes.levels > 0)
        return;
    try {
        // The list is emptied before anything is shown, so a write that begins and ends while a
        // message is open cannot show the same ones again.
        const QList<HeldMessage> due = std::exchange(writes.held, {});
        for (const HeldMessage& message : due) {
            const Globales::TextLanguageScope spoken(message.language);
            Globales::ShowMessage(message.text, message.style, message.title);
        }
    } catch (...) {
        // A message that cannot be shown has nobody left to tell.
    }
}

bool HeldMessages::Writing() {
    return threadWrites().levels > 0;
}

bool HeldMessages::Hold(const QString& text, int style, const QString& title) {
    ThreadWrites& writes = threadWrites();
    // Only a message with a single button can wait; a question needs its answer now, so false
    // leaves it to the caller.
    if (writes.levels == 0 || MsgStyle::buttonsOf(style).size() != 1)
        return false;
    writes.held.append({text, style, title, Globales::ChosenTextLanguage()});
    return true;
}
