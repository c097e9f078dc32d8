/*
 * Edits a report project in a dialog, with the page on one side and the editors and known names on
 * the other. The project in memory is what counts: an edit changes it, sets modified_ and then
 * redraws the scene or refreshes the editors from it. Objects are addressed by ObjectRef, a band
 * index (negative for projects without bands) and an index in that list, which object() resolves.
 * Drags come back through DesignerItem and itemMoved, typed values through applyEditors. Saving
 * and previewing take over the editors first, and done() asks before changes are dropped.
 */
#include "reports/designer/ReportDesigner.h"

#include "core/base/ProcessValues.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "reports/designer/DesignerItem.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportPreview.h"
#include "reports/engine/ReportRun.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ReportEngine {
namespace {

constexpr double kViewScale = 3.0; // screen pixels per millimetre at 100 %

QString tr2(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

// A band or object kind with the names the designer shows; the project file
// keeps its own keywords.
template <typename Kind> struct KindName {
    Kind kind;
    const char* german;
    const char* italian;
};
const KindName<ObjectKind> kKinds[] = {
    {ObjectKind::Text, "Text", "Testo"},
    {ObjectKind::Line, "Linie", "Linea"},
    {ObjectKind::Rectangle, "Rechteck", "Rettangolo"},
    {ObjectKind::Picture, "Bild", "Immagine"},
    {ObjectKind::Barcode, "Barcode", "Codice a barre"},
    {ObjectKind::CodeLine, "Codierzeile", "Riga codice"},
    {ObjectKind::RichText, "Formatierter Text", "Testo formattato"},
};
const KindName<BandKind> kBands[] = {
    {BandKind::ReportHeader, "Berichtskopf", "Intestazione report"},
    {BandKind::PageHeader, "Seitenkopf", "Intestazione pagina"},
    {BandKind::GroupHeader, "Gruppenkopf", "Intestazione gruppo"},
    {BandKind::Detail, "Datenzeile", "Riga dati"},
    {BandKind::GroupFooter, "Gruppenfuß", "Piè di gruppo"},
    {BandKind::PageFooter, "Seitenfuß", "Piè di pagina"},
    {BandKind::ReportFooter, "Berichtsfuß", "Piè di report"},
};

template <typename Kind, std::size_t N> QString displayName(const KindName<Kind> (&names)[N], Kind kind) {
    for (const KindName<Kind>& entry : names)
        if (entry.kind == kind)
            return tr2(entry.german, entry.italian);
    return ReportProjectFile::kindName(kind);
}

QString displayName(BandKind kind) {
    return displayName(kBands, kind);
}

QString displayName(ObjectKind kind) {
    return displayName(kKinds, kind);
}

// A band as the designer lists it: its kind with its grouping or its condition.
QString bandCaption(const Band& band) {
    // A detail band with the condition ZeilenArt = "K" is listed in German as: Datenzeile
    // [ZeilenArt = "K"].
    QString caption = displayName(band.kind);
    if (!band.groupBy.isEmpty())
        caption += ' ' + band.groupBy;
    if (!band.condition.isEmpty())
        caption += QStringLiteral(" [%1]").arg(band.condition);
    return caption;
}

const KindName<Aggregate> kAggregateNames[] = {
    {Aggregate::None, "Wert", "Valore"},
    {Aggregate::Sum, "Summe", "Somma"},
    {Aggregate::Count, "Anzahl", "Numero"},
};

// A new list starts with a page header, one detail row and a page footer, so addObject has bands
// to put objects in. Labels start with 3 columns of 70 mm and 8 rows of 37 mm, 210 by 296 mm in
// all. Any other kind keeps the defaults.
ReportProject newProject(ProjectKind kind, const QString& title) {
    ReportProject p;
    p.kind = kind;
    p.title = title;
    if (kind == ProjectKind::List) {
        Band header;
        header.kind = BandKind::PageHeader;
        header.height = 15;
        Band detail;
        detail.kind = BandKind::Detail;
        detail.height = 6;
        Band footer;
        footer.kind = BandKind::PageFooter;
        footer.height = 10;
        p.bands = {header, detail, footer};
    } else if (kind == ProjectKind::Label) {
        p.labels.columns = 3;
        p.labels.rows = 8;
        p.labels.labelSize = QSizeF(70, 37);
    }
    return p;
}

} // namespace

ReportDesigner::ReportDesigner(const QString& projectFile, ProjectKind kind, const QString& title,
                               const ReportNames& names, QWidget* parent)
    : QDialog(parent), file_(projectFile), names_(names) {
    // The given kind counts only for a new project; a loaded one is used as it is. This must come
    // before build(), which reads project_.kind to enable the band editors, and build() must come
    // before rebuildScene(), which needs scene_.
    if (!QFileInfo::exists(projectFile) ||
        ReportProjectFile::load(projectFile, project_) != ReportProjectFile::Status::Ok)
        project_ = newProject(kind, QFileInfo(projectFile).completeBaseName());
    build(title);
    rebuildScene();
    resize(1200, 900);
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::build(const QString& title) {
    setWindowTitle(QStringLiteral("%1 - %2").arg(title, file_));
    scene_ = new QGraphicsScene(this);
    view_ = new QGraphicsView(scene_);
    // Scene units are millimetres, so a page 210 mm wide takes 630 pixels.
    view_->scale(kViewScale, kViewScale);
    view_->setBackgroundBrush(Qt::lightGray);

    bandBox_ = new QComboBox;
    fillBandBox();
    bandBox_->setEnabled(project_.kind == ProjectKind::List);

    auto* addButtons = new QVBoxLayout;
    for (const KindName<ObjectKind>& entry : kKinds) {
        auto* button = new QPushButton(tr2("Neu: ", "Nuovo: ") + tr2(entry.german, entry.italian));
        connect(button, &QPushButton::clicked, this, [this, kind = entry.kind] { addObject(kind); });
        addButtons->addWidget(button);
    }
    auto* deleteButton = new QPushButton(tr2("Löschen", "Elimina"));
    connect(deleteButton, &QPushButton::clicked, this, &ReportDesigner::deleteSelected);
    addButtons->addWidget(deleteButton);

    auto spin = [](double max) {
        auto* box = new QDoubleSpinBox;
        box->setRange(0, max);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
        return box;
    };
    x_ = spin(1000);
    y_ = spin(1000);
    w_ = spin(1000);
    h_ = spin(1000);
    expression_ = new QLineEdit;
    format_ = new QLineEdit;
    // Each entry carries its enumerator as data: showSelection finds the entry by it and the
    // activated handler reads it back.
    aggregate_ = new QComboBox;
    for (const KindName<Aggregate>& entry : kAggregateNames)
        aggregate_->addItem(tr2(entry.german, entry.italian), int(entry.kind));
    bandHeight_ = spin(1000);
    bandHeight_->setEnabled(project_.kind == ProjectKind::List);
    bandCondition_ = new QLineEdit;
    bandCondition_->setToolTip(tr2("Die Zeile wird in diesem Bereich gedruckt, wenn die Bedingung zutrifft "
                                   "(leer: immer), z. B. ZeilenArt = \"K\"",
                                   "La riga viene stampata in questa sezione se la condizione è vera "
                                   "(vuota: sempre), p. es. ZeilenArt = \"K\""));
    auto* newDetail = new QPushButton(tr2("Neue Datenzeile", "Nuova riga dati"));
    newDetail->setEnabled(project_.kind == ProjectKind::List);
    connect(newDetail, &QPushButton::clicked, this, [this] { addDetailBand(bandBox_->currentIndex()); });
    // fillBandBox blocks the box's signals and showBand is not connected yet, so the first band
    // has to be shown by hand.
    showBand(0);
    connect(bandBox_, &QComboBox::currentIndexChanged, this, &ReportDesigner::showBand);
    // editingFinished comes on Return or on leaving the field, so the scene is rebuilt once for an
    // edit and not for each key.
    connect(bandHeight_, &QDoubleSpinBox::editingFinished, this,
            [this] { setBandHeight(bandBox_->currentIndex(), bandHeight_->value()); });
    connect(bandCondition_, &QLineEdit::editingFinished, this,
            [this] { setBandCondition(bandBox_->currentIndex(), bandCondition_->text().trimmed()); });
    // activated comes only from a choice by the user, so setting the index in showSelection does
    // not write back to the object.
    connect(aggregate_, &QComboBox::activated, this,
            [this] { setSelectedAggregate(Aggregate(aggregate_->currentData().toInt())); });
    auto* form = new QFormLayout;
    form->addRow(tr2("Bereich:", "Sezione:"), bandBox_);
    form->addRow(tr2("Bereichshöhe:", "Altezza sezione:"), bandHeight_);
    form->addRow(tr2("Bedingung:", "Condizione:"), bandCondition_);
    form->addRow(QString(), newDetail);
    form->addRow(QStringLiteral("X:"), x_);
    form->addRow(QStringLiteral("Y:"), y_);
    form->addRow(tr2("Breite:", "Larghezza:"), w_);
    form->addRow(tr2("Höhe:", "Altezza:"), h_);
    form->addRow(tr2("Ausdruck:", "Espressione:"), expression_);
    form->addRow(tr2("Format:", "Formato:"), format_);
    form->addRow(tr2("Wert/Summe:", "Valore/Somma:"), aggregate_);
    for (QDoubleSpinBox* box : {x_, y_, w_, h_})
        connect(box, &QDoubleSpinBox::editingFinished, this, &ReportDesigner::applyEditors);
    connect(expression_, &QLineEdit::editingFinished, this, &ReportDesigner::applyEditors);
    connect(format_, &QLineEdit::editingFinished, this, &ReportDesigner::applyEditors);

    namesTree_ = new QTreeWidget;
    namesTree_->setHeaderLabels({tr2("Name", "Nome"), tr2("Inhalt", "Contenuto")});
    // Adds one group to the names tree. The variables must be filled in first, because the
    // double-click handler takes top item 0 for their group.
    auto fill = [this](const QString& caption, const QStringList& list, bool fields) {
        auto* top = new QTreeWidgetItem(namesTree_, {caption});
        for (const QString& name : list) {
            const ReportValue* v = fields ? names_.field(name) : names_.variable(name);
            new QTreeWidgetItem(top, {name, v ? v->content : QString()});
        }
        top->setExpanded(true);
    };
    fill(tr2("Variablen", "Variabili"), names_.variableNames(), false);
    fill(tr2("Felder", "Campi"), names_.fieldNames(), true);
    connect(namesTree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!item->parent())
            return;
        // A variable that a field of its name hides is inserted so that it
        // reads the variable.
        const QString name = item->text(0);
        const bool hiddenVariable = item->parent() == namesTree_->topLevelItem(0) && names_.field(name);
        insertName(hiddenVariable ? ReportNames::variableReference(name) : name);
    });

