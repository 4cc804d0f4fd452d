/*
 * Saves, loads and uploads mode files and moves whole archives to and from the device, with one
 * awaited request per transfer. A send stores the request's address; the matching answer enters
 * through onModeFileReply or onArchiveReply, which sends the next piece or ends the transfer,
 * while onJobFailed and endForLostLink end it without an answer. An upload keeps its state in the
 * m_upload members, an archive transfer in a state object whose presence means it is running. An
 * import is also bracketed by a master mute, and its mute-off outlives the transfer as a debt
 * until it is acknowledged.
 */
#include "device/ModeFileTransfer.h"

#include "communication/SystemRequest.h"
#include "config/GlobalXMLConfiguration.h"
#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/DeviceFrame.h"
#include "device/SystemMessages.h"

#include <QDebug>
#include <cstring>

namespace
{

const QString kDeviceName = QStringLiteral("460");

} // namespace

// The reference is kept, so the host has to outlive this object.
ModeFileTransfer::ModeFileTransfer(ModeFileHost& host)
    : m_host(host)
{
}

ModeFileTransfer::~ModeFileTransfer() = default;

// ---- save and load ----

void ModeFileTransfer::saveModeFile(const QString& path, const unsigned char* image)
{
    // A null image skips the write and is reported as a failed save. The image's tag is not
    // checked here.
    const bool saved = image && m_host.writeFile(path, image, kModeFileBytes);
    qDebug() << "size" << kModeFileBytes;
    if (!saved) {
        qDebug() << "mode file not saved" << path;
        m_host.emitResult(makeResult(SYSTEM_RESULT_SAVE_FAILED));
        return;
    }
    m_host.emitResult(makePathResult(SYSTEM_RESULT_FILE_SAVED, path));
}

void ModeFileTransfer::loadModeFile(const QString& path)
{
    // The channel results go out inside parseFileData, before the link is looked at, so a load
    // without a link still fills the UI.
    const QByteArray image = parseFileData(path);
    if (image.isEmpty())
        return;
    // Without a link the upload would wait in the transport and go out, or
    // fail, on some later link; the file is shown, nothing is sent.
    if (m_host.linkIsDown()) {
        qDebug() << "uploadModeFile: no link, not sent" << path;
        return;
    }
    // A new load replaces a running or stalled upload; one whose failure
    // still waits for the probe of the link is told now, before it.
    tellHeldUploadFailure(0);
    // uploadModeFile starts afresh only with this flag off; left on, it would go on from the old
    // position in the new image.
    m_uploading = false;
    m_uploadBuffer = image;
    uploadModeFile(path);
}

QByteArray ModeFileTransfer::parseFileData(const QString& path)
{
    qDebug() << "parseFileData" << path;
    // One byte more than a mode file, so that a longer file shows as such.
    QByteArray buffer(kModeFileBytes + 1, '\0');
    int length = 0;
    if (!m_host.readFile(path, reinterpret_cast<unsigned char*>(buffer.data()), buffer.size(), &length)) {
        qDebug() << "mode file cannot be read" << path;
        return QByteArray();
    }
    // A longer file fills all 2864 bytes and so fails the exact size check below; a shorter one
    // fails it too.
    buffer.truncate(length);
    if (!isModeFileImage(buffer)) {
        qDebug() << "not a mode file:" << path << "size" << length;
        return QByteArray();
    }
    // The image holds 12 records, so a larger configured count is cut to 12 and a negative one
    // gives no results.
    const int channels
        = qBound(0, xmlConfiguration.GetDevAttributes(kDeviceName).Channels, kModeFileChannels);
    for (int c = 1; c <= channels; ++c)
        m_host.emitResult(makeChannelResult(c, modeFileChannelRecord(buffer, c)));
    return buffer;
}

// ---- upload ----

