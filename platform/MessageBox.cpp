/*
 * Routes a message to the calling thread's handler if one is set, else to the process-wide one,
 * else to stderr with the default answer. The process-wide handler is shared and guarded by the
 * mutex; the thread's own needs no lock.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_mutex;
MessageBoxHandler g_handler;
thread_local MessageBoxHandler t_handler;

int DefaultHandler(const CString& text, const CString& caption, UINT nType) {
    std::fprintf(stderr, "%s: %s\n", caption.GetString(), text.GetString());
    return MessageBoxDefaultAnswer(nType);
}

}  // namespace

std::vector<int> MessageBoxButtons(UINT nType) {
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

int MessageBoxDefaultAnswer(UINT nType) {
    const std::vector<int> buttons = MessageBoxButtons(nType);
    // MB_DEFBUTTON2 is 0x0100, so the shift gives index 1, which for MB_YESNO is IDNO. An index
    // past the last button falls back to the first: MB_DEFBUTTON3 with MB_OKCANCEL gives IDOK.
    const size_t index = (nType & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

MessageBoxHandler SetThreadMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxHandler previous = std::move(t_handler);
    t_handler = std::move(handler);
    return previous;
}

int ShowMessageBox(const CString& text, const CString& caption, UINT nType) {
    if (t_handler)
        return t_handler(text, caption, nType);
    MessageBoxHandler handler;
    {
        // The lock ends with this block, so a handler can itself show a message or install another
        // handler without deadlock.
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;   // a copy: the handler may show a dialog for a long time
    }
    return handler ? handler(text, caption, nType) : DefaultHandler(text, caption, nType);
}

int AfxMessageBox(const CString& text, UINT nType, UINT) {
    return ShowMessageBox(text, "Orvalent", nType);
}

CMessageBoxRecorder::CMessageBoxRecorder() {
    // The handler holds this, so the recorder must outlive its installation. Nested recorders must
    // end in reverse order, or a destructor puts back the wrong handler. Messages on a thread with
    // its own handler are not recorded.
    m_previous = SetMessageBoxHandler([this](const CString& text, const CString& caption, UINT nType) {
        m_messages.push_back({text, caption, nType});
        if (m_answers.empty())
            return MessageBoxDefaultAnswer(nType);
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

CMessageBoxRecorder::~CMessageBoxRecorder() {
    SetMessageBoxHandler(std::move(m_previous));
}
