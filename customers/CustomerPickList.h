#pragma once

#include <QString>
#include <QVariant>

class clsDS;

// The customer class's modal pick list: the customer grid with a search box
// over one list column; the customer chosen by Enter or double-click is
// handed back.
namespace CustomerPickList {

struct Choice {
    QVariant knr; // invalid when nothing was chosen
    QVariant id;
};

Choice Run(clsDS& customers, const QString& kind, int searchColumn);

} // namespace CustomerPickList
