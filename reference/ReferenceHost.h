#pragma once

#include <QString>
#include <functional>

class QWidget;

// Where the reference tables meet the program around them: how a modeless
// editor window is shown (the shell puts it into its MDI area), how messages
// reach the user, and the firm's country.
namespace ReferenceHost {

using ShowWindow = std::function<void(QWidget* window)>;

// Installs how modeless editors are shown; an empty function restores the
// default (a maximised top-level window). Returns the previous one.
ShowWindow SetWindowShower(ShowWindow shower);
void ShowModeless(QWidget* window);

// A message with the program's title; returns the button pressed.
int Message(const QString& text, int style);

// Firms in Italy (the firm settings' country code 1) see Italian columns.
bool FirmIsInItaly();

} // namespace ReferenceHost
