/*
 * Tests the findings documents at two levels: the named values that Collect() draws from the
 * database, and the finished .docx files that clsBefundung and the findings window make from
 * templates. The field tests call Collect() directly and compare names, values and order, so no
 * template takes part. The document tests go through Drucken(), which picks a template, fills it
 * and writes the result into the customer's folder, and they read that file back. Dialogs, opened
 * files and started programs are not real: interaction() plays back answers queued beforehand and
 * records what was asked for, so an answer has to be queued before the call that needs it. The
 * document tests also depend on a fixed clock, because the time is part of the file name.
 */
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "findings/FindingsDocumentFields.h"
#include "findings/clsBefundung.h"
#include "findings/frmBefunde.h"
#include "findings/tests/DocumentFixture.h"
#include "testsupport/ZipFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTableView>

namespace {

using namespace FindingsDocumentFields;

// Runs Collect() against the fixture's database and turns its list of pairs into a hash for
// lookups by name. The hash loses the sequence, so the names are kept beside it in order.
class DocumentFields : public DocumentFixture {
protected:
    // The collected fields of the fixture's customer, by name, and their order.
    QHash<QString, QString> collect(const Request& request) {
        // A test may collect several times; without this the positions of an earlier run would mix
        // with those of the latest.
        order.clear();
        QHash<QString, QString> fields;
        for (const auto& [name, value] : Collect(db->GetConnection(), request)) {
            // Has to come before the insert: a QHash replaces the value of a known key, so a name
            // given twice would otherwise go unnoticed.
            EXPECT_FALSE(fields.contains(name)) << "twice: " << name.toStdString();
            fields.insert(name, value);
            order << name;
        }
        return fields;
    }
    // The parameters stand in another sequence than the members of Request, addressee before
    // installation here and after it there. Both are long, so a swap compiles without complaint.
    // With installation left at 0, the customer's installations are collected in their sequence.
    QHash<QString, QString> collect(long kundeId, long addressee = NoAddressee, long installation = 0) {
        return collect(Request{kundeId, installation, addressee});
    }

