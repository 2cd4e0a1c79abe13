#include "shell/PendingServices.h"

#include <QLoggingCategory>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcPending, "rudavi.pending")

void Skip(const char* what) {
    qCDebug(lcPending) << what << "is not in this program yet; ignored";
}
} // namespace

void PendingServices::RedrawExtension(int) {
    Skip("RedrawExtension");
}
void PendingServices::RedrawTrunk(int) {
    Skip("RedrawTrunk");
}
void PendingServices::RefreshQueue() {
    Skip("RefreshQueue");
}
void PendingServices::RefreshHuntGroupBoards() {
    Skip("RefreshHuntGroupBoards");
}
void PendingServices::SaveAllWindowPositions(bool) {
    Skip("SaveAllWindowPositions");
}
void PendingServices::DrawBoardsPicture() {
    Skip("DrawBoardsPicture");
}

void PendingServices::OnFacilityData(const QByteArray&) {
    Skip("OnFacilityData");
}
void PendingServices::OnCellDetails(const QByteArray&) {
    Skip("OnCellDetails");
}
void PendingServices::CheckFacilityButton(FacilityButton) {
    Skip("CheckFacilityButton");
}
void PendingServices::SetWakeUpKind(int) {
    Skip("SetWakeUpKind");
}
void PendingServices::SetWakeUpTime(const QString&) {
    Skip("SetWakeUpTime");
}
void PendingServices::SetTransferText(const QString&) {
    Skip("SetTransferText");
}
void PendingServices::ShowPasswordResult(uint8_t) {
    Skip("ShowPasswordResult");
}
void PendingServices::ShowFacilityResult(uint8_t, uint32_t) {
    Skip("ShowFacilityResult");
}
void PendingServices::SendHookOff(uint8_t) {
    Skip("SendHookOff");
}
void PendingServices::OnMensagemReply(uint8_t) {
    Skip("OnMensagemReply");
}
void PendingServices::OnMsgSaudReply(uint8_t) {
    Skip("OnMsgSaudReply");
}
void PendingServices::StopResetTimer1() {
    Skip("StopResetTimer1");
}
void PendingServices::StopResetTimer2() {
    Skip("StopResetTimer2");
}
void PendingServices::CloseResetWindow() {
    Skip("CloseResetWindow");
}

void PendingServices::OnE2promDataReceived(const QByteArray&, bool) {
    Skip("OnE2promDataReceived");
}
void PendingServices::CloseDumpWindow() {
    Skip("CloseDumpWindow");
}
void PendingServices::SetDumpStartedAutomatically() {
    Skip("SetDumpStartedAutomatically");
}
void PendingServices::StartE2promRead() {
    Skip("StartE2promRead");
}
void PendingServices::OnE2promBlockAcked(bool, bool) {
    Skip("OnE2promBlockAcked");
}
void PendingServices::OnE2promWriteDone() {
    Skip("OnE2promWriteDone");
}
void PendingServices::OnMessagePacket(const QByteArray&) {
    Skip("OnMessagePacket");
}
void PendingServices::OnMessageUploadDone() {
    Skip("OnMessageUploadDone");
}
void PendingServices::FinishMessageSending() {
    Skip("FinishMessageSending");
}
void PendingServices::SendNextMessageBlock() {
    Skip("SendNextMessageBlock");
}
bool PendingServices::SaveCfgFile(const QString& path) {
    return saveCfgFile_ ? saveCfgFile_(path) : false;
}

void PendingServices::OnCallRecord(PabxLink&, const QByteArray&) {
    Skip("OnCallRecord");
}

void PendingServices::SendToNetwork(const QByteArray&, uint8_t, uint8_t) {
    Skip("SendToNetwork");
}
void PendingServices::BroadcastToNetworkClients(const QByteArray&, uint8_t) {
    Skip("BroadcastToNetworkClients");
}
void PendingServices::SendToRequestingClient(const QByteArray&, uint8_t) {
    Skip("SendToRequestingClient");
}

} // namespace rudavi
