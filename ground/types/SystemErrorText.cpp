/*
 * Words a failed call's errno through a replaceable function, loaded once per call; strerror's
 * text is decoded from the local 8-bit encoding.
 */
#include "SystemErrorText.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<SystemErrorWords> g_words{nullptr};

} // namespace

QString systemErrorText(int error) {
    if (const SystemErrorWords words = g_words.load()) {
        const QString text = words(error);
        if (!text.isEmpty())
            return text;
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

void setSystemErrorWords(SystemErrorWords words) {
    g_words.store(words);
}
