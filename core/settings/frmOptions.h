#pragma once

#include "core/settings/MySqlCheck.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class clsOption;
struct OptionsDialogField;

// The workstation's program options ("Grundeinstellungen"): ten pages of
// controls tagged "RG;" + key [+ ";" + default], loaded from the settings
// when the dialog opens and written back by OK and "Übernehmen". Passwords
// go to the password store, never into the settings file.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    // Pages counted from 1 as the dialog numbers them.
    void ShowPage(int page);
    QTabWidget* Tabs() const { return tabs_; }
    // The control bound to a settings key; null when there is none.
    QWidget* Control(const QString& key) const;
    // The controls tagged "RG", in the order of the dialog.
    const QList<QWidget*>& OptionControls() const { return optionControls_; }
    QTableWidget* DatabaseGrid() const { return databaseGrid_; }
    QTableWidget* SampleGrid() const { return sampleGrid_; }
    QListWidget* InfoWindows() const { return infoWindows_; }
    QPlainTextEdit* SmtpOutput() const { return smtpOutput_; }
    // A text of the payment-slip mock-up: "Betrag", "Konto1", "Konto2",
    // "Empfaenger", "Codezeile", "Lesezone", "Code", "Bankfeld".
    QLabel* SlipPart(const QString& name) const { return slipParts_.value(name); }
    QLabel* LetterHead() const { return letterHead_; }
    QLabel* InfoLinePreview() const { return infoLinePreview_; }

    void OK();
    void Uebernehmen();
    void Abbrechen();
    // The text "&Liste" shows.
    QString ListText() const;
    void Liste();

    void SchriftartWaehlen();
    void DatenbankZeileWaehlen(int row);
    void SmtpTesten();
    void MySqlTesten();
    void MySqlTabelleLoeschen();
    void FtpTesten();

    // Certificates the SMTP test trusts besides the system's (tests).
    void SetSmtpCaFile(const QString& path) { smtpCaFile_ = path; }

private:
    void BuildPages();
    QWidget* BuildField(const OptionsDialogField& field, QWidget* page);
    void BuildDatabaseGrid(QWidget* frame);
    void BuildSampleGrid(QWidget* frame);
    void BuildInfoWindows(QWidget* frame);
    void BuildSlipMockup(QWidget* frame);
    void BuildPagePreview(QWidget* frame);
    void BuildServerTests();
    void BuildButtons();

    void Load();
    void LoadOptionControls();
    void FillEmptyDefaults();
    void FillStyleLists();
    void FillDatabaseGrid();
    void FillSampleGrid();
    void ApplyGridFont();
    void Store();
    void StoreDatabaseGrid();
    void RefreshMainCaption();

    void PickFile(const OptionsDialogField& field);
    void PickDtaFile();
    void SkinChosen();
    void SkinVariantChosen();
    void UpdateSlipMockup();
    void UpdatePagePreview();
    void PageChanged(int index);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QString text(const QString& key) const;
    QCheckBox* check(const QString& key) const;
    // The appointment server as the dialog's fields name it.
    MySqlCheck::Settings mySqlSettings() const;
    QLineEdit* edit(const QString& key) const;
    QComboBox* combo(const QString& key) const;

    std::unique_ptr<clsOption> option_;
    QTabWidget* tabs_ = nullptr;
    QList<QGroupBox*> frames_;
    QList<QWidget*> optionControls_;
    QHash<QString, QWidget*> byKey_;
    QTableWidget* databaseGrid_ = nullptr;
    QTableWidget* sampleGrid_ = nullptr;
    QListWidget* infoWindows_ = nullptr;
    QPlainTextEdit* smtpOutput_ = nullptr;
    QHash<QString, QLabel*> slipParts_;
    QWidget* codeLineSpacer_ = nullptr;
    QLabel* letterHead_ = nullptr;
    QLabel* infoLinePreview_ = nullptr;
    QList<QWidget*> infoRangeWidgets_;
    QList<QPushButton*> testButtons_;
    QString gridFont_;
    QString smtpCaFile_;
    int currentPage_ = 0;
    bool loaded_ = false;
};
