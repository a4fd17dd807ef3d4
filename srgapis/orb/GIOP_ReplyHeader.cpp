/*
 * Reads a reply's leading fields in the order they are sent.
 */
#include "GIOP_ReplyHeader.h"

#include "QEL_Codec.h"

void GIOP_ReplyHeader::_get(QEL_Codec& codec) {
    service_context._get(codec);
    codec.get_ulong(&request_id, 1);
    reply_status = codec.get_enum(4);
}
