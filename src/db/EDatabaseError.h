// The exception every database component raises: a refusal of the components themselves (with the fixed
// texts the rest of the program and its users know), or a failure reported by the SQLite engine underneath.
// It is a std::exception whose what() is the message in UTF-8, so the top of the program shows it as it
// shows any other exception, without knowing this layer.
#pragma once

#include <QString>
#include <stdexcept>

namespace rudavi {

// The number of the refusal of a database password that does not open the database (the engine's own
// number for it), so that a window can say it in the interface's language.
constexpr int kErrNotAValidPassword = 3031;

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& message, int number = 0)
        : std::runtime_error(message.toStdString()), message_(message), number_(number) {}

    // The text as given (std::exception::what() holds the same text in UTF-8).
    const QString& Message() const { return message_; }
    // The message number of the numbered refusals (65472 and the like); 0 for the others.
    int Number() const { return number_; }

private:
    QString message_;
    int number_;
};

} // namespace rudavi
