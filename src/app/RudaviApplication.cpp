#include "RudaviApplication.h"

#include <QMessageBox>
#include <cstdio>
#include <exception>

namespace rudavi {

bool RudaviApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
    return false;
}

void RudaviApplication::ShowException(const QString& text) {
    if (Unattended || QApplication::instance() == nullptr) {
        std::fprintf(stderr, "Rudavi: %s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("Rudavi"), text);
}

} // namespace rudavi
