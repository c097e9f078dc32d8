#pragma once

#include "core/util/InstanceList.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QTableView;
class QWidget;
class Recordset;
class clsDatabase;
class clsKD;

// The measurements of one installation (table KDMessdaten), newest first and
// within a day by number, on its own connection: fills the measurement grid,
// opens the measurement windows, pages, writes the detail window's bound
// controls as typed values, finds a measurement by date and number and
// deletes the one marked in the grid.
class clsKDMD {
public:
    clsKDMD();
    ~clsKDMD();
    clsKDMD(const clsKDMD&) = delete;
    clsKDMD& operator=(const clsKDMD&) = delete;

    // The windows of a measurement, installed by the subsystem that has them:
    // the detail window (existing or new measurement) and the overview.
    using DetailOpener = std::function<void(clsKDMD& measurements, bool neu)>;
    using OverviewOpener = std::function<void(clsKDMD& measurements)>;
    static void SetDetailOpener(DetailOpener opener);
    static void SetOverviewOpener(OverviewOpener opener);

    // Reads the measurements of KeID anew.
    void Initialize();
    void Container(QWidget* control);
    void FillContainer();
    bool Eof() const;
    bool Selection(const QString& sql);
    QString LetzteSQL() const { return letzteSql_; }

    void ShowDetail(int gridRow);
    void ShowDetailKesselID(long id);
    void ShowNeu();
    void ShowUebersicht();
    // Initialize, then the overview shows the rows anew.
    void Refresh();

    void FormControls(const QList<QWidget*>& controls) { formControls_ = controls; }
    const QList<QWidget*>& FormControls() const { return formControls_; }
    void FillForm();
    void FillNeu();
    bool SaveFromForm();
    // Inserts a measurement of the installation and makes it current.
    bool CreateFromForm();
    bool Changed() const { return changed_; }
    void Changed(bool changed) { changed_ = changed; }

    bool Naechster(bool fill = true);
    bool Vorheriger(bool fill = true);
    void MoveFirst();
    void MoveNext();
    bool Find(const QString& criteria);
    // The ID of the installation's measurement of that day and number (0
    // when there is none); it becomes current.
    long FindeMessdatum(const QDate& day, const QString& number);
    QVariant FeldByName(const QString& column) const;
    QVariant FeldByNumber(int position) const;
    int Count() const;
    long ID() const;

    long KundenID() const { return kundenId_; }
    void KundenID(long id) { kundenId_ = id; }
    long KeID() const { return keId_; }
    void KeID(long id) { keId_ = id; }
    clsKD* KDObject() const { return kdObject_; }
    void KDObject(clsKD* installations) { kdObject_ = installations; }
    // The overview window registers itself to be refreshed.
    void OverviewWindow(std::function<void()> refresh) { refreshOverview_ = std::move(refresh); }

    // Deletes the first measurement marked in the grid: 0, or 2 when none is marked.
    int Loeschen();

    // Raised by the overview to page to the next (0) or previous (1)
    // installation; the installation class handles it.
    std::function<void(int direction)> Blaettern;

    Recordset* recordset() const { return rs_.get(); }

private:
    bool page(bool forward, bool fill);
    bool open(const QString& sql);
    void prepareGrid();
    bool moveToId(long id);
    void openDetail(bool neu);

    InstanceRegistration registration_;
    std::unique_ptr<clsDatabase> db_;
    std::unique_ptr<Recordset> rs_;
    QString letzteSql_;
    QPointer<QWidget> container_;
    QList<QWidget*> formControls_;
    bool changed_ = false;
    long kundenId_ = 0;
    long keId_ = 0;
    clsKD* kdObject_ = nullptr;
    std::function<void()> refreshOverview_;
};
