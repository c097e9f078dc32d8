#pragma once

#include "findings/clsBefundAP.h"

#include <QDialog>
#include <QList>
#include <memory>

class FindingForm;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTableView;
class QToolBar;
class clsBefundAnlage;
class clsBefundFang;
class clsBefundMaengel;
class clsBefundung;
class FindingList;

// "Befund": the state findings of one customer on three tabs, around them
// his chimneys, installations and defects, and the addressee list "Ergeht
// an:" of which one entry is ticked. Opened by the customer editor with the
// properties "KundenID" and "Befunde" (the findings form's key); without a
// form it closes at once. Pages between customers (KundeChange /
// RefreshWindow); Shift+PgUp/PgDn store first and stay when that fails.
class frmBefunde : public QDialog {
    Q_OBJECT
public:
    frmBefunde();
    ~frmBefunde() override;

    // Reads the customer of the property "KundenID" and shows his findings;
    // false (and the window closes) without a findings form.
    bool Load();
    bool Neu() const { return neu_; }
    // F11: inserts the customer's row or updates it.
    bool Speichern();
    // Whether the record shows typed changes not yet stored.
    bool Geaendert() const;
    // Esc and closing: with typed changes not yet stored it asks first
    // whether to store them, throw them away or stay.
    void reject() override;
    // PgDn (forward) / PgUp; with saveFirst the findings are stored first
    // and a failed save keeps the customer.
    void Blaettern(bool forward, bool saveFirst);
    // The document of a print-menu entry, by its key; typed changes of the
    // record are offered to be stored first. Says where the document was
    // written and offers to link it to the customer's files. The document,
    // or empty.
    QString Drucken(const QString& key);

    QWidget* Field(const QString& column) const;
    QTabWidget* Tabs() const { return tabs_; }
    QListWidget* ErgehtAn() const { return ergehtAn_; }
    QTableView* Grid(int list) const { return grids_.value(list); }
    FindingList* List(int list) const;
    clsBefundAP& Adressaten() const { return *adressaten_; }
    QToolBar* Toolbar() const { return toolbar_; }
    // The ticked entry of "Ergeht an:": -1, -2, -3 for the customer's
    // addresses, else the addressee's ID; 0 when none is ticked.
    long ErgehtAnID() const;

    enum Liste { Faenge = 0, Feuerstaetten = 1, Maengel = 2 };

public Q_SLOTS:
    // The opener moved to another customer (property "KundenID").
    void RefreshWindow();

Q_SIGNALS:
    // 0 next customer, 1 previous.
    void KundeChange(int direction);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildRecord();
    QWidget* buildLists();
    QWidget* buildAddressees();
    void buildToolbar();
    void fillLists(long kundeId);
    void fillAddressees();
    // What "Ergeht an:" lists: the customer's three addresses, then the
    // addressees; whether it shows just that.
    QList<clsBefundAP::Entry> addresseeEntries();
    bool showsAddressees(const QList<clsBefundAP::Entry>& entries) const;
    void showRecord(bool refreshed);
    void onTicked(QListWidgetItem* item);
    void addresseeButton(char which);
    void listButton(int list, char which);

    std::unique_ptr<FindingForm> form_;
    std::unique_ptr<clsBefundung> base_;
    std::unique_ptr<clsBefundFang> faenge_;
    std::unique_ptr<clsBefundAnlage> feuerstaetten_;
    std::unique_ptr<clsBefundMaengel> maengel_;
    std::unique_ptr<clsBefundAP> adressaten_;
    QTabWidget* tabs_ = nullptr;
    QListWidget* ergehtAn_ = nullptr;
    QList<QTableView*> grids_;
    QToolBar* toolbar_ = nullptr;
    bool neu_ = false;
    bool loaded_ = false;
    bool recordShown_ = false; // a customer's record is in the fields
    bool ticking_ = false;
};
