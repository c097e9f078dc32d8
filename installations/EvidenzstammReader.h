#pragma once

#include <QList>
#include <QString>

// The firm's standard inspection kinds (table Evidenzstamm) as the register
// and the sweep cards read them: the short name and interval of the kind at
// a position in the order of Nummer, counted from 0. The kinds are read once,
// at the first question; a kind added afterwards is not seen by this
// instance (a caller that needs the current table creates a new one). Never
// fails: a missing or empty table or a position beyond the last kind gives
// the empty text and 0.
class EvidenzstammReader {
public:
    QString Name(int index);
    int Intervall(int index);
    int Count();

private:
    void load();

    bool loaded_ = false;
    QList<QString> names_;
    QList<int> intervals_;
};
