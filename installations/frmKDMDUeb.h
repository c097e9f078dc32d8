#pragma once

#include <QDialog>
#include <QHash>

class QAction;
class QTableView;
class QToolBar;
class clsCoolKey;
class clsKD;
class clsKDMD;

// "Messdaten-Übersicht": the measurements of one installation, newest
// first. Opens a measurement or a new one through its measurement class,
// deletes the marked one and asks the class to page to the previous or next
// installation, after which the class refreshes it.
class frmKDMDUeb : public QDialog {
    Q_OBJECT
public:
    explicit frmKDMDUeb(QWidget* parent = nullptr);
    ~frmKDMDUeb() override;

    void BaseObject(clsKDMD* base) { base_ = base; }
    void KDObject(clsKD* installation) { kdObject_ = installation; }
    void Neu(bool neu) { neu_ = neu; }

    // Binds and fills the grid, sets the caption.
    void Load();
    void RefreshForm();

    QTableView* Grid() const { return grid_; }
    QAction* Action(const QString& key) const { return actions_.value(key); }

    void Neu();      // F3
    void Loeschen(); // F6
    // 1 asks for the previous installation, 0 for the next.
    void Blaettern(int direction);

    void done(int result) override;

private:
    void buildToolbar();
    void setCaption();

    clsKDMD* base_ = nullptr;
    clsKD* kdObject_ = nullptr;
    bool neu_ = false;
    QToolBar* toolbar_ = nullptr;
    QTableView* grid_ = nullptr;
    clsCoolKey* coolKey_ = nullptr;
    QHash<QString, QAction*> actions_;
};
