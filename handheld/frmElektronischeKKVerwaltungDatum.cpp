/*
 * Asks for a new appointment in a small modal dialog. The caller first proposes a date with
 * SetPlandatum, runs the dialog, then checks OK() and reads Plandatum(). The edit field and the
 * stored date are separate: typing changes only the field, and ENTER copies it over.
 */
#include "handheld/frmElektronischeKKVerwaltungDatum.h"

#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QToolBar>
#include <QVBoxLayout>

frmElektronischeKKVerwaltungDatum::frmElektronischeKKVerwaltungDatum(QWidget* parent) : QDialog(parent) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmElektronischeKKVerwaltungDatum"));
    setWindowTitle(QStringLiteral("Neues Plandatum"));
    auto* toolbar = new QToolBar(this);
    Globales::AddToolbarButtons(toolbar, this,
                                {ToolbarButton("ENTER", QStringLiteral("Übernehmen"), QKeySequence(Qt::Key_Return),
                                               [this] {
                                               // Flag and date are stored before accept(), since
                                               // that ends the modal run and the caller reads both
                                               // right after. The field is looked up at the click,
                                               // so it may be created after the toolbar.
                                               ok_ = true;
                                               plandatum_ = dtpPlandatum->dateTime();
                                               accept();
                                           }),
                                 KeyButton("ESC", "Abbrechen", [this] {
                                     ok_ = false;
                                     reject();
                                 })});
    dtpPlandatum = new QDateTimeEdit(this);
    dtpPlandatum->setObjectName(QStringLiteral("dtpPlandatum"));
    dtpPlandatum->setCalendarPopup(true);
    WindowLanguage::NameDatesAsWindowSpeaks(dtpPlandatum);
    dtpPlandatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Neues Plandatum (Termin)"), dtpPlandatum);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);
    Globales::RestoreWindowPos(this);
}

// Sets the stored date along with the field, so Plandatum() gives the proposal until ENTER
// replaces it.
void frmElektronischeKKVerwaltungDatum::SetPlandatum(const QDateTime& value) {
    plandatum_ = value;
    dtpPlandatum->setDateTime(value);
}

// Both accept() and reject() end here, so the position is remembered after cancelling too.
void frmElektronischeKKVerwaltungDatum::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
