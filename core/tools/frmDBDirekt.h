#pragma once

#include "core/tools/DirectSqlStatements.h"

#include <QWidget>

class QPlainTextEdit;
class QToolBar;
class clsDatabase;

// Runs SQL typed by the firm's administrator (or loaded from a text file)
// against the company database: queries open the result window one after the
// other, UPDATE and DELETE are counted inside a transaction and committed only
// after the user agreed to the count, DROP and ALTER only after a question.
class frmDBDirekt : public QWidget {
public:
    explicit frmDBDirekt(QWidget* parent = nullptr);
    ~frmDBDirekt() override;

    // Toolbar buttons "ENTER" (run), "F3" (load a file), "ESC" (close).
    void press(const QString& key);
    // Runs every statement of the editor's text.
    void Ausfuehren();
    // Appends the lines of a text file the user picks.
    void DateiLaden();

    QPlainTextEdit* txtAbfrage() const { return editor_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // False when the run must stop (a query that could not be opened).
    bool runQuery(clsDatabase& db, const DirectSqlStatements::Statement& statement);
    void runChange(clsDatabase& db, const DirectSqlStatements::Statement& statement);
    void runDestructive(clsDatabase& db, const DirectSqlStatements::Statement& statement);

    QToolBar* toolbar_;
    QPlainTextEdit* editor_;
};
