#pragma once

#include "reference/MasterTable.h"

#include <QPair>

class QMenu;

// Journeymen (table GS): the source of every list of journeymen; their
// numbers also name the handheld databases.
class clsGS : public MasterTable {
public:
    clsGS();
    static const MasterTableDefinition& TableDefinition();

    // Combo items begin with the journeyman's number.
    bool MitNummern = false;
    // The combo list ends with "[Keiner]" (item data -1).
    bool LeerEintragErlauben = false;
    // A second list filled in parallel with each journeyman's storage place.
    void SetEKKContainer(QComboBox* list);

    // Adds one action per journeyman: data = number + baseId, caption
    // "Gesellendatenbank " + the number as three digits.
    void FillMenueNeu(QMenu* menu, int baseId = 3000);
    // Every journeyman's number under the key "#" + ID, in number order.
    QList<QPair<QString, int>> EnumGesellenNummern();

    QString LetzteSQL() const;
    void MoveFirst();
    bool GotoID(qint64 id);
    // The current journeyman's ID, number and short name; 0 / empty when none.
    qint64 ID() const;
    qint32 Nummer() const;
    QString Rufname() const;

    void PrepareEditor(MasterEditor& editor) override;

protected:
    QString ComboItemText() const override;
    void FillComboBox(QComboBox& combo) override;
    bool MayDelete(qint64 key) override;

private:
    QPointer<QComboBox> ekkContainer_;
};