    auto* previewButton = new QPushButton(tr2("Vorschau", "Anteprima"));
    auto* saveButton = new QPushButton(tr2("Speichern", "Salva"));
    auto* closeButton = new QPushButton(tr2("Schließen", "Chiudi"));
    connect(previewButton, &QPushButton::clicked, this, &ReportDesigner::showPreview);
    connect(saveButton, &QPushButton::clicked, this, &ReportDesigner::save);
    // accept() ends in done(), which asks about unsaved changes.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* side = new QVBoxLayout;
    side->addLayout(addButtons);
    side->addLayout(form);
    side->addWidget(namesTree_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(previewButton);
    bottom->addWidget(saveButton);
    bottom->addWidget(closeButton);
    side->addLayout(bottom);

    // The widgets above were made without a parent. Putting them into the dialog's layout makes
    // them its children, so the dialog owns them and findChildren below can find the buttons.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(view_, 3);
    layout->addLayout(side, 1);
    // Return in a field edits that field; no button may take it as its own.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

// Refills the box after bands or captions changed and keeps the chosen place. Signals are blocked
// because clear() and the first addItem would otherwise run showBand on passing states; a caller
// that needs the band editors renewed calls showBand or moves the index itself.
void ReportDesigner::fillBandBox() {
    const QSignalBlocker block(bandBox_);
    const int current = bandBox_->currentIndex();
    bandBox_->clear();
    for (const Band& b : project_.bands)
        bandBox_->addItem(bandCaption(b));
    bandBox_->setCurrentIndex(qBound(0, current, int(project_.bands.size()) - 1));
}

// Shows height and condition of a band; an index outside the list, such as -1 from an empty box,
// gives 0 and an empty text. The condition is open for detail bands only, the one kind
// setBandCondition accepts.
void ReportDesigner::showBand(int band) {
    const bool valid = band >= 0 && band < project_.bands.size();
    const QSignalBlocker blockHeight(bandHeight_), blockCondition(bandCondition_);
    bandHeight_->setValue(valid ? project_.bands[band].height : 0);
    bandCondition_->setText(valid ? project_.bands[band].condition : QString());
    bandCondition_->setEnabled(valid && project_.bands[band].kind == BandKind::Detail);
}

// The upper left corner of a band on the page: the left margin, and the top margin plus the
// heights of the bands above. With a top margin of 10 and bands of 15 and 6 mm, band 2 starts at
// 31. Objects without a band are measured from the page corner, without margins. rebuildScene adds
// this origin and itemMoved takes it off again.
QPointF ReportDesigner::originOf(int band) const {
    if (band < 0)
        return QPointF(0, 0);
    double y = project_.page.margins.top();
    for (int i = 0; i < band; ++i)
        y += project_.bands[i].height;
    return QPointF(project_.page.margins.left(), y);
}

QList<ReportDesigner::ObjectRef> ReportDesigner::objects() const {
    QList<ObjectRef> refs;
    if (project_.kind != ProjectKind::List) {
        for (int i = 0; i < project_.objects.size(); ++i)
            refs.append({-1, i});
        return refs;
    }
    for (int b = 0; b < project_.bands.size(); ++b)
        for (int i = 0; i < project_.bands[b].objects.size(); ++i)
            refs.append({b, i});
    return refs;
}

// Gives null for a ref that names no object, which callers use as their test for a selection. The
// pointer leads into a list of the project and must not be kept once an object or band is added or
// removed.
ReportObject* ReportDesigner::object(const ObjectRef& ref) {
    QList<ReportObject>* list = ref.band < 0                       ? &project_.objects
                                : ref.band < project_.bands.size() ? &project_.bands[ref.band].objects
                                                                   : nullptr;
    return list && ref.index >= 0 && ref.index < list->size() ? &(*list)[ref.index] : nullptr;
}

void ReportDesigner::rebuildScene() {
    // clear() deletes the items, so no pointer to a DesignerItem may be held across a rebuild. The
    // new items carry fresh refs, which is why a change of list positions must be followed by a
    // rebuild.
    scene_->clear();
    const QSizeF page = project_.page.orientedSize();
    scene_->addRect(QRectF(QPointF(0, 0), page), QPen(Qt::black, 0), QBrush(Qt::white));
    QFont bandFont(QStringLiteral("DejaVu Sans"));
    bandFont.setPointSizeF(2);
    for (int b = 0; b < project_.bands.size() && project_.kind == ProjectKind::List; ++b) {
        const Band& band = project_.bands[b];
        const QPointF origin = originOf(b);
        const double width = page.width() - project_.page.margins.left() - project_.page.margins.right();
        scene_->addRect(QRectF(origin, QSizeF(width, band.height)),
                        QPen(QColor(120, 160, 120), 0, Qt::DotLine));
        auto* caption = scene_->addSimpleText(bandCaption(band), bandFont);
        caption->setBrush(QColor(60, 120, 60));
        caption->setPos(origin.x() - project_.page.margins.left() + 0.5, origin.y());
        double x = origin.x();
        // Columns lie side by side from the left margin. They are plain rectangles and not
        // DesignerItems, so they cannot be selected or dragged on the page.
        for (const TableColumn& c : band.columns) {
            scene_->addRect(QRectF(QPointF(x, origin.y()), QSizeF(c.width, band.height)), QPen(Qt::gray, 0));
            auto* text = scene_->addSimpleText(c.title.isEmpty() ? c.expression : c.title, bandFont);
            text->setPos(x + 0.5, origin.y() + 0.3);
            x += c.width;
        }
    }
    for (const ObjectRef& ref : objects()) {
        const ReportObject* o = object(ref);
        const QString label = displayName(o->kind) + QStringLiteral(": ") + o->expression;
        scene_->addItem(new DesignerItem(*this, ref, o->rect.translated(originOf(ref.band)), label));
    }
    scene_->setSceneRect(QRectF(QPointF(-10, -10), page + QSizeF(20, 20)));
}

void ReportDesigner::select(const ObjectRef& ref) {
    // A ref that names no object becomes the default one, which stands for no selection. The scene
    // is only repainted, as items ask for the selection when they paint; a rebuild would delete
    // the item whose mouse press led here.
    selected_ = object(ref) ? ref : ObjectRef();
    showSelection();
    scene_->update();
}

void ReportDesigner::showSelection() {
    const ReportObject* o = object(selected_);
    for (QWidget* w : std::initializer_list<QWidget*>{x_, y_, w_, h_, expression_, format_, aggregate_})
        w->setEnabled(o != nullptr);
    // With nothing selected the editors are disabled but keep their last content, so code that
    // reads them must check object(selected_) first.
    if (!o)
        return;
    const QSignalBlocker bx(x_), by(y_), bw(w_), bh(h_), ba(aggregate_);
    aggregate_->setCurrentIndex(aggregate_->findData(int(o->aggregate)));
    x_->setValue(o->rect.x());
    y_->setValue(o->rect.y());
    w_->setValue(o->rect.width());
    h_->setValue(o->rect.height());
    expression_->setText(o->expression);
    format_->setText(o->format);
    if (selected_.band >= 0)
        bandBox_->setCurrentIndex(selected_.band);
}

// Writes position, size, expression and format back to the selected object; the aggregate has its
// own path. When the editors equal the object it stops, so that neither modified_ is set nor the
// scene rebuilt for nothing.
void ReportDesigner::applyEditors() {
    ReportObject* o = object(selected_);
    if (!o)
        return;
    const QRectF rect(x_->value(), y_->value(), w_->value(), h_->value());
    if (rect == o->rect && expression_->text() == o->expression && format_->text() == o->format)
        return;
    o->rect = rect;
    o->expression = expression_->text();
    o->format = format_->text();
    modified_ = true;
    rebuildScene();
}

ReportDesigner::ObjectRef ReportDesigner::addObject(ObjectKind kind) {
    ReportObject o;
    o.kind = kind;
    o.rect = QRectF(0, 0, kind == ObjectKind::Line ? 40 : 40, kind == ObjectKind::Line ? 0 : 6);
    o.expression = kind == ObjectKind::Text ? QStringLiteral("\"Text\"") : QString();
    ObjectRef ref;
    if (project_.kind == ProjectKind::List) {
        if (project_.bands.isEmpty())
            return ObjectRef();
        ref.band = qBound(0, bandBox_->currentIndex(), int(project_.bands.size()) - 1);
        project_.bands[ref.band].objects.append(o);
        ref.index = int(project_.bands[ref.band].objects.size()) - 1;
    } else {
        project_.objects.append(o);
        ref.index = int(project_.objects.size()) - 1;
    }
    modified_ = true;
    rebuildScene();
    select(ref);
    return ref;
}

void ReportDesigner::deleteSelected() {
    if (!object(selected_))
        return;
    QList<ReportObject>& list =
        selected_.band < 0 ? project_.objects : project_.bands[selected_.band].objects;
    list.removeAt(selected_.index);
    // The old index would now name the next object: after deleting index 1 of three, index 1 is
    // the former third.
    selected_ = ObjectRef();
    modified_ = true;
    rebuildScene();
    showSelection();
}

void ReportDesigner::moveSelected(double dxMm, double dyMm) {
    if (ReportObject* o = object(selected_)) {
        o->rect.translate(dxMm, dyMm);
        modified_ = true;
        rebuildScene();
        // The editors must follow, because save() and showPreview() call applyEditors, which would
        // otherwise put the old position back.
        showSelection();
    }
}

void ReportDesigner::resizeSelected(double widthMm, double heightMm) {
    if (ReportObject* o = object(selected_)) {
        o->rect.setSize(QSizeF(qMax(0.0, widthMm), qMax(0.0, heightMm)));
        modified_ = true;
        rebuildScene();
        showSelection();
    }
}

void ReportDesigner::setSelectedExpression(const QString& expression) {
    expression_->setText(expression);
    applyEditors();
}

void ReportDesigner::setSelectedFormat(const QString& format) {
    format_->setText(format);
    applyEditors();
}

void ReportDesigner::setSelectedAggregate(Aggregate aggregate) {
    ReportObject* o = object(selected_);
    if (!o || o->aggregate == aggregate)
        return;
    o->aggregate = aggregate;
    modified_ = true;
    // The scene shows only the kind and expression of an object, so a new aggregate needs no
    // rebuild.
    showSelection();
}

void ReportDesigner::setBandCondition(int band, const QString& condition) {
    if (band < 0 || band >= project_.bands.size() || project_.bands[band].kind != BandKind::Detail ||
        project_.bands[band].condition == condition)
        return;
    project_.bands[band].condition = condition;
    modified_ = true;
    // The condition is part of the band's caption in the box and in the scene, so both are
    // renewed. The refill sends no signal, hence the call of showBand.
    fillBandBox();
    showBand(band);
    rebuildScene();
}

int ReportDesigner::addDetailBand(int after) {
    if (project_.kind != ProjectKind::List)
        return -1;
    Band band;
    band.kind = BandKind::Detail;
    band.height = 6;
    // Inserts behind the given band; -1 puts the new one first, too large a value puts it last.
    // With after = 1 of three bands the new one gets index 2 and the old band 2 becomes 3.
    const int index = qBound(0, after + 1, int(project_.bands.size()));
    project_.bands.insert(index, band);
    // Objects of the bands below move with their band.
    if (selected_.band >= index)
        ++selected_.band;
    modified_ = true;
    fillBandBox();
    bandBox_->setCurrentIndex(index);
    rebuildScene();
    return index;
}

void ReportDesigner::setBandHeight(int band, double heightMm) {
    if (band < 0 || band >= project_.bands.size() || project_.bands[band].height == heightMm)
        return;
    project_.bands[band].height = qMax(0.0, heightMm);
    modified_ = true;
    // The bands below shift on the page, but the rects of their objects are relative to the band
    // and stay as they are.
    rebuildScene();
}

void ReportDesigner::insertName(const QString& name) {
    if (!object(selected_))
        return;
    const QString current = expression_->text().trimmed();
    setSelectedExpression(current.isEmpty() ? name : current + QStringLiteral(" & ") + name);
}

// Called by an item after the user dragged it; the scene stays as it is.
void ReportDesigner::itemMoved(const ObjectRef& ref, const QRectF& rectMm) {
    ReportObject* o = object(ref);
    if (!o)
        return;
    // Back to band coordinates: with an origin of 10, 25 an item at 30, 28 is stored as 20, 3. The
    // object keeps its band even when it is dropped over another one.
    const QRectF rect = rectMm.translated(-originOf(ref.band));
    if (rect == o->rect)
        return;
    o->rect = rect;
    modified_ = true;
    showSelection();
}

bool ReportDesigner::save() {
    applyEditors();
    // Without a file name the user is asked for one; cancelling leaves file_ empty, so the next
    // save asks again.
    if (file_.isEmpty()) {
        file_ = Interaction::current().saveFileName(tr2("Projekt speichern", "Salva progetto"), QString(),
                                                    QStringLiteral("*.lst *.lbl *.crd"));
        if (file_.isEmpty())
            return false;
    }
    QString error;
    if (!ReportProjectFile::save(file_, project_, &error)) {
        Globales::ShowMessage(error, MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        // A failure leaves modified_ as it was, and the false result keeps done() from closing the
        // dialog.
        return false;
    }
    modified_ = false;
    return true;
}

// Prints project_ as it stands in memory, saved or not, with names_ as the values: a list runs
// through printFields for one record and then printFieldsEnd, other kinds print a single card.
// end() comes before result() is read.
std::shared_ptr<RenderedReport> ReportDesigner::renderPreview() const {
    ReportJob job(project_);
    job.names() = names_;
    if (project_.kind == ProjectKind::List) {
        job.print();
        ReportRun::withPageBreaks(job, [&job] { return job.printFields(); });
        ReportRun::withPageBreaks(job, [&job] { return job.printFieldsEnd(); });
    } else {
        job.printCard();
    }
    job.end();
    return std::make_shared<RenderedReport>(job.result());
}

void ReportDesigner::showPreview() {
    // renderPreview reads only the project, so pending editor content must be stored first.
    applyEditors();
    ReportPreview preview(renderPreview(), this);
    Interaction::current().runModal(preview);
}

// accept() and reject() both end here, so the question covers closing by either. Yes goes on only
// after a save that worked, No drops the changes, and Cancel or a failed save returns before
// QDialog::done, which leaves the dialog open.
void ReportDesigner::done(int result) {
    if (modified_) {
        const int answer = Globales::ShowMessage(
            tr2("Wollen Sie die Änderungen am Formular speichern?", "Vuole salvare le modifiche al modulo?"),
            MsgStyle::YesNoCancel | MsgStyle::Question, QStringLiteral("Ruvol 7100"));
        if (answer == MsgResult::Cancel || (answer == MsgResult::Yes && !save()))
            return;
    }
    QDialog::done(result);
}

} // namespace ReportEngine
