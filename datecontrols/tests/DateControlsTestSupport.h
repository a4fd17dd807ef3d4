#pragma once
// Shared pieces of the control tests: a Swiss German locale (dd.MM.yyyy, "." and ":"), a
// recorder that answers the library's message boxes, typing helpers, screenshots and the
// fixture of the date and time fields.

#include "DateControlText.h"
#include "DateControlsHost.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QList>
#include <QLocale>
#include <QPixmap>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Answers the library's message boxes through the host's message helper, as a host does, and
// keeps what was asked.
struct MessageRecorder {
    struct Shown {
        QString prompt, title;
        int style = 0;
    };
    ScopedMessageAnswers answers;
    MQLGlobal::MessageHandler previous = routeDateControlMessagesToHost();
    ~MessageRecorder() { DateControlText::setMessageHandler(previous); }
    QList<Shown> shown() const {
        QList<Shown> result;
        for (const MQLGlobal::MessageRequest& r : answers.requests())
            result.append({r.prompt, r.title, r.style});
        return result;
    }
};

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    }
    void TearDown() override { QLocale::setDefault(m_previousLocale); }

    // Shows the widget in a window of its own and waits until it is active.
    static void showActive(QWidget& w) {
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }

    // Types one key at a time and lets posted keystrokes run, as a user's pace would.
    static void type(QWidget* target, const QString& keys) {
        for (QChar c : keys) {
            QTest::keyClick(target, c.toLatin1());
            QCoreApplication::processEvents();
        }
    }
    static void key(QWidget* target, Qt::Key k) {
        QTest::keyClick(target, k);
        QCoreApplication::processEvents();
    }

    // The point of the caret in a text box, for clicks into a segment.
    static QPoint caretPoint(QWidget* box) {
        return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    }

    static void saveScreenshot(QWidget& w, const QString& name) {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        const QString file = QStringLiteral(SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
        const QPixmap picture = w.grab();
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_TRUE(picture.save(file)) << file.toStdString();
    }

    TempHome home;
    MessageRecorder messages;

private:
    QLocale m_previousLocale;
};

// A date or time field shown in a window beside another text box, with its Click, Change and
// Error events counted; the Error handler suppresses the message or cancels the error on
// request.
template <class Field> class FieldTest : public ControlTest {
protected:
    QWidget window;
    Field* field = nullptr;
    QLineEdit* other = nullptr;
    int clicks = 0, changes = 0;
    QList<int> errors;
    bool suppressMessage = false, cancelError = false;

    void SetUp() override {
        ControlTest::SetUp();
        other = new QLineEdit(&window);
        field = new Field(&window);
        field->move(0, 30);
        QObject::connect(field, &Field::Click, [this] { ++clicks; });
        QObject::connect(field, &Field::Change, [this] { ++changes; });
        QObject::connect(field, &Field::Error, [this](int code, bool& message, bool& cancel) {
            errors << code;
            if (suppressMessage)
                message = false;
            if (cancelError)
                cancel = true;
        });
        showActive(window);
    }
    QLineEdit* box() const { return field->textBox(); }
};
