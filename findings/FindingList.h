#pragma once

#include "core/binding/RecordsetModel.h"
#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"
#include "findings/CatalogueMakers.h"
#include "findings/FindingRows.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class BoundStatement;
class QDialog;
class QLineEdit;
class QTableView;
class QWidget;
class clsDatabase;

// Prepares the boxes bound to the table for a new row: number boxes "0"
// (empty when marked "emptyWhenNew"), text boxes empty; boxes of another
// type letter ("A0"), dates, check boxes and lists keep their state.
void PrepareNewBoxes(const QList<QWidget*>& controls, const QString& table);

// The same in two steps, for a window that prepares its boxes again and
// again (paging through customers): which boxes a new row prepares and
// with what, read from the tags once; then showing it.
struct NewBoxText {
    QLineEdit* box = nullptr;
    QString text;
    bool cleared = false; // a text box: emptied as typing would empty it
};
QList<NewBoxText> NewBoxTexts(const QList<QWidget*>& controls, const QString& table);
void ShowNewBoxTexts(const QList<NewBoxText>& boxes);

// The rows of one findings table that belong to one customer (chimneys,
// installations, defects), shown in a grid and edited one at a time in a
// modal editor bound to the table by control tags. Holds its own connection
// and one recordset of the customer's rows in their order; the grid reads
// them only as they come into view. Paging reads the next customer's rows
// through a statement prepared once and bound with his ID. Every write goes
// through the table's row writer with typed values.
//
// A list control of the editor with nothing chosen writes nothing: a stored
// row keeps the catalogue IDs an import or a copy gave it, a new row gets
// Null. A number box marked "emptyWhenNew" (a year) starts empty on a new
// row instead of "0".
class FindingList : public QObject {
    Q_OBJECT
public:
    // className: the name the object registers under in the instance list;
    // computedReads: the fields the computed columns read (a field they
    // read beyond these is still found, only slower).
    FindingList(std::unique_ptr<FindingRows> rows, QString orderColumn, QList<RecordsetColumn> columns,
                const QStringList& computedReads, const QString& className);
    ~FindingList() override;

    // Reads the customer's rows in their order; the first becomes current.
    void KundeID(long id);
    long KundeID() const { return kundeId_; }
    void KundeText(const QString& text) { kundeText_ = text; }
    // ID of the current row; 0 when there is none.
    long CurrentID() const;

    // The grid that lists the rows; its column widths live in the settings.
    void Container(QTableView* grid);
    // Shows the rows read last (the grid fetches those in view).
    void FillContainer();
    RecordsetModel& Model() { return model_; }

    // The editor's controls (set while it loads).
    void FormControls(const QList<QWidget*>& controls) { controls_ = controls; }
    const QList<QWidget*>& FormControls() const { return controls_; }
    // Shows the current row in the bound controls.
    void FillForm();
    // Prepares the bound controls of a new row: number boxes "0", text
    // boxes empty; dates, check boxes and lists keep their state.
    void FillNeu();
    // Store the bound controls as a new row / onto the current row. The
    // input is checked first; a row another workstation changed meanwhile
    // is not overwritten without the user's word. False (after a message)
    // when nothing was stored; the input stays in the controls.
    bool CreateFromForm();
    bool SaveFromForm();

    // The editor for a new row / for the row of a grid row (a negative row:
    // the current row). When it saved, the rows are read again and the grid
    // refilled.
    void ShowNeu();
    void ShowDetail(int gridRow);
    // Deletes the row of the grid row and refills the grid.
    void Delete(int gridRow);

    const FindingRows& Rows() const { return *rows_; }
    clsDatabase& Database() { return *db_; }
    // The catalogue's manufacturers, read once for the window's editors.
    CatalogueMakers& Makers() { return makers_; }
    const Recordset* Records() const { return records_.get(); }
    // True after a successful save since the editor opened.
    bool Changed() const { return changed_; }

public Q_SLOTS:
    // The window moved to another customer: shows his rows.
    void KundeChange(long id);

protected:
    // The modal editor of one row; it hands its controls back through
    // FormControls while it loads.
    virtual std::unique_ptr<QDialog> NewEditor(bool neu) = 0;
    // The statement reading the customer's rows in their order; kunde is
    // his ID as text, or "?" for the statement bound with it.
    virtual QString RowsQuery(const QString& kunde) const;

private:
    void reopen();
    bool findId(long id);
    void setUpGrid();
    void openEditor(bool neu);
    bool store(bool adding);
    ColumnValues valuesToStore(bool adding) const;
    void reload(long id);

    std::unique_ptr<FindingRows> rows_;
    QString orderColumn_;
    // The fields the grid reads: those a paged-to customer's rows are read
    // with; the editor finds its row in the whole recordset.
    QStringList gridFields_;
    std::unique_ptr<clsDatabase> db_;
    std::unique_ptr<BoundStatement> customerRows_; // prepared at the first read
    RecordsetPtr customerFields_;                  // the same query's fields, opened once
    RecordsetPtr records_;
    RecordsetModel model_;
    QPointer<QTableView> grid_;
    QList<QWidget*> controls_;
    long kundeId_ = 0;
    QString kundeText_;
    bool changed_ = false;
    CatalogueMakers makers_;
    InstanceRegistration registration_;
};
