#pragma once

#include <QString>

// One entry of the report form registry: a form key, the project file that
// prints it and whether it goes to the preview first.
struct clsFormular {
    QString Key;
    QString FormularName;
    bool Vorschau = false;
};
