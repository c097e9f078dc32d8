/*
 * Builds and runs the editor of one recorded defect, with the bound fields on the left and the
 * tree of catalogue defects on the right. The constructor creates and connects the controls and
 * ends with load(), which hands them to the finding list and fills them as a new or a stored
 * entry. A click on the tree reads the catalogue row by its ID and copies its values into the same
 * bound fields. The deadline is derived: it is computed again after a pick, after a change of the
 * recording date and when the period box is left. While load() runs, the loading flag holds back
 * the last two.
 */
#include "findings/frmBefundeMaengel.h"

#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Validators.h"
#include "findings/clsBefundMaengel.h"
#include "findings/clsMangelStamm.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A recorded defect's period is kept below five digits.
const Globales::NumberRange kPeriod{.allowEmpty = false, .min = 0.0, .max = 9999.0, .pattern = {}};

// A defect typed without a pick from the catalogue has this number, as the
// defects taken over from the outside findings program.
const QString kUnpickedNumber = QStringLiteral("000");

} // namespace

// Controls come first, then connections, then load(): the later steps find their fields by column
// name through Field(), which can only return what has been created by then.
frmBefundeMaengel::frmBefundeMaengel(clsBefundMaengel& base, bool neu)
    : FindingEditor(base, neu, QStringLiteral("frmBefundeMaengel"), QStringLiteral("Befund Mangel")) {
    // A named local, so that it lasts until the constructor ends; a temporary would be gone before
    // the first caption is made.
    const WindowLanguage::SpeakingFor speaking(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ToolbarRows(Toolbar(), this));
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;

    auto* defect = new QWidget(this);
    auto* grid = new QGridLayout(defect);
    // Three characters, as long as kUnpickedNumber. The limit also cuts text set by code, so a
    // longer number copied from the catalogue would be shortened.
    Form().Box(grid, 0, 0, QStringLiteral("&Nummer"), QStringLiteral("Nummer"), 'A', QStringLiteral("txtNummer"))
        ->setMaxLength(3);
    grid->addWidget(new QLabel(QStringLiteral("Beschreibung/Mangeltext"), this), 1, 0);
    grid->addWidget(Form().Memo(QStringLiteral("Beschreibung"), QStringLiteral("txtBeschreibung")), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Behebung/Anweisung"), this), 2, 0);
    grid->addWidget(Form().Memo(QStringLiteral("Behebung"), QStringLiteral("txtBehebung")), 2, 1);
    Form().Date(grid, 3, 0, QStringLiteral("Aufgenommen am (Datum)"), QStringLiteral("AufgenommenAm"),
                QStringLiteral("DTPicker1"));
    Form().Box(grid, 4, 0, QStringLiteral("Aufgetreten bei Fang/Feuerstätte Nummer"), QStringLiteral("Betrifft"), 'A',
               QStringLiteral("Text1"))
        ->setMaxLength(30);
    left->addWidget(defect);

    auto* remedy = new QGroupBox(QStringLiteral("Behebung"), this);
    auto* remedyGrid = new QGridLayout(remedy);
    Form().Check(remedyGrid, 0, 0, QStringLiteral("Kritischer Mangel?"), QStringLiteral("kritisch"),
                 QStringLiteral("chkKritisch"), false);
    // Kept as a member because the deadline, the check and the event filter all need this one box.
    frist_ = Form().Box(remedyGrid, 1, 0, QStringLiteral("Behebungsfrist (Tage)"), QStringLiteral("behebungtage"), 'N',
                        QStringLiteral("txtBehebungsfrist"));
    Form().Date(remedyGrid, 2, 0, QStringLiteral("Behebung bis (Datum)"), QStringLiteral("behebungbis"),
                QStringLiteral("dtpBehebungBis"));
    left->addWidget(remedy);

    auto* statistics = new QGroupBox(QStringLiteral("Statistik"), this);
    auto* statisticsGrid = new QGridLayout(statistics);
    Form().Check(statisticsGrid, 0, 0, QStringLiteral("In Statistik aufnehmen?"), QStringLiteral("statistik"),
                 QStringLiteral("chkStatistik"), false);
    Form().Box(statisticsGrid, 1, 0, QStringLiteral("Statistik-Nummer"), QStringLiteral("statnummer"), 'N',
               QStringLiteral("txtStatistik"));
    left->addWidget(statistics);
    columns->addLayout(left, 1);

    auto* pick = new QGroupBox(QStringLiteral("Mängelauswahl"), this);
    auto* pickLayout = new QVBoxLayout(pick);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setHeaderHidden(true);
    pickLayout->addWidget(tree_, 1);
    auto* edit = new QPushButton(QStringLiteral("&Mängel bearbeiten/hinzufügen"), this);
    edit->setObjectName(QStringLiteral("cmdMaengel"));
    pickLayout->addWidget(edit);
    columns->addWidget(pick, 1);
    layout->addLayout(columns, 1);

    // These two get neither a grid nor a caption. load() writes the customer number of a new entry
    // and FillFormNode the group of the picked defect, so both reach the record as bound fields.
    Form().Box(nullptr, 0, 0, QString(), QStringLiteral("KundenID"), 'N', QStringLiteral("txtKundeID"));
    Form().Box(nullptr, 0, 0, QString(), QStringLiteral("gruppe"), 'N', QStringLiteral("txtGruppe"));

    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            FillFormNode(item->data(0, clsMangelStamm::KeyRole).toString());
    });
    connect(edit, &QPushButton::clicked, this, &frmBefundeMaengel::KatalogBearbeiten);
    // textChanged also fires when code sets the date. Without the loading check, filling a stored
    // entry could replace its saved deadline with a computed one.
    connect(qobject_cast<DateInput*>(Field(QStringLiteral("AufgenommenAm"))), &QLineEdit::textChanged, this,
            [this] {
                if (!Loading())
                    applyDeadline();
            });
    frist_->installEventFilter(this);
    Globales::SelectAllOnFocus(this);
    Globales::RestoreWindowPos(this);
    load();
}

