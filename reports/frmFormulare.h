#pragma once

#include <QWidget>
#include <memory>

class QTableWidget;
class clsFormulare;

// The window "Formularzuordnung": every form key with its project file and
// preview flag. A double click picks another file, a click on the check box
// switches the preview; closing asks whether to keep the changes.
class frmFormulare : public QWidget {
    Q_OBJECT
public:
    explicit frmFormulare(QWidget* parent = nullptr);
    ~frmFormulare() override;

    QTableWidget* grid() const { return grid_; }
    bool isChanged() const { return changed_; }
    // Lets the user choose the project file of a row.
    void chooseFile(int row);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTableWidget* grid_ = nullptr;
    std::unique_ptr<clsFormulare> formulare_;
    bool changed_ = false;
};
