#pragma once

#include "core/util/AppError.h"
#include "core/util/InstanceList.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QMenu;
class QTableView;
class QWidget;
class Recordset;
class clsDatabase;
class clsKDMD;

// The installation register (table KDKesseldaten) as one list of
// installations joined to their customers, on its own connection. It fills
// the installation grid or the measurement menu of a customer, opens the
// detail window, pages, searches, sorts and selects, and writes the detail
// window's bound controls as typed values. Grid columns are numbered from 1
// as the list window names them: 1 the hidden ID, 2 "Kunden-Nr." to 16
// "Fang", 17 the hidden KundenID.
class clsKD {
public:
    clsKD();
    ~clsKD();
    clsKD(const clsKD&) = delete;
    clsKD& operator=(const clsKD&) = delete;

    // The statement every list reads the register with, up to its WHERE.
    static QString BaseSql();

    // --- Lists ----------------------------------------------------------
    // A QTableView (the installation grid) or a QMenu (the measurement
    // menu of a customer); others are kept and never filled.
    void Container(QWidget* control);
    void FillContainer();
    bool Eof() const;
    QString LetzteSQL() const;
    // The base statement restricted to the current installation; empty
    // without one.
    QString ReturnDetailSQL() const;
    // An empty clause selects the whole register; an order replaces the
    // default one.
    bool SelectionWhere(const QString& where, const QString& order = QString());
    // Runs a statement as the new list; false (the previous list kept) when
    // it finds nothing or fails.
    bool Selection(const QString& sql);
    // Whether the last Selection's statement failed rather than found
    // nothing; its error has been told through the error handler.
    bool SelectionFailed() const { return selectionFailed_; }
    // Type-ahead search in a grid column; the text loses its last letters
    // until something matches and receives what matched.
    void ListeSearch(QString& text, int column);
    // Sorts by a grid column; a second call on the same column reverses.
    void SortByColumn(int column);
    // Restricts the list to one customer's installations.
    void KundeID(long kundenId);

    // --- The current installation -----------------------------------------
    void MoveFirst();
    bool Find(const QString& criteria);
    long ID() const;
    int Count() const;
    QVariant FeldByName(const QString& column) const;
    QString KundeNameAdresse() const;
    long FindeKNR(const QString& knr);
    long ExistiertKNR(const QString& knr);
    QString KundenName() const { return kundenName_; }
    // Number, name and one-line address of any customer; false when there
    // is no customer with that ID.
    bool KundeDaten(long kundenId, QString& knr, QString& name, QString& addressLine);
    // The customer's highest installation number; 0 without installations.
    long ExistiertKessel(const QString& kundenId);
    // Whether the installation number is taken: by another installation of
    // the customer, or, for a firm in Salzburg, by any installation.
    // exceptId leaves that installation out.
    bool KeNrVergeben(long kundenId, long keNr, long exceptId = 0);
    // Next / previous; at the end stays on the last (first) and gives false.
    bool Naechster(bool fill = true);
    bool Vorheriger(bool fill = true);

    // --- The detail window ------------------------------------------------
    void FormControls(const QList<QWidget*>& controls) { formControls_ = controls; }
    const QList<QWidget*>& FormControls() const { return formControls_; }
    void FillForm();
    void FillNeu();
    // Typed writes in one transaction; the installation number must be
    // free for the customer (outside Salzburg). The new row becomes current.
    bool SaveFromForm();
    bool CreateFromForm();
    bool Changed() const { return changed_; }
    void Changed(bool changed) { changed_ = changed; }

    // The openers of the modal detail window (grid rows from 0).
    void ShowDetail(int gridRow);
    void ShowDetailID(long id);
    bool ShowDetailKundenID(long kundenId);
    void ShowNeu(int gridRow);
    // The measurements of the installation in that grid row.
    void ShowKDMDUeb(int gridRow);
    // Moves to the next (0) or previous (1) installation for the
    // measurement overview and points its class there.
    void MessungenBlaettern(clsKDMD& measurements, int direction);

    // Deletes the installation marked in the grid: 0, or 2 when none is marked.
    int Loeschen();

    // The grid's hidden ID and KundenID of a grid row; 0 when there is none.
    long IdOfGridRow(int gridRow) const;
    long KundenIdOfGridRow(int gridRow) const;

    Recordset* recordset() const { return list(); }

private:
    bool page(bool forward, bool fill);
    Recordset* list() const;
    void restoreList(const QString& previous, bool wasRead);
    bool open(const QString& sql);
    bool requeryList(const QString& condition, const QString& order);
    void prepareGrid();
    void fillMeasurementMenu(QMenu& menu);
    bool rowMayBeSaved();
    bool storeControls(const QString& sql, bool adding, long* newId);
    bool moveToId(long id);
    bool boundKeNr(long& kundenId, long& keNr) const;
    void openDetail(bool neu);

    InstanceRegistration registration_;
    std::unique_ptr<clsDatabase> db_;
    std::unique_ptr<Recordset> rs_;
    mutable bool listTried_ = false; // the list was opened (or its opening failed)
    QString letzteSql_;
    // Why the last statement open() ran failed; empty when it opened.
    std::optional<AppError> openError_;
    bool selectionFailed_ = false;
    QPointer<QWidget> container_;
    QList<QWidget*> formControls_;
    bool changed_ = false;
    QString kundenName_;
    int sortColumn_ = 0;
    int sortDirection_ = 0;
};
