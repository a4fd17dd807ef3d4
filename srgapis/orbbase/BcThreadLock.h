#pragma once

// The library runs on its caller's one thread: the lock is taken at fixed places and does
// nothing.
class BcThreadLock {
public:
    virtual ~BcThreadLock() = default;
    virtual void lock() {}
    virtual void unlock() {}
    virtual int is_valid() const { return 1; }
};

// Takes the lock while it lives, unless released before.
class BcThreadLockGuard {
public:
    explicit BcThreadLockGuard(BcThreadLock& lock) : m_lock(&lock) { m_lock->lock(); }
    ~BcThreadLockGuard() { release(); }
    void release() {
        if (m_lock) {
            m_lock->unlock();
            m_lock = nullptr;
        }
    }
    BcThreadLockGuard(const BcThreadLockGuard&) = delete;
    BcThreadLockGuard& operator=(const BcThreadLockGuard&) = delete;

private:
    BcThreadLock* m_lock;
};
