/*
 * Builds the tab pages of the installation editor and returns each one as a widget. A page
 * function stacks frames in a column and has the FindingForm create the fields inside them,
 * passing grid position, caption, data field and control name. Boxes whose entries need checking
 * are noted in CheckedBoxes, which several pages fill in turn, while the acceptance page hands
 * back its result options and their frames. Calculating dates, checking entries and switching
 * frames are left to the caller, who supplies the function behind the compute buttons and works
 * with the collected pointers.
 */
#include "findings/BefundAnlagePages.h"

#include "core/ui/DateInput.h"
#include "core/ui/WindowHelpers.h"
#include "findings/FindingEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace BefundAnlagePages {

namespace {

// The tables below are char literals with umlauts and ß, in captions and in the field name
// "Rußzahl" alike, so they have to be decoded as UTF-8. Read as Latin-1, each such letter would
// become two wrong ones.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// One frame with a grid; the frame goes into the page's column layout.
QGridLayout* frame(QVBoxLayout* page, QWidget* owner, const char* caption) {
    // The box belongs to owner just until addWidget hands it to the page. The grid is installed on
    // the box by its constructor, so Qt owns both and the caller must not delete the returned
    // pointer.
    auto* box = new QGroupBox(text(caption), owner);
    page->addWidget(box);
    return new QGridLayout(box);
}

// Passing the page to the constructor installs the layout on it. A widget can have one layout, so
// this is called once per page.
QVBoxLayout* pageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

// The option buttons of one frame exclude each other.
void exclusive(QWidget* owner, const QList<QRadioButton*>& options) {
    // By default Qt makes radio buttons with a common parent exclude each other. An explicit group
    // limits this to the options passed in, whatever their parent, so two sets on one page stay
    // independent. The group lives as long as owner and does not own the buttons.
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* option : options)
        group->addButton(option);
}

// One row for boxes(). The strings are kept as bare pointers, so they must last until boxes()
// returns, as literals do.
struct BoxLine {
    const char* caption;
    const char* field;
    // Passed on to Box unchanged. The tables here use 'N' for years, temperatures and amounts and
    // 'A' for text; Rußzahl has 'A' although it stands among numeric measurements.
    char type;
    const char* name;
};

// Places one box per line in consecutive rows and returns them in the order of the lines: firstRow
// 3 with eleven lines takes rows 3 to 13. Callers pick boxes out by index, so inserting or moving
// a line means adjusting the indexes used after the call.
QList<QLineEdit*> boxes(FindingForm& form, QGridLayout* grid, int firstRow, int column,
                        std::initializer_list<BoxLine> lines) {
    QList<QLineEdit*> made;
    int row = firstRow;
    for (const BoxLine& line : lines)
        made.append(form.Box(grid, row++, column, text(line.caption), text(line.field), line.type, text(line.name)));
    return made;
}

// Creates the button without placing it; the caller puts it into a grid. With owner as context the
// connection ends when owner is destroyed. The connection keeps its own copy of compute, so the
// caller's function object may go out of scope, but whatever it captures must still exist when the
// button is clicked.
QPushButton* computeButton(QWidget* owner, const char* name, const std::function<void()>& compute) {
    auto* button = new QPushButton(QStringLiteral("berechnen"), owner);
    button->setObjectName(QString::fromLatin1(name));
    QObject::connect(button, &QPushButton::clicked, owner, compute);
    return button;
}

} // namespace

