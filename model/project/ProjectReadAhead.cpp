#include "model/project/ProjectReadAhead.h"

#include "model/canvas/Behavior.h"
#include "model/decl/Catalog.h"
#include "model/project/FileVersions.h"
#include "model/project/LoadContext.h"
#include "model/project/LoadException.h"
#include "model/project/LoadPool.h"
#include "model/project/LoadThreads.h"
#include "model/project/ProjectBar.h"
#include "model/project/TreeCtrlInterface.h"
#include "platform/Archive.h"
#include "platform/FileNameText.h"
#include "platform/File.h"
#include "platform/HeapReserve.h"
#include "platform/Path.h"
#include "platform/StringArray.h"

#include <set>
#include <utility>

namespace {

// The behaviour names the project file lists; none when the list cannot be read
// (the real read of the project file reports that).
CStringArray ListedBehaviorNames(const std::vector<uint8_t>& bytes) {
    CStringArray names;
    try {
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        CLoadContext context;
        context.versions.nDqx = -1;
        ar.SetContext(&context);
        ar.ReadCString();
        CCatalog scratch;
        const int32_t nVersion = CProjectBar::ReadDqxVersion(scratch, ar);
        if (nVersion < kDqxBehaviorFilesFrom)
            return CStringArray();
        if (nVersion >= kDqxBehaviorFoldersFrom)
            CTreeCtrlInterface::ReadArchiveRecords(ar);   // a folder layout, passed over
        if (nVersion >= kDqxGlobalFoldersFrom)
            CTreeCtrlInterface::ReadArchiveRecords(ar);   // a folder layout, passed over
        ar.ReadStringArray(names);
    } catch (const CException&) {
        return CStringArray();
    }
    return names;
}

}  // namespace

CPrereadBehaviors ReadListedBehaviorFiles(const std::vector<uint8_t>& bytes, const CString& strPath) {
    const CStringArray names = ListedBehaviorNames(bytes);
    std::set<CString> seen;
    for (const CString& strEntry : names)
        if (!seen.insert(strEntry).second)
            throw CLoadException("Format error in " + FileNameText(strPath));
    // The files are found and read side by side, each with a load context of its
    // own; the load then only takes them in list order.
    const CString strDir = PathDirectory(strPath);
    std::vector<CPrereadBehavior> read(size_t(names.GetSize()));
    RunLoadJobs(read.size(), [&](size_t i) {
        read[i] = CBehaviorComposite::PrereadBehaviorFile(strDir, names[int(i)]);
    });
    CPrereadBehaviors files;
    for (size_t i = 0; i < read.size(); ++i)
        files[names[int(i)]] = std::move(read[i]);
    return files;
}

CProjectFileImage ReadProjectFileImage(const CString& strPath) {
    CProjectFileImage image;
    CFileException error;
    image.bRead = ReadWholeFile(strPath.GetString(), image.bytes, &error);
    if (!image.bRead)
        return image;
    try {
        image.behaviors = ReadListedBehaviorFiles(image.bytes, strPath);
    } catch (...) {
        image.failure = std::current_exception();
    }
    return image;
}

CProjectReadAhead::~CProjectReadAhead() { WaitUntilFinished(); }

void CProjectReadAhead::Start(const CString& strPath) {
    if (m_bStarted || strPath.IsEmpty() || LoadThreadCount() <= 1)
        return;
    m_bStarted = true;
    m_strPath = strPath;
    m_image = CProjectFileImage();
    m_boxes.clear();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bDone = false;
        m_bFinished = false;
    }
    // A pool thread keeps its heap from one open to the next.
    CLoadPool::Instance().Post([this] {
        const CHeapReserveScope heap;   // the read grows its heaps in large steps
        // Only the thread that shows windows may open a box: they wait for Take,
        // and the read goes on with each box's default answer.
        const MessageBoxHandler previous =
            SetThreadMessageBoxHandler([this](const CString& text, const CString& caption, UINT nType) {
                m_boxes.push_back({text, caption, nType});
                return MessageBoxDefaultAnswer(nType);
            });
        m_image = ReadProjectFileImage(m_strPath);
        SetThreadMessageBoxHandler(previous);
        Finished();
    });
}

void CProjectReadAhead::Finished() {
    std::function<void()> done;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bDone = true;
        done = std::move(m_done);
        m_done = nullptr;
    }
    if (done)
        done();
    // The last touch of this object on the reading thread: Take and the
    // destructor go on once it is told.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_bFinished = true;
    m_finished.notify_all();
}

void CProjectReadAhead::WaitUntilFinished() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [this] { return m_bFinished; });
}

void CProjectReadAhead::WhenDone(std::function<void()> done) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bDone) {
            m_done = std::move(done);
            return;
        }
    }
    if (done)
        done();
}

std::optional<CProjectFileImage> CProjectReadAhead::Take(const CString& strPath) {
    if (!m_bStarted)
        return std::nullopt;
    WaitUntilFinished();
    m_bStarted = false;
    std::vector<CMessageBoxRecorder::Message> boxes = std::move(m_boxes);
    m_boxes.clear();
    CProjectFileImage image = std::move(m_image);
    m_image = CProjectFileImage();
    if (strPath != m_strPath)
        return std::nullopt;
    for (const CMessageBoxRecorder::Message& box : boxes)
        ShowMessageBox(box.text, box.caption, box.nType);
    return image;
}
