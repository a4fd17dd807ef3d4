// The login window in the XRB variant and the list of downloaded ESR files, with the
// connector's own texts.
#include "CorvexaBase.h"
#include "FOrvexa.h"
#include "FSuccess.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "StringTableData.h"
#include "TempHome.h"
#include "modResourceString.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

extern const StringTableData xrbStringTable;

namespace {

struct XrbTexts {
    explicit XrbTexts(qint16 language = 9)
        : base({QStringLiteral("ovx_XRB"), 320, &xrbStringTable, {66, 67, 68, 69, 70}}) {
        base.setLanguageId(language);
    }
    std::function<QString(int16_t)> function() {
        return [this](int16_t n) { return base.GetResText(n); };
    }
    CorvexaBase base;
};

// Runs `act` as the window shows; whatever is still open afterwards is cancelled.
void whenShown(QDialog& w, std::function<void()> act, QPushButton* cancel) {
    ShownWindows::next<QDialog>(
        [&w, act, cancel](QDialog* shown) {
            EXPECT_EQ(shown, &w);
            act();
            if (w.isVisible())
                cancel->click();
        },
        false, &w);
}

struct XrbOut {
    QString fileName, contract, password, scratch;
    qint32 notification = -1;
    bool keep = false;
};

qint32 run(FOrvexa& w, qint16 mode, XrbOut& out) {
    return w.Execute(mode, out.fileName, out.notification, out.contract, nullptr, out.password,
                     out.scratch, out.keep, QString());
}

} // namespace

TEST(FOrvexaXRBTest, ChecksNotificationAndFolder) {
    TempHome home;
    XrbTexts texts;
    const QString esr = home.file(QStringLiteral("esr"));
    ASSERT_TRUE(QDir().mkpath(esr));
    struct Case {
        qint16 mode;
        const char* contract;
        const char* scratch;
        QString folder;
        int notification; // -1: left as it is
        qint32 result;
        QString message;
    };
    std::vector<Case> cases = {
        {0, "C47", "0815", QString(), -1, 2,
         QStringLiteral("The user's identification is missing or the length is not valid.")},
        {0, " C471 ", "0815", QString(), -1, 1, QString()},
        {0, "C471", "08151", QString(), -1, 2, QStringLiteral("Additional password not valid")},
        {0, "C471", "0815", QString(), 3, 1, QString()},
        {1, "C471", "0815", esr, -1, 1, QString()},
        {1, "C471", "0815", home.file(QStringLiteral("none")), -1, 2,
         QStringLiteral("The path for saving the PSR file(s) does not exist, is invalid or not "
                        "allowed!")},
        // Blanks typed around an existing folder are no part of its name.
        {1, "C471", "0815", esr + QStringLiteral("  "), -1, 1, QString()},
        {1, "C471", "0815", QStringLiteral("  "), -1, 2,
         QStringLiteral("The path for saving the PSR file(s) does not exist, is invalid or not "
                        "allowed!")},
    };
    // A folder that takes no file is refused naming it (root writes anywhere).
    const QString locked = home.file(QStringLiteral("locked"));
    if (::geteuid() != 0 && QDir().mkpath(locked) &&
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner))
        cases.push_back(
            {1, "C471", "0815", locked, -1, 2,
             modResourceString::GetResTextArgs(22118, {{QStringLiteral("%1"), Variant(locked)}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.contract) + " " + c.folder.toStdString());
        FOrvexa w(FOrvexa::Variant::XRB, texts.function(), home.path());
        XrbOut out;
        ScopedMessageAnswers boxes;
        int shownPosition = -1;
        whenShown(
            w,
            [&] {
                shownPosition = w.cboNotification->currentIndex();
                w.cboUserId->setEditText(QString::fromLatin1(c.contract));
                w.txtPassword->setText(QStringLiteral("sesam+%1"));
                w.txtSupplementPassword->setText(QString::fromLatin1(c.scratch));
                if (c.notification >= 0)
                    w.cboNotification->setCurrentIndex(c.notification);
                if (c.mode == 1)
                    w.txtFilename->setText(c.folder);
                w.cmdOK->click();
            },
            w.cmdCancel);
        EXPECT_EQ(run(w, c.mode, out), c.result);
        EXPECT_EQ(boxes.count(), c.message.isEmpty() ? 0 : 1);
        if (!c.message.isEmpty())
            EXPECT_EQ(boxes.last().prompt, c.message);
        if (c.mode == 0) {
            EXPECT_EQ(shownPosition, 2); // "Collective advice/Collective entry"
            if (c.result == 1)
                EXPECT_EQ(out.notification, c.notification < 0 ? 2 : c.notification);
        }
        if (c.result == 1) {
            EXPECT_EQ(out.contract, QString::fromLatin1(c.contract));
            if (c.mode == 1) {
                EXPECT_EQ(out.fileName, esr + u'/'); // the separator is added
                EXPECT_EQ(FOrvexa::GetESRFolder(home.path()), esr + u'/');
            }
        }
    }
}

TEST(FOrvexaXRBTest, PicturesInGermanAndFrench) {
    TempHome home;
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    for (qint16 language : {qint16(7), qint16(12)}) {
        const QString tag = language == 7 ? QStringLiteral("de") : QStringLiteral("fr");
        XrbTexts texts(language);
        FOrvexa w(FOrvexa::Variant::XRB, texts.function(), home.path());
        XrbOut out;
        out.fileName = QStringLiteral("/home/muster/Quillora/Data/apr2024.dta");
        bool saved = false;
        whenShown(
            w,
            [&] {
                w.cboUserId->setEditText(QStringLiteral("C-4711"));
                w.txtPassword->setText(QStringLiteral("secret"));
                w.txtSupplementPassword->setText(QStringLiteral("0815"));
                saved = w.grab().toImage().save(
                    QStringLiteral(QL_SCREENSHOT_DIR "/FOrvexa_xrb_mode0_%1.png").arg(tag));
            },
            w.cmdCancel);
        run(w, 0, out);
        EXPECT_TRUE(saved);

        FSuccess success(texts.function());
        bool shot = false;
        whenShown(
            success,
            [&] {
                shot = success.grab().toImage().save(
                    QStringLiteral(QL_SCREENSHOT_DIR "/FSuccess_%1.png").arg(tag));
                success.cmdOk->click();
            },
            success.cmdOk);
        success.Execute(QStringLiteral("/home/muster/esr/a.v11\r\n/home/muster/esr/c.v11\r\n"));
        EXPECT_TRUE(shot);
        EXPECT_EQ(success.windowTitle(), QStringLiteral("orvexa"));
        EXPECT_TRUE(success.txtFiles->isReadOnly());
        EXPECT_EQ(success.lbltext->text(),
                  language == 7
                      ? QStringLiteral("Folgende ESR-Dateien wurden erfolgreich heruntergeladen:")
                      : QStringLiteral("Les fichiers BVR suivants ont été téléchargés avec "
                                       "succès :"));
    }
}