// The page does not know how the next inspection date is found; it just ties compute to the button
// in the lower frame.
QWidget* Object(FindingForm& form, QWidget* owner, CheckedBoxes& checked, const std::function<void()>& compute) {
    auto* page = new QWidget(owner);
    QVBoxLayout* layout = pageLayout(page);
    // Two blocks of boxes share this grid: five rows from column 0 and four rows from column 2.
    // The check boxes start in row 5, the first row free below both, so a sixth box on the left
    // would mean moving them down.
    QGridLayout* values = frame(layout, owner, "Objektspezifisch/Sollwerte");
    const QList<QLineEdit*> made =
        boxes(form, values, 0, 0,
              {{"An &Fang Nummer", "Fangnummer", 'N', "Text5"},
               {"Baujahr Anlage", "AnlageBaujahr", 'N', "Text7"},
               {"&Zugbedarf (Pa)", "ZugbedarfPa", 'N', "txtAnlageart"},
               {"Rauchrohr ø (Meter)", "RauchrohrDurch", 'N', "txtLichteWeite"},
               {"Rauchrohr Länge (Meter)", "RauchrohrLaenge", 'N', "txtHoehe"}});
    // Index 1 is "Baujahr Anlage". It has a pointer of its own because its range starts at 1800,
    // while the boxes in years start at 0.
    checked.buildYear = made[1];
    boxes(form, values, 0, 2,
          {{"Abgastemperatur (°C)", "AnlageAbgastemperatur", 'N', "Text1"},
           {"CO2-Gehalt (%)", "AnlageCO2", 'N', "Text2"},
           {"Abgasstutzen ø (Meter)", "AbgasstutzenDurch", 'N', "Text3"},
           {"Abgasmassenstrom (g/s)", "AnlageAbgasmassenstrom", 'N', "Text4"}});
    form.Check(values, 5, 0, QStringLiteral("Wärmegedämmt ?"), QStringLiteral("Waermegedaemmt"),
               QStringLiteral("Check1"), true);
    form.Check(values, 6, 0, QStringLiteral("Typenschild/CE ?"), QStringLiteral("TypenschildCE"),
               QStringLiteral("Check2"), true);
    form.Check(values, 7, 0, QStringLiteral("Nebenlufteinrichtung ?"), QStringLiteral("Nebenlufteinrichtung"),
               QStringLiteral("Check3"), true);
    form.Check(values, 5, 2, QStringLiteral("Anlage in Betrieb?"), QStringLiteral("AnlageInBetrieb"),
               QStringLiteral("Check6"), true);
    form.Check(values, 6, 2, QStringLiteral("Abgasmessung erforderlich?"), QStringLiteral("AnlageAbgasmessung"),
               QStringLiteral("Check7"), true);

    QGridLayout* inspection = frame(layout, owner, "Überprüfung");
    form.Date(inspection, 0, 0, QStringLiteral("&Datum letzte Prüfung"), QStringLiteral("DatumLetzteUeberpruefung"),
              QStringLiteral("DTPicker3"));
    form.Date(inspection, 1, 0, QStringLiteral("&Datum nächste Prüfung"),
              QStringLiteral("DatumNaechsteUeberpruefung"), QStringLiteral("DTPicker4"));
    form.Box(inspection, 2, 0, QStringLiteral("&Überprüfungsintervall"), QStringLiteral("IntervallUeberpruefung"),
             'N', QStringLiteral("txtPruefintervall"));
    // The interval box was given column 0 and has its caption and field there, so the unit follows
    // in column 2 of the same row.
    inspection->addWidget(new QLabel(QStringLiteral("Monate"), owner), 2, 2);
    // Row 1 sets the button beside the next inspection date, not beside the interval in row 2.
    inspection->addWidget(computeButton(owner, "cmdBerechnenPruefung", compute), 1, 2);
    // Takes up the spare height, so the frames stay together at the top when the page is taller
    // than its content.
    layout->addStretch(1);
    return page;
}

