/*
 * Lists the open items that qualify for a collection agency and writes the selected ones to a text
 * file. Two number boxes, level and days, drive the query; their values are loaded at construction
 * and saved on closing, and leaving a changed box fills the list anew. Each entry carries its item
 * id. InkassomeldungErstellen collects these ids, hands them to the report together with both
 * settings and then refreshes the list.
 */
#include "dunning/frmInkassomeldung.h"

#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Validators.h"
#include "dunning/CollectionReport.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kCollectionSection = QStringLiteral("Controls\\Inkassomeldung");

// The tag names the place where the value is stored and its fallback; for the level box it reads
// "RG;Controls\Inkassomeldung;Mahnstufe;3". The same fallback is the initial text, so the box
// holds a number even before anything is loaded.
QLineEdit* collectionSettingBox(QWidget* parent, const char* name, const char* key, const char* fallback) {
    auto* box = new QLineEdit(QString::fromLatin1(fallback), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("tag",
                     QStringLiteral("RG;%1;%2;%3")
                         .arg(kCollectionSection, QString::fromLatin1(key), QString::fromLatin1(fallback)));
    box->setMaximumWidth(80);
    return box;
}

// Blanks around the number are ignored, and text that is no whole number gives 0.
int collectionNumberIn(const QLineEdit* box) {
    return box->text().trimmed().toInt();
}

} // namespace

frmInkassomeldung::frmInkassomeldung(QWidget* parent)
    : QDialog(parent), db_(std::make_unique<clsDatabase>()) {
    // The object needs its name: an unnamed temporary would end with this statement and not with
    // the constructor.
    const WindowLanguage::Speaks german(this, Globales::German); // the window exists in German only
    setObjectName(QStringLiteral("frmInkassomeldung"));
    setWindowTitle(QStringLiteral("Inkassomeldung"));

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbInkassomeldung"));
    buttons_ = Globales::AddToolbarButtons(
        toolbar, this,
        {KeyButton("ENTER", "Inkassomeldung erstellen", [this] { InkassomeldungErstellen(); }),
         KeyButton("ESC", "Abbrechen", [this] { reject(); })});

    auto* settings = new QGroupBox(QStringLiteral("Einstellungen"), this);
    auto* form = new QFormLayout(settings);
    txtMahnstufe = collectionSettingBox(settings, "txtMahnstufe", "Mahnstufe", "3");
    txtMahnungTage = collectionSettingBox(settings, "txtMahnungTage", "Mahntage", "14");
    form->addRow(QStringLiteral("Zeige alle Offenen Posten ab Mahnstufe:"), txtMahnstufe);
    form->addRow(QStringLiteral("Tage seit letzter Mahnung:"), txtMahnungTage);

    lstInkasso = new QListWidget(this);
    lstInkasso->setObjectName(QStringLiteral("lstInkasso"));
    lstInkasso->setSelectionMode(QAbstractItemView::MultiSelection);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(settings);
    layout->addWidget(lstInkasso, 1);
    resize(640, 480);

    Globales::RestoreWindowPos(this);
    // Comes before the first fill, so that the list is queried with the stored settings and not
    // with the fallbacks.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    auto* leave = new LeaveCheck(this, [this](QLineEdit& box) { return leaving(box); });
    for (QLineEdit* box : {txtMahnstufe, txtMahnungTage}) {
        // eventFilter casts the watched object to QLineEdit without a check, so this filter may be
        // installed on line edits only.
        box->installEventFilter(this);
        leave->watch(box);
    }
    keys_ = new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
    InkassoListeFuellen();
    // Set last, so that a box left while the window is still being built does not start another
    // query.
    opened_ = true;
}

// Defined here and not in the header, because the unique_ptr needs the complete clsDatabase type
// to delete it.
frmInkassomeldung::~frmInkassomeldung() = default;

bool frmInkassomeldung::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        auto* box = static_cast<QLineEdit*>(watched);
        // One noted text serves both boxes, since only one of them has the focus at a time.
        noted_ = box->text();
        Globales::SelectAllText(box);
    }
    return QDialog::eventFilter(watched, event);
}