    // Names in the sequence Collect() gave them, valid for the latest collect() call.
    QStringList order;
};

// The addressee block falls back from billing to owner to object address,
// the owner block from owner to billing to object; a name of one letter
// counts as none. A customer without an authority row keeps all of it.
TEST_F(DocumentFields, AddressBlocksFallBackByTheirNamesAndNeedNoAuthority) {
    // The first two members go into the customer's row, the last two are the names expected in the
    // addressee and the owner block.
    struct Case {
        const char* rech;
        const char* eigentuemer;
        const char* ergehtAn;
        const char* eigentuemerBlock;
    };
    // In the third row both "R" and "E" are too short to count, so both blocks end at the object's
    // name. In the fourth the owner is empty, so the owner block takes the billing name, while the
    // addressee block had it from the start.
    const Case cases[] = {
        {"Rechnung GmbH", "Eigner", "Rechnung GmbH", "Eigner"},
        {"R", "Eigner", "Eigner", "Eigner"},
        {"R", "E", "Objekt", "Objekt"},
        {"Rechnung GmbH", "", "Rechnung GmbH", "Rechnung GmbH"},
    };
    // Gives the customers distinct numbers, A1 to A4.
    int n = 0;
    for (const Case& c : cases) {
        const long id = addCustomer(QStringLiteral("A%1").arg(++n), QStringLiteral("Objekt"),
                                    {{"Rechname1", QString::fromUtf8(c.rech)},
                                     {"RechOrt", "Linz"},
                                     {"EigentuemerName1", QString::fromUtf8(c.eigentuemer)},
                                     {"Ort", "Wels"}});
        const auto fields = collect(id);
        EXPECT_EQ(fields.value("Adresse_ErgehtAnName1"), QString::fromUtf8(c.ergehtAn)) << c.rech << "/" << c.eigentuemer;
        EXPECT_EQ(fields.value("Adresse_EigentuemerName1"), QString::fromUtf8(c.eigentuemerBlock)) << c.rech;
        EXPECT_EQ(fields.value("Adresse_ObjektName1"), QStringLiteral("Objekt"));
        EXPECT_EQ(fields.value("Kunde_Name1"), QStringLiteral("Objekt"));
        // An absent name also reads as an empty string from the hash, so the comparison below
        // proves nothing unless the field is known to exist.
        EXPECT_TRUE(fields.contains("Kunde_Behoerdename"));
        EXPECT_EQ(fields.value("Kunde_Behoerdename"), QString());
    }
    // The second half links an authority. Its columns come out within the customer's family, so
    // Ort of this row is Kunde_BehoerdeOrt and does not touch the customer's own place.
    exec("INSERT INTO Behoerde (ID, Behoerdenummer, Behoerdename, Ort) VALUES (7, 7, 'BH Wels', 'Wels')");
    exec(QStringLiteral("UPDATE DS SET BehoerdeID = 7 WHERE ID = %1").arg(kunde));
    const auto fields = collect(kunde);
    EXPECT_EQ(fields.value("Kunde_Behoerdename"), QStringLiteral("BH Wels"));
    EXPECT_EQ(fields.value("Kunde_BehoerdeOrt"), QStringLiteral("Wels"));
}

// The window's ticked addressee gives its block under Adresse_ and again
// with "_2"; an addressee row has no kind, a missing one the object block;
// without a choice (the batch print) none of these fields exists.
TEST_F(DocumentFields, TheChosenAddresseeIsGivenTwiceAndNotWithoutAChoice) {
    // Only the object's street is set. The billing and owner rows below therefore expect an empty
    // street, which shows that a block is not completed from another address.
    exec(QStringLiteral("UPDATE DS SET Rechname1 = 'Hausverwaltung', EigentuemerName1 = 'Eigner', Str = 'Gasse 1' "
                        "WHERE ID = %1").arg(kunde));
    // The new row's key is used as the addressee. It shares one long parameter with the constants
    // ObjectAddress, BillingAddress and OwnerAddress, so the two kinds of value must not overlap.
    const qint64 person = addRow("BefundAnsprechpartner", "ID",
                                 {{"APName", "Hausmeister Koch"}, {"APFunktion", "Hausmeister"}, {"APStrasse", "Hof 2"},
                                  {"APPLZOrt", "4600 Wels"}})
                              .toLongLong();
    struct Case {
        long addressee;
        const char* art; // nullptr: no Adresse_Art
        const char* name1;
        const char* str;
    };
    // The last two rows differ in what is found: the key of the stored person gives his name and
    // street, the key plus 100 matches no row and gives the object's data. Neither has an
    // Adresse_Art, so the fallback does not pass itself off as a chosen object address.
    const Case cases[] = {
        {ObjectAddress, "Objektadresse", "Huber", "Gasse 1"},
        {BillingAddress, "Rechnungsadresse", "Hausverwaltung", ""},
        {OwnerAddress, "Eigentümeradresse", "Eigner", ""},
        {long(person), nullptr, "Hausmeister Koch", "Hof 2"},
        {long(person) + 100, nullptr, "Huber", "Gasse 1"},
    };
    for (const Case& c : cases) {
        const auto fields = collect(kunde, c.addressee);
        // Asks for presence and not for a value, since an empty Adresse_Art would be a different
        // result from none.
        EXPECT_EQ(fields.contains("Adresse_Art"), c.art != nullptr) << c.addressee;
        if (c.art) {
            EXPECT_EQ(fields.value("Adresse_Art"), QString::fromUtf8(c.art));
        }
        for (const char* suffix : {"", "_2"}) {
            EXPECT_EQ(fields.value(QStringLiteral("Adresse_Name1") + suffix), QString::fromUtf8(c.name1)) << c.addressee;
            EXPECT_EQ(fields.value(QStringLiteral("Adresse_Str") + suffix), QString::fromUtf8(c.str)) << c.addressee;
        }
    }
    // Here the number stands in the customer's place. A chosen addressee alone does not create the
    // block when the customer's row is missing.
    EXPECT_FALSE(collect(long(person) + 100, ObjectAddress).contains("Adresse_Name1")) << "no such customer";
    const auto batch = collect(kunde);
    for (const char* name : {"Adresse_Art", "Adresse_Name1", "Adresse_Name1_2", "Adresse_ORT_2"})
        EXPECT_FALSE(batch.contains(name)) << name;
    // The fallback blocks do not hang on the choice, so the batch print still has an addressee.
    EXPECT_EQ(batch.value("Adresse_ErgehtAnName1"), QStringLiteral("Hausverwaltung"));
}

// Yes/no gives Ja/Nein, with the check characters where the family has
// them (the database keeps no Null in a yes/no column); doubles take the number pattern where
// the family uses it; a name cut to 40 characters keeps the later column.
TEST_F(DocumentFields, ValuesFollowTheirColumnTypes) {
    // The customer family has yes/no columns but no check characters, so this value is expected as
    // Ja alone, and the two character variants are checked as absent further down.
    exec(QStringLiteral("UPDATE DS SET Barzahler = True WHERE ID = %1").arg(kunde));
    // Baubef_Dichtheit is left out on purpose and still reads Nein, while the untouched text
    // column Rauchfang_Baufirma is expected as present but empty.
    addRow("Befunde", "ID", {{"IDDS", qint64(kunde)}, {"Baubef_Optisch", true}, {"Baubef_Querschnitt", false},
                             {"Baubef_Datum", QDate(2025, 3, 10)}, {"Anschluss_Baufirma", "Ofenbau"}});
    // The two AbnahmeOOE columns collide once cut: "Anlage01_Grafisch_" has 18 characters, which
    // leaves 22 for "AbnahmeOOE_OKBrennstof", the same for both. The first is true and the second
    // false, so the expected "o" shows that the later one won. The numbers show the pattern:
    // 1234.5 becomes 1.234,50, but zero is a plain 0.
    addInstallation(kunde, 1,
                    {{"NennwaermeleistungVL", 1234.5}, {"NennwaermeleistungTL", 0.0}, {"Waermegedaemmt", true},
                     {"AbnahmeOOE_OKBrennstoffZufuehrung", true}, {"AbnahmeOOE_OKBrennstoffLagerung", false}});
    const auto fields = collect(kunde);
    // Grafisch and GrafInve are mirror images: a true value gives þ in the first and o in the
    // second, a false one the reverse.
    const std::pair<const char*, const char*> expected[] = {
        {"Kunde_Barzahler", "Ja"},
        {"Befund_Baubef_Optisch", "Ja"},
        {"Befund_Grafisch_Baubef_Optisch", "þ"},
        {"Befund_GrafInve_Baubef_Optisch", "o"},
        {"Befund_Baubef_Querschnitt", "Nein"},
        {"Befund_Grafisch_Baubef_Querschnitt", "o"},
        {"Befund_GrafInve_Baubef_Querschnitt", "þ"},
        {"Befund_Baubef_Datum", "10.03.2025"},
        {"Befund_Baubef_Dichtheit", "Nein"},
        {"Befund_Anschluss_Baufirma", "Ofenbau"},
        {"Befund_Rauchfang_Baufirma", ""},
        {"Anlage01_NennwaermeleistungVL", "1.234,50"},
        {"Anlage01_NennwaermeleistungTL", "0"},
        {"Anlage01_Grafisch_Waermegedaemmt", "þ"},
        {"Anlage01_Grafisch_AbnahmeOOE_OKBrennstof", "o"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(fields.value(QString::fromUtf8(name), QStringLiteral("<none>")), QString::fromUtf8(value)) << name;
    for (const char* absent : {"Kunde_Grafisch_Barzahler", "Kunde_GrafInve_Barzahler", "Mangel01_Grafisch_kritisch"})
        EXPECT_FALSE(fields.contains(QString::fromUtf8(absent))) << absent;
    // Checks the whole collected list, so a newly added column with a long name is caught here
    // even if no test mentions it.
    for (const QString& name : order)
        EXPECT_LE(name.size(), kNameLength) << name.toStdString();
}

// Chimneys and installations fill slots 01 to 15, defects 01 to 20; rows
// beyond are left out (and logged), the slots after the last row are
// cleared, and a customer without defects gets the no-defect sentence.
TEST_F(DocumentFields, SlotsAreFilledClearedAndCapped) {
    // Added from 16 down to 1, so the sequence of creation is the reverse of the numbers. Fang01
    // holding "Fang 1" then proves that slots go by chimney number, and that it is number 16 which
    // falls out.
    for (int fang = 16; fang >= 1; --fang)
        addChimney(kunde, fang, {{"Bezeichnung1", QStringLiteral("Fang %1").arg(fang)}, {"Waermegedaemmt", true}});
    const qint64 first = addInstallation(kunde, 1, {{"Bezeichnung1", "Kessel"}});
    const qint64 second = addInstallation(kunde, 2, {{"Bezeichnung1", "Ofen"}, {"Waermegedaemmt", true}});
    // The loop variable above is out of scope, so fang is the fixture's chimney again. The codes
    // are padded to three digits, 2 becoming 002, so that they sort as text in the sequence of
    // their numbers. The temporary byte array lives until the end of the call, which keeps the
    // pointer valid.
    for (int i = 1; i <= 21; ++i)
        addCustomerDefect(kunde, fang, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1().constData(),
                          {{"beschreibung", QStringLiteral("Mangel %1").arg(i)}});
    auto fields = collect(kunde);
    EXPECT_EQ(fields.value("Fang01_Bezeichnung1"), QStringLiteral("Fang 1"));
    EXPECT_EQ(fields.value("Fang15_Bezeichnung1"), QStringLiteral("Fang 15"));
    EXPECT_FALSE(fields.contains("Fang16_Bezeichnung1"));
    EXPECT_EQ(fields.value("Anlage02_Bezeichnung1"), QStringLiteral("Ofen"));
    EXPECT_EQ(fields.value("Anlage03_Bezeichnung1", "<none>"), QString());
    EXPECT_EQ(fields.value("Anlage03_Grafisch_Waermegedaemmt"), QStringLiteral("o"));
    // A cleared slot has "o" in both variants. This is not the same as a stored No, whose GrafInve
    // value would be þ.
    EXPECT_EQ(fields.value("Anlage03_GrafInve_Waermegedaemmt"), QStringLiteral("o"));
    EXPECT_EQ(fields.value("Mangel20_beschreibung"), QStringLiteral("Mangel 20"));
    EXPECT_FALSE(fields.contains("Mangel21_beschreibung"));
    EXPECT_FALSE(fields.contains("Mangel01_Grafisch_kritisch"));

    // One installation: it is slot 01, the rest cleared.
    fields = collect(kunde, NoAddressee, long(second));
    EXPECT_EQ(fields.value("Anlage01_Bezeichnung1"), QStringLiteral("Ofen"));
    EXPECT_EQ(fields.value("Anlage02_Bezeichnung1", "<none>"), QString());
    EXPECT_EQ(fields.value("Anlage15_Bezeichnung1", "<none>"), QString());
    Q_UNUSED(first);

    fields = collect(andererKunde);
    // The sentence takes the place of a first defect, so slot 01 is filled and clearing starts at
    // 02.
    EXPECT_EQ(fields.value("Mangel01_beschreibung"), NoDefectText());
    EXPECT_EQ(fields.value("Mangel02_beschreibung", "<none>"), QString());
    EXPECT_EQ(fields.value("Fang01_Bezeichnung1", "<none>"), QString()) << "cleared without any row";
    EXPECT_EQ(fields.value("Fang01_Grafisch_Waermegedaemmt"), QStringLiteral("o"));
}

// The order of first collection is the field list's: families in their
// order, a name given again keeping its first place.
TEST_F(DocumentFields, TheOrderIsThatOfTheFirstCollection) {
    // Two findings rows for one customer, both with the same column filled, to see which one
    // supplies the value.
    addRow("Befunde", "ID", {{"IDDS", qint64(kunde)}, {"Anschluss_Baufirma", "Alt"}});
    addRow("Befunde", "ID", {{"IDDS", qint64(kunde)}, {"Anschluss_Baufirma", "Neu"}});
    const auto fields = collect(kunde, ObjectAddress);
    // Mostly the first field of a family, in the sequence the list must keep. Mangel01 and
    // Mangel20 together show that the slots of a family run upwards.
    const QStringList families{"Kunde_KNR", "Adresse_ErgehtAnTitel", "Adresse_ObjektTitel", "Adresse_EigentuemerTitel",
                               "Adresse_Art", "Adresse_Titel", "Adresse_Titel_2", "Befund_ID", "Firmenstamm_Befundkopf",
                               "Fang01_ID", "Anlage01_ID", "Mangel01_ID", "Mangel20_ID"};
    // Starting at -1 also catches missing names: indexOf() gives -1 for them, which is not greater
    // than any earlier position.
    int last = -1;
    for (const QString& name : families) {
        const int at = int(order.indexOf(name));
        EXPECT_GT(at, last) << name.toStdString();
        last = at;
    }
    EXPECT_EQ(fields.value("Befund_Anschluss_Baufirma"), QStringLiteral("Neu")) << "the later row wins";
}

// ---------------------------------------------------------------------------
// Documents

class FindingsDocuments : public DocumentFixture {
protected:
    // Templates must be in place before a test removes or damages one. The fixed time turns into
    // the part _20260312_141516 of the expected file names.
    FindingsDocuments() {
        installTemplates();
        Clock::fix(Clock::wallClock(QDate(2026, 3, 12), QTime(14, 15, 16)));
    }
    // The fixed time is static state that outlives the test object, so it is given back here.
    ~FindingsDocuments() override { Clock::release(); }

    QString listen(const QString& name) const { return env.file(QStringLiteral("Listen/") + name); }
    // The customer's folder among the customer files, beside the database.
    QString customerFiles(long kundeId, const QString& name = QString()) const {
        // Without a name the result is the folder itself with no slash at the end, as
        // QFileInfo::absolutePath() gives it and as the comparisons need it.
        return env.file(QStringLiteral("Kundendateien/%1").arg(kundeId) +
                        (name.isEmpty() ? name : '/' + name));
    }

    // A new fixture object is built for each test, so print settings and the addressee set on it
    // do not carry over into another test.
    clsBefundung reports;
};

// The template follows kind, fuel and variant (the variant only with an
// installation); a missing one is said in the firm's language and nothing
// is made.
TEST_F(FindingsDocuments, TheTemplateFollowsKindFuelAndVariant) {
    // OEFG decides the fuel word of the template: 3 leads to Gas, 2 to Fest, and an installation
    // without the value to no word.
    const qint64 gas = addInstallation(kunde, 1, {{"OEFG", 3}});
    const qint64 ohne = addInstallation(kunde, 2);
    const qint64 fest = addInstallation(kunde, 3, {{"OEFG", 2}});
    struct Case {
        const char* kind;
        qint64 installation;
        const char* variant;
        const char* document; // the document's name before its time stamp
    };
    // The name is put together from kind, fuel and variant, leaving out what is empty:
    // "Prüfbericht OÖ", "Gas" and "Lang" for the first row. Number 999999 belongs to no
    // installation and is treated like 0, so the variant is dropped although "Lang" was passed.
    const Case cases[] = {
        {"Prüfbericht OÖ", gas, "Lang", "Prüfbericht OÖ Gas Lang"},
        {"Prüfbericht OÖ", ohne, "Lang", "Prüfbericht OÖ Lang"},
        {"Prüfbericht OÖ", fest, "", "Prüfbericht OÖ Fest"},
        {"Prüfbericht OÖ", 999999, "Lang", "Prüfbericht OÖ"},
        {"Baubefund", 0, "Lang", "Baubefund"},
    };
    for (const Case& c : cases) {
        // The file name ends with the customer number, 100 for the fixture's customer; the folder
        // is named by the row's ID instead.
        const QString document = reports.Drucken(QString::fromUtf8(c.kind), long(c.installation), kunde,
                                                 QString::fromUtf8(c.variant));
        EXPECT_EQ(document, customerFiles(kunde, QString::fromUtf8(c.document) +
                                                     QStringLiteral("_20260312_141516_100.docx")))
            << c.document;
        EXPECT_TRUE(QFileInfo::exists(document)) << c.document;
    }
    EXPECT_TRUE(interaction().messageTexts().isEmpty());

    // Takes away the template that the first row above has just used, so the same call now fails
    // for this reason alone.
    ASSERT_TRUE(QFile::remove(listen(QString::fromUtf8("Prüfbericht OÖ Gas Lang.dotx"))));
    const QString expected =
        QString::fromUtf8("Die Datei '%1' ist nicht vorhanden. Überprüfen Sie gegebenenfalls die Einstellungen für "
                          "die Befundart (Öl, Fest, Gas), und ob die Datei vorhanden ist.")
            .arg(listen(QString::fromUtf8("Prüfbericht OÖ Gas Lang.dotx")));
    interaction().clear();
    EXPECT_EQ(reports.Drucken(QString::fromUtf8("Prüfbericht OÖ"), long(gas), kunde, QStringLiteral("Lang")), QString());
    EXPECT_EQ(interaction().messageTexts(), QStringList{expected});

    // Switches the messages to Italian to show that the text follows the language setting and is
    // not fixed German.
    Globales::AktuelleSprache = 1;
    ASSERT_TRUE(QFile::remove(listen(QStringLiteral("KFrist.dotx"))));
    interaction().clear();
    EXPECT_EQ(reports.Drucken(QStringLiteral("KFrist"), 0, kunde, QString()), QString());
    // Stops the test if there is no message, because first() must not be called on an empty list.
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(QStringLiteral("Il file '"))) <<
        interaction().messageTexts().first().toStdString();
    // The language is static state, so it is set back to German for whatever runs next in this
    // process.
    Globales::AktuelleSprache = 0;
}

// The document carries the collected values in its bookmarks, the firm's
// header as formatted text; it is opened, or printed as often as asked
// through the desktop's office program.
TEST_F(FindingsDocuments, TheDocumentIsFilledAndOpenedOrPrinted) {
    // The header is stored as RTF. The bookmark is expected to hold the bare words, without
    // control words such as \b or \par.
    exec("UPDATE FS SET Befundkopf = '{\\rtf1\\ansi {\\b Rauchfangkehrer Muster}\\par}'");
    exec(QStringLiteral("UPDATE DS SET Rechname1 = 'Hausverwaltung', Str = 'Gasse 1' WHERE ID = %1").arg(kunde));
    // Number 4 is deliberate: as the chosen installation it still has to appear as Anlage01. The
    // second one added below must not show up at all.
    const qint64 anlage = addInstallation(kunde, 4, {{"Bezeichnung1", "Therme"}, {"Waermegedaemmt", false},
                                                      {"DatumNaechsteUeberpruefung", QDate(2026, 5, 1)}});
    addInstallation(kunde, 5, {{"Bezeichnung1", "Kachelofen"}});
    // Has to precede Drucken(), which has no parameter for the addressee. The choice brings
    // Adresse_Art, Adresse_Name1 and Adresse_Str into the document.
    reports.ErgehtAn(ObjectAddress);
    const QString document =
        reports.Drucken(QString::fromUtf8("Prüfbericht OÖ"), long(anlage), kunde, QStringLiteral("Lang"));
    ASSERT_FALSE(document.isEmpty());
    const auto texts = bookmarkTexts(document);
    const std::pair<const char*, const char*> expected[] = {
        {"Firmenstamm_Befundkopf", "Rauchfangkehrer Muster"},
        {"Kunde_KNR", "100"},
        {"Adresse_ErgehtAnName1", "Hausverwaltung"},
        {"Adresse_Art", "Objektadresse"},
        {"Adresse_Name1", "Huber"},
        {"Adresse_Str", "Gasse 1"},
        {"Anlage01_Bezeichnung1", "Therme"},
        {"Anlage01_Grafisch_Waermegedaemmt", "o"},
        {"Anlage01_GrafInve_Waermegedaemmt", "þ"},
        {"Anlage01_DatumNaechsteUeberpruefung", "01.05.2026"},
        {"Anlage02_Bezeichnung1", "<none>"}, // unused slots are left out
        {"Mangel01_beschreibung", "Keine sichtbaren Mängel festgestellt."},
        {"Fang01_Bezeichnung1", "<none>"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(texts.value(QString::fromUtf8(name), QStringLiteral("<none>")), QString::fromUtf8(value)) << name;
    // Nothing has switched printing on yet, so the finished file is handed over to be opened.
    ASSERT_FALSE(interaction().requests().isEmpty());
    EXPECT_EQ(interaction().requests().last().kind, QStringLiteral("open document"));
    EXPECT_EQ(interaction().requests().last().text, document);

    interaction().clear();
    // With printing on, the number of copies becomes the number of program starts: 2 copies give
    // two identical requests. The exact count also shows that the file is not opened as well.
    reports.boolDrucken = true;
    reports.intCopies = 2;
    const QString printed = reports.Drucken(QStringLiteral("Baubefund"), 0, kunde, QString());
    ASSERT_EQ(interaction().requests().size(), 2);
    for (const auto& request : interaction().requests()) {
        EXPECT_EQ(request.kind, QStringLiteral("start"));
        EXPECT_EQ(request.text, QStringLiteral("soffice"));
        // The extra parentheses are needed: the macro would otherwise split the braced list at its
        // commas into several arguments.
        EXPECT_EQ(request.arguments, (QStringList{"--headless", "-p", printed}));
    }
}

// The document leaves out the lines of unused chimney, installation and
// defect slots, and a firm without a findings header of its own is named by
// its head lines.
TEST_F(FindingsDocuments, TheDocumentLeavesOutUnusedSlotsAndNamesTheFirm) {
    // NULL, not an empty text, is what makes the head lines stand in for the findings header here.
    exec(
        "UPDATE FS SET Befundkopf = NULL, Firmenkopf1 = 'Rauchfangkehrer Muster', Firmenkopf2 = '4600 Wels'");
    addChimney(kunde, 1, {{"Bezeichnung1", "Hauptfang"}});
    addInstallation(kunde, 1, {{"Bezeichnung1", "Therme"}});
    addCustomerDefect(kunde, fang, "001", {{"beschreibung", "Putztür undicht"}});
    struct Case {
        long customer;
        int chimneyLines, installationLines, defectLines;
        const char* defect;
    };
    // The second customer has no rows, yet one defect line is expected: the no-defect sentence
    // occupies slot 01, so that line is in use and stays.
    const Case cases[] = {{kunde, 1, 1, 1, "Putztür undicht"},
                          {andererKunde, 0, 0, 1, "Keine sichtbaren Mängel festgestellt."}};
    for (const Case& c : cases) {
        const QString document = reports.Drucken(QStringLiteral("Baubefund"), 0, c.customer, QString());
        const QString text = documentText(document);
        // Counts a label that belongs to the slot's line. The label is fixed text of the template,
        // so its number shows how many lines were kept, whatever values they hold.
        EXPECT_EQ(text.count(QString::fromUtf8("Dichtheitsprüfung:")), c.chimneyLines) << c.customer;
        EXPECT_EQ(text.count(QString::fromUtf8("Nennwärmeleistung kW:")), c.installationLines) << c.customer;
        EXPECT_EQ(text.count(QStringLiteral("behoben bis:")), c.defectLines) << c.customer;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.defect))) << c.customer;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Rauchfangkehrer Muster"))) << text.left(80).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("4600 Wels")));
        // The plain text says nothing about fonts, so the file is loaded again and its XML
        // searched for the font name.
        DocxDocument written;
        QString error;
        ASSERT_TRUE(written.load(document, &error));
        EXPECT_FALSE(written.documentXml().contains("Sans Serif")) << "the head keeps the template's font";
    }
}

// The customer number goes into the name cleaned: nothing of it reaches
// another folder. A second document of the same second keeps the first.
TEST_F(FindingsDocuments, TheCustomerNumberCannotLeadOutOfItsFolder) {
    // Characters are replaced one for one: in "../x" the first dot stays, the second dot and the
    // slash become "_", giving ".__x". Letters such as ü are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"../x", "Baubefund_20260312_141516_.__x.docx"},
        {"a\\b", "Baubefund_20260312_141516_a_b.docx"},
        {"Müller/1", "Baubefund_20260312_141516_Müller_1.docx"},
    };
    for (const auto& [knr, name] : cases) {
        const long id = addCustomer(QString::fromUtf8(knr), QStringLiteral("Gast"));
        const QString document = reports.Drucken(QStringLiteral("Baubefund"), 0, id, QString());
        // Comparing the folder and the file name separately shows that the slash neither climbed
        // out of the folder nor opened a new one below it.
        EXPECT_EQ(QFileInfo(document).absolutePath(), customerFiles(id)) << knr;
        EXPECT_EQ(QFileInfo(document).fileName(), QString::fromUtf8(name)) << knr;
        EXPECT_TRUE(QFileInfo::exists(document)) << knr;
    }
    // The clock stands still, so both calls start from the same name; the second has to find
    // another one instead of overwriting the file.
    const QString first = reports.Drucken(QStringLiteral("Baubefund"), 0, kunde, QString());
    const QString second = reports.Drucken(QStringLiteral("Baubefund"), 0, kunde, QString());
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo::exists(first) && QFileInfo::exists(second));
}

