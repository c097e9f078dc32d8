#pragma once

#include <QObject>
#include <QVariantHash>
#include <functional>
#include <optional>

class QWidget;

// A child window that shows one customer and pages between customers: it
// declares the signal KundeChange(int direction) (1 previous, 0 next) and the
// slot RefreshWindow(). The window that opened it moves its own customer,
// sets the new customer's properties ("KundenID", "KundeText") on the child
// and calls RefreshWindow. Matched by signature, so the child's subsystem
// needs nothing of the customer master's.
class CustomerPaging : public QObject {
    Q_OBJECT
public:
    // Moves the opener's customer in the direction; the new customer's
    // properties, or nothing when there is no customer beyond.
    using Pager = std::function<std::optional<QVariantHash>(int direction)>;

    // Follows the window's paging while it lives; false when the window does
    // not declare the protocol.
    static bool Follow(QWidget* window, Pager pager);
    static bool Declares(const QObject* window);

private Q_SLOTS:
    void page(int direction);

private:
    CustomerPaging(QWidget* window, Pager pager);

    QWidget* window_;
    Pager pager_;
};
