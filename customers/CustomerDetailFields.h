#pragma once

#include <QList>
#include <QString>

// The bound controls of the customer editor as data: tab, frame, control
// name, label, kind, DS column and the tag's type letter. A field without a
// label stands in the row of the field before it.
namespace CustomerDetailFields {

enum class Kind { Text, List, FreeList, Check, Date, Time, Rich, Hidden };

struct Field {
    int tab = 0;
    QString frame;
    QString name;
    QString label; // empty: same row as the field before
    Kind kind = Kind::Text;
    QString column;
    char type = 'A';
    QString toolTip;
};

const QList<Field>& All();
// The tab captions; numbers are resource numbers replaced at load.
const QStringList& TabCaptions();

} // namespace CustomerDetailFields
