/*
 * Runs the window in which one customer is shown, edited, saved and paged through. The constructor
 * builds the tabs from a table of field descriptions; Load then fills the lists, gives the bound
 * controls to clsDS and either presets a new customer or shows the current one. BaseObject and Neu
 * have to be called before Load, which closes the window without a clsDS and picks its path by the
 * flag. Toolbar, buttons and keys meet in Command, which saves, pages and changes tabs itself and
 * passes other keys to CustomerDetailHooks. Loading, saving and paging remember the shown values,
 * against which closing checks for changes.
 */
#include "customers/frmDSDetail.h"

#include "core/base/Clock.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/clsAutoComplete.h"
#include "core/settings/clsFS.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/RtfTextEdit.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/NumberHelpers.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"
#include "customers/CountryCodes.h"
#include "customers/CustomerDetailEditor.h"
#include "customers/CustomerDetailFields.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerFileLinks.h"
#include "customers/CustomerHooks.h"
#include "customers/CustomerQueries.h"
#include "customers/CustomerSketchView.h"
#include "customers/CustomerTexts.h"
#include "customers/clsAP.h"
#include "customers/clsCode2.h"
#include "customers/clsDS.h"
#include "customers/clsDatei.h"
#include "reference/clsBehoerde.h"
#include "reference/clsGS.h"
#include "reference/clsZB.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {

using CustomerTexts::lang;
using DetailKind = CustomerDetailFields::Kind;

// Tab, a click or a mnemonic: the user moved on from the box.
bool leftByTheUser(Qt::FocusReason reason) {
    // Qt gives other reasons when a popup opens, another window becomes active or code moves the
    // focus; those do not count as leaving, so eventFilter asks no questions then.
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
}

// The buttons of the detail window: key, caption and what the tooltip says.
struct DetailButton {
    // The key serves three purposes: Command branches on it, buttons_ is indexed by it, and
    // previewKey compares the name of a pressed key with it. One entry therefore gives both a
    // button and its keyboard shortcut.
    const char* key;
    const char* caption;
    const char* tip;
};

// The order here is the order on the toolbar. A key with SHIFT or ALT in front is a command of its
// own with its own enabled state, so disabling PGDN leaves SHIFTPGDN usable.
const DetailButton kDetailButtons[] = {
    {"F1", "Hilfe", "Hilfe"},
    {"ESC", "Schließen", "Fenster schliessen"},
    {"F3", "Kessel", "Kesseldaten"},
    {"SHIFTF3", "kesa", "kesa aladin Schnittstelle"},
    {"F4", "Evidenz", "Evidenz"},
    {"SHIFTF4", "Sofortfaktur", "Sofortfaktur (Artikelrechnung)"},
    {"F5", "Befund", "Befundung"},
    {"F6", "OP", "Offene Posten"},
    {"F7", "Soll", "Soll-Leistungen"},
    {"SHIFTF7", "Ist", "Ist-Leistungen"},
    {"ALTF7", "Soll/Ist", "Soll-Ist Vergleich"},
    {"F8", "Konto", "Konto"},
    {"F9", "Info", "Info"},
    {"F10", "Vorlagen", "Vorlagen"},
    {"SHIFTF10", "Outlook", "Adresse nach Outlook exportieren"},
    {"F11", "Speichern", "Speichern"},
    {"F12", "Speichern+Neu", "Speichern und Neuanlegen"},
    {"SHIFTPGUP", "Speichern+Zurück", "Vorhergehender Kunde + Speichern"},
    {"PGUP", "Zurück", "Vorhergehender Kunde"},
    {"PGDN", "Weiter", "Nächster Kunde"},
    {"SHIFTPGDN", "Speichern+Weiter", "Nächster Kunde + Speichern"},
};

// These commands need a customer on file, so setCustomerButtons turns them off while a new one is
// being entered. F11, F12 and the two keys that save before paging are left out because a new
// customer must be able to use them. A key listed here needs an entry in kDetailButtons as well,
// since setCustomerButtons uses the action it looks up without testing for null.
const char* const kCustomerBoundKeys[] = {"F3", "F4",  "SHIFTF3",  "SHIFTF4", "F5",
                                          "F6", "F7",  "SHIFTF7",  "ALTF7",   "F8",
                                          "F9", "F10", "SHIFTF10", "PGUP",    "PGDN"};

// The indicators show pictures: what each stands for is in its tooltip.
struct Indicator {
    const char* key;
    QStyle::StandardPixmap picture; // SP_CustomBase: the cash coin
    const char* tip;
};

// These keys go into buttons_ beside those of the toolbar, so they must differ from the keys in
// kDetailButtons. updateIndicators and showBalance switch the actions on and off by these names.
const Indicator kIndicators[] = {
    {"INFO", QStyle::SP_MessageBoxInformation, "Infozeilen"},
    {"RECH", QStyle::SP_FileIcon, "Rechnungsadresse"},
    {"EIGENTUEMER", QStyle::SP_DirHomeIcon, "Eigentümeradresse"},
    {"SALDO", QStyle::SP_MessageBoxWarning, "Offener Saldo"},
    {"DATEIEN", QStyle::SP_DirOpenIcon, "Verbundene Dateien"},
    {"BARZAHLER", QStyle::SP_CustomBase, "Barzahler"},
};

// A coin with the euro sign: the cash payer.
QIcon cashPayerPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x8a, 0x6d, 0x00), 1.5));
    painter.setBrush(QColor(0xf2, 0xc9, 0x4c));
    // The pen is 1.5 wide and drawn half to each side of the outline, so the circle is set in by
    // 1.5 to keep the stroke within the picture. At size 16 the circle is 13 across.
    painter.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    QFont font = painter.font();
    font.setBold(true);
    // Set in pixels so that the sign grows with the picture and not with the screen's resolution:
    // size 16 gives 10.
    font.setPixelSize(size * 2 / 3);
    painter.setFont(font);
    painter.setPen(QColor(0x5a, 0x46, 0x00));
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8("\u20AC"));
    return QIcon(picture);
}

// An indicator's picture, made once per style and size: every customer
// window shows the same ones. The pictures stay until the program ends.
QIcon indicatorPicture(QStyle* style, QStyle::StandardPixmap kind, int size) {
    // The style belongs to the key because another style draws other standard pictures. It is
    // compared by address alone and not used through this pointer.
    struct Key {
        const QStyle* style;
        int kind;
        int size;
        bool operator==(const Key&) const = default;
    };
    // Created with new and not deleted, so that no icon is destroyed after the application object
    // has gone, as could happen with a plain static list.
    static auto* made = new QList<std::pair<Key, QIcon>>;
    const Key key{style, int(kind), size};
    for (const auto& [known, picture] : std::as_const(*made))
        if (known == key)
            return picture;
    const QIcon picture = kind == QStyle::SP_CustomBase ? cashPayerPicture(size) : style->standardIcon(kind);
    made->append({key, picture});
    return picture;
}

// The scroll area of a tab whose page is neither measured nor laid out
// before it is first shown. When the window opens the tab widget asks every
// page for its size, and a first paint sends every widget its size, hidden
// or not, on which each layout of the page measures its fields (the texts of
// the labels above all): a third of the opening went on pages nobody had
// looked at yet. Qt bounds a scroll area's proposal at 36 x 24 lines, which
// the first page alone exceeds, so the tabs propose the same size either way.
class DetailPageScroller : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // Called once the page is built, for pages not shown at first.
    void holdUntilShown() {
        // A disabled layout does not react when its page is resized, which is what saves the
        // measuring. The call has to come after the page's fields are built, because the layouts
        // are looked up at this moment and one added later would stay enabled.
        held_ = true;
        enableLayouts(false);
    }

    QSize sizeHint() const override {
        // With a line height of 16 pixels the answer is 576 x 384, given without asking the page.
        if (unseen()) {
            const int line = fontMetrics().height();
            return {36 * line, 24 * line};
        }
        return QScrollArea::sizeHint();
    }

    void setVisible(bool visible) override {
        // Reading and clearing held_ in one step means the layouts are enabled again at the first
        // show alone. Hiding and showing the tab later goes straight to the base class.
        if (visible && std::exchange(held_, false))
            enableLayouts(true); // before the page's widgets are shown
        QScrollArea::setVisible(visible);
    }

    // The scroll area fits itself to its page's size when the page is sent
    // one: not before the page is shown.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // QScrollArea watches its own page and would fit itself to it here. The event still
        // reaches the page, as false is returned; the scroll area's part is put off and noted in
        // resizedUnseen_.
        if (unseen() && watched == widget() && event->type() == QEvent::Resize) {
            resizedUnseen_ = true;
            return false;
        }
        return QScrollArea::eventFilter(watched, event);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // The base class would adjust the page and the scroll bars now. That work is put off until
        // showEvent, so the flag has to be set or the page would appear with an outdated size.
        if (unseen()) {
            resizedUnseen_ = true;
            return;
        }
        QScrollArea::resizeEvent(event);
    }
    void showEvent(QShowEvent* event) override {
        // Set before the base class is called, so that unseen() is false from here on and a resize
        // arriving during the show gets its normal treatment.
        const bool first = !std::exchange(shown_, true);
        QScrollArea::showEvent(event);
        if (std::exchange(resizedUnseen_, false)) {
            // One replay with the present size stands for however many resizes were put off, since
            // the earlier sizes no longer matter. The base class is called by name to go past the
            // override above.
            QResizeEvent pending(size(), size());
            QScrollArea::resizeEvent(&pending);
        }
        // Layouts whose widgets were sent their size while held and have
        // not changed it since are laid out here.
        if (first && widget())
            for (QLayout* layout : widget()->findChildren<QLayout*>())
                layout->activate();
    }

private:
    // The first test keeps a tab that was shown once and then left from going back to the put-off
    // handling. The second leaves out a page that is not hidden, such as the tab in front when the
    // window opens, so that one is laid out as usual.
    bool unseen() const { return !shown_ && isHidden(); }
    void enableLayouts(bool enabled) {
        if (widget())
            for (QLayout* layout : widget()->findChildren<QLayout*>())
                layout->setEnabled(enabled);
    }

    // Set at the first show and not cleared again, even while another tab is in front.
    bool shown_ = false;
    // True from holdUntilShown to the first show, the span in which the page's layouts are
    // disabled.
    bool held_ = false;
    // Notes that the base class missed at least one resize, of the area itself or of its page,
    // which showEvent has to make up for.
    bool resizedUnseen_ = false;
};

// The index is the number behind "Check3_" in a field's name: Check3_0 is Mo, Check3_4 is Fr.
// Those numbers have to stay within 0 to 4, the length of this table.
const char* const kWeekdayTexts[] = {"Mo", "Di", "Mi", "Do", "Fr"};

// A settled account shows "0,00" like any other amount, not a bare "0".
const QString kSaldoPattern = QStringLiteral("#,##0.00;-#,##0.00");

QString detailText(const QVariant& value) {
    // A database NULL and a value that was not found both become empty text, so callers can put
    // the result straight into a box.
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

QColor detailColourOf(long bgr) {
    // Red sits in the lowest byte and blue in the third: 255 is pure red, 16711680 pure blue.
    // chooseRowColour packs its number in the same order, and the two have to stay in step.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void detailFillItems(QComboBox* combo, const QList<QPair<QString, int>>& items) {
    // Clearing first lets a list be filled again without doubling its entries. The number is
    // stored as item data, so that reading and presetting go by the number and depend neither on
    // the row nor on the language of the caption.
    combo->clear();
    for (const auto& [text, data] : items)
        combo->addItem(text, data);
}

} // namespace

// --- Building the window ----------------------------------------------------