// A template that is no word-processor document, a free template that
// cannot be read or was not chosen: a message naming the file (or none for
// a cancel), no document. "Feldliste" only writes and opens the list.
TEST_F(FindingsDocuments, BadTemplatesMakeNoDocumentAndTheFieldListIsOnlyAList) {
    {
        // The inner block matters: leaving it closes the file, so the text is on disk before
        // Drucken() reads it.
        QFile broken(listen(QStringLiteral("Baubefund.dotx")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("kein Dokument");
    }
    EXPECT_EQ(reports.Drucken(QStringLiteral("Baubefund"), 0, kunde, QString()), QString());
    ASSERT_FALSE(interaction().messageTexts().isEmpty());
    EXPECT_TRUE(interaction().messageTexts().last().contains(QStringLiteral("Baubefund.dotx")))
        << interaction().messageTexts().last().toStdString();
    // The failure must not leave a half-made file behind in the customer's folder either.
    EXPECT_TRUE(QDir(customerFiles(kunde)).entryList({QStringLiteral("Baubefund_*")}).isEmpty());

    interaction().clear();
    // An empty file name is the answer of a cancelled file dialog. It ends the print without a
    // message, since the user knows what he did.
    interaction().answerFile(QString());
    EXPECT_EQ(reports.Drucken(QStringLiteral("FunktionFreierBefund"), 0, kunde, QString()), QString());
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    // The path leads into a folder that does not exist. Unlike the cancel, this has to be told.
    interaction().answerFile(env.file(QStringLiteral("fehlt/Vorlage.dotx")));
    EXPECT_EQ(reports.Drucken(QStringLiteral("FunktionFreierBefund"), 0, kunde, QString()), QString());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().endsWith(QStringLiteral("Der Ausdruck wird abgebrochen.")));
    interaction().clear();
    // A free template gives the document its own name, so the result starts with KSicht and not
    // with the kind that was passed.
    interaction().answerFile(listen(QStringLiteral("KSicht.dotx")));
    EXPECT_EQ(reports.Drucken(QStringLiteral("FunktionFreierBefund"), 0, kunde, QString()),
              customerFiles(kunde, QStringLiteral("KSicht_20260312_141516_100.docx")));

    interaction().clear();
    // The empty result means that no document was made. The path of the written list is therefore
    // known only from the request to open it.
    EXPECT_EQ(reports.Drucken(QStringLiteral("Feldliste"), 0, kunde, QString()), QString());
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().kind, QStringLiteral("open document"));
    QFile list(interaction().requests().first().text);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The file is read without text translation and split at the line feed, so the carriage return
    // stays at the end of each name and has to be part of the search below. Anlage15 is listed
    // although this customer has no such installation.
    const QList<QByteArray> names = list.readAll().split('\n');
    EXPECT_TRUE(names.first().startsWith("Kunde_ID")) << names.first().toStdString();
    EXPECT_TRUE(names.contains("Anlage15_Bezeichnung1\r"));
}

