#pragma once

#include <QDialog>
#include <QHash>

class QAction;
class QComboBox;
class DateInput;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStatusBar;

// "Schnell-Faktur (1 Monat)" of an Italian firm: prices one customer (and
// its dependants) for one month, records that month as its tariff month
// and bills it at once, as a new invoice or as the rebuild of an existing
// invoice number. A failed pricing stops the run before anything else is
// written.
class frmSchnellfakturItalien : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Monat MEMBER monat_)
    Q_PROPERTY(qint64 Geselle MEMBER geselle_)
    Q_PROPERTY(qint64 KundenID MEMBER kundenId_)
    Q_PROPERTY(QString KundenNr MEMBER kundenNr_)
    Q_PROPERTY(int Jahr MEMBER jahr_)
    Q_PROPERTY(bool Grossrechnung MEMBER grossrechnung_)
    Q_PROPERTY(bool HauptNeben MEMBER hauptNeben_)
    Q_PROPERTY(QString AbhaengigVon MEMBER abhaengigVon_)
    Q_PROPERTY(qint64 Bundesland MEMBER bundesland_)
    Q_PROPERTY(qint64 Journalnummer MEMBER journalnummer_)
    Q_PROPERTY(bool HasChanged READ HasChanged)
    Q_PROPERTY(bool JournalnummerVerwendet READ JournalnummerVerwendet)

public:
    explicit frmSchnellfakturItalien(QWidget* parent = nullptr);
    ~frmSchnellfakturItalien() override;

    bool HasChanged() const { return hasChanged_; }
    bool JournalnummerVerwendet() const { return journalnummerVerwendet_; }
    // "ENTER" runs, "ESC" closes.
    void press(const QString& key);
    // The run; false when it stopped before its end.
    bool StarteSchnellFakturierung();
    QString Status() const;

    QLineEdit* txtRechNummer = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QComboBox* cmbZB = nullptr;
    DateInput* dtpRechDatum = nullptr;
    QComboBox* cmbBanken = nullptr;
    DateInput* dtpWiederholungsrechnungDatum = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void status(const QString& text);
    void numberChanged();

    int monat_ = 0;
    qint64 geselle_ = 0;
    qint64 kundenId_ = 0;
    QString kundenNr_{};
    int jahr_ = 0;
    bool grossrechnung_ = false;
    bool hauptNeben_ = false;
    QString abhaengigVon_{};
    qint64 bundesland_ = 0;
    qint64 journalnummer_ = 0;
    bool hasChanged_ = false;
    bool journalnummerVerwendet_ = false;
    bool checked_ = false;
    QLabel* lblOriginaldatum = nullptr;
    QHash<QString, QAction*> buttons_;
};
