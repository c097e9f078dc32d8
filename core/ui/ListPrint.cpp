/*
 * Keeps one replaceable print function and passes jobs to it; while it is empty, Print returns
 * false.
 */
#include "core/ui/ListPrint.h"

namespace {

ListPrint::Printer& installedListPrinter() {
    static ListPrint::Printer printer;
    return printer;
}

} // namespace

namespace ListPrint {

Printer Install(Printer printer) {
    return std::exchange(installedListPrinter(), std::move(printer));
}

bool Print(const Job& job) {
    return installedListPrinter() && installedListPrinter()(job);
}

} // namespace ListPrint