// A damaged template whose part states four tebibytes ended the program with
// an exception out of the print; it is now named in a message and nothing
// is made.
TEST_F(FindingsDocuments, ATemplateStatingTerabytesIsSaidAndMakesNoDocument) {
    // The number is the size the archive states for the part. For the first it is true, "<Types/>"
    // being 8 characters long; for the second it is far beyond the 13 characters present.
    ASSERT_TRUE(ZipFixtures::write(listen(QStringLiteral("Baubefund.dotx")),
                                   {{"[Content_Types].xml", "<Types/>", 8},
                                    {"word/document.xml", "<w:document/>", ZipFixtures::kFourTebibytes}}));
    QString document;
    // The variable is declared outside the macro, because the macro puts its statement into a
    // block of its own and the result is needed afterwards.
    EXPECT_NO_THROW(document = reports.Drucken(QStringLiteral("Baubefund"), 0, kunde, QString()));
    EXPECT_EQ(document, QString());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    const QString said = interaction().messageTexts().first();
    EXPECT_TRUE(said.contains(QStringLiteral("Baubefund.dotx' ist beschädigt")) &&
                said.contains(QStringLiteral("4 TB")))
        << said.toStdString();
    EXPECT_TRUE(QDir(customerFiles(kunde)).entryList({QStringLiteral("Baubefund_*")}).isEmpty());
}

