/*
 * Builds and fills the dialog that edits one chimney, with the product above and the object data,
 * remark and tightness test below. The builders bind fields to columns through Form() and collect
 * the description boxes in typeAheadBoxes_. load() fills two choice lists, shows a new or stored
 * row and then puts an event filter on the collected boxes. From then on the filter moves the
 * single type-ahead helper to whichever of them gets the focus. The builders must therefore run
 * before load().
 */
#include "findings/frmBefundeFang.h"

#include "core/db/Recordset.h"
#include "core/lookup/clsAutoComplete.h"
#include "core/ui/AutoFillImageCombo.h"
#include "core/ui/DateInput.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "findings/CataloguePick.h"
#include "findings/clsBefundFang.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The description and the remark, and the product's classes and test mark.
QList<CataloguePick::Copy> chimneyCopies() {
    // Starts from the shared description copies and adds five pairs in which the second name is
    // the first with "D_" in front, such as Temperaturklasse and D_Temperaturklasse.
    QList<CataloguePick::Copy> copies = CataloguePick::DescriptionCopies();
    for (const char* field : {"Temperaturklasse", "Druckklasse", "Russbrandklasse", "Kondensatklasse", "Pruefzeichen"})
        copies.append(CataloguePick::Column(QString::fromLatin1(field), QStringLiteral("D_") + QLatin1String(field)));
    return copies;
}

// The columns the description boxes complete from, over all chimneys.
const QStringList kTypeAheadColumns = {
    QStringLiteral("BefundFang"),       QStringLiteral("Bezeichnung1"),     QStringLiteral("Bezeichnung2"),
    QStringLiteral("Bezeichnung3"),     QStringLiteral("Bezeichnung4"),     QStringLiteral("Bezeichnung5"),
    QStringLiteral("Bezeichnung6"),     QStringLiteral("Firmenbezeichnung"), QStringLiteral("Zusatz"),
    QStringLiteral("Strasse"),          QStringLiteral("PLZOrt"),           QStringLiteral("Temperaturklasse"),
    QStringLiteral("Druckklasse"),      QStringLiteral("Russbrandklasse"),  QStringLiteral("Kondensatklasse"),
    QStringLiteral("Pruefzeichen"),     QStringLiteral("FangSohle"),        QStringLiteral("Fangart"),
    QStringLiteral("Bauart")};

} // namespace

frmBefundeFang::frmBefundeFang(clsBefundFang& base, bool neu)
    : FindingEditor(base, neu, QStringLiteral("frmBefundeFang"), QStringLiteral("Befund Fang")) {
    // Held for the whole constructor, so it covers the texts created by the builders and the
    // filling in load().
    const WindowLanguage::SpeakingFor speaking(this);
    pick_ = new CataloguePick(QStringLiteral("KesaSchHer"), QStringLiteral("KesaSchDat"), chimneyCopies(), this);
    // One helper serves all the boxes. It gets the columns to complete from here, but no box yet;
    // eventFilter() hands it one when the focus arrives.
    typeAhead_ = new clsAutoComplete(this);
    typeAhead_->SetUseDropDownList(true);
    typeAhead_->OnlyAllowList = false;
    typeAhead_->QueryFields(kTypeAheadColumns);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ToolbarRows(Toolbar(), this));
    layout->addWidget(buildProduct());
    auto* lower = new QHBoxLayout;
    lower->addWidget(buildObject(), 1);
    auto* right = new QVBoxLayout;
    auto* remarkFrame = new QGroupBox(QStringLiteral("Anmerkung"), this);
    auto* remarkLayout = new QVBoxLayout(remarkFrame);
    remarkLayout->addWidget(Form().Memo(QStringLiteral("Zusatzinformation1"), QStringLiteral("txtAnmerkung")));
    right->addWidget(remarkFrame, 1);
    right->addWidget(buildTightness());
    lower->addLayout(right, 1);
    layout->addLayout(lower, 1);
    // Bound without a grid or label, since the user does not type the customer's ID; load() writes
    // it for a new row.
    Form().Box(nullptr, 0, 0, QString(), QStringLiteral("IDKunde"), 'N', QStringLiteral("txtKundeID"));
    Globales::SelectAllOnFocus(this);
    // Sizes the window to its content first, so that a stored place restored by the next call has
    // the last word.
    Globales::ResizeToUnscrolled(this);
    Globales::RestoreWindowPos(this);
    // Must stay last: it looks up the combo boxes by object name, reads fields by column and walks
    // typeAheadBoxes_, all of which the builders above have set up.
    load();
}

