#pragma once

#include "services/ServiceToolWindow.h"

#include <QStringList>

class DateInput;
class clsLLVariablen;

// The billing proposal: the customers whose billed month lags behind their
// tariff-calculated month, with their arrears up to a date and the services
// a run would bill, printed as the proposal or as delivery notes. Writes
// nothing.
class frmFakturenVorschlag : public ServiceToolWindow {
public:
    explicit frmFakturenVorschlag(QWidget* parent = nullptr);

    DateInput* dtpRueckstand = nullptr;

    void VorschlagDrucken();
    void LieferscheinDrucken();
    void EinstellungenSpeichern();

    // The customers of the proposal: those whose billed month or year differs
    // from the calculated one (with advancePayments also those billed in
    // advance up to December), within the range fragment and the criteria.
    static QString ProposalStatement(const QString& rangeFragment, const QStringList& criteria,
                                     bool advancePayments);
    // The report variables: the range, the arrears date and the texts of the
    // first nine criteria.
    static void AddVariables(clsLLVariablen& items, const QString& from, const QString& to, const QDate& arrears,
                             const QStringList& criteriaTexts);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void print(const QString& formKey, const QString& dataset);
    QList<QWidget*> boundControls() const;
};
