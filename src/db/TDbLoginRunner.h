// The database login as the database component asks for it: shows the login dialog (TDbLogin) and the
// one message of the login, or, in tests, answers from a script.
#pragma once

#include <QString>

namespace rudavi {

struct TDbLoginValues {
    QString UserName;
    QString Password;
    QString DatabasePassword;
};

class TDbLoginRunner {
public:
    virtual ~TDbLoginRunner() = default;
    // Shows the dialog for the database named; values holds the boxes' start values and receives what the
    // user typed. Result 1 for "Ok", 2 for "Cancel".
    virtual int RunLogin(const QString& database, TDbLoginValues& values) = 0;
    // Shows a message of the login (an engine refusal, the warning after "Cancel").
    virtual void ShowLoginMessage(const QString& text) = 0;
};

} // namespace rudavi
