#pragma once

#include "reference/MasterTable.h"

#include <QDate>
#include <QList>
#include <QPointer>

class QTreeWidget;

// The dates of one sweep tour (table KehrtourDatum), each with the service
// year and month it stands for. Read per tour (Initialize); fills the grid of
// the tour-date window "Kehrtour - Datumszuordnung" or a list (the customer
// editor's "Plantermine": year, month, date), and adopts a tour's computed
// dates.
class clsKehrtourDatum : public MasterTable {
public:
    clsKehrtourDatum();
    ~clsKehrtourDatum() override;

    static const MasterTableDefinition& TableDefinition();

    // Reads the dates of KehrtourID in year and month order; true when the
    // tour has at least one. An error is reported and gives false.
    bool Initialize();
    qint64 KehrtourID() const { return kehrtourId_; }
    void KehrtourID(qint64 id) { kehrtourId_ = id; }
    QString LetzteSQL() const { return letzteSql_; }
    void MoveFirst();

    // A grid, or a list (QTreeWidget), which gets its columns at once.
    void Container(QWidget* control) { SetContainer(control); }
    void InitContainer() override;
    void FillContainer() override;

    // The computed dates of the tour, which NeueTermine offers to adopt.
    void Termine(const QList<QDate>& dates) { termine_ = dates; }
    const QList<QDate>& Termine() const { return termine_; }
    // Asks, then adds one row per computed date, with the date's own year
    // and month as service year and month and its weekday; all in one
    // transaction. Nothing is asked for a tour without computed dates.
    void NeueTermine();

    // The list's text of a date: "dd.MM.yyyy", "-" for none.
    static QString ListDateText(const QVariant& datum);

protected:
    QString ComboItemText() const override;
    // Tour dates fill no combo box.
    void FillComboBox(QComboBox&) override {}
    void PrepareEditor(MasterEditor& editor) override;
    ListPrint::Job PrintJob() const override;

private:
    void FillListView(QTreeWidget& list);

    qint64 kehrtourId_ = 0;
    QString letzteSql_;
    QList<QDate> termine_;
    QPointer<QObject> editorLink_;
};
