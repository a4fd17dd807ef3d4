#pragma once
// The polling engine under CWEB: it drives a network component created by ProgID
// ([Netscape] ProgId, by default "Netscape.Network.1", which this library provides over its own
// transport), polls it with a timer ([Netscape] Interval ms, held within 500 to 2500) and ends a
// request with StateChanged 12 (finished) or 11 (failed). The code of a finished request is the
// server's own, not a blanket 200; a request the component refuses is not started (Navigate
// gives -1) and a request that runs longer than 60 s fails.

#include "NetscapeStatus.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>

class ModuleLog;
class QTimer;

class FNetscape : public QObject {
    Q_OBJECT
public:
    FNetscape(const ModuleLog& log, QObject* parent = nullptr);
    ~FNetscape() override;

    bool IsInitialized() const { return m_initialized; }
    qint32 ResponseCode() const { return m_responseCode; }
    QString ResponseInfo() const { return m_responseInfo; }
    QString Data() const { return m_data; }
    qint32 Navigate(const QString& vstrURL, const QString& vstrOperation, const QString& vstrData,
                    const QString& vstrHeader);

signals:
    void StateChanged(qint16 State);

private:
    void Load();
    void tmrMain_Timer();
    void poll();
    void SetStatus(qint32 code);

    const ModuleLog& m_log;
    std::unique_ptr<QObject> m_component;
    QTimer* m_timer = nullptr;
    QElapsedTimer m_started;
    bool m_initialized = false;
    QString m_data;
    qint32 m_responseCode = 0;
    QString m_responseInfo;
};
