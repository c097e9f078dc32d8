#pragma once

#include <QWidget>

class QPushButton;

// Developer window: Command1 asks for a window definition file, writes its
// resource-number list next to it (the file name with ".txt" appended) and
// opens the list.
class frmLanguageHelper : public QWidget {
public:
    explicit frmLanguageHelper(QWidget* parent = nullptr);
    QPushButton* Command1() const { return command1_; }

    // The path of the list written; empty when cancelled or not written.
    static QString WriteResourceList();

private:
    QPushButton* command1_;
};
