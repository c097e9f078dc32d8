#pragma once

#include <QApplication>

// An application object that hands every event over in the language of the
// window it is for (WindowLanguage::Deliver): the tests' own, and the base
// of the program's (GuardedApplication).
class WindowLanguageApplication : public QApplication {
public:
    WindowLanguageApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
