/*
 * Builds the selection window for the article statistics and turns its widgets into one printed
 * list. Two range frames and an options frame are built first, then the stored values are loaded,
 * and only then are the check boxes' rules applied, because they depend on the loaded state.
 * Printing goes from the widgets through Auswahl into a request, from there into a statement and
 * its variables, and on to the print call. Toolbar and keyboard start the same two actions,
 * printing and saving.
 */
#include "accounts/frmARStatistik.h"

#include "accounts/SelectionCustomerRange.h"
#include "accounts/SelectionPeriod.h"
#include "accounts/SelectionPrint.h"
#include "accounts/StatisticsToolbar.h"
#include "accounts/frmUmsatzstatistik.h"
#include "core/ui/DateInput.h"
#include "core/binding/ControlBinding.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/PeriodPresets.h"
#include "reports/clsLLVariablen.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kArticleHelpContext = 295;

// A caption whose access key moves the focus into its field.
QLabel* labelOf(const QString& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}
// The section and keys of the turnover statistics: both windows start with
// the same stored main range, dates and evaluation.
const QString kArticleSection = QStringLiteral("Controls\\Umsatzauswertung");

// Joins the parts of a stored control's tag with semicolons: ARTNrVon1 with 00000 gives
// RG;Controls\Umsatzauswertung;ARTNrVon1;00000. Without a fallback the fourth part is left out
// together with its semicolon.
QString articleTag(const char* key, const QString& fallback = QString()) {
    return QStringLiteral("RG;") + kArticleSection + QLatin1Char(';') + QLatin1String(key) +
           (fallback.isEmpty() ? QString() : QLatin1Char(';') + fallback);
}

} // namespace

