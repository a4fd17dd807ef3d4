#pragma once
// The conditions a user's folder puts a writer in, for the table of every writer of a user's
// file (each writer's test program runs its rows with these): a real full disk (a small tmpfs;
// skipped when not root, as mounting needs root) for a small and a large file, a new file under
// umask 077, an earlier file of mode 0640 with an access ACL, a link the user named to a file
// in another folder, a file with a second name (a hard link), a file beside files of the
// user's whose names look like a writer's temporaries, a killed writer's temporary and one a
// living writer holds, and a name of the longest length a folder takes (255 bytes).
//
// What each row must end with: on a full disk the earlier file whole, nothing left beside it,
// no success and the failure told in words naming the file; otherwise the new file whole, new
// with the mode the umask gives, a replaced one with the earlier file's mode and ACL (a
// private file of the program's, such as a backup set: 0600 and no ACL), the link still a link
// to the file it named, the second name still holding the earlier file, the user's files and
// the living writer's temporary kept and the killed writer's gone.

#include "FileConditions.h"
#include "SmallDisk.h"
#include "WorkFiles.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace write_conditions {

enum class Condition {
    FullDiskSmall,
    FullDiskLarge,
    NewUnderUmask077,
    Acl0640,
    LinkToFile,
    HardLink,
    BesideLookalikes,
    LongestName
};

inline constexpr Condition kAllConditions[] = {
    Condition::FullDiskSmall, Condition::FullDiskLarge, Condition::NewUnderUmask077,
    Condition::Acl0640,       Condition::LinkToFile,    Condition::HardLink,
    Condition::BesideLookalikes, Condition::LongestName};

inline const char* conditionName(Condition c) {
    switch (c) {
    case Condition::FullDiskSmall:
        return "FullDiskSmallFile";
    case Condition::FullDiskLarge:
        return "FullDiskLargeFile";
    case Condition::NewUnderUmask077:
        return "NewFileUmask077";
    case Condition::Acl0640:
        return "Replaces0640WithAcl";
    case Condition::LinkToFile:
        return "LinkToAFile";
    case Condition::HardLink:
        return "FileWithASecondName";
    case Condition::BesideLookalikes:
        return "BesideTemporariesAndLookalikes";
    case Condition::LongestName:
        return "NameOf255Bytes";
    }
    return "";
}

inline bool isFullDisk(Condition c) {
    return c == Condition::FullDiskSmall || c == Condition::FullDiskLarge;
}

// The ACL the earlier file carries: a user it keeps out, the group's read, the mask.
inline const QString kAcl = QStringLiteral("u:nobody:---,g::r--,m::r--");

// One row's folder, earlier file and target.
class Scene {
public:
    // folder: a folder of the row's own (made here); name: the file's name. earlier: what the
    // earlier file holds (written unless the row is a new file).
    Scene(Condition condition, const QString& folder, const QString& name,
          const QByteArray& earlier = QByteArrayLiteral("the earlier file, kept whole\n"))
        : m_condition(condition), m_folder(folder), m_name(name), m_earlier(earlier) {}

    // Makes the folder and the earlier file in the row's condition; false with skip() when the
    // row cannot run here (a full disk needs root).
    bool prepare() {
        QDir().mkpath(m_folder);
        QString fileFolder = m_folder;
        if (isFullDisk(m_condition)) {
            m_disk = std::make_unique<SmallDisk>(m_folder + QStringLiteral("/disk"), 512 * 1024);
            if (!m_disk->available()) {
                m_skip = m_disk->why();
                return false;
            }
            fileFolder = m_disk->folder();
        } else if (m_condition == Condition::LinkToFile) {
            fileFolder = m_folder + QStringLiteral("/data");
            QDir().mkpath(fileFolder);
            QDir().mkpath(m_folder + QStringLiteral("/home"));
        }
        if (m_condition == Condition::LongestName) {
            // Its own name at the end, umlauts before it where a working file's name is cut.
            QByteArray name = QFile::encodeName(m_name);
            QByteArray stem = "Zahlungen Jänner ";
            while (stem.size() + 2 + name.size() <= 255)
                stem += "Ä";
            while (stem.size() + name.size() < 255)
                stem += 'x';
            m_name = QFile::decodeName(stem + name);
        }
        m_file = QDir(fileFolder).filePath(m_name);
        m_target = m_file;
        if (m_condition == Condition::NewUnderUmask077) {
            m_umask.emplace(077);
            return true;
        }
        EXPECT_TRUE(file_conditions::writeBytes(m_file, m_earlier));
        switch (m_condition) {
        case Condition::Acl0640:
            EXPECT_EQ(::chmod(QFile::encodeName(m_file).constData(), 0640), 0);
            EXPECT_TRUE(file_conditions::setAcl(m_file, kAcl));
            m_aclBefore = file_conditions::aclOf(m_file);
            EXPECT_TRUE(m_aclBefore.contains(QLatin1String("user:nobody:---")))
                << m_aclBefore.toStdString();
            break;
        case Condition::LinkToFile:
            m_target = m_folder + QStringLiteral("/home/") + m_name;
            EXPECT_EQ(::symlink(QFile::encodeName(QStringLiteral("../data/") + m_name).constData(),
                                QFile::encodeName(m_target).constData()),
                      0);
            break;
        case Condition::HardLink:
            m_second = m_file + QStringLiteral(".second");
            EXPECT_EQ(::link(QFile::encodeName(m_file).constData(),
                             QFile::encodeName(m_second).constData()),
                      0);
            break;
        case Condition::BesideLookalikes: {
            m_lookalikes = work_files::lookalikesOf(m_name);
            for (const QString& name : m_lookalikes)
                EXPECT_TRUE(
                    file_conditions::writeBytes(QDir(fileFolder).filePath(name), "the user's own"));
            // The living writer first: the killed one's own sweep leaves what it holds.
            m_living = std::make_unique<work_files::LivingWriter>(m_file);
            EXPECT_FALSE(m_living->temporary().isEmpty());
            m_killed = work_files::leaveKilledTemporary(m_file);
            EXPECT_FALSE(m_killed.isEmpty());
            const QString living = QFileInfo(QFile::decodeName(m_living->temporary())).fileName();
            m_lookalikes << living << living + QStringLiteral("-journal");
            break;
        }
        default:
            break;
        }
        return true;
    }
    const QString& skip() const { return m_skip; }
    // Names the place keeps beside the name it is given (a lock file, ...).
    void alsoThere(const QStringList& names) { m_alsoThere = names; }

