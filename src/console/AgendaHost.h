// AgendaHost: what the phone book window (TAgenda) and its entry editor (TModificaAgenda) need of the
// main window - the main database with the table "agenda", the number plan (renumbering, the
// extensions that exist), whether the link is on line and the link to dial through, the texts of
// sections Agenda and PrgCfgTf, the message boxes, the modal runner, and the all-extensions window's
// repaint (names may have changed). The main window provides it; tests give their own.
// User-interface thread.
#pragma once

#include "settings/LangSection.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class QDialog;

namespace rudavi {

class PabxConfig;
class Prompts;
class TDaoDatabase;

class AgendaHost {
public:
    virtual ~AgendaHost() = default;

    virtual TDaoDatabase& Database() = 0;
    virtual const PabxConfig& Config() = 0;
    // A link exists and the exchange is on line.
    virtual bool LinkOnLine() = 0;
    virtual void SendToPabx(uint8_t command, const QByteArray& data) = 0;
    virtual QString Text(int n, LangSection section) = 0;
    virtual Prompts& Prompter() = 0;
    // Runs `dialog` modally; its result code.
    virtual int RunModal(QDialog& dialog) = 0;
    // The all-extensions window repainted when it is open.
    virtual void RepaintExtensions() = 0;
};

} // namespace rudavi