frmARStatistik::frmARStatistik(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmARStatistik"));
    setWindowTitle(QStringLiteral("Statistik Sofortfakturen"));
    // The comparison range comes first in the control order and shares the
    // main range's keys, so the main range's values are the ones stored.
    fraVergleich = buildRange(QStringLiteral("Auswahl Bereich"), QStringLiteral("2"), optZeitraum2,
                              dtDatumVon2, dtDatumBis2, kunden2, txtArtNrVon2, txtArtNrBis2);
    fraVergleich->setObjectName(QStringLiteral("fraVergleich"));
    QGroupBox* options = buildOptionsFrame();
    QGroupBox* main = buildRange(QStringLiteral("Auswahl Bereich"), QString(), optZeitraum, dtDatumVon,
                                 dtDatumBis, kunden, txtArtNrVon, txtArtNrBis);
    auto* frames = new QGridLayout;
    frames->addWidget(main, 0, 0);
    frames->addWidget(fraVergleich, 0, 1);
    frames->addWidget(options, 1, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    layout->addLayout(frames);
    layout->addStretch(1);

    Globales::RestoreWindowPos(this);
    // Needs the tags set by the build functions, so it comes after them. Both ranges carry the
    // same keys and therefore start with the same values.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // Loading does not pass through the clicked handlers connected below, which react to the user
    // only, so both dependent states are set once by hand here.
    monthsClicked();
    fraVergleich->setEnabled(chkVergleichszeitraum->isChecked());
    Globales::SetHelpTopic(this, kArticleHelpContext);
    connect(chkMonate, &QCheckBox::clicked, this, [this] { monthsClicked(); });
    connect(chkVergleichszeitraum, &QCheckBox::clicked, this,
            [this] { fraVergleich->setEnabled(chkVergleichszeitraum->isChecked()); });
    designer_ = new DesignerChord(*this);
    keys_ = new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
}

// Builds one range frame and hands its widgets back through the reference parameters, for which
// the constructor passes the window's members. The suffix is empty for the main range and 2 for
// the comparison range; it enters object names but not registry keys, so dtDatumVon2 is stored
// under DatumVon1 just as dtDatumVon is.
QGroupBox* frmARStatistik::buildRange(const QString& title, const QString& suffix, SelectionPeriod*& period,
                                      DateInput*& from, DateInput*& to, SelectionCustomerRange*& range,
                                      QLineEdit*& articleFrom, QLineEdit*& articleTo) {
    auto* frame = new QGroupBox(title, this);
    // Dates join the control order after the period options.
    from = new DateInput;
    to = new DateInput;
    from->setObjectName(QStringLiteral("dtDatumVon") + suffix);
    to->setObjectName(QStringLiteral("dtDatumBis") + suffix);
    auto* dates = new QGroupBox(QStringLiteral("Rechnungsdatum"), frame);
    period = new SelectionPeriod(dates, from, to, SelectionPeriod::Captions::Statistics, {0, 1, 2, 3, 4, 5},
                                 suffix.isEmpty() ? QString() : QStringLiteral("_") + suffix);
    // The key is made from the option's index alone, index 3 giving optZeitraum3_1, so the period
    // choice too is shared by both ranges.
    period->BindToRegistry(kArticleSection,
                           [](int index) { return QStringLiteral("optZeitraum%1_1").arg(index); });
    from->setProperty("tag", articleTag("DatumVon1"));
    to->setProperty("tag", articleTag("DatumBis1"));
    auto* dateGrid = new QGridLayout(dates);
    int row = 0;
    // Each option fills a row across all four columns. Afterwards row is the first free one, where
    // the two date inputs stand side by side; with six options that is row 6.
    for (QRadioButton* option : period->options())
        dateGrid->addWidget(option, row++, 0, 1, 4);
    dateGrid->addWidget(labelOf(QStringLiteral("&von"), from, dates), row, 0);
    dateGrid->addWidget(from, row, 1);
    dateGrid->addWidget(labelOf(QStringLiteral("&bis"), to, dates), row, 2);
    dateGrid->addWidget(to, row, 3);

    auto* customers = new QGroupBox(QStringLiteral("Kundennummer"), frame);
    range = new SelectionCustomerRange(customers, suffix);
    range->BindToRegistry(kArticleSection, QStringLiteral("KNRVon1"), QStringLiteral("KNRBis1"));
    range->SelectAllOnFocus();
    auto* customerRow = new QHBoxLayout(customers);
    customerRow->addWidget(labelOf(QStringLiteral("v&on"), range->txtKNRVon, customers));
    customerRow->addWidget(range->txtKNRVon);
    customerRow->addWidget(range->lblBis);
    customerRow->addWidget(range->txtKNRBis);

    auto* articles = new QGroupBox(QStringLiteral("Artikelnummer"), frame);
    articleFrom = new QLineEdit(QStringLiteral("00000"), articles);
    articleFrom->setObjectName(QStringLiteral("txtArtNrVon") + suffix);
    articleFrom->setProperty("tag", articleTag("ARTNrVon1", QStringLiteral("00000")));
    articleTo = new QLineEdit(QStringLiteral("99999"), articles);
    articleTo->setObjectName(QStringLiteral("txtArtNrBis") + suffix);
    articleTo->setProperty("tag", articleTag("ARTNrBis1", QStringLiteral("99999")));
    // Like the customer range's "bis": the range becomes one article.
    QLineEdit* fromBox = articleFrom;
    QLineEdit* toBox = articleTo;
    QLabel* articleBis =
        Globales::NewLinkLabel(QStringLiteral("bi&s"), articleTo, articles,
                               [fromBox, toBox] { Globales::CopyRangeStart(fromBox, toBox); });
    articleBis->setObjectName(suffix.isEmpty() ? QStringLiteral("Label3") : QStringLiteral("Label4"));
    for (QLineEdit* box : {articleFrom, articleTo})
        box->installEventFilter(this);
    auto* articleRow = new QHBoxLayout(articles);
    articleRow->addWidget(labelOf(QStringLiteral("v&on"), articleFrom, articles));
    articleRow->addWidget(articleFrom);
    articleRow->addWidget(articleBis);
    articleRow->addWidget(articleTo);

    auto* column = new QVBoxLayout(frame);
    column->addWidget(dates);
    column->addWidget(customers);
    column->addWidget(articles);
    return frame;
}

QGroupBox* frmARStatistik::buildOptionsFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Optionen"), this);
    // Object name and key may differ: the comparison box is stored as chkOpt3 and the months box
    // as chkOpt4. Renaming a widget leaves its stored value alone, while changing the key loses
    // it.
    const auto box = [frame](const char* name, const char* caption, const char* key) {
        auto* check = new QCheckBox(QString::fromUtf8(caption), frame);
        check->setObjectName(QLatin1String(name));
        check->setProperty("tag", articleTag(key, QStringLiteral("1")));
        return check;
    };
    chkKunden = box("chkKunden", "&Nach Kunden gruppieren", "chkKunden");
    chkVergleichszeitraum = box("chkVergleichszeitraum", "&Vergleichszeitraum berücksichtigen", "chkOpt3");
    chkMonate = box("chkMonate", "&Nach Monaten gruppieren (nur ganze Jahre)", "chkOpt4");
    auto* layout = new QVBoxLayout(frame);
    for (QCheckBox* check : {chkKunden, chkVergleichszeitraum, chkMonate})
        layout->addWidget(check);
    return frame;
}