frmBefundeMaengel::~frmBefundeMaengel() = default;

// The controls are handed over before either fill, and the loading flag spans both fills.
void frmBefundeMaengel::load() {
    setLoading(true);
    FindingList& base = BaseObject();
    base.FormControls(BoundControls());
    KatalogFuellen();
    if (Neu()) {
        base.FillNeu();
        // Set after FillNeu, so that today's date and the customer number stand whatever it put
        // into the fields.
        qobject_cast<DateInput*>(Field(QStringLiteral("AufgenommenAm")))->setDate(Clock::today());
        qobject_cast<QLineEdit*>(Field(QStringLiteral("KundenID")))->setText(QString::number(base.KundeID()));
    } else {
        base.FillForm();
    }
    setLoading(false);
}

void frmBefundeMaengel::KatalogFuellen() {
    // Read on the list's own connection: a click on the tree reaches this
    // window alone, and no editable catalogue list is opened only to be
    // thrown away.
    clsMangelStamm::FillTree(BaseObject().Database().GetConnection(), *tree_);
    // Items of a tree widget start collapsed, so each new fill has to expand them again.
    tree_->expandAll();
}

void frmBefundeMaengel::KatalogBearbeiten() {
    auto catalogue = std::make_shared<clsMangelStamm>();
    catalogue->ShowDetail(true);
    // This hold on the catalogue is given up before the tree is read again.
    catalogue.reset();
    KatalogFuellen();
}

void frmBefundeMaengel::FillFormNode(const QString& key) {
    // The key "#17" leads to the row with ID 17. Since the ID is a positive integer here, only
    // digits are joined to the SQL text below.
    const qint64 id = clsMangelStamm::DefectIdOfKey(key);
    if (id <= 0 || key.startsWith(QLatin1String("#GRP")))
        return;
    RecordsetPtr row;
    try {
        row = BaseObject().Database().GetConnection().Execute(
            QStringLiteral("SELECT MangelStamm.* FROM MangelStamm WHERE MangelStamm.ID = ") + QString::number(id));
    } catch (const AppError& error) {
        // Nothing has been copied yet, so after a failed read the form keeps its input.
        clsErrHandler::Report(error);
        return;
    }
    // The defect may have been deleted since the tree was filled.
    if (row->Eof())
        return;
    // Writes one catalogue column into the field bound to another name, by the kind of its
    // control. Only a null is skipped; an empty text still overwrites the field.
    const auto copy = [&row, this](const char* from, const char* to) {
        const QVariant value = row->Value(QString::fromLatin1(from));
        if (value.isNull())
            return; // an empty catalogue value leaves the field as it is
        QWidget* field = Field(QString::fromLatin1(to));
        if (auto* box = qobject_cast<QLineEdit*>(field))
            box->setText(value.toString());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
            memo->setPlainText(value.toString());
        else if (auto* check = qobject_cast<QCheckBox*>(field))
            check->setChecked(value.toBool());
    };
    copy("Nummer", "Nummer");
    copy("Gruppe", "gruppe");
    copy("Beschreibung", "Beschreibung");
    copy("Behebung", "Behebung");
    copy("behebungtage", "behebungtage");
    copy("statnummer", "statnummer");
    copy("kritisch", "kritisch");
    copy("statistik", "statistik");
    // Comes after the copies, because it reads the period that the pick has just put into the box.
    applyDeadline();
}

// Recorded on 20 January with a period of 14, the deadline becomes 3 February. An empty or
// fractional period or an invalid date leaves the old deadline in place.
void frmBefundeMaengel::applyDeadline() {
    bool whole = false;
    const int days = frist_->text().trimmed().toInt(&whole);
    const QDate recorded = qobject_cast<DateInput*>(Field(QStringLiteral("AufgenommenAm")))->date();
    if (!whole || !recorded.isValid())
        return;
    qobject_cast<DateInput*>(Field(QStringLiteral("behebungbis")))->setDate(Frist(recorded, days));
}

bool frmBefundeMaengel::FristPruefen() {
    LineEditBox box(*frist_);
    // The validator returns true when it refuses the value, the reverse of this method's own
    // result.
    if (Globales::ValidateIntegerField(box, kPeriod))
        return false;
    applyDeadline();
    return true;
}

bool frmBefundeMaengel::eventFilter(QObject* watched, QEvent* event) {
    // The visibility test skips the check when the box loses the focus because the window is being
    // hidden. The event still goes on to the base class.
    if (watched == frist_ && event->type() == QEvent::FocusOut && !Loading() && isVisible()) {
        if (!FristPruefen())
            frist_->setFocus();
    }
    return FindingEditor::eventFilter(watched, event);
}

// Blanks count as empty too, so a number of two spaces is stored as "000".
void frmBefundeMaengel::BeforeSave() {
    auto* number = qobject_cast<QLineEdit*>(Field(QStringLiteral("Nummer")));
    if (number->text().trimmed().isEmpty())
        number->setText(kUnpickedNumber);
}
