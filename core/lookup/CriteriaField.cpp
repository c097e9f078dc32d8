/*
 * Describes the fields a selection can filter on, with one table row per field. The
 * semicolon-separated Tag carries most of the definition: a kind letter, then limits, choices or a
 * list name, then the column or key. The member functions split it again on each call and derive
 * from it how a value is entered and which comparisons are offered. CriteriaFields holds the one
 * shared list, built on first use.
 */
#include "core/lookup/CriteriaField.h"

#include "core/base/ProcessValues.h"
#include "core/ui/ResourceText.h"

namespace {

QList<CriteriaField> buildFields() {
    struct Row {
        const char* caption;
        const char* tag;
        int resource;
        const char* italian;
    };
    // Tag layouts: "N;minimum;maximum;column", "A;choices;column" or "A;master list", and the
    // letter followed by a column or key for B, C, T and S. A resource of 0 and an empty Italian
    // text mean there is none. Semicolons and commas are separators, so they cannot appear inside
    // a choice.
    static const Row rows[] = {
        {"&Abrechnungsart", "A;0-Detailliert,1-Akontierung,2-Akonto mit Endabrechnung;DS.AbrechArt", 10509,
         ""},
        {"Fakturiert bis &Jahr", "N;1900;9999;DS.FaktJahr", 10502, ""},
        {"&Tarifberechnet bis Monat", "N;0;12;DS.TarifberMonat", 10503, ""},
        {"Tarif&berechnet bis Jahr", "N;1900;9999;DS.TarifberJahr", 10504, ""},
        {"&Gewerbe/Privat", "A;0-Privat,1-Gewerbe;DS.GewerbePrivat", 10531, ""},
        {"&Nebengebäude vorh.", "B;DS.HauptNeben", 0, ""},
        {"&Großrechnungskunde", "B;DS.Grossrechnung", 10508, ""},
        {"&Nicht Abrechnen", "B;DS.NichtAbrechnen", 10506, ""},
        {"&Fakturiert bis Monat", "N;0;12;DS.FaktMonat", 10501, ""},
        {"Anzahl A&kontos", "A;0,1,2,3,4,6,12;DS.AnzAkonto", 10510, ""},
        {"&Ortsklasse", "A;1-A,2-B,3-C;DS.Ortsklasse", 10511, ""},
        {"&Formularart", "A;0-Bankeinzug,1-Zahlschein,2-Rechnung A4;DS.Rechnungsformular", 10512, ""},
        {"Code2 &1.Stelle", "C;DS.Code2a", 10515, ""},
        {"Code2 &2.Stelle", "C;DS.Code2b", 10516, ""},
        {"Code2 &3.Stelle", "C;DS.Code2c", 10517, ""},
        {"Code2 &4.Stelle", "C;DS.Code2d", 10518, ""},
        {"Code2 &5.Stelle", "C;DS.Code2e", 10519, ""},
        {"Kundennummer", "T;DS.KNR", 10505, ""},
        {"&Leistungsnummer", "S;Leistungsnummer", 10513, "numero prestazione"},
        {"&Infozeile", "S;Infozeilen", 10520, "linea di informazione"},
        {"&Matchcode", "T;DS.Matchcode", 10507, ""},
        {"&Bauart", "S;Bauart", 10514, "tipo di costruzione"},
        {"&Leistungsmonat", "S;Leistungsmonat", 10521, "mese di prestazione"},
        {"Code2 &gesamt", "S;Code2", 10522, "codice 2 intero"},
        {"&Stammgeselle", "A;Stammgeselle", 10530, "operaio abituale"},
        {"&Kehrtour", "A;Kehrtour", 10532, "giro di pulitura"},
        {"Abh&ängig von", "T;DS.AbhaengigVon", 10529, ""},
        {"&Leistungsvorgabe", "S;Leistungsvorgabe", 0, ""},
        {"&Barzahler", "B;DS.Barzahler", 0, ""},
        {"Barzahler&stapel", "S;BarzahlerStapel", 0, ""},
        {"St&rasse", "T;DS.STR", 0, ""},
        {"N&ame", "T;DS.NAME1", 0, ""},
        {"&eMail ?", "S;EMail", 0, ""},
        {"&PLZ", "T;DS.PLZ", 0, ""},
        {"&Mahnen", "B;DS.Mahnen", 0, ""},
        {"Code2 &6.Stelle", "C;DS.Code2f", 0, ""},
        {"Code2 &7.Stelle", "C;DS.Code2g", 0, ""},
        {"Code2 &8.Stelle", "C;DS.Code2h", 0, ""},
        {"Code2 &9.Stelle", "C;DS.Code2i", 0, ""},
        {"Code2 1&0.Stelle", "C;DS.Code2j", 0, ""},
        {"Infozeile &fällig ab", "S;InfozeileFaellig", 0, ""},
        {"Beh&örde", "A;Behörde", 0, ""},
        {"E&igentümer Name", "T;DS.EigentuemerName", 0, ""},
        {"&Rechnungsadresse Name", "T;DS.RechName1", 0, ""},
        {"&Rechnung bei Abbucher", "B;DS.RechnungBeiAbbucher", 0, ""},
        {"Kehrplan &zusenden", "B;DS.KehrplanZuschicken", 0, ""},
    };
    QList<CriteriaField> fields;
    int index = 0;
    // Fields are numbered from 0 in table order, so a row inserted in the middle shifts the number
    // of each row after it.
    for (const Row& row : rows)
        fields.append({index++, QString::fromUtf8(row.caption), QString::fromUtf8(row.tag), row.resource,
                       QString::fromUtf8(row.italian)});
    return fields;
}

QStringList parts(const QString& tag) {
    return tag.split(u';');
}

} // namespace