void ModeFileTransfer::uploadModeFile(const QString& path)
{
    // The first call announces the size; each acknowledge then calls again for the next chunk. For
    // 2863 bytes that is 22 chunks of 128 and a last one of 47 from position 2816.
    if (!m_uploading) {
        qDebug() << "uploadModeFile 开始传输";
        m_uploading = true;
        m_uploadPos = 0;
        m_uploadSize = m_uploadBuffer.size();
        // Turns true once the last chunk has queued the read of the device, so that endUpload does
        // not ask for a second one.
        m_uploadReadAllSent = false;
        qDebug() << "uploadModeFile path = " << path << "size = " << m_uploadSize;
        sendModeFileRequest(makeModeFileSizeRequest(static_cast<std::uint32_t>(m_uploadSize)).release());
        return;
    }
    // Reached on the acknowledge of the last chunk, since the position moves on when a chunk is
    // sent. A finished upload emits no result of its own.
    if (m_uploadPos >= m_uploadSize) {
        endUpload(false);
        return;
    }
    const bool last = m_uploadPos + kModeFileChunkBytes >= m_uploadSize;
    const int count = last ? m_uploadSize - m_uploadPos : kModeFileChunkBytes;
    qDebug() << (last ? "uploadModeFile 传输end" : "uploadModeFile 传输ing ");
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_uploadBuffer.constData()) + m_uploadPos;
    m_uploadPos += count;
    sendModeFileRequest(makeModeFileChunkRequest(bytes, count, last).release());
    if (last) {
        // The device applies the file as the last chunk lands; the read-all
        // queues behind it and shows what the device now holds.
        m_uploadReadAllSent = true;
        m_host.readAllModules();
    }
}

void ModeFileTransfer::sendModeFileRequest(RequestData* data)
{
    // Noted before the hand-over, as the host owns the request afterwards; from then on the
    // address serves for comparison alone.
    m_uploadAwaited = data;
    m_host.sendRequest(data);
}

void ModeFileTransfer::endUpload(bool early, int why)
{
    if (early)
        m_host.emitResult(makeResult(SYSTEM_RESULT_UPLOAD_FAILED, why));
    // The upload counts as over before the read-back is queued, so writesDevice no longer reports
    // it by then.
    m_uploading = false;
    m_uploadAwaited = nullptr;
    m_uploadBuffer.clear();
    // An upload cut short leaves the device with an unknown mix; reading it
    // back makes the UI show what the device really holds. Without a link
    // the next one reads the whole device anyway.
    if (!m_uploadReadAllSent && !m_host.linkIsDown())
        m_host.readAllModules();
    m_uploadReadAllSent = false;
}

void ModeFileTransfer::tellHeldUploadFailure(int why)
{
    if (!m_uploadFailureHeld)
        return;
    // Cleared before the result goes out, so one held failure is told once.
    m_uploadFailureHeld = false;
    m_host.emitResult(makeResult(SYSTEM_RESULT_UPLOAD_FAILED, why));
}

void ModeFileTransfer::onLinkConfirmed()
{
    tellHeldUploadFailure(0);
}

void ModeFileTransfer::endForLostLink(bool linkMessageShown)
{
    const int why = linkMessageShown ? kTransferCutByLostLink : 0;
    tellHeldUploadFailure(why);
    // Nothing more will answer: every running transfer ends for its caller
    // now, and a late answer finds none waiting for it.
    if (m_uploading) {
        qDebug() << "uploadModeFile ended: link lost at" << m_uploadPos << "of" << m_uploadSize;
        endUpload(true, why);
    }
    if (m_importState) {
        qDebug() << "importAllFile ended: link lost";
        // The mute-off is owed from here until the device acknowledges it.
        failImport();
    }
    if (m_exportState) {
        qDebug() << "exportAllFile ended: link lost";
        failExport();
    }
}

