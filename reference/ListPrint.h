#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QKeyEvent;
class QWidget;

// Prints a list of rows through a registered report form, or opens the
// report designer on it: the master-table editors (F4) and the statistics.
namespace ListPrint {

struct Variable {
    QString name;
    QVariant value;
    bool numeric = false;
};

struct Job {
    QString formKey;
    QString sql;
    QString dataset;
    // Shown (information icon) when the key has no form; empty: no check.
    QString noFormMessage;
    int noFormStyle = 64;
    bool design = false;
    QList<Variable> variables;
    QStringList parameter1;  // report-specific extra argument
};

// False when nothing was printed or designed.
bool Print(const Job& job);

// Shift+Ctrl+Alt arms the report designer for the next print: the caption
// shows "FORMULARDESIGNER! " in front (once); the print takes it off again.
void AddDesignerPrefix(QWidget& window);
// How a key was pressed: without Shift, Ctrl and Alt; with all three (the
// designer chord); or with some of them.
enum class Chord { Plain, Designer, Other };
Chord ChordOf(const QKeyEvent& key);
void RemoveDesignerPrefix(QWidget& window);

} // namespace ListPrint
