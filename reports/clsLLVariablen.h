#pragma once

#include "core/util/InstanceList.h"
#include "reports/clsLLVariable.h"

#include <QHash>
#include <QList>
#include <memory>

// The caller's values for a print, in insertion order; items added with a
// collection key can be read as switches by that key.
class clsLLVariablen {
public:
    // Adds an item; an sKey already in use keeps the first item in the
    // collection and the new one is only returned.
    std::shared_ptr<clsLLVariable> Add(const QString& Feldname, const QVariant& Feldinhalt, int FeldArt,
                                       const QString& Key = QString(), bool DefiniereAlsVariable = true,
                                       bool DefiniereAlsFeld = false, const QString& sKey = QString());

    // By 1-based position or collection key; null when there is none.
    std::shared_ptr<clsLLVariable> Item(int index) const;
    std::shared_ptr<clsLLVariable> Item(const QString& sKey) const;
    int Count() const { return int(items_.size()); }
    // Throws AppError for a key or position that is not in the collection.
    void Remove(const QString& sKey);
    void Remove(int index);

    const QList<std::shared_ptr<clsLLVariable>>& items() const { return items_; }
    // Whether the switch of that key holds "T".
    bool IsSet(const QString& sKey) const;

private:
    QList<std::shared_ptr<clsLLVariable>> items_;
    QList<QString> keys_; // collection key of each item, lower case; empty when none
    InstanceRegistration registration_{QStringLiteral("clsLLVariablen")};
};
