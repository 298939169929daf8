// The host's numeric status values (Zcad::ErrorStatus) and their texts.
//
// One table, ZCAD_ERROR_STATUS_LIST, gives every status its name and number;
// the enumeration and zcadErrorStatusText() are both generated from it, so a
// name and its text can never drift apart. Numbers are stable: they are what
// modules store, compare and report, so a value is never renumbered once set.
// The fixed points the modules rely on: 0 success, 1 not implemented, 2 not
// applicable, 3 invalid input, 15 null object pointer, 20 null entity pointer,
// 22 key not found, 24 invalid index, 33 invalid key, 40 end of object,
// 46 not that kind of class, 50 invalid DXF group code, 53 filer error,
// 87 on a locked layer, 95 duplicate record name, 230 wrong sub-entity type,
// 301 stored version newer than the reader knows (eMakeMeProxy), 551 an
// operation the object does not offer in that form (eNotImplemented).
#pragma once

// Each entry hands one name and number pair to whichever macro the caller passes as X, so the
// table produces nothing until it is expanded. No separators stand between entries, so X must
// supply its own comma or semicolon. The numbers have gaps (18 is followed by 20, 169 by 200, 264
// by 301, 403 by 551), so a status can't serve as an index into a dense array, nor can the entry
// count bound a loop over values. Each number is written out, so inserting or moving an entry
// leaves the others' values unchanged.
#define ZCAD_ERROR_STATUS_LIST(X)          \
  X(eOk, 0)                                \
  X(eNotImplementedYet, 1)                 \
  X(eNotApplicable, 2)                     \
  X(eInvalidInput, 3)                      \
  X(eAmbiguousInput, 4)                    \
  X(eAmbiguousOutput, 5)                   \
  X(eOutOfMemory, 6)                       \
  X(eBufferTooSmall, 7)                    \
  X(eInvalidOpenState, 8)                  \
  X(eEntityInInactiveLayout, 9)            \
  X(eHandleExists, 10)                     \
  X(eNullHandle, 11)                       \
  X(eBrokenHandle, 12)                     \
  X(eUnknownHandle, 13)                    \
  X(eHandleInUse, 14)                      \
  X(eNullObjectPointer, 15)                \
  X(eNullObjectId, 16)                     \
  X(eNullBlockName, 17)                    \
  X(eContainerNotEmpty, 18)                \
  X(eNullEntityPointer, 20)                \
  X(eIllegalEntityType, 21)                \
  X(eKeyNotFound, 22)                      \
  X(eDuplicateKey, 23)                     \
  X(eInvalidIndex, 24)                     \
  X(eDuplicateIndex, 25)                   \
  X(eAlreadyInDb, 26)                      \
  X(eOutOfDisk, 27)                        \
  X(eDeletedEntry, 28)                     \
  X(eNegativeValueNotAllowed, 29)          \
  X(eInvalidExtents, 30)                   \
  X(eInvalidAdsName, 31)                   \
  X(eInvalidSymbolTableName, 32)           \
  X(eInvalidKey, 33)                       \
  X(eWrongObjectType, 34)                  \
  X(eWrongDatabase, 35)                    \
  X(eObjectToBeDeleted, 36)                \
  X(eInvalidDwgVersion, 37)                \
  X(eAnonymousEntry, 38)                   \
  X(eIllegalReplacement, 39)               \
  X(eEndOfObject, 40)                      \
  X(eEndOfFile, 41)                        \
  X(eIsReading, 42)                        \
  X(eIsWriting, 43)                        \
  X(eNotOpenForRead, 44)                   \
  X(eNotOpenForWrite, 45)                  \
  X(eNotThatKindOfClass, 46)               \
  X(eInvalidBlockName, 47)                 \
  X(eMissingDxfField, 48)                  \
  X(eDuplicateDxfField, 49)                \
  X(eInvalidDxfCode, 50)                   \
  X(eInvalidResBuf, 51)                    \
  X(eBadDxfSequence, 52)                   \
  X(eFilerError, 53)                       \
  X(eVertexAfterFace, 54)                  \
  X(eInvalidFaceVertexIndex, 55)           \
  X(eInvalidMeshVertexIndex, 56)           \
  X(eOtherObjectsBusy, 57)                 \
  X(eMustFirstAddBlockToDb, 58)            \
  X(eCannotNestBlockDefs, 59)              \
  X(eDwgRecoveredOK, 60)                   \
  X(eDwgNotRecoverable, 61)                \
  X(eDxfPartiallyRead, 62)                 \
  X(eDxfReadAborted, 63)                   \
  X(eDxbPartiallyRead, 64)                 \
  X(eDwgCRCDoesNotMatch, 65)               \
  X(eDwgSentinelDoesNotMatch, 66)          \
  X(eDwgObjectImproperlyRead, 67)          \
  X(eNoInputFiler, 68)                     \
  X(eDwgNeedsAFullSave, 69)                \
  X(eDxbReadAborted, 70)                   \
  X(eFileLockedByZcad, 71)                 \
  X(eFileAccessErr, 72)                    \
  X(eFileSystemErr, 73)                    \
  X(eFileInternalErr, 74)                  \
  X(eFileTooManyOpen, 75)                  \
  X(eFileNotFound, 76)                     \
  X(eDwkLockFileFound, 77)                 \
  X(eFileSharingViolation, 78)             \
  X(eOpenFileFailed, 79)                   \
  X(eWasErased, 80)                        \
  X(ePermanentlyErased, 81)                \
  X(eWasOpenForRead, 82)                   \
  X(eWasOpenForWrite, 83)                  \
  X(eWasOpenForUndo, 84)                   \
  X(eWasNotifying, 85)                     \
  X(eWasOpenForNotify, 86)                 \
  X(eOnLockedLayer, 87)                    \
  X(eMustOpenThruOwner, 88)                \
  X(eSubentitiesStillOpen, 89)             \
  X(eAtMaxReaders, 90)                     \
  X(eIsWriteProtected, 91)                 \
  X(eIsXRefObject, 92)                     \
  X(eNotAnEntity, 93)                      \
  X(eHadMultipleReaders, 94)               \
  X(eDuplicateRecordName, 95)              \
  X(eXRefDependent, 96)                    \
  X(eSelfReference, 97)                    \
  X(eMissingSymbolTable, 98)               \
  X(eMissingSymbolTableRec, 99)            \
  X(eWasNotOpenForWrite, 100)              \
  X(eCloseWasNotifying, 101)               \
  X(eCloseModifyAborted, 102)              \
  X(eClosePartialFailure, 103)             \
  X(eCloseFailObjectDamaged, 104)          \
  X(eCannotBeErasedByCaller, 105)          \
  X(eCannotBeResurrected, 106)             \
  X(eWasNotErased, 107)                    \
  X(eInsertAfter, 108)                     \
  X(eFixedAllErrors, 109)                  \
  X(eLeftErrorsUnfixed, 110)               \
  X(eUnrecoverableErrors, 111)             \
  X(eNoDatabase, 112)                      \
  X(eXdataSizeExceeded, 113)               \
  X(eRegappIdNotFound, 114)                \
  X(eRepeatEntity, 115)                    \
  X(eRecordNotInTable, 116)                \
  X(eIteratorDone, 117)                    \
  X(eNullIterator, 118)                    \
  X(eNotInBlock, 119)                      \
  X(eOwnerNotInDatabase, 120)              \
  X(eOwnerNotOpenForRead, 121)             \
  X(eOwnerNotOpenForWrite, 122)            \
  X(eExplodeBeforeTransform, 123)          \
  X(eCannotScaleNonUniformly, 124)         \
  X(eNotInDatabase, 125)                   \
  X(eNotCurrentDatabase, 126)              \
  X(eIsAnEntity, 127)                      \
  X(eCannotChangeActiveViewport, 128)      \
  X(eNotInPaperspace, 129)                 \
  X(eCommandWasInProgress, 130)            \
  X(eGeneralModelingFailure, 131)          \
  X(eOutOfRange, 132)                      \
  X(eNonCoplanarGeometry, 133)             \
  X(eDegenerateGeometry, 134)              \
  X(eInvalidAxis, 135)                     \
  X(ePointNotOnEntity, 136)                \
  X(eSingularPoint, 137)                   \
  X(eInvalidOffset, 138)                   \
  X(eNonPlanarEntity, 139)                 \
  X(eCannotExplodeEntity, 140)             \
  X(eStringTooLong, 141)                   \
  X(eInvalidSymTableFlag, 142)             \
  X(eUndefinedLineType, 143)               \
  X(eInvalidTextStyle, 144)                \
  X(eTooFewLineTypeElements, 145)          \
  X(eTooManyLineTypeElements, 146)         \
  X(eExcessiveItemCount, 147)              \
  X(eIgnoredLinetypeRedef, 148)            \
  X(eBadUCS, 149)                          \
  X(eEmptyResult, 150)                     \
  X(eBadPaperspaceView, 151)               \
  X(eSomeInputDataLeftUnread, 152)         \
  X(eNoInternalSpace, 153)                 \
  X(eInvalidDimStyle, 154)                 \
  X(eInvalidLayer, 155)                    \
  X(eUserBreak, 156)                       \
  X(eDwgNeedsRecovery, 157)                \
  X(eDeleteEntity, 158)                    \
  X(eInvalidFix, 159)                      \
  X(eFSMError, 160)                        \
  X(eBadLayerName, 161)                    \
  X(eLayerGroupCodeMissing, 162)           \
  X(eBadColorIndex, 163)                   \
  X(eBadLinetypeName, 164)                 \
  X(eBadLinetypeScale, 165)                \
  X(eBadVisibilityValue, 166)              \
  X(eProperClassSeparatorExpected, 167)    \
  X(eBadLineWeightValue, 168)              \
  X(eBadColor, 169)                        \
  X(ePagerError, 200)                      \
  X(eOutOfPagerMemory, 201)                \
  X(ePagerWriteError, 202)                 \
  X(eWasNotForwarding, 203)                \
  X(eInvalidIdMap, 227)                    \
  X(eInvalidOwnerObject, 228)              \
  X(eOwnerNotSet, 229)                     \
  X(eWrongSubentityType, 230)              \
  X(eTooManyVertices, 231)                 \
  X(eTooFewVertices, 232)                  \
  X(eNoActiveTransactions, 233)            \
  X(eNotTopTransaction, 234)               \
  X(eTransactionOpenWhileCommandEnded, 235) \
  X(eInProcessOfCommitting, 236)           \
  X(eNotNewlyCreated, 237)                 \
  X(eLongTransReferenceError, 238)         \
  X(eNoWorkSet, 239)                       \
  X(eAlreadyInGroup, 240)                  \
  X(eNotInGroup, 241)                      \
  X(eInvalidREFIID, 242)                   \
  X(eInvalidNormal, 243)                   \
  X(eInvalidStyle, 244)                    \
  X(eCannotRestoreFromAcisFile, 245)       \
  X(eNLSFileNotAvailable, 246)             \
  X(eNotAllowedForThisProxy, 247)          \
  X(eNotSupportedInDwgApi, 248)            \
  X(ePolyWidthLost, 249)                   \
  X(eNullExtents, 250)                     \
  X(eExplodeAgain, 251)                    \
  X(eBadDwgHeader, 252)                    \
  X(eLockViolation, 253)                   \
  X(eLockConflict, 254)                    \
  X(eDatabaseObjectsOpen, 255)             \
  X(eLockChangeInProgress, 256)            \
  X(eVetoed, 257)                          \
  X(eNoDocument, 258)                      \
  X(eNotFromThisDocument, 259)             \
  X(eLISPActive, 260)                      \
  X(eTargetDocNotQuiescent, 261)           \
  X(eDocumentSwitchDisabled, 262)          \
  X(eInvalidContext, 263)                  \
  X(eViewerMode, 264)                      \
  X(eMakeMeProxy, 301)                     \
  X(eCopyFailed, 315)                      \
  X(eCopyNameExists, 317)                  \
  X(eCannotOpenFile, 323)                  \
  X(eCreateFailed, 337)                    \
  X(eInvalidCurve, 340)                    \
  X(eNotHandled, 400)                      \
  X(eUndefinedDxfGroup, 401)               \
  X(eInvalidFileVersion, 402)              \
  X(eFileTooLarge, 403)                    \
  X(eNotImplemented, 551)

