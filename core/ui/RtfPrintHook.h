#pragma once

#include <QString>
#include <functional>

// Prints a rich text through the report engine's "RTF Dokument" form. The
// report layer installs the printing; with design set it opens the report
// designer on the form instead. Until something is installed, Print does
// nothing.
namespace RtfPrintHook {

using Printer = std::function<void(const QString& rtf, bool design)>;
void Install(Printer printer);
void Print(const QString& rtf, bool design = false);

} // namespace RtfPrintHook
