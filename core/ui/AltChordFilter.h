#pragma once

#include <QObject>

// Alt with a letter is a command (a field's or button's access key, a
// menu), never typing. Qt hands an Alt chord that no access key takes on to
// the focused text box, which would type its letter into the field; this
// filter, installed on the application, drops such a chord before a text
// box or list sees it. Ctrl+Alt (AltGr on Windows keyboards) still types.
class AltChordFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
