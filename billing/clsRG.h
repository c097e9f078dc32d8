#pragma once

#include "core/db/Recordset.h"
#include "core/lookup/ListeParent.h"
#include "core/util/InstanceList.h"

#include <QPointer>
#include <QString>
#include <memory>

class QTableView;
class clsDatabase;

// The fee invoice headers with their customers and the number of their
// lines, listed in the pick list under "RECHNUNGEN": the invoice output
// window shows the invoices of its selection there. Amounts appear in the
// firm's display currency.
class clsRG : public ListeParent {
public:
    clsRG();
    ~clsRG() override;
    clsRG(const clsRG&) = delete;
    clsRG& operator=(const clsRG&) = delete;

    // Opens every invoice row (member rows of collective invoices too) with
    // its line count as the current recordset.
    void Initialize();
    // The customer of the invoice with that number; 0 when there is none.
    long FindeKundeRGNummer(const QString& number);
    // Opens the invoices of the selection (" WHERE ...") and shows them modally.
    void ShowListe(const QString& selection);
    // Opens the invoices of the selection as the list's recordset: its
    // first rows at once, the rest when the list needs them (scrolled to
    // their end, sorted). False after a reported failure.
    bool OpenSelection(const QString& selection);
    // The recordset the grid shows.
    Recordset* Records() const { return records_.get(); }

    void SetContainer(QTableView* grid) override;
    void FillContainer() override;
    void ListeSearch(const QString&, int) override {}

    // The statement of ShowListe for a selection.
    static QString SelectionStatement(const QString& selection);
    static QString FullListStatement();

private:
    void InitContainer();
    bool open(const QString& sql);

    std::unique_ptr<clsDatabase> db_;
    RecordsetPtr records_;
    QPointer<QTableView> container_;
    qint32 waehrung_ = 1;
    QString gridFont_;
    InstanceRegistration registration_{QStringLiteral("clsRG")};
};
