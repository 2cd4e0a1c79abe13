// AccountCodesHost: what the account-code dialogs need of the main window - the register's components on
// the main database, the image (the first-digit renumbering of the feature code), the language texts,
// the boxes, the running of a modal dialog, and the facilities window's command queue, through which
// the feature code reaches the exchange one command per 200 ms. The main window hands one out; tests
// give one that records the queue. User-interface thread, from the event loop.
#pragma once

#include <QByteArray>
#include <cstdint>

class QDialog;

namespace rudavi {

class AccountCodeTables;
class LangText;
class PabxConfig;
class Prompts;

class AccountCodesHost {
public:
    virtual ~AccountCodesHost() = default;

    // `Database`, `CContaT`, `CContaQuery`, `CContaSrc`.
    virtual AccountCodeTables& AccountCodes() = 0;
    virtual const PabxConfig& Config() const = 0;
    virtual const LangText& Lang() const = 0;
    virtual Prompts& Boxes() = 0;
    // Shows `dialog` modally and returns its result (QDialog::Accepted = Ok).
    virtual int RunModal(QDialog& dialog) = 0;
    // `QueueFacilityCommand`: appended to the facility queue, sent at its next tick; a non-zero tag
    // routes the exchange's facility result to the facilities window.
    virtual void QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) = 0;
};

} // namespace rudavi