// The print menu of the findings window: an installation report needs a
// marked installation; the document made is linked to the customer's files
// and stored with him when the user says so; nothing is offered when no
// document was made.
TEST_F(FindingsDocuments, TheFindingsWindowLinksTheDocumentToTheCustomer) {
    addInstallation(kunde, 1, {{"Bezeichnung1", "Therme"}});
    frmBefunde window;
    window.setProperty("Befunde", QStringLiteral("BEFU_BAUBEF"));
    // QVariant has no constructor for long, so the cast picks the type. Both properties are set
    // before Load() is called.
    window.setProperty("KundenID", qlonglong(kunde));
    ASSERT_TRUE(window.Load());
    QTableView* installations = window.Grid(frmBefunde::Feuerstaetten);
    // Clears the current index explicitly, so the result does not depend on whether loading marks
    // a row.
    installations->setCurrentIndex(QModelIndex());
    EXPECT_EQ(window.Drucken(QStringLiteral("pruefprotokoll_ooe")), QString()) << "no installation marked";
    EXPECT_TRUE(interaction().requests().isEmpty());

    // Marking the first row is the one thing changed on the window since the refused attempt.
    installations->setCurrentIndex(installations->model()->index(0, 0));
    // The question comes up inside Drucken(), so its answer has to wait there already.
    interaction().answerMessage(MsgResult::Yes);
    const QString document = window.Drucken(QStringLiteral("PRUEFPROTOKOLL_OOE"));
    EXPECT_EQ(document,
              customerFiles(kunde, QString::fromUtf8("Prüfbericht OÖ Lang_20260312_141516_100.docx")));
    // Comparing the whole list shows that the question was the only message. It shows the path
    // with the platform's separators, whereas the table below keeps it exactly as Drucken()
    // returned it.
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{QStringLiteral("Das Dokument wurde unter '%1' gespeichert.\r\n\r\nWollen Sie dieses "
                                   "Dokument zu den verbundenen Dateien hinzufügen?")
                        .arg(QDir::toNativeSeparators(document))});
    // Yes leads to two entries, the link in Dateien and the stored copy's row in DateiUpload.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Dateien WHERE KundenNr = %1").arg(kunde)).toInt(), 1);
    EXPECT_EQ(scalar("SELECT Pfad FROM Dateien").toString(), document);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM DateiUpload WHERE KundenID = %1").arg(kunde)).toInt(), 1);

    ASSERT_TRUE(QFile::remove(listen(QStringLiteral("Baubefund.dotx"))));
    interaction().clear();
    EXPECT_EQ(window.Drucken(QStringLiteral("BAUBEF_SBG")), QString());
    // One message means that the question about linking was not asked, and the unchanged count
    // below that nothing was linked.
    EXPECT_EQ(interaction().messageTexts().size(), 1) << "the missing template only";
    EXPECT_EQ(scalar("SELECT Count(*) FROM Dateien").toInt(), 1);
}

