#pragma once

#include <QDateTime>
#include <QDialog>
#include <QHash>

class QAction;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Terminplanung Zeitvorgaben": start and end of the automatic appointment
// times and whether each appointment takes a fixed number of minutes or the
// customer's time requirement. Enter accepts, Esc (and the frame) cancels,
// F11 keeps the settings; the values are read after it closed.
class frmTerminplanZeitvorgabe : public QDialog {
public:
    explicit frmTerminplanZeitvorgabe(QWidget* parent = nullptr);

    bool OK() const { return ok_; }
    QDateTime DatumStart() const { return datumStart_; }
    QDateTime DatumEnde() const { return datumEnde_; }
    bool FixesIntervall() const { return fixesIntervall_; }
    int Intervall() const { return intervall_; }

    void press(const QString& key);
    QAction* button(const QString& key) const { return buttons_.value(key); }

    QRadioButton* optZeitbedarf[2] = {};
    QLabel* lblZeitbedarf = nullptr;
    QLineEdit* txtZeitbedarf = nullptr;
    QDateTimeEdit* dtpAnfangszeit = nullptr;
    QDateTimeEdit* dtpEndeZeit = nullptr;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enableMinutes();

    QHash<QString, QAction*> buttons_;
    bool ok_ = false;
    QDateTime datumStart_, datumEnde_;
    bool fixesIntervall_ = false;
    int intervall_ = 0;
};
