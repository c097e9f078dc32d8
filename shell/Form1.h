#pragma once

#include <QWidget>

class QPushButton;

// The developer window behind Ctrl+Shift+Z: Command1 shows the CREATE TABLE
// statement of table "Evidenz" from the company database's catalogue.
class Form1 : public QWidget {
public:
    explicit Form1(QWidget* parent = nullptr);
    QPushButton* Command1() const { return command1_; }

private:
    QPushButton* command1_;
};
