#pragma once
// Checks every extraction from a zip archive makes before an entry reaches the disk: the entry's
// name must stay inside the target folder and the entry must be a regular file.
#include <zip.h>

#include <QString>

namespace tarvik {

struct ZipArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// True for an absolute name, a name with "\" or ":", or one with a ".." step: taken out as it is, it
// would leave the folder it is extracted into.
bool ZipEntryLeavesFolder(const QString& entry);
// True for an entry whose Unix type bits mark it as a link, a device or anything else but a regular
// file; an entry with no type bits (only its permissions) is a regular file.
bool IsLinkOrSpecialEntry(zip_t* archive, zip_uint64_t index);
// True for an entry a Unix archiver marked as executable by its owner.
bool IsExecutableEntry(zip_t* archive, zip_uint64_t index);

// The size the archive gives for the entry once extracted; -1 when it gives none.
qint64 ZipEntrySize(zip_t* archive, zip_uint64_t index);

// Streams the entry into a new file at path; an existing file of that name is never opened. An entry
// that gives more than maxBytes (when 0 or more) is refused as soon as it passes them, whatever size
// the archive claims for it. False with the reason in error (the partial file removed): a damaged
// entry, one too large, or a file that cannot be written (a full disk, say).
bool ExtractZipEntry(zip_t* archive, zip_uint64_t index, const QString& path, QString& error,
                     qint64 maxBytes = -1);

// Adds the file under the entry name at maximum compression; false on failure.
bool AddFileToZip(zip_t* archive, const QString& file, const QString& entryName);

}  // namespace tarvik