void ModeFileTransfer::onModeFileReply(const RequestData& request, const unsigned char* reply, int len)
{
    // Matching by address ties the answer to the piece last sent; the attribute alone would also
    // accept an answer to an upload since replaced.
    if (!m_uploading || &request != m_uploadAwaited) {
        qDebug() << "mode-file answer outside the running upload ignored";
        return;
    }
    if (classifyReply(reply, len) == ReplyForm::Acknowledge) {
        uploadModeFile();
        return;
    }
    qDebug() << "uploadModeFile refused at" << m_uploadPos << "of" << m_uploadSize;
    endUpload(true);
}

// ---- archive export ----

void ModeFileTransfer::exportArchive(const QString& path)
{
    if (m_host.linkIsDown()) {
        qDebug() << "exportAllFile: no link" << path;
        emitExportProgress(-2, -2);
        return;
    }
    m_exportState = std::make_unique<ArchiveTransferState>();
    exportAllFile(path);
}

void ModeFileTransfer::exportAllFile(const QString& path)
{
    qDebug() << "启动任务：开始导出";
    ArchiveTransferState& state = *m_exportState;
    state.path = path;
    // The whole file is built in memory and written after the last chunk, so an export that fails
    // midway writes no file.
    state.archiveBuffer = QByteArray(kArchiveFileBytes, '\0'); // the header stays zero
    state.totalBytes = kArchiveDataBytes;
    state.doneBytes = 0;
    state.chunk = ArchiveChunk {};
    sendExportRead();
    emitExportProgress(0, state.totalBytes);
}

void ModeFileTransfer::sendExportRead()
{
    ArchiveTransferState& state = *m_exportState;
    RequestData* read = makeArchiveReadRequest(state.chunk).release();
    state.awaited = read;
    qDebug() << "send modeID" << state.chunk.mode << "start_addr " << state.chunk.start << "trans_len "
             << state.chunk.length;
    m_host.sendRequest(read);
}

void ModeFileTransfer::continueExport(const unsigned char* reply, int len)
{
    ArchiveTransferState& state = *m_exportState;
    if (classifyReply(reply, len) != ReplyForm::Data) {
        qDebug() << "导出整机存档ee 55";
        failExport();
        return;
    }
    // The reply must carry the very chunk asked for, whole: anything else
    // would put device bytes where they do not belong.
    if (len < kArchiveReplyDataOffset) {
        qDebug() << "export reply too short" << len;
        failExport();
        return;
    }
    const ArchiveChunk got = ArchiveChunk::fromHeader(reply + kReplyDataOffset);
    // Equality ties the reply to the request, liesInImage bounds the copy target, and the length
    // test bounds the copy source.
    if (got != state.chunk || !got.liesInImage() || len < kArchiveReplyDataOffset + got.length) {
        qDebug() << "export reply for another chunk: modeID" << got.mode << "start_addr " << got.start
                 << "trans_len " << got.length << "reply length" << len;
        failExport();
        return;
    }
    // Mode 2 from 240 lands at 128 + 6187 + 240 = 6555 in the file.
    std::memcpy(state.archiveBuffer.data() + got.fileOffset(), reply + kArchiveReplyDataOffset,
        static_cast<size_t>(got.length));
    qDebug() << "copy modeID" << got.mode << "start_addr " << got.start << "trans_len " << got.length;
    // Counts bytes received; after the sixth image this is 6 * 6187 = 37122, the total.
    state.doneBytes += got.length;

    const std::optional<ArchiveChunk> next = nextArchiveChunk(got);
    if (!next) {
        const bool written = m_host.writeFile(state.path,
            reinterpret_cast<const unsigned char*>(state.archiveBuffer.constData()), kArchiveFileBytes);
        if (!written)
            qDebug() << "archive file not written" << state.path;
        // Copied because the reset destroys the state that owns it, and the result needs it
        // afterwards.
        const QString path = state.path;
        m_exportState.reset();
        emitExportProgress(written ? -1 : -2, written ? -1 : -2);
        if (written)
            m_host.emitResult(makePathResult(SYSTEM_RESULT_FILE_SAVED, path));
        return;
    }
    if (next->mode != got.mode)
        qDebug() << "模式 " << got.mode << "传输完成.";
    state.chunk = *next;
    sendExportRead();
    emitExportProgress(state.doneBytes, state.totalBytes);
}

