#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// The selection of the appointment plan: the fields a criterion can test,
// their operators, the WHERE fragment and readable line of a criterion, the
// list of criteria with its insertion and removal rules, and the ORDER BY of
// the three sort levels. Plain functions; the planning window shows them.
namespace TerminplanAuswahl {

// One field of the criteria builder. Type letters: T text, N number, A choice
// from a list (the value is the entry's item data), B yes/no, D date; the
// field "Fällig im Jahr (Intervall)" is N without a column.
struct Feld {
    int Nummer = 0;
    const char* Caption = ""; // UTF-8
    char Typ = 'T';
    const char* Spalte = ""; // empty: the due-year test
    int Laenge = 0;          // text fields: the longest value; 0 none
};

// The 36 fields in the order of the field list.
const QList<Feld>& Felder();
const Feld* FeldNummer(int nummer);
// The longest text the value box takes for the field (numbers 10).
int MaxLaenge(const Feld& feld);

struct Operator {
    int Code = 0;
    const char* Eintrag = ""; // UTF-8, the list entry
    const char* Sql = "";
    const char* Wort = ""; // UTF-8, the word of the readable line
};
enum OperatorCode { Gleich = 0, Ungleich = 1, Groesser = 2, Kleiner = 3, Wie = 4, GroesserGleich = 5, KleinerGleich = 6 };
const Operator& OperatorMitCode(int code);
// The operator codes a field offers, in list order.
QList<int> OperatorenFuer(const Feld& feld);

// The five buttons of the builder.
enum Knopf { Und = 0, Oder = 1, OderKlammer = 2, KlammerZu = 3, UndKlammer = 4 };

// What the user chose as the value.
struct Wert {
    QString Text;            // T and N: the typed text
    QVariant Listenwert;     // A: the chosen entry's item data
    QString Listeneintrag;   // A: its caption
    bool Angehakt = false;   // B
    QDate Datum;             // D: a null date when the picker is cleared
};

struct Eintrag {
    QString Sql;  // the WHERE fragment
    QString Text; // the line of the criteria list
};

struct Ergebnis {
    Eintrag eintrag;
    QString Fehler; // the message that refuses the input; empty when it was taken
    bool ok() const { return Fehler.isEmpty(); }
};

// The entry of buttons Und, Oder, OderKlammer and UndKlammer; `erster` when
// the list is still empty (no conjunction). A number that cannot be read is
// refused; typed text reaches the fragment only as a quoted literal.
Ergebnis Kriterium(const Feld& feld, int operatorCode, const Wert& wert, Knopf knopf, bool erster);
// A number as the fragment writes it: a non-negative one after a blank.
QString ZahlText(double zahl);

// The criteria list: entries keyed by their running number ("#" + number in
// the collections of the window), in list order.
class Kriterienliste {
public:
    struct Zeile {
        int Nummer = 0;
        Eintrag eintrag;
    };

    const QList<Zeile>& Zeilen() const { return zeilen_; }
    bool Leer() const { return zeilen_.isEmpty(); }
    // Adds after the selected line (-1: at the end); the entry number is the
    // counter plus one. Returns the line to select afterwards: the selected
    // one stays selected, none stays none.
    int Hinzufuegen(const Eintrag& eintrag, int ausgewaehlt);
    // ")" after the selected line; nothing without one. Returns the line to select.
    int KlammerZuHinzufuegen(int ausgewaehlt);
    // "<- Entf.": removes the selected line, the first one only while it is
    // the only one. Returns the line to select: the same position, or the
    // last line when the list became shorter; -1 for none.
    int Entfernen(int ausgewaehlt);
    void AlleEntfernen() { zeilen_.clear(); }
    // "WHERE" and every fragment in list order; "" without criteria.
    QString Where() const;
    QStringList Texte() const;

private:
    int auswahlNach(int ausgewaehlt) const;

    QList<Zeile> zeilen_;
    int zaehler_ = 0;
};

// The sort choices with their codes in list order.
struct Sortierung {
    int Code = 0;
    const char* Deutsch = "";
    const char* Italienisch = "";
};
const QList<Sortierung>& Sortierungen();
// The caption of a sort code in the current language.
QString SortierungText(int code);
// The column or expression a sort code orders by; "" for "[Ohne]".
QString SortSchluessel(int code);

struct SortEbene {
    int Code = 0; // 0 "[Ohne]"
    bool Absteigend = false;
};
// The ORDER BY of the three levels: a level after "[Ohne]" is ignored, and
// the plan's fixed tail ends every order.
QString OrderBy(const QList<SortEbene>& ebenen);

} // namespace TerminplanAuswahl
