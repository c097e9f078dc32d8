/*
 * Asks for the start and end of the automatic appointment times and for the way the time per
 * appointment is found. Toolbar buttons and keys meet in press, which accepts, rejects or stores
 * the settings. Accepting and rejecting both run through done, which copies the controls into the
 * members behind the getters; until then these hold their initial values. Stored settings are
 * loaded at the end of the constructor, over the defaults set before.
 */
#include "tours/frmTerminplanZeitvorgabe.h"

#include "core/base/Clock.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/ValueReading.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

QDateTimeEdit* picker(QWidget* parent, const char* name, const char* key) {
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy  HH:mm"));
    edit->setCalendarPopup(true);
    // UTC knows no summer time, so each hour that is entered exists and is not shifted.
    edit->setTimeSpec(Qt::UTC);
    // This tag carries no fallback, unlike those of the other controls; the constructor sets the
    // first date and time instead.
    edit->setProperty("tag", QString(QStringLiteral("RG;Controls\\Zeitvorgaben;") + QLatin1String(key)));
    return edit;
}

} // namespace

frmTerminplanZeitvorgabe::frmTerminplanZeitvorgabe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTerminplanZeitvorgabe"));
    setWindowTitle(QStringLiteral("Terminplanung Zeitvorgaben"));
    auto* toolbar = new QToolBar(this);
    // The buttons get empty key sequences; Enter, Esc and F11 are handled in keyPressEvent.
    buttons_ = Globales::AddToolbarButtons(
        toolbar, this,
        {{"F1", "Hilfe", QKeySequence(), [] {}},
         {"ESC", "Abbrechen", QKeySequence(), [this] { press(QStringLiteral("ESC")); }},
         {"ENTER", "Zeitvorgaben berechnen", QKeySequence(), [this] { press(QStringLiteral("ENTER")); }},
         {"F11", "Einstellungen speichern", QKeySequence(), [this] { press(QStringLiteral("F11")); }}});

    optZeitbedarf[0] = new QRadioButton(QStringLiteral("Zeitbedarf aus Kunden/Leistungen ermitteln"), this);
    optZeitbedarf[0]->setObjectName(QStringLiteral("optZeitbedarf0"));
    optZeitbedarf[0]->setProperty("tag", QStringLiteral("RG;Controls\\Zeitvorgaben;ZeitbedarfKunden;-1"));
    optZeitbedarf[0]->setChecked(true);
    optZeitbedarf[1] = new QRadioButton(QStringLiteral("Zeitbedarf manuell (pro Objekt):"), this);
    optZeitbedarf[1]->setObjectName(QStringLiteral("optZeitbedarf1"));
    optZeitbedarf[1]->setProperty("tag", QStringLiteral("RG;Controls\\Zeitvorgaben;ZeitbedarfManuell;0"));
    lblZeitbedarf = new QLabel(QStringLiteral("Zeitbedarf (Minuten)"), this);
    txtZeitbedarf = new QLineEdit(QStringLiteral("15"), this);
    txtZeitbedarf->setObjectName(QStringLiteral("txtZeitbedarf"));
    txtZeitbedarf->setProperty("tag", QStringLiteral("RG;Controls\\Zeitvorgaben;ZeitbedarfMinuten;15"));
    dtpAnfangszeit = picker(this, "dtpAnfangszeit", "Anfangszeit");
    dtpEndeZeit = picker(this, "dtpEndeZeit", "Endezeit");
    // Until settings are stored: today from 07:00 to 17:00.
    const QDate heute = Clock::today();
    dtpAnfangszeit->setDateTime(QDateTime(heute, QTime(7, 0), Qt::UTC));
    dtpEndeZeit->setDateTime(QDateTime(heute, QTime(17, 0), Qt::UTC));

    auto* form = new QFormLayout;
    form->addRow(optZeitbedarf[0]);
    form->addRow(optZeitbedarf[1]);
    form->addRow(lblZeitbedarf, txtZeitbedarf);
    form->addRow(QStringLiteral("Anfangszeit (Tagesbeginn)"), dtpAnfangszeit);
    form->addRow(QStringLiteral("Endezeit (Tagesende)"), dtpEndeZeit);
    auto* hinweis = new QLabel(
        QString::fromUtf8("Die angegeben Uhrzeiten werden für alle angegebenen Tage als Start- und Endezeit "
                          "verwendet!"),
        this);
    hinweis->setWordWrap(true);
    form->addRow(hinweis);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);

    // The two buttons share a parent and so exclude each other. Any change of choice therefore
    // toggles the second one, and listening to it is enough.
    connect(optZeitbedarf[1], &QRadioButton::toggled, this, [this] { enableMinutes(); });
    // Runs after names, tags and defaults are set, so that the stored values come last.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    Globales::RestoreWindowPos(this);
    // The toggled signal comes just on a change. If loading leaves the second button unchecked,
    // nothing has disabled the minutes yet, so this call is needed.
    enableMinutes();
}

void frmTerminplanZeitvorgabe::enableMinutes() {
    const bool manuell = optZeitbedarf[1]->isChecked();
    lblZeitbedarf->setEnabled(manuell);
    txtZeitbedarf->setEnabled(manuell);
}

void frmTerminplanZeitvorgabe::press(const QString& key) {
    if (key == QLatin1String("ENTER")) {
        // Has to be set before accept, which runs done within the same call. F11 below leaves the
        // dialog open, and an unknown key does nothing.
        ok_ = true;
        accept();
    } else if (key == QLatin1String("ESC")) {
        ok_ = false;
        reject();
    } else if (key == QLatin1String("F11")) {
        Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
    }
}

void frmTerminplanZeitvorgabe::done(int result) {
    // Closing by the frame reaches this place without press, so the flag is cleared here too. The
    // values below are copied even after a cancel; a caller has to ask OK first.
    if (result != QDialog::Accepted)
        ok_ = false;
    fixesIntervall_ = optZeitbedarf[1]->isChecked();
    datumStart_ = dtpAnfangszeit->dateTime();
    datumEnde_ = dtpEndeZeit->dateTime();
    // Not a number: 0 minutes; a fraction is rounded.
    const std::optional<double> minuten = Globales::ReadNumberText(txtZeitbedarf->text().trimmed());
    // The limit of 1e9 keeps the conversion within the range of int; anything at or beyond it
    // counts as 0. In the default rounding mode halves go to the even number: 7.5 gives 8, 6.5
    // gives 6.
    intervall_ = minuten && std::isfinite(*minuten) && std::fabs(*minuten) < 1e9 ? int(std::nearbyint(*minuten)) : 0;
    // Saved before QDialog::done, which hides the window.
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}

void frmTerminplanZeitvorgabe::keyPressEvent(QKeyEvent* event) {
    // Enter on the number pad comes with the keypad modifier, so that one is let through.
    // Combinations with Ctrl, Alt or Shift go to QDialog.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            press(QStringLiteral("ENTER"));
            // Returning here keeps QDialog from handling the same key a second time.
            return;
        case Qt::Key_Escape:
            press(QStringLiteral("ESC"));
            return;
        case Qt::Key_F11:
            press(QStringLiteral("F11"));
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}
