/*
 * Shows the changes between two days as plain text and hands the text to printing. Both toolbar
 * actions go through press, where ENTER passes the dates to a clsTimestamp and displays its
 * result. The labels beside the date fields act as buttons through an event filter. Printing
 * starts from the text box's Drucken signal, and the state of the designer chord decides whether
 * it opens in design mode.
 */
#include "core/tools/frmTimestamp.h"

#include "core/tools/clsTimestamp.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/MyRichTextBox.h"
#include "core/ui/RtfPrintHook.h"
#include "core/ui/WindowHelpers.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

DateInput* datePicker(QWidget* parent, const QString& name) {
    auto* picker = new DateInput(parent);
    picker->setObjectName(name);
    picker->setAllowEmpty(false);
    return picker;
}

} // namespace

frmTimestamp::frmTimestamp(QWidget* parent)
    : QWidget(parent), tbDS_(new QToolBar(this)), from_(datePicker(this, QStringLiteral("DTPicker1"))),
      to_(datePicker(this, QStringLiteral("DTPicker2"))),
      fromLabel_(new QLabel(QStringLiteral("Änderungen ab"), this)),
      toLabel_(new QLabel(QStringLiteral("bis"), this)), text1_(new MyRichTextBox(this)),
      designer_(std::make_unique<DesignerChord>(*this)) {
    setObjectName(QStringLiteral("frmTimestamp"));
    Globales::SetHelpTopic(this, 218);
    tbDS_->setObjectName(QStringLiteral("tbDS"));
    text1_->setObjectName(QStringLiteral("text1"));
    // The connected lambda copies key, because the parameter is a reference that ends with this
    // call while the action fires much later.
    const auto addButton = [this](const QString& key, const QString& text, const QKeySequence& shortcut) {
        QAction* action = tbDS_->addAction(text);
        action->setObjectName(key);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [this, key] { press(key); });
    };
    addButton(QStringLiteral("ENTER"), QStringLiteral("Anzeigen"), QKeySequence(Qt::Key_Return));
    addButton(QStringLiteral("ESC"), QStringLiteral("Schliessen"), QKeySequence(Qt::Key_Escape));
    tbDS_->addSeparator();
    tbDS_->addWidget(fromLabel_);
    tbDS_->addWidget(from_);
    tbDS_->addWidget(toLabel_);
    tbDS_->addWidget(to_);
    // QLabel has no signal for a click, so the window watches the mouse events of both labels
    // itself.
    fromLabel_->installEventFilter(this);
    toLabel_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbDS_);
    layout->addWidget(text1_);
    connect(text1_, &MyRichTextBox::Drucken, this, [this](const QString& rtf) { print(rtf); });

    setWindowTitle(
        QString::fromUtf8(Globales::Lang("Änderungen an Kunden, Infozeilen und Solleistungen anzeigen",
                                         "visualizziazione variazioni (laptop)")));
    const QDate today = Clock::today();
    // The period starts out as the last two weeks: on the 20th of a month it runs from the 6th to
    // the 20th.
    from_->setDate(today.addDays(-14));
    to_->setDate(today);
    Globales::RestoreWindowPos(this);
}

// Defined here and not in the header, because the unique_ptr members need the full types of
// clsTimestamp and DesignerChord to delete them, and the header only declares those.
frmTimestamp::~frmTimestamp() = default;

void frmTimestamp::press(const QString& key) {
    if (key == QLatin1String("ESC")) {
        close();
        return;
    }
    if (key != QLatin1String("ENTER"))
        return;
    // The query object is made on the first listing and reused afterwards. Both dates must be set
    // before Initialize, and Ergebnis is read after it.
    if (!query_)
        query_ = std::make_unique<clsTimestamp>();
    query_->SetDatum(from_->date());
    query_->SetDatumBis(to_->date());
    query_->Initialize();
    text1_->SetText(MyRichTextBox::PlainText, query_->Ergebnis());
}

// Narrows the period to a single day by copying the other date. With the 6th to the 20th set, a
// click on the first label gives the 20th to the 20th, a click on the second the 6th to the 6th.
void frmTimestamp::clickLabel(bool first) {
    if (first)
        from_->setDate(to_->date());
    else
        to_->setDate(from_->date());
}

bool frmTimestamp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && (watched == fromLabel_ || watched == toLabel_))
        clickLabel(watched == fromLabel_);
    // The click is passed on and not consumed, so the label still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

void frmTimestamp::print(const QString& rtf) {
    // The state is read and then disarmed before printing, so arming the chord counts for one
    // print and the next is a normal one again.
    const bool design = designer_->Armed();
    if (design)
        designer_->Disarm();
    RtfPrintHook::Print(rtf, design);
}

void frmTimestamp::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}

bool frmTimestamp::designerArmed() const {
    return designer_->Armed();
}
