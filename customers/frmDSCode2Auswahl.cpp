/*
 * Lets the user put together a ten-character code, either by typing into one-character boxes or by
 * clicking a value in a tree of positions and values. BaseObject takes the clsCode2 object, has it
 * fill the tree and spreads its present code over the boxes. Ok joins the boxes into one string
 * and hands it back, with a blank for an empty box, so that a character's place in the string is
 * its position. Leaving by Abbrechen hands no code back, whereas added, deleted or renamed entries
 * have already gone to the object.
 */
#include "customers/frmDSCode2Auswahl.h"

#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/clsCode2.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

frmDSCode2Auswahl::frmDSCode2Auswahl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDSCode2Auswahl"));
    setWindowTitle(QStringLiteral("Code2 Auswahl"));
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbCode2"));
    toolbar->addAction(QStringLiteral("OK"), this, &frmDSCode2Auswahl::Ok)
        ->setObjectName(QStringLiteral("ENTER"));
    QAction* cancel = toolbar->addAction(QStringLiteral("Abbrechen"), this, &QDialog::reject);
    cancel->setObjectName(QStringLiteral("ESC"));
    cancel->setToolTip(QStringLiteral("Abbrechen"));

    auto* frame = new QGroupBox(this);
    auto* boxes = new QHBoxLayout(frame);
    boxes->addWidget(new QLabel(QStringLiteral("Code2:"), frame));
    for (int i = 0; i < 10; ++i) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtCode2_%1").arg(i));
        box->setMaxLength(1);
        box->setFixedWidth(24);
        boxes->addWidget(box);
        txtCode2 << box;
    }
    boxes->addStretch();

    tvCode2 = new QTreeWidget(this);
    tvCode2->setObjectName(QStringLiteral("tvCode2"));
    tvCode2->setHeaderHidden(true);
    tvCode2->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tvCode2->setContextMenuPolicy(Qt::CustomContextMenu);
    mnuPopup = new QMenu(this);
    mnuPopup->addAction(QStringLiteral("&Neuer Eintrag"), this, [this] {
        try {
            if (code_ && tvCode2->currentItem())
                code_->NeuerEintrag(tvCode2->currentItem());
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
    });
    mnuPopup->addAction(QStringLiteral("&Eintrag löschen"), this, [this] {
        try {
            if (code_ && tvCode2->currentItem())
                code_->EintragLoeschen(tvCode2->currentItem());
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
    });
    // The menu actions work on the current item, so a right click first makes the item under the
    // mouse current. It then counts as a click too and fills the box of a value's position.
    connect(tvCode2, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* under = tvCode2->itemAt(at); under && under != tvCode2->currentItem()) {
            tvCode2->setCurrentItem(under);
            ItemClicked(under);
        }
        mnuPopup->popup(tvCode2->viewport()->mapToGlobal(at));
    });
    connect(tvCode2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemClicked(item); });
    // itemChanged also fires when code changes an item, hence the filling_ test in labelEdited.
    connect(tvCode2, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { labelEdited(item); });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolbar);
    layout->addWidget(frame);
    layout->addWidget(tvCode2, 1);
}

frmDSCode2Auswahl::~frmDSCode2Auswahl() = default;

void frmDSCode2Auswahl::BaseObject(clsCode2* code) {
    code_ = code;
    Globales::RestoreWindowPos(this);
    // While this is set, labelEdited ignores the item changes that filling the tree causes.
    filling_ = true;
    code_->Container(tvCode2);
    code_->FillContainer();
    tvCode2->expandAll();
    filling_ = false;
    const QString text = code_->Code2();
    for (int i = 0; i < 10; ++i) {
        // A code shorter than ten characters leaves the remaining boxes empty.
        const QChar c = i < text.size() ? text.at(i) : QLatin1Char(' ');
        txtCode2[i]->setText(c == QLatin1Char(' ') ? QString() : QString(c));
    }
}

void frmDSCode2Auswahl::ItemClicked(QTreeWidgetItem* item) {
    const QString key = clsCode2::KeyOf(item);
    if (!key.startsWith(QLatin1String("#V")) || !item->parent())
        return;
    // positions keep ID = position number
    const int position = clsCode2::KeyOf(item->parent()).mid(2).toInt();
    // A parent key with 3 after its first two characters fills the third box, index 2. Text that
    // is no number gives 0 and is turned away here.
    if (position >= 1 && position <= 10)
        txtCode2[position - 1]->setText(item->text(0).left(1));
}

void frmDSCode2Auswahl::labelEdited(QTreeWidgetItem* item) {
    if (filling_ || !code_)
        return;
    try {
        code_->UpdateLabel(clsCode2::KeyOf(item), item->text(0));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void frmDSCode2Auswahl::Ok() {
    QString code;
    // A in the first box and C in the third give "A C" followed by seven blanks.
    for (QLineEdit* box : txtCode2)
        code += box->text().isEmpty() ? QStringLiteral(" ") : box->text().left(1);
    if (code_)
        code_->Code2(code);
    accept();
}

// accept and reject both end here, so the window position is kept either way.
void frmDSCode2Auswahl::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
