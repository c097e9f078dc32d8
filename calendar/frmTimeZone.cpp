/*
 * Builds and runs a dialog that edits the two time scales of a day view. The constructor builds
 * the controls first and then loads the view's settings, because loading writes through the
 * pointers that building sets. The zone list and the second combo box hold the same zones in the
 * same order, so a box position is also the index of the zone's id. The view is changed only by
 * OK, which hands it one edited copy of its settings.
 */
#include "calendar/frmTimeZone.h"

#include "calendar/CalendarViews.h"
#include "core/base/Clock.h"
#include "core/ui/WindowLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The offset is the one in force now, so a zone on summer time shows its summer offset. The sign
// is taken from the whole offset because the divided hours can lose it: -1800 seconds gives 0
// hours, yet must read "-00:30". An offset of -12600 reads "(UTC-03:30)".
QString zoneCaption(const QTimeZone& zone) {
    const int offset = zone.offsetFromUtc(Clock::now());
    const QString sign = offset < 0 ? QStringLiteral("-") : QStringLiteral("+");
    return QStringLiteral("(UTC%1%2:%3) %4")
        .arg(sign)
        .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
        .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(zone.id()));
}

} // namespace

frmTimeZone::frmTimeZone(DayView& view, QWidget* parent) : QDialog(parent), view_(view) {
    // The one window of the calendar that exists in English.
    const WindowLanguage::Speaks english(this, Globales::English);
    setObjectName(QStringLiteral("frmTimeZone"));
    setWindowTitle(QStringLiteral("Time Zone"));
    build();
    load();
}

int frmTimeZone::presetPosition(const QList<QByteArray>& zones, const QByteArray& current) {
    const int found = zones.indexOf(current);
    if (found >= 0)
        return found;
    // Five zones give 2.5 and so position 2, seven give 3.5 and so 4. An empty list gives 0.
    return int(std::lrint(zones.size() / 2.0)); // the default rounding: halves to even
}

void frmTimeZone::build() {
    auto* layout = new QVBoxLayout(this);
    auto* first = new QGroupBox(QStringLiteral("Current time zone"), this);
    auto* firstForm = new QFormLayout(first);
    cmbTimeZone = new QComboBox(first);
    txtLabel = new QLineEdit(first);
    chkAutoAdjustDaylight1 =
        new QCheckBox(QStringLiteral("Automatically adjust clock for daylight saving changes"), first);
    firstForm->addRow(QStringLiteral("Time &Zone:"), cmbTimeZone);
    firstForm->addRow(QStringLiteral("&Label:"), txtLabel);
    firstForm->addRow(chkAutoAdjustDaylight1);
    layout->addWidget(first);

    chkShowAdditionalTimeZone = new QCheckBox(QStringLiteral("Show an Additional Time Zone"), this);
    layout->addWidget(chkShowAdditionalTimeZone);
    auto* second = new QGroupBox(this);
    auto* secondForm = new QFormLayout(second);
    cmbTimeZone2 = new QComboBox(second);
    txtLabel2 = new QLineEdit(second);
    chkAutoAdjustDaylight2 =
        new QCheckBox(QStringLiteral("A&utomatically adjust clock for daylight saving changes"), second);
    secondForm->addRow(QStringLiteral("Time &Zone:"), cmbTimeZone2);
    secondForm->addRow(QStringLiteral("&Label:"), txtLabel2);
    secondForm->addRow(chkAutoAdjustDaylight2);
    layout->addWidget(second);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("cmdOK"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmTimeZone::cmdOK_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(chkShowAdditionalTimeZone, &QCheckBox::toggled, this, &frmTimeZone::showAdditional);
    connect(cmbTimeZone2, &QComboBox::currentIndexChanged, this, &frmTimeZone::zoneChosen);
}

void frmTimeZone::load() {
    const TimeZoneSettings& settings = view_.timeZones();
    txtLabel->setText(settings.label);
    txtLabel2->setText(settings.additionalLabel);

    const QTimeZone current = QTimeZone::systemTimeZone();
    cmbTimeZone->addItem(zoneCaption(current));
    cmbTimeZone->setEnabled(false);
    chkAutoAdjustDaylight1->setVisible(current.hasDaylightTime());
    chkAutoAdjustDaylight1->setChecked(current.hasDaylightTime());
    chkAutoAdjustDaylight1->setEnabled(false);

    zones_ = QTimeZone::availableTimeZoneIds();
    {
        // The signal to zoneChosen is already connected, and the first item added to an empty box
        // changes its index. Blocking keeps the fill and the preset from acting like a choice by
        // the user; the inner scope ends the block before the box is used.
        const QSignalBlocker quiet(cmbTimeZone2);
        for (const QByteArray& id : zones_)
            cmbTimeZone2->addItem(zoneCaption(QTimeZone(id)));
        cmbTimeZone2->setCurrentIndex(presetPosition(zones_, settings.additionalZone));
    }
    chkShowAdditionalTimeZone->setChecked(settings.showAdditional);
    // Called directly because the check box starts unticked: setting it to false changes nothing,
    // sends no signal, and would leave the second zone and label enabled.
    showAdditional(settings.showAdditional);
    // The stored choice, not the zone's own rules, says whether the second
    // scale follows daylight saving.
    chkAutoAdjustDaylight2->setChecked(zones_.indexOf(settings.additionalZone) >= 0
                                           ? settings.additionalAdjustsDst
                                           : QTimeZone(zones_.value(cmbTimeZone2->currentIndex())).hasDaylightTime());
}

// Leaves the daylight-saving tick as it is, so hiding the scale and showing it again keeps the
// user's choice. With no position chosen, the list yields an empty id, whose zone has no daylight
// time.
void frmTimeZone::showAdditional(bool on) {
    cmbTimeZone2->setEnabled(on);
    txtLabel2->setEnabled(on);
    const QTimeZone zone(zones_.value(cmbTimeZone2->currentIndex()));
    chkAutoAdjustDaylight2->setEnabled(on && zone.hasDaylightTime());
}

// A new zone brings its own rule: the tick made for the previous zone is replaced, and a zone
// without daylight saving ends up unticked and disabled.
void frmTimeZone::zoneChosen(int position) {
    const QTimeZone zone(zones_.value(position));
    chkAutoAdjustDaylight2->setEnabled(chkShowAdditionalTimeZone->isChecked() && zone.hasDaylightTime());
    chkAutoAdjustDaylight2->setChecked(zone.hasDaylightTime());
}

void frmTimeZone::cmdOK_Click() {
    // Starts from a copy of the view's settings, so values that have no control here pass through
    // unchanged.
    TimeZoneSettings settings = view_.timeZones();
    settings.label = txtLabel->text();
    settings.additionalLabel = txtLabel2->text();
    settings.showAdditional = chkShowAdditionalTimeZone->isChecked();
    // The chosen zone is set even when its scale stays hidden.
    settings.additionalZone = zones_.value(cmbTimeZone2->currentIndex());
    settings.additionalAdjustsDst = chkAutoAdjustDaylight2->isChecked();
    view_.setTimeZones(settings);
    accept();
}
