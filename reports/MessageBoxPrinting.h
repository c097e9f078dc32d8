#pragma once

// Lets the message box's print button print through the "RTF Dokument" form.
namespace MessageBoxPrinting {
void Install();
}
