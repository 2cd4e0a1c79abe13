/*
 * Base dialog of the voice-message progress windows. The constructor lays out the busy bar, status
 * text and two buttons in one column and routes the clicks to the subclass's pure virtual
 * handlers. Subclasses insert their own widgets under the text, report the end through ShowEnd and
 * get FormShow on each show the program itself asks for.
 */
#include "shell/VoiceProgressWindow.h"

#include "widgets/ButtonRow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rudavi {

VoiceProgressWindow::VoiceProgressWindow(QWidget* parent, const QString& name, int minimumWidth)
    : QDialog(parent), label1_(new QLabel(this)), animate1_(new QProgressBar(this)),
      button1_(new QPushButton(this)), button2_(new QPushButton(this)) {
    setObjectName(name);
    label1_->setObjectName(QStringLiteral("Label1"));
    // The file-copy animation: a busy bar that moves while the messages are on their way.
    animate1_->setObjectName(QStringLiteral("Animate1"));
    animate1_->setRange(0, 0);
    animate1_->setTextVisible(false);
    animate1_->setMaximumHeight(12);
    animate1_->setVisible(false);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setEnabled(false);
    button2_->setObjectName(QStringLiteral("Button2"));
    connect(button1_, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(button2_, &QPushButton::clicked, this, [this] { Button2Click(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(animate1_);
    layout->addWidget(label1_);
    layout->addStretch();
    layout->addLayout(ButtonRow({button1_, button2_}));
    setMinimumWidth(minimumWidth);
}

void VoiceProgressWindow::PlaceBelowText(std::initializer_list<QWidget*> widgets) {
    // The constructor installed a QVBoxLayout, so the cast holds. Inserting at the label's index +
    // 1, + 2, and so on keeps `widgets` in their given order directly under the text.
    auto* column = static_cast<QVBoxLayout*>(layout());
    int at = column->indexOf(label1_);
    for (QWidget* widget : widgets) column->insertWidget(++at, widget);
}

void VoiceProgressWindow::ShowEnd(const QString& text) {
    label1_->setText(text);
    // The window keeps its own minimum width, so its layout does not widen it by itself.
    const QSize hint = sizeHint();
    // The window only grows: expandedTo keeps each side that is already larger. For example, a 300
    // x 120 window with a 350 x 100 hint becomes 350 x 120.
    if (hint.width() > width() || hint.height() > height()) resize(hint.expandedTo(size()));
}

void VoiceProgressWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore from the task bar, and
    // does not rerun FormShow.
    if (!event->spontaneous()) FormShow();
}

} // namespace rudavi
