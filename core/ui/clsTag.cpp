/*
 * Splits a binding tag at its semicolons in one pass and picks the part that serves as registry
 * key.
 */
#include "core/ui/clsTag.h"

void clsTag::TagDivide(const QString& tag) {
    // Parts that the new tag lacks must not keep text from the previous one.
    location_.clear();
    dbTable_.clear();
    dbField_.clear();
    default_.clear();
    QString* parts[] = {&location_, &dbTable_, &dbField_, &default_};
    qsizetype start = 0;
    int index = 0;
    for (qsizetype end = tag.indexOf(QLatin1Char(';')); end >= 0;
         end = tag.indexOf(QLatin1Char(';'), start)) {
        // From the fifth semicolon on, the part is dropped, but start still moves on so that the
        // last part is found.
        if (index < 4)
            *parts[index] = tag.mid(start, end - start);
        ++index;
        start = end + 1;
    }
    controlType_ = tag.mid(start);
}

void clsTag::Clear() {
    location_.clear();
    dbTable_.clear();
    dbField_.clear();
    default_.clear();
    controlType_.clear();
}

QString clsTag::RegistryKey() const {
    return dbField_.isEmpty() ? controlType_ : dbField_;
}
