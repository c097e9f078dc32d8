#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class clsCode2;

// "Code2 Auswahl": the ten code boxes above the tree of positions and values;
// a click on a value puts its character into the box of its position, the
// context menu adds and deletes values, label editing renames.
class frmDSCode2Auswahl : public QDialog {
    Q_OBJECT

public:
    explicit frmDSCode2Auswahl(QWidget* parent = nullptr);
    ~frmDSCode2Auswahl() override;

    void BaseObject(clsCode2* code);
    // "ENTER": the boxes become the code.
    void Ok();
    void ItemClicked(QTreeWidgetItem* item);

    QList<QLineEdit*> txtCode2;
    QTreeWidget* tvCode2 = nullptr;
    QMenu* mnuPopup = nullptr;

protected:
    void done(int result) override;

private:
    void labelEdited(QTreeWidgetItem* item);
    clsCode2* code_ = nullptr;
    bool filling_ = false;
};
