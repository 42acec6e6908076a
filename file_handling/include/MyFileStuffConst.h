#pragma once
// The messages of the file handling package.
#include "rtl/ResourceStrings.h"

namespace MyFileStuffConst {

using Rtl::TResourceString;

// ---- iterator and favourites ----
inline constexpr TResourceString _QXCannotRead{"_QXCannotRead", u"Cannot read: "};
inline constexpr TResourceString _QXCannotWriteTo{"_QXCannotWriteTo", u"Cannot write to: "};
// The trailing space separates the text from the index that follows it.
inline constexpr TResourceString _QXNoSuchTool{"_QXNoSuchTool", u"No signature for the running tool's index "};

// ---- chunker and restorer ----
inline constexpr TResourceString _QXChangeDisk{"_QXChangeDisk", u"Change Disk"};
inline constexpr TResourceString _QXInsertDisk{"_QXInsertDisk", u"Insert disk "};
inline constexpr TResourceString _QXIn{"_QXIn", u" in "};
inline constexpr TResourceString _QXNoRoom{"_QXNoRoom", u"No room"};
inline constexpr TResourceString _QXPressOKToDeleteA{"_QXPressOKToDeleteA", u"Press OK to delete "};
inline constexpr TResourceString _QXOrFormatItYoursel{"_QXOrFormatItYoursel",
                                                      u"or format it yourself before proceeding"};
inline constexpr TResourceString _QXCopyFailure{"_QXCopyFailure", u"Copy failure"};
inline constexpr TResourceString _QXZipOperationFailed{"_QXZipOperationFailed", u"Zip operation failed"};
inline constexpr TResourceString _QXSourceNameTooLong{"_QXSourceNameTooLong", u"Source name longer than 255 bytes: "};
inline constexpr TResourceString _QXChunkSizeTooSmall{"_QXChunkSizeTooSmall",
                                                      u"Chunk size too small; it must be greater than "};
inline constexpr TResourceString _QXTooManyChunks{"_QXTooManyChunks",
                                                  u"Chunk size too small; a set may have at most this many chunks: "};
inline constexpr TResourceString _QXChunkTooShort{"_QXChunkTooShort", u"Chunk file too short: "};
inline constexpr TResourceString _QXChunkWouldReplaceSource{"_QXChunkWouldReplaceSource",
                                                            u"A chunk file would replace the file being split: "};

// ---- chunker: replacing and clearing chunk files ----
inline constexpr TResourceString _QXChunkFileOn{"_QXChunkFileOn", u" chunk file on "};
inline constexpr TResourceString _QXChunkFilesOn{"_QXChunkFilesOn", u" chunk files on "};
inline constexpr TResourceString _QXReplaceChunkSet{"_QXReplaceChunkSet", u"Replace chunk set"};
inline constexpr TResourceString _QXChunkFileOfSetExists{"_QXChunkFileOfSetExists",
                                                         u" chunk file of this set already exists in "};
inline constexpr TResourceString _QXChunkFilesOfSetExist{"_QXChunkFilesOfSetExist",
                                                         u" chunk files of this set already exist in "};
inline constexpr TResourceString _QXPressOKToReplaceThem{"_QXPressOKToReplaceThem", u"Press OK to replace them"};
inline constexpr TResourceString _QXSetKept{"_QXSetKept",
                                            u": the chunk files already there were kept; nothing written"};
inline constexpr TResourceString _QXNoRoomFor{"_QXNoRoomFor", u": no room was made for chunk "};
inline constexpr TResourceString _QXNoRoomForRecovery{"_QXNoRoomForRecovery",
                                                      u": no room was made for recovery chunk "};
inline constexpr TResourceString _QXRecoveryStopped{"_QXRecoveryStopped", u": stopped before recovery chunk "};
inline constexpr TResourceString _QXChangedWhileWriting{"_QXChangedWhileWriting",
                                                        u": changed before its recovery chunks were made"};
inline constexpr TResourceString _QXManifestWouldReplaceSource{
    "_QXManifestWouldReplaceSource", u"The set's manifest would replace the file being split: "};
inline constexpr TResourceString _QXNotOfAnEarlierSet{
    "_QXNotOfAnEarlierSet", u": not a file of an earlier chunk set; it is kept and nothing is written"};
inline constexpr TResourceString _QXAnotherRunWrites{"_QXAnotherRunWrites", u": another run is writing this set"};

// ---- restorer: why a restore failed; each follows the file it names ----
inline constexpr TResourceString _QXNotAChunkFile{"_QXNotAChunkFile", u": not a chunk file (no chunk set header)"};
inline constexpr TResourceString _QXChunkMissing{"_QXChunkMissing", u": missing (no regular file of that name)"};
inline constexpr TResourceString _QXNotChunkOne{"_QXNotChunkOne", u": not chunk 1 of its set; restore from chunk 1"};
inline constexpr TResourceString _QXHeaderCountDiffers{
    "_QXHeaderCountDiffers", u": header damaged: its chunk count differs from the file name's"};
inline constexpr TResourceString _QXHeaderDamaged{"_QXHeaderDamaged",
                                                  u": header damaged: it differs from the set's manifest"};
inline constexpr TResourceString _QXManifestDamaged{"_QXManifestDamaged",
                                                    u": manifest damaged or of an unknown version"};
inline constexpr TResourceString _QXChunkSizeWrong{
    "_QXChunkSizeWrong", u": wrong size for its place in the set (cut short, or of another set)"};
inline constexpr TResourceString _QXChunkChecksumWrong{"_QXChunkChecksumWrong",
                                                       u": checksum does not match the data (damaged)"};
inline constexpr TResourceString _QXChunkNumberWrong{"_QXChunkNumberWrong",
                                                     u": holds another chunk number (misplaced or of another set)"};
inline constexpr TResourceString _QXChunkNameWrong{"_QXChunkNameWrong", u": header names another file than the set's"};
inline constexpr TResourceString _QXChunkNotOfSet{"_QXChunkNotOfSet",
                                                  u": not a chunk of this set (differs from the set's manifest)"};
inline constexpr TResourceString _QXDigestWrong{"_QXDigestWrong",
                                                u": the joined data differs from the set's digest; nothing replaced"};
inline constexpr TResourceString _QXTargetIsAChunk{"_QXTargetIsAChunk",
                                                   u": the restored file would replace a chunk of its own set"};
inline constexpr TResourceString _QXReplaceLink{"_QXReplaceLink", u"Replace link"};
inline constexpr TResourceString _QXTargetIsALink{"_QXTargetIsALink", u" is a link."};
inline constexpr TResourceString _QXPressOKToReplaceTheLink{
    "_QXPressOKToReplaceTheLink",
    u"Press OK to replace the link itself; what it points to is left as it is, and no copy is kept"};
inline constexpr TResourceString _QXTargetIsTheManifest{
    "_QXTargetIsTheManifest", u": the restored file would replace the manifest of its own set"};
inline constexpr TResourceString _QXSetBeingWritten{
    "_QXSetBeingWritten", u": the set is being written, or its writing stopped before it was whole"};
inline constexpr TResourceString _QXReplaceCancelled{"_QXReplaceCancelled", u": kept; replacing it was cancelled"};
inline constexpr TResourceString _QXRestoreStopped{"_QXRestoreStopped", u"stopped after chunk "};
inline constexpr TResourceString _QXOutOf{"_QXOutOf", u" of "};
inline constexpr TResourceString _QXUnzipFailed{"_QXUnzipFailed",
                                                u": the joined archive could not be unpacked; kept as "};

// ---- recovery chunks ----
inline constexpr TResourceString _QXTooManyRecoveryChunks{
    "_QXTooManyRecoveryChunks", u"Too many recovery chunks: chunks and recovery chunks together may be at most "};
inline constexpr TResourceString _QXRecoveryTooLarge{
    "_QXRecoveryTooLarge",
    u"Recovery chunks too large to compute in memory (recovery chunks times chunk size): at most "};
inline constexpr TResourceString _QXNotARecoveryChunk{
    "_QXNotARecoveryChunk", u": not a recovery chunk of an earlier set; it is kept and nothing is written"};
inline constexpr TResourceString _QXBadChunks{"_QXBadChunks", u": missing, damaged or of another set; "};
inline constexpr TResourceString _QXRecoveryNeeded{"_QXRecoveryNeeded",
                                                   u" recovery chunks needed to rebuild them, found "};
inline constexpr TResourceString _QXRebuiltWrong{
    "_QXRebuiltWrong", u": rebuilt from the recovery chunks but differs from the set's manifest"};

// ---- comparer ----
inline constexpr TResourceString _QXComparison{"_QXComparison", u"Comparison"};
// Spaces on both sides let it stand between two file names.
inline constexpr TResourceString _QXMatches{"_QXMatches", u" matches "};
inline constexpr TResourceString _QXDoesnTMatch{"_QXDoesnTMatch", u" doesn't match "};

}  // namespace MyFileStuffConst