// Both settings are whole numbers from 1 to 999; a changed one fills the
// list again.
bool frmInkassomeldung::leaving(QLineEdit& box) {
    LineEditBox checked(box);
    if (Globales::ValidateIntegerField(checked,
                                       {.allowEmpty = false, .min = 1.0, .max = 999.0, .pattern = QString()}))
        return true;
    // Changing "3" to "4" fills the list and notes "4"; leaving the box again with "4" runs no
    // query. This matters because a refill selects everything and so discards what the user had
    // deselected.
    if (opened_ && box.text() != noted_) {
        noted_ = box.text();
        InkassoListeFuellen();
    }
    return false;
}

bool frmInkassomeldung::handleKey(QKeyEvent& key) {
    if (key.modifiers() != Qt::NoModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        InkassomeldungErstellen();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

void frmInkassomeldung::InkassoListeFuellen() {
    // Cleared before the query, so that a failure leaves an empty list and not entries that belong
    // to the old settings.
    lstInkasso->clear();
    try {
        for (const CollectionReport::Candidate& candidate :
             CollectionReport::Candidates(db_->GetConnection(), collectionNumberIn(txtMahnstufe),
                                          collectionNumberIn(txtMahnungTage))) {
            // Given the list as parent, the entry adds itself and belongs to the list, which
            // deletes it on the next clear.
            auto* item = new QListWidgetItem(candidate.text, lstInkasso);
            item->setData(Qt::UserRole, candidate.opId);
        }
        // All selected at first, in one step: item by item costs a
        // selection change per entry.
        lstInkasso->selectAll();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void frmInkassomeldung::InkassomeldungErstellen() {
    QList<qint64> items;
    // Going through the rows collects the ids in list order, whatever order they were clicked in.
    // With nothing selected the method ends before it asks anything.
    for (int row = 0; row < lstInkasso->count(); ++row)
        if (lstInkasso->item(row)->isSelected())
            items << lstInkasso->item(row)->data(Qt::UserRole).toLongLong();
    if (items.isEmpty())
        return;
    if (Globales::AskYesNo(
            QStringLiteral("Sollen die %1 Offenen Posten zu einer Inkassomeldung verarbeitet werden "
                           "und die Offenen Posten als 'beim Inkassobüro' markiert werden?")
                .arg(items.size())) != MsgResult::Yes)
        return;
    const QString path =
        Interaction::current().saveFileName(QStringLiteral("Inkassomeldung speichern"),
                                            CollectionReport::ProposedPath(), QStringLiteral("Text (*.txt)"));
    // An empty path means the file dialog was cancelled; up to here nothing has been written or
    // marked.
    if (path.isEmpty())
        return;
    // The items are marked only once their report is written and closed;
    // what another workstation settled or reported meanwhile is left out.
    CollectionReport::Reported reported;
    try {
        Globales::MouseBusy();
        reported = CollectionReport::Report(*db_, items, collectionNumberIn(txtMahnstufe),
                                            collectionNumberIn(txtMahnungTage), path);
        Globales::MouseNormal();
    } catch (const AppError& error) {
        // The cursor is restored before the error is reported, so the message does not appear
        // under a busy cursor. The list is not refilled on this path, which keeps the user's
        // selection for another try.
        Globales::MouseNormal();
        clsErrHandler::Report(error);
        return;
    }
    // The list is read anew before any message and even when nothing was reported, since in that
    // case the entries shown are out of date.
    InkassoListeFuellen();
    if (reported.items.isEmpty()) {
        Globales::ShowMessage(
            QStringLiteral("Die ausgewählten Offenen Posten wurden inzwischen ausgeglichen oder "
                           "von einem anderen Arbeitsplatz gemeldet. Es wurde keine "
                           "Inkassomeldung geschrieben."),
            MsgStyle::Information, QStringLiteral("Inkassomeldung"));
        return;
    }
    // With 5 items chosen, of which 2 were settled meanwhile, the text names 2 as left out and 3
    // as reported. The file is opened after this message all the same.
    if (reported.leftOut > 0)
        Globales::ShowMessage(
            QStringLiteral("%1 der ausgewählten Offenen Posten wurden inzwischen ausgeglichen "
                           "oder von einem anderen Arbeitsplatz gemeldet; sie sind nicht in "
                           "der Inkassomeldung. Gemeldet und markiert: %2.")
                .arg(reported.leftOut)
                .arg(reported.items.size()),
            MsgStyle::Information, QStringLiteral("Inkassomeldung"));
    Interaction::current().openDocument(path);
}

// Runs for ESC as well, so changed settings are kept even when no report was written.
void frmInkassomeldung::done(int result) {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
