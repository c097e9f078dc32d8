#pragma once

#include "core/db/Recordset.h"
#include "core/lookup/ListeParent.h"

#include <QPointer>
#include <QString>
#include <memory>

class RecordsetModel;
class QTableView;
class clsDatabase;

// A plain customer list over table DS for the pick list until the customer
// subsystem installs its own data object: grid columns 1 ID, 2 KNR,
// 3 Matchcode, 4 name, 5 first name, 6 second name, 7 PLZ, 8 Ort, 9 street.
// The rows are read through the program's lazy grid model as they are shown.
class CustomerListe : public ListeParent {
public:
    // sql: the query of all rows, e.g. "Select * from DS ORDER BY NAME1, KNR;".
    explicit CustomerListe(QString sql);
    ~CustomerListe() override;

    void SetContainer(QTableView* grid) override;
    void FillContainer() override;
    void ListeSearch(const QString& text, int column) override;

    // The DS column shown in a grid column; "" for none.
    static QString ColumnName(int gridColumn);

private:
    void fill(const QString& sql);

    QString sql_;
    QPointer<QTableView> grid_;
    QPointer<RecordsetModel> model_;
    std::unique_ptr<clsDatabase> db_;
    RecordsetPtr rows_;
};
