#pragma once
// Reading a project before it is opened. An open first reads the project file's
// bytes and every behaviour file it lists, without touching the open project,
// so that a damaged file stops it in time. That first read can also run on
// another thread while the windows are being built: the editor starts it for
// the project named on its command line, and the open takes what it read.
#include "model/canvas/BehaviorComposite.h"
#include "platform/MessageBox.h"
#include "platform/String.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The project file's bytes and the behaviour files it lists, read.
struct CProjectFileImage {
    bool bRead = false;              // the project file itself could be read
    std::vector<uint8_t> bytes;
    CPrereadBehaviors behaviors;     // by stored name
    std::exception_ptr failure;      // the CLoadException of a damaged list or behaviour file
};

// Reads on the calling thread; its message boxes are shown as they come.
CProjectFileImage ReadProjectFileImage(const CString& strPath);

// The behaviour files a project file (its bytes) lists, read side by side.
// Throws CLoadException for a damaged or too new behaviour file and for a list
// naming one behaviour twice; damage in the project file itself is left to the
// load, which reports it. Missing files are skipped: the load reports and drops
// them.
CPrereadBehaviors ReadListedBehaviorFiles(const std::vector<uint8_t>& bytes, const CString& strPath);

class CProjectReadAhead {
public:
    CProjectReadAhead() = default;
    ~CProjectReadAhead();
    CProjectReadAhead(const CProjectReadAhead&) = delete;
    CProjectReadAhead& operator=(const CProjectReadAhead&) = delete;

    // Starts reading strPath on a thread of the load pool (nothing with one
    // load thread, or while a read is under way). The message boxes the read
    // raises wait for Take.
    void Start(const CString& strPath);
    // A read of strPath was started and not taken yet.
    bool IsReading(const CString& strPath) const { return m_bStarted && strPath == m_strPath; }
    // done runs once the read is over: on the reading thread, or at once on the
    // calling thread when it is over already or none was started. Empty: none.
    void WhenDone(std::function<void()> done);
    // Waits for the read. When it was of strPath, shows its message boxes on the
    // calling thread and returns what it read; otherwise drops it.
    std::optional<CProjectFileImage> Take(const CString& strPath);

private:
    void Finished();
    void WaitUntilFinished();

    bool m_bStarted = false;             // a read was started and not taken yet
    std::mutex m_mutex;                  // guards m_bDone, m_done and m_bFinished
    std::condition_variable m_finished;
    bool m_bDone = true;                 // the read is over
    bool m_bFinished = true;             // ... and its thread is done with this object
    std::function<void()> m_done;
    CString m_strPath;
    CProjectFileImage m_image;
    std::vector<CMessageBoxRecorder::Message> m_boxes;
};
