/*
 * Holds the open databases of a session and carries one transaction depth across them. BeginTrans,
 * CommitTrans and Rollback run the same level on each database in the list and change m_depth only
 * once the loop is through. Since SQLite can drop a transaction by itself, m_depth is compared
 * with the real state of the connections before a level is begun, committed or rolled back. Close
 * ends what is open and leaves the workspace unusable for OpenDatabase and BeginTrans, which then
 * raise 3420.
 */
#include "JetWorkspace.h"

#include "JetDatabase.h"
#include "JetFailure.h"

#include <algorithm>

JetWorkspace::JetWorkspace(const QString& name, const QString& userName)
    : m_name(name), m_user(userName) {}

JetWorkspace::~JetWorkspace() {
    try {
        Close();
    } catch (...) {
        // Releasing never fails: the databases are closed as far as they can be.
    }
}

std::shared_ptr<JetDatabase> JetWorkspace::OpenDatabase(const QString& path, bool exclusive,
                                                        bool readOnly, FileLock* hold) {
    if (!m_open)
        JetFailure::raise(3420);
    std::shared_ptr<JetDatabase> db(new JetDatabase(this, path, exclusive, readOnly));
    // The database enters m_databases only after open and the levels below have succeeded, so a
    // failure leaves the list as it was. At depth 2 it begins levels 1 and 2, which gives a later
    // commit or rollback of either level its counterpart here.
    db->open(hold);
    // A database joining an open transaction takes part in it from here on.
    for (int level = 1; level <= m_depth; ++level)
        db->beginLevel(level);
    m_databases.push_back(db);
    return db;
}

QList<std::shared_ptr<JetDatabase>> JetWorkspace::Databases() const {
    QList<std::shared_ptr<JetDatabase>> list;
    for (const auto& db : m_databases)
        list.append(db);
    return list;
}

std::shared_ptr<JetDatabase> JetWorkspace::Database(int index) const {
    if (index < 0 || index >= int(m_databases.size()))
        JetFailure::raise(3265);
    return m_databases[size_t(index)];
}

void JetWorkspace::checkLost() {
    // SQLite may end a transaction on its own (disk full, I/O error). Then the level is gone:
    // committing it would report half a save as done.
    if (m_depth == 0)
        return;
    for (const auto& db : m_databases) {
        if (db->IsOpen() && !db->inTransaction()) {
            // The depth is cleared before the rollbacks, so it is already 0 if one of them throws.
            // Rolling back to level 1 undoes the surviving databases entirely, which keeps them in
            // step with the one that lost its work.
            m_depth = 0;
            for (const auto& other : m_databases)
                if (other->IsOpen() && other->inTransaction())
                    other->rollbackLevel(1);
            for (const auto& other : m_databases)
                other->afterRollback();
            JetFailure::raise(3034, {}, QStringLiteral("the transaction was ended by an error"));
        }
    }
}

void JetWorkspace::BeginTrans() {
    if (!m_open)
        JetFailure::raise(3420);
    checkLost();
    const int level = m_depth + 1;
    std::vector<JetDatabase*> begun;
    try {
        for (const auto& db : m_databases) {
            db->beginLevel(level);
            begun.push_back(db.get());
        }
    } catch (...) {
        // Only the databases that did begin are taken back; m_depth still has its old value, so
        // the failed call leaves no half-opened level.
        for (JetDatabase* db : begun)
            db->rollbackLevel(level);
        throw;
    }
    m_depth = level;
}

void JetWorkspace::CommitTrans(int) {
    checkLost();
    if (m_depth == 0)
        JetFailure::raise(3034);
    for (const auto& db : m_databases)
        db->commitLevel(m_depth);
    --m_depth;
}

void JetWorkspace::Rollback() {
    if (m_depth == 0) {
        checkLost();
        JetFailure::raise(3034);
    }
    bool lost = false;
    for (const auto& db : m_databases)
        if (db->IsOpen() && !db->inTransaction())
            lost = true;
    if (lost) {
        // Already rolled back by SQLite: rolling back is what the caller wanted anyway.
        for (const auto& db : m_databases) {
            if (db->IsOpen() && db->inTransaction())
                db->rollbackLevel(1);
            db->afterRollback();
        }
        // SQLite's own rollback took the outer levels too, so the depth falls to 0 instead of by
        // one.
        m_depth = 0;
        return;
    }
    for (const auto& db : m_databases) {
        db->rollbackLevel(m_depth);
        db->afterRollback();
    }
    --m_depth;
}

void JetWorkspace::Close() {
    if (!m_open)
        return;
    if (m_depth > 0) {
        for (const auto& db : m_databases) {
            if (db->IsOpen() && db->inTransaction()) {
                try {
                    db->rollbackLevel(1);
                } catch (...) {
                }
            }
        }
        m_depth = 0;
    }
    // Iterating over a copy keeps the loop valid if forgetDatabase erases from m_databases
    // meanwhile, and keeps each database alive until its Close returns.
    auto databases = m_databases;
    for (auto it = databases.rbegin(); it != databases.rend(); ++it)
        (*it)->Close();
    m_databases.clear();
    m_open = false;
}

void JetWorkspace::forgetDatabase(JetDatabase* db) {
    m_databases.erase(std::remove_if(m_databases.begin(), m_databases.end(),
                                     [db](const auto& p) { return p.get() == db; }),
                      m_databases.end());
}
