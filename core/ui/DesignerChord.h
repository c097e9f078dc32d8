#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// The designer chord of a print window: a key pressed with Shift, Ctrl and
// Alt together arms the report designer for the window's next print and puts
// "FORMULARDESIGNER! " in front of its caption (once). The window's print
// asks Armed() and calls Disarm() when done, which takes the prefix off.
// Watches the window and every child it has when created.
class DesignerChord : public QObject {
public:
    explicit DesignerChord(QWidget& window);

    // How a key was pressed: without Shift, Ctrl and Alt; with all three (the
    // chord); or with some of them.
    enum class Keys { Plain, Chord, Other };
    static Keys KeysOf(const QKeyEvent& key);

    bool Armed() const { return armed_; }
    void Arm();
    // Leaves designer mode and takes the prefix off.
    void Disarm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCaption(const QString& caption);

    QWidget& window_;
    bool armed_ = false;
};
