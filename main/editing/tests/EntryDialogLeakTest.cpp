// Add... and Cancel, again and again, as a user does who opens the entry dialog and thinks better
// of it: each time the dialog leaves nothing behind. Counted in live objects (every QObject the
// program makes in its window thread, through Qt's object hooks), not in bytes, so that the count
// holds on a busy machine.

#include "DemoEntry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QThreadPool>

#include <mutex>
#include <set>
#include <thread>

// Qt's hooks for tools that follow the objects of a program (the table behind qhooks_p.h).
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace entryleak {

enum HookIndex { AddQObject = 3, RemoveQObject = 4 };

// The hooks run in every thread that makes or frees an object, Qt's own workers too.
struct Recorded {
    std::mutex lock;
    std::set<QObject*> live;
    std::thread::id windowThread;
};
Recorded& recorded() {
    static Recorded r;
    return r;
}
void added(QObject* o) {
    Recorded& r = recorded();
    // Objects made in other threads are Qt's (a pooled worker's event dispatcher), not the
    // dialog's: the dialog and everything it makes live in the window thread.
    if (std::this_thread::get_id() != r.windowThread)
        return;
    std::lock_guard<std::mutex> guard(r.lock);
    r.live.insert(o);
}
void removed(QObject* o) {
    Recorded& r = recorded();
    std::lock_guard<std::mutex> guard(r.lock);
    r.live.erase(o);
}

// Counts the objects the window thread makes and frees while it lives.
class ObjectCount {
public:
    ObjectCount() {
        {
            std::lock_guard<std::mutex> guard(recorded().lock);
            recorded().live.clear();
            recorded().windowThread = std::this_thread::get_id();
        }
        m_add = qtHookData[AddQObject];
        m_remove = qtHookData[RemoveQObject];
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~ObjectCount() {
        qtHookData[AddQObject] = m_add;
        qtHookData[RemoveQObject] = m_remove;
        std::lock_guard<std::mutex> guard(recorded().lock);
        recorded().live.clear();
    }
    // The objects made since the count began and still there, once what waits to be freed is.
    // Painting hands work to Qt's global thread pool from the window thread, which then
    // makes the pool's worker threads; they belong to Qt and stay until the pool lets them go,
    // so the pool is let go first (its workers are freed here) and none of its workers is
    // counted.
    std::set<QObject*> live() const {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::set<QObject*> live;
        std::lock_guard<std::mutex> guard(recorded().lock);
        for (QObject* o : recorded().live)
            if (!o->inherits("QThreadPoolThread"))
                live.insert(o);
        return live;
    }

private:
    quintptr m_add = 0;
    quintptr m_remove = 0;
};

class EntryDialogLeak : public ::testing::Test, protected DemoEntry {
protected:
    void SetUp() override { setUp(); }
    void TearDown() override { tearDown(); }

    // Add..., the slip of the kind shown (with the templates beside it, when asked), Cancel.
    void addAndCancel(const char* tag, bool templates) {
        bool shown = false;
        inDialog([&](FPayFrame& f) {
            shown = true;
            chooseAccount(f, demoentry::PostAccount);
            f.SetPayType(QLatin1String(tag));
            if (templates && !f.chkTemplates()->isChecked())
                f.chkTemplates()->click();
            QApplication::processEvents();
            f.cmdCancel()->click();
        });
        window->cmdAdd()->click();
        ASSERT_TRUE(shown) << tag;
    }
};


TEST_F(EntryDialogLeak, AddAndCancelFiftyTimesLeavesNoObjectBehind) {
    for (const char* tag : {"ESR", "ES", "BANK"}) {
        for (bool templates : {false, true}) {
            SCOPED_TRACE(std::string(tag) + (templates ? " with templates" : ""));
            // The first openings fill what lives as long as the program (lists, caches).
            addAndCancel(tag, templates);
            addAndCancel(tag, templates);
            ObjectCount count;
            for (int i = 0; i < 10; ++i)
                addAndCancel(tag, templates);
            // What is still there after ten rounds (objects Qt frees at its next chance) may
            // be there after fifty, but no more.
            const size_t afterTen = count.live().size();
            for (int i = 0; i < 40; ++i)
                addAndCancel(tag, templates);
            const std::set<QObject*> left = count.live();
            QMap<QString, int> kinds;
            for (QObject* o : left)
                ++kinds[QString::fromLatin1(o->metaObject()->className()) + u' ' +
                        o->objectName()];
            QStringList words;
            for (auto k = kinds.cbegin(); k != kinds.cend(); ++k)
                words << QStringLiteral("%1 x%2").arg(k.key()).arg(k.value());
            EXPECT_LE(left.size(), afterTen) << words.join(QStringLiteral(", ")).toStdString();
        }
    }
}

} // namespace entryleak