// Takes no CheckedBoxes, so the measured values are not registered for the check on leaving a box.
QWidget* Measurement(FindingForm& form, QWidget* owner, const std::function<void()>& compute) {
    auto* page = new QWidget(owner);
    QVBoxLayout* layout = pageLayout(page);
    QGridLayout* grid = frame(layout, owner, "Messwerte");
    form.Date(grid, 0, 0, QStringLiteral("&Datum letzte Messung"), QStringLiteral("DatumLetzteMessung"),
              QStringLiteral("DTPicker1"));
    form.Date(grid, 1, 0, QStringLiteral("&Datum nächste Messung"), QStringLiteral("DatumNaechsteMessung"),
              QStringLiteral("DTPicker2"));
    form.Box(grid, 2, 0, QStringLiteral("&Messintervall"), QStringLiteral("IntervallMessung"),
                                   'N', QStringLiteral("txtMessintervall"));
    grid->addWidget(new QLabel(QStringLiteral("Monate"), owner), 2, 2);
    // The object name differs from cmdBerechnenPruefung on the inspection page, so the two compute
    // buttons can be told apart by name.
    grid->addWidget(computeButton(owner, "cmdBerechnenMessung", compute), 1, 2);
    // Rows 0 to 2 hold the two dates and the interval, hence the start at row 3.
    boxes(form, grid, 3, 0,
              {{"&Verbrennungsgastemperatur", "VerbrennungsgasTemp", 'N', "txtVerbrennungsgas"},
               {"Verbrennungsluft&temperatur", "VerbrennungsLuftTemp", 'N', "txtVerbrennungsluft"},
               {"&Sauerstoff", "SauerstoffProz", 'N', "txtSauerstoff"},
               {"&Kohlendioxid CO2", "KohlenDioxidProz", 'N', "txtCO2"},
               {"&Kohlenmonoxid CO", "KohlenMonoxidProz", 'N', "txtCO"},
               {"Rußzahl", "Rußzahl", 'A', "txtRußzahl"},
               {"NOx  als NO2", "NOxAlsNO2mg", 'N', "txtNOx"},
               {"Schwefeldioxid", "SchwefelDioxidmg", 'N', "txtSO2"},
               {"OGC (Org. geb. Kohlenstoff)", "OrgGebKohlenstoffmg", 'N', "txtOCG"},
               {"Staub", "Staubmg", 'N', "txtStaub"},
               {"Abgasverlust", "AbgasverlustProz", 'N', "txtAbgasverlust"}});
    // The measured values and the interval are typed over whole.
    Globales::SelectAllOnFocus(page);
    layout->addStretch(1);
    return page;
}

// Registers two years and two amounts for checking. They are appended, so entries made by other
// pages stay and the order in which the pages are built does not matter.
QWidget* Storage(FindingForm& form, QWidget* owner, CheckedBoxes& checked) {
    auto* page = new QWidget(owner);
    QVBoxLayout* layout = pageLayout(page);
    QGridLayout* general = frame(layout, owner, "Allgemein");
    // This pair has its own group, apart from the single or double wall pair further down. In one
    // common group, choosing a wall type would clear the kind of storage.
    exclusive(owner, {form.Option(general, 0, 0, QStringLiteral("l&ose"), QStringLiteral("LagerungLose"),
                                  QStringLiteral("Option1_0")),
                      form.Option(general, 0, 1, QStringLiteral("in einem Beh&älter"),
                                  QStringLiteral("LagerungBehaelter"), QStringLiteral("Option1_1"))});
    form.Box(general, 1, 0, QStringLiteral("&Aufstellungsort"), QStringLiteral("LagerungAufstellungsOrt"), 'A',
             QStringLiteral("Text15"));

    QGridLayout* tank = frame(layout, owner, "Behälter");
    const QList<QLineEdit*> tankBoxes = boxes(form, tank, 0, 0,
                                              {{"Be&zeichnung", "LagerungBehaelterBezeichnung", 'A', "Text16"},
                                               {"&Fabrikat", "LagerungBehaelterFabrikat", 'A', "Text17"},
                                               {"Bau&stoff", "LagerungBehaelterBaustoff", 'A', "Text18"},
                                               {"&Baujahr", "LagerungBehaelterBaujahr", 'N', "txtBehaelterbaujahr"},
                                               {"&Lagermenge", "LagerungBehaelterLagermenge", 'N', "Text20"}});
    // Counted from 0 in the list above, index 3 is Baujahr and index 4 Lagermenge.
    checked.years.append(tankBoxes[3]);
    checked.decimals.append(tankBoxes[4]);
    form.EditList(tank, 5, 0, QStringLiteral("Lager Einheit"), QStringLiteral("LagerungBehaelterLagereinheit"),
                  QStringLiteral("Combo3"), {QStringLiteral("Liter"), QStringLiteral("m³")});
    form.Check(tank, 6, 0, QStringLiteral("Behälter dicht?"), QStringLiteral("LagerungBehaelterDicht"),
               QStringLiteral("chkBehaelterDicht"), false);

    QGridLayout* tray = frame(layout, owner, "Auffangwanne");
    const QList<QLineEdit*> trayBoxes =
        boxes(form, tray, 0, 0,
              {{"Be&zeichnung", "LagerungAuffangwanneBezeichnung", 'A', "Text21"},
               {"&Baustoff", "LagerungAuffangwanneBaustoff", 'A', "Text22_3"},
               {"&Fassungsvermögen", "LagerungAuffangwanneLagermenge", 'N', "Text19"}});
    // Index 2 is Fassungsvermögen; the two boxes before it hold text and are not registered.
    checked.decimals.append(trayBoxes[2]);
    form.Check(tray, 3, 0, QStringLiteral("Auffangwanne dicht?"), QStringLiteral("LagerungAuffangwanneDicht"),
               QStringLiteral("Check4"), false);

    QGridLayout* line = frame(layout, owner, "Leitung");
    boxes(form, line, 0, 0,
          {{"Be&zeichnung", "LagerungLeitungBezeichnung", 'A', "Text24"},
           {"&Baustoff", "LagerungLeitungBaustoff", 'A', "Text22_1"}});
    // Both options share row 2, below the two boxes in rows 0 and 1.
    exclusive(owner, {form.Option(line, 2, 0, QStringLiteral("&einwandig"), QStringLiteral("LagerungLeitungEinwandig"),
                                  QStringLiteral("Option1_2")),
                      form.Option(line, 2, 1, QStringLiteral("&doppelwandig"),
                                  QStringLiteral("LagerungLeitungDoppelwandig"), QStringLiteral("Option1_3"))});
    form.Check(line, 3, 0, QStringLiteral("Leitung dicht?"), QStringLiteral("LagerungLeitungDicht"),
               QStringLiteral("Check5"), false);

    QGridLayout* feed = frame(layout, owner, "Förderung");
    const QList<QLineEdit*> feedBoxes =
        boxes(form, feed, 0, 0,
              {{"Be&zeichnung", "LagerungFoerderungBezeichnung", 'A', "Text26"},
               {"&Fabrikat", "LagerungFoerderungFabrikat", 'A', "Text22_2"},
               {"&Baujahr", "LagerungFoerderungBaujahr", 'N', "txtFoerderungBaujahr"}});
    // Index 2 is the feed system's Baujahr, checked by the same rule as the tank's.
    checked.years.append(feedBoxes[2]);
    layout->addStretch(1);
    return page;
}

