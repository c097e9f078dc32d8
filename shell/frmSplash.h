#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The splash window of the start: product, maker, program and system
// version. It closes itself five seconds after it was loaded or on a click;
// the main window's loading hides it earlier.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // "<system name> Version 6.01.0000": the name of a known Windows version,
    // else "Systemversion".
    static QString SystemVersionText();

    QLabel* lblVersion = nullptr;
    QLabel* lblSysVer = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTimer* Timer1 = nullptr;
};
