#pragma once

#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QTableWidget;
class clsDatabase;

// The remarks a customer made with his signatures on the handheld: the
// signatures of the customer that carry a remark, the newest first, shown
// in the customer editor's remarks grid (time stamp, hidden SignaturID,
// remark). A remark can be removed; the signature and its links stay.
class clsSignatur : public QObject {
    Q_OBJECT

public:
    explicit clsSignatur(QObject* parent = nullptr);
    ~clsSignatur() override;

    // Reads the remarks of KundenID; true when there is at least one.
    bool Initialize();
    long KundenID() const { return kundenId_; }
    void SetKundenID(long id) { kundenId_ = id; }

    // The grid to fill: three columns, not editable; a right click offers
    // the removal of the marked remark.
    void Container(QTableWidget* grid);
    void FillContainer();
    QString LetzteSQL() const { return letzteSql_; }

    void MoveFirst();
    // Searches from the first row; true when a row matches the criteria.
    bool Find(const QString& criteria);
    // Reads the rows again; a failure leaves the rows read before.
    void Requery();

    // Removes the remark of the marked row (a selected row, else the current
    // one), reads the rows again and fills the grid. A row without a numeric
    // SignaturID changes nothing.
    void Loeschen();

    // The entries of the remarks menu: 10 removes the marked remark after a
    // question, 20 says the entry has no function yet.
    void MenuChoice(int choice);

    // Grid columns.
    enum Column { ColumnTimestamp = 0, ColumnSignaturId = 1, ColumnAnmerkung = 2 };

private:
    void prepare();
    void showMenu(const QPoint& at);

    long kundenId_ = 0;
    QString letzteSql_;
    std::unique_ptr<clsDatabase> database_;
    RecordsetPtr rows_;
    QPointer<QTableWidget> grid_;
    QString gridFont_;
    InstanceRegistration registration_{QStringLiteral("clsSignatur")};
};
