#pragma once

#include "core/ui/UnsavedChanges.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class DateInput;
class DesignerChord;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;
class clsAR;
class clsARDetail;

// "Sofortfaktur": the editor of one immediate invoice: customer, date,
// number, bank, the three texts, the lines with their totals per VAT group,
// storing, the text blocks, and printing as invoice, credit note, delivery
// note, cost estimate or offer. A booked document is shown read-only and
// prints only as the kinds that take no number.
class frmARDetail : public QDialog {
    Q_OBJECT

public:
    frmARDetail(clsAR& base, bool neu, QWidget* parent = nullptr);
    ~frmARDetail() override;

    // False when the firm has no bank yet: the window was not opened.
    bool Ready() const { return ready_; }
    bool Neu() const { return neu_; }
    bool ReadOnly() const { return readOnly_; }

    // Takes the customer with that number into the document; cancel is
    // set when there is none.
    void NeuerKunde(bool& cancel, const QString& knr);
    // Stores the document (header, and for a stored document its lines);
    // with neuAnlegen the window goes on with a new document.
    bool Speichern(bool neuAnlegen, bool meldungen);
    // Prints as the kind of the print menu's key.
    void BelegDrucken(const QString& kind);
    // A toolbar button or print-menu entry by its key.
    void Command(const QString& key);

    clsARDetail& lines() const { return *lines_; }
    QWidget* control(const QString& name) const { return controls_.value(name); }
    QAction* action(const QString& key) const { return actions_.value(key); }
    QMenu* printMenu() const { return printMenu_; }
    QString StatusText() const;

    // Text blocks of a text box (0 note, 1 header text, 2 footer text).
    void TextbausteinLaden(int index);
    void TextbausteinSpeichern(int index);
    void AlsStandard(int index);
    // "->": name and address of the document's dummy customer.
    void KundeAendern();

Q_SIGNALS:
    void HasChanged();

protected:
    void done(int result) override;
    // Esc and closing ask before typed work in the head or the lines is lost.
    void reject() override;

private:
    void buildToolbar();
    QWidget* buildHeader();
    QWidget* buildTexts();
    QWidget* buildTotals();
    QLineEdit* addBound(QWidget* parent, const char* name, const char* tag);
    QLabel* addBoundLabel(QWidget* parent, const char* name, const char* tag);
    void load();
    void showNew();
    void showStored();
    void setPositionsEnabled(bool on);
    void setReadOnly();
    void pickCustomer();
    void showDocumentAddress();
    bool isDummy(const QString& knr) const;
    void fillDummyAddressFromCustomer();
    void clearDummyAddress();
    void onTotals();
    void onVatError();
    void onOutOfBounds(const QString& reason);
    void showTotalsNote();
    QString computationError() const;
    void insertArticle();
    void articleFromLine();
    void deleteLines();
    void addLine();
    void editRichText();
    void copyDocument();
    QPlainTextEdit* textBox(int index) const;
    bool previewKey(class QKeyEvent& key);
    QString shownValues() const;

    clsAR* base_;
    bool neu_;
    bool ready_ = true;
    bool readOnly_ = false;
    std::unique_ptr<clsARDetail> lines_;
    QHash<QString, QWidget*> controls_;
    QList<QWidget*> bound_;
    QHash<QString, QAction*> actions_;
    QToolBar* toolbar_ = nullptr;
    QMenu* printMenu_ = nullptr;
    QLineEdit* txtKNR_ = nullptr;
    QToolButton* cmdKNRVon_ = nullptr;
    QToolButton* cmdKundeAendern_ = nullptr;
    QLabel* lblDSName_ = nullptr;
    QLabel* lblDSSTRPLZORT_ = nullptr;
    QLabel* status_ = nullptr;
    DateInput* dtpDatum_ = nullptr;
    DateInput* dtpRueckstand_ = nullptr;
    QGroupBox* arrearsFrame_ = nullptr;
    QComboBox* cmbBank_ = nullptr;
    QCheckBox* chkBankeinzug_ = nullptr;
    QCheckBox* chkEMail_ = nullptr;
    QRadioButton* optBrutto_ = nullptr;
    QRadioButton* optNetto_ = nullptr;
    QGroupBox* positions_ = nullptr;
    QLabel* positionsHint_ = nullptr;
    QLabel* withoutRate_ = nullptr;
    bool storing_ = false;
    QTableView* grid_ = nullptr;
    QGroupBox* atsFrame_ = nullptr;
    QGroupBox* eurFrame_ = nullptr;
    DesignerChord* designer_ = nullptr;
    QString dummyKnr_;
    UnsavedChanges::Watch unsaved_{[this] { return shownValues(); },
                                   [this] { return Speichern(false, true); }};
};