void ModeFileTransfer::failExport()
{
    m_exportState.reset();
    emitExportProgress(-2, -2);
}

// ---- archive import ----

void ModeFileTransfer::importArchive(const QString& path)
{
    if (m_host.linkIsDown()) {
        // Nothing sent, the mute included.
        qDebug() << "importAllFile: no link" << path;
        emitImportProgress(-2, -2);
        return;
    }
    m_importState = std::make_unique<ArchiveTransferState>();
    importAllFile(path);
}

void ModeFileTransfer::importAllFile(const QString& path)
{
    qDebug() << "importAllFile 开始传输";
    ArchiveTransferState& state = *m_importState;
    // One byte more than an archive, so a longer file reads as 37251 bytes and is refused.
    QByteArray file(kArchiveFileBytes + 1, '\0');
    int length = 0;
    const bool opened
        = m_host.readFile(path, reinterpret_cast<unsigned char*>(file.data()), file.size(), &length);
    // The size is the one test of the file. Its 128 header bytes are kept but not sent, as chunk
    // offsets start behind them.
    if (!opened || length != kArchiveFileBytes) {
        // Nothing has been sent yet, the mute included: the device is untouched.
        qDebug() << "importAllFile refused:" << path << "size = " << length;
        m_importState.reset();
        emitImportProgress(-2, -2);
        return;
    }
    file.truncate(length);
    state.path = path;
    state.archiveBuffer = file;
    state.totalBytes = kArchiveDataBytes;
    state.doneBytes = 0;
    state.chunk = ArchiveChunk {};
    // Goes ahead of the first chunk, so the device is told to mute before data arrives. Its answer
    // is not waited for.
    sendMasterMute(true);
    sendImportChunk();
    qDebug() << "importAllFile path = " << path << "size = " << state.totalBytes;
    emitImportProgress(state.doneBytes, state.totalBytes);
}

void ModeFileTransfer::sendImportChunk()
{
    ArchiveTransferState& state = *m_importState;
    const ArchiveChunk& chunk = state.chunk;
    const auto* archive = reinterpret_cast<const unsigned char*>(state.archiveBuffer.constData());
    RequestData* write = makeArchiveWriteRequest(chunk, archive + chunk.fileOffset()).release();
    // Counted on sending, unlike the export, so the progress includes the chunk on its way: the
    // last one shows 100 before -1 reports the end.
    state.doneBytes += chunk.length;
    state.awaited = write;
    if (!nextArchiveChunk(chunk))
        qDebug() << "importAllFile 传输end";
    qDebug() << (chunk.start + chunk.length == kArchiveImageBytes ? "send modeID modeEnd" : "send modeID")
             << chunk.mode << "start_addr " << chunk.start << "trans_len " << chunk.length;
    m_host.sendRequest(write);
}

void ModeFileTransfer::continueImport(const unsigned char* reply, int len)
{
    ArchiveTransferState& state = *m_importState;
    if (classifyReply(reply, len) != ReplyForm::Acknowledge) {
        qDebug() << "导入整机存档ee 55";
        failImport();
        return;
    }
    const std::optional<ArchiveChunk> next = nextArchiveChunk(state.chunk);
    if (!next) {
        m_importState.reset();
        emitImportProgress(-1, -1);
        // Sent ahead of the read, which queues behind it and so sees the device after the
        // mute-off.
        sendMasterMute(false);
        m_host.readAllModules();
        return;
    }
    state.chunk = *next;
    sendImportChunk();
    emitImportProgress(state.doneBytes, state.totalBytes);
}

