#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class clsLLVariablen;

// How the names a dataset defines for the designer differ from those its
// print defines before it starts, over the first row of a query. Each name is
// "F " or "V " (field or variable) and the name; every list is sorted.
struct DefinitionDifferences {
    QStringList designOnly;  // offered by the designer alone
    QStringList printOnly;   // defined by the print alone
    QStringList otherTypes;  // the same name with another type
    QStringList otherValues; // the same name and type with another value
    int defined = 0;         // how many names the two defined together
};

DefinitionDifferences CompareDesignWithPrint(const QString& dataset, const QString& sql,
                                             clsLLVariablen* items, const QVariant& parameter1 = {});
