#pragma once

#include <QDialog>
#include <QWidget>

class DesignerChord;
class QCheckBox;
class QLineEdit;
class QSpinBox;

// "Elektronische Kehrkartei Druck": the proof of service (the services the
// journeymen reported and the customers' signatures) for a year and a range
// of months through "EKK Leistungsnachweis". Its settings are shared by the
// window the customer list opens and the dialog of the customer editor.
class ProofOfServicePanel : public QWidget {
    Q_OBJECT

public:
    // keepSelection: the selection is used as handed over; else runs of
    // blanks and every ";" are taken out of it first.
    explicit ProofOfServicePanel(bool keepSelection, QWidget* parent = nullptr);

    QLineEdit* txtMonatVon = nullptr;
    QLineEdit* txtMonatBis = nullptr;
    QSpinBox* dtpJahr = nullptr;
    QCheckBox* chkOptionen[4] = {};

    // The customers to print: a condition on DS without WHERE; empty: all.
    void SetKundenselektion(const QString& selection);
    QString Kundenselektion() const { return selection_; }
    // F4 and both entries of its menu; false when nothing was printed.
    bool Drucken();
    // The hosting window's designer chord: its next print opens the designer.
    void SetDesigner(DesignerChord* designer);
    DesignerChord* designer() const { return designer_; }
    // Stores the months, year and options for the next opening of either window.
    void SaveSettings();

private:
    // The month in a box, corrected to 1..12 and shown with two digits.
    int monthOf(QLineEdit* box, int fallback);

    bool keepSelection_;
    QString selection_;
    DesignerChord* designer_ = nullptr;
};

// The modeless window the customer list opens with its selection.
class frmElektronischeKKDruck : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Kundenselektion READ Kundenselektion WRITE SetKundenselektion)

public:
    explicit frmElektronischeKKDruck(QWidget* parent = nullptr);
    ProofOfServicePanel* panel() const { return panel_; }
    QString Kundenselektion() const;
    void SetKundenselektion(const QString& selection);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ProofOfServicePanel* panel_;
};

// The dialog of the customer editor for its one customer.
class frmElektronischeKKDruckModal : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Kundenselektion READ Kundenselektion WRITE SetKundenselektion)

public:
    explicit frmElektronischeKKDruckModal(QWidget* parent = nullptr);
    ProofOfServicePanel* panel() const { return panel_; }
    QString Kundenselektion() const;
    void SetKundenselektion(const QString& selection);
    void done(int result) override;

private:
    ProofOfServicePanel* panel_;
};
