#pragma once
// What the console network needs of the main window. The main window implements it and hands it to the
// ConsoleNetworkService it owns. Called from inside the sockets' receive path: nothing here opens a
// modal box (a box is queued to the event loop). A box opened inside a read would run a nested event
// loop, in which the same connection's next read would arrive while the first is still being taken.
#include "network/StationRights.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace rudavi {

class PabxLink;
struct StateTables;

class ConsoleNetworkHost {
public:
    virtual ~ConsoleNetworkHost() = default;

    // The console network is switched on in the settings.
    virtual bool NetworkOn() const = 0;
    // This PC is the server station: it is wired to the exchange.
    virtual bool IsServerStation() const = 0;
    // The link object, or null while there is none.
    virtual const PabxLink* Link() const = 0;
    // The extension slot of a number-plan code (255 = none).
    virtual uint8_t SlotOfCode(int code) const = 0;
    using CallRights = rudavi::CallRights;
    // A file of the program folder.
    virtual QString ProgramFile(const QString& name) const = 0;

    // The configuration image as it is now (7312 bytes).
    virtual QByteArray CurrentImage() const = 0;
    // The state tables the server station sends to its consoles.
    virtual const StateTables& Tables() const = 0;

    // The upload of an image by a console: one block into "Server.e2p" (the file is made from the
    // current image when missing); then the whole file loaded as the configuration; then the hunt-group
    // boards; then the write of the image to the exchange, started as the program's own (false when
    // another transfer runs).
    virtual bool PatchUploadFile(const QString& fileName, const QByteArray& data, int count,
                                 uint8_t index) = 0;
    // `loaded` is told whether the image was taken. The boxes of the load - the wrong-size text (language
    // text 22 of GMss), the conversion question of an image of the older layout - open from the event
    // loop once the read has been handled: `loaded` is called before this returns when no box is
    // needed, else when the question is answered (No: not taken).
    virtual void LoadUploadedImage(const QString& fileName, std::function<void(bool taken)> loaded) = 0;
    virtual void RefreshHuntGroupBoards() = 0;
    virtual bool StartUploadedImageWrite() = 0;
};

} // namespace rudavi
