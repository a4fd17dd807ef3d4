#pragma once

#include "IoModuleBase.h"

#include <cstdint>

class BcHashTable;
class BcHtEhUlong;
class CiCDR;
class CiCurrent;
class CiGiopCtrlData;
class CiRequest;
class QEL_Codec;

// The top of an object's stream. Going down it turns a request's arguments into a GIOP
// Request (header with the vendor context and the principal, padded so that the arguments
// keep their alignment) and registers the request; going up it matches each Reply to its
// request by id and hands over the reply's codec.
class CiGiopProtoMod : public IoModuleBase {
public:
    // The principal comes from the given process state, the process's own when null.
    CiGiopProtoMod(IoScheduler* scheduler, BcMemory* memory, CiCurrent* current = nullptr);
    ~CiGiopProtoMod() override;

    const char* name() const override { return "CiGiopMsg"; }
    void putdown(IoQueue* q, IoMsg* msg) override;
    void putup(IoQueue* q, IoMsg* msg) override;
    IoModule* clone() const override;

    // Writes the 12 octets of room for the message header and the request header.
    void _genReqDown(CiCurrent* current, QEL_Codec& codec, CiGiopCtrlData* control);
    // Reads the reply header and returns the request it answers with one count, or null.
    CiRequest* _handleReplyUp(CiCurrent* current, CiCDR* codec);

    std::uint32_t pending_count() const;

private:
    // Every pending request fails with COMM_FAILURE (MAYBE once written) and leaves the table;
    // with onlyWritten those not yet written stay for the connect-on-demand module to resend.
    void failPending(bool onlyWritten);
    // Ends the connection below: a Close goes down, and its answer coming back up resets
    // every module on the way, so that the next request opens a new connection.
    void discardConnection();
    // Every pending request fails with the failure that goes up the stream; none stays
    // registered (and keeps its object alive) for a reply that cannot come.
    void failPendingBy(const char* repositoryId, std::uint32_t minor, std::uint32_t completed);
    // After an answer that answers nothing asked: every pending request fails, MAYBE once
    // written (the gateway may have run it), NO otherwise; returns MAYBE when any was written.
    std::uint32_t failPendingAfterAnswer(const char* repositoryId, std::uint32_t minor);
    // Fails the pending requests so, sends the failure up and ends the connection.
    void refuseAnswer(IoQueue* q, const char* repositoryId, std::uint32_t minor);

    CiCurrent* m_current;
    BcHtEhUlong* m_keys;
    BcHashTable* m_pending;
};
