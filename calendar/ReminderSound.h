#pragma once

#include <QString>
#include <functional>

// The sound of a reminder that falls due. The program plays it through the
// desktop's audio; tests install a player that records the file.
namespace ReminderSound {

using Player = std::function<void(const QString& file)>;

// Plays the file, or the program's own reminder sound when the file is
// empty or missing.
void play(const QString& file);
// Installs a player; returns the previous one (empty: the desktop's audio).
Player install(Player player);
// "sounds/reminder.wav" of the program folder.
QString defaultFile();

} // namespace ReminderSound
