#pragma once

#include "findings/FindingEditor.h"

#include <QDate>

class QTreeWidget;
class QTreeWidgetItem;
class clsBefundMaengel;

// "Befund Mangel": the modal editor of one defect at a customer, bound to
// MangelKunde. A defect is picked from the catalogue tree, which copies its
// values; the remedy deadline is the recording date plus the remedy period.
class frmBefundeMaengel : public FindingEditor {
    Q_OBJECT
public:
    frmBefundeMaengel(clsBefundMaengel& base, bool neu);
    ~frmBefundeMaengel() override;

    QTreeWidget* Tree() const { return tree_; }
    // Copies the catalogue defect of a node key ("#" + its ID) into the
    // fields; a group node or an unknown defect changes nothing.
    void FillFormNode(const QString& key);
    // The check of the remedy period when it is left: a whole number from
    // 0 to 9999 (beyond the bounds the bound); on success the deadline
    // follows. False keeps the focus in the box.
    bool FristPruefen();
    // Reads the catalogue into the tree again.
    void KatalogFuellen();
    // "&Mängel bearbeiten/hinzufügen": the catalogue window, then the tree anew.
    void KatalogBearbeiten();

    // The deadline of a defect recorded on a day with a remedy period.
    static QDate Frist(const QDate& aufgenommen, int tage) { return aufgenommen.addDays(tage); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void BeforeSave() override;

private:
    void applyDeadline();
    void load();

    QTreeWidget* tree_ = nullptr;
    QLineEdit* frist_ = nullptr;
};
