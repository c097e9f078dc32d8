/*
 * Provides the common frame of the tool windows: toolbar, input boxes, criteria and keys.
 * addToolbar files each command under its key text, and toolbar buttons, key presses and the F4
 * filter all reach it through press, so a button and its key do the same. A derived window builds
 * its content from the helpers and names its plain keys with setPlainKeys; without that only Esc
 * works from the keyboard through this class. The criteria collections are filled by Kriterien and
 * read back by the two getters.
 */
#include "services/ServiceToolWindow.h"

#include "core/base/LangText.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/SelectCriteria.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/util/ValueReading.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

ServiceToolWindow::ServiceToolWindow(const QString& name, const QString& caption, int helpTopic,
                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    // Closing deletes the window, so it must be created with new, and pointers to it are invalid
    // once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    layout_ = new QVBoxLayout(this);
    // narrow margins: the wider tools fit beside the docking panes at 1024x768
    layout_->setContentsMargins(4, 4, 4, 4);
    Globales::SetHelpTopic(this, helpTopic);
}

void ServiceToolWindow::addToolbar(const QList<Command>& commands) {
    toolbar_ = new QToolBar(this);
    // Index 0 puts the toolbar on top even if the window has already filled its layout; the rows
    // widget then goes to index 1, directly below.
    layout_->insertWidget(0, toolbar_);
    bool hasEscape = false;
    for (const Command& command : commands) {
        const QString key = QString::fromLatin1(command.key);
        hasEscape = hasEscape || key == QLatin1String("ESC");
        commands_.insert(key, command.run);
        // Captioned with the key that does the same, as every toolbar of the
        // program; the tooltip keeps the text alone.
        const QString text = LangText{command.text, command.italian}.text();
        QAction* action = toolbar_->addAction(Globales::ButtonCaption(text, key));
        action->setToolTip(text);
        action->setObjectName(key);
        connect(action, &QAction::triggered, this, [this, key] { press(key); });
        buttons_.insert(key, action);
    }
    // This default has no button. It only gives the Esc key something to run.
    if (!hasEscape)
        commands_.insert(QStringLiteral("ESC"), [this] { close(); });
    // Every button within reach, in as many rows as the window's width needs.
    layout_->insertWidget(1, new ToolbarRows(toolbar_, this));
}

// Call this after addToolbar, which creates both the toolbar and the button looked up here.
void ServiceToolWindow::setButtonMenu(const QString& key, QMenu* menu) {
    // A menu set on the action alone opens only when the button is held down.
    Globales::SetButtonMenu(toolbar_, button(key), menu);
}

// An unknown key or an empty function gives false, which lets the event handlers pass the key on
// to Qt.
bool ServiceToolWindow::press(const QString& key) {
    const auto command = commands_.constFind(key);
    if (command == commands_.cend() || !command.value())
        return false;
    command.value()();
    return true;
}

QBoxLayout* ServiceToolWindow::customerRangeRow(const QString& section, const QString& fromKey,
                                                const QString& toKey) {
    const auto box = [this, &section](const char* name, const QString& key, const char* fallback) {
        auto* edit = new QLineEdit(QString::fromLatin1(fallback), this);
        edit->setObjectName(QString::fromLatin1(name));
        // The tag carries section, key and default: section "S", key "K" and "[Erster]" give
        // "RG;S;K;[Erster]". Without a section the box has no tag and just starts with the
        // default.
        if (!section.isEmpty())
            edit->setProperty("tag", QStringLiteral("RG;%1;%2;%3").arg(section, key, QString::fromLatin1(fallback)));
        Globales::AddCustomerNumberPicker(edit);
        return edit;
    };
    txtKNRVon = box("txtKNRVon", fromKey, "[Erster]");
    txtKNRBis = box("txtKNRBis", toKey, "[Letzter]");
    auto* until = new QPushButton(LangText{"bi&s", "&a"}.text(), this);
    until->setObjectName(QStringLiteral("lblKNRBis"));
    until->setFlat(true);
    // A flat button shows no focus: as a Tab stop after the to-box a Space
    // meant for the next check box would copy the from-number over it unseen.
    // Its access key and a click still copy.
    until->setFocusPolicy(Qt::NoFocus);
    connect(until, &QPushButton::clicked, this, [this] { Globales::CopyRangeStart(txtKNRVon, txtKNRBis); });
    auto* row = new QHBoxLayout;
    row->addWidget(txtKNRVon);
    row->addWidget(until);
    row->addWidget(txtKNRBis);
    return row;
}

