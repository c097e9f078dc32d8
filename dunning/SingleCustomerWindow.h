#pragma once

#include "dunning/SingleCustomerDunning.h"
#include "ledger/JournalPage.h"

#include <QDialog>
#include <QHash>

class DesignerChord;
class KeyPreview;
class QAction;
class QCheckBox;
class QComboBox;
class DateInput;
class QRadioButton;

// The window that makes one letter for the customer of the open-item window
// and prints it at once: the bank, the window of due dates, the output (slip
// or A4), print at once and preview; for a dunning letter also whether levels
// are raised and the date of last dunning is noted. ENTER makes the letter,
// then prints it or says what came of it. The customer comes as the dynamic
// property "KundenID", set after the window was built.
class SingleCustomerWindow : public QDialog {
public:
    SingleCustomerWindow(SingleCustomerDunning::Kind kind, QWidget* parent = nullptr);
    ~SingleCustomerWindow() override;

    QRadioButton* optAusgabe[2] = {};
    QCheckBox* chkDrucken = nullptr;
    QCheckBox* chkVorschau = nullptr;
    QCheckBox* chkDatumLetzteMahnung = nullptr; // dunning letters only
    QCheckBox* chkMahnstufe = nullptr;          // dunning letters only
    QComboBox* cmbBank = nullptr;
    DateInput* dtDatumVon = nullptr;
    DateInput* dtDatumBis = nullptr;

    long KundeID() const;
    void KundeID(long id);
    // Whether the firm has a bank; without one the window closes at once.
    bool HasBanks() const { return hasBanks_; }
    const JournalPage& Journalseite() const { return page_; }
    // The letter the last ENTER made (0: none).
    qint64 LetzteMahnungID() const { return lastLetter_; }
    DesignerChord& designer() { return *designer_; }
    QAction* button(const QString& key) const { return buttons_.value(key); }

    // ENTER: make the letter, then print it or tell how it went.
    void Ausfuehren();
    // The letters made (0 or 1).
    int Erstellen();
    // Prints and marks the letter made last.
    void Drucken();

    SingleCustomerDunning::Request Auswahl() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    bool handleKey(QKeyEvent& key);

    SingleCustomerDunning::Kind kind_;
    JournalPage page_;
    QHash<QString, QAction*> buttons_;
    DesignerChord* designer_ = nullptr;
    KeyPreview* keys_ = nullptr;
    qint64 lastLetter_ = 0;
    long customer_ = 0;
    bool customerSet_ = false;
    bool hasBanks_ = false;
};
