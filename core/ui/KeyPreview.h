#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

// Lets a window see a key before the control that has the focus: the
// window's function keys work whatever has the focus (F4 prints while a list
// has it, Page Up pages while a scroll area would scroll). The handler
// answers whether it used the key; a used key goes no further, and a key it
// leaves alone may be offered again on its way up to the window, so the
// handler acts on the key alone. Lives as long as the window.
class KeyPreview : public QObject {
public:
    using Handler = std::function<bool(QKeyEvent& key)>;
    KeyPreview(QWidget& window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    Handler handler_;
};
