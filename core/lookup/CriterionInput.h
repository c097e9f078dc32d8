#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// What the user chose for one criterion of the selection dialog: the field
// (by its definition tag), the operator and the values. Kept beside each
// criterion so that the criterion can be saved and rebuilt from the field
// table, never from stored SQL text.
struct CriterionInput {
    enum OperatorKind : int { Equal = 0, NotEqual = 1, Between = 2, Like = 3 };

    QString Feld; // the field's definition tag, e.g. "T;DS.NAME1"
    int Operator = Equal;
    QString Von; // the texts typed into the from and to boxes
    QString Bis;
    QVariant Wert;         // the item data of the chosen list entry; null when none
    QString Listeneintrag; // the text of the chosen list entry
    bool Angehakt = false;
    QDate DatumVon;
    QDate DatumBis;
};