void ModeFileTransfer::failImport()
{
    // Serves failures after the mute went out, hence the mute-off below. With the link gone that
    // stays owed, and sendOwedMuteOff repeats it.
    m_importState.reset();
    emitImportProgress(-2, -2);
    sendMasterMute(false);
}

void ModeFileTransfer::sendMasterMute(bool muted)
{
    RequestData* mute = makeByteRequest(ATTR_MASTER_MUTE, muted ? 1 : 0).release();
    if (!muted) {
        // Owed until the device acknowledges it: a link that goes down
        // meanwhile would otherwise leave the device muted for good.
        m_muteOffOwed = true;
        // The debt belongs to this device; another one connected later was not muted by the
        // import.
        m_muteOffDevice = m_host.deviceIndex();
        m_muteOffAwaited = mute;
    }
    m_host.sendRequest(mute);
}

void ModeFileTransfer::onMuteAnswered(const RequestData& request, bool acknowledged)
{
    // A mute-on, or a mute-off that has since been sent again, is not the awaited one and leaves
    // the debt as it is.
    if (&request != m_muteOffAwaited)
        return;
    m_muteOffAwaited = nullptr;
    if (acknowledged)
        m_muteOffOwed = false;
    else
        qDebug() << "importAllFile: mute-off not taken, owed to the next link";
}

void ModeFileTransfer::sendOwedMuteOff(int deviceIndex)
{
    // With another device connected the debt is kept until the first one returns.
    if (!m_muteOffOwed || deviceIndex != m_muteOffDevice)
        return;
    qDebug() << "importAllFile: owed mute-off sent";
    sendMasterMute(false);
}

// ---- answers ----

void ModeFileTransfer::onArchiveReply(const RequestData& request, const unsigned char* reply, int len)
{
    // An import and an export can have state at the same time; the request's address decides which
    // one advances.
    if (m_importState && &request == m_importState->awaited)
        continueImport(reply, len);
    else if (m_exportState && &request == m_exportState->awaited)
        continueExport(reply, len);
    else
        qDebug() << "archive answer outside a running transfer ignored";
}

void ModeFileTransfer::onJobFailed(const RequestData& request, int status)
{
    if (request.attrId == ATTR_MODE_FILE && m_uploading && &request == m_uploadAwaited) {
        qDebug() << "uploadModeFile ended: no answer, status" << status;
        // The probe is asked for on a timeout only. While it is out the failure is held:
        // onLinkConfirmed tells it with reason 0, endForLostLink with the link's reason if that
        // message was shown. When no probe can be sent it is told at once.
        if (status == COMMUNICATION_ERROR_TIMEOUT && m_host.probeLink()) {
            // Silence is most often a lost link: the failure waits for the
            // probe, so the user is told once, by the right message.
            endUpload(false);
            m_uploadFailureHeld = true;
        } else {
            // Flushed: the device went away, which the link's message tells.
            endUpload(true, status == COMMUNICATION_ERROR_FLUSHED ? kTransferCutByLostLink : 0);
        }
    } else if (request.attrId == ATTR_ARCHIVE_CHUNK && m_importState && &request == m_importState->awaited) {
        qDebug() << "importAllFile ended: no answer, status" << status;
        failImport();
    } else if (request.attrId == ATTR_ARCHIVE_CHUNK && m_exportState && &request == m_exportState->awaited) {
        qDebug() << "exportAllFile ended: no answer, status" << status;
        failExport();
    }
}

// ---- progress ----

void ModeFileTransfer::emitImportProgress(int done, int total)
{
    // The pairs -1, -1 and -2, -2 go up unchanged as done and failed; 240 of 37122 goes up as 0
    // percent.
    m_host.emitResult(makeResult(SYSTEM_RESULT_IMPORT_PROGRESS, progressValue(done, total)));
}

void ModeFileTransfer::emitExportProgress(int done, int total)
{
    m_host.emitResult(makeResult(SYSTEM_RESULT_EXPORT_PROGRESS, progressValue(done, total)));
}
