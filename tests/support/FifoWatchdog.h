#pragma once
// Should an open of a FIFO wait after all, its other end comes after a minute: a writer, again
// and again until the watchdog stops, and a reader that takes whatever is written, so that a
// faulty program fails its test instead of hanging it. A correct program has long finished by
// then, however busy the machine.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& fifo) : m_fifo(QFile::encodeName(fifo)) {
        m_thread = std::thread([this] {
            const auto delay = std::chrono::minutes(1);
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_ended.wait_for(lock, delay, [this] { return m_done; }))
                return;
            m_waited = true;
            int reader = -1;
            while (!m_ended.wait_for(lock, std::chrono::milliseconds(100),
                                     [this] { return m_done; })) {
                const int fd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                if (reader < 0)
                    reader = ::open(m_fifo.constData(), O_RDONLY | O_NONBLOCK);
                char bytes[65536];
                while (reader >= 0 && ::read(reader, bytes, sizeof bytes) > 0) {
                }
            }
            if (reader >= 0)
                ::close(reader);
        });
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;
    ~FifoWatchdog() { stop(); }
    // True when something waited on the FIFO.
    bool stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_waited;
    }

private:
    QByteArray m_fifo;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    bool m_waited = false;
    std::thread m_thread;
};
