#pragma once

#include "communication/RequestData.h"
#include "device/ModeFileHost.h"
#include "device/ModeFileLayout.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Mode-file save, load and upload, and the whole-machine archive transfer.
// Runs in the device thread on behalf of the executor, which routes the
// system functions 0, 1, 8, 9 and the answers of attributes 5 and 44 here.
// Requests go out through the host's request path; results through its
// result signal.
//
// Every transfer keeps exactly one request on its way and takes only the
// answer to that request as its next step, so a late answer from an earlier
// transfer, or one that arrives while nothing runs, changes nothing.
class ModeFileTransfer
{
public:
    explicit ModeFileTransfer(ModeFileHost& host);
    ~ModeFileTransfer();

    // Function 0. The image (kModeFileBytes) stays owned by the caller; a
    // save is reported with SYSTEM_RESULT_FILE_SAVED, or SYSTEM_RESULT_SAVE_FAILED.
    void saveModeFile(const QString& path, const unsigned char* image);
    // Function 1: channel results from the file, then a fresh upload. A file
    // that is not a mode file is refused: nothing is published or sent.
    void loadModeFile(const QString& path);
    // Functions 8 and 9.
    void importArchive(const QString& path);
    void exportArchive(const QString& path);

    // An upload or an archive import is writing the device.
    bool writesDevice() const { return m_uploading || m_importState != nullptr; }

    // An answered request of attribute 5 or 44.
    void onModeFileReply(const RequestData& request, const unsigned char* reply, int len);
    void onArchiveReply(const RequestData& request, const unsigned char* reply, int len);
    // A request of attribute 5 or 44 that came back without an answer
    // (timed out, flushed by a reopened link, or an unusable reply).
    void onJobFailed(const RequestData& request, int status);
    // The answer to a master-mute write (false: refused, timed out or
    // flushed).
    void onMuteAnswered(const RequestData& request, bool acknowledged);
    // The device answered the probe of a silent upload: the upload's
    // failure was its own.
    void onLinkConfirmed();
    // The link has ended (linkMessageShown: the user is told of that):
    // every running transfer ends with its failure result at once.
    void endForLostLink(bool linkMessageShown);
    // Sends the mute-off an import still owes the device `deviceIndex`, if
    // any (called on link-up, before the read of the whole device).
    void sendOwedMuteOff(int deviceIndex);

private:
    struct ArchiveTransferState {
        QByteArray archiveBuffer; // laid out as the archive file
        int totalBytes = kArchiveDataBytes;
        int doneBytes = 0;
        ArchiveChunk chunk; // the chunk on its way: start is the position in its mode
        QString path;
        const RequestData* awaited = nullptr; // compared only, never read
    };

    QByteArray parseFileData(const QString& path);
    void uploadModeFile(const QString& path = QString());
    // `early`: the device did not take the whole file (told to the user,
    // unless `why` says the link's message tells it).
    void endUpload(bool early, int why = 0);
    void sendModeFileRequest(RequestData* data);
    void tellHeldUploadFailure(int why);

    void exportAllFile(const QString& path);
    void continueExport(const unsigned char* reply, int len);
    void failExport();
    void sendExportRead();

    void importAllFile(const QString& path);
    void continueImport(const unsigned char* reply, int len);
    void failImport();
    void sendImportChunk();
    void sendMasterMute(bool muted);

    void emitImportProgress(int done, int total);
    void emitExportProgress(int done, int total);

    ModeFileHost& m_host;

    bool m_uploading = false;
    int m_uploadSize = 0;
    int m_uploadPos = 0;
    bool m_uploadReadAllSent = false;
    // An upload ended unanswered; whether by a lost link (then the link's
    // message tells it) is known once the probe of the link comes back.
    bool m_uploadFailureHeld = false;
    QByteArray m_uploadBuffer; // the validated image being uploaded
    const RequestData* m_uploadAwaited = nullptr; // compared only, never read

    // An import muted the device and its mute-off has not been acknowledged.
    bool m_muteOffOwed = false;
    int m_muteOffDevice = -1;
    const RequestData* m_muteOffAwaited = nullptr; // compared only, never read
    std::unique_ptr<ArchiveTransferState> m_exportState;
    std::unique_ptr<ArchiveTransferState> m_importState;
};
