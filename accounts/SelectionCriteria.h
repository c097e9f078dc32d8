#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QStringList>

class QListWidget;
class clsLLVariablen;

// The optional selection criteria of the account print and the statistics
// windows: the two collections of the criteria dialog (condition fragments
// and their readable texts), empty at opening, and the window's list box
// `lstKrit` that shows the texts.
class SelectionCriteria {
public:
    explicit SelectionCriteria(QListWidget* list = nullptr) : list_(list) {}

    // "Selektion" (F5): the criteria dialog on both collections, then the
    // list box shows the texts again.
    void Select();

    // Every fragment, in the order chosen, as " AND " + fragment + " ".
    QString WhereText() const;
    QStringList Texts() const;
    // The texts as the report variables "Selektion01" to "Selektion09" (text,
    // variables only): the first nine texts, the rest of the names empty.
    void AddVariables(clsLLVariablen& variables) const;
    static void AddVariables(clsLLVariablen& variables, const QStringList& texts);
    // The names and values of those nine variables.
    static QList<std::pair<QString, QString>> Variables(const QStringList& texts);

    WhereCollection& ColWhere() { return colWhere_; }
    TextItemCollection& ColText() { return colText_; }

private:
    QListWidget* list_;
    WhereCollection colWhere_;
    TextItemCollection colText_;
};
