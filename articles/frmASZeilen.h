#pragma once

#include "core/ui/UnsavedChanges.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTableView;
class QToolBar;
class clsASZeilen;

// "Zusatzzeilen für Artikel": the text lines of one article in a read-only
// grid and the line chosen there (or a new one after F3) in the frame below
// it; F11 stores it, F6 deletes the chosen line after a question. The
// article editor shares its text-line object with the window and answers
// HasChanged, raised after every store, by showing the lines anew.
class frmASZeilen : public QDialog {
    Q_OBJECT

public:
    frmASZeilen(clsASZeilen& lines, qint64 artikelId, QWidget* parent = nullptr);
    ~frmASZeilen() override;

    clsASZeilen* BaseObject() const { return lines_; }
    qint64 ArtikelID() const { return artikelId_; }
    QTableView* grid() const { return grid_; }
    QToolBar* toolbar() const { return toolbar_; }
    QGroupBox* frame() const { return frame_; }
    // The bound controls: "txtAS_Zeile0" (number), "txtAS_Zeile1" (text),
    // "txtAS_Zeile2" (article), "chkAS_Zeilen0" to "chkAS_Zeilen4" (flags).
    QWidget* Control(const QString& name) const;
    bool NewLine() const { return newLine_; }

    // A toolbar key: "F3" new line, "F6" delete, "F11" save, "ESC" close,
    // "F1" help; others do nothing.
    void Command(const QString& key);

Q_SIGNALS:
    void HasChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    // Esc and closing ask before a typed line is lost.
    void reject() override;

private:
    void buildControls();
    void startNewLine();
    bool save();
    void deleteLine();
    void showLines();
    void setFrameCaption(bool newLine);

    clsASZeilen* lines_;
    qint64 artikelId_;
    bool newLine_ = false;
    QToolBar* toolbar_ = nullptr;
    QTableView* grid_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QHash<QString, QWidget*> controls_;
    QList<QWidget*> bound_;
    UnsavedChanges::Watch unsaved_{UnsavedChanges::Watch::FieldsOf(bound_), [this] { return save(); }};
};
