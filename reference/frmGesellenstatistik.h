#pragma once

#include <QWidget>

class DesignerChord;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStatusBar;

// The print dialog of the journeyman and the firm statistics.
class frmGesellenstatistik : public QWidget {
    Q_OBJECT
public:
    // Opens the window through the editor host; when the firm has no
    // journeymen it says so and opens nothing (returns null).
    static frmGesellenstatistik* Open();
    // The same without showing it, for callers that show it themselves.
    static frmGesellenstatistik* Create();

    enum class Art { Gesellen, Firma };
    // Prints (or, armed, designs) the statistic; false when nothing was printed.
    bool Drucken(Art art);
    // Stores the registry-bound controls (F11).
    void EinstellungenSpeichern();
    // Checks the grouping text as when it loses the focus.
    bool GruppierungPruefen();

    QDateEdit* Von() const { return von_; }
    QDateEdit* Bis() const { return bis_; }
    QCheckBox* NurEinGeselle() const { return nurEinGeselle_; }
    QComboBox* Geselle() const { return geselle_; }
    QLineEdit* Gruppierung() const { return gruppierung_; }
    QString StatusText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    frmGesellenstatistik();
    void Build();
    QList<QWidget*> BoundControls() const;

    QDateEdit* von_ = nullptr;
    QDateEdit* bis_ = nullptr;
    QLabel* bisLabel_ = nullptr;
    QCheckBox* nurEinGeselle_ = nullptr;
    QComboBox* geselle_ = nullptr;
    QLineEdit* gruppierung_ = nullptr;
    QStatusBar* status_ = nullptr;
    DesignerChord* designerChord_ = nullptr;
};