QListWidget* ServiceToolWindow::criteriaList() {
    lstKrit = new QListWidget(this);
    lstKrit->setObjectName(QStringLiteral("lstKrit"));
    connect(lstKrit, &QListWidget::itemDoubleClicked, this, [this] { Kriterien(); });
    return lstKrit;
}

QLineEdit* ServiceToolWindow::serviceNumberBox(const char* name, const char* fallback, const QString& section,
                                               const QString& key) {
    auto* edit = new QLineEdit(QString::fromLatin1(fallback), this);
    edit->setObjectName(QString::fromLatin1(name));
    if (!section.isEmpty())
        edit->setProperty("tag", QStringLiteral("RG;%1;%2;%3").arg(section, key, QString::fromLatin1(fallback)));
    // The default text is also the number to fall back on: "0001" gives 1, and text that is no
    // whole number gives 0.
    const int fallbackNumber = QString::fromLatin1(fallback).toInt();
    // Leaving the box or pressing Enter rewrites its text in the four-digit form. The returned
    // number is not needed here.
    connect(edit, &QLineEdit::editingFinished, this, [edit, fallbackNumber] { ServiceNumberOf(edit, fallbackNumber); });
    return edit;
}

// A value of 12.7 becomes 12 and is shown as "0012", -5 becomes 0, and 12000 becomes 9999. The
// clamp comes before the conversion to int, so a huge value cannot overflow it. The fallback
// itself is not clamped. Reading the number also changes the box, so callers see the text they
// get.
int ServiceToolWindow::ServiceNumberOf(QLineEdit* box, int fallback) {
    const auto value = Globales::ReadNumberText(box->text().trimmed());
    const int number = value ? int(std::clamp(std::floor(*value), 0.0, 9999.0)) : fallback;
    box->setText(QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
    return number;
}

TypedDateEdit* ServiceToolWindow::datePicker(const char* name, const char* format, const QString& tag) {
    auto* picker = new TypedDateEdit(this);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QString::fromLatin1(format));
    picker->setCalendarPopup(true);
    WindowLanguage::NameDatesAsWindowSpeaks(picker);
    if (!tag.isEmpty())
        picker->setProperty("tag", tag);
    return picker;
}

DateInput* ServiceToolWindow::dateField(const char* name, const QString& tag) {
    auto* field = new DateInput(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setAllowEmpty(false);
    if (!tag.isEmpty())
        field->setProperty("tag", tag);
    return field;
}

void ServiceToolWindow::enableDesignerChord() {
    // Until this has run, designer() returns null.
    designer_ = new DesignerChord(*this);
}

void ServiceToolWindow::Kriterien() {
    // A window that never placed a criteria list gets a hidden one, so the dialog is always handed
    // a list along with the two collections.
    if (!lstKrit)
        criteriaList()->hide();
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

QStringList ServiceToolWindow::KriterienBedingungen() const {
    return colWhere_.Values();
}

QStringList ServiceToolWindow::KriterienTexte() const {
    QStringList texts;
    for (const clsTextItem& item : colText_.Values())
        texts << item.strText;
    return texts;
}

// Handles keys pressed without a modifier. Esc works in every window, while another key must be
// named in plainKeys_ and also have a command. Whatever press does not run goes on to QWidget.
void ServiceToolWindow::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier) {
        // Qt names this key "Esc", but the commands are stored under "ESC" and the lookup is
        // case-sensitive.
        const QString key = event->key() == Qt::Key_Escape ? QStringLiteral("ESC")
                                                            : QKeySequence(event->key()).toString();
        if ((key == QLatin1String("ESC") || plainKeys_.contains(key)) && press(key))
            return;
    }
    QWidget::keyPressEvent(event);
}

void ServiceToolWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The setup waits for the first show because the derived constructor has created its boxes by
    // then, and the flag keeps later shows from repeating it. A combo box added afterwards does
    // not get the F4 filter.
    if (selectsOnFocus_)
        return;
    // Every box of the tools selects its whole text when it gets the focus,
    // so a typed value replaces the old one.
    selectsOnFocus_ = true;
    Globales::SelectAllOnFocus(this);
    for (QComboBox* box : findChildren<QComboBox*>())
        box->installEventFilter(this);
}

bool ServiceToolWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString f4 = QStringLiteral("F4");
        // press stands last because it runs the command, so the other conditions must hold first.
        // Returning true keeps the key from the combo box, whose list then stays shut. If F4 is
        // not a plain key or has no command, the combo box handles it as usual.
        if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier && plainKeys_.contains(f4) &&
            press(f4))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ServiceToolWindow::closeEvent(QCloseEvent* event) {
    // The position is saved before the close goes on, while the window still exists. A derived
    // window that overrides closeEvent must call this one to keep that.
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