frmDSDetail::frmDSDetail(QWidget* parent) : QDialog(parent) {
    // The order of the build steps is fixed by what they use: buildControls inserts tbSonstiges,
    // which buildToolbars makes; buildSidePanes fills tabs that buildControls creates; and
    // wireFieldRules looks up boxes by name, which have to exist by then.
    setObjectName(QStringLiteral("frmDSDetail"));
    setWindowTitle(lang("Kundenstammdaten", "dati del cliente"));
    buildToolbars();
    buildControls();
    Globales::SetFieldRange(control(QStringLiteral("Text7")), 0.0, 100.0); // "Prozentsatz"
    buildSidePanes();
    wireFieldRules();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(new ToolbarRows(tbDSDetail, this)); // every button within reach
    layout->addWidget(SSTabDS, 1);
    // Starts at 1 because the first tab is the one shown on opening. The cast relies on the pages
    // having been added in buildControls with a DetailPageScroller around them, and the loop has
    // to run after the side panes are built so that their layouts are held as well.
    for (int i = 1; i < SSTabDS->count(); ++i)
        static_cast<DetailPageScroller*>(SSTabDS->widget(i))->holdUntilShown();
    Globales::SelectAllOnFocus(this);
    designer_ = new DesignerChord(*this);
    new KeyPreview(*this, [this](QKeyEvent& key) { return previewKey(key); });
}

// The lists are compared first: if the class has been given other controls in the meantime, those
// stay bound.
frmDSDetail::~frmDSDetail() {
    // the class must not keep controls that die with the window
    if (customers_ && customers_->FormControls() == bound_)
        customers_->FormControls({});
}

void frmDSDetail::buildToolbars() {
    tbDSDetail = new QToolBar(this);
    tbDSDetail->setObjectName(QStringLiteral("tbDSDetail"));
    QList<ToolbarButton> buttons;
    for (const DetailButton& entry : kDetailButtons) {
        ToolbarButton button(entry.key, entry.caption, {},
                             [this, key = QString::fromLatin1(entry.key)] { Command(key); });
        button.toolTip = QString::fromUtf8(entry.tip);
        buttons.append(button);
    }
    // From here on a button is found by its key. setCustomerButtons, updateIndicators, previewKey
    // and Command work through this map and not through the toolbar.
    buttons_ = Globales::AddToolbarButtons(tbDSDetail, this, buttons);
    // F10: the letter templates; F3 and F5 get their menus from the
    // subsystems that own installations and findings.
    auto* templates = new QMenu(this);
    // The pair of nulls marks the separator. The second text of an entry is its command key, which
    // Command receives when the entry is chosen.
    const QPair<const char*, const char*> entries[] = {{"&Standardbrief", "STAN"},
                                                       {"&Eigene Word-Vorlage", "EIGE"},
                                                       {nullptr, nullptr},
                                                       {"&Andere Vorlagen", "ANDE"}};
    for (const auto& [text, key] : entries) {
        if (!text) {
            templates->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(key);
        QAction* action =
            templates->addAction(QString::fromUtf8(text), this, [this, name] { Command(name); });
        action->setObjectName(name);
    }
    Globales::SetButtonMenu(tbDSDetail, buttons_.value(QStringLiteral("F10")), templates);
    // These two menus are empty at this point. Whoever adds an entry has to set its object name to
    // the command key, because the one handler for the whole menu reads the command from there.
    for (const char* key : {"F3", "F5"}) {
        auto* menu = new QMenu(this);
        connect(menu, &QMenu::triggered, this, [this](QAction* entry) { Command(entry->objectName()); });
        Globales::SetButtonMenu(tbDSDetail, buttons_.value(QString::fromLatin1(key)), menu);
    }

    tbSonstiges = new QToolBar(this);
    tbSonstiges->setObjectName(QStringLiteral("tbSonstiges"));
    tbSonstiges->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const int pictureSize = style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    tbSonstiges->setIconSize(QSize(pictureSize, pictureSize));
    for (const Indicator& indicator : kIndicators) {
        const QString name = QString::fromLatin1(indicator.key);
        const QIcon picture = indicatorPicture(style(), indicator.picture, pictureSize);
        QAction* action = tbSonstiges->addAction(picture, QString::fromUtf8(indicator.tip));
        action->setObjectName(name);
        // Off until updateIndicators or showBalance finds something to point at. Command refuses a
        // key whose action is disabled, so an indicator that is off does not change the tab
        // either.
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, name] { Command(name); });
        buttons_.insert(name, action);
    }
}

// The up-down buttons of the position, counter and divisor boxes.
void frmDSDetail::addStepButtons(QHBoxLayout* row, const QString& name) {
    using CustomerDetailRules::Stepper;
    // Fields that are not in this table get no buttons, which is why buildControls can call this
    // for each labelled row without asking first.
    static const QHash<QString, Stepper> steppers = {
        {QStringLiteral("txtReihenfolge"), Stepper::Reihenfolge},
        {QStringLiteral("txtNichtAngetroffen"), Stepper::Zaehler},
        {QStringLiteral("txtVerweigert"), Stepper::Zaehler},
        {QStringLiteral("txtFeuerbeschau"), Stepper::Zaehler},
        {QStringLiteral("txtTeiler"), Stepper::Teiler}};
    if (!steppers.contains(name))
        return;
    const Stepper stepper = steppers.value(name);
    for (const bool up : {false, true}) {
        auto* step = new QToolButton(this);
        // The first three letters of the box name are dropped: txtTeiler gives updTeilerAb and
        // updTeilerAuf. showFirmControls puts the same names together to hide the buttons along
        // with their box, so both places have to change together.
        step->setObjectName(QStringLiteral("upd") + name.mid(3) +
                            (up ? QStringLiteral("Auf") : QStringLiteral("Ab")));
        step->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        // Each click starts from the text now in the box, so a number typed in between is carried
        // on. The new text goes in through setText and therefore sets off the same signals as
        // other changes made by code.
        connect(step, &QToolButton::clicked, this, [this, name, stepper, up] {
            QLineEdit* edit = box(name);
            edit->setText(CustomerDetailRules::SteppedValue(stepper, edit->text(), up));
        });
        row->addWidget(step);
    }
}

namespace {

// The fields of a tab, inside the tab's scroll area.
QWidget* detailTabPage(QTabWidget* tabs, int index) {
    // The index is the tab's place in TabCaptions. The cast holds because buildControls wraps each
    // page in a scroll area before the side panes ask for it.
    return static_cast<QScrollArea*>(tabs->widget(index))->widget();
}

// A frame that takes the whole width of its tab, shared with the tab's other
// such frames; the tab's two field columns stay empty and give way.
void addFillingFrame(QWidget* page, QWidget* frame) {
    // Entries 0 and 1 of this layout are the two field columns made in buildControls. With their
    // stretch at 0 and the frame's at 1 the width goes to the frame; two frames on one page, such
    // as the date lists on tab 5, share it evenly.
    auto* row = static_cast<QBoxLayout*>(page->layout());
    row->setStretch(0, 0);
    row->setStretch(1, 0);
    row->addWidget(frame, 1);
}

} // namespace

