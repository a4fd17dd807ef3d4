/*
 * Exports the two entry points of a component library and the counter they offer; the runtime
 * reads the ProgID list and then asks for an object by name.
 */
#include "TestComponent.h"

#include <QWidget>
#include <cstring>

// Emits before storing, because a receiver may change next through the reference; the changed
// value is then kept and returned.
int TestCounter::Add(int amount) {
    int next = m_count + amount;
    emit Changed(next);
    m_count = next;
    return m_count;
}

// An index outside the list is ignored; the list never grows.
void TestCounter::setItem(int index, const QString& value) {
    if (index >= 0 && index < m_items.size())
        m_items[index] = value;
}

extern "C" Q_DECL_EXPORT const char* const* QlComClassNames() {
    static const char* const names[] = {"QlTest.Counter", nullptr};
    return names;
}

extern "C" Q_DECL_EXPORT QObject* QlComCreateObject(const char* progId, QWidget* parent) {
    if (std::strcmp(progId, "QlTest.Counter") == 0)
        return new TestCounter(parent);
    return nullptr;
}
