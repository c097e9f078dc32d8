#pragma once

#include "reference/MasterTable.h"

// Construction types (table BA): German and Italian texts and a row colour.
class clsBA : public MasterTable {
public:
    clsBA();
    static const MasterTableDefinition& TableDefinition();

    // BAText (BAText2 for the Italian language) of that type; empty when none.
    QString BauartText(qint64 id);
    // BANummer of that type; empty when none.
    QString BauartNummer(qint64 id);

    bool ShowsItalian() const override { return italy_; }

protected:
    QString ComboItemText() const override;
    QVariant RowColour() const override;
    bool MayDelete(qint64 key) override;

private:
    QString LookUp(qint64 id, const QString& field);
    bool italy_;
};
