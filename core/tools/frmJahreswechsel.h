#pragma once

#include <QWidget>

class QDateEdit;
class QToolBar;

// "Jahreswechsel": moves every customer and performed service still behind to
// December of the year before the one chosen, after a question.
class frmJahreswechsel : public QWidget {
public:
    explicit frmJahreswechsel(QWidget* parent = nullptr);
    ~frmJahreswechsel() override;

    // Toolbar buttons "F1", "ENTER" (the year change), "ESC" (close).
    void press(const QString& key);
    void Jahreswechsel();

    QDateEdit* DTPicker1() const { return newYear_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolBar* toolbar_;
    QDateEdit* newYear_;
};
