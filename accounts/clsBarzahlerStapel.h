#pragma once

#include "core/util/Cents.h"
#include "core/util/InstanceList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class QTableView;
class QWidget;
class Recordset;
class RecordsetModel;
class clsDatabase;

// The cash-payer batch (table BarzahlerStapel) as its window shows and edits
// it: the rows with customer and journeyman, the bound grid, and the row
// being edited in the window's tagged controls. Rows whose customer or
// journeyman no longer exists are shown too, so nothing waits unseen.
class clsBarzahlerStapel {
public:
    clsBarzahlerStapel();
    ~clsBarzahlerStapel();
    clsBarzahlerStapel(const clsBarzahlerStapel&) = delete;
    clsBarzahlerStapel& operator=(const clsBarzahlerStapel&) = delete;

    static QString LetzteSQL();
    // The FROM part of the batch's statement (the prints join the same way).
    static QString FromClause();

    // Opens the batch window on a new object; the window owns it.
    static QWidget* ShowDetail();

    void Container(QTableView* grid);
    void InitContainer();
    void FillContainer();
    void FormControls(const QList<QWidget*>& controls) { controls_ = controls; }
    bool Changed() const { return changed_; }
    void Changed(bool changed) { changed_ = changed; }

    void MoveFirst();
    // Moves to the row of that ID; false when it is not there.
    bool FindID(qint64 id);
    int RecordCount() const;
    RecordsetModel* Model() const { return model_; }
    Recordset* Records() const { return records_.get(); }

    void FillForm();
    void FillNeu();
    bool CreateFromForm();
    bool SaveFromForm();
    // Deletes the row shown in that grid row.
    void DeleteRow(int gridRow);
    void Requery();

    // Appends a row (through the ledger's batch writer): the receipt number
    // cut to 15 characters; returns the new row's ID, 0 on failure.
    qint64 Add(const QString& belegnummer, long kundenId, long geselleId, const QDateTime& datum, Cents betrag);

private:
    InstanceRegistration registration_{QStringLiteral("clsBarzahlerStapel")};
    std::unique_ptr<clsDatabase> db_;
    std::unique_ptr<Recordset> records_;
    QTableView* grid_ = nullptr;
    RecordsetModel* model_ = nullptr;
    QList<QWidget*> controls_;
    bool changed_ = false;
};
