/*
 * Keeps a caller's print values in two lists that run in step, one of the items and one of their
 * lower-case collection keys. Add appends to both and the two Remove forms cut both at the same
 * place, so a place found in one list holds for the other. IsSet reads its switch through Item.
 * Positions count from 1 for callers and from 0 inside.
 */
#include "reports/clsLLVariablen.h"

#include "core/util/AppError.h"
#include "reports/engine/ReportFormat.h"
#include "reports/engine/ReportValue.h"

using namespace ReportEngine;

int clsLLVariable::acceptedType(int feldArt) {
    switch (feldArt) {
    case ValueType::Rtf:
    case ValueType::Boolean:
    case ValueType::Date:
    case ValueType::DayNumber:
    case ValueType::Number:
    case ValueType::Text:
    case ValueType::Drawing:
    case ValueType::Barcode:
        return feldArt;
    default:
        return ValueType::Text;
    }
}

QString clsLLVariable::contentText() const {
    return ReportFormat::apply(Feldinhalt);
}

std::shared_ptr<clsLLVariable> clsLLVariablen::Add(const QString& Feldname, const QVariant& Feldinhalt,
                                                   int FeldArt, const QString& Key, bool DefiniereAlsVariable,
                                                   bool DefiniereAlsFeld, const QString& sKey) {
    auto item = std::make_shared<clsLLVariable>();
    item->Feldname = Feldname;
    item->Feldinhalt = Feldinhalt;
    item->FeldArt = clsLLVariable::acceptedType(FeldArt);
    item->Key = Key;
    item->DefiniereVariable = DefiniereAlsVariable;
    item->DefiniereFeld = DefiniereAlsFeld;
    const QString key = sKey.toLower();
    // An empty key skips this test, so items without a key can be added repeatedly. A key already
    // in use, compared without regard to case, leaves both lists alone; the new item is then known
    // to the caller only.
    if (!key.isEmpty() && keys_.contains(key))
        return item;
    items_.append(item);
    keys_.append(key);
    return item;
}

std::shared_ptr<clsLLVariable> clsLLVariablen::Item(int index) const {
    return index >= 1 && index <= items_.size() ? items_[index - 1] : nullptr;
}

std::shared_ptr<clsLLVariable> clsLLVariablen::Item(const QString& sKey) const {
    const qsizetype i = sKey.isEmpty() ? -1 : keys_.indexOf(sKey.toLower());
    return i < 0 ? nullptr : items_[i];
}

void clsLLVariablen::Remove(const QString& sKey) {
    const qsizetype i = sKey.isEmpty() ? -1 : keys_.indexOf(sKey.toLower());
    if (i < 0)
        throw AppError(5, QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument"),
                       QStringLiteral("clsLLVariablen.Remove"));
    items_.removeAt(i);
    keys_.removeAt(i);
}

void clsLLVariablen::Remove(int index) {
    if (index < 1 || index > items_.size())
        throw AppError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"),
                       QStringLiteral("clsLLVariablen.Remove"));
    items_.removeAt(index - 1);
    keys_.removeAt(index - 1);
}

bool clsLLVariablen::IsSet(const QString& sKey) const {
    const auto item = Item(sKey);
    // The text must be exactly "T": a missing key, "t" or a boolean true, whose text is "true",
    // gives false.
    return item && item->Feldinhalt.toString() == QLatin1String("T");
}
