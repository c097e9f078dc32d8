#include "customers/CustomerPaging.h"

#include <QMetaObject>
#include <QWidget>

namespace {

constexpr const char* kSignal = "KundeChange(int)";
constexpr const char* kSlot = "RefreshWindow()";

} // namespace

CustomerPaging::CustomerPaging(QWidget* window, Pager pager)
    : QObject(window), window_(window), pager_(std::move(pager)) {}

bool CustomerPaging::Declares(const QObject* window) {
    if (!window)
        return false;
    const QMetaObject* meta = window->metaObject();
    return meta->indexOfSignal(kSignal) >= 0 && meta->indexOfSlot(kSlot) >= 0;
}

bool CustomerPaging::Follow(QWidget* window, Pager pager) {
    if (!pager || !Declares(window))
        return false;
    // The relay is the window's child: it goes with the window.
    auto* relay = new CustomerPaging(window, std::move(pager));
    // Direct: the window reads its new customer as soon as the signal returns.
    return bool(
        QObject::connect(window, SIGNAL(KundeChange(int)), relay, SLOT(page(int)), Qt::DirectConnection));
}

void CustomerPaging::page(int direction) {
    const std::optional<QVariantHash> moved = pager_(direction);
    if (!moved)
        return;
    for (auto it = moved->cbegin(); it != moved->cend(); ++it)
        window_->setProperty(it.key().toLatin1().constData(), it.value());
    QMetaObject::invokeMethod(window_, "RefreshWindow", Qt::DirectConnection);
}
