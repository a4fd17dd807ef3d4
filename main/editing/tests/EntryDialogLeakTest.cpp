// Add... and Cancel, again and again, as a user does who opens the entry dialog and thinks better
// of it: each time the dialog leaves nothing behind. Counted in live objects (every QObject the
// program makes, through Qt's object hooks), not in bytes, so that the count holds on a busy
// machine.

#include "DemoEntry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMap>

#include <set>

// Qt's hooks for tools that follow the objects of a program (the table behind qhooks_p.h).
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace entryleak {

enum HookIndex { AddQObject = 3, RemoveQObject = 4 };

std::set<QObject*>& liveObjects() {
    static std::set<QObject*> live;
    return live;
}
void added(QObject* o) {
    liveObjects().insert(o);
}
void removed(QObject* o) {
    liveObjects().erase(o);
}

// Counts the objects made and freed while it lives.
class ObjectCount {
public:
    ObjectCount() {
        m_add = qtHookData[AddQObject];
        m_remove = qtHookData[RemoveQObject];
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~ObjectCount() {
        qtHookData[AddQObject] = m_add;
        qtHookData[RemoveQObject] = m_remove;
        liveObjects().clear();
    }
    // The objects made since the count began and still there, once what waits to be freed is.
    std::set<QObject*> live() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return liveObjects();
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
