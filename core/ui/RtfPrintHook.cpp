/*
 * Keeps one print function for the whole process: Install replaces it, and Print passes its
 * arguments to the one installed last.
 */
#include "core/ui/RtfPrintHook.h"

namespace {

RtfPrintHook::Printer& installedRtfPrinter() {
    static RtfPrintHook::Printer printer;
    return printer;
}

} // namespace

namespace RtfPrintHook {

void Install(Printer printer) {
    installedRtfPrinter() = std::move(printer);
}

void Print(const QString& rtf, bool design) {
    if (installedRtfPrinter())
        installedRtfPrinter()(rtf, design);
}

} // namespace RtfPrintHook
