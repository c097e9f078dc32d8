/*
 * Asks for two months and hands them back as numbers from 1 to 12. The caller's presets go into
 * the pickers at the first show. Toolbar buttons and keys both end in press(), which on
 * confirmation copies the picked months back before it closes the dialog.
 */
#include "services/frmMonatVerschieben.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/RegionalLocale.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QDateEdit* monthPicker(QWidget* parent, const char* name) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    // Only the month name is shown, though the picker still holds a full date.
    picker->setDisplayFormat(QStringLiteral("MMMM"));
    picker->setLocale(RegionalLocale::ofFirmLanguage()); // month names in the firm's language
    return picker;
}

// The first day of the month in the current year; the current month for 0.
QDate firstOf(int monat) {
    const QDate today = Clock::today();
    // A value outside 1 to 12 falls back to the current month: in May 2025, 0 gives 2025-05-01 and
    // 3 gives 2025-03-01.
    return QDate(today.year(), monat >= 1 && monat <= 12 ? monat : today.month(), 1);
}

} // namespace

frmMonatVerschieben::frmMonatVerschieben(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMonatVerschieben"));
    setWindowTitle(LangText{"Leistungsmonat verschieben", "spostare mese prestazione"}.text());
    auto* toolbar = new QToolBar(this);
    buttons_ = Globales::AddKeyButtons(toolbar, this, {{"ENTER", "OK"}, {"ESC", "Abbrechen"}},
                                       [this](const QString& key) { press(key); });
    dtpMonatVon = monthPicker(this, "dtpMonatVon");
    dtpMonatBis = monthPicker(this, "dtpMonatBis");
    auto* form = new QFormLayout;
    form->addRow(LangText{"&Ursprüngliches Monat:", "mese &originale:"}.text(), dtpMonatVon);
    form->addRow(LangText{"&Verschieben nach Monat:", "&spostare al mese:"}.text(), dtpMonatBis);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);
}

void frmMonatVerschieben::showEvent(QShowEvent* event) {
    // Presets take effect at the first show only; later shows keep the picked months.
    if (!shown_) {
        shown_ = true;
        Globales::RestoreWindowPos(this);
        dtpMonatVon->setDate(firstOf(von_));
        dtpMonatBis->setDate(firstOf(bis_));
    }
    QDialog::showEvent(event);
}

// Escape and Return are caught before QDialog handles them, so that ok_ and the window position
// are set on these ways out too.
void frmMonatVerschieben::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        press(QStringLiteral("ESC"));
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        press(QStringLiteral("ENTER"));
    else
        QDialog::keyPressEvent(event);
}

// Any key but "ENTER" cancels and leaves both months as they were.
void frmMonatVerschieben::press(const QString& key) {
    ok_ = key == QLatin1String("ENTER");
    if (ok_) {
        von_ = dtpMonatVon->date().month();
        bis_ = dtpMonatBis->date().month();
    }
    Globales::SaveWindowPos(this);
    ok_ ? accept() : reject();
}
