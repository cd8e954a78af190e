// The message half of KWX_NetInterface: messages are encoded on the calling
// (user-interface) thread; received ones come decoded by the worker.
#include "debugger/NetInterface.h"

#include "debugger/DebugMessage.h"
#include "debugger/NetCore.h"
#include "debugger/ReceivedMessage.h"

int KWX_NetInterface::SendMessage(const QX_DebugMessage& message, const std::string& strConnection) {
    int length = 0;
    const uint8_t* bytes = message.Serialize(&length, false);
    if (length > kMaxPayload)
        return kSendFailed;  // the peer could not take it in one packet
    return SendPacket(kPacketData, std::vector<uint8_t>(bytes, bytes + length), strConnection);
}

int KWX_NetInterface::SendMessage(std::unique_ptr<QX_DebugMessage> message, const std::string& strConnection) {
    return message ? SendMessage(*message, strConnection) : kSendFailed;
}

int KWX_NetInterface::ReceiveMessage(std::unique_ptr<QX_DebugMessage>* message, std::string* strConnection) {
    ReceivedView view;
    if (!PeekPacket(&view))
        return 1;
    if (strConnection)
        *strConnection = *view.connection;
    // The packet goes whether or not its payload is a message, so one bad
    // payload cannot block the queue behind it.
    struct PopOnExit {
        KWX_NetInterface& net;
        ~PopOnExit() { net.PopPacket(); }
    } pop{*this};
    if (view.decoded->message) {
        *message = std::move(view.decoded->message);
        return 0;
    }
    // The worker kept only the fields of a variable report, or found no message.
    *message = QX_DebugMessage::CreateFromBytes(view.data, view.length);
    return 0;
}

QX_ReceivedMessage* KWX_NetInterface::PeekDecoded() {
    ReceivedView view;
    return PeekPacket(&view) ? view.decoded : nullptr;
}

void KWX_NetInterface::DropDecoded() {
    if (!m_shared->taken.empty())
        PopPacket();
}
