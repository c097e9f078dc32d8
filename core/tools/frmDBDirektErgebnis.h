#pragma once

#include "core/db/Recordset.h"

#include <QDialog>
#include <memory>

class DesignerChord;
class QTableView;
class RecordsetModel;

// The result of one query of the direct SQL window in a grid; F4 prints it
// through the form "SQL Ergebnis" (the report engine runs the query again),
// Ctrl+Shift+Alt arms the report designer for the next F4.
class frmDBDirektErgebnis : public QDialog {
public:
    explicit frmDBDirektErgebnis(QWidget* parent = nullptr);
    ~frmDBDirektErgebnis() override;

    // The rows to show; the window keeps the recordset while it is open.
    void SetErgebnisRecordset(RecordsetPtr records);

    QTableView* grid() const { return grid_; }
    void Drucken();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QTableView* grid_;
    RecordsetModel* model_;
    RecordsetPtr records_;
    DesignerChord* designer_;
};
