#pragma once

#include "services/ServiceToolWindow.h"

class QCheckBox;
class DateInput;

// Prints immediate invoices again that were printed before: a range of
// customers, document numbers and dates, optionally marked as copies, one
// print job for the run (the print options are asked for the first invoice
// only).
class frmARWHDruck : public ServiceToolWindow {
public:
    explicit frmARWHDruck(QWidget* parent = nullptr);

    QLineEdit* txtRechNRVon = nullptr;
    QLineEdit* txtRechNRBis = nullptr;
    DateInput* dtDatumVon = nullptr;
    DateInput* dtDatumBis = nullptr;
    QCheckBox* chkKopie = nullptr;

    // The WHERE clause of the selection; empty after a message when a
    // document number is no whole number.
    QString BildeAuswahl();
    void ZaehleSofortfakturen();
    // The number of invoices printed; the run stops at the first print that
    // does not reach its medium (the print options cancelled among them).
    int DruckeWiederholung();
    void EinstellungenSpeichern();
};
