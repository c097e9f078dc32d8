/*
 * Builds the window for pricing and billing a range of Italian customers, and checks on first show
 * that the basic data it depends on exists. The constructor creates the group boxes, fills the
 * journeyman and bank lists from the database classes and preselects their first entries.
 * showEvent then relies on those lists: if one is empty, it explains what is missing and closes
 * the window. The window position is restored before the first show and saved on each close.
 */
#include "tariff/frmTarifFakturItalienberechnung.h"

#include "core/ui/DateInput.h"
#include "core/base/Clock.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "reference/clsBanken.h"
#include "reference/clsGS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

frmTarifFakturItalienberechnung::frmTarifFakturItalienberechnung(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmTarifFakturItalienberechnung"));
    setWindowTitle(QStringLiteral("Tarifberechnung & Fakturierung Italien"));
    Globales::SetHelpTopic(this, 253);
    // Taken once, so that all three date fields start from the same day even if the window is
    // built around midnight.
    const QDate today = Clock::today();
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));

    auto* progress = new QGroupBox(QStringLiteral("Fortschritt"), this);
    pbFaktura = new QProgressBar(progress);
    pbFaktura->setObjectName(QStringLiteral("pbFaktura"));
    auto* progressLayout = new QGridLayout(progress);
    progressLayout->addWidget(new QLabel(QStringLiteral("Bearbeite..."), progress), 0, 0);
    progressLayout->addWidget(new QLabel(QStringLiteral("Kunde von..."), progress), 1, 0);
    progressLayout->addWidget(new QLabel(QStringLiteral("...bis Kunde"), progress), 1, 1);
    progressLayout->addWidget(pbFaktura, 2, 0);
    progressLayout->addWidget(new QLabel(QStringLiteral("%"), progress), 2, 1);

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    lstKrit = new QListWidget(criteria);
    lstKrit->setObjectName(QStringLiteral("lstKrit"));
    (new QVBoxLayout(criteria))->addWidget(lstKrit);

    auto* billing = new QGroupBox(QStringLiteral("Fakturierung"), this);
    cmbBanken = new QComboBox(billing);
    cmbBanken->setObjectName(QStringLiteral("cmbBanken"));
    txtZusatz1 = new QLineEdit(billing);
    txtZusatz1->setObjectName(QStringLiteral("txtZusatz1"));
    txtZusatz2 = new QLineEdit(billing);
    txtZusatz2->setObjectName(QStringLiteral("txtZusatz2"));
    // Radio buttons with the same parent exclude each other, so choosing the second one in this
    // box clears this one. Moving either to another parent would end that.
    auto* byCustomer = new QRadioButton(QStringLiteral("laut Verarbeitungskennzeichen des Kunden"), billing);
    byCustomer->setChecked(true);
    auto* orPeriod = new QRadioButton(QStringLiteral("oder"), billing);
    txtVKZ = new QLineEdit(billing);
    txtVKZ->setObjectName(QStringLiteral("txtVKZ"));
    txtBonus = new QLineEdit(QStringLiteral("0"), billing);
    txtBonus->setObjectName(QStringLiteral("txtBonus"));
    cmbDruckTermin = new QComboBox(billing);
    cmbDruckTermin->setObjectName(QStringLiteral("cmbDruckTermin"));
    dtpRechnungsdatum = new DateInput(today, billing);
    dtpRechnungsdatum->setObjectName(QStringLiteral("dtpRechnungsdatum"));
    dtpRueckstandsdatum = new DateInput(today, billing);
    dtpRueckstandsdatum->setObjectName(QStringLiteral("dtpRueckstandsdatum"));
    auto* billingForm = new QFormLayout(billing);
    billingForm->addRow(QStringLiteral("&Bank"), cmbBanken);
    billingForm->addRow(QStringLiteral("Zusatztext 1"), txtZusatz1);
    billingForm->addRow(QStringLiteral("Zusatztext 2"), txtZusatz2);
    billingForm->addRow(byCustomer);
    billingForm->addRow(orPeriod, txtVKZ);
    // A form row has one field cell, so the input and its percent sign are wrapped in a layout of
    // their own. addRow takes over that layout, which is why it is created without a parent.
    auto* bonus = new QHBoxLayout;
    bonus->addWidget(txtBonus);
    bonus->addWidget(new QLabel(QStringLiteral("%"), billing));
    billingForm->addRow(QStringLiteral("Bonus"), bonus);
    billingForm->addRow(QStringLiteral("Leistungsdaten"), cmbDruckTermin);
    billingForm->addRow(QStringLiteral("Rechnungsdatum"), dtpRechnungsdatum);
    billingForm->addRow(QString::fromUtf8("Rückstandsdatum"), dtpRueckstandsdatum);

    auto* tariffFrame = new QGroupBox(QStringLiteral("Tarifberechnung"), this);
    // The bracketed words stand for an open range, from the first to the last customer, until a
    // number is entered. Code that reads these fields has to expect the words as well as numbers.
    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), tariffFrame);
    txtKNRVon->setObjectName(QStringLiteral("txtKNRVon"));
    txtKNRBis = new QLineEdit(QStringLiteral("[Letzter]"), tariffFrame);
    txtKNRBis->setObjectName(QStringLiteral("txtKNRBis"));
    Globales::AddCustomerNumberPicker(txtKNRVon);
    Globales::AddCustomerNumberPicker(txtKNRBis);
    auto* bis = new QLabel(QStringLiteral("<a href=\"bis\">bis</a>"), tariffFrame);
    bis->setObjectName(QStringLiteral("Label2"));
    // The word between the two fields is a link. Clicking it passes both fields to CopyRangeStart,
    // a quick way to a range of one customer; the link target itself is not looked at.
    connect(bis, &QLabel::linkActivated, this, [this] { Globales::CopyRangeStart(txtKNRVon, txtKNRBis); });
    // The field shows year and month only, so the day is fixed at 1: opened on 17 May 2024 it
    // holds 1 May 2024 and displays 2024/05. Day 1 exists in every month, so stepping through the
    // months does not need to adjust it.
    dtpDatum = new TypedDateEdit(QDate(today.year(), today.month(), 1), tariffFrame);
    dtpDatum->setObjectName(QStringLiteral("dtpDatum"));
    dtpDatum->setDisplayFormat(QStringLiteral("yyyy/MM"));
    auto* tariffLayout = new QGridLayout(tariffFrame);
    tariffLayout->addWidget(txtKNRVon, 0, 0);
    tariffLayout->addWidget(bis, 0, 1);
    tariffLayout->addWidget(txtKNRBis, 0, 2);
    auto* untilLabel = new QLabel(QStringLiteral("Bis Jahr/&Monat"), tariffFrame);
    // The ampersand in the label makes M its shortcut, and the buddy is what sends the focus on to
    // the date field.
    untilLabel->setBuddy(dtpDatum);
    tariffLayout->addWidget(untilLabel, 1, 0);
    tariffLayout->addWidget(dtpDatum, 1, 1, 1, 2);

    auto* journeymen = new QGroupBox(QStringLiteral("Gesellenzuordnung"), this);
    cmbGeselle = new QComboBox(journeymen);
    cmbGeselle->setObjectName(QStringLiteral("cmbGeselle"));
    Check1 = new QCheckBox(QStringLiteral("Wenn vorhanden, Gesellen aus Kundenstamm verwenden"), journeymen);
    Check1->setObjectName(QStringLiteral("Check1"));
    auto* journeymenLayout = new QVBoxLayout(journeymen);
    journeymenLayout->addWidget(cmbGeselle);
    journeymenLayout->addWidget(Check1);

    auto* grid = new QGridLayout;
    grid->addWidget(tariffFrame, 0, 0);
    grid->addWidget(journeymen, 1, 0);
    grid->addWidget(criteria, 2, 0);
    // The billing box spans three rows and so stands beside the three boxes of the left column.
    grid->addWidget(billing, 0, 1, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(grid);
    layout->addWidget(progress);

    // The list objects are needed only for filling and end with the constructor. Each must be
    // given its box before FillContainer, as that call has no other way to know its target.
    clsGS gs;
    gs.SetContainer(cmbGeselle);
    gs.FillContainer();
    clsBanken banks;
    banks.SetContainer(cmbBanken);
    banks.FillContainer();
    // An empty box keeps the index -1. The constructor does not react to that; showEvent tests the
    // counts once the window appears.
    if (cmbGeselle->count() > 0)
        cmbGeselle->setCurrentIndex(0);
    if (cmbBanken->count() > 0)
        cmbBanken->setCurrentIndex(0);
}