void frmDSDetail::buildControls() {
    SSTabDS = new QTabWidget(this);
    SSTabDS->setObjectName(QStringLiteral("SSTabDS"));
    QList<QWidget*> pages;
    // Tab t owns entries 2t and 2t + 1, left column first: tab 3 has entries 6 and 7.
    QList<QVBoxLayout*> columns; // two per tab
    for (const QString& caption : CustomerDetailFields::TabCaptions()) {
        auto* page = new QWidget(SSTabDS);
        auto* grid = new QHBoxLayout(page);
        for (int i = 0; i < 2; ++i) {
            auto* column = new QVBoxLayout;
            grid->addLayout(column, 1);
            columns << column;
        }
        Globales::AddScrollingTab(SSTabDS, page, caption, new DetailPageScroller(SSTabDS));
        pages << page;
    }
    // Made before the fields, but placed in the left column when the first address frame is asked
    // for, so its position on the page follows the order of the field table.
    SSTabAdresse = new QTabWidget(pages[0]);
    SSTabAdresse->setObjectName(QStringLiteral("SSTabAdresse"));

    QHash<QString, QFormLayout*> frames;
    QHash<QString, int> framesPerTab;
    // Returns the frame with this title on this tab and makes it at the first request, so the
    // order of requests is the order on the page. The title must match to the letter, umlauts
    // included; a different spelling would open a second frame.
    auto frameFor = [&](int tab, const QString& title) -> QFormLayout* {
        const QString key = QString::number(tab) + QLatin1Char('|') + title;
        if (QFormLayout* form = frames.value(key))
            return form;
        auto* frame = new QGroupBox(title, pages[tab]);
        // Characters that are not plain letters, digits or underscores drop out of the name:
        // "Telefon, Fax, E-Mail" gives fraTelefonFaxEMail. showFirmControls finds one of the
        // frames by such a name, so changing that frame's title breaks the lookup.
        static const QRegularExpression notInNames(QStringLiteral("\\W"));
        frame->setObjectName(QStringLiteral("fra") + QString(title).remove(notInNames));
        auto* form = new QFormLayout(frame);
        // These two frames become pages of the inner tab widget and are not counted below, so they
        // do not disturb the left and right placing of the others.
        if (tab == 0 &&
            (title == QLatin1String("Objektadresse") || title == QString::fromUtf8("Eigentümeradresse"))) {
            if (SSTabAdresse->count() == 0)
                columns[0]->addWidget(SSTabAdresse);
            SSTabAdresse->addTab(frame, title);
        } else {
            // The count goes up with each new frame and its remainder picks the column: a tab's
            // first and third frame go left, the second and fourth right. The second frame of tab
            // 2 lands in columns[5].
            columns[tab * 2 + (framesPerTab[QString::number(tab)]++ % 2)]->addWidget(frame);
        }
        frames.insert(key, form);
        return form;
    };
    // frames without bound controls that stand before bound ones
    frameFor(3, QStringLiteral("Anzeige der Infozeilen"));

    // The row of the latest field with a row of its own. A field without a label is put beside it,
    // so the order of the field table decides which boxes share a line.
    QHBoxLayout* lastRow = nullptr;
    for (const CustomerDetailFields::Field& field : CustomerDetailFields::All()) {
        QWidget* parent = pages[field.tab];
        QWidget* widget = nullptr;
        switch (field.kind) {
        case DetailKind::Text:
        case DetailKind::Hidden:
            widget = new QLineEdit(parent);
            break;
        case DetailKind::List:
            widget = new QComboBox(parent);
            break;
        case DetailKind::FreeList: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            widget = combo;
            break;
        }
        case DetailKind::Check: {
            // "Check3_" has seven characters, so the rest of the name is the weekday: Check3_2
            // gives 2 and the text "Mi". Other check boxes get -1 and show their own label.
            const int weekday =
                field.name.startsWith(QLatin1String("Check3_")) ? field.name.mid(7).toInt() : -1;
            widget = new QCheckBox(weekday >= 0 ? QString::fromLatin1(kWeekdayTexts[weekday]) : field.label,
                                   parent);
            break;
        }
        case DetailKind::Date:
            widget = new DateInput(parent);
            break;
        case DetailKind::Time:
            widget = new DateInput(parent, DateInput::Content::Time);
            break;
        case DetailKind::Rich:
            widget = new RtfTextEdit(parent);
            break;
        }
        widget->setObjectName(field.name);
        // The tag names the table, the column and the type letter the control stands for. For
        // column PLZ and a type letter T it would read DB;DS;PLZ;T.
        widget->setProperty("tag",
                            QStringLiteral("DB;DS;%1;%2").arg(field.column, QChar::fromLatin1(field.type)));
        if (!field.toolTip.isEmpty())
            widget->setToolTip(field.toolTip);
        controls_.insert(field.name, widget);
        // This list is what Load hands to clsDS. A control that is in controls_ alone can be found
        // by name but takes no part in the binding.
        bound_ << widget;
        // A hidden field is bound like the others and merely gets no row. lastRow is left
        // untouched, so a field without a label that follows still joins the visible row before
        // it.
        if (field.kind == DetailKind::Hidden) {
            widget->hide();
            continue;
        }
        QFormLayout* form = frameFor(field.tab, field.frame);
        // An ordinary check box carries its caption itself and gets a row without a label in
        // front. The weekday boxes show a short day text instead, so a label given in the field
        // table stands before their row, and those without one line up beside it.
        const bool checkOwnText =
            field.kind == DetailKind::Check && !field.name.startsWith(QLatin1String("Check3_"));
        // The frame was requested just above even when the field then joins the previous row, so a
        // field without a label should directly follow its partner of the same frame in the table.
        if (field.label.isEmpty() && !(field.kind == DetailKind::Rich) && lastRow && !checkOwnText) {
            lastRow->addWidget(widget);
            continue;
        }
        lastRow = new QHBoxLayout;
        lastRow->addWidget(widget);
        addStepButtons(lastRow, field.name);
        if (checkOwnText || field.kind == DetailKind::Rich) {
            form->addRow(lastRow);
        } else {
            auto* label = new QLabel(field.label, parent);
            // Besides passing the label's access key on to the box, the buddy is how
            // showFirmControls finds the label that has to disappear together with a box.
            label->setBuddy(widget);
            form->addRow(label, lastRow);
        }
    }

    // unbound controls beside the bound ones
    txtInfozeilen = new QPlainTextEdit(pages[3]);
    txtInfozeilen->setObjectName(QStringLiteral("txtInfozeilen"));
    txtInfozeilen->setReadOnly(true);
    frameFor(3, QStringLiteral("Anzeige der Infozeilen"))->addRow(txtInfozeilen);
    controls_.insert(txtInfozeilen->objectName(), txtInfozeilen);
    bound_ << txtInfozeilen; // clsDS fills it with the info lines

    txtSaldo = new QLineEdit(pages[2]);
    txtSaldo->setObjectName(QStringLiteral("txtSaldo"));
    txtSaldo->setReadOnly(true);
    lblOffenerSaldo = new QLabel(pages[2]);
    lblOffenerSaldo->setObjectName(QStringLiteral("lblOffenerSaldo"));
    QFormLayout* balance = frameFor(2, QStringLiteral("Offener Saldo"));
    balance->addRow(QStringLiteral("&Offener Saldo"), txtSaldo);
    balance->addRow(QStringLiteral("Offener Saldo:"), lblOffenerSaldo);
    lblVerarbeitung = new QLabel(QStringLiteral("-"), pages[2]);
    lblVerarbeitung->setObjectName(QStringLiteral("lblVerarbeitung"));
    frameFor(2, QStringLiteral("Tarif berechnet bis"))
        ->addRow(QStringLiteral("Verarbeitungskennzeichen:"), lblVerarbeitung);
    // Found by name but not added to bound_, so clsDS is not given this box. Its text comes from
    // showBalance, and NeuenKundenVorbereiten clears it by name.
    controls_.insert(txtSaldo->objectName(), txtSaldo);

    auto* counterHint =
        new QLabel(QStringLiteral("Hier können Sie zu Informationszwecken erfassen, wie oft der Kunde "
                                  "nicht angetroffen wurde bzw. wie oft er die Kehrung verweigert hat."),
                   pages[1]);
    counterHint->setWordWrap(true);
    frameFor(1, QString::fromUtf8("Zähler"))->addRow(counterHint);

    // small buttons
    auto* colourButton = new QPushButton(QStringLiteral("..."), pages[0]);
    colourButton->setObjectName(QStringLiteral("cmdZeilenfarbe"));
    frameFor(0, QStringLiteral("Kundennummer"))->addRow(colourButton);
    connect(colourButton, &QPushButton::clicked, this, &frmDSDetail::chooseRowColour);
    auto* code2Button = new QPushButton(QStringLiteral("..."), pages[0]);
    code2Button->setObjectName(QStringLiteral("cmdCode2"));
    frameFor(0, QStringLiteral("Code 2"))->addRow(code2Button);
    connect(code2Button, &QPushButton::clicked, this, &frmDSDetail::openCode2Chooser);
    auto* ownerButton = new QPushButton(QStringLiteral("..."), pages[0]);
    ownerButton->setObjectName(QStringLiteral("cmdEigentuemerHolen"));
    // Row 1 puts the button right below the first row of the frame instead of at its end.
    frameFor(0, QString::fromUtf8("Eigentümeradresse"))->insertRow(1, ownerButton);
    connect(ownerButton, &QPushButton::clicked, this, &frmDSDetail::pickOwnerCustomer);
    auto placePicker = [this](const QString& name, void (frmDSDetail::*slot)()) {
        auto* picker = new QToolButton(box(name));
        // The whole box name follows the prefix, so the button in txtAbhaengig is called
        // cmdtxtAbhaengig.
        picker->setObjectName(QStringLiteral("cmd") + name);
        picker->setText(QStringLiteral("..."));
        Globales::PlaceButtonInTextBox(picker, box(name));
        connect(picker, &QToolButton::clicked, this, slot);
    };
    placePicker(QStringLiteral("txtAbhaengig"), &frmDSDetail::pickHeadCustomer);
    placePicker(QStringLiteral("txtHolenVon"), &frmDSDetail::pickInvoiceCustomer);
    auto* termsButton = new QPushButton(QStringLiteral("..."), pages[2]);
    termsButton->setObjectName(QStringLiteral("cmdZB"));
    frameFor(2, QStringLiteral("Zahlungsbedingungen"))->addRow(termsButton);
    connect(termsButton, &QPushButton::clicked, this, &frmDSDetail::refillPaymentTerms);
    auto* journeymanButton = new QPushButton(QStringLiteral("..."), pages[1]);
    journeymanButton->setObjectName(QStringLiteral("cmdGeselle"));
    frameFor(1, QStringLiteral("Stammgeselle"))->addRow(journeymanButton);
    connect(journeymanButton, &QPushButton::clicked, this, &frmDSDetail::refillJourneymen);
    frameFor(1, QStringLiteral("Kehrtour"))
        ->addRow(new QPushButton(QStringLiteral("..."), pages[1])); // no action

    // Buttons of the address tools, prints and child windows: named by their
    // command key and run through Command.
    struct ActionButton {
        int tab;
        const char* frame;
        const char* text;
        const char* key;
    };
    // The digit at the end of the envelope and label keys names the address: 0 Objektadresse, 1
    // Eigentümeradresse, 2 Rechnungsadresse. Command has no branch for the keys in this table and
    // passes them to CustomerDetailHooks.
    const ActionButton actionButtons[] = {
        {0, "Objektadresse", ">", "BRIEFANREDE"},
        {0, "Objektadresse", "&Adresse kopieren", "ADRESSEKOPIEREN"},
        {0, "Objektadresse", "&Karte", "KARTE"},
        {0, "Objektadresse", "Kuvert", "KUVERT0"},
        {0, "Objektadresse", "Etikett", "ETIKETT0"},
        {0, "Eigentümeradresse", "Kuvert", "KUVERT1"},
        {0, "Eigentümeradresse", "Etikett", "ETIKETT1"},
        {2, "Rechnungsadresse", "Kuvert", "KUVERT2"},
        {2, "Rechnungsadresse", "Etikett", "ETIKETT2"},
        {0, "Telefon, Fax, E-Mail", "E-Mai&l", "EMAIL"},
        {0, "Telefon, Fax, E-Mail", "&www", "WWW"},
        {1, "Zeitbedarf", "&Zeitbedarf berechnen", "ZEITBEDARF"},
    };
    QHash<QString, QHBoxLayout*> actionRows;
    for (const ActionButton& entry : actionButtons) {
        const QString frame = QString::fromUtf8(entry.frame);
        // Taken by reference, so the row made below is stored in the map and the next button of
        // the same frame finds it. The three buttons of the telephone and object frames end up
        // side by side this way rather than in rows of their own.
        QHBoxLayout*& row = actionRows[QString::number(entry.tab) + frame];
        if (!row) {
            row = new QHBoxLayout;
            frameFor(entry.tab, frame)->addRow(row);
        }
        auto* button = new QPushButton(QString::fromUtf8(entry.text), pages[entry.tab]);
        const QString key = QString::fromLatin1(entry.key);
        button->setObjectName(key);
        // These buttons are not entered in buttons_, so the enabled test at the start of Command
        // does not hold them back.
        connect(button, &QPushButton::clicked, this, [this, key] { Command(key); });
        row->addWidget(button);
    }

    // the indicator bar and the contact persons on the first tab
    columns[1]->insertWidget(0, tbSonstiges);
    auto* contactFrame = new QGroupBox(QStringLiteral("Ansprechpartner"), pages[0]);
    auto* contactLayout = new QVBoxLayout(contactFrame);
    VSFlexGridAP = new QTableWidget(contactFrame);
    VSFlexGridAP->setObjectName(QStringLiteral("VSFlexGridAP"));
    auto* contactButtons = new QHBoxLayout;
    auto* addContact = new QPushButton(QStringLiteral("+"), contactFrame);
    addContact->setObjectName(QStringLiteral("cmdAPNeu"));
    auto* removeContact = new QPushButton(QStringLiteral("-"), contactFrame);
    removeContact->setObjectName(QStringLiteral("cmdAPLoeschen"));
    contactButtons->addWidget(addContact);
    contactButtons->addWidget(removeContact);
    contactButtons->addStretch();
    contactLayout->addLayout(contactButtons);
    contactLayout->addWidget(VSFlexGridAP);
    columns[1]->addWidget(contactFrame);
    // contacts_ is created in Load, so the handlers test for it and do nothing before that.
    connect(addContact, &QPushButton::clicked, this, [this] {
        if (contacts_)
            contacts_->ShowNeu();
    });
    connect(removeContact, &QPushButton::clicked, this, [this] {
        if (contacts_)
            contacts_->Loeschen();
    });
    connect(VSFlexGridAP, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (contacts_ && row >= 0)
            contacts_->ShowDetailFlex(row);
    });
    // Lets eventFilter see Enter before the table does and open the contact in the current row.
    VSFlexGridAP->installEventFilter(this);
}

