#pragma once
// Shared pieces of the picker tests: a database with a small ZIP table of our own, a fake
// screen size, and a way to act on a modal window once it is open.

#include "PopupPlacement.h"
#include "ShownWindows.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// 8000 has three places (inserted out of order), "Bern" two ZIPs, the others one place each.
inline const char* kZipFixture = R"sql(
DELETE FROM ZIP;
INSERT INTO ZIP (ZIP_ZIP, ZIP_City) VALUES
    ('8000', 'Zürich'), ('8000', 'Aussersihl'), ('8000', 'Wiedikon'),
    ('3011', 'Bern'), ('3000', 'Bern'), ('8800', 'Thalwil'), ('1346', 'L''Abbaye'),
    ('2345', 'Ab*cd'), ('9030', 'Abtwil'), ('9999', 'Postfach'), ('6300', 'Zug'),
    ('4000', 'Ber[n]'), ('1204', 'Genève');
)sql";

// Runs an action on the modal window of type W as it opens. The watch ends when the object
// goes, so an action never reaches a later test.
class WhenModal {
public:
    template <typename W> void on(std::function<void(W*)> act) {
        m_shown = std::make_unique<ShownWindows>([this, act](QWidget* modal) {
            if (!modal->isModal() || m_opened > 0)
                return;
            ++m_opened;
            auto* window = qobject_cast<W*>(modal);
            if (!window) {
                ADD_FAILURE() << "the expected window is not open";
                modal->close();
                return;
            }
            act(window);
        });
    }
    // Fails the test and closes the window when any modal window opens while this lives.
    void expectNone() {
        m_shown = std::make_unique<ShownWindows>([this](QWidget* modal) {
            if (!modal->isModal())
                return;
            ++m_opened;
            ADD_FAILURE() << "unexpected window " << modal->objectName().toStdString();
            modal->close();
        });
    }
    // How many times the action ran (a window that was not expected fails the test).
    int opened() const { return m_opened; }
    void cancel() { m_shown.reset(); }

private:
    std::unique_ptr<ShownWindows> m_shown;
    int m_opened = 0;
};

class ZipDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        modGlobal::SetDatabase(&db);
    }
    void TearDown() override {
        modGlobal::SetDatabase(nullptr);
        PopupPlacement::setScreenSizeOverride(std::nullopt);
    }

    TestDatabase testDb{QString::fromUtf8(kZipFixture)};
    clsDatabase db;
};
