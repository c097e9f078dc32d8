/*
 * Puts the rows of the customer class's recordset into a combo box or a tree. Both fills go
 * through walk, which moves that shared recordset from row to row, hands each row to a callback
 * and then puts the class back on a customer. Each item carries the customer's ID as its data, so
 * its text never has to be parsed.
 */
#include "customers/CustomerListFill.h"

#include "core/db/Recordset.h"
#include "core/util/AppError.h"
#include "customers/clsDS.h"

#include <QComboBox>
#include <QHash>
#include <QTreeWidget>

namespace CustomerListFill {
namespace {

QString text(const Recordset& rs, const char* column) {
    const QVariant v = rs.Value(QString::fromLatin1(column));
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

QString nodeText(const Recordset& rs) {
    return text(rs, "KNR") + QLatin1Char(' ') + text(rs, "Name1") + QLatin1Char(' ') + text(rs, "Vorname") +
           QLatin1Char(' ') + text(rs, "Name2");
}

// Walks the recordset from its first row and returns to the customer it stood on.
template <typename Visit> void walk(clsDS& customers, Visit visit) {
    Recordset* rs = customers.recordset();
    if (!rs || !rs->IsOpen() || rs->RecordCount() == 0)
        return;
    const long current = customers.KundeID();
    // An AppError ends the walk early: the items added so far stay, and the return to the customer
    // below still runs.
    try {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            visit(*rs);
    } catch (const AppError&) {
    }
    if (current != 0)
        customers.KundeID(current);
    else
        customers.MoveFirst();
}

} // namespace

void FillComboBox(clsDS& customers, QComboBox* combo) {
    walk(customers, [&](const Recordset& rs) {
        QString item = text(rs, "KNR");
        // An empty part drops its separator too: KNR 1001, Vorname Anna, Name1 Huber and Str
        // Ringweg 5 give "1001 Anna Huber, Ringweg 5", without a street just "1001 Anna Huber".
        for (const auto& [separator, column] : {std::pair{" ", "Vorname"}, {" ", "Name1"}, {", ", "Str"}}) {
            const QString part = text(rs, column);
            if (!part.isEmpty())
                item += QString::fromLatin1(separator) + part;
        }
        combo->addItem(item, rs.Value(QStringLiteral("ID")));
    });
}

void FillTreeView(clsDS& customers, QTreeWidget* tree) {
    tree->clear();
    tree->setEnabled(false);
    QHash<QString, QTreeWidgetItem*> heads;
    walk(customers, [&](const Recordset& rs) {
        if (!text(rs, "AbhaengigVon").isEmpty())
            return;
        auto* item = new QTreeWidgetItem(tree, {nodeText(rs)});
        item->setData(0, Qt::UserRole, rs.Value(QStringLiteral("ID")));
        heads.insert(QLatin1Char('#') + text(rs, "KNR"), item);
    });
    // A second walk, because a dependent object may stand before its head in the recordset. Only
    // heads are in the map, so the tree has two levels at most.
    walk(customers, [&](const Recordset& rs) {
        const QString head = text(rs, "AbhaengigVon");
        QTreeWidgetItem* parent = head.isEmpty() ? nullptr : heads.value(QLatin1Char('#') + head);
        if (!parent)
            return;
        auto* item = new QTreeWidgetItem(parent, {nodeText(rs)});
        item->setData(0, Qt::UserRole, rs.Value(QStringLiteral("ID")));
    });
    customers.MoveFirst();
    tree->setEnabled(true);
}

} // namespace CustomerListFill
