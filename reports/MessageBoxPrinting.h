#pragma once

// Lets the message box's print button and the rich-text controls (RtfPrintHook)
// print through the "RTF Dokument" form.
namespace MessageBoxPrinting {
void Install();
}
