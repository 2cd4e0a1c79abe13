#pragma once
// A configuration image that came over the console network as a file (the server's download to a
// client, a console's upload to the server) is taken as a configuration file opened from the menu is
// taken, with one difference: this runs inside a socket's read, where no box may open, so the error
// and the conversion question of an image in an older layout go through the link's notices, which
// open them from the event loop. The main window's network adapters call it; user-interface thread.
#include <QString>

#include <functional>

namespace rudavi {

class ConfigFiles;
class LinkNotices;
class LinkTexts;
class PabxConfig;

struct ReceivedImageLoad {
    ConfigFiles& files;       // reads the file and takes the image
    const PabxConfig& config; // the conversion question's text
    LinkNotices& notices;     // the error box and the question, queued
    const LinkTexts& texts;   // the error text
};

// Reads `fileName` and takes its image; `loaded` gets whether the image in memory is now the file's
// (false for a file that is not an image, shown as an error, and for a conversion answered No). An
// image in an older layout is taken only after the question is answered, so `loaded` may come later.
void LoadReceivedImage(const ReceivedImageLoad& parts, const QString& fileName,
                       std::function<void(bool taken)> loaded);

} // namespace rudavi
