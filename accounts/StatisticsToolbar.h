#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QAction;
class QKeyEvent;
class QToolBar;
class QWidget;

// The toolbar the turnover and the article statistics share: help, cancel,
// print with its drop-down of statistics, and storing the settings.
struct StatisticsToolbarActions {
    int helpContext = 0;
    const char* printCaption = "";
    std::function<void()> print;
    std::function<void()> saveSettings;
};

QToolBar* BuildStatisticsToolbar(QWidget& window, const QString& objectName,
                                 const StatisticsToolbarActions& actions, QHash<QString, QAction*>& buttons);

// The toolbar's keys: Esc closes the window, F4 prints, F11 stores the
// settings; a key with a modifier is left to the designer chord.
bool HandleStatisticsKey(QWidget& window, const QKeyEvent& key, const StatisticsToolbarActions& actions);
