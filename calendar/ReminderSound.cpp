#include "calendar/ReminderSound.h"

#include "core/base/AppPath.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace ReminderSound {
namespace {

Player& installed() {
    static Player player;
    return player;
}

void playOnDesktop(const QString& file) {
    // One effect for the program's life: a reminder sound is short, and a
    // new one while it plays simply restarts it.
    static QSoundEffect* effect = new QSoundEffect;
    effect->setSource(QUrl::fromLocalFile(file));
    effect->play();
}

} // namespace

QString defaultFile() { return Globales::AppPath() + QStringLiteral("/sounds/reminder.wav"); }

void play(const QString& file) {
    const QString chosen = !file.isEmpty() && QFileInfo::exists(file) ? file : defaultFile();
    if (installed())
        installed()(chosen);
    else
        playOnDesktop(chosen);
}

Player install(Player player) {
    Player previous = std::move(installed());
    installed() = std::move(player);
    return previous;
}

} // namespace ReminderSound
