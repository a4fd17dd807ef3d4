/*
 * Fixes the text of a framework failure at construction, in an array inside the object. Both
 * printf-style constructors store the codes and hand their argument list to init, which formats,
 * cuts and traces; copies take over the finished text without formatting or tracing it again.
 */
#include "IoException.h"

#include "BcBaseMemory.h"
#include "BcDynString.h"
#include "BcTracer.h"

#include <cstdarg>
#include <cstring>

namespace {
BcTraceGroup s_exc("exc");
}

IoException::IoException(std::int32_t category, std::int32_t detail, std::int32_t completion,
                         const char* format, ...)
    : m_category(category), m_detail(detail), m_completion(completion) {
    va_list arguments;
    va_start(arguments, format);
    init(format, arguments);
    va_end(arguments);
}

// Without a completion status the failure counts as 1, not completed.
IoException::IoException(std::int32_t category, std::int32_t detail, const char* format, ...)
    : m_category(category), m_detail(detail), m_completion(1) {
    va_list arguments;
    va_start(arguments, format);
    init(format, arguments);
    va_end(arguments);
}

IoException::IoException(const IoException& other)
    : BcException(other), std::exception(other), m_category(other.m_category),
      m_detail(other.m_detail), m_completion(other.m_completion) {
    std::memcpy(m_text, other.m_text, TEXT_SIZE);
}

IoException& IoException::operator=(const IoException& other) {
    m_category = other.m_category;
    m_detail = other.m_detail;
    m_completion = other.m_completion;
    std::memcpy(m_text, other.m_text, TEXT_SIZE);
    return *this;
}

// The codes must be set before this call, because the trace line prints them.
void IoException::init(const char* format, va_list arguments) {
    BcTraceScope scope;
    BcTracer* tracer = scope.tracer();
    tracer->enter(s_exc, this, "IoException::IoException", nullptr);
    BcDynString text(0, BcBaseMemory::instance());
    text.vformat(format, arguments);
    const char* formatted = text.c_str() ? text.c_str() : "";
    std::strncpy(m_text, formatted, TEXT_SIZE - 1);
    // strncpy adds no terminator when the text fills its limit: of 600 characters the first 511
    // stay and the end is set here.
    m_text[TEXT_SIZE - 1] = '\0';
    tracer->trace(s_exc, TRACE_INFO, "IoException(%d,%d,%d,%s)", m_category, m_detail, m_completion,
                  m_text);
    tracer->leave(s_exc, nullptr);
}