namespace {

// Shared by the burner and boiler pages, which differ in data fields and control names. The part
// is the start of each field name: "Kessel" gives KesselBaujahr, KesselAufstellungsJahr and
// KesselLeistungKW. It must therefore match the field names letter for letter.
QWidget* unitPage(FindingForm& form, QWidget* owner, CheckedBoxes& checked, const char* part) {
    auto* page = new QWidget(owner);
    QVBoxLayout* layout = pageLayout(page);
    auto* box = new QWidget(page);
    layout->addWidget(box);
    auto* grid = new QGridLayout(box);
    // QByteArray compares the characters, where == on the bare pointer would compare addresses. A
    // part other than "Brenner" gets the second set of names.
    const bool burner = QByteArray(part) == "Brenner";
    const QString prefix = QString::fromLatin1(part);
    // The order follows the boxes below: year built, year installed, output.
    const QStringList names = burner ? QStringList{"Text8", "Text10", "Text11"}
                                     : QStringList{"Text12", "Text13", "Text14"};
    checked.years.append(form.Box(grid, 0, 0, QStringLiteral("&Baujahr"), prefix + QStringLiteral("Baujahr"), 'N',
                                  names[0]));
    checked.years.append(form.Box(grid, 1, 0, QStringLiteral("&Aufstellungsjahr"),
                                  prefix + QStringLiteral("AufstellungsJahr"), 'N', names[1]));
    // The output goes into decimals, since it may have a fraction, unlike the two years.
    checked.decimals.append(form.Box(grid, 2, 0, QStringLiteral("&Leistung "), prefix + QStringLiteral("LeistungKW"),
                                     'N', names[2]));
    grid->addWidget(new QLabel(QStringLiteral("KW"), owner), 2, 2);
    layout->addStretch(1);
    return page;
}

} // namespace