QWidget* frmARStatistik::buildToolbar() {
    return BuildStatisticsToolbar(*this, QStringLiteral("tbArtikelStat"),
                                  {.helpContext = kArticleHelpContext,
                                   .printCaption = "Druck Statistik Sofortfakturen",
                                   .print = [this] { Drucken(); },
                                   .saveSettings = [this] { EinstellungenSpeichern(); }},
                                  buttons_);
}

bool frmARStatistik::eventFilter(QObject* watched, QEvent* event) {
    // The article boxes select their whole text when they get the focus.
    if (event->type() == QEvent::FocusIn) {
        // The cast holds because buildRange installs this filter on the article boxes only;
        // watching another kind of widget would need a check first.
        auto* box = static_cast<QLineEdit*>(watched);
        // Deferred to the event loop: a mouse press gives the focus first and then sets the
        // cursor, which would drop a selection made at once. With the box as context the call
        // lapses if the box is deleted before.
        QTimer::singleShot(0, box, [box] { Globales::SelectAllText(box); });
    }
    return QWidget::eventFilter(watched, event);
}

bool frmARStatistik::handleKey(QKeyEvent& key) {
    return HandleStatisticsKey(
        *this, key, {.print = [this] { Drucken(); }, .saveSettings = [this] { EinstellungenSpeichern(); }});
}

// Applies the months rule to both ranges, the comparison too while it is disabled, so it already
// fits when the user switches it on. chkKunden is only disabled and keeps its check mark, so a
// request can carry both months and customers.
void frmARStatistik::monthsClicked() {
    const bool months = chkMonate->isChecked();
    frmUmsatzstatistik::Monatsregel(*optZeitraum, months);
    frmUmsatzstatistik::Monatsregel(*optZeitraum2, months);
    chkKunden->setEnabled(!months);
}

ArticleTurnover::Request frmARStatistik::Auswahl() const {
    ArticleTurnover::Request request;
    // The values are matched to the struct by position: dates, customer bounds, article bounds.
    // Numbers stay text, which keeps the leading zeros of a bound such as 00000.
    request.main = {dtDatumVon->date(),        dtDatumBis->date(),  kunden->txtKNRVon->text(),
                    kunden->txtKNRBis->text(), txtArtNrVon->text(), txtArtNrBis->text()};
    // Filled even when no comparison is wanted; withComparison tells whether one is.
    request.comparison = {dtDatumVon2->date(),        dtDatumBis2->date(),  kunden2->txtKNRVon->text(),
                          kunden2->txtKNRBis->text(), txtArtNrVon2->text(), txtArtNrBis2->text()};
    request.months = chkMonate->isChecked();
    request.customers = chkKunden->isChecked();
    request.withComparison = chkVergleichszeitraum->isChecked();
    return request;
}

bool frmARStatistik::Drucken() {
    // One snapshot of the widgets feeds both the statement and the variables, so the two describe
    // the same selection.
    const ArticleTurnover::Request request = Auswahl();
    const ArticleTurnover::Statement statement = ArticleTurnover::Build(request);
    clsLLVariablen variables;
    ArticleTurnover::AddVariables(variables, request);
    return SelectionPrint::PrintChecked(statement.formKey, statement.sql, QStringLiteral("Umsatzstatistik"),
                                        variables, designer_) == 0;
}

// The comparison range is written before the main one under the same keys, so with 00100 in the
// main article box and 00200 in the comparison box, 00100 is what remains.
void frmARStatistik::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

// Keeps the window's position only; the selection is stored by EinstellungenSpeichern alone.
void frmARStatistik::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