void frmDSDetail::buildSidePanes() {
    // The tab numbers used in this method are places in TabCaptions. A caption inserted further up
    // would move these panes to other tabs, and the numbers in Command with them.
    QWidget* files = detailTabPage(SSTabDS, 4);
    auto* fileFrame = new QGroupBox(QStringLiteral("Verbundene Dateien"), files);
    fileFrame->setObjectName(QStringLiteral("fraDateien"));
    auto* fileLayout = new QVBoxLayout(fileFrame);
    auto* fileHint = new QLabel(
        lang("Mit einem Doppelklick auf eine Datei wird die Datei mit dem dazugehörigen Programm "
             "geöffnet. Sie können Dateien auch per Drag&Drop vom Dateimanager hinzufügen.",
             "Con un doppio clic il file viene aperto con il programma associato. I file si possono "
             "aggiungere anche trascinandoli dal file manager."),
        fileFrame);
    fileHint->setWordWrap(true);
    fileLayout->addWidget(fileHint);
    lvDateien = new QTreeWidget(fileFrame);
    lvDateien->setObjectName(QStringLiteral("lvDateien"));
    lvDateien->setColumnCount(2);
    lvDateien->setHeaderLabels({QStringLiteral("Dateiname"), QStringLiteral("Pfad")});
    lvDateien->setRootIsDecorated(false);
    lvDateien->setAcceptDrops(true);
    // Drags over an item view are delivered to its viewport, so a filter on the tree itself would
    // not see them.
    lvDateien->viewport()->installEventFilter(this);
    fileLayout->addWidget(lvDateien);
    auto* fileButtons = new QHBoxLayout;
    auto* addFile = new QPushButton(lang("Datei &hinzufügen", "&Aggiungi file"), fileFrame);
    auto* removeFile = new QPushButton(lang("Datei &entfernen", "&Rimuovi file"), fileFrame);
    fileButtons->addWidget(addFile);
    fileButtons->addWidget(removeFile);
    fileButtons->addStretch();
    fileLayout->addLayout(fileButtons);
    addFillingFrame(files, fileFrame);
    connect(lvDateien, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { openFileItem(item->text(1)); });
    connect(addFile, &QPushButton::clicked, this, [this] {
        // A link is stored under the customer's ID. With no customer, or one not saved yet, there
        // is nothing to link to and the file dialog does not open.
        const long id = customers_ ? customers_->KundeID() : 0;
        if (id == 0 || neu_ || !files_)
            return;
        const QString path = Interaction::current().openFileName(lang("Datei verbinden", "Collega file"),
                                                                 QString(), QString());
        if (path.isEmpty())
            return;
        // A result of 0 means that nothing was linked, and the list stays as it is. Otherwise it
        // is read again, which also brings the files indicator up to date.
        if (CustomerFileLinks::DateiHinzufuegen(*files_, id, path) != 0)
            refreshFiles();
    });
    connect(removeFile, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem* item = lvDateien->currentItem();
        if (!item || !files_)
            return;
        // The item's data is a text with one character in front of the number: x17 gives 17. The
        // link is deleted before the item, as the number is read from the item.
        files_->Delete(item->data(0, Qt::UserRole).toString().mid(1).toLong());
        // Deleting an item also takes it out of the tree. The indicators have to be updated
        // afterwards because they go by the number of items left.
        delete item;
        updateIndicators();
    });

    QWidget* dates = detailTabPage(SSTabDS, 5);
    auto addListFrame = [](QWidget* page, const QString& title, const QString& name, QStringList headers) {
        auto* frame = new QGroupBox(title, page);
        auto* layout = new QVBoxLayout(frame);
        auto* list = new QTreeWidget(frame);
        list->setObjectName(name);
        list->setColumnCount(static_cast<int>(headers.size()));
        list->setHeaderLabels(headers);
        list->setRootIsDecorated(false);
        layout->addWidget(list);
        addFillingFrame(page, frame);
        return list;
    };
    lvKehrtourDatum =
        addListFrame(dates, QStringLiteral("Plantermine (Kehrtourtermine)"),
                     QStringLiteral("lvKehrtourDatum"), {QStringLiteral("Monat"), QStringLiteral("Datum")});
    lvSollDatum =
        addListFrame(dates, QStringLiteral("Soll-Termine (Terminplanung)"), QStringLiteral("lvSollDatum"),
                     {QStringLiteral("Monat"), QStringLiteral("Datum")});

    QWidget* ekk = detailTabPage(SSTabDS, 6);
    auto* ekkFrame = new QGroupBox(QStringLiteral("Elektronische Kehrkartei Informationen"), ekk);
    ekkFrame->setObjectName(QStringLiteral("fraEKK"));
    auto* ekkLayout = new QVBoxLayout(ekkFrame);
    auto* general = new QGroupBox(QStringLiteral("Allgemeine Informationen"), ekkFrame);
    general->setObjectName(QStringLiteral("fraEKKAllgemein"));
    auto* generalLayout = new QHBoxLayout(general);
    for (const auto& [text, key] : {std::pair{"Anmerkungen drucken", "ANMERKUNGENDRUCKEN"},
                                    std::pair{"Leistungsnachweis", "LEISTUNGSNACHWEIS"},
                                    std::pair{"Aktuelle Leistungen", "AKTUELLELEISTUNGEN"},
                                    std::pair{"Letzte Anmerkung drucken", "LETZTEANMERKUNG"}}) {
        auto* button = new QPushButton(QString::fromUtf8(text), general);
        const QString name = QString::fromLatin1(key);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, [this, name] { Command(name); });
        generalLayout->addWidget(button);
    }
    generalLayout->addStretch();
    auto* notes = new QGroupBox(QStringLiteral("Anmerkungen"), ekkFrame);
    auto* notesLayout = new QVBoxLayout(notes);
    VSFlexGridSignatur = new QTableWidget(notes);
    VSFlexGridSignatur->setObjectName(QStringLiteral("VSFlexGridSignatur"));
    VSFlexGridSignatur->setEditTriggers(QAbstractItemView::NoEditTriggers);
    notesLayout->addWidget(VSFlexGridSignatur);
    ekkLayout->addWidget(general);
    ekkLayout->addWidget(notes, 1);
    addFillingFrame(ekk, ekkFrame);

    QWidget* sketch = detailTabPage(SSTabDS, 8);
    auto* sketchFrame = new QGroupBox(QStringLiteral("Skizze"), sketch);
    sketchFrame->setObjectName(QStringLiteral("fraSkizze"));
    auto* sketchLayout = new QVBoxLayout(sketchFrame);
    auto* sketchButtons = new QHBoxLayout;
    for (const auto& [text, key] : {std::pair{"Skizze &bearbeiten", "SKIZZEBEARBEITEN"},
                                    std::pair{"Skizze &drucken", "SKIZZEDRUCKEN"}}) {
        auto* button = new QPushButton(QString::fromUtf8(text), sketchFrame);
        const QString name = QString::fromLatin1(key);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, [this, name] { Command(name); });
        sketchButtons->addWidget(button);
    }
    sketchButtons->addStretch();
    sketchLayout->addLayout(sketchButtons);
    sketchView = new CustomerSketchView(sketchFrame);
    sketchLayout->addWidget(sketchView, 1);
    addFillingFrame(sketch, sketchFrame);
}

// --- Lookups --------------------------------------------------------------------

QWidget* frmDSDetail::control(const QString& name) const {
    // An unknown name gives null. The three lookups below pass that on and also give null when the
    // control is of another kind, so a caller that uses the result directly depends on the name
    // and kind in the field table.
    return controls_.value(name);
}
QLineEdit* frmDSDetail::box(const QString& name) const {
    return qobject_cast<QLineEdit*>(control(name));
}
QComboBox* frmDSDetail::combo(const QString& name) const {
    return qobject_cast<QComboBox*>(control(name));
}
QCheckBox* frmDSDetail::check(const QString& name) const {
    return qobject_cast<QCheckBox*>(control(name));
}
QAction* frmDSDetail::button(const QString& key) const {
    return buttons_.value(key);
}

void frmDSDetail::BaseObject(clsDS* customers) {
    // Kept as a plain pointer; the window does not delete the object. It has to live as long as
    // the window uses it, as the destructor still asks it for its controls.
    customers_ = customers;
}
void frmDSDetail::Neu(bool isNew) {
    // Load reads this to choose between an empty form and the current customer. Later
    // KundeSpeichern and done change it themselves.
    neu_ = isNew;
}
bool frmDSDetail::Neu() const {
    return neu_;
}

// --- Loading ----------------------------------------------------------------------

void frmDSDetail::fillFixedLists() {
    // The numbers are what the rest of the window reads through currentData. Load fills these
    // lists before the record is shown, so that its values find their entries.
    detailFillItems(combo(QStringLiteral("Combo1")), {{QStringLiteral("[Keine Angabe]"), 0},
                                                      {QStringLiteral("Kleinwohnhaus"), 1},
                                                      {QStringLiteral("Mehrfamilienwohnhaus"), 2},
                                                      {QStringLiteral("Bauernhaus"), 3},
                                                      {QStringLiteral("Gewerbebetrieb"), 4},
                                                      {QStringLiteral("Wohnhaus und Gewebe"), 5},
                                                      {QStringLiteral("Sonstiges"), 6}});
    for (const char* name : {"cmbBrennstoffEinzel", "cmbBrennstoffZentral"}) {
        QComboBox* fuel = combo(QString::fromLatin1(name));
        detailFillItems(fuel, {{QStringLiteral("Sonstige"), 0},
                               {QString::fromUtf8("Öl"), 1},
                               {QStringLiteral("Fest"), 2},
                               {QStringLiteral("Gas"), 3},
                               {QString::fromUtf8("Fernwärme"), 4},
                               {QStringLiteral("Elektro"), 5}});
        fuel->setCurrentIndex(0);
    }
    detailFillItems(
        combo(QStringLiteral("cmbOrtsklasse")),
        {{QStringLiteral("1 - A"), 1}, {QStringLiteral("2 - B"), 2}, {QStringLiteral("3 - C"), 3}});
    QList<QPair<QString, int>> counts;
    // From here on row and value differ: row 5 holds 6 and row 6 holds 12. An entry has to be
    // looked up by its data and not by its row.
    for (int count : {0, 1, 2, 3, 4, 6, 12})
        counts.append({QString::number(count), count});
    detailFillItems(combo(QStringLiteral("cmbAkonto")), counts);
    detailFillItems(combo(QStringLiteral("cmbSprache")),
                    {{QStringLiteral("0 - Deutsch"), 0}, {QStringLiteral("1 - Italienisch"), 1}});
    for (const char* name : {"cmbTitel", "cmbRechTitel", "cmbEigentuemerTitel"})
        Globales::FillSalutationList(combo(QString::fromLatin1(name)));
}

void frmDSDetail::fillLanguageLists() {
    // Captions follow the language while the numbers are the same in both, so a choice made in
    // Italian reads back correctly in German. Load calls this after the controls have been
    // localized.
    detailFillItems(combo(QStringLiteral("cmbAbrechnung")),
                    {{lang("0 - Detailliert", "0 - Dettagliato"), 0},
                     {lang("1 - Akontierung", "1 - Acconti"), 1},
                     {lang("2 - Akont. mit Endabrechnung", "2 - Acconti (cont. finale)"), 2}});
    detailFillItems(combo(QStringLiteral("cmbFormular")),
                    {{lang("0 - Bankeinzug", "0 - ELBA (dischetti)"), 0},
                     {lang("1 - Zahlschein", "1 - Bollettino"), 1},
                     {lang("2 - A4-Rechnung", "2 - Fattura A4"), 2}});
    detailFillItems(combo(QStringLiteral("cmbGewerbePrivat")),
                    {{lang("0 - Privat", "0 - Privato"), 0}, {lang("1 - Gewerbe", "1 - Commerciale"), 1}});
}

void frmDSDetail::fillReferenceLists() {
    for (const char* name : {"cmbZBRFK", "cmbZBArtikel"}) {
        clsZB terms;
        terms.SetContainer(combo(QString::fromLatin1(name)));
        terms.FillContainer();
    }
    clsGS journeymen;
    // Has to be set before the list is filled. refillJourneymen sets it likewise, so that filling
    // the list again offers the same entries.
    journeymen.LeerEintragErlauben = false;
    journeymen.SetContainer(combo(QStringLiteral("cmbGeselle")));
    journeymen.FillContainer();
    clsBehoerde authorities;
    authorities.SetContainer(combo(QStringLiteral("cmbBehoerde")));
    authorities.FillContainer();
    QComboBox* tours = combo(QStringLiteral("cmbKehrtour"));
    tours->clear();
    try {
        clsDatabase db;
        RecordsetPtr rows = db.GetConnection().OpenForwardOnly(
            QStringLiteral("SELECT ID, KurzBez, Bezeichnung FROM Kehrtour ORDER BY KurzBez;"));
        // The caption joins the short and the long name, and the ID goes in as item data. A NULL
        // in either name leaves that side of the dash empty.
        for (; !rows->Eof(); rows->MoveNext())
            tours->addItem(detailText(rows->Value(1)) + QStringLiteral(" - ") + detailText(rows->Value(2)),
                           rows->Value(0).toLongLong());
    } catch (const AppError&) {
        // a missing source leaves the list empty; saving reports the gap
    }
}