void frmTarifFakturItalienberechnung::showEvent(QShowEvent* event) {
    // Placing the window before the base class handles the event avoids a visible jump. checked_
    // is still false on the first show only, so a later show does not undo a move by the user.
    if (!checked_)
        Globales::RestoreWindowPos(this);
    QWidget::showEvent(event);
    if (checked_)
        return;
    checked_ = true;
    QString missing;
    // Only one message is shown. If both lists are empty, the journeymen are named first and the
    // banks come up the next time the window is opened.
    if (cmbGeselle->count() == 0)
        missing = QStringLiteral("Sie haben noch keine Gesellen angelegt. Bitte legen Sie zuerst einen Gesellen "
                                 "unter Extras-Stammdaten-Gesellenstamm an!");
    else if (cmbBanken->count() == 0)
        missing = QStringLiteral("Sie haben noch keine Banken angelegt. Bitte legen Sie zuerst eine Bank unter "
                                 "Extras-Stammdaten-Banken an!");
    if (!missing.isEmpty()) {
        Globales::ShowGermanMessage(missing, MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        // Closing is put off until control is back in the event loop, because the show is still in
        // progress here. With this as context, the timer call is dropped if the window is
        // destroyed first.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// The automatic close after a missing list passes through here too, so the position is saved in
// that case as well.
void frmTarifFakturItalienberechnung::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
