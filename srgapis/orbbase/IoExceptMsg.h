/*
 * Carries a failure through a stream as an ordinary message: codes and text are fixed at
 * construction, and clone repeats all four values in a message built on the memory passed in.
 */
#pragma once

#include "IoMsgBase.h"

class IoException;

// A failure travelling up a stream: the three codes of an I/O exception and its text.
class IoExceptMsg : public IoMsgBase {
public:
    IoExceptMsg(std::int32_t category, std::int32_t detail, const char* text, BcMemory* memory);
    IoExceptMsg(std::int32_t category, std::int32_t detail, std::int32_t completion,
                const char* text, BcMemory* memory);
    IoExceptMsg(const IoException& e, BcMemory* memory);
    ~IoExceptMsg() override;

    const char* name() const override { return "Exception"; }
    std::int32_t type() const override { return EXCEPTION; }
    IoMsg* clone(BcMemory* memory) const override;

    const char* text() const { return m_text; }
    std::int32_t category() const { return m_category; }
    std::int32_t detail() const { return m_detail; }
    std::int32_t completion() const { return m_completion; }

private:
    // Own copy, made from the message's memory and released by the destructor; a null text is
    // stored as an empty one.
    char* m_text;
    std::int32_t m_category;
    std::int32_t m_detail;
    std::int32_t m_completion;
};