void frmDSDetail::showFirmControls() {
    const CustomerDetailEditor::Firm& firm = editor_->firm();
    // The window's labels and buttons looked up once for all rows.
    const QList<QLabel*> labels = findChildren<QLabel*>();
    const QList<QToolButton*> buttons = findChildren<QToolButton*>();
    // Shows or hides a box together with the labels that have it as their buddy and its up-down
    // buttons. A box without such buttons simply matches none of the names, so the same call
    // serves for check boxes and lists.
    auto showRow = [&](const QString& name, bool visible) {
        QWidget* widget = control(name);
        widget->setVisible(visible);
        for (QLabel* label : labels)
            if (label->buddy() == widget)
                label->setVisible(visible);
        const QString stepName = QStringLiteral("upd") + name.mid(3);
        for (QToolButton* step : buttons)
            if (step->objectName() == stepName + QLatin1String("Auf") ||
                step->objectName() == stepName + QLatin1String("Ab"))
                step->setVisible(visible);
    };
    showRow(QStringLiteral("chkHauptNeben"), firm.bundesland == 4);
    if (auto* frame = findChild<QGroupBox*>(QStringLiteral("fraSteuernummerSprache"))) {
        frame->setVisible(firm.land == 1);
        frame->setEnabled(firm.land == 1);
    }
    // Hiding this list has an effect beyond its looks: Entries reports whether it is hidden, and
    // the editor gets that along with the choice when saving.
    showRow(QStringLiteral("cmbGewerbePrivat"), firm.bundesland == 6 || firm.land == 1);
    const bool divisor =
        firm.bundesland == 3 || firm.bundesland == 4 || firm.bundesland == 5 || firm.bundesland == 7;
    showRow(QStringLiteral("txtTeiler"), divisor);
}

void frmDSDetail::Load() {
    // While this is set, a changed name does not produce a match code and leaving a box does not
    // start its check, since the values come from code and not from the user.
    loading_ = true;
    autoComplete_ = new clsAutoComplete(this);
    autoComplete_->OnlyAllowList = false;
    autoComplete_->SetUseDropDownList(true);
    fillFixedLists();
    Globales::SetHelpTopic(this, 81);
    // The first opening shows the tabs' two columns side by side; the stored
    // place wins afterwards, and both are fitted into the screen.
    resize(980, 720);
    Globales::RestoreWindowPos(this);
    contacts_ = std::make_unique<clsAP>();
    files_ = std::make_unique<clsDatei>();
    {
        clsFS firm;
        // Read before a customer is shown, because showBalance chooses between the euro and the
        // schilling amount by this text and showBalanceLabel puts it in front.
        currencyText_ = firm.AngezeigteWaehrung();
    }
    Globales::LocalizeControls(Globales::ControlsOf(this));
    Globales::TabAccessKeysWin(this);
    fillLanguageLists();
    fillReferenceLists();
    // Without a class there is nothing to show. The closing is left to the event loop so that it
    // happens after Load has returned; editor_ is still null then, so Geaendert reports no change.
    if (!customers_) {
        loading_ = false;
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Needed from this point on: showFirmControls and presetNewCustomer read the firm's data from
    // it, and the handler of txtAbhaengig sets its flag there.
    editor_ = std::make_unique<CustomerDetailEditor>(*customers_, CustomerDetailEditor::ReadFirm());
    showFirmControls();
    // The controls have to be handed over before FillNeu or FillForm runs, since those are given
    // no controls of their own.
    customers_->FormControls(bound_);
    editor_->Neu = neu_;
    if (neu_) {
        customers_->FillNeu();
        // The customer number can be typed for a new customer alone. For one on file it is locked
        // here and again after saving.
        box(QStringLiteral("txtKNR"))->setReadOnly(false);
        setCustomerButtons(false);
        presetNewCustomer();
    } else {
        box(QStringLiteral("txtKNR"))->setReadOnly(true);
        setCustomerButtons(true);
        customers_->FillForm();
        KundeRefresh();
    }
    SSTabDS->setCurrentIndex(0);
    try {
        autoComplete_->QueryFields({QStringLiteral("DS"), QStringLiteral("Ort"), QStringLiteral("RechOrt"),
                                    QStringLiteral("PLZ"), QStringLiteral("RPLZ")});
    } catch (const AppError&) {
        // the type-ahead stays empty
    }
    SSTabAdresse->setCurrentIndex(0);
    loading_ = false;
    updateCaption();
    updateIndicators();
    // Typing starts where it is wanted: the number of a new customer, the
    // name of one on file.
    box(neu_ ? QStringLiteral("txtKNR") : QStringLiteral("txtName"))->setFocus();
    // Comes last, so that the values set by loading and presetting count as the unchanged state
    // and closing at once asks nothing.
    rememberShownFields();
}

void frmDSDetail::rememberShownFields() {
    unsaved_.Remember();
}

bool frmDSDetail::Geaendert() const {
    // Before Load has made the editor the answer is no, because no state has been remembered yet
    // that a comparison could use.
    return editor_ && unsaved_.Changed();
}

void frmDSDetail::reject() {
    // Esc and the window's close button both lead through here in a QDialog, so neither gets past
    // the question about unsaved changes. If the user stays, nothing at all happens and the window
    // remains as it was.
    if (unsaved_.MayLeave(Geaendert()))
        QDialog::reject();
}

void frmDSDetail::presetNewCustomer() {
    clsFS firm;
    auto firmValue = [&firm](const char* column) -> QVariant {
        // A column that does not exist gives an invalid value, which detailText turns into empty
        // text, so a missing account leaves its box empty.
        const std::optional<Field> field = firm.FeldByName(QString::fromLatin1(column));
        return field ? field->Value : QVariant();
    };
    const QPair<const char*, const char*> accounts[] = {
        {"txtKontoArtikelErloese", "Konto_ErloeseArtikel"},
        {"txtKontoArtikelForderung", "Konto_KundenForderungenArtikel"},
        {"txtKontoRFKErloese", "Konto_ErloeseDienstleistungen"},
        {"txtKontoRFKForderung", "Konto_Kundenforderungen"}};
    for (const auto& [name, column] : accounts)
        box(QString::fromLatin1(name))->setText(detailText(firmValue(column)));
    box(QStringLiteral("txtTeiler"))->setText(QStringLiteral("1"));
    for (const char* name : {"cmbAbrechnung", "cmbBehoerde", "cmbGewerbePrivat", "cmbGeselle", "cmbZBArtikel",
                             "cmbZBRFK", "cmbSprache", "cmbKehrtour", "cmbOrtsklasse", "cmbAkonto"}) {
        QComboBox* list = combo(QString::fromLatin1(name));
        // The first entry is a starting point that the firm's defaults further down replace where
        // they are set. An empty list gets -1, no selection.
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    }
    const int bundesland = editor_->firm().bundesland;
    QComboBox* form = combo(QStringLiteral("cmbFormular"));
    // The number 2 is the A4 invoice and 1 the payment slip. findData turns the number into a row,
    // so this does not depend on the order of the list. A StandardFormular of the firm can still
    // override it below.
    form->setCurrentIndex(form->findData(bundesland == 10 || bundesland == 11 ? 2 : 1));
    check(QStringLiteral("chkMahnen"))->setChecked(true);
    const QPair<const char*, const char*> defaults[] = {{"cmbAkonto", "StandardAkontoIntervall"},
                                                        {"cmbFormular", "StandardFormular"},
                                                        {"cmbOrtsklasse", "StandardOrtsklasse"},
                                                        {"cmbAbrechnung", "StandardAbrechnungsart"}};
    for (const auto& [name, column] : defaults) {
        const std::optional<double> setting = Globales::ReadNumber(firmValue(column));
        // No setting, or a negative one, keeps the choice made above.
        if (!setting || *setting < 0)
            continue;
        QComboBox* list = combo(QString::fromLatin1(name));
        // The setting arrives as a double, so 2.0 becomes 2. A number the list does not offer,
        // such as 5 for cmbAkonto, gives -1 and the choice made above stays.
        const int index = list->findData(static_cast<int>(std::llround(*setting)));
        if (index >= 0)
            list->setCurrentIndex(index);
    }
    const QPair<const char*, const char*> ticks[] = {{"chkDatumErforderlich", "IstDatumErforderlich"},
                                                     {"chkKehrplan", "KehrplanZuschicken"},
                                                     {"chkKehrplanREAdresse", "KehrplanREADR"},
                                                     {"chkKehrkarteiDrucken", "KehrkarteiDrucken"},
                                                     {"chkREdruckenAbbucher", "RechnungBeiAbbucher"}};
    // Anything other than zero ticks the box, so -1 counts as yes just like 1. A missing value
    // leaves the box unticked.
    for (const auto& [name, column] : ticks)
        check(QString::fromLatin1(name))
            ->setChecked(Globales::ReadNumber(firmValue(column)).value_or(0) != 0);
}

void frmDSDetail::setCustomerButtons(bool enabled) {
    for (const char* key : kCustomerBoundKeys)
        button(QString::fromLatin1(key))->setEnabled(enabled);
}

// --- Field rules ------------------------------------------------------------------

void frmDSDetail::wireFieldRules() {
    QLineEdit* name = box(QStringLiteral("txtName"));
    // For a new customer the match code follows the name with each letter typed. For one on file
    // it is not touched here but in LeaveName, once the box is left.
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (neu_ && !loading_)
            box(QStringLiteral("txtMatch"))->setText(CustomerDetailRules::MatchcodeOf(text));
    });
    for (const char* caption : {"txtKNR", "txtName", "txtName2"})
        connect(box(QString::fromLatin1(caption)), &QLineEdit::textChanged, this,
                &frmDSDetail::updateCaption);
    for (const char* mark : {"txtFakturJahr", "txtFakturaMonat", "txtTarifJahr", "txtTarifMonat"})
        connect(box(QString::fromLatin1(mark)), &QLineEdit::textChanged, this,
                &frmDSDetail::showProcessingMarks);
    connect(box(QStringLiteral("txtZeilenfarbe")), &QLineEdit::textChanged, this,
            &frmDSDetail::showRowColour);
    // The label and the colours depend on the text itself, so whatever writes or clears txtSaldo
    // updates them without a further call.
    connect(txtSaldo, &QLineEdit::textChanged, this, &frmDSDetail::showBalanceLabel);
    // Text set by code counts as a change as well. That is wanted for the picker of the head
    // customer, and it is why KundeSpeichern clears the flag after it has written the box itself.
    connect(box(QStringLiteral("txtAbhaengig")), &QLineEdit::textChanged, this, [this] {
        if (editor_)
            editor_->dependencyChanged = true;
    });
    connect(check(QStringLiteral("Check2")), &QCheckBox::toggled, this, &frmDSDetail::updateIndicators);
    for (const char* indicator : {"txtRechName", "txtEigentuemerName"})
        connect(box(QString::fromLatin1(indicator)), &QLineEdit::textChanged, this,
                &frmDSDetail::updateIndicators);
    // The signal comes whenever the info lines are replaced, on loading and paging alike. The beep
    // needs a customer on file with lines to read, and Remind has to agree.
    connect(txtInfozeilen, &QPlainTextEdit::textChanged, this, [this] {
        updateIndicators();
        if (!txtInfozeilen->toPlainText().isEmpty() && customers_ && !neu_ && customers_->Remind())
            QApplication::beep();
    });
    connect(combo(QStringLiteral("cmbFormular")), &QComboBox::currentIndexChanged, this, [this] {
        // Without a selection currentData is invalid and reads as 0, the number of the bank
        // transfer entry. The index test keeps that from being taken for a choice.
        const bool bank = combo(QStringLiteral("cmbFormular"))->currentData().toInt() == 0 &&
                          combo(QStringLiteral("cmbFormular"))->currentIndex() >= 0;
        // The colours are borrowed from other boxes: with bank transfer the two bank boxes look
        // like txtKNR, otherwise like txtVorname. A change to those two boxes' colours therefore
        // shows here too.
        const QPalette colours =
            (bank ? box(QStringLiteral("txtKNR")) : box(QStringLiteral("txtVorname")))->palette();
        for (const char* name : {"txtBLZ", "txtKTO"})
            box(QString::fromLatin1(name))->setPalette(colours);
    });
    // The four place and postcode boxes are watched for the type-ahead on entering them, the
    // others for the checks on leaving them. Both are done in eventFilter.
    for (const char* watched :
         {"txtKNR", "txtName", "txtFakturJahr", "txtFakturaMonat", "txtTarifJahr", "txtTarifMonat",
          "txtReihenfolge", "txtOrt", "txtPLZ", "txtRechOrt", "txtRechPLZ"})
        box(QString::fromLatin1(watched))->installEventFilter(this);
}

