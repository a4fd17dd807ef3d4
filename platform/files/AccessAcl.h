#pragma once
// A file's access ACL as the system keeps it (the extended attribute system.posix_acl_access):
// read from one file and given to another, so that a file put in place of a user's file, or
// made beside it (a record, a mark, a lock), lets the same people in as that file did, by their
// named entries and the mask that bounds them, not only by owner, group and everyone.

#include <QByteArray>

#include <sys/stat.h>

namespace AccessAcl {

// The access ACL of the file path leads to; empty where it has none (or its disk keeps none).
// False with errno where it could not be read.
bool read(const QByteArray& path, QByteArray* racl);

// Gives the open file that ACL (its entries, mask, owner's and everyone's rights, and with them
// the file's permission bits). Where the file's group is not the one the ACL was read with
// (groupKept false), the owning group's entry gets no more than everyone's: the members of
// another group would gain them. With readWhereWrite every entry that may write may read too.
// False with errno where the system refused it.
bool give(int fd, QByteArray acl, bool groupKept, bool readWhereWrite = false);

// The same, for a file put in place of earlier or made beside it (as stat gave earlier). Where
// the file has another owner than earlier (a colleague's compaction or restore), earlier's owner
// gets a named entry with the rights she had; where it has another group, earlier's group gets
// one with the rights it had, and the file's own group no more than everyone.
bool give(int fd, QByteArray acl, const struct stat& earlier, bool readWhereWrite = false);

// Takes any access ACL from the open file: its permission bits alone count.
void drop(int fd);

// Gives the open file the access ACL of model where model has one, as give does with model's
// owner and group; 1 where it was given, 0 where model has none (nothing done), -1 with errno
// where it could not be read or given.
int giveOf(int fd, const QByteArray& model, bool groupKept, bool readWhereWrite = false);

} // namespace AccessAcl
