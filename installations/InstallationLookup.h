#pragma once

#include "reference/MasterTable.h"

// What a lookup table of the installation register adds to the master-table
// pattern: its number and text columns, the word for one of its rows and the
// column of the installations or measurements that refers to its numbers.
struct InstallationLookupDefinition {
    MasterTableDefinition table;
    const char* textColumn;
    const char* singular;        // "Brennerart": in the refusals of a row in use
    const char* referringTable;  // "KDKesseldaten"
    const char* referringColumn; // "BAR"
};

// The shared class of the nine lookup tables of installations and
// measurements. The number column is the key: rows are found, listed and
// referred to by it. A combo item reads "text [number] " and carries the
// number. Rows that installations or measurements still refer to keep their
// number: they are neither deleted nor renumbered.
class InstallationLookup : public MasterTable {
public:
    explicit InstallationLookup(const InstallationLookupDefinition& definition);

    const InstallationLookupDefinition& LookupDefinition() const { return lookup_; }
    QString NumberColumn() const { return QString::fromUtf8(lookup_.table.keyColumn); }
    QString TextColumn() const { return QString::fromUtf8(lookup_.textColumn); }

    // Adds the choice "[Keiner]" (item data -1) after the rows of a combo fill.
    bool LeerEintragErlauben() const { return emptyEntry_; }
    void LeerEintragErlauben(bool allowed) { emptyEntry_ = allowed; }

    // How many installations or measurements refer to that number.
    int UseCount(qint64 number);

    // The item text of a row: "Brenner [3] ".
    static QString ItemText(const QVariant& text, const QVariant& number);

protected:
    QString ComboItemText() const override;
    // Adds the rows after the items the combo box holds already.
    void FillComboBox(QComboBox& combo) override;
    bool MayDelete(qint64 key) override;
    bool MaySave(qint64 key) override;

private:
    const InstallationLookupDefinition& lookup_;
    bool emptyEntry_ = false;
};
