#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <memory>
#include <optional>

class DateInput;
class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QKeyEvent;
class QLineEdit;
class QTabWidget;
class QToolBar;
class clsEvidenz;

// "Prüf-Evidenz": the inspection register of one customer, one entry per
// installation, shown modally. It is given its customer as the property
// "KundenID" (and "KundeText" for the caption). Opened from a customer
// window that follows its paging (KundeChange / RefreshWindow), paging past
// the first or last entry moves that window to the neighbouring customer and
// shows his register; otherwise paging stops at the ends.
//
// A save first moves each slot's finding dates on where "neues B-Dat." holds
// a date: the last finding becomes the one before, the new date the last.
class frmEvidenz : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSlots = 8;

    explicit frmEvidenz(QWidget* parent = nullptr);
    ~frmEvidenz() override;

    clsEvidenz& BaseObject() const { return *base_; }
    // True while the window shows a new entry (a save inserts it).
    bool Neu() const { return neu_; }

    // Enable or disable the paging buttons of one direction (with and
    // without saving first).
    void FunktionVorBlaettern(bool enable);
    void FunktionZurueckBlaettern(bool enable);

    void NeuerEintrag();  // F3
    void Loeschen();      // F6
    bool Speichern();     // F11
    void SpeichernNeu();  // F12: a new entry only after a successful save
    void Blaettern(bool forward, bool saveFirst); // PgDn/PgUp, with Shift after a save
    // "Eintrag löschen" of a last-finding box: the date goes at the next save.
    void EintragLoeschen(int slot);

    // The "berechnen" buttons: each computes its box from its partner.
    void WirkungsgradBerechnen();
    void VerlustBerechnen();
    void CoMgBerechnen();
    void CoPpmBerechnen();

    // The bound control of a column of Evidenz; null when none.
    QWidget* Field(const QString& column) const;
    DateInput* NeuesBefundDatum(int slot) const { return newDates_.value(slot - 1); }
    QComboBox* AnlageListe() const;
    QComboBox* BrennstoffListe() const;
    QAction* Action(const QString& key) const { return actions_.value(key); }
    QTabWidget* Tabs() const { return tabs_; }
    // Whether a field shows something else than the entry as loaded or
    // last saved.
    bool Edited() const;
    // Esc and closing: a typed entry is not thrown away without a question.
    void reject() override;

Q_SIGNALS:
    // The register asks the opener for the next (0) or previous (1) customer.
    void KundeChange(int direction);

public Q_SLOTS:
    // The opener moved to another customer ("KundenID"): shows his register.
    void RefreshWindow();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildToolbar();
    bool pressKey(QKeyEvent& key);
    QWidget* buildInstallationPage();
    QWidget* buildMeasurementPage();
    void buildSlots(QGridLayout* grid);
    QLineEdit* addBox(QGridLayout* grid, int row, int column, const QString& label, const QString& field,
                      char type, int maxLength = 0);
    DateInput* addDate(QGridLayout* grid, int row, int column, const QString& label, const QString& field);
    QCheckBox* addCheck(QGridLayout* grid, int row, int column, const QString& label, const QString& field);
    QComboBox* addCodeList(const QString& field, const char* const* texts, QLineEdit* textBox);
    void load();
    void showNew();
    void showStored();
    // Notes the tab page of each bound control; kNeverShown for those on
    // none (the customer's ID, the findings before the last).
    void notePages();
    // Whether the bound control is out of view: on a tab page that is not
    // the current one, or never shown.
    bool outOfView(const QWidget* control) const;
    void setPaging(bool enabled);
    // The values of the fields shown as the entry's own: those of the page
    // in view, forgetting the rest; rememberPageInView adds a page coming
    // into view (its fields are filled only then).
    void rememberShownValues();
    void rememberPageInView();
    bool pagingFollowed() const;
    bool entriesStorable();
    void advanceFindingDates();
    void updateCaption();
    void compute(const char* target, const char* source,
                 std::optional<QString> (*rule)(const QString& text));

    std::unique_ptr<clsEvidenz> base_;
    bool loaded_ = false;
    bool neu_ = false;
    // The opener answered the last question for a neighbouring customer.
    bool customerChanged_ = false;
    QToolBar* toolbar_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QList<QWidget*> bound_;
    static constexpr int kNeverShown = -1;
    QHash<const QWidget*, int> pageOf_;
    QHash<QString, QWidget*> fields_;
    QList<DateInput*> lastDates_;
    QList<DateInput*> previousDates_;
    QList<DateInput*> newDates_;
    QComboBox* anlageListe_ = nullptr;
    QComboBox* brennstoffListe_ = nullptr;
    DateInput* deviceTestDate_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<const QWidget*, QString> shownValues_; // per field of the pages seen
};
