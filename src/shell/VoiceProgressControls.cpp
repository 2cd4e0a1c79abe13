/*
 * Builds the shared controls of a voice-message progress window into a given dialog and returns
 * them without connecting anything, so each window wires the buttons to its own handlers. The busy
 * bar goes above the status text and the caller's widgets go below it. A stretch and the button
 * row close the column.
 */
#include "shell/VoiceProgressControls.h"

#include "widgets/ButtonRow.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace rudavi {

VoiceProgressControls BuildVoiceProgressControls(QDialog& window, const QString& name, int minimumWidth,
                                                 std::initializer_list<QWidget*> below) {
    // All four controls are children of `window`, which deletes them; the returned struct only
    // holds the pointers.
    VoiceProgressControls c{new QLabel(&window), new QProgressBar(&window), new QPushButton(&window),
                            new QPushButton(&window)};
    window.setObjectName(name);
    c.label1->setObjectName(QStringLiteral("Label1"));
    // The file-copy animation: a busy bar that moves while the messages are on their way.
    c.animate1->setObjectName(QStringLiteral("Animate1"));
    // A range of 0 to 0 makes the bar a busy indicator instead of a fraction of a total.
    c.animate1->setRange(0, 0);
    c.animate1->setTextVisible(false);
    c.animate1->setMaximumHeight(12);
    c.animate1->setVisible(false);
    c.button1->setObjectName(QStringLiteral("Button1"));
    c.button1->setEnabled(false);
    c.button2->setObjectName(QStringLiteral("Button2"));

    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(c.animate1);
    layout->addWidget(c.label1);
    for (QWidget* widget : below) layout->addWidget(widget);
    layout->addStretch();
    layout->addLayout(ButtonRow({c.button1, c.button2}));
    window.setMinimumWidth(minimumWidth);
    return c;
}

} // namespace rudavi