// The argument selects Text8, Text10 and Text11 as control names besides serving as field prefix.
QWidget* Burner(FindingForm& form, QWidget* owner, CheckedBoxes& checked) {
    return unitPage(form, owner, checked, "Brenner");
}

QWidget* Boiler(FindingForm& form, QWidget* owner, CheckedBoxes& checked) {
    return unitPage(form, owner, checked, "Kessel");
}

// Both lists are replaced, not appended to, and match by index: results[1] belongs to frames[1].
// The function connects no option to its frame and returns with the three frames hidden, so the
// caller has to show the one that fits the chosen result.
QWidget* Acceptance(FindingForm& form, QWidget* owner, QList<QRadioButton*>& results, QList<QGroupBox*>& frames) {
    auto* page = new QWidget(owner);
    QVBoxLayout* layout = pageLayout(page);
    auto* head = new QWidget(page);
    layout->addWidget(head);
    auto* grid = new QGridLayout(head);
    form.Box(grid, 0, 0, QStringLiteral("Befundersteller:"), QStringLiteral("AbnahmeOOE_Befundersteller"), 'A',
             QStringLiteral("Text39"));
    form.Box(grid, 1, 0, QStringLiteral("Bauführende Firma/UID:"), QStringLiteral("AbnahmeOOE_Firma_Name"), 'A',
             QStringLiteral("Text38"));
    // No caption, because the one in column 0 of this row, "Bauführende Firma/UID:", covers both
    // boxes. The authority's reference number below is laid out the same way.
    form.Box(grid, 1, 2, QString(), QStringLiteral("AbnahmeOOE_Firma_Nummer"), 'A', QStringLiteral("Text37"));
    form.Box(grid, 2, 0, QStringLiteral("Behörde/Geschäftszahl"), QStringLiteral("AbnahmeOOE_Behoerde"), 'A',
             QStringLiteral("Text36"));
    form.Box(grid, 2, 2, QString(), QStringLiteral("AbnahmeOOE_Geschaeftszahl"), 'A', QStringLiteral("Text35"));

    QGridLayout* safety = frame(layout, owner, "Sicherheitstechnische Einrichtungen in Ordnung/Anmerkungen");
    // The caption is shown, while the part ends the field and control names and is spelled without
    // umlauts. "Feuerstätte" with part "Feuerstaette" gives AbnahmeOOE_OKFeuerstaette,
    // chkOKFeuerstaette, AbnahmeOOE_AnmerkungFeuerstaette and txtAnmerkungFeuerstaette.
    const struct {
        const char* caption;
        const char* part;
    } parts[] = {{"Brenner", "Brenner"},
                 {"Kessel", "Kessel"},
                 {"Brennstoffzuführung", "BrennstoffZufuehrung"},
                 {"Brennstofflagerung", "BrennstoffLagerung"},
                 {"Heizungskreislauf", "Heizungskreislauf"},
                 {"Aufstellungsraum/Heizraum", "Aufstellungsraum"},
                 {"Feuerstätte", "Feuerstaette"}};
    int row = 0;
    for (const auto& part : parts) {
        const QString name = QString::fromLatin1(part.part);
        // Check box and remark share a row, so the remark needs no caption of its own.
        form.Check(safety, row, -1, text(part.caption), QStringLiteral("AbnahmeOOE_OK") + name,
                   QStringLiteral("chkOK") + name, true);
        form.Box(safety, row, 1, QString(), QStringLiteral("AbnahmeOOE_Anmerkung") + name, 'A',
                 QStringLiteral("txtAnmerkung") + name);
        ++row;
    }

    QGridLayout* place = frame(layout, owner, "Abnahme");
    form.Date(place, 0, 0, QStringLiteral("Abnahmedatum/Ort:"), QStringLiteral("AbnahmeOOE_Datum"),
              QStringLiteral("dtpAbnahmedatum"));
    form.Box(place, 0, 2, QString(), QStringLiteral("AbnahmeOOE_Ort"), 'A', QStringLiteral("Text27"));
    // The order none, minor, major has to agree with the list of frames further down, as the two
    // are matched by position.
    results = {form.Option(place, 1, -1, QStringLiteral("Keine Mängel"), QStringLiteral("AbnahmeOOE_MaengelKeine"),
                           QStringLiteral("optMaengel_0")),
               form.Option(place, 1, 0, QStringLiteral("Geringfügige Mängel"),
                           QStringLiteral("AbnahmeOOE_MaengelGeringFuegige"), QStringLiteral("optMaengel_1")),
               form.Option(place, 1, 1, QStringLiteral("Maßgebliche Mängel"),
                           QStringLiteral("AbnahmeOOE_MaengelMassgeblich"), QStringLiteral("optMaengel_2"))};
    exclusive(owner, results);

    // The three result frames stand in one place; only the chosen one shows.
    auto* none = new QGroupBox(QStringLiteral("Keine Mängel"), owner);
    auto* noneGrid = new QGridLayout(none);
    noneGrid->addWidget(new QLabel(QStringLiteral("Die Heizungsanlage darf in Betrieb genommen werden"), owner), 0, 0,
                        1, 2);
    form.Date(noneGrid, 1, 0, QStringLiteral("Lt. Bescheiddatum:"), QStringLiteral("AbnahmeOOE_BescheidDatumKeine"),
              QStringLiteral("dtpBescheidKeine"));
    auto* minor = new QGroupBox(QStringLiteral("Geringfügige Mängel"), owner);
    auto* minorGrid = new QGridLayout(minor);
    form.Box(minorGrid, 0, -1, QString(), QStringLiteral("AbnahmeOOE_MaengelTextGeringFuegige"), 'A',
             QStringLiteral("Text25"));
    form.Date(minorGrid, 1, 0, QStringLiteral("Lt. Bescheiddatum:"),
              QStringLiteral("AbnahmeOOE_BescheidDatumGeringFuegige"), QStringLiteral("dtpBescheidGeringfuegig"));
    form.Date(minorGrid, 2, 0, QStringLiteral("Behebung der Mängel bis:"), QStringLiteral("AbnahmeOOE_MaengelBehebungBis"),
              QStringLiteral("dtpBehebungBis"));
    auto* major = new QGroupBox(QStringLiteral("Maßgebliche Mängel"), owner);
    auto* majorGrid = new QGridLayout(major);
    form.Box(majorGrid, 0, -1, QString(), QStringLiteral("AbnahmeOOE_MaengelTextMassgeblich"), 'A',
             QStringLiteral("Text23"));
    form.Date(majorGrid, 1, 0, QStringLiteral("Lt. Bescheiddatum:"),
              QStringLiteral("AbnahmeOOE_BescheidDatumMassgeblich"), QStringLiteral("dtpBescheidMassgeblich"));
    // Same order as results; changing one list without the other would pair an option with the
    // wrong frame.
    frames = {none, minor, major};
    for (QGroupBox* result : frames) {
        layout->addWidget(result);
        // A hidden widget takes no room in a layout, so the frames can be stacked and still appear
        // in one place. Hiding them explicitly also keeps them hidden when the page itself is
        // shown.
        result->hide();
    }

    // The empty caption gives a frame without a title; the label in the first row serves as
    // heading across three columns.
    QGridLayout* confirmation = frame(layout, owner, "");
    confirmation->addWidget(new QLabel(QStringLiteral("Bestätigung Sicherheitseinrichtungen && hydraulische Funktion"),
                                       owner),
                            0, 0, 1, 3);
    QRadioButton* enclosed = form.Option(confirmation, 1, -1, QStringLiteral("Siehe Beilage"),
                                         QStringLiteral("AbnahmeOOE_Sich_Beilage"), QStringLiteral("Option1_6"));
    // Preselects "Siehe Beilage", so the confirmation starts with an answer. The results above get
    // no such preselection here.
    enclosed->setChecked(true);
    exclusive(owner, {enclosed,
                      form.Option(confirmation, 1, 0, QStringLiteral("liegt nicht vor"),
                                  QStringLiteral("AbnahmeOOE_Sich_NichtVor"), QStringLiteral("Option1_5")),
                      form.Option(confirmation, 1, 1, QStringLiteral("ist nicht erforderlich"),
                                  QStringLiteral("AbnahmeOOE_Sich_NichtErf"), QStringLiteral("Option1_4"))});
    layout->addStretch(1);
    return page;
}

} // namespace BefundAnlagePages
