#pragma once

#include "core/binding/RecordsetModel.h"
#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"

#include <QList>
#include <QPointer>
#include <memory>

class QListWidget;
class QTableView;
class QWidget;
class clsDatabase;

// The firm's further addressees of findings documents (table
// BefundAnsprechpartner: an authority, a municipal office), offered to
// every customer after his own three addresses. Kept in the order of their
// names on a connection of its own; edited one at a time in frmBefundAP.
// Shown in a list box (names only) or in a grid with every column, which
// reads the rows as they come into view; one container at a time.
class clsBefundAP {
public:
    clsBefundAP();
    ~clsBefundAP();

    // The list to fill; setting it empties it.
    void Container(QListWidget* list);
    // The grid to fill: the ID hidden, then name, function, street, place,
    // the three numbers and the e-mail address.
    void Container(QTableView* grid);
    // List: one item per addressee, its name, its ID as item data. Grid:
    // shows the rows read last.
    void FillContainer();
    // The addressees read last, in their order: name and ID. Walks the
    // rows, so the current row moves.
    struct Entry {
        QString name;
        QVariant id;
    };
    QList<Entry> Entries();
    // ID of the current row; 0 when there is none.
    long APID() const;
    // Reads the addressees again (the list or grid is filled anew by
    // FillContainer).
    void Requery();

    // The editor for a new addressee / for the one with that ID; after a
    // save the list is read and filled again.
    void ShowNeu();
    void ShowDetailID(long id);
    // Deletes the addressee, without a question.
    void DeleteID(long id);
    // The same for the addressee of a grid row; nothing without one.
    void ShowDetail(int gridRow);
    void Delete(int gridRow);

    void FormControls(const QList<QWidget*>& controls) { controls_ = controls; }
    void FillForm();
    void FillNeu();
    bool CreateFromForm();
    bool SaveFromForm();

private:
    bool findId(long id);
    void openEditor(bool neu);
    void refill();

    std::unique_ptr<clsDatabase> db_;
    RecordsetPtr rows_;
    QPointer<QListWidget> list_;
    QPointer<QTableView> grid_;
    RecordsetModel model_;
    QList<QWidget*> controls_;
    bool changed_ = false;
    InstanceRegistration registration_{QStringLiteral("clsBefundAP")};
};
