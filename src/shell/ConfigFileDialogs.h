// ConfigFileDialogs: the configuration file's own dialogs that the main window's commands lead to,
// such as "Salva como" when the image has no file yet. The configuration files' windows implement it;
// the main window hands it out. User-interface thread, from the event loop: the dialogs are modal.
#pragma once

namespace rudavi {

class ConfigFileDialogs {
public:
    virtual ~ConfigFileDialogs() = default;

    // "Salva como": asks for a file name and writes the image there as the current configuration
    // file. False when nothing was written (cancelled or failed).
    virtual bool SaveCfgFileAs() = 0;
};

} // namespace rudavi
