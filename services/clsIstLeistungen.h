#pragma once

#include "core/util/InstanceList.h"
#include "services/clsIstLeistung.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// The lines of the month model in the order they were read, each under the
// key "#" + its DLIst.ID.
class clsIstLeistungen {
public:
    clsIstLeistungen() = default;
    clsIstLeistungen(const clsIstLeistungen&) = delete;
    clsIstLeistungen& operator=(const clsIstLeistungen&) = delete;

    // The collection's duplicate-key error, which Add reports to its caller.
    static constexpr long kDuplicateKey = 457;

    // Adds the line under its collection key (unkeyed when the key is empty).
    // A key already present keeps the line there and gives nullptr with
    // *error = kDuplicateKey.
    clsIstLeistung* Add(clsIstLeistung line, const QString& collectionKey, long* error = nullptr);
    // nullptr when absent.
    clsIstLeistung* Item(const QString& collectionKey) const;
    clsIstLeistung* Item(int index) const;
    int Count() const { return int(lines_.size()); }
    void Remove(const QString& collectionKey);
    void Clear();

    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

    // The highest month 0 to 12 whose tariff (invoiced) mark is set in any
    // line; 0 when none.
    int GetMaxTarif() const;
    int GetMaxFaktura() const;
    // The sums of every line, or of the line with that ID only.
    void Aufsummieren(qint64 lineId = 0);

    static QString KeyOf(qint64 lineId) { return QStringLiteral("#") + QString::number(lineId); }

private:
    InstanceRegistration registration_{QStringLiteral("clsIstLeistungen")};
    std::vector<std::unique_ptr<clsIstLeistung>> lines_;
    QHash<QString, clsIstLeistung*> byKey_;
};
