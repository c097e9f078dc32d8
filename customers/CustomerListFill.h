#pragma once

class QComboBox;
class QTreeWidget;
class clsDS;

// The small list kinds the customer class fills besides its grid.
namespace CustomerListFill {

// One item per customer: KNR, Vorname, Name1 and ", " Str where present; the
// item data is the ID.
void FillComboBox(clsDS& customers, QComboBox* combo);
// Head objects as roots, their dependent objects below them (key "#" + KNR);
// a dependent object whose head is missing is left out.
void FillTreeView(clsDS& customers, QTreeWidget* tree);

} // namespace CustomerListFill
