#pragma once

struct LangText;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QWidget;

// What the run windows over customers (tariff run, flat-rate run) share.
namespace RunWindowParts {

// The frame "Fortschritt" with its bar (0 to 100) and label.
QGroupBox* ProgressFrame(QWidget* parent, QProgressBar*& bar, QLabel*& label);
// The journeymen in the combo, the first selected; without any the user is
// told that no run is possible and the window closes (true).
bool CloseWithoutJourneymen(QWidget* window, QComboBox* journeymen);
// The backup question before a run, asked until it was answered once: Yes
// makes a quick backup (its failure ends the run), No goes on, Cancel ends
// the run. True when the run may start.
bool AskForBackup(bool& answered, const LangText& question);

} // namespace RunWindowParts
