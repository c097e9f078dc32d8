#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QDialog>
#include <array>

class PriceChangeChoice;
class QLineEdit;
class QListWidget;
class QRadioButton;

// The two recalculation windows over a customer range: "Soll-Leistungs-
// Preise umrechnen" changes the price of every planned service of the
// chosen customers, "Pauschalbeträge umrechnen" their annual flat rate; each
// rounds the result to a chosen step.
class CustomerAmountsWindow : public QDialog {
    Q_OBJECT

public:
    enum class Kind { PlannedPrices, FlatRates };

    explicit CustomerAmountsWindow(Kind kind, QWidget* parent = nullptr);

    // ENTER: runs the change; true when the statement ran.
    bool Starten();
    // F5: the criteria dialog; its criteria narrow the customers.
    void Kriterien();

    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QListWidget* lstKrit = nullptr;
    QRadioButton* OptRunden(int index) const { return optRunden_.at(size_t(index)); }
    PriceChangeChoice* Change() const { return change_; }
    WhereCollection& ColWhere() { return colWhere_; }
    TextItemCollection& ColText() { return colText_; }
    // The "bis" label: the from-number, or "[Letzter]" after "[Erster]".
    void CopyRangeStart();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    int chosenStep() const;

    Kind kind_;
    PriceChangeChoice* change_ = nullptr;
    std::array<QRadioButton*, 7> optRunden_{};
    WhereCollection colWhere_;
    TextItemCollection colText_;
};