// Typed changes of the record are offered to be stored before the document
// is made: Cancel makes none, No the stored record's, Yes stores first.
TEST_F(FindingsDocuments, TheWindowOffersToStoreTypedChangesFirst) {
    frmBefunde window;
    window.setProperty("Befunde", QStringLiteral("BEFU_BAUBEF"));
    window.setProperty("KundenID", qlonglong(kunde));
    ASSERT_TRUE(window.Load());
    auto* datum = qobject_cast<DateInput*>(window.Field(QStringLiteral("Baubef_Datum")));
    // The cast gives null when the field is another kind of widget, so the test stops here before
    // using it.
    ASSERT_NE(datum, nullptr);
    EXPECT_FALSE(window.Geaendert()) << "a new record as it starts";
    datum->setDate(QDate(2026, 3, 1));
    // Stores 1 March as the starting point that Cancel and No must leave untouched.
    ASSERT_TRUE(window.Speichern());
    EXPECT_FALSE(window.Geaendert());
    // Yes has to come last: it stores 5 March, and typing that date again would then be no change
    // and raise no question.
    const struct {
        int answer;
        const char* printed; // nullptr: no document
        QDate stored;
    } cases[] = {{MsgResult::Cancel, nullptr, QDate(2026, 3, 1)},
                 {MsgResult::No, "01.03.2026", QDate(2026, 3, 1)},
                 {MsgResult::Yes, "05.03.2026", QDate(2026, 3, 5)}};
    for (const auto& c : cases) {
        datum->setDate(QDate(2026, 3, 5));
        interaction().clear();
        // Answers are used in the sequence they were queued, first for storing and then for
        // linking. After Cancel no document exists, so the second question never comes and gets no
        // answer.
        interaction().answerMessage(c.answer);
        if (c.printed)
            interaction().answerMessage(MsgResult::No); // not linked to the customer's files
        const QString document = window.Drucken(QStringLiteral("BAUBEF_SBG"));
        ASSERT_FALSE(interaction().messageTexts().isEmpty());
        EXPECT_TRUE(interaction().messageTexts().first().startsWith(
            QString::fromUtf8("Die Befunddaten dieses Kunden wurden geändert.")));
        EXPECT_EQ(document.isEmpty(), c.printed == nullptr) << c.answer;
        if (c.printed) {
            // For No the document must show 01.03.2026 although 5 March is typed in the window,
            // because it is made from the stored record.
            EXPECT_EQ(bookmarkTexts(document).value(QStringLiteral("Befund_Baubef_Datum")),
                      QString::fromLatin1(c.printed));
        }
        // Reads the database directly, so the stored date is checked independently of the window
        // and the document.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT Baubef_Datum FROM Befunde WHERE IDDS = %1").arg(kunde)).toDate(),
            c.stored)
            << c.answer;
    }
}

} // namespace
