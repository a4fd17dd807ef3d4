// Feeds arbitrary bytes to the bank API library's CDR decoder: the first octet is the byte
// order, the next a count of operations, then one operation code each; the rest is the data
// the operations read. Only CORBA system exceptions may come out.

#include "BcBaseMemory.h"
#include "CORBA_Exception.h"
#include "CORBA_OctetSeq.h"
#include "CORBA_String.h"
#include "CiCDR.h"
#include "IoDataMsg.h"
#include "IopTypes.h"

#include "FuzzSrgTracer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void readOne(CiCDR& cdr, std::uint8_t op) {
    switch (op % 16) {
    case 0: {
        std::int16_t v[3];
        cdr.get_short(v, 1 + op / 16 % 3);
        break;
    }
    case 1: {
        std::int32_t v[3];
        cdr.get_long(v, 1 + op / 16 % 3);
        break;
    }
    case 2: {
        double v[2];
        cdr.get_double(v, 1 + op / 16 % 2);
        break;
    }
    case 3: {
        std::int32_t v[4];
        cdr.get_boolean(v, op / 16 % 4);
        break;
    }
    case 4: {
        unsigned char slot[16];
        cdr.get_longdouble(slot, 1);
        break;
    }
    case 5:
        CORBA_string_free(cdr.get_string(0));
        break;
    case 6:
        CORBA_string_free(cdr.get_string(op / 16));
        break;
    case 7:
        cdr.get_enum(op / 16);
        break;
    case 8: {
        CORBA_OctetSeq seq;
        seq._get(cdr);
        break;
    }
    case 9: {
        IOP_TaggedProfileSeq seq;
        seq._get(cdr);
        break;
    }
    case 10: {
        IOP_IOR ior;
        ior._get(cdr);
        break;
    }
    case 11: {
        IIOP_ProfileBody body;
        body._get(cdr);
        break;
    }
    case 12: {
        QEL_ProfileBody body;
        body._get(cdr);
        break;
    }
    case 13: {
        std::uint16_t w[2];
        cdr.get_wchar(w, 2);
        break;
    }
    case 14: {
        std::uint64_t v;
        cdr.get_ulonglong(&v, 1);
        break;
    }
    default:
        cdr.read_byte_order();
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietSrgTracer();
    if (size < 2)
        return 0;
    std::size_t ops = data[1];
    if (2 + ops > size)
        ops = size - 2;
    const uint8_t* codes = data + 2;
    std::size_t start = 2 + ops;
    IoDataMsg msg(data + start, static_cast<std::uint32_t>(size - start), BcBaseMemory::instance());
    CiCDR cdr(&msg);
    cdr.set_byte_order(data[0]);
    for (std::size_t i = 0; i < ops; ++i) {
        std::uint32_t before = msg.position();
        try {
            readOne(cdr, codes[i]);
        } catch (const CORBA_SystemException&) {
            // A refused read never moves beyond the message.
            if (msg.position() > msg.size())
                std::abort();
            return 0;
        }
        if (msg.position() < before || msg.position() > msg.size())
            std::abort();
    }
    return 0;
}
