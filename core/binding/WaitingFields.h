#pragma once

#include "core/db/Recordset.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QWidget;

namespace Globales {

// The fields of a row read for bound controls whose showing can wait: Qt
// lays out every text a control is given, shown or not, so a window that
// pages quickly shows the controls of a tab page out of view only when the
// page comes into view. The fill reads their fields at once; ShowAll shows
// them as the fill would have (the controls' unchanged state and the row as
// read included). The window calls it before anything reads or writes those
// controls.
class WaitingFields {
public:
    bool IsEmpty() const { return waiting_.empty(); }
    void ShowAll();
    void Clear() { waiting_.clear(); }

private:
    friend void FillControlsFromRecord(const QList<QWidget*>&, const QString&, const Recordset&,
                                       const std::function<bool(const QWidget*)>&, WaitingFields&);
    struct Waiting {
        QPointer<QWidget> control;
        Field field;
        QVariant rowKey;
    };
    std::vector<Waiting> waiting_;
};

// FillControlsFromRecord (ControlBinding.h) for a window whose controls for
// which `waits` answers true are shown later: their fields go into `waiting`
// (which drops what it held), the others are shown at once.
void FillControlsFromRecord(const QList<QWidget*>& controls, const QString& table, const Recordset& record,
                            const std::function<bool(const QWidget*)>& waits, WaitingFields& waiting);

} // namespace Globales
