#pragma once

#include <QString>

// What the input validators need of a window: a beep and the text of the
// first panel of the active window's status bar.
class ValidationFeedback {
public:
    virtual ~ValidationFeedback() = default;
    virtual void beep() = 0;
    virtual void setStatusText(const QString& text) = 0;
};

// A text box as the input validators see it. Windows implement it for their
// edit controls (LineEditBox); tests implement it without a window.
class ValidatedBox : public ValidationFeedback {
public:
    // Back colours as the boxes use them (0xBBGGRR).
    static constexpr qint32 White = 16777215;
    static constexpr qint32 LightRed = 8421631; // red 255, green 128, blue 128

    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // The box's binding tag ("DB;Tabelle;Spalte;N2" ...).
    virtual QString tag() const = 0;
    virtual void setBackColor(qint32 bgr) = 0;
    virtual void selectAll() = 0;
};
