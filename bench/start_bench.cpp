// The program's start, timed as a whole process from outside: from exec to
// the main window's first paint, beside a plain Qt program that shows and
// paints a main window with a menu bar, a toolbar, a status bar and a
// workspace. Each process ends at that first paint, so both sides measure
// the same thing: starting, reading what the window shows and painting it.
//
//   start_bench program FOLDER   the program with FOLDER as its program folder
//                                (a company 1 database is made there first)
//   start_bench anchor           the plain Qt program
//
// Run both with a timer of whole processes, alternating, e.g. with
//   /usr/bin/time -f '%e %U %S' build/bench/start_bench program /tmp/start
// under QT_QPA_PLATFORM=offscreen. Each process has settings of its own.
#include "core/base/AppPath.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/clsDatabase.h"
#include "core/ui/NeverBlock.h"
#include "shell/ProgramStart.h"
#include "testsupport/SettingsOfItsOwn.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <unistd.h>

namespace {

// Ends the process as soon as a main window has painted once.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched))
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                // _exit runs no destructor, which would remove the settings.
                RemoveSettingsOfItsOwn();
                ::_exit(0);
            });
        return QObject::eventFilter(watched, event);
    }
};

int anchor() {
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Datei"));
    for (int i = 0; i < 12; ++i)
        menu->addAction(QStringLiteral("Eintrag %1").arg(i));
    QToolBar* tools = window.addToolBar(QStringLiteral("Werkzeuge"));
    for (int i = 0; i < 12; ++i)
        tools->addAction(QStringLiteral("F%1").arg(i + 1));
    window.setCentralWidget(new QMdiArea);
    window.statusBar()->showMessage(QStringLiteral("Bereit"));
    window.resize(1024, 768);
    window.show();
    return QApplication::exec();
}

int program(QApplication& app, const QString& folder) {
    QDir().mkpath(folder);
    Globales::SetAppPath(folder);
    const QString database = QDir(folder).filePath(QStringLiteral("Rv710001.db"));
    if (!QFileInfo::exists(database))
        CompanyDatabaseCreation::create(database, 1);
    return ProgramStart::Run(app);
}

} // namespace

int main(int argc, char** argv) {
    // The program stores the firm's path in its settings: a start must
    // neither read the user's firm nor leave this folder behind in them. A
    // message at the start (a firm that cannot be reached) ends the run.
    UseSettingsOfItsOwn();
    NeverBlock::enable();
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    app.installEventFilter(&firstPaint);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("anchor"))
        return anchor();
    if (mode == QLatin1String("program") && argc > 2)
        return program(app, QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: start_bench program FOLDER | start_bench anchor\n");
    return 2;
}
