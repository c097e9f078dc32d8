#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// One customer field of the selection dialog. The definition tag is a kind
// letter followed by parameters, each after a ";":
//   N;min;max;column   whole number with bounds
//   B;column           yes/no column
//   A;1-A,2-B;column   choice from the listed entries ("number-text" or a number)
//   A;Stammgeselle     choice from a master table (also Kehrtour, Behörde)
//   C;column           one Code2 position
//   T;column           text column
//   S;key              special criterion with its own sub-query
struct CriteriaField {
    int Index = 0;
    QString Caption; // German, "&" marks the access key
    QString Tag;
    int Resource = 0; // language text of the caption; 0 when none
    QString Italian;  // fixed Italian caption; empty when none

    QChar Kind() const { return Tag.isEmpty() ? QChar() : Tag.at(0); }
    // The column, or the key of a special criterion or master list.
    QString Column() const;
    // The three master-table lists: "Stammgeselle", "Kehrtour", "Behörde"; else "".
    QString MasterList() const;
    // Kind N: the bounds.
    int Minimum() const;
    int Maximum() const;
    // Kind A with entries in the tag: (text, number) per entry.
    QList<QPair<QString, QVariant>> TagEntries() const;
    // The caption in the current language without "&".
    QString PlainCaption() const;
    // The caption in the current language with its access key.
    QString ShownCaption() const;
    // Which operators the field offers besides "=" and "<>".
    bool AllowsBetween() const;
    bool AllowsLike() const;
    // How the field takes its value: from the text boxes, the list, the
    // check box or the two date pickers.
    enum class Mode { Text, List, Check, Dates };
    Mode ValueMode() const;
    // The longest value the from/to boxes take (0 when they are not shown).
    int MaxLength() const;
};

namespace CriteriaFields {

// The 46 fields in the order of their option buttons.
const QList<CriteriaField>& All();
// The field with that definition tag (compared exactly); nullptr when none.
const CriteriaField* ByTag(const QString& tag);

} // namespace CriteriaFields
