/*
 * Builds two titled boxes side by side in one row, each holding a pair of radio buttons: on or
 * off, and preferential or exclusive. The getters read the first button of a pair, and the setters
 * check one of the two. Only the on and off buttons report clicks, through Switched, and the
 * dialog calls EnableOutput itself.
 */
#include "editors/RoutingSwitches.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rudavi {

namespace {

// A titled box of two radio buttons, one above the other.
QGroupBox* PairBox(QWidget* parent, QRadioButton*& first, QRadioButton*& second) {
    auto* box = new QGroupBox(parent);
    first = new QRadioButton(box);
    second = new QRadioButton(box);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(first);
    layout->addWidget(second);
    return box;
}

} // namespace

RoutingSwitches::RoutingSwitches(QWidget* parent) : QWidget(parent) {
    switchBox_ = PairBox(this, on_, off_);
    outputBox_ = PairBox(this, preferential_, exclusive_);
    // The boxes sit in the dialog's row as if they were laid there one by one.
    auto* row = new QHBoxLayout(this);
    // Zero margins keep the boxes aligned with the dialog's other widgets.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(switchBox_);
    row->addWidget(outputBox_);
    // The signals use clicked rather than toggled, so SetOn and the checks below emit no Switched.
    connect(on_, &QRadioButton::clicked, this, [this] { emit Switched(true); });
    connect(off_, &QRadioButton::clicked, this, [this] { emit Switched(false); });
    off_->setChecked(true);
    preferential_->setChecked(true);
}

void RoutingSwitches::SetCaptions(const Captions& captions) {
    switchBox_->setTitle(captions.switchTitle);
    on_->setText(captions.on);
    off_->setText(captions.off);
    outputBox_->setTitle(captions.outputTitle);
    preferential_->setText(captions.preferential);
    exclusive_->setText(captions.exclusive);
}

bool RoutingSwitches::IsOn() const {
    return on_->isChecked();
}

void RoutingSwitches::SetOn(bool on) {
    (on ? on_ : off_)->setChecked(true);
}

bool RoutingSwitches::IsPreferential() const {
    return preferential_->isChecked();
}

void RoutingSwitches::SetPreferential(bool preferential) {
    (preferential ? preferential_ : exclusive_)->setChecked(true);
}

void RoutingSwitches::EnableOutput(bool enable) {
    preferential_->setEnabled(enable);
    exclusive_->setEnabled(enable);
}

} // namespace rudavi
