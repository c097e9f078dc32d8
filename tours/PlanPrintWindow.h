#pragma once

#include "services/ServiceToolWindow.h"
#include "tours/PlanPrintStatements.h"

#include <optional>

class QDateEdit;
class QFormLayout;
class clsLLVariablen;

// What the notice window and the month and day plan windows share: the
// year picker (its year shared by all three), the customer-number range,
// the criteria and the print through the window's form key, or the
// designer when the chord armed it.
class PlanPrintWindow : public ServiceToolWindow {
public:
    PlanPrintWindow(const QString& name, const QString& caption, int helpTopic, const QString& section,
                    QWidget* parent = nullptr);

    QDateEdit* DTPicker1 = nullptr;

    // The year, the range and the criteria of the window.
    PlanPrintStatements::Selection Auswahl() const;

protected:
    // Toolbar with F1, ESC, F4 (printCommand), F5 and F11, and their keys.
    void addPlanToolbar(std::function<void()> printCommand, const QList<Command>& extra = {});
    // The year and range rows into the form; the criteria frame below.
    void addSelectionRows(QFormLayout* form);
    void addCriteriaFrame();
    // Restores the registry-bound controls over the defaults.
    void restoreSettings();
    void EinstellungenSpeichern();

    // Prints (or designs) the statement through the form key; false when
    // nothing was printed.
    bool printThroughForm(const QString& formKey, const QString& sql, clsLLVariablen* variables, bool msDate,
                          const QString& dataset = QStringLiteral("Terminplan"));
    // A whole-number box read for the print: a value outside min..max
    // becomes the nearer bound (shown in the box); a text that is no number
    // is refused with a message and nullopt.
    static std::optional<int> wholeNumberOf(QLineEdit* box, int min, int max);

    QString section() const { return section_; }

private:
    QString section_;
};

// The section of the year shared by the three plan print windows.
extern const QString kTerminplanJahrSection;
