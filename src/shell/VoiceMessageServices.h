// VoiceMessageServices: what the voice-message windows need of the main window - the link now open
// (to send commands 17, 19 and 20 and to stop a reception), the station's role and the console network
// (a client station asks the server station instead of the exchange), the transfer flags shared with
// the dispatcher, the language texts, the boxes, the file choices, the program folder and the exchange
// model. The main window fills one; tests give recording pieces. User-interface thread.
#pragma once

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "link/LinkHost.h"
#include "link/LinkTexts.h"
#include "link/ShellServices.h"
#include "link/TransferFlags.h"
#include "settings/LangSection.h"
#include "shell/FileDialogs.h"

#include <QString>

namespace rudavi {

// The file filter of the voice-message files, as the program's texts write filters.
inline const QString kVoiceMessageFilter = QStringLiteral("Arquivo de Mensagem|*.msg");
// The server station's file for a reception asked for by a client station, in the program folder.
inline const QString kServerVoiceFile = QStringLiteral("servertmp.msg");

struct VoiceMessageServices {
    ShellServices& shell;
    LinkHost& host;
    TransferFlags& flags;
    const LinkTexts& texts;
    Prompts& prompts;
    FileDialogs& files;
    QString programDir;
    // The exchange model the message list is read for.
    const PabxConfig& config;

    // The windows' texts, looked up by their (number, section).
    // lang-texts: GMss 1, 2, 22, LeGrava 10..15, 17..20, 22, 23, Men 0..47
    QString Text(int number, LangSection section) const {
        return texts.GetLangText(number, static_cast<int>(section));
    }
    bool IsServer() const { return host.IsSerialMaster(); }
    // The box that ends a transfer the exchange left without an answer for `silenceMs`: the bound, and
    // what to do about it.
    // lang-texts: GMss 161
    QString SilenceText(int silenceMs) const { return Text(161, LangSection::GMss).arg(silenceMs / 1000); }
};

} // namespace rudavi
