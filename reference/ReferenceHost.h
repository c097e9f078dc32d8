#pragma once

#include <QString>
#include <functional>

class QWidget;

// Where the reference tables meet the program around them: how messages
// reach the user, and the firm's country.
namespace ReferenceHost {

// A message with the program's title; returns the button pressed.
int Message(const QString& text, int style);

// Firms in Italy (the firm settings' country code 1) see Italian columns.
bool FirmIsInItaly();

} // namespace ReferenceHost
