#pragma once

#include <QString>
#include <QVariant>

// One value a caller hands to a print: its report name, content, engine value
// type and whether it is meant as a report variable, a report field or both.
class clsLLVariable {
public:
    QString Key;
    int FeldArt = 0x10000000;
    QVariant Feldinhalt; // invalid = Null
    QString Feldname;
    bool DefiniereVariable = true;
    bool DefiniereFeld = false;

    // The value types a caller may give; any other becomes text.
    static int acceptedType(int feldArt);
    // The content as handed to the engine: numbers and dates in the regional notation.
    QString contentText() const;
};
