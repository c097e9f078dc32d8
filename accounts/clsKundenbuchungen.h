#pragma once

#include "accounts/clsKundenbuchung.h"
#include "core/util/InstanceList.h"

#include <QDate>
#include <QList>
#include <QString>

class QTableView;
class CustomerBookingsModel;
class clsBuchungen;

// A keyed collection of customer bookings that shows itself in a grid,
// rebuilds the booking window's working copy and hands its bookings to the
// booking batch, which posts them like the window's own.
class clsKundenbuchungen {
public:
    clsKundenbuchungen();
    ~clsKundenbuchungen();
    clsKundenbuchungen(const clsKundenbuchungen&) = delete;
    clsKundenbuchungen& operator=(const clsKundenbuchungen&) = delete;

    // Appends the booking, under the collection key when that is not empty;
    // nullptr (nothing added) when the key is taken.
    const clsKundenbuchung* Add(const clsKundenbuchung& booking, const QString& collectionKey = QString());
    // By position (1-based) or key; nullptr when there is none.
    const clsKundenbuchung* Item(int index) const;
    const clsKundenbuchung* Item(const QString& key) const;
    int Count() const { return int(items_.size()); }
    void Remove(int index);
    void Remove(const QString& key);
    // The bookings in the order added.
    QList<clsKundenbuchung> Items() const;

    void Container(QTableView* grid);
    void FillContainer();

    // Rebuilds the working copy from every unsettled open item, in one
    // transaction. Refused (with a message) while a booking batch is
    // pending: its lines belong to the changes the working copy holds.
    bool FillTempDatabase();
    // Hands every booking to the batch as one line, all or none; false after
    // an error (reported).
    bool WriteToDatabase(clsBuchungen& batch, const QDate& buchungsDatum);

private:
    struct Entry {
        QString key;
        clsKundenbuchung booking;
    };
    int indexOf(const QString& key) const;

    InstanceRegistration registration_{QStringLiteral("clsKundenbuchungen")};
    QList<Entry> items_;
    QTableView* grid_ = nullptr;
    CustomerBookingsModel* model_ = nullptr;
};
