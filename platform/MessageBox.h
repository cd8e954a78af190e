#pragma once
// The message-box hook. Model, build and debugger code ask the user through
// AfxMessageBox; what answers is a process-wide handler: the Qt front end shows a
// dialog, batch mode and tests install handlers that record the text and answer
// as scripted. Without a handler the text goes to stderr and the default button
// answers (the first one, or the one MB_DEFBUTTONn names).
#include "platform/String.h"
#include "platform/Types.h"

#include <deque>
#include <functional>
#include <vector>

// Buttons.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
// Default button.
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;

// The text is UTF-8 (it names characters a stored text cannot hold), not
// Windows-1252 like the others.
constexpr UINT MB_UTF8TEXT = 0x10000000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The buttons a type shows, in order, and the one that answers by default.
std::vector<int> MessageBoxButtons(UINT nType);
int MessageBoxDefaultAnswer(UINT nType);

using MessageBoxHandler = std::function<int(const CString& text, const CString& caption, UINT nType)>;
// Installs a handler (empty: the stderr default) and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// A handler for the calling thread alone, asked in place of the process-wide
// one while it is set (empty: none); returns the previous one. Work that runs on
// another thread for the one that shows windows keeps its messages this way
// until that thread can show them.
MessageBoxHandler SetThreadMessageBoxHandler(MessageBoxHandler handler);

// Caption "Orvalent".
int AfxMessageBox(const CString& text, UINT nType = MB_OK, UINT nIDHelp = 0);
int ShowMessageBox(const CString& text, const CString& caption, UINT nType = MB_OK);

// For tests and batch runs: records every message and answers from a script;
// when the script is used up, the default button answers. Restores the previous
// handler when it goes.
class CMessageBoxRecorder {
public:
    struct Message {
        CString text;
        CString caption;
        UINT nType;
    };
    CMessageBoxRecorder();
    ~CMessageBoxRecorder();
    CMessageBoxRecorder(const CMessageBoxRecorder&) = delete;
    CMessageBoxRecorder& operator=(const CMessageBoxRecorder&) = delete;

    void Answer(int nAnswer) { m_answers.push_back(nAnswer); }
    const std::vector<Message>& Messages() const { return m_messages; }
    void Clear() { m_messages.clear(); }

private:
    MessageBoxHandler m_previous;
    std::deque<int> m_answers;
    std::vector<Message> m_messages;
};
