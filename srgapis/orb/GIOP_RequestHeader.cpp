/*
 * Writes a request's header in wire order; the boolean's octet and the three reserved ones fill
 * four, keeping the next length aligned.
 */
#include "GIOP_RequestHeader.h"

#include "QEL_Codec.h"

void GIOP_RequestHeader::_put_up_to_principal(QEL_Codec& codec) const {
    service_context._put(codec);
    codec.put_ulong(&request_id, 1);
    codec.put_boolean(&response_expected, 1);
    codec.put_octet(reserved, 3);
    object_key._put(codec);
    codec.put_string(operation.in(), 0);
}

void GIOP_RequestHeader::_put(QEL_Codec& codec) const {
    _put_up_to_principal(codec);
    requesting_principal._put(codec);
}
