#include "IoExceptMsg.h"

#include "IoException.h"

IoExceptMsg::IoExceptMsg(std::int32_t category, std::int32_t detail, const char* text,
                         BcMemory* memory)
    : IoExceptMsg(category, detail, 1, text, memory) {}

IoExceptMsg::IoExceptMsg(std::int32_t category, std::int32_t detail, std::int32_t completion,
                         const char* text, BcMemory* memory)
    : IoMsgBase(memory), m_text(memory->dup_text(text ? text : "")), m_category(category),
      m_detail(detail), m_completion(completion) {}

IoExceptMsg::IoExceptMsg(const IoException& e, BcMemory* memory)
    : IoExceptMsg(e.category(), e.detail(), e.completion(), e.text(), memory) {}

IoExceptMsg::~IoExceptMsg() {
    memory()->release_text(&m_text);
}

// The copy keeps the completion status: an error that may have completed must never read as
// one that did not.
IoMsg* IoExceptMsg::clone(BcMemory* memory) const {
    return new (memory) IoExceptMsg(m_category, m_detail, m_completion, m_text, memory);
}
