#pragma once

#include "core/util/Cents.h"
#include "tariff/FlatRateTotals.h"

#include <QDialog>
#include <QHash>

class DesignerChord;
class QAction;
class QDateEdit;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "Pauschalvertrag für <KNR> - <Name>": prices one customer's planned
// services of a year into the store of priced lines, shows them with the
// net, VAT, gross and main-inspection totals and the difference to the
// booked annual flat rate, and books the total (rounded to a step or not)
// as the new annual flat rate. Prints the contract; Italian firms also open
// the offer, Salzburg firms fill the fee-calculation workbook.
class frmPauschalvertrag : public QDialog {
    Q_OBJECT
    Q_PROPERTY(qint64 KundeID READ KundeID WRITE KundeID)
    Q_PROPERTY(qint64 KundenID READ KundeID WRITE KundeID)
    Q_PROPERTY(bool HasChanged READ HasChanged)

public:
    explicit frmPauschalvertrag(QWidget* parent = nullptr);
    ~frmPauschalvertrag() override;

    qint64 KundeID() const { return kundeId_; }
    void KundeID(qint64 id) { kundeId_ = id; }
    // True once an annual flat rate was booked.
    bool HasChanged() const { return hasChanged_; }

    // Reads the customer and prices the whole year (done when first shown).
    void Laden();
    // Prices again with the chosen year and months.
    void Aktualisieren();
    // Books the total as annual flat rate, rounded to the factor in currency
    // units (0: not rounded); asks first. True when booked.
    bool FunktionVerbuchen(double factor);
    // Toolbar and menu keys: "F4"/"PAUSC", "ANGEB", "F4KGB", "F7"…"F12", "ESC".
    void press(const QString& key);

    const FlatRateTotals& Summen() const { return totals_; }
    Cents Summe() const { return summe_; }
    Cents Hauptgebuehr() const { return hauptgebuehr_; }
    DesignerChord& designer() const { return *designer_; }
    QAction* button(const QString& key) const { return buttons_.value(key); }

    QDateEdit* dtpJahr = nullptr;
    QDateEdit* dtpMonatVon = nullptr;
    QDateEdit* dtpMonatBis = nullptr;
    QTableView* CoolGrid1 = nullptr;
    QLabel* txtSummeNetto = nullptr;
    QLabel* txtMwSTBetrag = nullptr;
    QLabel* txtBrutto = nullptr;
    QLabel* txtHauptGebuehr = nullptr;
    QLabel* txtAkontoBisher = nullptr;
    QLabel* txtDifferenz = nullptr;
    QLabel* txtAkonto = nullptr;
    QLabel* txtAkontoSumme = nullptr;
    QLabel* lblMwst = nullptr;
    QLabel* lblDifferenz = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void price(int monatVon, int monatBis);
    void ZeigeSummen();
    void DruckePauschalvertrag();
    void Angebot();
    void GebuehrenberechnungSalzburg();
    QString money(Cents amount) const;
    void showAmount(QLabel* label, Cents amount, bool withTip);

    qint64 kundeId_ = 0;
    bool hasChanged_ = false;
    bool loaded_ = false;
    double mehrwertsteuer_ = 0;
    bool bruttoTarif_ = true;
    double euroFaktor_ = 1;
    QString waehrung_{};
    int codeRunden_ = 0;
    int land_ = 0;
    int bundesland_ = 0;
    int anzahlAkonto_ = 1;
    Cents gebucht_{};
    Cents summe_{};
    Cents hauptgebuehr_{};
    FlatRateTotals totals_{};
    QStandardItemModel* model_ = nullptr;
    QHash<QString, QAction*> buttons_;
    QList<QWidget*> hauptGebuehrParts_;
    QList<QWidget*> akontoParts_;
    QLabel* lblKundeName = nullptr;
    QLabel* lblKundeStrasse = nullptr;
    QLabel* lblKundePLZOrt = nullptr;
    DesignerChord* designer_ = nullptr;
};
