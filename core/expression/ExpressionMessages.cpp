/*
 * Builds the evaluator's error texts, each from a German and an Italian wording handed to
 * Globales::Lang, and puts the offending name, value or limit in place of the markers. The
 * language is asked for at each call, so no text is kept between calls.
 */
#include "core/expression/ExpressionMessages.h"

#include "core/base/ProcessValues.h"

namespace {
QString lang(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}
} // namespace

namespace ExpressionMessages {

QString typeMismatch(const QString& what) {
    return lang("Typen unverträglich: '%1'", "Tipo non corrispondente: '%1'").arg(what);
}

QString nestedTooDeeply(int limit) {
    return lang("Der Ausdruck ist zu tief verschachtelt (mehr als %1 Ebenen)",
                "L'espressione è annidata troppo in profondità (più di %1 livelli)")
        .arg(limit);
}

QString divisionByZero() {
    return lang("Division durch Null", "Divisione per zero");
}

QString overflow() {
    return lang("Überlauf", "Overflow");
}

QString invalidUseOfNull(const QString& function) {
    return lang("Ungültige Verwendung von Null: '%1'", "Uso non valido di Null: '%1'").arg(function);
}

QString invalidArgument(const QString& function) {
    return lang("Ungültiger Prozeduraufruf oder ungültiges Argument: '%1'",
                "Chiamata di routine o argomento non validi: '%1'")
        .arg(function);
}

QString unknownName(const QString& name) {
    return lang("Unbekannter Name '%1'", "Nome sconosciuto '%1'").arg(name);
}

QString wrongArgumentCount(const QString& function) {
    return lang("Falsche Anzahl an Argumenten für '%1'", "Numero di argomenti errato per '%1'").arg(function);
}

// The position goes in first and the detail last, because detail may hold text from the
// expression: a "%1" inside it would otherwise be taken for a marker and replaced by the position.
QString syntaxError(int position, const QString& detail) {
    return lang("Syntaxfehler an Position %1: %2", "Errore di sintassi alla posizione %1: %2")
        .arg(position)
        .arg(detail);
}

} // namespace ExpressionMessages
