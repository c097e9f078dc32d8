// Ruvol 7100: the office program of a chimney-sweep firm.
#include "core/settings/Registry.h"
#include "core/ui/GuiInteraction.h"
#include "core/util/RegionalLocale.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruvol7100"));
    Interaction::install(std::make_unique<GuiInteraction>());
    RegionalLocale::loadFromSettings();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ruvol 7100"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
