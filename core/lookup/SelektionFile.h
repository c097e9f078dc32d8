#pragma once

#include "core/lookup/CriteriaCollections.h"
#include "core/lookup/CriterionInput.h"

#include <QList>
#include <QString>
#include <optional>

// The file a set of criteria is exported to and imported from (Selektion.xml):
// root element "Selektion", one element "Kriterium" per criterion with the
// field's definition tag, the operator and the values as attributes. Reading
// rebuilds every criterion from the field table; SQL text from a file is
// never run. Files of the older form (elements "SQL" with WHERE fragments and
// "String" with sentences) are read by recognising each fragment as one of the
// fragments the field table builds; a fragment that is not recognised refuses
// the whole file.
namespace SelektionFile {

// Writes the criteria of the text items (fragments of items without their
// input as "SQL"/"String" pairs). False with *error set when it cannot write.
bool Write(const QString& path, const WhereCollection& fragments, const TextItemCollection& texts,
           QString* error);

struct ReadResult {
    QList<CriterionInput> criteria;
    QString error; // empty when the file was read completely
};
ReadResult Read(const QString& path);

// The input that builds exactly this fragment (blanks aside); nullopt when
// none does.
std::optional<CriterionInput> RecogniseFragment(const QString& fragment);

// Fills in the text of the chosen list entry and checks the input against its
// field; the message why it cannot be a criterion, empty when it can.
QString Complete(CriterionInput& input);

} // namespace SelektionFile
