#pragma once

#include "core/ui/UnsavedChanges.h"
#include "customers/clsDS.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>

class CustomerDetailEditor;
class CustomerSketchView;
class DesignerChord;
class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class clsAP;
class clsAutoComplete;
class clsCode2;
class clsDatei;
namespace CustomerDetailRules {
struct CustomerEntries;
}

// "Kundenstammdaten": the editor of one customer on nine tabs. Every column
// of the customer row is bound to a control by its tag "DB;DS;<column>;<type>";
// clsDS fills and stores them. The window pages through the customers of its
// clsDS, checks and saves through CustomerDetailEditor and shows the
// customer's contact persons, files and classification code beside the row.
// Commands that open other subsystems' windows go to CustomerDetailHooks.
class frmDSDetail : public QDialog {
    Q_OBJECT

public:
    explicit frmDSDetail(QWidget* parent = nullptr);
    ~frmDSDetail() override;

    // Set before Load.
    void BaseObject(clsDS* customers);
    clsDS* BaseObject() const { return customers_; }
    void Neu(bool isNew);
    bool Neu() const;
    // The window keeps no change flag: callers learn of saves from clsDS.
    bool Changed() const { return false; }
    // Whether a field shows another value than was loaded or last saved.
    bool Geaendert() const;
    // Esc and closing: with typed changes not yet saved it asks first
    // whether to save them, throw them away or stay.
    void reject() override;

    // The load sequence; closes the window when no BaseObject is set.
    void Load();

    // F11 (prepareNext false) and F12 (true); true when saved.
    bool KundeSpeichern(bool prepareNext = false);
    void NeuenKundenVorbereiten();
    bool NaechsterKunde();
    bool VorherigerKunde();
    // The side panes of the shown customer.
    void KundeRefresh(bool withBalance = true);
    void RechnungsadresseAbgleichen(bool copyWithoutAsking = false);
    void EigentuemeradresseHolen();
    // The linked files of the shown customer.
    void refreshFiles();
    // Files dragged from the file manager onto the file list: the local
    // files among them (none for a customer not saved yet); dropping links
    // each one. Other data is refused.
    QStringList droppableFiles(const QMimeData* data) const;
    void dropFiles(const QMimeData* data);
    // A toolbar command by its key ("F11", "PGDN", "F3", "STAN", ...).
    void Command(const QString& key);

    // Leaving boxes (focus out); false keeps the focus in the box.
    bool LeaveKNR();
    void LeaveName();
    bool LeaveMarkBox(QLineEdit* box);

    // Controls by name ("txtKNR", "txtCode2_3", "cmbAbrechnung" ...).
    QWidget* control(const QString& name) const;
    QLineEdit* box(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    QAction* button(const QString& key) const;
    QList<QWidget*> boundControls() const { return bound_; }
    CustomerDetailRules::CustomerEntries Entries() const;

    QTabWidget* SSTabDS = nullptr;
    QTabWidget* SSTabAdresse = nullptr;
    QToolBar* tbDSDetail = nullptr;
    QToolBar* tbSonstiges = nullptr;
    QTableWidget* VSFlexGridAP = nullptr;
    QTreeWidget* lvDateien = nullptr;
    QTreeWidget* lvKehrtourDatum = nullptr;
    QTreeWidget* lvSollDatum = nullptr;
    QTableWidget* VSFlexGridSignatur = nullptr;
    QPlainTextEdit* txtInfozeilen = nullptr;
    QLineEdit* txtSaldo = nullptr;
    QLabel* lblOffenerSaldo = nullptr;
    QLabel* lblVerarbeitung = nullptr;
    CustomerSketchView* sketchView = nullptr;

    clsAP* contacts() const { return contacts_.get(); }
    clsDatei* files() const { return files_.get(); }
    clsCode2* code2() const { return code2_.get(); }
    CustomerDetailEditor* editor() const { return editor_.get(); }
    // Shift+Ctrl+Alt: the next print of an envelope, a label or the notes
    // opens the report designer instead.
    DesignerChord& designer() const { return *designer_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool previewKey(QKeyEvent& event);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    void addStepButtons(QHBoxLayout* row, const QString& name);
    void buildToolbars();
    void buildSidePanes();
    void fillFixedLists();
    void fillLanguageLists();
    void fillReferenceLists();
    void showFirmControls();
    void wireFieldRules();
    void presetNewCustomer();
    void setCustomerButtons(bool enabled);
    void updateCaption();
    void updateIndicators();
    void showBalance();
    void showBalanceLabel();
    void showProcessingMarks();
    void showRowColour();
    void chooseRowColour();
    void refreshCode2Tips();
    void openCode2Chooser();
    void pickInvoiceCustomer();
    void pickOwnerCustomer();
    void pickHeadCustomer();
    void refillPaymentTerms();
    void refillJourneymen();
    void openFileItem(const QString& path);
    bool pageCustomer(bool forward);
    // Notes the fields' values as those of the shown customer.
    void rememberShownFields();
    bool saveThenPage(bool forward);

    QPointer<clsDS> customers_;
    bool neu_ = false;
    QHash<QString, QWidget*> controls_;
    QList<QWidget*> bound_;
    UnsavedChanges::Watch unsaved_{UnsavedChanges::Watch::FieldsOf(bound_),
                                   [this] { return KundeSpeichern(false); }};
    QHash<QString, QAction*> buttons_;
    std::unique_ptr<CustomerDetailEditor> editor_;
    std::unique_ptr<clsAP> contacts_;
    std::unique_ptr<clsDatei> files_;
    std::unique_ptr<clsCode2> code2_;
    clsAutoComplete* autoComplete_ = nullptr;
    DesignerChord* designer_ = nullptr;
    QString currencyText_ = QStringLiteral("EUR");
    bool loading_ = false;
};
