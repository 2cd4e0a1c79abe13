// The login runner of the running program: shows TDbLogin modally and the login's messages in a box.
#pragma once

#include "db/TDbLoginRunner.h"

class QWidget;

namespace rudavi {

class TDbLoginDialogRunner : public TDbLoginRunner {
public:
    explicit TDbLoginDialogRunner(QWidget* parent = nullptr) : parent_(parent) {}

    int RunLogin(const QString& database, TDbLoginValues& values) override;
    void ShowLoginMessage(const QString& text) override;

private:
    QWidget* parent_;
};

} // namespace rudavi
