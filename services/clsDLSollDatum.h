#pragma once

#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"

#include <QPointer>
#include <QString>
#include <memory>

class QTreeWidget;
class clsDatabase;

// The planned appointments of a customer: each pair of planned month (1 to
// 12) and date of its planned services once, ordered by month and date, as
// the customer editor lists them under "Soll-Termine (Terminplanung)".
class clsDLSollDatum {
public:
    clsDLSollDatum();
    ~clsDLSollDatum();
    clsDLSollDatum(const clsDLSollDatum&) = delete;
    clsDLSollDatum& operator=(const clsDLSollDatum&) = delete;

    // Reads the customer's planned dates; true when there is at least one.
    // An error is reported and gives false.
    bool Initialize();
    void KundenID(qint64 id) { kundenId_ = id; }
    qint64 KundenID() const { return kundenId_; }
    // The list to fill; prepared at once with the columns "Monat" and "Datum".
    void Container(QTreeWidget* list);
    // One line per planned date: the month as two digits and the date
    // ("dd.MM.yyyy", with " HH:mm" when it has a time of day; "-" without).
    void FillContainer();
    QString LetzteSQL() const { return letzteSql_; }
    void MoveFirst();
    // Searches the read rows from the first with a criterion over Monat and
    // Datum; errors reach the caller.
    bool Find(const QString& criteria);
    // Reads the rows again; errors are ignored.
    void Requery();

    // The text of a planned date in the list.
    static QString DateText(const QVariant& datum);

private:
    InstanceRegistration registration_{QStringLiteral("clsDLSollDatum")};
    std::unique_ptr<clsDatabase> db_;
    RecordsetPtr rows_;
    QPointer<QTreeWidget> list_;
    qint64 kundenId_ = 0;
    QString letzteSql_;
};
