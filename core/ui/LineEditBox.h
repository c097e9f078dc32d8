#pragma once

#include "core/util/ValidatedBox.h"

class QLineEdit;

// A QLineEdit seen by the input validators: its tag is the dynamic property
// "tag", the status text goes to the status bar of the box's window.
class LineEditBox final : public ValidatedBox {
public:
    explicit LineEditBox(QLineEdit& edit) : edit_(edit) {}

    QString text() const override;
    void setText(const QString& text) override;
    QString tag() const override;
    void setBackColor(qint32 bgr) override;
    void selectAll() override;
    void beep() override;
    void setStatusText(const QString& text) override;

private:
    QLineEdit& edit_;
};