    Condition condition() const { return m_condition; }
    // The name the writer is given, and the file it must write (where a link leads).
    const QString& target() const { return m_target; }
    const QString& file() const { return m_file; }

    // Right before the writer runs: the disk of a full-disk row is filled.
    void fill() {
        if (m_disk)
            ASSERT_TRUE(m_disk->fill(QStringLiteral("filler")));
    }

    // After the run. reported: the writer said it succeeded; shown: what the user was told;
    // ownerOnly: the file is the program's private one (0600 whatever it replaces); whole:
    // checks that the new file is complete (a parse by a reader of its own).
    void expect(bool reported, const QString& shown, bool ownerOnly,
                const std::function<void(const QString& file)>& whole) {
        m_umask.reset();
        using namespace file_conditions;
        if (isFullDisk(m_condition)) {
            EXPECT_FALSE(reported) << "a success was reported on a full disk";
            EXPECT_TRUE(shown.contains(m_target))
                << "not told naming the file: " << shown.toStdString();
            EXPECT_EQ(readBytes(m_file), m_earlier) << "the earlier file was not kept whole";
            QStringList expected = m_alsoThere;
            expected << QFileInfo(m_file).fileName() << QStringLiteral("filler");
            expected.sort();
            QStringList there = namesIn(m_disk->folder());
            there.sort();
            EXPECT_EQ(there, expected) << "something was left beside the file";
            return;
        }
        EXPECT_TRUE(reported) << "no success was reported: " << shown.toStdString();
        EXPECT_NE(readBytes(m_file), m_earlier) << "the file was not written";
        // Nothing but the file (and its second name) and the place's own names (the lock file
        // lies beside the file a link leads to) is left in its folder.
        QStringList expected = m_alsoThere;
        expected << QFileInfo(m_file).fileName() << m_lookalikes;
        if (!m_second.isEmpty())
            expected << QFileInfo(m_second).fileName();
        expected.sort();
        QStringList there = namesIn(QFileInfo(m_file).absolutePath());
        there.sort();
        EXPECT_EQ(there, expected) << "something was left beside the file";
        if (whole)
            whole(m_file);
        const mode_t mode = modeOf(m_file);
        switch (m_condition) {
        case Condition::NewUnderUmask077:
            EXPECT_EQ(mode, mode_t(0600)) << std::oct << mode;
            break;
        case Condition::Acl0640:
            if (ownerOnly) {
                EXPECT_EQ(mode, mode_t(0600)) << std::oct << mode;
                EXPECT_FALSE(aclOf(m_file).contains(QLatin1String("nobody")));
            } else {
                EXPECT_EQ(mode, mode_t(0640)) << std::oct << mode;
                EXPECT_EQ(aclOf(m_file), m_aclBefore);
            }
            break;
        case Condition::LinkToFile:
            EXPECT_TRUE(isLink(m_target)) << "the link became a file";
            // The link's folder holds the link, the file's folder the file; the place's own
            // names may lie beside either.
            for (const auto& [folder, name] :
                 {std::pair{m_folder + QStringLiteral("/home"), QFileInfo(m_target).fileName()},
                  std::pair{m_folder + QStringLiteral("/data"), QFileInfo(m_file).fileName()}}) {
                QStringList there = namesIn(folder);
                EXPECT_TRUE(there.contains(name)) << folder.toStdString();
                there.removeAll(name);
                for (const QString& also : m_alsoThere)
                    there.removeAll(also);
                EXPECT_TRUE(there.isEmpty())
                    << "left in " << folder.toStdString() << ": " << there.join(u' ').toStdString();
            }
            break;
        case Condition::HardLink:
            EXPECT_EQ(readBytes(m_second), m_earlier) << "the second name changed";
            EXPECT_EQ(linksOf(m_file), nlink_t(1));
            break;
        case Condition::BesideLookalikes:
            for (const QString& name : work_files::lookalikesOf(m_name))
                EXPECT_EQ(readBytes(QDir(QFileInfo(m_file).absolutePath()).filePath(name)),
                          "the user's own")
                    << name.toStdString();
            EXPECT_FALSE(QFile::exists(QFile::decodeName(m_killed)))
                << "a killed writer's temporary was left";
            m_living.reset();
            break;
        default:
            break;
        }
    }

private:
    Condition m_condition;
    QString m_folder;
    QString m_name;
    QByteArray m_earlier;
    QString m_file;
    QString m_target;
    QString m_second;
    QString m_aclBefore;
    QString m_skip;
    QStringList m_alsoThere;
    QStringList m_lookalikes; // the user's files and the living writer's beside the file
    QByteArray m_killed;
    std::unique_ptr<work_files::LivingWriter> m_living;
    std::unique_ptr<SmallDisk> m_disk;
    std::optional<file_conditions::ScopedUmask> m_umask;
};

} // namespace write_conditions
