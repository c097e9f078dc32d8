#pragma once

#include <QDialog>
#include <QHash>

class QAction;
class QComboBox;
class DateInput;
class QLineEdit;
class QRadioButton;
class QStatusBar;

// "Schnell-Faktur": bills one customer on the spot from the performed
// services, up to the month the opener chose. The opener sets the
// customer's properties, shows the window modally and afterwards reads
// whether an invoice was booked under its journal number and whether
// anything changed. Bank, texts, dates of services and billing period share
// their settings with the billing window.
class frmSchnellFaktur : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Monat MEMBER monat_)
    Q_PROPERTY(qint64 Geselle MEMBER geselle_)
    Q_PROPERTY(qint64 AbrechArt MEMBER abrechArt_)
    Q_PROPERTY(qint64 KundenID MEMBER kundenId_)
    Q_PROPERTY(bool Barzahler MEMBER barzahler_)
    Q_PROPERTY(QString KundenNr MEMBER kundenNr_)
    Q_PROPERTY(int Jahr MEMBER jahr_)
    Q_PROPERTY(bool UserCodePirkhoff MEMBER userCodePirkhoff_)
    Q_PROPERTY(bool Grossrechnung MEMBER grossrechnung_)
    Q_PROPERTY(bool HauptNeben MEMBER hauptNeben_)
    Q_PROPERTY(QString AbhaengigVon MEMBER abhaengigVon_)
    Q_PROPERTY(qint64 Bundesland MEMBER bundesland_)
    Q_PROPERTY(qint64 Journalnummer MEMBER journalnummer_)
    Q_PROPERTY(bool HasChanged READ HasChanged)
    Q_PROPERTY(bool JournalnummerVerwendet READ JournalnummerVerwendet)

public:
    explicit frmSchnellFaktur(QWidget* parent = nullptr);
    ~frmSchnellFaktur() override;

    bool HasChanged() const { return hasChanged_; }
    bool JournalnummerVerwendet() const { return journalnummerVerwendet_; }
    // The toolbar's keys: "ENTER" runs, "ESC" closes, "F11" stores the
    // settings as defaults, "F12" makes a quick backup.
    void press(const QString& key);
    // The run by the customer's settlement kind; the window stays open.
    void StarteSchnellFaktur();
    QString Status() const;

    QComboBox* cmbBanken = nullptr;
    DateInput* dtpRechDatum = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QComboBox* cmbZB = nullptr;
    QComboBox* cmbDruckTermin = nullptr;
    QRadioButton* optVKZKunde = nullptr;
    QRadioButton* optVKZOder = nullptr;
    QLineEdit* txtVKZ = nullptr;
    QComboBox* cmbTextierung = nullptr;
    QLineEdit* txtZusatz1 = nullptr;
    QLineEdit* txtZusatz2 = nullptr;
    DateInput* dtpRueckstand = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QList<QWidget*> boundControls();
    void status(const QString& text);

    int monat_ = 0;
    qint64 geselle_ = 0;
    qint64 abrechArt_ = 0;
    qint64 kundenId_ = 0;
    bool barzahler_ = false;
    QString kundenNr_{};
    int jahr_ = 0;
    bool userCodePirkhoff_ = false;
    bool grossrechnung_ = false;
    bool hauptNeben_ = false;
    QString abhaengigVon_{};
    qint64 bundesland_ = 0;
    qint64 journalnummer_ = 0;
    bool hasChanged_ = false;
    bool journalnummerVerwendet_ = false;
    bool checked_ = false;
    QHash<QString, QAction*> buttons_;
};
