/*
 * Runs one request at a time on a network component and follows it from a single-shot timer.
 * Navigate closes the previous request, clears its results and starts the timer; each tick appends
 * what has arrived to m_data, then either ends the request with a signal or arms the timer again.
 * The results stay readable until the next Navigate wipes them.
 */
#include "FNetscape.h"

#include "AppError.h"
#include "CNetscapeNetwork.h"
#include "ComRuntime.h"
#include "MProfile.h"
#include "ModuleLog.h"

#include <QTimer>

namespace {

constexpr qint64 kRequestTimeoutMs = 60 * 1000;
const QString kDefaultProgId = QStringLiteral("Netscape.Network.1");

using ComRuntime::CallType;

QVariant call(QObject* component, const QString& member, QVariantList& args) {
    return ComRuntime::CallByNameByRef(component, member, CallType::Method, args);
}

// The by-reference call needs a list it can write to, even when there is nothing to pass.
QVariant call(QObject* component, const QString& member) {
    QVariantList none;
    return call(component, member, none);
}

} // namespace

FNetscape::FNetscape(const ModuleLog& log, QObject* parent) : QObject(parent), m_log(log) {
    m_timer = new QTimer(this);
    // Single shot, so a slow poll never overlaps the next one: poll arms the timer again only when
    // its work is done.
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &FNetscape::tmrMain_Timer);
    Load();
}

FNetscape::~FNetscape() {
    if (!m_component)
        return;
    // An exception that left a destructor would end the program.
    try {
        call(m_component.get(), QStringLiteral("Close"));
    } catch (const std::exception&) {
        // Unloading ignores every error.
    }
}

void FNetscape::Load() {
    try {
        const QString progId = MProfile::GetIniString(QStringLiteral("Netscape"),
                                                      QStringLiteral("ProgId"), kDefaultProgId);
        if (progId.compare(kDefaultProgId, Qt::CaseInsensitive) == 0)
            m_component = std::make_unique<CNetscapeNetwork>();
        else
            m_component.reset(ComRuntime::CreateObject(progId));
        m_timer->setInterval(NetscapePollInterval(MProfile::GetIniString(
            QStringLiteral("Netscape"), QStringLiteral("Interval"), QStringLiteral("1000"))));
        m_initialized = true;
    } catch (const std::exception&) {
        // Reading the interval can throw after the component exists; dropping it keeps m_component
        // and m_initialized in step.
        m_component.reset();
        m_initialized = false;
    }
}

qint32 FNetscape::Navigate(const QString& vstrURL, const QString& vstrOperation,
                           const QString& vstrData, const QString& vstrHeader) {
    try {
        const QString operation = vstrOperation.toUpper();
        // "post" gives 1 as "POST" does; any operation other than these two, GET included, goes
        // out as 0.
        qint32 method = operation == QStringLiteral("POST")   ? 1
                        : operation == QStringLiteral("HEAD") ? 3
                                                              : 0;
        call(m_component.get(), QStringLiteral("Close"));
        m_timer->stop();
        m_data.clear();
        m_responseInfo.clear();
        m_responseCode = 0;
        QString header = vstrHeader;
        // Only one line end is cut: "A: 1\r\n" is passed as "A: 1".
        if (header.endsWith(QStringLiteral("\r\n")))
            header.chop(2);
        QVariantList args{vstrURL, method, vstrData, qint32(vstrData.size()), header};
        if (!call(m_component.get(), QStringLiteral("Open"), args).toBool()) {
            call(m_component.get(), QStringLiteral("Close"));
            return -1; // not started: no event will come
        }
        // The time limit counts from here, so time spent inside Open is not part of it.
        m_started.start();
        m_timer->start();
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

void FNetscape::SetStatus(qint32 code) {
    m_responseCode = code;
    m_responseInfo = NetscapeStatusText(code);
}

void FNetscape::tmrMain_Timer() {
    m_timer->stop();
    try {
        poll();
    } catch (const std::exception& e) {
        // A component that fails while it is polled ends the request as an error.
        m_log.WriteLog(QStringLiteral("Poll Error ") + QString::fromStdString(e.what()));
        m_responseCode = 0;
        m_responseInfo = QString::fromStdString(e.what());
        emit StateChanged(11);
    }
}

void FNetscape::poll() {
    QObject* component = m_component.get();
    const qint32 status = call(component, QStringLiteral("GetStatus")).toInt();
    qint32 ready = 0;
    // A failure here counts as no data and the tick goes on, whereas a throw from the other
    // component calls ends the request in tmrMain_Timer.
    try {
        ready = qint32(qint16(call(component, QStringLiteral("BytesReady")).toInt()));
    } catch (const std::exception&) {
        ready = 0;
    }
    if (ready > 0) {
        // Read fills the first argument in place: with 100 ready and 40 returned, the first 40
        // characters are kept.
        QVariantList args{QString(ready, QChar(0)), ready};
        const qint32 read = call(component, QStringLiteral("Read"), args).toInt();
        if (read == -1)
            m_log.WriteLog(QStringLiteral("Read returns -1"));
        else if (read > 0)
            m_data += args.value(0).toString().left(read);
    }
    // Tested after the read, so a failed request keeps the data that came with it. The bits
    // combine: 0x600 takes the server's status, logs "Error: 600", then clears the text.
    if (status != 0) {
        QString text =
            QStringLiteral("Error: %1\r\n\r\n").arg(QString::number(status, 16).toUpper());
        if (status & 0x200) {
            SetStatus(call(component, QStringLiteral("GetServerStatus")).toInt());
            m_log.WriteLog(QStringLiteral("Server Status: ") + text);
        }
        if (status & 0x400) {
            text.clear();
            m_log.WriteLog(QStringLiteral("Internal Error"));
        }
        if (status & 0x800) {
            text = call(component, QStringLiteral("GetErrorMessage")).toString();
            m_log.WriteLog(QStringLiteral("Message Error") + text);
        }
        emit StateChanged(11);
        return;
    }
    if (call(component, QStringLiteral("IsFinished")).toBool()) {
        // The server's own status, so an error page never passes for a success.
        SetStatus(call(component, QStringLiteral("GetServerStatus")).toInt());
        emit StateChanged(12);
        return;
    }
    // Checked after IsFinished, so a request found finished at a late tick still succeeds.
    if (m_started.elapsed() > kRequestTimeoutMs) {
        call(component, QStringLiteral("Close"));
        m_log.WriteLog(QStringLiteral("Request timed out"));
        m_responseCode = 0;
        m_responseInfo = QStringLiteral("The request has timed out");
        emit StateChanged(11);
        return;
    }
    // Reached only while the request is still running; every ending above has returned.
    m_timer->start();
}
