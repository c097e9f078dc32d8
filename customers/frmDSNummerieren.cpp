/*
 * Gives a range of customers new numbers from what the user enters in a dialog. The constructor
 * builds the boxes with their presets, Kriterien lets the user narrow the range and leaves the
 * conditions in colWhere_, and Nummerieren gathers everything into one request for
 * CustomerRenumbering::Run. A refusal by the run and an AppError take separate paths, yet both end
 * in false with the dialog still open.
 */
#include "customers/frmDSNummerieren.h"

#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/SelectCriteria.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerRenumbering.h"
#include "customers/CustomerTexts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

frmDSNummerieren::frmDSNummerieren(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDSNummerieren"));
    setWindowTitle(CustomerTexts::lang("Kunden neu nummerieren", "rinumerazione clienti"));
    auto* toolbar = new QToolBar(this);
    toolbar->addAction(QStringLiteral("Erweiterte Selektion"), this, [this] { Kriterien(); })
        ->setObjectName("F5");
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { reject(); })->setObjectName("ESC");
    toolbar->addAction(QStringLiteral("Kunden neu nummerieren "), this, [this] { Nummerieren(); })
        ->setObjectName("ENTER");

    // The bracketed presets are ordinary text. Nummerieren hands them to the request as they
    // stand, without checking or translating them.
    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), this);
    txtKNRBis = new QLineEdit(QStringLiteral("[Letzter]"), this);
    for (QLineEdit* knr : {txtKNRVon, txtKNRBis})
        Globales::AddCustomerNumberPicker(knr);
    // The text is an HTML anchor because QLabel emits linkActivated for links only; with plain
    // text a click would do nothing.
    auto* bis = new QLabel(QStringLiteral("<a href=\"#\">bis</a>"), this);
    connect(bis, &QLabel::linkActivated, this, [this] { Globales::CopyRangeStart(txtKNRVon, txtKNRBis); });
    lstKrit = new QListWidget(this);
    optNachKNR = new QRadioButton(QStringLiteral("Sortieren nach Kundennummer"), this);
    optNachStrasse = new QRadioButton(QStringLiteral("Sortieren nach Straße"), this);
    // Both radio buttons have the dialog as parent, so Qt keeps them exclusive and Nummerieren
    // needs to read only optNachStrasse.
    optNachKNR->setChecked(true);
    txtNumBegin = new QLineEdit(QStringLiteral("1000"), this);
    txtIntervall = new QLineEdit(QStringLiteral("10"), this);
    txtAlpha = new QLineEdit(this);
    chkKNRMerken = new QCheckBox(QStringLiteral("&Alte Kundennummer speichern?"), this);
    chkKNRMerken->setChecked(true); // the old number stays findable

    auto* range = new QHBoxLayout;
    range->addWidget(txtKNRVon);
    range->addWidget(bis);
    range->addWidget(txtKNRBis);
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(lstKrit);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kundennummer &von"), range);
    form->addRow(criteria);
    form->addRow(optNachKNR);
    form->addRow(optNachStrasse);
    form->addRow(QStringLiteral("&Nummerierung beginnen bei:"), txtNumBegin);
    form->addRow(QStringLiteral("&Intervall"), txtIntervall);
    form->addRow(QStringLiteral("Alphanumerischer Teil:"), txtAlpha);
    form->addRow(chkKNRMerken);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);
    Globales::RestoreWindowPos(this);
}

void frmDSNummerieren::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

bool frmDSNummerieren::Nummerieren() {
    const auto start = Globales::ReadNumberText(txtNumBegin->text().trimmed());
    const auto interval = Globales::ReadNumberText(txtIntervall->text().trimmed());
    // Missing values are ruled out first, because the comparisons dereference the results. A start
    // of 0 passes but an interval of 0 does not, since the numbers would not advance; the presets
    // 1000 and 10 stand for 1000, 1010, 1020 and so on.
    if (!start || !interval || *start < 0 || *interval <= 0) {
        Globales::ShowMessage(QStringLiteral("Bitte geben Sie für Beginn und Intervall gültige Zahlen ein!"),
                              MsgStyle::Exclamation, QString());
        return false;
    }
    CustomerRenumbering::Request request;
    request.knrFrom = txtKNRVon->text();
    request.knrTo = txtKNRBis->text();
    request.criteria = colWhere_.Values();
    request.byStreet = optNachStrasse->isChecked();
    request.start = *start;
    request.interval = *interval;
    request.prefix = txtAlpha->text();
    request.keepOld = chkKNRMerken->isChecked();
    try {
        Globales::MouseBusy();
        // Created inside the try, so an AppError from the database object is reported just like
        // one from the run.
        clsDatabase db;
        const CustomerRenumbering::Result result = CustomerRenumbering::Run(db, request);
        // The cursor goes back to normal before a message box waits for the user. The catch block
        // repeats this because an exception skips this line.
        Globales::MouseNormal();
        if (!result.refusal.isEmpty()) {
            Globales::ShowMessage(result.refusal, MsgStyle::Exclamation, QString());
            return false;
        }
        Globales::ShowMessage(CustomerRenumbering::Message(result), MsgStyle::Information, QString());
        // A run that went through but changed no customer still shows its message, yet counts as
        // false.
        return result.renumbered > 0;
    } catch (const AppError& error) {
        Globales::MouseNormal();
        clsErrHandler::Report(error);
        return false;
    }
}

void frmDSNummerieren::keyPressEvent(QKeyEvent* event) {
    // Only the bare key opens the criteria; F5 with a modifier goes on to QDialog.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F5) {
        Kriterien();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // the run starts from its button only
    // Escape is handled here by QDialog, which calls reject and so ends in done.
    QDialog::keyPressEvent(event);
}

// Accepting, cancelling and closing the window all pass through done, so the position is saved on
// each of these ways out.
void frmDSNummerieren::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
