#pragma once

#include "pricelist/Recalculation.h"

#include <QGroupBox>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

// The kind of change the three recalculation windows share: conversion into
// euros with the firm's euro factor, or an increase or decrease by a
// percentage or by an amount (the four choices in their own frame, enabled
// while "Preise erhöhen/senken:" is chosen).
class PriceChangeChoice : public QWidget {
    Q_OBJECT

public:
    // The currency text labels the two amount boxes.
    PriceChangeChoice(const QString& currency, double euroFactor, QWidget* parent = nullptr);

    QRadioButton* Option1() const { return option1_; }
    QRadioButton* Option2() const { return option2_; }
    QRadioButton* Option3(int index) const { return option3_.at(size_t(index)); }
    QLineEdit* Text1(int index) const { return text1_.at(size_t(index)); }
    QGroupBox* ChangeFrame() const { return frame_; }

    // The change chosen with its number; nullopt when the chosen box holds
    // text that is no number.
    std::optional<Recalculation::Choice> Chosen() const;

private:
    void enableChanges();

    double euroFactor_;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    std::array<QRadioButton*, 4> option3_{};
    std::array<QLineEdit*, 4> text1_{};
    QGroupBox* frame_ = nullptr;
};