frmBefundeFang::~frmBefundeFang() = default;

QWidget* frmBefundeFang::buildProduct() {
    auto* frame = new QWidget(this);
    auto* grid = new QGridLayout(frame);
    AddProductPick(grid, 3);
    for (int line = 1; line <= 6; ++line) {
        const QString n = QString::number(line);
        typeAheadBoxes_.append(Form().Box(grid, 1 + (line + 1) / 2, (line - 1) % 2 * 2,
                                          QStringLiteral("Bezeichnung &") + n, QStringLiteral("Bezeichnung") + n,
                                          'A', QStringLiteral("txtBezeichnung") + n));
    }
    Form().EditList(grid, 5, 0, QStringLiteral("&Temperaturklasse"), QStringLiteral("Temperaturklasse"),
                    QStringLiteral("Combo1"),
                    {"T080", "T100", "T120", "T140", "T160", "T200", "T250", "T300", "T400", "T450", "T600"});
    Form().EditList(grid, 5, 2, QStringLiteral("&Druckklasse"), QStringLiteral("Druckklasse"),
                    QStringLiteral("Combo2"), {"N1", "N2", "P1", "P2", "H1", "H2"});
    // This list and the one for Kondensatklasse start without entries; load() finds them as
    // "Combo3" and "Combo4" and adds the choices, so the object names must agree in both places.
    Form().EditList(grid, 6, 0, QStringLiteral("&Russbrandklasse"), QStringLiteral("Russbrandklasse"),
                    QStringLiteral("Combo3"), {});
    Form().EditList(grid, 6, 2, QStringLiteral("&Kondensatklasse"), QStringLiteral("Kondensatklasse"),
                    QStringLiteral("Combo4"), {});
    // Being in typeAheadBoxes_ is what gives a box its completion; a box that is only bound
    // through Form() does not get it.
    typeAheadBoxes_.append(Form().Box(grid, 7, 0, QStringLiteral("&Prüfzeichen (ÜA, ce)"),
                                      QStringLiteral("Pruefzeichen"), 'A', QStringLiteral("txtPruefzeichen")));
    auto* showList = new QPushButton(QStringLiteral("..."), this);
    showList->setObjectName(QStringLiteral("Command1"));
    showList->setToolTip(QStringLiteral("Liste der bekannten Einträge"));
    // The button is not among the type-ahead boxes, so clicking it leaves the helper on the box
    // that had the focus before, and the list opens for that one.
    connect(showList, &QPushButton::clicked, this,
            [this] { typeAhead_->ShowList(QStringLiteral("List contains the following words")); });
    grid->addWidget(showList, 7, 3, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return frame;
}

QWidget* frmBefundeFang::buildObject() {
    auto* frame = new QGroupBox(QStringLiteral("Objektspezifisch"), this);
    auto* grid = new QGridLayout(frame);
    // The number boxes of this group stay out of typeAheadBoxes_; only the three text boxes for
    // Fangsohle, Bauart and Fangart join it.
    Form().Box(grid, 0, 0, QStringLiteral("&Fangnummer"), QStringLiteral("Fangnummer"), 'N',
               QStringLiteral("txtFangnummer"));
    typeAheadBoxes_.append(Form().Box(grid, 1, 0, QStringLiteral("&Fangsohle"), QStringLiteral("FangSohle"), 'A',
                                      QStringLiteral("txtFangsohle")));
    typeAheadBoxes_.append(Form().Box(grid, 2, 0, QStringLiteral("&Bauart"), QStringLiteral("Bauart"), 'A',
                                      QStringLiteral("txtBauart")));
    typeAheadBoxes_.append(Form().Box(grid, 3, 0, QStringLiteral("&Fangart"), QStringLiteral("Fangart"), 'A',
                                      QStringLiteral("txtFangart")));
    Form().Box(grid, 4, 0, QStringLiteral("&Höhe (m)"), QStringLiteral("Hoehe"), 'N', QStringLiteral("txtHoehe"));
    Form().Box(grid, 5, 0, QStringLiteral("&Lichte Weite (cm)"), QStringLiteral("LichteWeite"), 'N',
               QStringLiteral("txtLichteWeite"));
    Form().Check(grid, 6, 0, QStringLiteral("Wärmegedämmt ?"), QStringLiteral("Waermegedaemmt"),
                 QStringLiteral("Check2"), true);
    Form().Check(grid, 7, 0, QStringLiteral("Ausführung gem. M7515 ?"), QStringLiteral("AusfuehrungM7515"),
                 QStringLiteral("Check1"), true);
    // The empty row 8 takes up spare height, which keeps the fields together at the top when the
    // window grows.
    grid->setRowStretch(8, 1);
    return frame;
}

QWidget* frmBefundeFang::buildTightness() {
    auto* frame = new QGroupBox(QStringLiteral("Dichtheitsprüfung"), this);
    auto* grid = new QGridLayout(frame);
    Form().Date(grid, 0, 0, QStringLiteral("&Datum letzte Prüfung"), QStringLiteral("DatumLetzteDichtheitspruefung"),
                QStringLiteral("DTPickerLetztePruefung"));
    Form().Date(grid, 1, 0, QStringLiteral("&Datum nächste Prüfung"),
                QStringLiteral("DatumNaechsteDichtheitspruefung"), QStringLiteral("DTPickerNaechstePruefung"));
    // The interval is entered in months, as the label beside it tells the user, and is read by
    // Berechnen() under this column name.
    Form().Box(grid, 2, 0, QStringLiteral("&Überprüfungsintervall"), QStringLiteral("IntervallDichtheitspruefung"),
               'N', QStringLiteral("txtPruefintervall"));
    grid->addWidget(new QLabel(QStringLiteral("Monate"), this), 2, 2);
    auto* compute = new QPushButton(QStringLiteral("berechnen"), this);
    compute->setObjectName(QStringLiteral("cmdBerechnen"));
    connect(compute, &QPushButton::clicked, this, &frmBefundeFang::Berechnen);
    // Sits in row 1 beside the date of the next test, because that is the field the button fills.
    grid->addWidget(compute, 1, 2);
    return frame;
}

void frmBefundeFang::load() {
    setLoading(true);
    FindingList& base = BaseObject();
    AttachPick(*pick_);
    // The choices go in before the row is shown, so that a stored value meets a complete list and
    // is not wiped by the reset of the selection.
    for (const char* name : {"Combo3", "Combo4"}) {
        auto* list = findChild<QComboBox*>(QString::fromLatin1(name));
        list->clear();
        list->addItems(QString::fromLatin1(name) == u"Combo3" ? QStringList{"G", "O"} : QStringList{"D", "W"});
        // Adding entries to an empty combo box makes Qt select the first one, which would be "G"
        // or "D" here; -1 takes that back so that no class appears chosen by itself.
        list->setCurrentIndex(-1);
    }
    if (Neu()) {
        base.FillNeu();
        // Written after FillNeu(), so the customer's ID is not overwritten by the filling of the
        // new row.
        qobject_cast<QLineEdit*>(Field(QStringLiteral("IDKunde")))->setText(QString::number(base.KundeID()));
    } else {
        base.FillForm();
    }
    // Installed once the fields are filled, so the helper is not attached to a box while the row
    // is still being loaded.
    for (QLineEdit* box : typeAheadBoxes_)
        box->installEventFilter(this);
    setLoading(false);
}

bool frmBefundeFang::eventFilter(QObject* watched, QEvent* event) {
    // Only looks at the focus event and never consumes it: the base class still receives each
    // event and decides on the return value, so the box takes the focus as usual. The test against
    // typeAheadBoxes_ keeps other line edits away from the helper.
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && typeAheadBoxes_.contains(box))
            typeAhead_->SetAutoCompleteTextbox(box);
    return FindingEditor::eventFilter(watched, event);
}

// Takes the last test and the interval as input and the next test as target. All three are found
// by column name and dereferenced directly, so renaming a column or changing its widget type in
// buildTightness() must be followed here.
void frmBefundeFang::Berechnen() {
    ComputeNextDate(*qobject_cast<DateInput*>(Field(QStringLiteral("DatumLetzteDichtheitspruefung"))),
                    *qobject_cast<QLineEdit*>(Field(QStringLiteral("IntervallDichtheitspruefung"))),
                    *qobject_cast<DateInput*>(Field(QStringLiteral("DatumNaechsteDichtheitspruefung"))));
}
