#include "billing/ListProgressWindow.h"

#include "widgets/ButtonRow.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace rudavi {

namespace {
// How long the work waits before it looks again at what it waits for.
constexpr int kWaitingMs = 20;
} // namespace

ListProgressWindow::ListProgressWindow(QWidget* parent, const QString& cancelText) : QDialog(parent) {
    setObjectName(QStringLiteral("ListProgress"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowModality(Qt::WindowModal);
    if (parent) setWindowTitle(parent->windowTitle());
    Label = new QLabel(this);
    Label->setMinimumWidth(320);
    Bar = new QProgressBar(this);
    Bar->setTextVisible(false);
    Cancel = new QPushButton(cancelText, this);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label);
    main->addWidget(Bar);
    main->addLayout(CentredButtonRow({Cancel}));
    connect(Cancel, &QPushButton::clicked, this, &ListProgressWindow::reject);
}

void ListProgressWindow::reject() {
    // A work past the point where it can stop disables Cancel, and Escape and the window's close with it.
    if (!Cancel->isEnabled()) return;
    cancelled_ = true;
}

bool ListProgressWindow::Run(const Slice& slice,
                             const std::function<QString(qint64 done, qint64 total)>& text) {
    cancelled_ = false;
    QEventLoop loop;
    QTimer next;
    next.setSingleShot(true);
    bool first = true;
    connect(&next, &QTimer::timeout, &loop, [&] {
        if (cancelled_) return loop.quit();
        qint64 done = 0, total = 0;
        const Step step = slice(done, total);
        if (step == Step::Done) return loop.quit();
        Label->setText(text(done, total));
        if (total > 0) {
            Bar->setRange(0, 1000);
            Bar->setValue(static_cast<int>(1000 * std::min(done, total) / total));
        } else {
            Bar->setRange(0, 0);
        }
        // Work that takes more than one slice is shown.
        if (first) show();
        first = false;
        next.start(step == Step::Waiting ? kWaitingMs : 0);
    });
    next.start(0);
    loop.exec();
    hide();
    return !cancelled_;
}

} // namespace rudavi
