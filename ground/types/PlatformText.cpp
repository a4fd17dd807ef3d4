/*
 * Looks texts up through an atomic function pointer, loaded once per call so that a replacement in
 * between cannot split test and call.
 */
#include "PlatformText.h"

#include <atomic>

namespace {

std::atomic<PlatformTextSource> g_source{nullptr};

} // namespace

QString platformText(int number, const QString& english) {
    if (const PlatformTextSource source = g_source.load()) {
        const QString text = source(number);
        if (!text.isEmpty())
            return text;
    }
    return english;
}

void setPlatformTextSource(PlatformTextSource source) {
    g_source.store(source);
}
