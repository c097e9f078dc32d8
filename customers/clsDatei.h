#pragma once

#include "core/util/InstanceList.h"

#include <QPointer>
#include <QString>
#include <memory>

class QTreeWidget;
class Recordset;
class clsDatabase;

// The files linked to one customer (table Dateien): the list of the customer
// editor with the icon the desktop associates with each file, adding and
// deleting links. The files themselves stay where they are.
class clsDatei {
public:
    clsDatei();
    ~clsDatei();
    clsDatei(const clsDatei&) = delete;
    clsDatei& operator=(const clsDatei&) = delete;

    // Opens the customer's links ordered by name and empties the list.
    void Initialize(long customerId);
    // One item per link: text the name, column 1 the path, data the key
    // "#" + ID; a missing file is listed with a generic icon.
    void FillListView();
    void ListView(QTreeWidget* list);
    int Count() const;
    // Appends a link (name and path cut to 255 characters); its ID, or 0
    // after an error (reported).
    long Add(long customerId, const QString& name, const QString& path);
    // Deletes the link; the file and a stored copy stay.
    void Delete(long id);

private:
    std::unique_ptr<clsDatabase> db_;
    std::unique_ptr<Recordset> rs_;
    long customerId_ = 0;
    QPointer<QTreeWidget> list_;
    InstanceRegistration registration_;
};
