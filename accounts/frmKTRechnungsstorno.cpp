/*
 * Asks for the reason for cancelling an invoice and for the month a billing reset should use. The
 * constructor presets the month and rules the reset out for two document types. Starten copies the
 * fields into members and closes the dialog, and the caller reads those members after the modal
 * run; Abbrechen closes it with a negative result. Enter and Esc lead to the same two methods as
 * the toolbar buttons.
 */
#include "accounts/frmKTRechnungsstorno.h"

#include "core/base/Clock.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

frmKTRechnungsstorno::frmKTRechnungsstorno(const QString& belegart, long monatVon, long jahrVon,
                                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmKTRechnungsstorno"));
    setWindowTitle(QStringLiteral("Rechnung stornieren"));
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbRechnungStorno"));
    Globales::AddToolbarButtons(
        toolbar, this,
        {{"F1", "Hilfe", QKeySequence(Qt::Key_F1), [] { Globales::ShowHelpTopic(88); }},
         {"ENTER", "Storno starten", QKeySequence(), [this] { Starten(); }},
         {"ESC", "Abbrechen", QKeySequence(), [this] { Abbrechen(); }}});

    txtBegruendung = new QLineEdit(this);
    txtBegruendung->setObjectName(QStringLiteral("txtBegruendung"));
    chkRuecksetzen =
        new QCheckBox(QStringLiteral("Leistungen und Verarbeitungskennzeichen des Kunden rücksetzen?"), this);
    chkRuecksetzen->setObjectName(QStringLiteral("chkRuecksetzen"));
    chkRuecksetzen->setChecked(true);
    dtpDatum = new TypedDateEdit(this);
    dtpDatum->setObjectName(QStringLiteral("dtpDatum"));
    dtpDatum->setDisplayFormat(QStringLiteral("yyyy/MM"));
    Label1 = new QLabel(QStringLiteral("Bis incl. Leistungsmonat"), this);
    lblHinweis = new QLabel(this);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));

    auto* frame = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("&Begründung für Rechnungsstorno:"), txtBegruendung);
    form->addRow(chkRuecksetzen);
    form->addRow(Label1, dtpDatum);
    form->addRow(lblHinweis);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(frame);

    // Label and date start out enabled, which matches the box already checked above, so the
    // handler is needed only for later changes.
    connect(chkRuecksetzen, &QCheckBox::toggled, this, [this](bool checked) {
        Label1->setEnabled(checked);
        dtpDatum->setEnabled(checked);
    });
    const QDate today = Clock::today();
    // Both values must be above 0; the caller passes 0 and 0 when it has no month. Month 3 and
    // year 2024 preset 2024-03-01.
    if (monatVon > 0 && jahrVon > 0) {
        dtpDatum->setDate(QDate(int(jahrVon), int(monatVon), 1));
    } else {
        lblHinweis->setText(QStringLiteral("Keine Automatische Monatsermittlung!"));
        dtpDatum->setDate(QDate(today.year(), today.month(), 1));
    }
    // Immediate invoices and credit notes bill no services.
    const QString type = belegart.toUpper();
    if (type == QLatin1String("RA") || type == QLatin1String("GA")) {
        // Clearing the box makes Starten report 0 for the reset, and disabling it keeps the user
        // from turning it on again. The type was upper-cased, so "ra" counts as well.
        chkRuecksetzen->setChecked(false);
        chkRuecksetzen->setEnabled(false);
        lblHinweis->hide();
        Label1->setEnabled(false);
        dtpDatum->setEnabled(false);
    }
    Globales::CenterOnScreen(this);
}

void frmKTRechnungsstorno::Starten() {
    result_ = true;
    begruendung_ = txtBegruendung->text();
    ruecksetzen_ = chkRuecksetzen->isChecked() ? 1 : 0;
    const QDate picked = dtpDatum->date();
    // The field shows only year and month, but its date can carry another day. A picked 2024-03-17
    // becomes 2024-03-01, so the caller gets the first of the month.
    datum_ = QDate(picked.year(), picked.month(), 1);
    accept();
}

void frmKTRechnungsstorno::Abbrechen() {
    result_ = false;
    reject();
}

void frmKTRechnungsstorno::keyPressEvent(QKeyEvent* event) {
    // Enter starts the cancellation from any field, Esc cancels.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        // The handled keys return before QDialog sees them. Its own Enter handling would look for
        // a default button, and its Esc handling would close the dialog without going through
        // Abbrechen. The keypad modifier is let in because the Enter key there arrives with it.
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Starten();
            return;
        case Qt::Key_Escape:
            Abbrechen();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}
