/*
 * Stores values in order with optional text keys, in two lists: items_ holds the values and keys_
 * the keys alone. Every lookup by position or key goes through find(), whose -1 makes the callers
 * do nothing or return an invalid variant. Items without a key enter only items_, and LetItem()
 * and SetItem() leave keys_ alone, so the lists may differ in length and order.
 */
#include "core/expression/clsCollection.h"

#include "core/expression/ExpressionValue.h"

namespace {

using Entry = clsCollection::Entry;
using ExpressionValue::Kind;

// The kind of the argument decides, not its content: the text "2" is a key, the number 2 a
// position.
bool isKey(const QVariant& indexOrKey) {
    return ExpressionValue::kindOf(indexOrKey) == Kind::Text;
}

// The 0-based place of a position or key in the list; -1 when absent.
qsizetype find(const QList<Entry>& list, const QVariant& indexOrKey) {
    if (ExpressionValue::isNull(indexOrKey))
        return -1;
    if (isKey(indexOrKey)) {
        const QString key = indexOrKey.toString();
        // Entries without a key store an empty one, so searching for "" would match the first of
        // them.
        if (key.isEmpty())
            return -1;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    bool ok = false;
    const double position = ExpressionValue::toDouble(indexOrKey, &ok);
    // Fractions round to even before the step to 0-based: 2.5 means position 2, index 1.
    const qsizetype index = static_cast<qsizetype>(ExpressionValue::roundHalfEven(position)) - 1;
    return ok && index >= 0 && index < list.size() ? index : -1;
}

// Where an entry goes: at the end, before or after an existing one; -1 for a
// bad position.
qsizetype insertionPlace(const QList<Entry>& list, const QVariant& before, const QVariant& after) {
    const bool hasBefore = !ExpressionValue::isNull(before);
    const bool hasAfter = !ExpressionValue::isNull(after);
    if (hasBefore && hasAfter)
        return -1;
    if (hasBefore)
        return find(list, before);
    if (hasAfter) {
        const qsizetype place = find(list, after);
        // After the last entry this equals the list's size, which insert() takes as an append.
        return place < 0 ? -1 : place + 1;
    }
    return list.size();
}

} // namespace

bool clsCollection::Add(const QVariant& item, const QVariant& key, const QVariant& before,
                        const QVariant& after) {
    const bool keyed = !ExpressionValue::isNull(key);
    // A number given as key is stored as its text, so 5 becomes "5" and is found again only by
    // that text.
    const QString keyText = keyed ? ExpressionValue::toText(key) : QString();
    // Both lists are checked because LetItem() can add a key to items_ that keys_ does not have.
    if (keyed && (keyText.isEmpty() || find(items_, keyText) >= 0 || find(keys_, keyText) >= 0))
        return false;
    // Both places are worked out before anything is inserted, so a bad position leaves both lists
    // unchanged. Without a key the second place is a harmless 0 that passes the test.
    const qsizetype itemPlace = insertionPlace(items_, before, after);
    const qsizetype keyPlace = keyed ? insertionPlace(keys_, before, after) : 0;
    if (itemPlace < 0 || keyPlace < 0)
        return false;
    items_.insert(itemPlace, Entry{keyText, item});
    if (keyed)
        keys_.insert(keyPlace, Entry{keyText, keyText});
    return true;
}

QVariant clsCollection::Item(const QVariant& indexOrKey) const {
    const qsizetype place = find(items_, indexOrKey);
    return place < 0 ? QVariant() : items_[place].value;
}

void clsCollection::LetItem(const QString& key, const QVariant& value) {
    if (key.isEmpty())
        return;
    // An unknown key is simply appended. A known one loses its old position, unlike with
    // SetItem().
    if (const qsizetype place = find(items_, key); place >= 0)
        items_.removeAt(place);
    items_.append(Entry{key, value});
}

void clsCollection::SetItem(const QVariant& indexOrKey, const QVariant& value) {
    if (const qsizetype place = find(items_, indexOrKey); place >= 0)
        items_[place].value = value;
}

void clsCollection::Remove(const QVariant& indexOrKey) {
    // The argument is resolved in each list separately: a key removes its own entry from both, a
    // position whatever stands there in each.
    if (const qsizetype place = find(items_, indexOrKey); place >= 0)
        items_.removeAt(place);
    if (const qsizetype place = find(keys_, indexOrKey); place >= 0)
        keys_.removeAt(place);
}

void clsCollection::RemoveAll() {
    items_.clear();
    keys_.clear();
}

QVariant clsCollection::Key(const QVariant& indexOrKey) const {
    const qsizetype place = find(keys_, indexOrKey);
    return place < 0 ? QVariant() : QVariant(keys_[place].value);
}