namespace Zcad {

// The fixed underlying type int lets a variable of this type hold a number that has no enumerator,
// such as 19 cast from a stored integer, with defined behaviour. Code that switches over a status
// therefore needs a path for unlisted values. The enumeration is unscoped: its names are reached
// directly as Zcad::eOk, and a status converts to int implicitly, while the way back from int
// needs a cast. Since eOk is 0, a status tested as a condition is true for every other value. Two
// names given the same number would compile here without an error, so a new entry's number has to
// be checked against the table by hand.
enum ErrorStatus : int {
// Turns one table entry into one enumerator: the pair eKeyNotFound and 22 becomes "eKeyNotFound =
// 22,". The comma belongs to the replacement text because the table puts nothing between entries;
// the one left after the last entry is allowed in an enumerator list. The helper has to exist
// where the table is expanded, not where the table is defined, and it is undefined right
// afterwards so that its name doesn't reach the files that include this header. The table macro
// itself stays defined, so other code can expand it with a different helper.
#define ZCAD_ERROR_STATUS_ENUM_ENTRY(name, value) name = value,
  // The helper is passed by name without parentheses, so the preprocessor doesn't expand it as an
  // argument. It first replaces X in every entry, then rescans the result and expands each helper
  // call, giving "eOk = 0, eNotImplementedYet = 1," and so on up to "eNotImplemented = 551,". The
  // whole enumerator list comes from this one line, so a compiler error caused by a table entry,
  // such as a name used twice, is reported through this expansion and has to be traced back to the
  // entry.
  ZCAD_ERROR_STATUS_LIST(ZCAD_ERROR_STATUS_ENUM_ENTRY)
#undef ZCAD_ERROR_STATUS_ENUM_ENTRY
};

}  // namespace Zcad

// The status's name as text ("eOk", "eInvalidInput", ...); a number that is
// not in the table gives "eUnknownStatus". The text is static: never freed.
const wchar_t* zcadErrorStatusText(Zcad::ErrorStatus status);