bool frmDSDetail::LeaveKNR() {
    // The result tells eventFilter whether the focus may go; false brings it back to the box. For
    // a customer on file and for an empty number it may go.
    QLineEdit* knr = box(QStringLiteral("txtKNR"));
    Globales::ReplaceApostrophe(knr);
    if (!neu_ || !editor_ || knr->text().trimmed().isEmpty())
        return true;
    // Passed by reference: when the editor answers Proposed, the number it would like instead is
    // in this variable and is put into the box.
    QString number = knr->text().trimmed();
    switch (editor_->CheckNewNumber(number)) {
    case CustomerDetailEditor::NumberCheck::KeepFocus:
        return false;
    case CustomerDetailEditor::NumberCheck::Proposed:
        knr->setText(number);
        return true;
    case CustomerDetailEditor::NumberCheck::Accepted:
        break;
    }
    return true;
}

void frmDSDetail::LeaveName() {
    // For a new customer the match code has already followed the typing.
    if (neu_ || !editor_)
        return;
    QLineEdit* match = box(QStringLiteral("txtMatch"));
    // The editor gets both the name and the present match code and returns the text to show, so
    // the decision whether to replace the old code is its own.
    match->setText(editor_->MatchcodeAfterName(box(QStringLiteral("txtName"))->text(), match->text()));
}

bool frmDSDetail::LeaveMarkBox(QLineEdit* edit) {
    const QString name = edit->objectName();
    Globales::NumberRange range;
    // The limits are chosen by the end of the box name. Years run from 1990 to ten years ahead, so
    // in 2025 up to 2035; months from 0 to 12. The remaining box, txtReihenfolge, takes 0 to
    // 32767.
    if (name.endsWith(QLatin1String("Jahr"))) {
        range = {false, 1990, Clock::today().year() + 10, QStringLiteral("0000")};
    } else if (name.endsWith(QLatin1String("Monat"))) {
        range = {false, 0, 12, QStringLiteral("00")};
    } else {
        range = {false, 0, 32767, QStringLiteral("0")};
    }
    LineEditBox checked(*edit);
    // A true result means the entry was refused. The false returned then makes eventFilter put the
    // focus back into the box.
    if (Globales::ValidateIntegerField(checked, range))
        return false;
    if (!editor_)
        return true;
    // Month and year are checked as a pair, whichever of the two was left, so the second value
    // comes from its box as it stands.
    if (name == QLatin1String("txtFakturJahr") || name == QLatin1String("txtFakturaMonat"))
        editor_->CheckInvoicedUpTo(box(QStringLiteral("txtFakturaMonat"))->text(),
                                   box(QStringLiteral("txtFakturJahr"))->text());
    else if (name.startsWith(QLatin1String("txtTarif")))
        editor_->CheckTariffUpTo(box(QStringLiteral("txtTarifMonat"))->text(),
                                 box(QStringLiteral("txtTarifJahr"))->text());
    return true;
}

bool frmDSDetail::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvDateien->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent is derived from QDragMoveEvent, so one cast serves both. Returning
            // true keeps the tree's own drag handling out of it.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            drag->setAccepted(!droppableFiles(drag->mimeData()).isEmpty());
            if (drag->isAccepted())
                drag->setDropAction(Qt::CopyAction);
            // Also returned when the drag is refused, so that the tree does not accept on its own
            // what droppableFiles turned down.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            drop->setAccepted(!droppableFiles(drop->mimeData()).isEmpty());
            if (drop->isAccepted()) {
                // Copying is set so that the program the file comes from does not take the drop
                // for a move and remove its file.
                drop->setDropAction(Qt::CopyAction);
                dropFiles(drop->mimeData());
            }
            return true;
        }
    }
    if (watched == VSFlexGridAP && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter together with Shift, Ctrl or Alt goes on to the usual handling. Plain Enter is
        // used up even when no row is selected.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            if (contacts_ && VSFlexGridAP->currentRow() >= 0)
                contacts_->ShowDetailFlex(VSFlexGridAP->currentRow());
            return true;
        }
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // There is one type-ahead object for the four boxes, so it is moved to whichever gets the
    // focus. It exists from Load on.
    if (edit && event->type() == QEvent::FocusIn && autoComplete_) {
        const QString name = edit->objectName();
        if (name == QLatin1String("txtOrt") || name == QLatin1String("txtPLZ") ||
            name == QLatin1String("txtRechOrt") || name == QLatin1String("txtRechPLZ"))
            autoComplete_->SetAutoCompleteTextbox(edit);
    }
    if (edit && event->type() == QEvent::FocusOut && !loading_) {
        const QString name = edit->objectName();
        // The questions of these boxes come when the user leaves them, not
        // when a message or another window takes the focus for a moment.
        const bool leftByUser = leftByTheUser(static_cast<QFocusEvent*>(event)->reason());
        // LeaveKNR and LeaveName depend on the reason for the focus change, while LeaveMarkBox
        // runs whatever the reason. The name tests use the common beginning txtFaktur because the
        // two boxes are spelled differently, txtFakturJahr and txtFakturaMonat.
        bool keep = false;
        if (name == QLatin1String("txtKNR"))
            keep = leftByUser && !LeaveKNR();
        else if (name == QLatin1String("txtName") && leftByUser)
            LeaveName();
        else if (name.startsWith(QLatin1String("txtFaktur")) || name.startsWith(QLatin1String("txtTarif")) ||
                 name == QLatin1String("txtReihenfolge"))
            keep = !LeaveMarkBox(edit);
        // The focus is moving at this moment, so it is brought back once the event loop runs again
        // and the change is complete. With the box as context the call is dropped if the box has
        // been destroyed by then.
        if (keep)
            QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}

// --- Display --------------------------------------------------------------------------

void frmDSDetail::updateCaption() {
    // The separators stand even when a name is empty, so with just the number 120 the German title
    // ends in "120", two blanks and a comma. The street alone brings its own comma and is left out
    // when empty.
    QString caption = lang("Kundenstammdaten Kunde: ", "dati del cliente: ") + QLatin1Char(' ') +
                      box(QStringLiteral("txtKNR"))->text() + QLatin1Char(' ') +
                      box(QStringLiteral("txtName"))->text() + QLatin1Char(' ') +
                      box(QStringLiteral("txtVorname"))->text() + QStringLiteral(", ") +
                      box(QStringLiteral("txtName2"))->text();
    const QString street = box(QStringLiteral("txtStrasse"))->text();
    if (!street.isEmpty())
        caption += QStringLiteral(", ") + street;
    setWindowTitle(caption);
    if (designer_ && designer_->Armed())
        designer_->Arm(); // the prefix stays while the designer is armed
}

void frmDSDetail::updateIndicators() {
    // The state is read from the controls and not from the record, so the indicators follow the
    // user's typing before anything is saved. SALDO is missing here because showBalance sets it.
    button(QStringLiteral("INFO"))->setEnabled(!txtInfozeilen->toPlainText().isEmpty());
    button(QStringLiteral("RECH"))->setEnabled(!box(QStringLiteral("txtRechName"))->text().isEmpty());
    button(QStringLiteral("EIGENTUEMER"))
        ->setEnabled(!box(QStringLiteral("txtEigentuemerName"))->text().isEmpty());
    button(QStringLiteral("DATEIEN"))->setEnabled(lvDateien->topLevelItemCount() > 0);
    button(QStringLiteral("BARZAHLER"))->setEnabled(check(QStringLiteral("Check2"))->isChecked());
}

void frmDSDetail::showBalance() {
    if (!customers_)
        return;
    const CustomerHooks::Balances balance =
        CustomerHooks::BalanceOf(customers_->database().GetConnection(), customers_->KundeID());
    if (currencyText_ != QLatin1String("EUR")) {
        txtSaldo->setText(Globales::Format(balance.schilling, kSaldoPattern));
    } else {
        txtSaldo->setText(Globales::Format(balance.euro, kSaldoPattern));
        // Rounded to cents first, so that a remainder of 0.004 from adding up amounts counts as
        // settled.
        button(QStringLiteral("SALDO"))->setEnabled(Globales::RoundTo(balance.euro, 2) != 0.0);
    }
}

void frmDSDetail::showBalanceLabel() {
    // Works from the text of the box and not from the amount behind it. Empty or unreadable text
    // counts as 0, which shows as 0,00 in black; amounts above zero are red, negative ones black.
    const double amount = Globales::ReadNumberText(txtSaldo->text()).value_or(0.0);
    lblOffenerSaldo->setText(currencyText_ + QLatin1Char(' ') + Globales::Format(amount, kSaldoPattern));
    const QString colour = amount > 0 ? QStringLiteral("color: red;") : QStringLiteral("color: black;");
    lblOffenerSaldo->setStyleSheet(colour);
    txtSaldo->setStyleSheet(colour);
}

void frmDSDetail::showProcessingMarks() {
    QList<int> values;
    for (const char* name : {"txtFakturJahr", "txtFakturaMonat", "txtTarifJahr", "txtTarifMonat"}) {
        const std::optional<double> value = Globales::ReadNumberText(box(QString::fromLatin1(name))->text());
        // One box without a number is enough for the dash, as half a mark would mislead.
        if (!value) {
            lblVerarbeitung->setText(QStringLiteral("-"));
            return;
        }
        values << static_cast<int>(std::llround(*value));
    }
    // Years are filled up to four digits and months to two: 2023, 4, 2023 and 12 give "2023/04 -
    // 2023/12".
    lblVerarbeitung->setText(QStringLiteral("%1/%2 - %3/%4")
                                 .arg(values[0], 4, 10, QLatin1Char('0'))
                                 .arg(values[1], 2, 10, QLatin1Char('0'))
                                 .arg(values[2], 4, 10, QLatin1Char('0'))
                                 .arg(values[3], 2, 10, QLatin1Char('0')));
}

void frmDSDetail::showRowColour() {
    QLineEdit* swatch = box(QStringLiteral("txtZeilenfarbe"));
    const long value = static_cast<long>(Globales::ReadNumberText(swatch->text()).value_or(0));
    // 16777215 is white, so a customer without a colour gets a box that looks empty.
    const QColor colour = detailColourOf(value == 0 ? 16777215 : value);
    // Text and background share the colour, which hides the number and turns the box into a
    // swatch. The number remains the box's text and is what chooseRowColour and the binding read.
    swatch->setStyleSheet(QStringLiteral("color: %1; background-color: %1;").arg(colour.name()));
}

