#pragma once

#include <QString>

namespace Globales {

// Shows the information window with the text unless the user switched it off
// under that key (settings section "InfoFenster"), and keeps what the check
// box says for next time. An empty key counts as "default". Returns whether
// the window was shown.
bool ShowInformationOnce(const QString& key, const QString& text);

} // namespace Globales
