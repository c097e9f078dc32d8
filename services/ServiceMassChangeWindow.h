#pragma once

#include "services/ServiceMassChange.h"
#include "services/ServiceToolWindow.h"

class QCheckBox;
class QDateEdit;
class QProgressBar;
class QPushButton;

// The window of the mass change of planned or performed services: the
// selection (customer range, service-number range, criteria, for performed
// services the years), and the three changes: service number, month moves
// and the code pattern.
class ServiceMassChangeWindow : public ServiceToolWindow {
public:
    ServiceMassChangeWindow(ServiceMassChange::Twin twin, const QString& name, const QString& caption,
                            QWidget* parent = nullptr);

    QLineEdit* txtLNRVon = nullptr;
    QLineEdit* txtLNRBis = nullptr;
    QDateEdit* dtpDatumVon = nullptr; // performed services only
    QDateEdit* dtpDatumBis = nullptr;
    QLineEdit* txtLNRAlt = nullptr;
    QLineEdit* txtLNRNeu = nullptr;
    QCheckBox* chkMonat[6] = {};
    QLineEdit* txtMonatVon[6] = {};
    QLineEdit* txtMonatNach[6] = {};
    QLineEdit* txtVorgabe[12] = {};
    QLineEdit* txtVorgabeNeu[12] = {};
    QProgressBar* pbVorgaben = nullptr;
    QPushButton* cmdLNRAendern = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdVorgabenAendern = nullptr;

    // The three changes; each returns the number of services changed.
    long LNRAendern();
    long VorgabenVerschieben();
    long VorgabenAendern();

private:
    ServiceMassChange::Selection selection();
    QLineEdit* monthBox(const QString& name);
    QLineEdit* patternBox(const QString& name);
    static QString patternOf(QLineEdit* const (&boxes)[12]);

    ServiceMassChange::Twin twin_;
};
