#pragma once

#include <QList>
#include <QString>
#include <functional>

class FindingForm;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QWidget;

// The six tabs of the installation editor, each one widget whose bound
// controls join the editor's form.
namespace BefundAnlagePages {

// Boxes whose entry is checked on leaving.
struct CheckedBoxes {
    QList<QLineEdit*> years;        // whole numbers 0 to 9999, may be empty
    QLineEdit* buildYear = nullptr; // whole number 1800 to 9999, may be empty
    QList<QLineEdit*> decimals;     // 0 to 999,999, may be empty
};

// "&Objektspezifisch": set values, state and the inspection dates with
// their "berechnen" button.
QWidget* Object(FindingForm& form, QWidget* owner, CheckedBoxes& checked, const std::function<void()>& compute);
// "&Messwerte": the last measurement and the measurement dates.
QWidget* Measurement(FindingForm& form, QWidget* owner, const std::function<void()>& compute);
// "&Lagerung": fuel storage, tank, drip tray, fuel line and feed system.
QWidget* Storage(FindingForm& form, QWidget* owner, CheckedBoxes& checked);
QWidget* Burner(FindingForm& form, QWidget* owner, CheckedBoxes& checked);
QWidget* Boiler(FindingForm& form, QWidget* owner, CheckedBoxes& checked);

// "&Abnahmebefund": the acceptance report. Its three results each have a
// frame; `results` and `frames` receive them in the order none, minor,
// major.
QWidget* Acceptance(FindingForm& form, QWidget* owner, QList<QRadioButton*>& results, QList<QGroupBox*>& frames);

} // namespace BefundAnlagePages