void frmDSDetail::chooseRowColour() {
    QLineEdit* swatch = box(QStringLiteral("txtZeilenfarbe"));
    QColorDialog dialog(
        detailColourOf(static_cast<long>(Globales::ReadNumberText(swatch->text()).value_or(0))), this);
    if (Interaction::current().runModal(dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.currentColor();
    // Red 255, green 128 and blue 0 give 255 + 32768 = 33023. Setting the text also repaints the
    // swatch through textChanged.
    swatch->setText(QString::number(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
}

// --- The shown customer's panes ---------------------------------------------------

void frmDSDetail::refreshFiles() {
    if (!files_ || !customers_)
        return;
    // The list view and the customer have to be set before filling. The indicators come last
    // because they count the filled rows.
    files_->ListView(lvDateien);
    files_->Initialize(customers_->KundeID());
    files_->FillListView();
    updateIndicators();
}

QStringList frmDSDetail::droppableFiles(const QMimeData* data) const {
    QStringList paths;
    // An empty result refuses the drop, and eventFilter asks this during the drag too, so the user
    // sees it before letting go. Links need a stored customer, hence the tests for the new flag
    // and the ID.
    if (!data || !data->hasUrls() || neu_ || !files_ || !customers_ || customers_->KundeID() == 0)
        return paths;
    // Web addresses and folders are passed over. From a mixed selection the ordinary files remain,
    // and those are linked.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            paths << url.toLocalFile();
    return paths;
}

void frmDSDetail::dropFiles(const QMimeData* data) {
    const QStringList paths = droppableFiles(data);
    bool linked = false;
    // The call stands to the left of || so that it is made for each path. The other way round the
    // first success would keep the remaining files from being linked.
    for (const QString& path : paths)
        linked = CustomerFileLinks::DateiHinzufuegen(*files_, customers_->KundeID(), path) != 0 || linked;
    if (linked)
        refreshFiles();
}

void frmDSDetail::refreshCode2Tips() {
    // Made at first use and kept for the window's lifetime; openCode2Chooser works with the same
    // object.
    if (!code2_)
        code2_ = std::make_unique<clsCode2>();
    for (int i = 0; i < 10; ++i) {
        QLineEdit* code = box(QStringLiteral("txtCode2_%1").arg(i));
        // Boxes are numbered from 0 but positions from 1, so the letter in txtCode2_0 is looked up
        // for position 1.
        code->setToolTip(code2_->GetWertVonKuerzel(code->text(), i + 1));
    }
}

void frmDSDetail::KundeRefresh(bool withBalance) {
    if (!customers_)
        return;
    refreshFiles();
    // With false the user is asked before a changed source address is copied, as this runs at each
    // showing of a customer and not at the user's wish.
    RechnungsadresseAbgleichen(false);
    if (withBalance)
        showBalance();
    if (contacts_) {
        // The customer and the table are set first, since filling takes neither as an argument.
        // The table is handed over anew each time.
        contacts_->KundeID(customers_->KundeID());
        contacts_->Container(VSFlexGridAP);
        contacts_->FillContainer();
    }
    refreshCode2Tips();
    // The sketch goes by the customer number in the box, unlike files and contacts, which go by
    // the ID. The box therefore has to show the new customer already.
    sketchView->ShowCustomer(box(QStringLiteral("txtKNR"))->text());
    // Called at the end, when the window's own panes show the customer.
    CustomerDetailHooks::RefreshPanes(*this);
}

void frmDSDetail::openCode2Chooser() {
    if (!code2_)
        code2_ = std::make_unique<clsCode2>();
    QString code;
    for (int i = 0; i < 10; ++i) {
        const QString text = box(QStringLiteral("txtCode2_%1").arg(i))->text();
        // A blank keeps the place of an empty box. With B in the third box alone the code is two
        // blanks, B and seven blanks, so the position is not lost.
        code += text.isEmpty() ? QStringLiteral(" ") : text.left(1);
    }
    code2_->KundeID(customers_ ? customers_->KundeID() : 0);
    code2_->Code2(code);
    // Connected after the start code was set, so that setting it cannot write back into the boxes,
    // and cut again after the chooser has closed. Without that, each opening would add a further
    // connection to the same code2_ object.
    const QMetaObject::Connection changed =
        connect(code2_.get(), &clsCode2::Code2Changed, this, [this](QString& text) {
            for (int i = 0; i < 10; ++i) {
                const QChar c = i < text.size() ? text.at(i) : QLatin1Char(' ');
                box(QStringLiteral("txtCode2_%1").arg(i))
                    ->setText(c == QLatin1Char(' ') ? QString() : QString(c));
            }
        });
    code2_->showDetailKunde();
    disconnect(changed);
    // The letters may have changed, and so may the entries behind letters that stayed, so the
    // tooltips are looked up again in either case.
    refreshCode2Tips();
}

void frmDSDetail::openFileItem(const QString& path) {
    CustomerFileLinks::DateiOeffnen(customers_ ? customers_->KundeID() : 0, path);
}

// --- Address links ---------------------------------------------------------------

namespace {

struct LinkedAddress {
    // linkedAddressOf fills these by position, so the order here and in its return statement has
    // to match. The order of the columns in the query does not matter, as they are read by name.
    QString titel, vorname, name1, name2, name3, ort, plz, str;
};

std::optional<LinkedAddress> linkedAddressOf(const QString& knr) {
    try {
        clsDatabase db;
        RecordsetPtr row = db.GetConnection().Execute(
            QStringLiteral("SELECT Name1,Name2,Name3,Vorname,Titel,Ort,PLZ,Str FROM DS WHERE KNR=") +
            CustomerQueries::Quoted(knr) + QLatin1Char(';'));
        // An unknown number and a failing database both come back as no address. The callers then
        // leave the boxes as they are instead of emptying them.
        if (row->Eof())
            return std::nullopt;
        auto v = [&row](const char* column) { return detailText(row->Value(QString::fromLatin1(column))); };
        return LinkedAddress{v("Titel"), v("Vorname"), v("Name1"), v("Name2"),
                             v("Name3"), v("Ort"),     v("PLZ"),   v("Str")};
    } catch (const AppError&) {
        return std::nullopt;
    }
}

} // namespace

void frmDSDetail::RechnungsadresseAbgleichen(bool copyWithoutAsking) {
    // Without a linked customer the invoice address is the user's own entry and is left alone.
    const QString knr = box(QStringLiteral("txtHolenVon"))->text().trimmed();
    if (knr.isEmpty())
        return;
    const std::optional<LinkedAddress> source = linkedAddressOf(knr);
    if (!source)
        return;
    QComboBox* title = combo(QStringLiteral("cmbRechTitel"));
    // The same pairs serve for comparing and for copying, so a box added here takes part in both.
    // The title is handled beside them because it is a list.
    const QList<QPair<QLineEdit*, QString>> boxes = {{box(QStringLiteral("txtRechVorname")), source->vorname},
                                                     {box(QStringLiteral("txtRechName")), source->name1},
                                                     {box(QStringLiteral("txtRechName2")), source->name2},
                                                     {box(QStringLiteral("txtRechName3")), source->name3},
                                                     {box(QStringLiteral("txtRechOrt")), source->ort},
                                                     {box(QStringLiteral("txtRechPLZ")), source->plz},
                                                     {box(QStringLiteral("txtRechStrasse")), source->str}};
    // One differing text is enough to count as changed. The comparison is exact, including upper
    // and lower case and blanks.
    bool equal = title->currentText() == source->titel;
    for (const auto& [edit, value] : boxes)
        equal = equal && edit->text() == value;
    if (equal)
        return;
    // The flag is tested first, so no question appears when the user has just picked the customer.
    // A yes fills the boxes without saving, which is why the text reminds the user to save.
    if (!copyWithoutAsking && Globales::AskYesNo(QStringLiteral(
                                  "Die Quell-Adresse der Rechnungsadresse dieses Kunden hat sich geändert. "
                                  "Wollen Sie die Änderungen für diesen Kunden übernehmen? Vergessen Sie "
                                  "bitte nicht, diesen Kunden zu speichern!")) != MsgResult::Yes)
        return;
    title->setEditText(source->titel);
    for (const auto& [edit, value] : boxes)
        edit->setText(value);
}

void frmDSDetail::EigentuemeradresseHolen() {
    // Unlike the invoice address this one is copied without comparing or asking, since it runs
    // after the user has picked the owner.
    const std::optional<LinkedAddress> source =
        linkedAddressOf(box(QStringLiteral("txtEigentuemerHolenVon"))->text().trimmed());
    if (!source)
        return;
    combo(QStringLiteral("cmbEigentuemerTitel"))->setEditText(source->titel);
    box(QStringLiteral("txtEigentuemerVorname"))->setText(source->vorname);
    box(QStringLiteral("txtEigentuemerName"))->setText(source->name1);
    box(QStringLiteral("txtEigentuemerName2"))->setText(source->name2);
    box(QStringLiteral("txtEigentuemerName3"))->setText(source->name3);
    box(QStringLiteral("txtEigentuemerOrt"))->setText(source->ort);
    box(QStringLiteral("txtEigentuemerPLZ"))->setText(source->plz);
    box(QStringLiteral("txtEigentuemerStrasse"))->setText(source->str);
}

namespace {

// A customer number from the picker; the open-range words count as none.
QString pickedCustomerNumber() {
    const QString picked = Globales::ShowSearchColumnMenu();
    // The picker also offers words for the ends of a range. They are not customer numbers and
    // would be looked up in vain.
    if (picked == QLatin1String("[Erster]") || picked == QLatin1String("[Letzter]"))
        return QString();
    return picked;
}

} // namespace

void frmDSDetail::pickInvoiceCustomer() {
    QLineEdit* link = box(QStringLiteral("txtHolenVon"));
    const QString knr = pickedCustomerNumber();
    // Without a chosen number an existing link can be removed instead. That clears the link alone;
    // the address copied earlier stays in its boxes.
    if (!knr.isEmpty()) {
        link->setText(knr);
        RechnungsadresseAbgleichen(true);
    } else if (!link->text().isEmpty() &&
               Globales::AskYesNo(
                   QStringLiteral("Wollen Sie die Verbindung zum aktuellen Rechnungs-Adressen-Kunden "
                                  "löschen?")) == MsgResult::Yes) {
        link->clear();
    }
}

void frmDSDetail::pickOwnerCustomer() {
    const QString knr = pickedCustomerNumber();
    if (knr.isEmpty())
        return;
    // Has to be written first, because EigentuemeradresseHolen takes the number from this box.
    box(QStringLiteral("txtEigentuemerHolenVon"))->setText(knr);
    EigentuemeradresseHolen();
}

void frmDSDetail::pickHeadCustomer() {
    const QString knr = pickedCustomerNumber();
    if (!knr.isEmpty())
        box(QStringLiteral("txtAbhaengig"))->setText(knr);
}

void frmDSDetail::refillPaymentTerms() {
    std::make_shared<clsZB>()->ShowDetail(true);
    Globales::MouseBusy();
    for (const char* name : {"cmbZBRFK", "cmbZBArtikel"}) {
        QComboBox* list = combo(QString::fromLatin1(name));
        // The choice is remembered by its data and not by its row, because entries may have been
        // added or removed meanwhile. One that no longer exists gives -1 from findData, and the
        // list then shows no selection.
        const QVariant kept = list->currentIndex() >= 0 ? list->currentData() : QVariant();
        clsZB terms;
        terms.SetContainer(list);
        terms.FillContainer();
        list->setCurrentIndex(kept.isValid() ? list->findData(kept) : -1);
    }
    Globales::MouseNormal();
}

void frmDSDetail::refillJourneymen() {
    std::make_shared<clsGS>()->ShowDetail(true);
    Globales::MouseBusy();
    QComboBox* list = combo(QStringLiteral("cmbGeselle"));
    // As with the payment terms, the choice survives refilling by its ID, or ends as no selection
    // when that journeyman is gone.
    const QVariant kept = list->currentIndex() >= 0 ? list->currentData() : QVariant();
    clsGS journeymen;
    journeymen.LeerEintragErlauben = false;
    journeymen.SetContainer(list);
    journeymen.FillContainer();
    list->setCurrentIndex(kept.isValid() ? list->findData(kept) : -1);
    Globales::MouseNormal();
}

// --- Saving and paging ------------------------------------------------------------

CustomerDetailRules::CustomerEntries frmDSDetail::Entries() const {
    auto chosen = [this](const char* name) {
        const QComboBox* list = combo(QString::fromLatin1(name));
        // No selection gives -1, so it can be told apart from an entry whose number is 0.
        return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
    };
    auto text = [this](const char* name) { return box(QString::fromLatin1(name))->text(); };
    CustomerDetailRules::CustomerEntries e;
    e.abrechnungsart = chosen("cmbAbrechnung");
    e.anzahlAkonto = chosen("cmbAkonto");
    e.formular = chosen("cmbFormular");
    e.blz = text("txtBLZ");
    e.kto = text("txtKTO");
    e.geselle = chosen("cmbGeselle");
    e.ortsklasse = chosen("cmbOrtsklasse");
    e.zahlungsbedingungRfk = chosen("cmbZBRFK");
    e.zahlungsbedingungArtikel = chosen("cmbZBArtikel");
    // isHidden tells whether the list itself was hidden by showFirmControls. isVisible would also
    // say no when the list is merely on a tab that is not in front.
    e.gewerbePrivatShown = !combo(QStringLiteral("cmbGewerbePrivat"))->isHidden();
    e.gewerbePrivat = chosen("cmbGewerbePrivat");
    e.knr = text("txtKNR");
    e.name = text("txtName");
    e.matchcode = text("txtMatch");
    e.plz = text("txtPLZ");
    e.ort = text("txtOrt");
    e.abhaengigVon = text("txtAbhaengig");
    e.reihenfolge = text("txtReihenfolge");
    e.rechOrt = text("txtRechOrt");
    e.rechPlz = text("txtRechPLZ");
    e.rechStrasse = text("txtRechStrasse");
    e.rechName = text("txtRechName");
    return e;
}

bool frmDSDetail::KundeSpeichern(bool prepareNext) {
    if (!customers_ || !editor_)
        return false;
    // Written before saving because the box belongs to the bound fields, so the new time goes
    // along with the record.
    box(QStringLiteral("txtTimestamp"))
        ->setText(Clock::now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    editor_->Neu = neu_;
    // Month comes before year in both pairs, first for the invoice and then for the tariff, the
    // order in which LeaveMarkBox passes them too.
    const CustomerDetailEditor::Marks marks{
        box(QStringLiteral("txtFakturaMonat"))->text(), box(QStringLiteral("txtFakturJahr"))->text(),
        box(QStringLiteral("txtTarifMonat"))->text(), box(QStringLiteral("txtTarifJahr"))->text()};
    // The function handed over lets the editor put another head customer into the box. Writing the
    // box sets dependencyChanged through textChanged, so the flag is cleared again right after.
    const CustomerDetailEditor::SaveResult result =
        editor_->KundeSpeichern(Entries(), marks, [this](const QString& head) {
            box(QStringLiteral("txtAbhaengig"))->setText(head);
            editor_->dependencyChanged = false;
        });
    editor_->dependencyChanged = false;
    if (result == CustomerDetailEditor::SaveResult::HeadMissing) {
        // Set again so that the next attempt still treats the head customer as changed and does
        // not pass over what stopped this one.
        editor_->dependencyChanged = true;
        return false;
    }
    // The window stays open with the proposal in the box, if there is one, and the number selected
    // for typing over. The next test then returns false, so this counts as not saved.
    if (result == CustomerDetailEditor::SaveResult::NumberTaken) {
        QLineEdit* knr = box(QStringLiteral("txtKNR"));
        if (!editor_->NumberProposal().isEmpty())
            knr->setText(editor_->NumberProposal());
        knr->setFocus();
        knr->selectAll();
    }
    if (result != CustomerDetailEditor::SaveResult::Saved) {
        updateIndicators();
        return false;
    }
    QLineEdit* knr = box(QStringLiteral("txtKNR"));
    // There are four ways on from here. A new customer either becomes one on file, read back and
    // with its buttons enabled, or makes room for the next new one. A customer on file either just
    // stays locked, or the window turns to entering a new one based on it.
    if (neu_ && !prepareNext) {
        setCustomerButtons(true);
        customers_->FillForm();
        KundeRefresh(false);
        neu_ = false;
        knr->setReadOnly(true);
    } else if (neu_) {
        NeuenKundenVorbereiten();
    } else if (!prepareNext) {
        knr->setReadOnly(true);
    } else {
        // Set before the form is prepared, so that the handlers and the read-only state already
        // treat what follows as a new customer.
        neu_ = true;
        knr->setReadOnly(false);
        NeuenKundenVorbereiten();
        setCustomerButtons(false);
    }
    // The branches may have changed the flag and the boxes, so the editor's copy and its
    // dependency flag are brought in line afterwards.
    editor_->Neu = neu_;
    editor_->dependencyChanged = false;
    updateIndicators();
    updateCaption();
    rememberShownFields();
    return true;
}

void frmDSDetail::NeuenKundenVorbereiten() {
    // Just what is personal is emptied. Fields not named here keep the values of the customer
    // before, the object's street, place and postcode among them, which saves typing for a series
    // of neighbours.
    for (const char* name :
         {"txtTelefax",       "txtTelefon1",  "txtTelefon2",  "txtTelefon3",    "txtEMail",
          "txtName",          "txtName2",     "txtName3",     "txtBriefanrede", "txtVorname",
          "txtEingehAkontos", "txtSaldo",     "txtBLZ",       "txtKTO",         "txtRechVorname",
          "txtRechName",      "txtRechName2", "txtRechName3", "txtRechStrasse", "txtRechPLZ",
          "txtRechOrt",       "txtHolenVon",  "Text7",        "txtUID",         "Text6"})
        box(QString::fromLatin1(name))->clear();
    // the date of the last reminder belongs to the customer who got it
    box(QStringLiteral("DTPicker1"))->clear();
    combo(QStringLiteral("cmbTitel"))->setEditText(QString());
    combo(QStringLiteral("cmbRechTitel"))->setEditText(QString());
    QLineEdit* knr = box(QStringLiteral("txtKNR"));
    // Derived from the number still in the box, so this box must not be among those cleared above.
    // Without an editor the step is 1.
    knr->setText(
        CustomerDetailRules::IncrementedNumber(knr->text(), editor_ ? editor_->firm().abstandKNR : 1));
    box(QStringLiteral("Text8"))->setText(QStringLiteral("0,00"));
    // Zeros instead of empty text keep the processing mark readable: it shows "0000/00 - 0000/00"
    // and not a dash.
    for (const char* name : {"txtFakturaMonat", "txtFakturJahr", "txtTarifMonat", "txtTarifJahr"})
        box(QString::fromLatin1(name))->setText(QStringLiteral("0"));
    box(QStringLiteral("txtTeiler"))->setText(QStringLiteral("1"));
    for (const char* name : {"chkDatumErforderlich", "chkKehrplan", "chkHauptNeben"})
        check(QString::fromLatin1(name))->setChecked(false);
    SSTabDS->setCurrentIndex(0);
    knr->setFocus();
    knr->selectAll();
    // The prepared form counts as unchanged, so closing it without typing anything asks nothing.
    rememberShownFields();
}

bool frmDSDetail::NaechsterKunde() {
    return pageCustomer(true);
}

bool frmDSDetail::VorherigerKunde() {
    return pageCustomer(false);
}

// Moves to the next or previous customer of the class; the button of that
// direction stays enabled while there is a customer beyond, the other one
// is enabled again.
bool frmDSDetail::pageCustomer(bool forward) {
    // A new customer has no place in the order yet, so there is no next or previous one.
    if (!customers_ || neu_)
        return false;
    Globales::MouseBusy();
    if (editor_)
        editor_->CustomerChanged();
    // Keeps the focus and match code rules quiet while the class moves to another customer and the
    // boxes change.
    loading_ = true;
    const bool moved = forward ? customers_->Naechster() : customers_->Vorheriger();
    loading_ = false;
    // A move that fails shows that the end is reached, and the button goes off then. The display
    // below is left as it is, as the customer has not changed.
    button(forward ? QStringLiteral("PGDN") : QStringLiteral("PGUP"))->setEnabled(moved);
    if (moved) {
        updateCaption();
        KundeRefresh();
        updateIndicators();
        rememberShownFields();
    }
    button(forward ? QStringLiteral("PGUP") : QStringLiteral("PGDN"))->setEnabled(true);
    Globales::MouseNormal();
    return moved;
}

bool frmDSDetail::saveThenPage(bool forward) {
    // A refused save keeps the customer on the screen with what was typed. After a successful one
    // neu_ is false, so paging works for a customer that was new a moment ago.
    if (!KundeSpeichern(false))
        return false;
    return forward ? NaechsterKunde() : VorherigerKunde();
}

// --- Commands and keys -----------------------------------------------------------

void frmDSDetail::Command(const QString& key) {
    // Keys obey the state of their button this way: with a new customer F3 does nothing, just like
    // its greyed button. Commands without an action in buttons_, such as those of the address
    // buttons and menus, pass this test.
    if (QAction* action = button(key); action && !action->isEnabled())
        return;
    // A key without a branch here goes to CustomerDetailHooks at the end, so a command needs a
    // branch only if the window itself has to act. SALDO is sent on as F6, the open items.
    if (key == QLatin1String("F1"))
        Globales::ShowHelpTopic(81);
    else if (key == QLatin1String("ESC"))
        reject();
    else if (key == QLatin1String("F11"))
        KundeSpeichern(false);
    else if (key == QLatin1String("F12"))
        KundeSpeichern(true);
    else if (key == QLatin1String("PGUP"))
        VorherigerKunde();
    else if (key == QLatin1String("PGDN"))
        NaechsterKunde();
    else if (key == QLatin1String("SHIFTPGUP"))
        saveThenPage(false);
    else if (key == QLatin1String("SHIFTPGDN"))
        saveThenPage(true);
    else if (key == QLatin1String("INFO"))
        SSTabDS->setCurrentIndex(3);
    else if (key == QLatin1String("RECH") || key == QLatin1String("BARZAHLER"))
        SSTabDS->setCurrentIndex(2);
    else if (key == QLatin1String("EIGENTUEMER")) {
        // Two steps because the address tabs lie within the first tab.
        SSTabDS->setCurrentIndex(0);
        SSTabAdresse->setCurrentIndex(1);
    } else if (key == QLatin1String("DATEIEN"))
        SSTabDS->setCurrentIndex(4);
    else if (key == QLatin1String("SALDO"))
        CustomerDetailHooks::RunAction(*this, QStringLiteral("F6"));
    else
        CustomerDetailHooks::RunAction(*this, key);
}

// The window's keys, before the control with the focus sees them: Page Up
// and Page Down page even where a scroll area would scroll.
bool frmDSDetail::previewKey(QKeyEvent& event) {
    if (event.modifiers() & Qt::ControlModifier)
        return false; // the designer chord, and Ctrl+Page Up/Down between the tabs
    const QString key = Globales::ButtonKeyOf(event);
    // An empty name means that the key is no command, so it goes on to the control with the focus
    // as normal typing.
    if (key.isEmpty())
        return false;
    // Command looks at the enabled state itself, so a key whose button is off is still used up
    // here and does not reach the focused control.
    if (buttons_.contains(key))
        Command(key);
    return true; // keys the window does not use do nothing
}

void frmDSDetail::keyPressEvent(QKeyEvent* event) {
    // Enter moves to the next field as Tab does, and the return keeps QDialog from pressing a
    // default button. Multi-line editors are left out because Enter starts a new line there.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && !qobject_cast<QPlainTextEdit*>(focusWidget()) &&
        !qobject_cast<QTextEdit*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmDSDetail::done(int result) {
    // Saved on closing by whatever way, as both accept and reject of a dialog come through here.
    Globales::SaveWindowPos(this);
    Globales::SaveFlexGridColumnWidths(VSFlexGridAP);
    Globales::SaveFlexGridColumnWidths(VSFlexGridSignatur);
    // Back to the normal case, so a window opened again shows the current customer unless Neu is
    // set anew.
    neu_ = false;
    // The class may go on being used after the window has closed; without this it would still hold
    // the controls of a closed window.
    if (customers_)
        customers_->FormControls({});
    QDialog::done(result);
}
