#pragma once

#include "tours/TerminplanAuswahl.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWidget>
#include <memory>

class DateInput;
class DesignerChord;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableView;
class clsBA;
class clsGS;
class clsKehrtour;
class clsTerminplan;

// "Terminplanung": the appointment plan narrowed by criteria and sorted by
// three levels; assigns a tour, a regular journeyman, a planned date or
// automatic appointment times to the marked rows or to the whole selection
// (each after its question), and prints the plan list. The marks survive an
// assignment by the rows' keys.
class frmTerminplan : public QWidget {
public:
    explicit frmTerminplan(QWidget* parent = nullptr);
    ~frmTerminplan() override;

    // False when the window closed itself while opening (no tours or no
    // journeymen).
    bool Offen() const { return offen_; }
    clsTerminplan& Terminplan() { return *myTerminplan; }

    // The commands.
    void KriteriumHinzufuegen(TerminplanAuswahl::Knopf knopf);
    void KriteriumEntfernen();
    void AlleKriterienEntfernen();
    void AnzeigeAktualisieren();
    void KehrtourZuweisen();
    void GeselleZuweisen();
    void SollDatumZuweisen();
    void ZeitautomatikZuweisen();
    // "Terminplan Übersichtsliste" or "Terminplan Übersichtsliste OL".
    void Drucken(const QString& formular);
    // Toolbar keys: "F1", "ESC", "F4", "TERMUE", "TERMOL".
    void press(const QString& key);
    QAction* button(const QString& key) const { return buttons_.value(key); }
    DesignerChord* designer() const { return designer_; }

    // Chooses a field of the builder by its number.
    void FeldWaehlen(int nummer);
    // The number of marked rows.
    int MarkierteAnzahl() const;

    QComboBox* cmbKehrtour = nullptr;
    QComboBox* cmbGeselle = nullptr;
    DateInput* dtpSollDatum = nullptr;
    QCheckBox* chkUhrzeit = nullptr;
    QTableView* VSFlexGridTerminplan = nullptr;
    QComboBox* cmbFelder = nullptr;
    QComboBox* cmbOperator = nullptr;
    QLineEdit* txtVon = nullptr;
    QComboBox* cmbCombo = nullptr;
    QCheckBox* chkBool = nullptr;
    DateInput* dtpDatumWert = nullptr;
    QListWidget* lstUebersicht = nullptr;
    QComboBox* cmbSort[3] = {};
    QRadioButton* optAbsteigend[3] = {};
    // Above the grid: why customers without a tour or a regular journeyman
    // are missing from the plan; hidden while every customer has both.
    QLabel* lblNichtAngezeigt = nullptr;
    QLabel* P1 = nullptr;
    QLabel* P2 = nullptr;
    QLabel* P3 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildToolbar();
    QWidget* buildAuswahl();
    void fillOperators(const TerminplanAuswahl::Feld& feld);
    void fillValueList(const TerminplanAuswahl::Feld& feld);
    void showCriteria(int selected);
    QList<TerminplanAuswahl::SortEbene> sortEbenen() const;
    void showMarked();
    void showShown();
    void showNotShown();
    // Shows the count of marked rows whenever the grid's marking changes.
    void watchMarking();
    // Asks for marked rows (yes/no/cancel) or the whole selection (yes/no)
    // and runs the chosen update; then shows the plan again with the marks.
    void assign(const QString& markedQuestion, const QString& allQuestion, const std::function<void()>& marked,
                const std::function<void()>& all);
    void refreshAfterUpdate();
    // A planned date, or the range of automatic times, outside the office's years.
    void refuseOutsideYears(const QDate& von, const QDate& bis);
    void closeSoon();

    std::unique_ptr<clsTerminplan> myTerminplan;
    std::unique_ptr<clsKehrtour> kehrtour_;
    std::unique_ptr<clsGS> gesellen_;
    std::unique_ptr<clsBA> bauarten_;
    TerminplanAuswahl::Kriterienliste kriterien_;
    bool selektionAngezeigt_ = false;
    bool offen_ = true;
    QHash<QString, QAction*> buttons_;
    DesignerChord* designer_ = nullptr;
    QPointer<QItemSelectionModel> watchedMarking_;
};
