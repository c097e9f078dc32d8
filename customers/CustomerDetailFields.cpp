/*
 * Turns a compile-time table of controls into the ordered list of Field records that All() hands
 * out. On the first call buildFields() copies the rows into QString form and adds two blocks
 * generated in loops, the ten code boxes and the thirteen time-need boxes; after that the list
 * stays unchanged. Position carries meaning, because a field without a label belongs to the row of
 * its predecessor and the tab numbers ascend. TabCaptions() is a separate list, linked to the
 * fields only by the tab index.
 */
#include "customers/CustomerDetailFields.h"

namespace CustomerDetailFields {
namespace {

// The raw counterpart of Field, made of plain pointers and scalars so that the table needs no
// QString. Rows are initialized by position, so a new member belongs at the end with a default, or
// the rows must change with it.
struct DetailRow {
    // Zero-based index into TabCaptions(). Rows must stay in ascending tab order, because
    // buildFields() finds the start of tab 1 by counting from the front.
    int tab;
    // Heading of the group around the control. Rows of one frame stand next to each other, and a
    // label may return in another frame, as &Straße does.
    const char* frame;
    // Unique within the table. It can't be derived from the column: Text8, for example, is bound
    // to JahresPauschale.
    const char* name;
    // The ampersand marks the keyboard mnemonic. nullptr is for a control that continues the row
    // before it, such as txtOrt beside txtPLZ.
    const char* label;
    // Goes together with the type letter: List rows carry N, FreeList rows A and Check rows B,
    // while Text occurs with both A and N.
    Kind kind;
    const char* column;
    // A stands for text, N for numbers, B for yes/no, D for a date, T for times and the Timestamp.
    // KNR is A, so a number such as 00123 can keep its zeros.
    char type;
    // Last and defaulted, so that rows without a tooltip can leave it out. Lengths quoted in the
    // texts are display only; the table doesn't enforce them.
    const char* toolTip = nullptr;
};

// clang-format off
const DetailRow kDetailRows[] = {
    {0, "Kundennummer", "txtKNR", "&Kundennummer", Kind::Text, "KNR", 'A'},
    {0, "Kundennummer", "txtZeilenfarbe", nullptr, Kind::Text, "Zeilenfarbe", 'N'},
    {0, "Matchcode", "txtMatch", "&Matchcode", Kind::Text, "MATCHCODE", 'A'},
    {0, "Telefon, Fax, E-Mail", "txtTelefon1", "Tele&fon 1", Kind::Text, "TEL", 'A'},
    {0, "Telefon, Fax, E-Mail", "txtTelefon2", "Telef&on 2", Kind::Text, "TEL2", 'A'},
    {0, "Telefon, Fax, E-Mail", "txtTelefon3", "Tel&efon 3", Kind::Text, "TEL3", 'A'},
    {0, "Telefon, Fax, E-Mail", "txtTelefax", "Telefa&x", Kind::Text, "FAX", 'A'},
    {0, "Telefon, Fax, E-Mail", "txtEMail", "E-Mai&l", Kind::Text, "EMail", 'A'},
    {0, "Telefon, Fax, E-Mail", "txtWWWAdresse", "&www", Kind::Text, "wwwadresse", 'A'},
    {0, "Objektadresse", "cmbTitel", "&Titel", Kind::FreeList, "Titel", 'A'},
    {0, "Objektadresse", "txtVorname", "&Vorname", Kind::Text, "Vorname", 'A'},
    {0, "Objektadresse", "txtName", "&Name", Kind::Text, "Name1", 'A'},
    {0, "Objektadresse", "txtName2", "Name 2. &Zeile", Kind::Text, "Name2", 'A'},
    {0, "Objektadresse", "txtName3", "Name &Branche", Kind::Text, "Name3", 'A'},
    {0, "Objektadresse", "txtStrasse", "&Straße", Kind::Text, "STR", 'A'},
    {0, "Objektadresse", "txtPLZ", "&PLZ/Ort", Kind::Text, "PLZ", 'A'},
    {0, "Objektadresse", "txtOrt", nullptr, Kind::Text, "ORT", 'A'},
    {0, "Objektadresse", "txtBriefanrede", "&Briefanrede:", Kind::Text, "Briefanrede", 'A'},
    {0, "Objektadresse", "Text1", "&Unsere Kunden-Nr beim Kunden", Kind::Text, "KNRBeimKunden", 'A'},
    {0, "Objektadresse", "Text5", "UID-Nummer des Kunden", Kind::Text, "UIDNummerKunde", 'A'},
    {0, "Eigentümeradresse", "txtEigentuemerHolenVon", "Adresse kopieren von:", Kind::Text, "EigentuemerKNR", 'A'},
    {0, "Eigentümeradresse", "cmbEigentuemerTitel", "&Titel", Kind::FreeList, "EigentuemerTitel", 'A', "Eigentümer Titel"},
    {0, "Eigentümeradresse", "txtEigentuemerVorname", "&Vorname", Kind::Text, "EigentuemerVorname", 'A', "Eigentümer Vorname (15, Alpha)"},
    {0, "Eigentümeradresse", "txtEigentuemerName", "&Name", Kind::Text, "EigentuemerName1", 'A', "Eigentümer Name (25, Alpha)"},
    {0, "Eigentümeradresse", "txtEigentuemerName2", "Name 2. &Zeile", Kind::Text, "EigentuemerName2", 'A', "Eigentümer 2. Zeile (25, Alpha)"},
    {0, "Eigentümeradresse", "txtEigentuemerName3", "Name &Branche", Kind::Text, "EigentuemerName3", 'A', "Eigentümer Branche (25, Alpha)"},
    {0, "Eigentümeradresse", "txtEigentuemerStrasse", "&Straße", Kind::Text, "EigentuemerSTR", 'A', "Eigentümer Straße (35, Alpha)"},
    {0, "Eigentümeradresse", "txtEigentuemerPLZ", "&PLZ/Ort", Kind::Text, "EigentuemerPLZ", 'A', "Eigentümer Postleitzahl (8, Alpha)"},
    {0, "Eigentümeradresse", "txtEigentuemerOrt", nullptr, Kind::Text, "EigentuemerORT", 'A', "Eigentümer Ort (35, Alpha)"},
    {0, "Steuernummer/Sprache", "cmbSprache", "S&prache", Kind::List, "Kundensprache", 'N'},
    {0, "Steuernummer/Sprache", "Text6", "&Steuernummer", Kind::Text, "Steuernummer", 'A'},
    {0, "Steuernummer/Sprache", "txtUID", "&MwSt-Nummer", Kind::Text, "UIDNummer", 'A'},
    {0, "Zuständige Behörde", "cmbBehoerde", "B&ehörde", Kind::List, "BehoerdeID", 'N'},
    {0, "Weitere Informationen", "DTPicker1", "Datum letzter Mahnung:", Kind::Date, "DatumLetzteMahnung", 'D'},
    {0, "Weitere Informationen", "txtTimestamp", nullptr, Kind::Hidden, "Timestamp", 'T'},

    {1, "Kunden-Terminwunsch", "DTPicker2", "&Uhrzeit von", Kind::Time, "TerminUhrzeitVon", 'T'},
    {1, "Kunden-Terminwunsch", "DTPicker3", "Uhrzeit &bis", Kind::Time, "TerminUhrzeitBis", 'T'},
    {1, "Kunden-Terminwunsch", "Check3_0", "&Wochentag:", Kind::Check, "TerminWochentagMontag", 'B'},
    {1, "Kunden-Terminwunsch", "Check3_1", nullptr, Kind::Check, "TerminWochentagDienstag", 'B'},
    {1, "Kunden-Terminwunsch", "Check3_2", nullptr, Kind::Check, "TerminWochentagMittwoch", 'B'},
    {1, "Kunden-Terminwunsch", "Check3_3", nullptr, Kind::Check, "TerminWochentagDonnerstag", 'B'},
    {1, "Kunden-Terminwunsch", "Check3_4", nullptr, Kind::Check, "TerminWochentagFreitag", 'B'},
    {1, "Kunden-Terminwunsch", "Text2", "&Anmerkung", Kind::Text, "TerminAnmerkung", 'A'},
    {1, "Zähler", "txtNichtAngetroffen", "&Nicht angetroffen", Kind::Text, "nichtangetroffen", 'N'},
    {1, "Zähler", "txtVerweigert", "&Verweigert", Kind::Text, "Verweigert", 'N'},
    {1, "Zähler", "txtFeuerbeschau", "&Feuerbeschau", Kind::Text, "Feuerbeschau", 'N'},
    {1, "Stammgeselle", "cmbGeselle", "&Geselle", Kind::List, "StammGeselle", 'N'},
    {1, "Optionen", "chkREdruckenAbbucher", "Rechnung zusätzlich drucken bei Abbuchungskunde?", Kind::Check, "RechnungBeiAbbucher", 'B'},
    {1, "Optionen", "chkKehrkarteiDrucken", "Kehrkartei drucken?", Kind::Check, "KehrkarteiDrucken", 'B'},
    {1, "Optionen", "chkKehrplanREAdresse", "Kehrplan an Rechnungsadresse senden?", Kind::Check, "KehrplanREADR", 'B'},
    {1, "Optionen", "chkKehrplan", "&Kehrplan zuschicken?", Kind::Check, "KehrplanZuschicken", 'B'},
    {1, "Optionen", "chkDatumErforderlich", "Angabe des &Datum der Leistung erforderlich?", Kind::Check, "IstDatumErforderlich", 'B'},
    {1, "Kehrtour", "cmbKehrtour", "&Kehrtour", Kind::List, "KehrtourID", 'N'},

    {2, "Abrechnungsvorgaben", "Check2", "&Barzahler", Kind::Check, "Barzahler", 'B'},
    {2, "Abrechnungsvorgaben", "Text8", "Jahrespauschale", Kind::Text, "JahresPauschale", 'N'},
    {2, "Abrechnungsvorgaben", "Text7", "Prozentsatz", Kind::Text, "PRO", 'N'},
    {2, "Abrechnungsvorgaben", "txtEingehAkontos", "Eingeh. Akontos", Kind::Text, "AkontoSummebisher", 'N'},
    {2, "Abrechnungsvorgaben", "chkMahnen", "&Mahnen", Kind::Check, "Mahnen", 'B'},
    {2, "Abrechnungsvorgaben", "txtTeiler", "Ob&jektgebühr Teiler", Kind::Text, "TE", 'N', "Objektgebühr Teiler (Numerisch, 1-99)"},
    {2, "Abrechnungsvorgaben", "Check1", "&Nicht Abrechnen", Kind::Check, "NichtAbrechnen", 'B'},
    {2, "Abrechnungsvorgaben", "chkGrossrechnung", "&Großrechnung", Kind::Check, "Grossrechnung", 'B'},
    {2, "Abrechnungsvorgaben", "cmbFormular", "&Formular Art", Kind::List, "Rechnungsformular", 'N'},
    {2, "Abrechnungsvorgaben", "cmbOrtsklasse", "&Ortsklasse", Kind::List, "Ortsklasse", 'N'},
    {2, "Abrechnungsvorgaben", "cmbAbrechnung", "A&brechnungsart", Kind::List, "AbrechArt", 'N'},
    {2, "Abrechnungsvorgaben", "cmbAkonto", "Anzahl &Akontos", Kind::List, "AnzAkonto", 'N'},
    {2, "Abrechnungsvorgaben", "cmbGewerbePrivat", "Gewerbe/&Privat", Kind::List, "GewerbePrivat", 'N'},
    {2, "Abrechnungsvorgaben", "chkHauptNeben", "Gebäude hat &Nebengebäude", Kind::Check, "HauptNeben", 'B'},
    {2, "Konten RFK", "txtKontoRFKErloese", "E&rlöse", Kind::Text, "Konto_ErloeseDienstleistungen", 'N'},
    {2, "Konten RFK", "txtKontoRFKForderung", "&Forderungen", Kind::Text, "Konto_Kundenforderungen", 'N'},
    {2, "Konten Artikel", "txtKontoArtikelErloese", "Erl&öse", Kind::Text, "Konto_ErloeseArtikel", 'N'},
    {2, "Konten Artikel", "txtKontoArtikelForderung", "F&orderungen", Kind::Text, "Konto_KundenforderungenArtikel", 'N'},
    {2, "FiBu", "Text4", "Debitor-&Konto", Kind::Text, "DebKonto", 'N'},
    {2, "FiBu", "Text3", "&Alte KNR", Kind::Text, "KNRAlt", 'A'},
    {2, "Zahlungsbedingungen", "cmbZBRFK", "&Rfk-Rechnung", Kind::List, "ZahlBedRFK", 'N'},
    {2, "Zahlungsbedingungen", "cmbZBArtikel", "&Artikelrechnung", Kind::List, "ZahlBedArtikel", 'N'},
    {2, "Objekt-Verkettung", "txtAbhaengig", "&Abhängig von ", Kind::Text, "AbhaengigVon", 'A', "Abhängig von Kundennummer (13, Alpha)"},
    {2, "Objekt-Verkettung", "txtReihenfolge", "&Reihenfolge", Kind::Text, "Reihenfolge", 'N', "Reihenfolge auf Rechnung (Numerisch)"},
    {2, "Bankverbindung", "txtBLZ", "&BLZ/Konto", Kind::Text, "BLZ", 'N'},
    {2, "Bankverbindung", "txtKTO", nullptr, Kind::Text, "KTO", 'A'},
    {2, "Fakturiert bis", "txtFakturJahr", "Ja&hr", Kind::Text, "FaktJahr", 'N'},
    {2, "Fakturiert bis", "txtFakturaMonat", "M&onat", Kind::Text, "FaktMonat", 'N'},
    {2, "Tarif berechnet bis", "txtTarifJahr", "&Jahr", Kind::Text, "TarifberJahr", 'N', "Tarif berechnet bis Jahr (4, Numerisch)"},
    {2, "Tarif berechnet bis", "txtTarifMonat", "&Monat", Kind::Text, "TarifberMonat", 'N', "Tarif berechnet bis Monat (2,Numerisch)"},
    {2, "Rechnungsadresse", "txtHolenVon", "Adresse holen von", Kind::Text, "RechnungsKNR", 'A'},
    {2, "Rechnungsadresse", "cmbRechTitel", "&Titel", Kind::FreeList, "RECHTitel", 'A', "Rechnungstitel"},
    {2, "Rechnungsadresse", "txtRechVorname", "&Vorname", Kind::Text, "RECHVorname", 'A', "Rechnungsvorname (15, Alpha)"},
    {2, "Rechnungsadresse", "txtRechName", "&Name", Kind::Text, "RechName1", 'A', "Rechnungsname (25, Alpha)"},
    {2, "Rechnungsadresse", "txtRechName2", "Name 2. &Zeile", Kind::Text, "RechName2", 'A', "Kundenname 2. Zeile (25, Alpha)"},
    {2, "Rechnungsadresse", "txtRechName3", "Name &Branche", Kind::Text, "RechName3", 'A', "Kundenname Branche (25, Alpha)"},
    {2, "Rechnungsadresse", "txtRechStrasse", "&Straße", Kind::Text, "RechSTR", 'A', "Straße (35, Alpha)"},
    {2, "Rechnungsadresse", "txtRechPLZ", "&PLZ/Ort", Kind::Text, "RPLZ", 'A', "Postleitzahl (8, Alpha)"},
    {2, "Rechnungsadresse", "txtRechOrt", nullptr, Kind::Text, "RechORT", 'A', "Ort (35, Alpha)"},

    {3, "Anmerkungen", "rtfAnmerkungen", "", Kind::Rich, "Anmerkungen", 'A'},

    {7, "Leistungsdaten", "txtFaenge", "&Anzahl Fänge:", Kind::Text, "AnzahlFaenge", 'N'},
    {7, "Leistungsdaten", "txtGeschosse", "&Geschosse:", Kind::Text, "Geschosse", 'N'},
    {7, "Leistungsdaten", "txtBaujahr", "Bau&jahr:", Kind::Text, "AnlageBaujahr", 'N'},
    {7, "Art der Beheizung", "Check4", "&Zentralheizung", Kind::Check, "Zentralheizung", 'B'},
    {7, "Art der Beheizung", "cmbBrennstoffZentral", "&Brennstoff:", Kind::List, "BrennstoffZentral", 'N'},
    {7, "Art der Beheizung", "Check5", "&Einzelofen", Kind::Check, "Einzelofen", 'B'},
    {7, "Art der Beheizung", "cmbBrennstoffEinzel", "&Brennstoff:", Kind::List, "BrennstoffEinzel", 'N'},
    {7, "Objekttyp", "Combo1", "&Objekttyp", Kind::List, "ObjektTyp", 'N'},
};
// clang-format on

const char* const kMonthNames[] = {"Jänner", "Februar", "März",      "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// Works in two passes: the table in its own order with the code boxes slipped in, then the
// time-need boxes, gathered separately and inserted ahead of the other tab 1 fields.
QList<Field> buildFields() {
    QList<Field> fields;
    auto add = [&fields](const DetailRow& row) {
        // The literals hold umlauts and are decoded as UTF-8. A null label becomes a null QString
        // and the "" of rtfAnmerkungen an empty one; isEmpty() is true for both.
        fields.append({row.tab, QString::fromUtf8(row.frame), QString::fromUtf8(row.name),
                       row.label ? QString::fromUtf8(row.label) : QString(), row.kind,
                       QString::fromUtf8(row.column), row.type,
                       row.toolTip ? QString::fromUtf8(row.toolTip) : QString()});
    };
    for (const DetailRow& row : kDetailRows) {
        add(row);
        // The anchor name occurs once in the table, so the block is added once. Renaming that row
        // without changing this string would silently drop the ten boxes. They run from txtCode2_0
        // on column Code2a to txtCode2_9 on Code2j, and only the first has a label, which puts
        // them in one row.
        if (QLatin1String(row.name) == QLatin1String("txtEigentuemerOrt")) {
            // the ten code boxes follow the two addresses, so Tab goes from
            // the town on through the rest of the address
            for (int i = 0; i < 10; ++i)
                fields.append({0, QStringLiteral("Code 2"), QStringLiteral("txtCode2_%1").arg(i),
                               i == 0 ? QStringLiteral("&Code 2") : QString(), Kind::Text,
                               QStringLiteral("Code2") + QChar(u'a' + i), 'A', QString()});
        }
    }
    // the time needs open tab 1
    QList<Field> times;
    // The basic time takes suffix 0, so that the suffixes 1 to 12 in the loop below equal the
    // month numbers.
    times.append({1, QStringLiteral("Zeitbedarf"), QStringLiteral("txtZeitbedarf_0"),
                  QStringLiteral("&Basiszeitbedarf (Anfahrt, Weg zur Kehrstelle, ...)"), Kind::Text,
                  QStringLiteral("ZeitBasis"), 'N', QString()});
    for (int month = 1; month <= 12; ++month) {
        // Padded for the column name only: month 3 gives ZeitBedarf03, while its control is
        // txtZeitbedarf_3.
        const QString number = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        // The zero stands before the ampersand so that the mnemonic falls on the significant
        // digit: month 3 reads 0&3. From 10 on the mnemonic is the leading 1.
        const QString label = month < 10 ? QStringLiteral("Zeitbedarf 0&%1 ").arg(month)
                                         : QStringLiteral("Zeitbedarf &%1 ").arg(month);
        // The label ends in a space, so month 3 becomes "Zeitbedarf 0&3 März". kMonthNames starts
        // at index 0, hence month - 1.
        times.append({1, QStringLiteral("Zeitbedarf"), QStringLiteral("txtZeitbedarf_%1").arg(month),
                      label + QString::fromUtf8(kMonthNames[month - 1]), Kind::Text,
                      QStringLiteral("ZeitBedarf") + number, 'N', QString()});
    }
    // Ends as the number of tab 0 fields, 45 with the present table: 35 rows and 10 code boxes. It
    // must be counted after the loop above, since the code boxes shift it.
    int firstOfTab1 = 0;
    // The size check comes first to keep the index valid; with no field beyond tab 0 the insert
    // below would append.
    while (firstOfTab1 < fields.size() && fields[firstOfTab1].tab < 1)
        ++firstOfTab1;
    // Adding i keeps the order: the basic time lands at 45, December at 57, and DTPicker2 moves
    // from 45 to 58. A fixed position would reverse the block.
    for (int i = 0; i < times.size(); ++i)
        fields.insert(firstOfTab1 + i, times[i]);
    return fields;
}

} // namespace

const QList<Field>& All() {
    // Built on the first call and only once, even if threads arrive together. Callers share this
    // list, so references to its elements stay valid until static objects are destroyed at exit.
    static const QList<Field> fields = buildFields();
    return fields;
}

const QStringList& TabCaptions() {
    // The position is the tab number used by the fields, so inserting or removing an entry in the
    // middle means renumbering kDetailRows. Tabs 4, 5, 6 and 8 have no field in the list. In the
    // written-out captions the mnemonic is the index plus one: index 7 shows &8.
    static const QStringList captions = {
        QStringLiteral("10001"),      QStringLiteral("10031"),
        QStringLiteral("10051"),      QStringLiteral("10101"),
        QStringLiteral("10111"),      QStringLiteral("Termine (&6)"),
        QStringLiteral("EKK (&7)"),   QStringLiteral("Statistik / Befund (&8)"),
        QStringLiteral("Skizze (&9)")};
    return captions;
}

} // namespace CustomerDetailFields
