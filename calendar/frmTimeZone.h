#pragma once

#include "calendar/CalendarContext.h"

#include <QDialog>
#include <QList>
#include <QTimeZone>

class DayView;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The time scales of the day view: the label over the current zone's scale
// (the zone itself is the system's and shown read only) and a second scale
// in another zone with its own label, with or without its daylight-saving
// shift. What "OK" sets lasts until the program ends.
class frmTimeZone : public QDialog {
    Q_OBJECT
public:
    explicit frmTimeZone(DayView& view, QWidget* parent = nullptr);

    QComboBox* cmbTimeZone = nullptr;
    QLineEdit* txtLabel = nullptr;
    QCheckBox* chkAutoAdjustDaylight1 = nullptr;
    QCheckBox* chkShowAdditionalTimeZone = nullptr;
    QComboBox* cmbTimeZone2 = nullptr;
    QLineEdit* txtLabel2 = nullptr;
    QCheckBox* chkAutoAdjustDaylight2 = nullptr;

    // The zones of the second list, in its order.
    const QList<QByteArray>& zoneIds() const { return zones_; }
    // The list position a dialog opens at: the zone itself, else the middle
    // (halves to the even position).
    static int presetPosition(const QList<QByteArray>& zones, const QByteArray& current);

    void cmdOK_Click();

private:
    void build();
    void load();
    void showAdditional(bool on);
    void zoneChosen(int position);

    DayView& view_;
    ModalCalendarDialog counted_;
    QList<QByteArray> zones_;
};
