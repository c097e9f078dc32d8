#pragma once

#include "reference/MasterTable.h"

#include <QPointer>

class Connection;
class QComboBox;
class QTreeWidget;

// The defect catalogue (table MangelStamm): per group the standard defects
// with number, text, remedy, remedy period, critical mark and statistics
// settings. Listed only with an existing group, in the order of group
// number and defect number. Besides a grid it fills a tree: one node per
// group (keyed "#GRP" + the group's ID, so two groups of one number stay
// two nodes) with its defects as children (keyed "#" + the defect's ID).
class clsMangelStamm : public MasterTable {
public:
    clsMangelStamm();
    static const MasterTableDefinition& TableDefinition();

    void InitContainer() override;
    void FillContainer() override;
    void PrepareEditor(MasterEditor& editor) override;

    // The text of a defect's node: its number and the first 40 characters
    // of its description, "..." when there is more.
    static QString NodeText(const QString& nummer, const QString& beschreibung);
    // The catalogue ID of a node key; 0 for a group node or anything else.
    static qint64 DefectIdOfKey(const QString& key);
    // Fills the tree with the catalogue read through that connection: what
    // a window needs that only picks from the tree, without the editable
    // list a catalogue object opens.
    static void FillTree(Connection& connection, QTreeWidget& tree);
    static constexpr int KeyRole = Qt::UserRole;

protected:
    QString ComboItemText() const override;

private:
    QPointer<QComboBox> groups_;
    int lastGroup_ = -1;
};
