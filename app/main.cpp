// Ruvol 7100: the office program of a chimney-sweep firm.
#include "shell/ProgramStart.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return ProgramStart::Run(app);
}