QString CriteriaField::Column() const {
    // QStringList::value() gives an empty string for a missing part, so a short tag yields an
    // empty column instead of an index error.
    const QStringList p = parts(Tag);
    switch (Kind().unicode()) {
    case 'N':
        return p.value(3);
    case 'A':
        // With choices in the tag the column is the third part. "A;Kehrtour" has only two parts,
        // and its second serves as both column and master list name.
        return p.size() >= 3 ? p.value(2) : p.value(1);
    default:
        return p.value(1);
    }
}

QString CriteriaField::MasterList() const {
    const QStringList p = parts(Tag);
    // Two parts mean the choices come from a named list, three or more that they stand in the tag.
    // So a field has either a MasterList() or TagEntries(), not both.
    return Kind() == u'A' && p.size() == 2 ? p.value(1) : QString();
}

// The limits have a meaning only for kind N: "N;0;12;DS.FaktMonat" gives 0 and 12. For a tag such
// as "B;DS.Mahnen" the parts are no numbers and both limits come out as 0.
int CriteriaField::Minimum() const {
    return parts(Tag).value(1).toInt();
}
int CriteriaField::Maximum() const {
    return parts(Tag).value(2).toInt();
}

QList<QPair<QString, QVariant>> CriteriaField::TagEntries() const {
    QList<QPair<QString, QVariant>> entries;
    const QStringList p = parts(Tag);
    if (Kind() != u'A' || p.size() < 3)
        return entries;
    for (const QString& piece : p.value(1).split(u',')) {
        // The number ends at the first dash, while the shown text keeps the whole piece:
        // "2-Rechnung A4" is paired with 2. A piece without a dash, such as "12", is its own
        // number.
        const int dash = piece.indexOf(u'-');
        entries.append({piece, (dash >= 0 ? piece.left(dash) : piece).toInt()});
    }
    return entries;
}

// Tries the Italian text for language 1, then the resource, then the built-in caption. A resource
// that loads empty also falls back, so a table row always needs its caption.
QString CriteriaField::ShownCaption() const {
    if (Globales::AktuelleSprache == 1 && !Italian.isEmpty())
        return Italian;
    if (Resource != 0) {
        const QString text = ResourceText::Load(Resource);
        if (!text.isEmpty())
            return text;
    }
    return Caption;
}

// Removes each "&" that marks a shortcut key, for use in running text: "N&ame" becomes "Name".
QString CriteriaField::PlainCaption() const {
    return ShownCaption().remove(u'&');
}

bool CriteriaField::AllowsBetween() const {
    const QChar kind = Kind();
    if (kind == u'N' || kind == u'C' || kind == u'T')
        return true;
    if (kind != u'S')
        return false;
    // For kind S the second tag part is a key that selects special handling. The first two
    // excluded here are check fields in ValueMode(), and the third is a text field limited to one
    // character.
    const QString key = Column();
    return key != u"EMail" && key != u"BarzahlerStapel" && key != u"Leistungsvorgabe";
}

bool CriteriaField::AllowsLike() const {
    return Kind() == u'T';
}

// Kind A gives a list whether its choices stand in the tag or in a master list. Only kind S needs
// a look at the key, so a new S key is plain text unless it is named here.
CriteriaField::Mode CriteriaField::ValueMode() const {
    switch (Kind().unicode()) {
    case 'A':
        return Mode::List;
    case 'B':
        return Mode::Check;
    case 'S': {
        const QString key = Column();
        if (key == u"EMail" || key == u"BarzahlerStapel")
            return Mode::Check;
        if (key == u"InfozeileFaellig")
            return Mode::Dates;
        return Mode::Text;
    }
    default:
        return Mode::Text;
    }
}

// Gives 0 for the fields not entered as text: lists, checks and dates.
int CriteriaField::MaxLength() const {
    switch (Kind().unicode()) {
    case 'N':
        return 8;
    case 'C':
        return 1;
    case 'T':
        return 13;
    case 'S':
        // Must come before the key test, or check and date keys would get the length 10 of
        // ordinary text keys.
        if (ValueMode() != Mode::Text)
            return 0;
        return Column() == u"Leistungsvorgabe" ? 1 : 10;
    default:
        return 0;
    }
}

namespace CriteriaFields {

const QList<CriteriaField>& All() {
    // Built once, on the first call, and constant afterwards, so references and the pointers from
    // ByTag() stay valid until the program ends.
    static const QList<CriteriaField> fields = buildFields();
    return fields;
}

// Compares the whole tag exactly, including case, limits and choices. Changing a tag in the table
// therefore makes lookups by its former text return nullptr, which callers must expect.
const CriteriaField* ByTag(const QString& tag) {
    for (const CriteriaField& field : All())
        if (field.Tag == tag)
            return &field;
    return nullptr;
}

} // namespace CriteriaFields
