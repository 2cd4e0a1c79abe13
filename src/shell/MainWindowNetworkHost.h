// MainWindowNetworkHost: the main window as the console network's byte logic sees it
// (ConsoleNetworkHost): its settings, link, number plan, image, state tables and the steps of an image
// a console uploaded. Owned by the main window beside its ConsoleNetworkService. User-interface thread.
#pragma once

#include "network/ConsoleNetworkHost.h"

namespace rudavi {

class TMainForm;

class MainWindowNetworkHost : public ConsoleNetworkHost {
public:
    explicit MainWindowNetworkHost(TMainForm& form) : form_(form) {}

    bool NetworkOn() const override;
    bool IsServerStation() const override;
    const PabxLink* Link() const override;
    uint8_t SlotOfCode(int code) const override;
    QString ProgramFile(const QString& name) const override;
    QByteArray CurrentImage() const override;
    const StateTables& Tables() const override;
    bool PatchUploadFile(const QString& fileName, const QByteArray& data, int count, uint8_t index) override;
    void LoadUploadedImage(const QString& fileName, std::function<void(bool taken)> loaded) override;
    void RefreshHuntGroupBoards() override;
    bool StartUploadedImageWrite() override;

private:
    TMainForm& form_;
};

} // namespace rudavi
