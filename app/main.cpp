// Ruvol 7100: the office program of a chimney-sweep firm.
#include "core/ui/GuardedApplication.h"
#include "shell/ProgramStart.h"

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    return ProgramStart::Run(app);
}
