#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QAction;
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
