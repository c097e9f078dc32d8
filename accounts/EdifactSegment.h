#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One segment of an interchange: its tag and its data elements, each a list
// of components (a simple element is a list of one). Released characters are
// already taken as they stand.
struct EdifactSegment {
    QString tag;
    QList<QStringList> elements;
    int number = 0; // position in the file, counted from 1 (UNA not counted)

    // The component, empty when the segment does not carry it.
    QString value(int element, int component = 0) const {
        if (element < 0 || element >= elements.size())
            return QString();
        const QStringList& parts = elements.at(element);
        return component >= 0 && component < parts.size() ? parts.at(component) : QString();
    }
};
