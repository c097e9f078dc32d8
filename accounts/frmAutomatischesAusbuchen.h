#pragma once

#include <QWidget>
#include <memory>

class BankImportRun;
class clsDatabase;
class CremulDatentraeger;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Posts the payments of a bank credit-advice file: the user picks the file
// and the firm's bank account, sees the file's header values, and starts the
// run; what could not be posted is reported at the end.
class frmAutomatischesAusbuchen : public QWidget {
    Q_OBJECT
public:
    explicit frmAutomatischesAusbuchen(QWidget* parent = nullptr);
    ~frmAutomatischesAusbuchen() override;

    // Reads a file and shows its header values; false (the display
    // unchanged) when the file cannot be read.
    bool DateiEinlesen(const QString& path);
    // Whether the file read may be posted: not yet posted, or an
    // interrupted posting the user wants to finish (BankFileCheck). The file
    // is known by its sender and content besides its interchange number.
    bool DatentraegerPruefen();
    // The posting run; true when it ran to the end.
    bool Ausbuchen();
    void EinstellungenSpeichern();

    QLineEdit* txtDateiname = nullptr;
    QPushButton* cmdOeffnen = nullptr;
    QLineEdit* txtDatentraegerAbsender = nullptr;
    QLineEdit* txtDatentraegerEmpfaenger = nullptr;
    QLineEdit* txtAnzahlZeilen = nullptr;
    QLineEdit* txtDatum = nullptr;
    QLineEdit* txtUhrzeit = nullptr;
    QLineEdit* txtSumme = nullptr;
    QLineEdit* txtInterchange = nullptr;
    QLineEdit* txtReferenz = nullptr;
    QComboBox* cmbBank = nullptr;
    QCheckBox* chkCloseWindow = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void openFile();
    bool readTypedFile();
    QString postedSummary(const BankImportRun& run) const;
    QString interchangeDate() const;
    bool postedMeanwhile(clsDatabase& db) const;
    void showReport(bool completed, int handled);
    QList<QWidget*> storedControls() const;

    std::unique_ptr<CremulDatentraeger> reader_;
    QString errors_;
    QString missingSums_;
    QString postedSummary_; // what the run posted, one line each
    bool running_ = false;  // Ausbuchen goes on
};
