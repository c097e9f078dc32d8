#pragma once

#include <QString>

// The theme names of the settings "IconStil" and "PanelStil" and their
// numbers; an unknown name (compared exactly) gives 0.
namespace ToolbarIcons {

int ThemeNumber(const QString& name);

} // namespace ToolbarIcons
